// The program's grid bases.
#include "COGGrid.h"

// Both grid views build their cells on demand: GetStyleRowCol turns a row into an item index and
// asks a virtual text method, so item texts are not written into the cells here. Row-count changes
// in the list view and the grid window pass through WithLocksLifted, because the list view is
// locked read-only once its initial update has run. Selecting an item clears the old selection,
// moves the current cell, then marks the range. ProgramGridAllowsSelection is the shared rule for
// mouse selections.
VL_IMPLEMENT_DYNAMIC(COGGridView, CGXGridView)
VL_IMPLEMENT_DYNAMIC(COGVListView, CGXGridView)
VL_IMPLEMENT_DYNAMIC(COGGridWnd, CGXGridWnd)

namespace {
constexpr const char *kAttachmentsTitle = "File Attachments";

// Runs a row-count change with the read-only lock lifted, undo off and updates
// marked, then restores all three.
template <class Fn> BOOL WithLocksLifted(CGXGridCore &grid, Fn fn) {
    CGXGridParam *p = grid.GetParam();
    // The three states are saved, not assumed, so a call made while updates are already locked
    // leaves them locked.
    bool lock = p->IsLockReadOnly(), undo = p->IsEnableUndo(), update = p->IsLockUpdate();
    p->SetLockReadOnly(false);
    p->EnableUndo(false);
    p->SetLockUpdate(true);
    BOOL ok = fn();
    p->SetLockReadOnly(lock);
    p->EnableUndo(undo);
    p->SetLockUpdate(update);
    // A caller that had locked updates itself gets no redraw from here.
    if (!update)
        grid.Redraw();
    return ok;
}
} // namespace

bool ProgramGridAllowsSelection(const CGXRange &range, BOOL mouse) {
    // Only a block of cells is limited: rows 2 to 9 of column 3 pass, columns 3 to 4 do not. Whole
    // rows, whole columns, the table and selections made without the mouse pass.
    return !mouse || range.kind != CGXRange::Cells || range.left == range.right;
}

// --- COGGridView ---

void COGGridView::OnInitialUpdate() {
    CGXGridView::OnInitialUpdate();
    SetColWidth(0, 0, 0);
    RegisterControl(kFileAttachmentsButton, std::make_unique<CGXPushbutton>(this, kFileAttachmentsButton));
}

BOOL COGGridView::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode) {
    // Removing a style concerns what the grid itself stores, so the item texts stay out of it.
    if (mode == gxRemove)
        return CGXGridView::GetStyleRowCol(row, col, style, mode);
    if (row >= 1 && col >= 1) {
        style.SetValue(GetItemText(static_cast<int>(row - 1), col));
        return TRUE;
    }
    if (row == 0 && col >= 1) {
        std::string title = GetColumnTitle(col);
        // The column is recognised by its title text, so GetColumnTitle must return exactly this
        // string for the button to appear. The text is emptied because the button control takes
        // its place.
        if (title == kAttachmentsTitle)
            style.SetControl(kFileAttachmentsButton).SetValue(std::string());
        else
            style.SetValue(title);
        return TRUE;
    }
    return CGXGridView::GetStyleRowCol(row, col, style, mode);
}

namespace {
// The selection without the cells of one row (byRow) or one column.
CGXRangeList WithoutLine(const CGXRangeList &ranges, ROWCOL line, bool byRow, ROWCOL rows, ROWCOL cols) {
    CGXRangeList out;
    for (const CGXRange &r : ranges) {
        CGXRange cells = r;
        // Whole rows, columns and the table are given explicit bounds first, since a piece cut out
        // of them can only be described as a block of cells.
        if (r.kind == CGXRange::Rows || r.kind == CGXRange::Table)
            cells.left = 1, cells.right = cols;
        if (r.kind == CGXRange::Cols || r.kind == CGXRange::Table)
            cells.top = 1, cells.bottom = rows;
        ROWCOL lo = byRow ? cells.top : cells.left, hi = byRow ? cells.bottom : cells.right;
        // A range the line does not touch keeps its kind, so whole rows stay whole rows.
        if (line < lo || line > hi) {
            out.push_back(r);
            continue;
        }
        auto piece = [&](ROWCOL from, ROWCOL to) {
            CGXRange p = cells;
            p.kind = CGXRange::Cells;
            (byRow ? p.top : p.left) = from;
            (byRow ? p.bottom : p.right) = to;
            out.push_back(p);
        };
        // Cutting row 4 out of rows 2 to 6 leaves 2 to 3 and 5 to 6; a range that is only the line
        // itself leaves nothing.
        if (line > lo)
            piece(lo, line - 1);
        if (line < hi)
            piece(line + 1, hi);
    }
    return out;
}
} // namespace

