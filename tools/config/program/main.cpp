// vellicorconfig: configures the per-user parts of Vellicor for the user who runs it.
//   vellicorconfig /S [/execrm]   configure everything that can be, silently
//   vellicorconfig [/execrm]      the wizard
// With /execrm the main program beside the utility is started at the end.
#include "ConfigActions.h"
#include "ConfigPages.h"
#ifdef VL_HAVE_QT
#include "ui_qt_backend.h"
#endif

int main(int argc, char **argv) {
#ifdef VL_HAVE_QT
    // Drawn by Qt when a screen is there; the silent run never shows a window.
    UiInstallScreenBackend(argc, argv);
#endif
    const ConfigCommandLine line = ParseConfigCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    ConfigurationState state;
    if (line.silent)
        RunSilently(state);
    else {
        ConfigWizard wizard(state);
        RunConfigWizard(wizard);
    }
    if (line.startMain)
        StartMainProgram(state);
    return 0;
}
