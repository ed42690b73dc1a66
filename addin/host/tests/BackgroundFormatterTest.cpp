// The background formatter's worker with a queue standing in for the user-interface loop:
// steps run while the user is idle, never while paused or typing, and shut-down ends a paused
// worker.
#include "BackgroundFormatter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

using namespace penroost;

namespace {

class FormatterTest : public ::testing::Test {
protected:
    BackgroundFormatterHooks Hooks() {
        BackgroundFormatterHooks h;
        h.pollMs = 2;
        h.post = [this](std::function<void()> fn) {
            std::lock_guard<std::mutex> hold(lock);
            queue.push_back(std::move(fn));
        };
        h.pump = [this](int ms) { Pump(ms); };
        h.step = [this] { ++steps; };
        return h;
    }
    // Runs what the worker queued for up to `ms`.
    void Pump(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            std::function<void()> fn;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (!queue.empty()) {
                    fn = std::move(queue.front());
                    queue.pop_front();
                }
            }
            if (fn)
                fn();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < end);
    }

    // Pumps until `done`, for at most five seconds (a loaded machine is slow to schedule).
    bool PumpUntil(const std::function<bool()> &done) {
        for (int i = 0; i < 500 && !done(); ++i)
            Pump(10);
        return done();
    }

    std::atomic<uint32_t> now{100000};
    HostActivity activity{[this] { return now.load(); }};
    std::mutex lock;
    std::deque<std::function<void()>> queue;
    int steps = 0;
};

} // namespace

TEST_F(FormatterTest, StepsRunOnTheLoopWhileIdleAndStopWhilePaused) {
    CBackgroundFormatter formatter(activity, Hooks());
    EXPECT_TRUE(PumpUntil([&] { return steps > 0; }));

    formatter.Pause(true);
    EXPECT_TRUE(formatter.IsPaused());
    const int atPause = steps;
    Pump(60);
    EXPECT_EQ(steps, atPause);
    formatter.Pause(true); // already paused: returns at once

    formatter.Resume();
    EXPECT_TRUE(PumpUntil([&] { return steps > atPause; }));
}

TEST_F(FormatterTest, TypingAndDialogsHoldTheStepsBack) {
    CBackgroundFormatter formatter(activity, Hooks());
    activity.KeyPressed(); // the virtual clock stands still: the user keeps typing
    Pump(100);
    const int typing = steps;
    Pump(60);
    EXPECT_EQ(steps, typing);

    now += 1000;
    activity.SetWindows({{true, true, true, "bosa_sdm"}});
    Pump(60);
    EXPECT_EQ(steps, typing);

    activity.SetWindows({});
    EXPECT_TRUE(PumpUntil([&] { return steps > typing; }));
}

TEST_F(FormatterTest, ShutDownEndsAPausedWorkerAndDropsLateSteps) {
    {
        CBackgroundFormatter formatter(activity, Hooks());
        Pump(30);
        formatter.Pause(true);
    }
    const int before = steps;
    Pump(20); // anything still queued finds the formatter gone
    EXPECT_EQ(steps, before);
}

// The host raises an event while a step works on the document (Writer reports the focus of a
// document the step opened): the event's pause, which waits, returns at once, and no step
// runs until the formatter is resumed.
TEST_F(FormatterTest, APauseFromInsideAStepDoesNotWaitForIt) {
    BackgroundFormatterHooks hooks = Hooks();
    CBackgroundFormatter *self = nullptr;
    std::atomic<bool> pausedInStep{false};
    hooks.step = [&] {
        ++steps;
        if (!pausedInStep) {
            self->Pause(true);
            pausedInStep = true;
        }
    };
    CBackgroundFormatter formatter(activity, std::move(hooks));
    self = &formatter;
    ASSERT_TRUE(PumpUntil([&] { return pausedInStep.load(); }));
    EXPECT_TRUE(formatter.IsPaused());
    const int atPause = steps;
    Pump(60);
    EXPECT_EQ(steps, atPause);
    formatter.Resume();
    EXPECT_TRUE(PumpUntil([&] { return steps > atPause; }));
}
