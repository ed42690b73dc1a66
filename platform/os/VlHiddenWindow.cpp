// Per-thread message queues for hidden windows (the stand-in for window messages
// between threads, shared by the search libraries).
#include "VlHiddenWindow.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Shared by a blocked sender and the queued message; both fields are read and written under
// Registry::mu.
struct Reply {
    bool done = false;
    intptr_t result = 0;
};

struct Message {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    std::shared_ptr<Reply> reply;  // set for sent messages
    std::shared_ptr<void> payload; // what lParam points at, for posted data
};

// One mutex guards all of this state. Queues belong to threads rather than windows, so messages
// for several windows of one thread keep their common order.
struct Registry {
    std::mutex mu;
    // Threads wait on it for different conditions, so changes are announced with notify_all;
    // waking a single thread could pick one that has nothing to do.
    std::condition_variable cv; // signals queued messages and finished replies
    std::map<WindowHandle, std::pair<CHiddenWindow *, std::thread::id>> windows;
    std::map<std::thread::id, std::deque<Message>> queues;
    WindowHandle next = 1;
};

Registry &R() {
    static Registry *r = new Registry; // outlives every window, also at exit
    return *r;
}

// The caller must hold the mutex and notify cv afterwards, or the sender sleeps on. For posted
// messages, which have no reply, this does nothing.
void Complete(const Message &m, intptr_t result) {
    if (m.reply) {
        m.reply->done = true;
        m.reply->result = result;
    }
}

} // namespace

CHiddenWindow::CHiddenWindow(std::string title) : m_title(std::move(title)) {
    Registry &r = R();
    std::lock_guard lk(r.mu);
    m_handle = r.next++;
    // The constructing thread becomes the owner: its queue receives the messages, and its pump
    // runs the handlers.
    r.windows[m_handle] = {this, std::this_thread::get_id()};
}

CHiddenWindow::~CHiddenWindow() {
    Registry &r = R();
    std::lock_guard lk(r.mu);
    auto it = r.windows.find(m_handle);
    if (it == r.windows.end())
        return;
    // Looks in the owner's queue even when another thread runs the destructor, and takes out only
    // this window's messages.
    auto &q = r.queues[it->second.second];
    for (auto m = q.begin(); m != q.end();) {
        if (m->window == m_handle) {
            // Answers a waiting sender with 0; without this it would wait forever for a message
            // that has left the queue.
            Complete(*m, 0);
            m = q.erase(m);
        } else {
            ++m;
        }
    }
    r.windows.erase(it);
    r.cv.notify_all();
}

intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Registry &r = R();
    std::unique_lock lk(r.mu);
    auto it = r.windows.find(window);
    if (it == r.windows.end())
        return 0;
    // Queuing to the own thread would deadlock, because the thread would wait for its own pump.
    // The direct call also runs ahead of messages already queued.
    if (it->second.second == std::this_thread::get_id()) {
        CHiddenWindow *w = it->second.first;
        // The mutex is not recursive, so it is released first to let the handler send, post or
        // create windows itself.
        lk.unlock();
        return w->WindowProc(message, wParam, lParam);
    }
    auto reply = std::make_shared<Reply>();
    r.queues[it->second.second].push_back({window, message, wParam, lParam, reply});
    r.cv.notify_all();
    // There is no time limit: the wait ends when the owner pumps the message or the window is
    // destroyed.
    r.cv.wait(lk, [&] { return reply->done; });
    return reply->result;
}

// True means queued, not handled; the window may still go away before its owner pumps.
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Registry &r = R();
    std::lock_guard lk(r.mu);
    auto it = r.windows.find(window);
    if (it == r.windows.end())
        return false;
    r.queues[it->second.second].push_back({window, message, wParam, lParam, nullptr});
    r.cv.notify_all();
    return true;
}

bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                       std::shared_ptr<void> payload) {
    Registry &r = R();
    std::lock_guard lk(r.mu);
    auto it = r.windows.find(window);
    if (it == r.windows.end())
        return false;
    // The raw pointer is taken before payload is moved into the message. Both refer to the same
    // object, which the message keeps alive.
    auto lParam = reinterpret_cast<intptr_t>(payload.get());
    r.queues[it->second.second].push_back({window, message, wParam, lParam, nullptr, std::move(payload)});
    r.cv.notify_all();
    return true;
}

// The answer holds only for the moment of the call, as another thread may destroy the window right
// after the lock is released.
bool IsWindowAlive(WindowHandle window) {
    Registry &r = R();
    std::lock_guard lk(r.mu);
    return r.windows.count(window) != 0;
}

int PumpWindowMessages(int timeoutMs) {
    Registry &r = R();
    auto self = std::this_thread::get_id();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int handled = 0;
    std::unique_lock lk(r.mu);
    for (;;) {
        auto &q = r.queues[self];
        if (q.empty()) {
            // The timeout applies only to the wait for a first message. After that the queue is
            // drained, including messages that handlers add meanwhile, and the call returns
            // without waiting.
            if (handled > 0)
                break;
            // The wait also wakes for other threads' messages and replies, so the predicate checks
            // this thread's own queue.
            if (r.cv.wait_until(lk, deadline, [&] { return !r.queues[self].empty(); }))
                continue;
            break;
        }
        // The copy holds the payload and reply while the handler runs unlocked, after the queue
        // entry is gone.
        Message m = q.front();
        q.pop_front();
        auto it = r.windows.find(m.window);
        // A message without a window is answered with 0 and does not count as handled.
        if (it == r.windows.end()) {
            Complete(m, 0);
            r.cv.notify_all();
            continue;
        }
        CHiddenWindow *w = it->second.first;
        lk.unlock();
        intptr_t result = w->WindowProc(m.message, m.wParam, m.lParam);
        lk.lock();
        Complete(m, result);
        r.cv.notify_all();
        ++handled;
    }
    return handled;
}

bool PumpWindowMessagesUntil(const std::function<bool()> &done, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // done() is tested before the clock, so a condition that already holds gives true even with a
    // timeout of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Short slices let done() be tested again when something other than a message changes it.
        // The total can therefore run past timeoutMs by one slice plus the time handlers take.
        PumpWindowMessages(20);
    }
    return true;
}
