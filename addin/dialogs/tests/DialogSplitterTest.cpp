/*
 * Checks how a splitter window shares its space between rows and how a bar is dragged by mouse and
 * keyboard. The plain layout function is tested on tables of sizes, then the window is tested with
 * two edit panes, and finally inside a modal dialog, where the drag and the dialog compete for
 * Enter and Escape. The expected pixels depend on the gap between rows and on the inset around the
 * panes, so a change to either constant moves many of the numbers here.
 */
#include "DialogSplitter.h"
#include "LayoutManager.h"

#include "VlScriptedPrompts.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_dialog.h"
#include "ui_dlgtemplate.h"
#include "ui_input.h"
#include "ui_prompt.h"

#include <gtest/gtest.h>

#include <memory>

using namespace penroost;

namespace {

// The pairs read ideal first, but the row structure takes the minimum first, so the two are
// swapped here. The current size starts at -1, which no expected result contains, so a row the
// layout skipped is noticed.
std::vector<SplitterRowColInfo> Rows(std::initializer_list<std::pair<int, int>> idealMin) {
    std::vector<SplitterRowColInfo> rows;
    for (auto [ideal, minimum] : idealMin)
        rows.push_back(SplitterRowColInfo{minimum, ideal, -1});
    return rows;
}

std::vector<int> Currents(const std::vector<SplitterRowColInfo> &rows) {
    std::vector<int> out;
    for (const auto &r : rows)
        out.push_back(r.current);
    return out;
}

TEST(SplitterLayout, RowsShareTheSpace) {
    struct Case {
        const char *name;
        std::vector<SplitterRowColInfo> rows;
        int size;
        std::vector<int> currents;
    };
    // With a gap of 7, the first case gives 100 to the first row and 300 - 100 - 7 = 193 to the
    // last. In the second, 130 - 100 - 7 = 23 is below the minimum of 50, so the last row gets 0
    // and the first grows to 125, leaving 5 for the bar.
    const Case cases[] = {
        {"ideal first, rest last", Rows({{100, 20}, {0, 20}}), 300, {100, 193}},
        {"second below its minimum: hidden, space to the first", Rows({{100, 20}, {0, 50}}), 130, {125, 0}},
        {"first larger than the room: room kept for the bar", Rows({{500, 20}, {0, 0}}), 300, {295, 0}},
        {"no room at all", Rows({{100, 20}, {0, 20}}), 0, {0, 0}},
        {"negative room counts as none", Rows({{100, 20}, {0, 20}}), -5, {0, 0}},
        {"ideal below minimum: first hidden", Rows({{10, 20}, {0, 0}}), 300, {0, 293}},
        {"one row takes everything", Rows({{40, 0}}), 300, {300}},
    };
    // Copied, because the layout writes the current sizes into the rows it is given.
    for (Case c : cases) {
        LayoutSplitterRowCol(c.rows, c.size, kSplitterGap);
        EXPECT_EQ(Currents(c.rows), c.currents) << c.name;
    }
}

// A dialog with a two-row splitter over a list and a preview, as the search dialogs use.
class SplitterFixture : public ::testing::Test {
protected:
    // Parents are created before children, and each pane's id is computed from its row and column,
    // which is how the splitter finds the pane for a cell. The window is sized last, so the row
    // settings are in place when the panes are laid out.
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateEx(0, "#32770", "Find", WS_POPUP, CRect{0, 0, 400, 400}, nullptr, 0));
        ASSERT_TRUE(splitter.CreateStatic(&dialog, 2, 1, WS_CHILD | WS_VISIBLE | WS_BORDER, kFirstPaneId));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect{}, &splitter, CDialogSplitterWnd::IdFromRowCol(0, 0)));
        ASSERT_TRUE(preview.Create(WS_CHILD | WS_VISIBLE, CRect{}, &splitter, CDialogSplitterWnd::IdFromRowCol(1, 0)));
        // Arguments are row, ideal size and minimum. The second row's ideal of 0 means it takes
        // what the first leaves.
        splitter.SetRowInfo(0, 150, 30);
        splitter.SetRowInfo(1, 0, 30);
        splitter.MoveWindow(CRect{10, 10, 310, 310}); // 300 by 300: inside 296 by 296
    }
    // The pane's rectangle relative to the splitter, so expected values do not depend on where the
    // splitter stands.
    CRect In(CWnd &pane) { return RectInDialog(splitter, pane); }
    int Row(int row) {
        int current = 0, minimum = 0;
        splitter.GetRowInfo(row, current, minimum);
        return current;
    }

    CWnd dialog;
    CDialogSplitterWnd splitter;
    CEdit list, preview;
};

