// soap_progress_preview: a slow web-service search as a person sees it: the SOAP thread
// waits on the mock service (which answers after a minute) while the shared progress
// dialog shows "Searching..." with its busy bar; Cancel ends the call at once. Prints the
// call's outcome ("result ..." or "code N") and exits 0 when the call was cancelled.
//   soap_progress_preview MOCK_PROGRAM
#include "MockService.h"
#include "SoapThread.h"
#include "ui_context.h"
#include "ui_qt_backend.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soap_progress_preview MOCK_PROGRAM\n");
        return 2;
    }
    if (!UiInstallScreenBackend(argc, argv)) {
        std::fprintf(stderr, "soap_progress_preview: no screen\n");
        return 2;
    }
    websoaptest::MockService mock(argv[1]);
    mock.Record("SearchLibrary.delay", "60000");
    mock.Record("SearchLibrary.result", "<xml><records></records></xml>");
    if (!mock.Start()) {
        std::fprintf(stderr, "soap_progress_preview: the mock service did not start\n");
        return 2;
    }
    penroost::SoapThread thread;
    std::string endpoint = mock.Endpoint(), result;
    int code = -1;
    try {
        penroost::CSoapProgress progress;
        thread.Call(penroost::kCallSearchLibrary,
                    [&](penroost::SoapClient &c) {
                        c.SetEndpoint(endpoint);
                        result = c.SearchLibrary("<xml><query>+smith* +2001*</query></xml>");
                    },
                    progress);
        std::printf("result %s\n", result.c_str());
    } catch (const penroost::CSoapException &e) {
        code = e.code;
        std::printf("code %d\n", e.code);
    }
    std::fflush(stdout);
    return code == penroost::kSoapCancelled ? 0 : 1;
}
