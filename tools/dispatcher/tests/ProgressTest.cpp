// The progress window of a transfer: when it comes up, its bar, Stop and its owner.
#include "DispatcherTestEnv.h"
#include "PombixProgress.h"
#include "ui_busycursor.h"
#include "ui_input.h"

using namespace pombix;

namespace {

// Drives the progress window directly, without a server: Open sets the range, Step reports a
// position and answers whether to go on, and Close ends it. The clock is moved by hand, so the
// delay before the window shows is tested without waiting. Open also disables the owner window and
// turns on the wait cursor, and Close must undo both.
class ProgressTest : public DispatcherTest {};

TEST_F(ProgressTest, TheWindowShowsOnlyForASlowTransferHalfASecondIn) {
    struct Step {
        uint64_t afterMs; // clock moved before the step
        int32_t position;
    };
    struct Case {
        const char *what;
        // The decision falls on the first step past the delay and goes by the position reported
        // before it. With 1000 as upper end, 199 before the deadline shows the window although
        // that step brings exactly 200. A single late step to 90 shows it too, since the position
        // before was 0.
        int32_t upper;
        std::vector<Step> steps;
        bool shown;
    } cases[] = {
        {"short transfer", 100, {{100, 30}, {100, 70}, {100, 100}}, false},
        {"slow, below a fifth", 100, {{300, 5}, {300, 10}, {300, 50}}, true},
        {"past a fifth at the deadline", 100, {{300, 25}, {300, 30}, {300, 50}}, false},
        {"exactly a fifth", 100, {{300, 20}, {300, 21}}, false},
        {"just below a fifth", 1000, {{300, 199}, {300, 200}}, true},
        {"empty range", 0, {{600, 0}, {600, 0}}, false},
        {"decided on the first step", 100, {{600, 90}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CExportProgressDlg dlg;
        ASSERT_TRUE(dlg.Open(0, c.upper));
        EXPECT_FALSE(dlg.IsWindowVisible());
        uint64_t elapsed = 0;
        for (const Step &s : c.steps) {
            // The clock runs on from row to row, so the delay has to count from each Open.
            UiContext::Get().AdvanceClock(s.afterMs);
            elapsed += s.afterMs;
            EXPECT_TRUE(dlg.Step(s.position));
        }
        EXPECT_EQ(dlg.IsWindowVisible(), c.shown);
        // With 300 ms a step, the first step leaves the question open and the second, at 600 ms,
        // settles it. Later steps do not change the outcome.
        EXPECT_EQ(dlg.DecisionPending(), elapsed < kShowDelayMs);
        dlg.Close();
        EXPECT_FALSE(dlg.IsWindow());
    }
}

TEST_F(ProgressTest, TheBarIsTheRoundedShareOfTenThousand) {
    struct Case {
        // One third gives 3333 and two thirds round up to 6667. The large ranges need wider than
        // 32-bit arithmetic, as 1073741824 times 10000 does not fit. An empty range such as 7 to 7
        // gives 0 and no division by zero.
        int32_t lower, upper, position;
        int bar;
    } cases[] = {
        {0, 3, 1, 3333},
        {0, 3, 2, 6667},
        {0, 100, 100, 10000},
        {50, 150, 100, 5000},
        {0, 2147483647, 2147483647, 10000},
        {0, 2147483647, 1073741824, 5000},
        {7, 7, 7, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CExportProgressDlg::BarPosition(c.lower, c.upper, c.position), c.bar)
            << c.lower << ".." << c.upper << " at " << c.position;
    CExportProgressDlg dlg;
    ASSERT_TRUE(dlg.Open(0, 3));
    dlg.Step(2);
    auto *bar = DynamicDowncast<CProgressCtrl>(dlg.GetDlgItem(IDC_EXPORT_BAR));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPos(), 6667);
    EXPECT_EQ(dlg.GetWindowText(), "Exporting...");
}

TEST_F(ProgressTest, StopAndEscapeStopOkDoesNothingAndTheOwnerComesBack) {
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, "Frame", "Caller", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    // The focused window becomes the owner. It is set once for both rounds, so Close must leave it
    // fit to be the owner again.
    UiContext::Get().SetFocusWindow(&owner);
    for (int way = 0; way < 2; ++way) {
        CExportProgressDlg dlg;
        ASSERT_TRUE(dlg.Open(0, 10));
        EXPECT_FALSE(owner.IsWindowEnabled());
        // OK, which Enter would send, must not close the window or count as a stop; the next Step
        // still answers true.
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        UiContext::Get().AdvanceClock(kShowDelayMs);
        EXPECT_TRUE(dlg.Step(1));
        ASSERT_TRUE(dlg.IsWindowVisible());
        EXPECT_TRUE(dlg.IsWindow());
        if (way == 0)
            dlg.ClickButton(IDCANCEL);
        else
            UiInput::PostKey(dlg.GetDlgItem(IDCANCEL), VK_ESCAPE);
        // The key press is only posted, so Step itself has to handle waiting messages before it
        // answers.
        EXPECT_FALSE(dlg.Step(2)) << (way == 0 ? "Stop" : "Escape");
        dlg.Close();
        EXPECT_TRUE(owner.IsWindowEnabled());
    }
    owner.DestroyWindow();
}

// The wait cursor is on while the window is open, counted with other users: an outer user
// keeps it after the window closed, and a second Close changes nothing.
TEST_F(ProgressTest, TheWaitCursorStaysOnWhileTheWindowIsOpen) {
    ASSERT_EQ(UiBusyCursorDepth(), 0);
    {
        // The outer cursor counts 1 and Open makes it 2; Close may take back only its own share.
        CWaitCursor outer;
        CExportProgressDlg dlg;
        ASSERT_TRUE(dlg.Open(0, 10));
        EXPECT_EQ(UiBusyCursorDepth(), 2);
        dlg.Close();
        EXPECT_EQ(UiBusyCursorDepth(), 1) << "the outer user keeps it";
        dlg.Close();
        EXPECT_EQ(UiBusyCursorDepth(), 1);
    }
    EXPECT_EQ(UiBusyCursorDepth(), 0);
    {
        CExportProgressDlg dlg;
        ASSERT_TRUE(dlg.Open(0, 10));
        EXPECT_EQ(UiBusyCursorDepth(), 1);
    } // closed by going away
    EXPECT_EQ(UiBusyCursorDepth(), 0);
}

} // namespace
