// Work from outside the window layer that the message loop waits for beside its own
// messages and timers: the descriptors of another event source (the automation bus), the
// longest the loop may sleep for it, and what to run when it is ready.
//
// Contract: one source per process, installed and removed on the user-interface thread.
// `dispatch` handles what is ready without waiting; the loop asks `fds` and `timeoutMs`
// again before each wait. The headless loop polls the descriptors (UiContext::WaitForWork);
// a screen backend watches them in its own dispatcher, also in modal loops.
#pragma once

#include <functional>
#include <vector>

struct UiLoopSource {
    struct Fd {
        int fd;
        short events; // poll events: POLLIN, POLLOUT
    };
    std::function<std::vector<Fd>()> fds;
    std::function<int()> timeoutMs; // -1: no limit; 0: ready now
    std::function<void()> dispatch;
    explicit operator bool() const { return static_cast<bool>(dispatch); }
};

// Installs the source (an empty one removes it).
void UiSetLoopSource(UiLoopSource source);
const UiLoopSource &UiGetLoopSource();
// Runs the source's dispatch when one is installed.
void UiDispatchLoopSource();
// The descriptor a poll on the source also waits on, so that a posted message wakes it;
// -1 without a source. UiWakeLoopSource may be called from any thread.
int UiLoopSourceWakeFd();
void UiWakeLoopSource();
// Headless wait: polls the source's descriptors and the wake descriptor for at most
// timeoutMs (-1: no limit, capped by the source's own limit), then dispatches the source.
void UiWaitOnLoopSource(int timeoutMs);
