// vlwpservice: the public web service of the Web Publisher, run by the web server once per
// request to "/vlwp" (CGI). The exit code is 0, fault or not.
#include "EndpointService.h"

#include "ComRuntime.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

bool ReadStandardInput(size_t expected, size_t cap, std::string &body) {
    char buffer[65536];
    for (;;) {
        size_t want = sizeof buffer;
        if (expected > 0)
            want = std::min(want, expected - body.size());
        if (want == 0)
            return true;
        ssize_t n = read(STDIN_FILENO, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        if (body.size() + size_t(n) > cap)
            return false;
        body.append(buffer, size_t(n));
    }
}

} // namespace

int main() {
    vlcom::InitOptions options;
    options.reporter = [](const std::string &) {}; // no bus: the operation fault says it
    vlcom::ComInitialize(options);
    std::string out = vl::wpendpoint::ServeCgi(vl::wpendpoint::CgiEnvironment::FromProcess(),
                                               ReadStandardInput, vl::wpendpoint::CallRunningHandler);
    vlcom::ComUninitialize();
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}