TEST_F(SplitterFixture, PanesFillTheirCells) {
    // The border asked for at creation does not stay in the window style.
    EXPECT_FALSE(splitter.GetStyle() & WS_BORDER);
    EXPECT_EQ(splitter.GetPane(1, 0), &preview);
    EXPECT_EQ(splitter.GetPane(2, 0), nullptr);
    // The inset is 2 on each side. The first row runs from 2 to 152, the bar takes 7, and the
    // second row runs from 159 to 298.
    EXPECT_EQ(In(list), (CRect{2, 2, 298, 152}));
    EXPECT_EQ(In(preview), (CRect{2, 159, 298, 298}));
    // 155 lies between 152 and 159, on the bar; 100 lies inside the list.
    EXPECT_EQ(splitter.HitTest(CPoint{50, 155}), kHitRowBar);
    EXPECT_EQ(splitter.HitTest(CPoint{50, 100}), kHitNothing);
}

TEST_F(SplitterFixture, ShrinkingBelowTheSecondRowsMinimumHidesIt) {
    splitter.MoveWindow(CRect{10, 10, 310, 190}); // inside 176: 150 + 7 leaves 19 < 30
    EXPECT_EQ(Row(1), 0);
    // The hidden row's 19 pixels go to the first row, together with the part of the bar's gap that
    // is no longer needed.
    EXPECT_EQ(Row(0), 150 + 19 + kDoubledBorder);
}

TEST_F(SplitterFixture, DraggingTheBarSetsTheRowSize) {
    // The drag starts on the bar at 155; a press elsewhere would not start tracking and the
    // assertion would stop the test.
    splitter.SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(CPoint{50, 155}));
    ASSERT_TRUE(splitter.IsTracking());
    splitter.SendMessage(WM_MOUSEMOVE, 0, MakePointParam(CPoint{50, 203}));
    splitter.SendMessage(WM_LBUTTONUP, 0, MakePointParam(CPoint{50, 203}));
    EXPECT_FALSE(splitter.IsTracking());
    EXPECT_EQ(Row(0), 198); // tracker top (203 - 2), less 1, from the row's top at 2
    // The second pane follows at once: 2 + 198 + 7 = 207.
    EXPECT_EQ(In(preview).top, 2 + 198 + kSplitterGap);

    // Above the row's top is out of reach; too close to it hides the row.
    splitter.SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(CPoint{50, 203}));
    // The pointer is far above the splitter, but the tracker stops at the row's top.
    splitter.SendMessage(WM_MOUSEMOVE, 0, MakePointParam(CPoint{50, -40}));
    EXPECT_EQ(splitter.TrackerRect().top, 2);
    splitter.SendMessage(WM_LBUTTONUP, 0, MakePointParam(CPoint{50, -40}));
    // That position leaves less than the row's minimum of 30, so the row is hidden, not held at
    // its minimum.
    EXPECT_EQ(Row(0), 0);
}

TEST_F(SplitterFixture, ArrowKeysMoveTheTrackerAndEscapeCancels) {
    splitter.SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(CPoint{50, 155}));
    // Taken from the tracker itself, so the steps below are checked as differences.
    const int top = splitter.TrackerRect().top;
    splitter.OnTrackingKey(VK_DOWN, false);
    // A plain arrow moves 16 pixels; with the second argument true the step is 1.
    EXPECT_EQ(splitter.TrackerRect().top, top + 16);
    splitter.OnTrackingKey(VK_UP, true);
    EXPECT_EQ(splitter.TrackerRect().top, top + 15);
    splitter.OnTrackingKey(VK_LEFT, false); // across a row bar: nothing
    EXPECT_EQ(splitter.TrackerRect().top, top + 15);
    splitter.OnTrackingKey(VK_ESCAPE, false);
    EXPECT_FALSE(splitter.IsTracking());
    // Escape drops the 15 pixels moved and the row keeps its old size.
    EXPECT_EQ(Row(0), 150);

    splitter.SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(CPoint{50, 155}));
    splitter.OnTrackingKey(VK_DOWN, false);
    splitter.OnTrackingKey(VK_RETURN, false);
    // Enter applies the move. The tracker starts at 155 - 2 = 153, goes to 169, and less 1 and the
    // row's top at 2 that makes 166.
    EXPECT_EQ(Row(0), 150 + 16);
}

