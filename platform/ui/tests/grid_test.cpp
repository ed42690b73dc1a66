// The grid model, driven by a table of operations on a small grid whose hooks log
// and refuse the way the program's grids do.
#include "ui_gridctrl.h"
#include "ui_gridwnd.h"
#include "ui_test_support.h"

#include <functional>

namespace {

// Exercises a grid's current cell, selection, editing, styles, scrolling and clipboard through the
// calls a program makes and the input a person gives. A grid subclass refuses some actions and
// logs its hooks, and the table test compares that log and a text picture of the grid with
// expected strings. The order of log entries is therefore part of what is tested. The table's
// cases share one grid and depend on the loop to reset it before each case; the remaining tests
// start from the fixture's setup.
constexpr UINT kUserAttr = 7001;

// The refusals are simple and fixed so that expected results can be worked out by hand: column 2
// never takes the current cell, the text "bad" never validates, and column 4 shows a value without
// storing one.
class LoggingGrid : public CGXGridWnd {
public:
    // Column 2 holds labels that never take the current cell.
    BOOL CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL oldRow, ROWCOL oldCol) override {
        // Only selecting is refused; a call with select false goes on to the base class.
        if (select && col == 2)
            return FALSE;
        return CGXGridWnd::CanSelectCurrentCell(select, row, col, oldRow, oldCol);
    }
    // Asked before an edit begins. Setting refuseEditing stops the edit but not the move to the
    // cell.
    BOOL OnStartEditing(ROWCOL row, ROWCOL col) override { return !refuseEditing; }
    BOOL OnValidateCell(ROWCOL row, ROWCOL col) override {
        std::string v;
        // Reads the text from the control, because at this point the new value has not yet been
        // stored in the cell.
        GetControl(row, col)->GetValue(v);
        return v != "bad";
    }
    void OnModifyCell(ROWCOL row, ROWCOL col) override { Log("modify " + Cell(row, col)); }
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override { Log("moved " + Cell(row, col)); }
    // Mouse selections may not span columns.
    BOOL CanChangeSelection(const CGXRange &r, BOOL mouse) override {
        // Only ranges of cells made with the mouse are limited; row ranges, column ranges and
        // selections made by keyboard or code pass.
        return !(mouse && r.kind == CGXRange::Cells && r.left != r.right);
    }
    BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint) override {
        Log("click " + Cell(row, col) + ((flags & MK_CONTROL) ? " ctrl" : ""));
        return TRUE;
    }
    void OnUserColWidthChanged(ROWCOL col) override { Log("resized " + std::to_string(col)); }
    void OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override { Log("button " + Cell(row, col)); }
    // Column 4 is supplied: "v" and the row number, unless a value is stored.
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode) override {
        // The base class is asked first, so a stored value wins. Only if nothing is stored, and
        // not in the header row 0, is the value made up, for example "v3" in row 3.
        BOOL stored = CGXGridWnd::GetStyleRowCol(row, col, style, mode);
        if (col == 4 && row >= 1 && !stored) {
            style.SetValue("v" + std::to_string(row));
            return TRUE;
        }
        return stored;
    }

    static std::string Cell(ROWCOL r, ROWCOL c) { return std::to_string(r) + "," + std::to_string(c); }
    // Joins entries with "; " and puts none before the first, which is the form the expected logs
    // are written in.
    void Log(const std::string &s) { log += (log.empty() ? "" : "; ") + s; }
    std::string log;
    bool refuseEditing = false;
};

// Gives the current cell, an editing mark, the selected rows and the values of at most three rows
// and four columns. A changed format would break every expected state in the table.
std::string State(LoggingGrid &g) {
    std::string s;
    ROWCOL r = 0, c = 0;
    s += g.GetCurrentCell(r, c) ? "cur=" + LoggingGrid::Cell(r, c) : std::string("cur=none");
    if (g.IsActiveCurrentCell())
        s += " editing";
    s += " rows=[";
    // Each row number is followed by a comma, so rows 1 and 3 read as "1,3,".
    for (ROWCOL row : g.GetSelectedRows())
        s += std::to_string(row) + ",";
    s += "] cells=";
    for (ROWCOL row = 1; row <= std::min<ROWCOL>(3, g.GetRowCount()); ++row) {
        for (ROWCOL col = 1; col <= std::min<ROWCOL>(4, g.GetColCount()); ++col)
            s += (col > 1 ? "," : "") + g.GetValueRowCol(row, col);
        s += "/";
    }
    return s;
}

