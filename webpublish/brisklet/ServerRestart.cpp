// The start and end steps of the user's web server.
#include "ServerRestart.h"

#include "WPStores.h"

namespace vl::brisklet {

using namespace webpublish;

// Uses one mark in the profile to link the end of a run to the next start: RunEndSteps sets it
// only after stopping a running server, and RunStartSteps starts the server again if needed and
// clears it.
void RunStartSteps(int hostMode, const RestartHooks &hooks) {
    if (hostMode == 2)
        return;
    if (ProfileNumber(value::kCloseWp) != 0 && ProfileNumber(value::kClosedOnQuit) != 0 &&
        !hooks.isUserServerRunning())
        hooks.startWebServer();
    WriteProfileNumber(value::kClosedOnQuit, 0);
}

void RunEndSteps(int hostMode, const RestartHooks &hooks) {
    if (hostMode == 2)
        return;
    const bool closeWp = ProfileNumber(value::kCloseWp) != 0;
    // Cleared first, so a server that was not running now is not started next time.
    WriteProfileNumber(value::kClosedOnQuit, 0);
    if (closeWp && hooks.isUserServerRunning()) {
        hooks.stopAllWebServers();
        WriteProfileNumber(value::kClosedOnQuit, 1);
    }
}

} // namespace vl::brisklet
