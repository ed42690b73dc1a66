// The background formatter: one per add-in, for its whole life. A worker thread polls every
// half second and, while the user is idle in the host (HostActivity.h) and the formatter is
// not paused, has one scan step run on the user-interface thread and waits for it; the step
// itself (the document's reformatting tasks, then a format pass when something changed)
// belongs to the caller. The formatter also owns the add-in's presence (AddinPresence.h).
//
// Commands pause it before they touch a document and resume it afterwards. Pause with wait,
// and shut-down, pump the user-interface thread's loop while they wait, because a step may
// be queued to that very thread. A pause from inside a step (an event the host raises while
// the step works) does not wait: the step under way is its own caller.
//
// Thread: construct, pause, resume and destroy on the user-interface thread.
#pragma once

#include "AddinPresence.h"
#include "HostActivity.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace penroost {

struct BackgroundFormatterHooks {
    // Queues work onto the user-interface thread's loop (ComPost). Called from the worker.
    std::function<void(std::function<void()>)> post;
    // Runs the user-interface thread's loop for at most `ms` (ComPump).
    std::function<void(int ms)> pump;
    // One scan step; runs on the user-interface thread. Its errors are its own to report.
    std::function<void()> step;
    // The automation objects of the presence.
    AddinObjectFactory objects;
    uint32_t pollMs = 500;
};

class CBackgroundFormatter {
public:
    CBackgroundFormatter(HostActivity &activity, BackgroundFormatterHooks hooks);
    ~CBackgroundFormatter();
    CBackgroundFormatter(const CBackgroundFormatter &) = delete;
    CBackgroundFormatter &operator=(const CBackgroundFormatter &) = delete;

    // Stops further steps; with `wait`, returns once the worker has finished the poll under
    // way. A formatter already paused returns at once.
    void Pause(bool wait);
    void Resume();
    bool IsPaused() const { return m_shared->paused; }
    // Steps run so far.
    uint64_t Steps() const { return m_shared->steps; }

    void RegisterAddinObjects(int productIndex) { m_presence.RegisterAddinObjects(productIndex); }
    CAddinPresence &Presence() { return m_presence; }

private:
    // What the worker and the queued steps share; a queued step that runs after the formatter
    // was destroyed finds `alive` cleared and does nothing.
    struct Shared {
        std::mutex lock;
        std::condition_variable wake;
        std::atomic<bool> stop{false}, paused{false}, acknowledged{false}, alive{true}, ended{false};
        std::atomic<bool> stepping{false}; // a step runs on the user-interface thread now
        std::atomic<uint64_t> steps{0};
        std::function<void()> step;
        // Wakes the worker; the lock is taken so that a wake between its test and its wait
        // is not lost.
        void Notify() {
            { std::lock_guard<std::mutex> hold(lock); }
            wake.notify_all();
        }
    };
    void Run();
    // Pumps until `done` or the worker ended.
    void PumpUntil(const std::function<bool()> &done);

    HostActivity &m_activity;
    BackgroundFormatterHooks m_hooks;
    std::shared_ptr<Shared> m_shared;
    CAddinPresence m_presence;
    std::thread m_thread;
};

} // namespace penroost