// The operations may hold checks of their own for return values; state and log are compared after
// they have run.
struct GridCase {
    const char *name;
    std::function<void(LoggingGrid &)> ops;
    const char *state;
    const char *log;
};

class GridTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // At a height of 100 there is room for the header and four rows of 20, which the scrolling
        // test counts on.
        grid.Create("GXWND", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 400, 100}, nullptr, 0);
        grid.SetRowCount(10);
        grid.SetColCount(4);
        // Column 4 is left empty so that its supplied values show.
        grid.SetValueRange(CGXRange::Span(1, 1, 3, 3), "x");
        // Drops whatever the setup logged, so a test's log starts with its own actions.
        grid.log.clear();
    }
    void TearDown() override {
        grid.DestroyWindow();
        UiTest::TearDown();
    }
    LoggingGrid grid;
};

TEST_F(GridTest, OperationsGiveTheExpectedState) {
    const GridCase cases[] = {
        {"a refused target keeps the current cell",
         [](LoggingGrid &g) {
             // The first move succeeds and is logged; the second aims at column 2, is refused, and
             // leaves neither a log entry nor a change.
             g.SetCurrentCell(1, 1);
             EXPECT_FALSE(g.SetCurrentCell(1, 2));
         },
         "cur=1,1 rows=[] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "moved 1,1"},
        {"moving right skips a hidden column and the refused one",
         [](LoggingGrid &g) {
             g.HideCols(3, 3);
             g.SetCurrentCell(1, 1);
             g.UserKey(VK_RIGHT);
         },
         "cur=1,1 rows=[] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "moved 1,1"},
        {"moving down skips hidden rows",
         [](LoggingGrid &g) {
             // Rows 2 and 3 are hidden, so one step down from row 1 lands on row 4. The hidden
             // rows still show in the state, which reads values and not the screen.
             g.HideRows(2, 3);
             g.SetCurrentCell(1, 3);
             g.MoveCurrentCell(GX_DOWN);
         },
         "cur=4,3 rows=[] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "moved 1,3; moved 4,3"},
        {"a covered block shows and takes the current cell at its top-left",
         [](LoggingGrid &g) {
             g.SetValueRange(CGXRange::Cell(1, 3), "top");
             // The block covers rows 1 to 2 and columns 3 to 4, so all four cells read "top".
             // Making (2, 4) current therefore ends at (1, 3).
             EXPECT_TRUE(g.SetCoveredCellsRowCol(1, 3, 2, 4));
             EXPECT_FALSE(g.SetCoveredCellsRowCol(2, 4, 3, 4)); // overlaps
             g.SetCurrentCell(2, 4);
         },
         "cur=1,3 rows=[] cells=x,x,top,top/x,x,top,top/x,x,x,v3/", "moved 1,3"},
        {"a person's edit is validated, stored and reported",
         [](LoggingGrid &g) {
             EXPECT_TRUE(g.UserEditCell(2, 1, "new"));
             // Ends the edit: the text is validated, stored and then reported, so "modify" follows
             // "moved" and the state no longer says editing.
             EXPECT_TRUE(g.TransferCurrentCell());
         },
         "cur=2,1 rows=[] cells=x,x,x,v1/new,x,x,v2/x,x,x,v3/", "moved 2,1; modify 2,1"},
        {"a failed validation keeps the edit and refuses the move",
         [](LoggingGrid &g) {
             g.UserEditCell(1, 1, "bad");
             // Leaving the cell first tries to store the edit. "bad" fails the validation, so the
             // move is refused, the edit stays open and the cell itself still holds "x".
             EXPECT_FALSE(g.SetCurrentCell(3, 3));
         },
         "cur=1,1 editing rows=[] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "moved 1,1"},
        {"editing refused by the hook stores nothing",
         [](LoggingGrid &g) {
             g.refuseEditing = true;
             EXPECT_FALSE(g.UserEditCell(1, 1, "y"));
         },
         "cur=1,1 rows=[] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "moved 1,1"},
        {"a read-only grid refuses edits and changes until its lock is lifted",
         [](LoggingGrid &g) {
             g.SetReadOnly(TRUE);
             EXPECT_FALSE(g.UserEditCell(1, 1, "y"));
             // A read-only grid refuses changes made by code as well, not just those made by a
             // person.
             EXPECT_FALSE(g.SetValueRange(CGXRange::Cell(1, 1), "y"));
             g.GetParam()->SetLockReadOnly(false);
             // The grid is still read-only here, but with the lock lifted code may write to it.
             EXPECT_TRUE(g.SetValueRange(CGXRange::Cell(1, 3), "z"));
         },
         "cur=1,1 rows=[] cells=x,x,z,v1/x,x,x,v2/x,x,x,v3/", "moved 1,1"},
        {"a read-only cell refuses a person's edit",
         [](LoggingGrid &g) {
             // Sets the flag on one cell's style, so the grid as a whole stays open to edits.
             g.SetStyleRange(CGXRange::Cell(1, 1), CGXStyle().SetReadOnly(true));
             EXPECT_FALSE(g.UserEditCell(1, 1, "y"));
         },
         "cur=1,1 rows=[] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "moved 1,1"},
        {"a stored value replaces a supplied one",
         [](LoggingGrid &g) { g.UserEditCell(3, 4, "mine"), g.TransferCurrentCell(); },
         "cur=3,4 rows=[] cells=x,x,x,v1/x,x,x,v2/x,x,x,mine/", "moved 3,4; modify 3,4"},
        {"a click makes the cell current and selects it; Ctrl adds",
         [](LoggingGrid &g) {
             g.UserClick(1, 1);
             // Ctrl keeps row 1 selected and adds row 3. In the log the move comes before the
             // click, because the click hook runs last.
             g.UserClick(3, 3, UI_MOD_CONTROL);
         },
         "cur=3,3 rows=[1,3,] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/",
         "moved 1,1; click 1,1; moved 3,3; click 3,3 ctrl"},
        {"Shift+click selects from the last click without Shift, which a later Shift+click keeps",
         [](LoggingGrid &g) {
             g.UserClick(2, 3);
             g.UserClick(4, 3, UI_MOD_SHIFT);
             // The starting point is still row 2 from the plain click, so this selects rows 1 to 2
             // and drops 3 and 4, which the previous Shift+click had added.
             g.UserClick(1, 3, UI_MOD_SHIFT);
         },
         "cur=1,3 rows=[1,2,] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/",
         "moved 2,3; click 2,3; moved 4,3; click 4,3; moved 1,3; click 1,3"},
        {"Ctrl+Shift+click adds the block to what Ctrl+click selected",
         [](LoggingGrid &g) {
             g.UserClick(1, 3);
             g.UserClick(5, 3, UI_MOD_CONTROL);
             // Ctrl+click made row 5 the starting point, so the block is 5 to 6; Ctrl keeps row 1
             // next to it.
             g.UserClick(6, 3, UI_MOD_CONTROL | UI_MOD_SHIFT);
         },
         "cur=6,3 rows=[1,5,6,] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/",
         "moved 1,3; click 1,3; moved 5,3; click 5,3 ctrl; moved 6,3; click 6,3 ctrl"},
        {"Shift+click with no click before starts at the current cell",
         [](LoggingGrid &g) {
             // Making a cell current selects nothing by itself, but it gives the later Shift+click
             // its starting row: 3 to 5.
             g.SetCurrentCell(3, 3);
             g.UserClick(5, 3, UI_MOD_SHIFT);
         },
         "cur=5,3 rows=[3,4,5,] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "moved 3,3; moved 5,3; click 5,3"},
        {"a mouse selection over two columns is refused, a keyboard one is not",
         [](LoggingGrid &g) {
             // The last argument says whether the mouse made the selection; it alone decides here,
             // as both ranges span three columns.
             EXPECT_FALSE(g.SelectRange(CGXRange::Span(1, 1, 2, 3), TRUE, TRUE));
             EXPECT_TRUE(g.SelectRange(CGXRange::Span(5, 1, 6, 3), TRUE, FALSE));
         },
         "cur=none rows=[5,6,] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", ""},
        {"a click on a header only reports the click", [](LoggingGrid &g) { g.UserClick(0, 3); },
         "cur=none rows=[] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "click 0,3"},
        {"a check box cell flips on a click",
         [](LoggingGrid &g) {
             g.SetStyleRange(CGXRange::ColRange(1, 1), CGXStyle().SetControl(GRID_CTRL_CHECKBOX));
             g.SetValueRange(CGXRange::Cell(1, 1), "0");
             g.UserClick(1, 1);
             // The first cell goes from "0" to "1". This one holds "x", which is not a checked
             // value, and also becomes "1".
             g.UserClick(2, 1);
         },
         "cur=2,1 rows=[2,] cells=1,x,x,v1/1,x,x,v2/x,x,x,v3/",
         "moved 1,1; modify 1,1; click 1,1; moved 2,1; modify 2,1; click 2,1"},
        {"a push button cell calls its hook",
         [](LoggingGrid &g) {
             g.SetStyleRange(CGXRange::Cell(2, 3), CGXStyle().SetControl(GRID_CTRL_PUSHBUTTON));
             // The button hook runs before the click hook, and no "modify" is logged because a
             // push button changes no value.
             g.UserClick(2, 3);
         },
         "cur=2,3 rows=[2,] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "moved 2,3; button 2,3; click 2,3"},
        {"pasted text fills cells from the current one and skips read-only cells",
         [](LoggingGrid &g) {
             g.SetStyleRange(CGXRange::Cell(2, 3), CGXStyle().SetReadOnly(true));
             g.SetCurrentCell(1, 3);
             // Starting at (1, 3), "a" and "b" fill row 1. In row 2 "c" meets the read-only cell
             // and is left out while "d" still goes to column 4, and "e" lands in (3, 3).
             UiContext::Get().Clipboard().SetText("a\tb\r\nc\td\r\ne");
             EXPECT_TRUE(g.Paste());
         },
         "cur=1,3 rows=[] cells=x,x,a,b/x,x,x,d/x,x,e,v3/",
         "moved 1,3; modify 1,3; modify 1,4; modify 2,4; modify 3,3"},
        {"shrinking the rows drops a current cell beyond them",
         [](LoggingGrid &g) {
             g.SetCurrentCell(9, 1);
             // Row 9 no longer exists after this, so the grid ends up with no current cell and
             // logs no further move.
             g.SetRowCount(5);
         },
         "cur=none rows=[] cells=x,x,x,v1/x,x,x,v2/x,x,x,v3/", "moved 9,1"},
    };
    for (const GridCase &c : cases) {
        // Adds the case's name to a failure message, as all cases fail on the same two lines.
        SCOPED_TRACE(c.name);
        // A fresh grid state for each case.
        grid.SetReadOnly(FALSE);
        // The read-only state is undone first; otherwise a case that left the grid read-only would
        // make the refill below fail.
        grid.GetParam()->SetLockReadOnly(true);
        grid.ResetCurrentCell();
        grid.ClearSelection();
        *grid.GetParam() = CGXGridParam{};
        // The fresh parameter object has lost sizes, values, styles, hidden rows and covered
        // cells, so the grid is set up again as in the fixture.
        grid.SetRowCount(10);
        grid.SetColCount(4);
        grid.SetValueRange(CGXRange::Span(1, 1, 3, 3), "x");
        grid.refuseEditing = false;
        // Comes last before the case, so that nothing logged during the reset shows up in its
        // result.
        grid.log.clear();
        c.ops(grid);
        EXPECT_EQ(State(grid), c.state);
        EXPECT_EQ(grid.log, c.log);
    }
}

TEST_F(GridTest, ScrollingKeepsTheCurrentRowVisibleBelowFrozenRows) {
    // 100 pixels: the header (20) and four rows of 20.
    EXPECT_EQ(grid.CalcVisibleRows(), 4u);
    grid.SetCurrentCell(8, 1);
    // Four rows fit, so the grid scrolls just far enough for row 8 to be the last one shown: rows
    // 5 to 8.
    EXPECT_EQ(grid.GetTopRow(), 5u);
    grid.SetCurrentCell(2, 1);
    // Row 2 is above the visible part, so it becomes the top row.
    EXPECT_EQ(grid.GetTopRow(), 2u);
    grid.SetFrozenRows(1);
    // The frozen row takes one of the four places and leaves three that scroll.
    EXPECT_EQ(grid.CalcVisibleRows(), 3u);
    ROWCOL row = 0, col = 0;
    // At x 70 the point is past the 64-pixel header column; y 25 is in the first row under the
    // header.
    EXPECT_EQ(grid.HitTest(CPoint{70, 25}, &row, &col), GX_CELLHIT);
    EXPECT_EQ(row, 1u); // the frozen row stays at the top
    EXPECT_EQ(col, 1u);
    EXPECT_EQ(grid.HitTest(CPoint{70, 45}, &row, &col), GX_CELLHIT);
    // The second place on screen shows the top scrolling row, which is still 2.
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(grid.HitTest(CPoint{10, 5}, &row, &col), GX_HEADERHIT);
    grid.SendMessage(WM_VSCROLL, MakeWParam(SB_THUMBTRACK, 7));
    EXPECT_EQ(grid.GetTopRow(), 7u);
    grid.SendMessage(WM_VSCROLL, MakeWParam(SB_PAGEUP, 0));
    // A page is the three scrolling rows, so 7 goes back to 4.
    EXPECT_EQ(grid.GetTopRow(), 4u);
}

TEST_F(GridTest, ColumnWidthsHiddenColumnsAndTheRedrawLock) {
    grid.SetColWidth(1, 1, 25);
    grid.HideCols(2, 2);
    EXPECT_EQ(grid.GetColWidth(1), 25);
    EXPECT_EQ(grid.GetColWidth(2), 0);
    // The left edge is the 64-pixel header column plus 25 for column 1 and nothing for the hidden
    // column 2, which gives 89; the default width of 64 takes it to 153.
    EXPECT_EQ(grid.CalcRectFromRowCol(1, 3), (CRect{64 + 25, 20, 64 + 25 + 64, 40}));
    grid.UserResizeCol(3, 90);
    EXPECT_EQ(grid.GetColWidth(3), 90);
    // Only the person's resize reaches the hook; the SetColWidth call at the top left no entry.
    EXPECT_EQ(grid.log, "resized 3");

    int before = grid.GetRedrawCount();
    // The former lock state is kept and put back later, so that locks can be nested.
    BOOL old = grid.LockUpdate(TRUE);
    grid.SetRowCount(20);
    grid.SetValueRange(CGXRange::Cell(1, 1), "q");
    EXPECT_EQ(grid.GetRedrawCount(), before);
    grid.LockUpdate(old);
    grid.Redraw();
    // The two changes made under the lock are not made up for one by one: unlocking and redrawing
    // count as one redraw in total.
    EXPECT_EQ(grid.GetRedrawCount(), before + 1);
}

TEST_F(GridTest, StylesMergeByModeAndKeepUserAttributes) {
    CGXStyle a;
    a.SetValue("a").SetUserAttribute(kUserAttr, "one").SetReadOnly(true);
    CGXStyle b;
    b.SetValue("b").SetUserAttribute(kUserAttr, "two").SetEnabled(false);

    CGXStyle over = a;
    // Override takes everything b sets and keeps what only a sets, so the read-only flag survives
    // and the value becomes "b".
    over.ChangeStyle(b, gxOverride);
    EXPECT_EQ(over.GetValue(), "b");
    EXPECT_EQ(over.GetUserAttribute(kUserAttr), "two");
    EXPECT_TRUE(over.GetReadOnly());
    EXPECT_FALSE(over.GetEnabled());

    CGXStyle applyNew = a;
    // This mode fills gaps only: a already has a value and the user attribute, so just the enabled
    // flag comes from b.
    applyNew.ChangeStyle(b, gxApplyNew);
    EXPECT_EQ(applyNew.GetValue(), "a");
    EXPECT_EQ(applyNew.GetUserAttribute(kUserAttr), "one");
    EXPECT_FALSE(applyNew.GetEnabled());

    CGXStyle exclude = a;
    // Removes from a each attribute that b sets, whatever its value; the read-only flag stays
    // because b does not mention it.
    exclude.ChangeStyle(b, gxExclude);
    EXPECT_FALSE(exclude.GetIncludeValue());
    EXPECT_FALSE(exclude.HasUserAttribute(kUserAttr));
    EXPECT_TRUE(exclude.GetReadOnly());

    // Cell over row over column over base over standard.
    grid.BaseStyle("Label").SetInterior(0x00C0C0C0).SetEnabled(false);
    grid.SetStyleRange(CGXRange::ColRange(2, 2), CGXStyle().SetBaseStyle("Label").SetTextColor(1));
    grid.SetStyleRange(CGXRange::RowRange(5, 5), CGXStyle().SetTextColor(2));
    grid.SetStyleRange(CGXRange::Cell(5, 2), CGXStyle().SetUserAttribute(kUserAttr, "cell"));
    // Cell (5, 2) gets its attribute from the cell, text colour 2 from the row, which beats the
    // column's 1, and interior and disabled state from the base style the column names.
    CGXStyle s = grid.ComposeStyleRowCol(5, 2);
    EXPECT_EQ(s.GetInterior(), 0x00C0C0C0u);
    EXPECT_FALSE(s.GetEnabled());
    EXPECT_EQ(s.GetTextColor(), 2u);
    EXPECT_EQ(s.GetUserAttribute(kUserAttr), "cell");
    // Row 4 has no style of its own, so the column's text colour shows through.
    EXPECT_EQ(grid.ComposeStyleRowCol(4, 2).GetTextColor(), 1u);
}

TEST_F(GridTest, ParameterObjectCanBeSharedAndOutlivesTheGrid) {
    // Declared before both grids, so it outlives each grid that points to it.
    CGXGridParam shared;
    {
        LoggingGrid other;
        // Passing false leaves ownership with the caller, so the grid's end must not delete the
        // object.
        other.SetParam(&shared, false);
        other.SetRowCount(3);
        other.SetColCount(2);
        other.SetColWidth(2, 2, 111);
        other.SetValueRange(CGXRange::Cell(1, 1), "kept");
    }
    LoggingGrid again;
    again.SetParam(&shared, false);
    // Nothing was set on this grid; its size, widths and values all come from the shared object.
    EXPECT_EQ(again.GetRowCount(), 3u);
    EXPECT_EQ(again.GetColWidth(2), 111);
    EXPECT_EQ(again.GetValueRowCol(1, 1), "kept");
}

TEST_F(GridTest, CopyGivesTabSeparatedTextOfTheSelection) {
    grid.SetValueRange(CGXRange::Cell(1, 2), "y");
    grid.SelectRange(CGXRange::Span(1, 1, 2, 2));
    EXPECT_TRUE(grid.Copy());
    // Cells are parted by tabs, and each row ends with a line break, the last one included.
    EXPECT_EQ(UiContext::Get().Clipboard().GetText(), "x\ty\r\nx\tx\r\n");
    // A row range covers all four columns, and column 4 gives its supplied value although none is
    // stored.
    EXPECT_EQ(grid.CopyRangeToText(CGXRange::RowRange(3, 3)), "x\tx\tx\tv3\r\n");
}

TEST_F(GridTest, RichEditCellKeepsRtfValues) {
    grid.SetStyleRange(CGXRange::Cell(1, 1), CGXStyle().SetControl(GRID_CTRL_RICHEDIT));
    grid.SetValueRange(CGXRange::Cell(1, 1), "{\\rtf1 \\b bold\\b0  plain}");
    grid.SetCurrentCell(1, 1);
    ASSERT_TRUE(grid.UserEditCell(1, 1, "{\\rtf1 \\i new\\par}"));
    auto *ctl = static_cast<CGXRichEditCtrl *>(grid.GetControl(1, 1));
    // The control's model holds the plain text: the markup is gone and the final paragraph mark
    // adds no line.
    EXPECT_EQ(ctl->Edit().Model().Text(), "new");
    ASSERT_TRUE(grid.TransferCurrentCell());
    std::string v = grid.GetValueRowCol(1, 1);
    EXPECT_EQ(v.rfind("{\\rtf1", 0), 0u) << v;
    // What is stored is RTF written anew by the control, not the string that was entered, so the
    // test looks for the italic run with its font and size (20 half-points, or 10 points).
    EXPECT_NE(v.find("\\i\\f0\\fs20 new"), std::string::npos) << v;
}

TEST_F(GridTest, ComboCellWithAListTakesOnlyItsEntries) {
    // The grid takes ownership of the control, and cells select it by the same id in their style.
    // The last argument limits input to the choice list.
    grid.RegisterControl(60001, std::make_unique<CGXComboBoxWnd>(&grid, 60001, true));
    grid.SetStyleRange(CGXRange::Cell(1, 1), CGXStyle().SetControl(60001).SetChoiceList("Book\nJournal"));
    grid.UserEditCell(1, 1, "Movie");
    // "Movie" is not among the entries split at the line break, so the edit cannot be stored; the
    // next edit replaces the text and succeeds.
    EXPECT_FALSE(grid.TransferCurrentCell());
    grid.UserEditCell(1, 1, "Journal");
    EXPECT_TRUE(grid.TransferCurrentCell());
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "Journal");
    // An id nobody registered gives the cell no control and no editing.
    grid.SetStyleRange(CGXRange::Cell(2, 1), CGXStyle().SetControl(10125));
    EXPECT_EQ(grid.GetControl(2, 1), nullptr);
    // With no control there is nothing to edit in, so the edit is refused without an error.
    EXPECT_FALSE(grid.UserEditCell(2, 1, "z"));
}

TEST_F(GridTest, EditWithAButtonTakesTypingAtItsSelection) {
    grid.RegisterControl(60002, std::make_unique<CGXHotSpotEdit>(&grid, 60002));
    grid.SetStyleRange(CGXRange::ColRange(1, 1), CGXStyle().SetControl(60002));
    grid.SetValueRange(CGXRange::Cell(1, 1), "abcd");
    // One control object serves every cell in column 1, so its text and selection belong to the
    // cell being edited.
    auto &edit = *static_cast<CGXHotSpotEdit *>(grid.GetRegisteredControl(60002));
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    grid.log.clear();
    // Typed characters start the editing and go in at the caret (the end).
    grid.ProcessKeys(WM_CHAR, 'e', 1, 0);
    EXPECT_TRUE(grid.IsActiveCurrentCell());
    // "abcd" became "abcde" and this selects "bc". X replaces it, giving "aXde" with the caret at
    // 2; the two backspaces then remove X and a, leaving "de" with the caret at 0.
    edit.SetSel(1, 3);
    grid.ProcessKeys(WM_CHAR, 'X', 1, 0);
    grid.ProcessKeys(WM_CHAR, VK_BACK, 1, 0);
    grid.ProcessKeys(WM_CHAR, VK_BACK, 1, 0);
    EXPECT_FALSE(grid.ProcessKeys(WM_CHAR, '\t', 1, 0)) << "control characters are not taken";
    std::string text;
    edit.GetValue(text);
    EXPECT_EQ(text, "de");
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    // The button reaches the grid's hook; Enter is the grid's (the control keeps no key).
    EXPECT_TRUE(edit.ClickButton(1, 1));
    // The log was cleared after the cell became current, and the edit is not yet stored, so the
    // button is the only entry.
    EXPECT_EQ(grid.log, "button 1,1");
    EXPECT_FALSE(grid.WantsDialogKey(VK_RETURN));
    // As the control does not claim Enter, the grid handles it: the edit is stored and closed.
    grid.ProcessKeys(WM_KEYDOWN, VK_RETURN, 1, 0);
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "de");
    // Not being edited, an insertion sets the cell; a read-only grid takes nothing.
    edit.ReplaceSel("new");
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "new");
    grid.SetReadOnly(TRUE);
    // Typing, the button and a direct insertion are three separate ways in, so each is tried
    // against the read-only grid.
    EXPECT_FALSE(grid.ProcessKeys(WM_CHAR, 'z', 1, 0));
    EXPECT_FALSE(edit.ClickButton(1, 1));
    edit.ReplaceSel("no");
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "new");
}

TEST_F(GridTest, APersonCannotSizeAWindowBelowItsMinimumTrackingSize) {
    class Limited : public CWnd {
    protected:
        void OnGetMinMaxInfo(MINMAXINFO *info) override { info->ptMinTrackSize = CPoint{120, 80}; }
    } limited;
    limited.Create("", "", WS_POPUP, CRect{10, 10, 210, 160}, nullptr, 0);
    EXPECT_EQ(limited.GetMinTrackSize(), (CSize{120, 80}));
    EXPECT_EQ(grid.GetMinTrackSize(), (CSize{0, 0})) << "no limit by default";
    // The window starts at 200 x 150. The width of 50 is raised to the minimum of 120 and the
    // height of 300 is kept, so the right edge is 130 and the bottom 310.
    limited.UserSizeWindow(50, 300);
    CRect rc;
    limited.GetWindowRect(&rc);
    EXPECT_EQ(rc, (CRect{10, 10, 130, 310}));
    // Code may still place it smaller.
    limited.MoveWindow(CRect{0, 0, 20, 20});
    limited.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 20);
    limited.DestroyWindow();
}

} // namespace
