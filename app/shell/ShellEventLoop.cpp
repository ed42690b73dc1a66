// The main program's wait on window messages, automation calls and stop signals.
#include "ShellEventLoop.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "ComRuntime.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_loopsource.h"
#include "ui_window.h"

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
// The signal handler writes a byte here so that a sleeping loop wakes (self-pipe).
int g_signalPipe[2] = {-1, -1};

std::vector<std::function<void()>> &StopHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void OnStopSignal(int sig) {
    RequestStop(sig);
}

void TakeStopRequest() {
    if (g_signalPipe[0] >= 0) {
        char buffer[64];
        while (read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
    }
    if (g_stopSignal == 0)
        return;
    UiContext::Get().Log("signal received: closing");
    for (const auto &hook : StopHooks())
        hook();
    // Taken once: a close the person refuses leaves the program running, and a later
    // signal asks again.
    g_stopSignal = 0;
    CWinApp *app = CWinApp::GetApp();
    if (CWnd *main = app ? app->m_pMainWnd : nullptr; main && main->IsWindow())
        main->PostMessage(WM_CLOSE);
    else
        UiContext::Get().PostQuit(0);
}

} // namespace

void InstallStopSignals() {
    if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_signalPipe[0] = g_signalPipe[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // Database writes and reads in progress go on; only the loop's wait is woken.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int StopRequested() {
    return g_stopSignal;
}

void RequestStop(int sig) {
    // Async-signal-safe: a flag and one write.
    g_stopSignal = sig;
    if (g_signalPipe[1] >= 0) {
        char one = 1;
        ssize_t ignored = write(g_signalPipe[1], &one, 1);
        (void)ignored;
    }
}

void AddStopHook(std::function<void()> hook) {
    StopHooks().push_back(std::move(hook));
}

void InstallShellLoopSource() {
    UiLoopSource source;
    source.fds = [] {
        std::vector<UiLoopSource::Fd> fds;
        if (g_signalPipe[0] >= 0)
            fds.push_back({g_signalPipe[0], POLLIN});
        for (const vlcom::ComPollEntry &e : vlcom::ComPollEntries())
            fds.push_back({e.fd, e.events});
        return fds;
    };
    source.timeoutMs = [] { return g_stopSignal != 0 ? 0 : vlcom::ComPollTimeoutMs(); };
    source.dispatch = [] {
        TakeStopRequest();
        vlcom::ComPump(0);
    };
    UiSetLoopSource(std::move(source));
}

void RemoveShellLoopSource() {
    UiSetLoopSource({});
}
