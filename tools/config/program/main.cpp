// vellicorconfig: configures the per-user parts of Vellicor for the user who runs it.
//   vellicorconfig /S [/execrm]   configure everything that can be, silently
//   vellicorconfig [/execrm]      the wizard
// With /execrm the main program beside the utility is started at the end.
#include <cstdio>

#include "ConfigActions.h"

int main(int argc, char **argv) {
    const ConfigCommandLine line = ParseConfigCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    ConfigurationState state;
    if (line.silent)
        RunSilently(state);
    else
        std::fputs("vellicorconfig: the wizard has no window on this system yet; run it with /S\n", stderr);
    if (line.startMain)
        StartMainProgram(state);
    return 0;
}
