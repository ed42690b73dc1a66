#include "BackgroundFormatter.h"

#include <chrono>

namespace penroost {

CBackgroundFormatter::CBackgroundFormatter(HostActivity &activity, BackgroundFormatterHooks hooks)
    : m_activity(activity), m_hooks(std::move(hooks)), m_shared(std::make_shared<Shared>()),
      m_presence(m_hooks.objects) {
    m_shared->step = m_hooks.step;
    m_thread = std::thread([this] { Run(); });
}

CBackgroundFormatter::~CBackgroundFormatter() {
    m_shared->stop = true;
    m_shared->Notify();
    // A step the worker waits for may sit in this thread's queue: keep it moving.
    PumpUntil([this] { return m_shared->ended.load(); });
    m_thread.join();
    m_shared->alive = false;
    m_presence.Clear();
}

void CBackgroundFormatter::PumpUntil(const std::function<bool()> &done) {
    while (!done() && !m_shared->ended) {
        if (m_hooks.pump)
            m_hooks.pump(50);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void CBackgroundFormatter::Pause(bool wait) {
    if (m_shared->paused)
        return;
    m_shared->acknowledged = false;
    m_shared->paused = true;
    m_shared->Notify();
    // Called from inside a step (the host reports an event while the step works on the
    // document): the poll under way is this thread's caller and ends only once this returns.
    if (wait && !m_shared->stepping)
        PumpUntil([this] { return m_shared->acknowledged.load(); });
}

void CBackgroundFormatter::Resume() {
    m_shared->paused = false;
    m_shared->Notify();
}

void CBackgroundFormatter::Run() {
    const std::shared_ptr<Shared> shared = m_shared;
    const auto poll = std::chrono::milliseconds(m_hooks.pollMs);
    auto sleep = [&](std::chrono::milliseconds ms, const std::function<bool()> &until) {
        std::unique_lock<std::mutex> hold(shared->lock);
        shared->wake.wait_for(hold, ms, until);
    };
    while (!shared->stop) {
        if (shared->paused) {
            shared->acknowledged = true;
            sleep(std::chrono::hours(1), [&] { return shared->stop || !shared->paused; });
            continue;
        }
        if (m_activity.MayStep() && m_hooks.post) {
            // The step runs on the user-interface thread; the worker only waits for it. The
            // rules are asked again there: the user may have typed or opened a dialog while
            // the step waited in the queue.
            auto done = std::make_shared<std::atomic<bool>>(false);
            HostActivity *activity = &m_activity;
            m_hooks.post([shared, done, activity] {
                if (shared->alive && !shared->stop && !shared->paused && shared->step &&
                    activity->MayStep()) {
                    struct Stepping {
                        std::atomic<bool> &flag;
                        explicit Stepping(std::atomic<bool> &f) : flag(f) { flag = true; }
                        ~Stepping() { flag = false; }
                    } stepping(shared->stepping);
                    shared->step();
                    ++shared->steps;
                }
                *done = true;
                shared->Notify();
            });
            sleep(std::chrono::hours(1), [&] { return done->load() || shared->stop.load(); });
        }
        if (shared->paused)
            continue;
        sleep(poll, [&] { return shared->stop || shared->paused; });
    }
    shared->ended = true;
}

} // namespace penroost