// In a dialog: the keys that end a drag do not end the dialog.
TEST(SplitterInDialogTest, EnterAndEscapeEndTheDragNotTheDialog) {
    auto &prompts = vltest::FreshScriptedPrompts();
    UiDlgTemplate tpl;
    tpl.id = 29101;
    tpl.caption = "Find";
    tpl.cx = 200;
    tpl.cy = 200;
    // The dialog needs a Cancel button of its own for the last Escape to close it.
    tpl.Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 140, 7, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(tpl);
    CDialog dlg(tpl.id);
    // Declared outside the callback, so that the windows live until the dialog has closed.
    CDialogSplitterWnd splitter;
    CEdit list, preview;
    bool openAfterEscape = false, openAfterEnter = false;
    int rowAfterEnter = -1;
    prompts.ExpectDialog(tpl.id, [&](CDialog &d) {
        splitter.CreateStatic(&d, 2, 1, WS_CHILD | WS_VISIBLE, kFirstPaneId);
        list.Create(WS_CHILD | WS_VISIBLE, CRect{}, &splitter, CDialogSplitterWnd::IdFromRowCol(0, 0));
        preview.Create(WS_CHILD | WS_VISIBLE, CRect{}, &splitter, CDialogSplitterWnd::IdFromRowCol(1, 0));
        splitter.SetRowInfo(0, 100, 30);
        splitter.MoveWindow(CRect{0, 0, 200, 250});
        // With a first row of 100 the bar starts at 102, so 105 is on it.
        splitter.SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(CPoint{50, 105}));
        UiInput::PressKey(VK_ESCAPE);
        // Both halves matter: the drag must be over and the dialog must still be running.
        openAfterEscape = d.IsModalLoopRunning() && !splitter.IsTracking();
        splitter.SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(CPoint{50, 105}));
        // One arrow step and Enter take the row from 100 to 116.
        UiInput::PressKey(VK_DOWN);
        UiInput::PressKey(VK_RETURN);
        openAfterEnter = d.IsModalLoopRunning() && !splitter.IsTracking();
        int current = 0, minimum = 0;
        splitter.GetRowInfo(0, current, minimum);
        rowAfterEnter = current;
        UiInput::PressKey(VK_ESCAPE, 0, &list); // no drag: the dialog's Escape again
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(rowAfterEnter, 116);
    prompts.VerifyDone();
    // This test has no fixture to clean up after it, so it resets the shared context itself.
    UiContext::Reset();
}

TEST_F(SplitterFixture, PaneNotificationsReachTheDialog) {
    int changes = 0;
    // The list's parent is the splitter, so the dialog hears of the change only if the splitter
    // passes the notification on under the pane's id.
    dialog.MapNotify(CDialogSplitterWnd::IdFromRowCol(0, 0), EN_CHANGE, [&] { ++changes; });
    list.SetWindowText("typed");
    EXPECT_EQ(changes, 1);
}

TEST_F(SplitterFixture, FocusMovesBetweenPanesInOrder) {
    // Without an active pane there is nothing to move on from.
    EXPECT_FALSE(splitter.CanActivateNext());
    splitter.SetActivePane(0, 0);
    int row = -1, column = -1;
    EXPECT_EQ(splitter.GetActivePane(&row, &column), &list);
    EXPECT_TRUE(splitter.CanActivateNext());
    splitter.ActivateNext();
    EXPECT_EQ(splitter.GetActivePane(), &preview);
    // Past the last pane the focus wraps to the first, and going backwards from the first it wraps
    // to the last.
    splitter.ActivateNext();
    EXPECT_EQ(splitter.GetActivePane(), &list);
    splitter.ActivateNext(true);
    EXPECT_EQ(splitter.GetActivePane(), &preview);
}

} // namespace
