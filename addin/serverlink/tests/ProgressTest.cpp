/*
 * Exercises the progress bracket, its dialog and the arithmetic that maps work onto the bar. The
 * level, the suspend count and the current dialog are shared by the whole process, so the fixture
 * unwinds them after each test. Time comes from a clock set by hand, which lets the tests cross
 * the dialog's delays without sleeping. Callers learn of a cancel only from the flag that the
 * position and message calls return.
 */
#include "Progress.h"
#include "AddinPrefs.h"
#include "AddinTestEnv.h"
#include "LinkProgressDlg.h"
#include "ui_context.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

class ProgressTest : public AddinSettingsTest {
protected:
    void SetUp() override {
        AddinSettingsTest::SetUp();
        UiContext::Get().UseManualClock(1000);
    }
    void TearDown() override {
        // Some tests end with a bracket still open, such as the cancel test. Unwinding by the
        // counters, whatever they are, keeps a leftover level from making the next test's
        // BeginProgress an inner one.
        while (ProgressLevel() > 0)
            EndProgress();
        while (ProgressSuspendCount() > 0)
            ResumeProgress();
        AddinSettingsTest::TearDown();
    }
};

TEST(ProgressPhaseTest, ThePhaseCoversItsShareOfTheBar) {
    const struct {
        int a, b, c, d, low, high;
    } cases[] = {
        {0, 60, 20, 80, -20, 80},   // the format sink's phase
        {0, 100, 0, 100, 0, 100},   // a whole operation
        {10, 40, 50, 100, -30, 30}, // the second half
        {0, 10, 30, 30, 0, 0},      // an empty share
    };
    for (const auto &c : cases) {
        // Starting at 1 proves that the empty share really writes 0 and 0, and does not merely
        // leave the values alone.
        int low = 1, high = 1;
        // For 0..60 shown on 20..80 %, one step is one percent, so the whole bar is 100 steps long
        // and begins 20 steps before the phase: -20 to 80.
        PhaseRange(c.a, c.b, c.c, c.d, low, high);
        EXPECT_EQ(low, c.low) << c.a << " " << c.b << " " << c.c << " " << c.d;
        EXPECT_EQ(high, c.high);
    }
}

// True means "go on" and 0 is a harmless offset, so formatting code can call these without asking
// whether a dialog exists. The same story measures 100 when there is one.
TEST_F(ProgressTest, WithoutADialogEveryCallAnswersItsNeutralValue) {
    EXPECT_EQ(CurrentProgress(), nullptr);
    EXPECT_TRUE(ProgressSetPos(50));
    EXPECT_EQ(ProgressMeasureDocument({{1, 0, 100}}), 0);
    EXPECT_EQ(ProgressRangeOffset({1, 5, 9}), 0);
    EXPECT_TRUE(ProgressPumpMessages());
    ProgressSetPhaseRange(0, 60, 20, 80);
    ProgressSetText("nothing to show");
}

TEST_F(ProgressTest, PositionsOfAPhaseLandOnTheirPercentOfTheBar) {
    BeginProgress(true);
    ASSERT_NE(CurrentProgress(), nullptr);
    CProgressDlg &dlg = CurrentProgress()->Dialog();
    ProgressSetPhaseRange(0, 60, 20, 80);
    EXPECT_TRUE(ProgressSetPos(0));
    // On a bar from -20 to 80, position 0 lies 20 steps of 100 from the left, hence 2000 of 10000.
    EXPECT_EQ(dlg.BarPos(), 2000); // 20 %
    EXPECT_TRUE(ProgressSetPos(60));
    EXPECT_EQ(dlg.BarPos(), 8000); // 80 %
    EndProgress();
    EXPECT_EQ(CurrentProgress(), nullptr);
}

TEST_F(ProgressTest, OnlyTheOutermostBracketMakesAndEndsTheDialog) {
    BeginProgress(false);
    BeginProgress(true); // the level was already 1
    EXPECT_EQ(CurrentProgress(), nullptr);
    EndProgress();
    EndProgress();
    BeginProgress(true);
    BeginProgress(false);
    EndProgress();
    EXPECT_NE(CurrentProgress(), nullptr);
    EndProgress();
    EXPECT_EQ(CurrentProgress(), nullptr);
    EndProgress(); // one too many changes nothing
    EXPECT_EQ(ProgressLevel(), 0);
}

TEST_F(ProgressTest, TheDialogWaitsBeforeItShowsAndStaysAwayForWorkNearlyDone) {
    const struct {
        uint64_t after;
        int position;
        bool shown;
    } cases[] = {
        {100, 10, false}, // too early
        {400, 10, true},  // 300 ms passed, 10 % done
        {400, 50, false}, // half done already: it would only flash up
        {1600, 50, true}, // a long job shows whatever its progress
    };
    for (const auto &c : cases) {
        // Each case gets a new dialog, because the wait counts from its creation and a shown one
        // would spoil the next row.
        CProgressDlg dlg(0, 100);
        UiContext::Get().AdvanceClock(c.after);
        dlg.SetPos(c.position);
        EXPECT_EQ(dlg.IsWindowVisible() != FALSE, c.shown) << c.after << " ms, " << c.position;
    }
}

TEST_F(ProgressTest, SuspendCollapsesTheDialogUntilTheLastResume) {
    BeginProgress(true);
    CProgressDlg &dlg = CurrentProgress()->Dialog();
    dlg.ShowNow(false);
    CRect before;
    dlg.GetWindowRect(&before);
    // Without a real width to start from, the zero width checked below would prove nothing.
    ASSERT_GT(before.Width(), 0);
    SuspendProgress();
    SuspendProgress();
    ResumeProgress();
    CRect now;
    // Two suspends and one resume leave a count of 1, so the dialog is still collapsed, onto the
    // middle of its former width.
    dlg.GetWindowRect(&now);
    EXPECT_EQ(now.Width(), 0);
    EXPECT_EQ(now.Height(), 0);
    EXPECT_EQ(now.left, before.left + before.Width() / 2);
    ResumeProgress();
    dlg.GetWindowRect(&now);
    EXPECT_EQ(now, before);
}

TEST_F(ProgressTest, CancelIsToldThroughTheContinueFlag) {
    BeginProgress(true);
    CProgressDlg &dlg = CurrentProgress()->Dialog();
    EXPECT_TRUE(ProgressSetPos(1));
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(ProgressSetPos(2));
    EXPECT_FALSE(ProgressPumpMessages());
}

TEST_F(ProgressTest, TheWebEditionShowsTheDialogAtOnceWithTheBusyBar) {
    Common::CPrefInt("Penroost", "Active Application", 0).SetValue(1);
    BeginProgress(true);
    // Neither the clock nor the position has moved since the dialog was made, so the usual delay
    // is skipped here.
    EXPECT_TRUE(CurrentProgress()->Dialog().IsWindowVisible());
    EXPECT_TRUE(CurrentProgress()->Dialog().IsBusy());
}

TEST_F(ProgressTest, StoryOffsetsMakeOneIncreasingScale) {
    BeginProgress(true);
    // Main text 0..100, footnotes 0..30, comments 0..5.
    EXPECT_EQ(ProgressMeasureDocument({{1, 0, 100}, {2, 0, 30}, {4, 0, 5}}), 135);
    EXPECT_EQ(ProgressRangeOffset({1, 40, 41}), 40);
    EXPECT_EQ(ProgressRangeOffset({2, 10, 12}), 110);
    EXPECT_EQ(ProgressRangeOffset({4, 2, 3}), 132);
}

} // namespace
} // namespace penroost