BOOL COGGridView::OnLButtonHitRowCol(ROWCOL row, ROWCOL col, UINT flags) {
    if (!(flags & MK_CONTROL) || row == 0 || col == 0 || !IsSelected(row, col))
        return FALSE;
    bool byRow = GetSelectedRows().size() > 1;
    // The remainder is worked out before the selection is cleared, as it is derived from it.
    CGXRangeList rest = WithoutLine(GetSelection(), byRow ? row : col, byRow, GetRowCount(), GetColCount());
    ClearSelection();
    for (const CGXRange &r : rest)
        SelectRange(r, TRUE, FALSE);
    return TRUE;
}

void COGGridView::SelectSingleRow(int item) {
    ClearSelection();
    ROWCOL row = static_cast<ROWCOL>(item + 1);
    SetCurrentCell(row, m_nCurrentCol, GX_SCROLLINVIEW | GX_NOSETFOCUS);
    SelectRange(CGXRange::Span(row, m_nCurrentCol, row, GetColCount()), TRUE, FALSE);
}

// --- COGVListView ---

void COGVListView::OnInitialUpdate() {
    CGXGridView::OnInitialUpdate();
    // Undo is off during the setup so that these steps are not recorded; it is switched on at the
    // end whatever it was before.
    GetParam()->EnableUndo(false);
    SetColCount(1);
    SetRowHeight(0, 0, 0);
    SetColWidth(0, 0, 0);
    HideRows(0, 0);
    HideCols(0, 0);
    CRect rc;
    GetClientRect(&rc);
    SetColWidth(1, 1, rc.Width());
    StandardStyle().SetControl(GRID_CTRL_STATIC);
    SetReadOnly(TRUE);
    // The lock comes after the column, size and style changes, which it could otherwise refuse.
    GetParam()->SetLockReadOnly(true);
    SetSelectionMode(false);
    GetParam()->EnableUndo(true);
}

void COGVListView::OnSize(UINT type, int cx, int cy) {
    CGXGridView::OnSize(type, cx, cy);
    // A size message can arrive before the initial update has created the column.
    if (GetColCount() >= 1)
        SetColWidth(1, 1, cx);
}

BOOL COGVListView::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode) {
    if (mode != gxRemove && row >= 1 && col >= 1) {
        style.SetValue(GetItemText(static_cast<int>(row - 1)));
        return TRUE;
    }
    if (mode != gxRemove && row == 0 && col >= 1) {
        style.SetValue(GetColumnTitle(col));
        return TRUE;
    }
    return CGXGridView::GetStyleRowCol(row, col, style, mode);
}

BOOL COGVListView::SetRowCount(ROWCOL rows) {
    BOOL ok = WithLocksLifted(*this, [&] { return CGXGridView::SetRowCount(rows); });
    Redraw();
    return ok;
}

void COGVListView::SetSelectionMode(bool wholeRows) {
    // The two values differ in a single bit, 16; the other selection flags stay the same.
    GetParam()->m_dwSelectionFlags = wholeRows ? 255 : 239;
}

int COGVListView::GetCurrentItem() const {
    ROWCOL row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        return -1;
    // A current cell in the title row also gives -1, the same answer as no current cell, and
    // SelectCurrentRow then does nothing.
    return static_cast<int>(row) - 1;
}

void COGVListView::SelectSingleRow(int item) {
    ClearSelection();
    ROWCOL row = static_cast<ROWCOL>(item + 1);
    SetCurrentCell(row, 1, GX_SCROLLINVIEW | GX_NOSETFOCUS);
    SelectRange(CGXRange::RowRange(row, row), TRUE, FALSE);
}

void COGVListView::SelectCurrentRow() {
    int item = GetCurrentItem();
    if (item >= 0)
        SelectSingleRow(item);
}

// --- COGGridWnd ---

BOOL COGGridWnd::SetRowCount(ROWCOL rows) {
    return WithLocksLifted(*this, [&] { return CGXGridWnd::SetRowCount(rows); });
}
