// Entry point of the main program: runs the application shell on the window layer,
// drawn by Qt when a screen is there and headless otherwise (or with --headless).
// Started from a terminal it logs its start-up steps to standard error, opens the
// databases named on its command line, serves automation, and stays up until asked to
// quit (a terminate request over the bus, or SIGINT/SIGTERM).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CCommandLineInfoEx.h"
#include "CMainFrame.h"
#include "CZorlApp.h"
#include "ProgramParts.h"
#include "ShellEventLoop.h"
#include "ui_context.h"
#ifdef VL_HAVE_QT
#include "ui_qt_backend.h"
#endif

int main(int argc, char **argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // Answered before anything starts, as any command-line program does.
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", CCommandLineInfoEx::kVersionText);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(CCommandLineInfoEx::UsageText(), stdout);
            return 0;
        }
        args.emplace_back(argv[i]);
    }
    if (const std::string bad = CCommandLineInfoEx::UnknownSwitch(args); !bad.empty()) {
        std::fprintf(stderr, "vellicor: unknown switch %s (vellicor --help lists the switches)\n",
                     bad.c_str());
        return 2;
    }
    std::setvbuf(stderr, nullptr, _IOLBF, 0);

    // SIGINT and SIGTERM end the program through the main frame's normal closing steps;
    // a long automation call gives up at its next batch.
    InstallStopSignals();

    UiContext::Get().SetLogSink(
        [](const std::string &line) { std::fprintf(stderr, "vellicor: %s\n", line.c_str()); });

#ifdef VL_HAVE_QT
    if (UiInstallScreenBackend(argc, argv))
        UiContext::Get().Log("drawing windows on screen");
#endif

    CZorlStartOptions options;
    options.args = args;
    CZorlApp app(options);
    InstallProgramParts(app);
    if (!app.InitInstance()) {
        int code = app.IsSecondInstance() ? 0 : 1;
        app.ExitInstance();
        return code;
    }
    return app.Run();
}
