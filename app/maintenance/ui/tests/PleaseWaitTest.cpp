#include <gtest/gtest.h>

#include "maintenance/ui/COpenDBPleaseWait.h"
#include "ui_commonctrls.h"
#include "ui_context.h"

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace pleasewait;

namespace {

class PleaseWaitTest : public ::testing::Test {
protected:
    void SetUp() override { UiContext::Reset(); }
    void TearDown() override { UiContext::Reset(); }
};

void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

TEST_F(PleaseWaitTest, EachRunReturnsItsOwnResultAndAQuickOneStaysHidden) {
    COpenDBPleaseWait wait;
    EXPECT_EQ(wait.RunWorker([] { return 0; }), 0);
    EXPECT_FALSE(wait.WasShown());
    EXPECT_EQ(wait.GetSafeHwnd(), HWND(0)); // the window is gone after the run

    // A second run on the same object does not see the first run's result.
    EXPECT_EQ(wait.RunWorker([] { return 12049; }), 12049);
}

TEST_F(PleaseWaitTest, TheWindowExistsBeforeTheWorkStarts) {
    COpenDBPleaseWait wait;
    HWND seen = 0;
    EXPECT_EQ(wait.RunWorker([&] {
        seen = wait.GetSafeHwnd();
        return 0;
    }),
              0);
    EXPECT_NE(seen, HWND(0));
}

TEST_F(PleaseWaitTest, AnExceptionIsAFailureNotASuccess) {
    COpenDBPleaseWait wait;
    EXPECT_EQ(wait.RunWorker([]() -> int { throw std::runtime_error("damaged file"); }), kPleaseWaitFailed);
}

TEST_F(PleaseWaitTest, ANestedRunIsRefusedWithoutRunningItsWork) {
    COpenDBPleaseWait outer, inner;
    int nested = 0;
    bool innerRan = false;
    EXPECT_EQ(outer.RunWorker([&] {
        nested = inner.RunWorker([&] {
            innerRan = true;
            return 0;
        });
        return 5;
    }),
              5);
    EXPECT_EQ(nested, kPleaseWaitBusy);
    EXPECT_FALSE(innerRan);
    // Once the outer run ended, a new one runs.
    EXPECT_EQ(inner.RunWorker([] { return 3; }), 3);
}

TEST_F(PleaseWaitTest, AQuitDuringTheRunStaysPendingForTheCallersLoop) {
    UiContext::Get().PostQuit(7);
    COpenDBPleaseWait wait;
    bool ran = false;
    EXPECT_EQ(wait.RunWorker([&] {
        Sleep(30);
        ran = true;
        return 0;
    }),
              0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(UiContext::Get().QuitRequested());
    EXPECT_EQ(UiContext::Get().QuitCode(), 7);
}

TEST_F(PleaseWaitTest, ASlowOpenShowsTheWindowAfterFiveSeconds) {
    // The manual clock jumps from timer to timer while the work sleeps in real time.
    UiContext::Get().UseManualClock();
    COpenDBPleaseWait wait;
    EXPECT_EQ(wait.RunWorker([] {
        Sleep(100);
        return 0;
    }),
              0);
    EXPECT_TRUE(wait.WasShown());
}

TEST_F(PleaseWaitTest, TheBarFillsInTenthsThenStepsOnceASecond) {
    UiContext &ctx = UiContext::Get();
    ctx.UseManualClock();
    COpenDBPleaseWait wait;
    ASSERT_TRUE(wait.Create(kTemplateId, nullptr));
    auto *bar = DynamicDowncast<CProgressCtrl>(wait.GetDlgItem(kProgressId));
    ASSERT_NE(bar, nullptr);

    struct Step {
        uint64_t at;
        bool visible;
        int pos;
    };
    const Step steps[] = {
        {4999, false, 0}, {5000, true, 1}, {5100, true, 2}, {7800, true, 29},
        {7900, true, 1},  {8800, true, 1}, {8900, true, 2},
    };
    uint64_t now = 0;
    for (const Step &s : steps) {
        ctx.AdvanceClock(s.at - now);
        now = s.at;
        EXPECT_EQ(bool(wait.IsWindowVisible()), s.visible) << "at " << s.at;
        EXPECT_EQ(bar->GetPos(), s.pos) << "at " << s.at;
    }
}
