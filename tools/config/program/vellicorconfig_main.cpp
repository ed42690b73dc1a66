// vellicorconfig: configures the per-user parts of Vellicor for the user who runs it.
//   vellicorconfig /S [/execrm]   configure everything that can be, silently
//   vellicorconfig [/execrm]      the wizard
// With /execrm the main program beside the utility is started at the end.
// Exit status: 0 when the run did what was asked, 1 when a step of the configuration failed
// (each named on standard error and in the config log), 2 when the wizard cannot be shown
// or was dismissed without an answer.
#include <iostream>

#include "ConfigActions.h"
#include "ConfigPages.h"
#include "InstallLog.h"
#include "VlFolders.h"
#include "ui_context.h"
#ifdef VL_HAVE_QT
#include "ui_qt_backend.h"
#endif

namespace {

void Report(const ActionFailures &failures) {
    for (const auto &[cause, logged] : failures.Causes())
        std::cerr << "vellicorconfig: " << cause << "\n";
    std::cerr << "vellicorconfig: the log is " << vl::os::TempFolder() << kConfigLogName << "\n";
}

} // namespace

int main(int argc, char **argv) {
#ifdef VL_HAVE_QT
    // Drawn by Qt when a screen is there; the silent run never shows a window.
    UiInstallScreenBackend(argc, argv);
#endif
    const ConfigCommandLine line = ParseConfigCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    ConfigurationState state;
    int status = 0;
    if (line.silent) {
        ActionFailures failures;
        if (!RunSilently(state, &failures)) {
            Report(failures);
            status = 1;
        }
    } else if (!UiContext::Get().Backend().HasScreen()) {
        // The wizard needs a person to answer it; without a screen nothing can.
        const std::string text =
            "There is no screen to show the wizard on; vellicorconfig /S configures silently.";
        AppendLogLine(state.folders.logFileName, "ERROR: " + text);
        std::cerr << "vellicorconfig: " << text << "\n";
        status = 2;
    } else {
        ConfigWizard wizard(state);
        if (!RunConfigWizard(wizard)) {
            AppendLogLine(state.folders.logFileName, "ERROR: The wizard was closed without an answer.");
            std::cerr << "vellicorconfig: the wizard was closed without an answer\n";
            status = 2;
        } else if (!wizard.Failures().Empty()) {
            Report(wizard.Failures());
            status = 1;
        }
    }
    if (line.startMain)
        StartMainProgram(state);
    return status;
}
