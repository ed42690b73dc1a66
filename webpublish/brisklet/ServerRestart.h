// Stopping the user's web server when the program closes and starting it again at the
// next start, as "Close WP" asks; "Closed Server On Quit" remembers that this program
// stopped it. Neither step runs in a services instance (host mode 2), which has no user
// and must leave the user's server alone.
#pragma once

#include <functional>

namespace vl::brisklet {

struct RestartHooks {
    std::function<bool()> isUserServerRunning;
    std::function<void()> startWebServer;
    std::function<void()> stopAllWebServers;
};

// At the program's start, once the host mode is known.
void RunStartSteps(int hostMode, const RestartHooks &hooks);
// At the program's end.
void RunEndSteps(int hostMode, const RestartHooks &hooks);

} // namespace vl::brisklet
