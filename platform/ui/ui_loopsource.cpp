// The outside event source of the message loop and the headless wait on it.
#include "ui_loopsource.h"

#include <atomic>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace {

UiLoopSource &Source() {
    static UiLoopSource source;
    return source;
}

std::atomic<int> g_wakeFd{-1};

} // namespace

void UiSetLoopSource(UiLoopSource source) {
    if (source && g_wakeFd.load() < 0)
        g_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    Source() = std::move(source);
}

const UiLoopSource &UiGetLoopSource() {
    return Source();
}

void UiDispatchLoopSource() {
    if (Source())
        Source().dispatch();
}

int UiLoopSourceWakeFd() {
    return Source() ? g_wakeFd.load() : -1;
}

void UiWakeLoopSource() {
    const int fd = g_wakeFd.load();
    if (fd < 0)
        return;
    std::uint64_t one = 1;
    ssize_t ignored = write(fd, &one, sizeof one);
    (void)ignored;
}

void UiWaitOnLoopSource(int timeoutMs) {
    const UiLoopSource &source = Source();
    int wait = timeoutMs;
    const int sourceWait = source.timeoutMs ? source.timeoutMs() : -1;
    if (sourceWait >= 0 && (wait < 0 || sourceWait < wait))
        wait = sourceWait;
    std::vector<pollfd> fds;
    const int wakeFd = g_wakeFd.load();
    if (wakeFd >= 0)
        fds.push_back(pollfd{wakeFd, POLLIN, 0});
    if (source.fds)
        for (const UiLoopSource::Fd &f : source.fds())
            fds.push_back(pollfd{f.fd, f.events, 0});
    if (wait != 0)
        poll(fds.data(), fds.size(), wait);
    if (wakeFd >= 0) {
        std::uint64_t counter;
        ssize_t ignored = read(wakeFd, &counter, sizeof counter);
        (void)ignored;
    }
    UiDispatchLoopSource();
}
