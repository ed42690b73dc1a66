/*
 * Keeps a process-wide list of disconnect actions, each under its own cookie. Adding hands out the
 * cookie, removing drops the entry unrun, and releasing takes the whole list and runs it.
 */
#include "CommandBarSinks.h"

#include <mutex>
#include <utility>
#include <vector>

namespace penroost {

namespace {

struct Sinks {
    std::mutex mutex;
    std::vector<std::pair<uint32_t, std::function<void()>>> list;
    uint32_t next = 1;
};

Sinks &All() {
    static Sinks *sinks = new Sinks(); // outlives the host's objects that remove themselves late
    return *sinks;
}

} // namespace

uint32_t AddCommandBarSink(std::function<void()> disconnect) {
    Sinks &s = All();
    std::lock_guard<std::mutex> lock(s.mutex);
    const uint32_t cookie = s.next++;
    // After cookie 4294967295 the counter wraps to 0 and is moved on to 1, which keeps 0 free.
    if (s.next == 0)
        s.next = 1;
    s.list.emplace_back(cookie, std::move(disconnect));
    return cookie;
}

void RemoveCommandBarSink(uint32_t cookie) {
    Sinks &s = All();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.list, [cookie](const auto &sink) { return sink.first == cookie; });
}

void ReleaseCommandBarSinks() {
    std::vector<std::pair<uint32_t, std::function<void()>>> released;
    {
        Sinks &s = All();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Emptying the list first lets the actions run after the lock is gone; std::mutex is not
        // recursive, so an action calling RemoveCommandBarSink under it would deadlock.
        released.swap(s.list);
    }
    for (auto &[cookie, disconnect] : released)
        if (disconnect)
            disconnect(); // may remove itself again: its cookie is gone already
}

size_t CommandBarSinkCount() {
    Sinks &s = All();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.list.size();
}

} // namespace penroost
