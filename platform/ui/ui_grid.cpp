// The grid model: structure, styles, current cell, editing, selection, scrolling,
// hit testing, keys and clipboard.
#include "ui_grid.h"

#include "ui_context.h"
#include "ui_gridctrl.h"
#include "ui_window.h"

#include <algorithm>

namespace {
// The string getters return this by reference for an unset attribute, so it has to live as long as
// the program; a local string would leave the caller with a dangling reference.
const std::string kEmpty;

// Bounds are inclusive, so blocks with rows 1-3 and rows 3-5 overlap when they also share a
// column. The kind is not looked at, so both ranges need four real bounds, as Span makes them.
bool Overlaps(const CGXRange &a, const CGXRange &b) {
    return a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right;
}
} // namespace

VL_IMPLEMENT_DYNAMIC(CGXGridHint, CObject)

bool CGXRange::Contains(ROWCOL row, ROWCOL col) const {
    // The kind decides which bounds count. RowRange stores 0 for left and right, so testing the
    // columns too would reject everything except column 0.
    switch (kind) {
    case Table:
        return true;
    case Rows:
        return row >= top && row <= bottom;
    case Cols:
        return col >= left && col <= right;
    default:
        return row >= top && row <= bottom && col >= left && col <= right;
    }
}

// --- CGXStyle ---

const std::string &CGXStyle::GetValue() const {
    // Unset and set to "" read alike here; GetIncludeValue tells them apart. The reference points
    // into this style and must not be kept beyond it.
    return m_value ? *m_value : kEmpty;
}
const std::string &CGXStyle::GetFontFace() const {
    return m_face ? *m_face : kEmpty;
}
const std::string &CGXStyle::GetChoiceList() const {
    return m_choices ? *m_choices : kEmpty;
}
const std::string &CGXStyle::GetBaseStyle() const {
    return m_base ? *m_base : kEmpty;
}

const std::string &CGXStyle::GetUserAttribute(UINT id) const {
    auto it = m_user.find(id);
    return it == m_user.end() ? kEmpty : it->second;
}

// All three attributes become set, including bold when it is left at its default: laid over a bold
// style with gxOverride, the result is not bold.
CGXStyle &CGXStyle::SetFont(const std::string &face, int points, bool bold) {
    m_face = face;
    m_fontSize = points;
    m_bold = bold;
    return *this;
}

// Tests whether attributes are set, not what they hold, so a style with the value "" is not empty.
// StoreStyleRowCol erases cells by this test: an attribute added to the class must be added here
// and in ChangeStyle, or cells that hold only that attribute are lost.
bool CGXStyle::IsEmpty() const {
    return !m_value && !m_face && !m_choices && !m_base && !m_control && !m_readOnly && !m_enabled &&
           !m_bold && !m_textColor && !m_interior && !m_fontSize && !m_align && m_user.empty();
}

// Merges attribute by attribute. With "a" here and "b" plus bold in the other style, gxOverride
// gives "b" and bold, gxApplyNew keeps "a" and adds bold, and gxExclude or gxRemove clears the
// value whatever its text is.
void CGXStyle::ChangeStyle(const CGXStyle &o, GXModifyType mode) {
    // A copy also takes over the unset attributes, which the merge below skips, so it has to be
    // handled apart.
    if (mode == gxCopy) {
        *this = o;
        return;
    }
    auto merge = [&](auto &mine, const auto &theirs) {
        if (!theirs)
            return;
        if (mode == gxOverride || (mode == gxApplyNew && !mine))
            mine = theirs;
        else if (mode == gxExclude || mode == gxRemove)
            mine.reset();
    };
    merge(m_value, o.m_value);
    merge(m_face, o.m_face);
    merge(m_choices, o.m_choices);
    merge(m_base, o.m_base);
    merge(m_control, o.m_control);
    merge(m_readOnly, o.m_readOnly);
    merge(m_enabled, o.m_enabled);
    merge(m_bold, o.m_bold);
    merge(m_textColor, o.m_textColor);
    merge(m_interior, o.m_interior);
    merge(m_fontSize, o.m_fontSize);
    merge(m_align, o.m_align);
    // User attributes follow the same rules, id by id. Removal erases the entry instead of
    // blanking it, so that IsEmpty can become true again.
    for (const auto &[id, v] : o.m_user) {
        if (mode == gxOverride || (mode == gxApplyNew && !m_user.count(id)))
            m_user[id] = v;
        else if (mode == gxExclude || mode == gxRemove)
            m_user.erase(id);
    }
}

// --- CGXGridCore: parameter object and structure ---

CGXGridCore::CGXGridCore() : m_param(new CGXGridParam), m_ownParam(true) {}

CGXGridCore::~CGXGridCore() {
    if (m_ownParam)
        delete m_param;
}

// A null parameter object is ignored, which keeps m_param non-null; the other methods use it
// without a test. With mustDelete false the object has to outlive its use by the grid.
void CGXGridCore::SetParam(CGXGridParam *param, bool mustDelete) {
    if (!param)
        return;
    // Passing the object already in use only changes who owns it; without the comparison it would
    // be deleted and then kept.
    if (m_ownParam && param != m_param)
        delete m_param;
    m_param = param;
    m_ownParam = mustDelete;
}

// Row 0 is not part of the count, so a count of 5 means rows 0 to 5. Shrinking drops the stored
// cells beyond the end, and growing again does not bring them back. A current cell beyond the end
// is reset, and text being edited there is not stored.
BOOL CGXGridCore::SetRowCount(ROWCOL rows) {
    m_param->m_nRows = rows;
    if (m_hasCurrent && m_curRow > rows)
        ResetCurrentCell();
    std::erase_if(m_param->m_cells, [&](const auto &e) { return e.first.first > rows; });
    // Column and table ranges have no row bounds of their own and stay. A range that only ends
    // beyond the last row also stays; GetSelectedRows and CopyRangeToText clip it when they read
    // it.
    std::erase_if(m_selection, [&](const CGXRange &r) {
        return r.kind != CGXRange::Cols && r.kind != CGXRange::Table && r.top > rows;
    });
    // The top row stays at least 1 even in a grid without rows, the same floor that SetTopRow
    // keeps.
    if (m_topRow > std::max<ROWCOL>(rows, 1))
        m_topRow = std::max<ROWCOL>(rows, 1);
    Redraw();
    return TRUE;
}

BOOL CGXGridCore::SetColCount(ROWCOL cols) {
    m_param->m_nCols = cols;
    if (m_hasCurrent && m_curCol > cols)
        ResetCurrentCell();
    // The cell key is (row, column), so the second part is tested. Column widths, column styles
    // and hidden marks are not touched and apply again if the count grows back.
    std::erase_if(m_param->m_cells, [&](const auto &e) { return e.first.second > cols; });
    Redraw();
    return TRUE;
}

BOOL CGXGridCore::SetRowHeight(ROWCOL from, ROWCOL to, int height) {
    for (ROWCOL r = from; r <= to; ++r)
        m_param->m_rowHeights[r] = height;
    Redraw();
    return TRUE;
}

// Hiding wins over the stored height but does not erase it: a row of height 30 reports 0 while
// hidden and 30 once shown again.
int CGXGridCore::GetRowHeight(ROWCOL row) const {
    if (IsRowHidden(row))
        return 0;
    auto it = m_param->m_rowHeights.find(row);
    return it == m_param->m_rowHeights.end() ? m_param->m_nDefaultRowHeight : it->second;
}

// Each column goes through the virtual StoreColWidth, so a grid that keeps widths elsewhere is
// told of each one. The redraw comes once, after the loop.
BOOL CGXGridCore::SetColWidth(ROWCOL from, ROWCOL to, int width) {
    for (ROWCOL c = from; c <= to; ++c)
        StoreColWidth(c, width);
    Redraw();
    return TRUE;
}

BOOL CGXGridCore::StoreColWidth(ROWCOL col, int width) {
    m_param->m_colWidths[col] = width;
    return TRUE;
}

int CGXGridCore::GetColWidth(ROWCOL col) const {
    if (IsColHidden(col))
        return 0;
    auto it = m_param->m_colWidths.find(col);
    return it == m_param->m_colWidths.end() ? m_param->m_nDefaultColWidth : it->second;
}

BOOL CGXGridCore::HideRows(ROWCOL from, ROWCOL to, BOOL hide) {
    // Both ends are included, and from greater than to changes nothing. The casts to void give the
    // two branches one type, since insert and erase return different ones.
    for (ROWCOL r = from; r <= to; ++r)
        hide ? (void)m_param->m_hiddenRows.insert(r) : (void)m_param->m_hiddenRows.erase(r);
    Redraw();
    return TRUE;
}

BOOL CGXGridCore::HideCols(ROWCOL from, ROWCOL to, BOOL hide) {
    for (ROWCOL c = from; c <= to; ++c)
        hide ? (void)m_param->m_hiddenCols.insert(c) : (void)m_param->m_hiddenCols.erase(c);
    Redraw();
    return TRUE;
}

// Refusing overlaps keeps a cell in at most one block, so a lookup may stop at its first match.
// With rows 2-3, columns 1-2 covered, a block from (3,2) to (4,4) is refused because both hold
// (3,2).
BOOL CGXGridCore::SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
    if (bottom < top || right < left)
        return FALSE;
    CGXRange r = CGXRange::Span(top, left, bottom, right);
    for (const CGXRange &c : m_param->m_covered)
        if (Overlaps(c, r))
            return FALSE;
    m_param->m_covered.push_back(r);
    Redraw();
    return TRUE;
}

// Any cell inside the block identifies it, not just its top-left one.
BOOL CGXGridCore::RemoveCoveredCells(ROWCOL row, ROWCOL col) {
    auto n = std::erase_if(m_param->m_covered, [&](const CGXRange &r) { return r.Contains(row, col); });
    return n > 0;
}

// The range is written only on a match. CalcRectFromRowCol relies on this: it presets the range to
// the single cell and ignores the result.
BOOL CGXGridCore::GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange &range) const {
    for (const CGXRange &r : m_param->m_covered)
        if (r.Contains(row, col)) {
            range = r;
            return TRUE;
        }
    return FALSE;
}

// --- Styles ---

BOOL CGXGridCore::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode) {
    auto it = m_param->m_cells.find({row, col});
    if (it == m_param->m_cells.end())
        return FALSE;
    // A copy is turned into an override, so attributes the caller has already set survive where
    // the cell has none. When the cell is not stored, the style is left untouched.
    style.ChangeStyle(it->second, mode == gxCopy ? gxOverride : mode);
    return TRUE;
}

BOOL CGXGridCore::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) {
    // Indexing creates the entry when it is missing, so the merge starts from an empty style. If
    // nothing is set afterwards the entry goes again, which keeps the map to cells that hold
    // something; the reference is dead after that.
    CGXStyle &cell = m_param->m_cells[{row, col}];
    cell.ChangeStyle(style, mode);
    if (cell.IsEmpty())
        m_param->m_cells.erase({row, col});
    return TRUE;
}

CGXStyle CGXGridCore::ComposeStyleRowCol(ROWCOL row, ROWCOL col) {
    // A covered cell shows its covering cell.
    CGXRange cover;
    // The position is replaced before any lookup, so the column and row styles and the header test
    // also follow the block's top-left cell.
    if (GetCoveredCellsRowCol(row, col, cover))
        row = cover.top, col = cover.left;
    CGXStyle cell;
    GetStyleRowCol(row, col, cell, gxCopy);
    // The layers are laid on in order and a later one wins: standard, header defaults, column,
    // row, named base style, then the cell's own style.
    CGXStyle out = m_param->m_standard;
    // Header defaults go on early, so a column, row or cell style can still replace them, for
    // example to make a header cell writable.
    if (row == 0 || col == 0)
        out.SetControl(GRID_CTRL_HEADER).SetReadOnly(true);
    // One base name is chosen: the cell's, else the column's, else the row's. A base style named
    // by another base style is not followed.
    std::string base = cell.GetBaseStyle();
    if (auto it = m_param->m_colStyles.find(col); it != m_param->m_colStyles.end()) {
        if (base.empty())
            base = it->second.GetBaseStyle();
        out.ChangeStyle(it->second, gxOverride);
    }
    if (auto it = m_param->m_rowStyles.find(row); it != m_param->m_rowStyles.end()) {
        if (base.empty())
            base = it->second.GetBaseStyle();
        out.ChangeStyle(it->second, gxOverride);
    }
    // An unknown name is skipped. BaseStyle() would not do for this lookup, as it adds an empty
    // entry for each name it is asked for.
    if (!base.empty())
        if (auto it = m_param->m_baseStyles.find(base); it != m_param->m_baseStyles.end())
            out.ChangeStyle(it->second, gxOverride);
    out.ChangeStyle(cell, gxOverride);
    return out;
}

// The kind decides where the style is stored: row and column ranges get one entry per row or
// column, not one per cell. A value set on row 2 therefore does not show in a cell of that row
// that has its own value.
BOOL CGXGridCore::SetStyleRange(const CGXRange &range, const CGXStyle &style, GXModifyType mode) {
    if (!CanChangeCells())
        return FALSE;
    switch (range.kind) {
    case CGXRange::Table:
        m_param->m_standard.ChangeStyle(style, mode);
        break;
    case CGXRange::Rows:
        for (ROWCOL r = range.top; r <= range.bottom; ++r)
            m_param->m_rowStyles[r].ChangeStyle(style, mode);
        break;
    case CGXRange::Cols:
        for (ROWCOL c = range.left; c <= range.right; ++c)
            m_param->m_colStyles[c].ChangeStyle(style, mode);
        break;
    case CGXRange::Cells:
        // Clipped to the counts, so an oversized range creates no cells outside the grid. Each
        // cell passes through the virtual StoreStyleRowCol, so grids with their own storage see
        // it.
        for (ROWCOL r = range.top; r <= range.bottom && r <= GetRowCount(); ++r)
            for (ROWCOL c = range.left; c <= range.right && c <= GetColCount(); ++c)
                StoreStyleRowCol(r, c, style, mode);
        break;
    }
    Redraw();
    return TRUE;
}

BOOL CGXGridCore::SetValueRange(const CGXRange &range, const std::string &value) {
    return SetStyleRange(range, CGXStyle().SetValue(value), gxOverride);
}

// Returned by value because the composed style is a temporary; a reference into it would dangle.
std::string CGXGridCore::GetValueRowCol(ROWCOL row, ROWCOL col) {
    return ComposeStyleRowCol(row, col).GetValue();
}

// The returned state allows nesting: keep it and pass it back at the end. Unlocking does not
// repaint, so call Redraw afterwards. The flag is in the parameter object, so grids that share one
// share the lock.
BOOL CGXGridCore::LockUpdate(BOOL lock) {
    BOOL old = m_param->m_bLockUpdate;
    m_param->m_bLockUpdate = lock;
    return old;
}

void CGXGridCore::Redraw() {
    if (m_param->m_bLockUpdate)
        return;
    // Counts requests that the lock let through, also for a bare model without a window.
    ++m_redraws;
    if (CWnd *w = GridWnd())
        w->Invalidate();
}

// --- Controls ---

void CGXGridCore::RegisterControl(UINT id, std::unique_ptr<CGXControl> control) {
    // A control already held under this id is destroyed, so pointers to it from GetControl go
    // stale. Registering a built-in id puts this control in place of the built-in one, since
    // GetControl looks here first.
    m_controls[id] = std::move(control);
}

CGXControl *CGXGridCore::GetRegisteredControl(UINT id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.get();
}

// Cells with the same control id share one control object, so it serves one cell at a time;
// StartEditing tells it which through Init.
CGXControl *CGXGridCore::GetControl(ROWCOL row, ROWCOL col) {
    UINT id = ComposeStyleRowCol(row, col).GetControl();
    if (CGXControl *c = GetRegisteredControl(id))
        return c;
    // The built-in controls come into being on first use.
    std::unique_ptr<CGXControl> made;
    switch (id) {
    case GRID_CTRL_EDIT:
        made = std::make_unique<CGXEditControl>(this, id);
        break;
    case GRID_CTRL_STATIC:
    case GRID_CTRL_HEADER:
        made = std::make_unique<CGXStatic>(this, id);
        break;
    case GRID_CTRL_CHECKBOX:
        made = std::make_unique<CGXCheckBox>(this, id);
        break;
    case GRID_CTRL_COMBOBOX:
        made = std::make_unique<CGXComboBoxWnd>(this, id);
        break;
    case GRID_CTRL_PUSHBUTTON:
        made = std::make_unique<CGXPushbutton>(this, id);
        break;
    case GRID_CTRL_RICHEDIT:
        made = std::make_unique<CGXRichEditCtrl>(this, id);
        break;
    default:
        return nullptr; // an id nobody registered: the cell has no control
    }
    // Taken before the move, which leaves the unique pointer null.
    CGXControl *raw = made.get();
    m_controls[id] = std::move(made);
    return raw;
}

// --- Current cell ---

BOOL CGXGridCore::GetCurrentCell(ROWCOL &row, ROWCOL &col) const {
    // The outputs are untouched on FALSE. ResetCurrentCell clears only the flag, so m_curRow and
    // m_curCol mean something only while m_hasCurrent is set.
    if (!m_hasCurrent)
        return FALSE;
    row = m_curRow;
    col = m_curCol;
    return TRUE;
}

BOOL CGXGridCore::IsCurrentCell(ROWCOL row, ROWCOL col) const {
    return m_hasCurrent && m_curRow == row && m_curCol == col;
}

// Drops a running edit without validating, storing or calling OnEndEditing; TransferCurrentCell is
// the way to keep the text. An anchor of 0 means none, as GetClickAnchor accepts only 1 and up.
void CGXGridCore::ResetCurrentCell() {
    if (m_editing)
        if (CGXControl *c = GetControl(m_curRow, m_curCol))
            c->Reset();
    m_editing = false;
    m_hasCurrent = false;
    m_anchorRow = m_anchorCol = 0;
}

BOOL CGXGridCore::CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL, ROWCOL) {
    // Leaving a cell is always allowed here. Entering is refused for headers, positions beyond the
    // counts, hidden rows or columns, and disabled cells.
    if (!select)
        return TRUE;
    if (row == 0 || col == 0 || row > GetRowCount() || col > GetColCount() || IsRowHidden(row) ||
        IsColHidden(col))
        return FALSE;
    return ComposeStyleRowCol(row, col).GetEnabled();
}

// The running edit is finished first, then leaving and entering are asked, and only then does the
// state change. After a refusal the old cell is still current, but if the edit had already passed
// validation it has been stored and closed.
BOOL CGXGridCore::SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags) {
    CGXRange cover;
    if (GetCoveredCellsRowCol(row, col, cover))
        row = cover.top, col = cover.left;
    // Moving to the same cell, or to another cell of the same covered block, succeeds without
    // hooks, scrolling or ending the edit.
    if (IsCurrentCell(row, col))
        return TRUE;
    if (m_hasCurrent) {
        if (m_editing && !TransferCurrentCell(TRUE))
            return FALSE;
        if (!CanSelectCurrentCell(FALSE, row, col, m_curRow, m_curCol))
            return FALSE;
    }
    if (!CanSelectCurrentCell(TRUE, row, col, m_curRow, m_curCol))
        return FALSE;
    m_hasCurrent = true;
    m_curRow = row;
    m_curCol = col;
    if (!m_keepAnchor)
        m_anchorRow = row, m_anchorCol = col;
    if (flags & GX_SCROLLINVIEW) {
        // With top row 1 and 10 visible rows, moving to row 12 sets the top row to 12 - 10 + 1 =
        // 3, so rows 3 to 12 show. The floor of 1 covers a window too low for a full row: the
        // target itself becomes the top row.
        ROWCOL visible = std::max<ROWCOL>(1, CalcVisibleRows());
        if (row < m_topRow)
            SetTopRow(row);
        else if (row >= m_topRow + visible)
            SetTopRow(row - visible + 1);
    }
    // Called after the position and the scrolling are settled, so the hook already sees the new
    // cell as current.
    OnMovedCurrentCell(row, col);
    Redraw();
    return TRUE;
}

BOOL CGXGridCore::MoveCurrentCell(int direction, UINT count) {
    // Without a current cell the move starts from (1,1), so GX_DOWN then goes to row 2.
    ROWCOL row = m_hasCurrent ? m_curRow : 1, col = m_hasCurrent ? m_curCol : 1;
    ROWCOL rows = GetRowCount(), cols = GetColCount();
    if (rows == 0 || cols == 0)
        return FALSE;
    // Hidden rows are passed over without using up a step: from row 3 with row 4 hidden, one step
    // down gives row 5. A count that is too large stops at the edge, so 5 steps down from row 8 of
    // 10 end at row 10. The edge test comes before the addition because the row number is unsigned
    // and must not drop below 1.
    auto stepRow = [&](int d) {
        ROWCOL r = row;
        for (UINT n = 0; n < count; ++n) {
            do {
                if ((d < 0 && r <= 1) || (d > 0 && r >= rows))
                    return r == row ? row : r;
                r += d;
            } while (IsRowHidden(r));
        }
        return r;
    };
    // Columns step the same way and do not wrap to the next row. At the last column the target is
    // the cell already current, and SetCurrentCell reports success at once.
    auto stepCol = [&](int d) {
        ROWCOL c = col;
        for (UINT n = 0; n < count; ++n) {
            do {
                if ((d < 0 && c <= 1) || (d > 0 && c >= cols))
                    return c;
                c += d;
            } while (IsColHidden(c));
        }
        return c;
    };
    switch (direction) {
    case GX_UP:
        row = stepRow(-1);
        break;
    case GX_DOWN:
        row = stepRow(1);
        break;
    case GX_LEFT:
        col = stepCol(-1);
        break;
    case GX_RIGHT:
        col = stepCol(1);
        break;
    case GX_TOPLEFT:
        row = 1, col = 1;
        break;
    case GX_BOTTOMRIGHT:
        row = rows, col = cols;
        break;
    case GX_MOSTLEFT:
        col = 1;
        break;
    case GX_MOSTRIGHT:
        col = cols;
        break;
    default:
        return FALSE;
    }
    return SetCurrentCell(row, col);
}

// --- Editing ---

BOOL CGXGridCore::TransferCurrentCell(BOOL saveAndValidate) {
    // No running edit counts as success, so callers may ask without testing first.
    if (!m_editing)
        return TRUE;
    CGXControl *c = GetControl(m_curRow, m_curCol);
    if (!c) {
        m_editing = false;
        return TRUE;
    }
    if (saveAndValidate) {
        // The control's own check runs before the grid's hook. A refusal by either leaves the edit
        // open, which also stops SetCurrentCell from moving away.
        if (!c->OnValidate() || !OnValidateCell(m_curRow, m_curCol))
            return FALSE;
        // Unchanged text is not stored, so OnModifyCell does not run for an edit that was merely
        // opened and closed.
        if (c->GetModify()) {
            c->Store();
            OnModifyCell(m_curRow, m_curCol);
        }
    }
    c->SetActive(FALSE);
    m_editing = false;
    // The editing flag is already cleared, so IsActiveCurrentCell is FALSE inside the hook. The
    // hook's result is not used and cannot keep the edit open.
    OnEndEditing(m_curRow, m_curCol);
    Redraw();
    return TRUE;
}

BOOL CGXGridCore::UserEditCell(ROWCOL row, ROWCOL col, const std::string &text) {
    if (!SetCurrentCell(row, col))
        return FALSE;
    if (!StartEditing())
        return FALSE;
    // The current position is used instead of the arguments, because SetCurrentCell may have moved
    // to the top-left cell of a covered block. StartEditing has just found a control there, so the
    // pointer is not tested.
    GetControl(m_curRow, m_curCol)->SetValue(text);
    return TRUE;
}

BOOL CGXGridCore::StartEditing() {
    if (!m_hasCurrent)
        return FALSE;
    // Permission is checked on each call, even while an edit is open, so a grid made read-only in
    // the meantime refuses further typing.
    if (!CanChangeCells() || ComposeStyleRowCol(m_curRow, m_curCol).GetReadOnly())
        return FALSE;
    CGXControl *c = GetControl(m_curRow, m_curCol);
    if (!c || !c->IsEditable())
        return FALSE;
    // ProcessKeys comes here for each typed character; this test keeps the hook and Init from
    // running again in the middle of an edit. The flag is set last, so a refusing hook changes
    // nothing.
    if (!m_editing) {
        if (!OnStartEditing(m_curRow, m_curCol))
            return FALSE;
        c->Init(m_curRow, m_curCol);
        c->SetActive(TRUE);
        m_editing = true;
    }
    return TRUE;
}

// --- Selection ---

BOOL CGXGridCore::SelectRange(const CGXRange &range, BOOL select, BOOL mouse) {
    // Only adding asks for permission; removing a range does not.
    if (select && !CanChangeSelection(range, mouse))
        return FALSE;
    if (select) {
        if (std::find(m_selection.begin(), m_selection.end(), range) == m_selection.end())
            m_selection.push_back(range);
    } else {
        // Removes only a range equal in kind and all bounds. Deselecting one cell of a selected
        // block leaves the block selected.
        std::erase(m_selection, range);
    }
    OnChangedSelection(&range);
    Redraw();
    return TRUE;
}

// The hook gets null when the whole selection goes, and is not called when there was nothing to
// clear.
void CGXGridCore::ClearSelection() {
    if (m_selection.empty())
        return;
    m_selection.clear();
    OnChangedSelection(nullptr);
    Redraw();
}

BOOL CGXGridCore::IsSelected(ROWCOL row, ROWCOL col) const {
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [&](const CGXRange &r) { return r.Contains(row, col); });
}

std::vector<ROWCOL> CGXGridCore::GetSelectedRows() const {
    // The set merges overlapping ranges and sorts the rows. Row 0 is left out: rows 0-2 together
    // with cell (2,1) give 1 and 2. Column and table ranges stand for every data row.
    std::set<ROWCOL> rows;
    for (const CGXRange &r : m_selection) {
        ROWCOL top = r.kind == CGXRange::Cols || r.kind == CGXRange::Table ? 1 : r.top;
        ROWCOL bottom = r.kind == CGXRange::Cols || r.kind == CGXRange::Table ? GetRowCount() : r.bottom;
        for (ROWCOL row = std::max<ROWCOL>(top, 1); row <= bottom && row <= GetRowCount(); ++row)
            rows.insert(row);
    }
    return {rows.begin(), rows.end()};
}

// --- Scrolling and geometry ---

BOOL CGXGridCore::SetTopRow(ROWCOL row) {
    // std::clamp needs its upper bound not below its lower one, hence the floor of 1 for a grid
    // without rows. Asking for row 50 of 20 gives 20, and the hook below sees that corrected
    // number.
    row = std::clamp<ROWCOL>(row, 1, std::max<ROWCOL>(GetRowCount(), 1));
    if (row == m_topRow)
        return TRUE;
    if (!CanChangeTopRow(row))
        return FALSE;
    m_topRow = row;
    Redraw();
    return TRUE;
}

// A fixed area, so that a model without a window can still work out its visible rows.
CRect CGXGridCore::GetGridClientRect() {
    return CRect{0, 0, 640, 480};
}

// Counts only rows that fit completely, and hidden rows take no part. With default heights, no
// frozen rows and enough data: 480 - 20 for the header leaves 460, which holds 23 rows of 20.
ROWCOL CGXGridCore::CalcVisibleRows() {
    int h = GetGridClientRect().Height() - GetRowHeight(0);
    for (ROWCOL r = 1; r <= GetFrozenRows(); ++r)
        h -= GetRowHeight(r);
    ROWCOL n = 0;
    for (ROWCOL r = std::max(m_topRow, GetFrozenRows() + 1); r <= GetRowCount() && h > 0; ++r) {
        int rh = GetRowHeight(r);
        if (rh == 0)
            continue;
        if (h < rh)
            break;
        h -= rh;
        ++n;
    }
    return n;
}

CRect CGXGridCore::CalcRectFromRowCol(ROWCOL row, ROWCOL col) {
    CGXRange block = CGXRange::Cell(row, col);
    GetCoveredCellsRowCol(row, col, block);
    // Only rows that are drawn add height: the header, the frozen rows and those from the top row
    // on. With default heights, no frozen rows and top row 5, row 6 starts at 20 + 20 = 40.
    // HitTest skips the same rows; the two must stay in step.
    auto rowTop = [&](ROWCOL target) {
        int y = 0;
        for (ROWCOL r = 0; r < target; ++r)
            if (r == 0 || r <= GetFrozenRows() || r >= m_topRow)
                y += GetRowHeight(r);
        return y;
    };
    auto colLeft = [&](ROWCOL target) {
        int x = 0;
        for (ROWCOL c = 0; c < target; ++c)
            if (c == 0 || c <= GetFrozenCols() || c >= m_leftCol)
                x += GetColWidth(c);
        return x;
    };
    int top = rowTop(block.top), left = colLeft(block.left);
    int bottom = rowTop(block.bottom) + GetRowHeight(block.bottom);
    int right = colLeft(block.right) + GetColWidth(block.right);
    return CRect{left, top, right, bottom};
}

// Each band includes its first pixel and excludes its end, so a border pixel belongs to the next
// cell and a hidden row cannot be hit. With default sizes and no scrolling, point (70,25) is row 1
// (20 to 40), column 1 (64 to 128). The outputs may be null and are written only on a hit.
int CGXGridCore::HitTest(CPoint pt, ROWCOL *row, ROWCOL *col) {
    int y = 0;
    ROWCOL hitRow = 0;
    bool found = false;
    for (ROWCOL r = 0; r <= GetRowCount(); ++r) {
        if (r != 0 && r > GetFrozenRows() && r < m_topRow)
            continue;
        int h = GetRowHeight(r);
        if (pt.y >= y && pt.y < y + h) {
            hitRow = r;
            found = true;
            break;
        }
        y += h;
    }
    if (!found)
        return GX_NOHIT;
    int x = 0;
    for (ROWCOL c = 0; c <= GetColCount(); ++c) {
        if (c != 0 && c > GetFrozenCols() && c < m_leftCol)
            continue;
        int w = GetColWidth(c);
        if (pt.x >= x && pt.x < x + w) {
            if (row)
                *row = hitRow;
            if (col)
                *col = c;
            return hitRow == 0 || c == 0 ? GX_HEADERHIT : GX_CELLHIT;
        }
        x += w;
    }
    return GX_NOHIT;
}

// --- Person's input ---

BOOL CGXGridCore::ProcessKeys(UINT message, UINT key, UINT, UINT) {
    // Cell controls that take typing get the characters, and first say on the
    // keys of an edited cell.
    CGXControl *control = m_hasCurrent ? GetControl(m_curRow, m_curCol) : nullptr;
    // TakesChars is asked before StartEditing, so typing on a control that takes no characters
    // opens no edit. The first character both opens the edit and goes into it.
    if (message == WM_CHAR)
        return control && control->TakesChars() && StartEditing() ? control->OnChar(key) : FALSE;
    if (message != WM_KEYDOWN)
        return FALSE;
    if (m_editing && control && control->WantsKey(key))
        return TRUE;
    switch (key) {
    case VK_UP:
        return MoveCurrentCell(GX_UP);
    case VK_DOWN:
        return MoveCurrentCell(GX_DOWN);
    case VK_LEFT:
        return MoveCurrentCell(GX_LEFT);
    case VK_RIGHT:
    case VK_TAB:
        return MoveCurrentCell(GX_RIGHT);
    case VK_HOME:
        return MoveCurrentCell(GX_MOSTLEFT);
    case VK_END:
        return MoveCurrentCell(GX_MOSTRIGHT);
    // Return stores the edit and Escape ends it without storing; neither moves the current cell.
    case VK_RETURN:
        return TransferCurrentCell(TRUE);
    case VK_ESCAPE:
        return TransferCurrentCell(FALSE);
    default:
        return FALSE;
    }
}

void CGXGridCore::UserClick(ROWCOL row, ROWCOL col, UINT mods) {
    CRect rc = CalcRectFromRowCol(row, col);
    CPoint pt{rc.left + 1, rc.top + 1};
    UINT flags = (mods & UI_MOD_CONTROL ? MK_CONTROL : 0) | (mods & UI_MOD_SHIFT ? MK_SHIFT : 0);
    const bool inCells = row != 0 && col != 0 && row <= GetRowCount() && col <= GetColCount();
    ROWCOL fromRow = 0, fromCol = 0;
    // The anchor is read before a plain click overwrites it below. Without any anchor, a
    // Shift+click acts as a plain click.
    const bool range = (mods & UI_MOD_SHIFT) && GetClickAnchor(fromRow, fromCol);
    if (inCells && !range)
        m_anchorRow = row, m_anchorCol = col;
    if (OnLButtonHitRowCol(row, col, flags))
        return;
    if (inCells) {
        // Set only around this call, so that a Shift+click moves the current cell while the anchor
        // stays for the next Shift+click.
        m_keepAnchor = range;
        const BOOL moved = SetCurrentCell(row, col);
        m_keepAnchor = false;
        if (moved) {
            if (!(mods & UI_MOD_CONTROL))
                m_selection.clear();
            // The clicked cell may lie on any side of the anchor: anchor (5,2) and a click on
            // (3,4) select rows 3-5, columns 2-4.
            if (range)
                SelectRange(CGXRange::Span(std::min(row, fromRow), std::min(col, fromCol), std::max(row, fromRow),
                                           std::max(col, fromCol)),
                            TRUE, TRUE);
            else
                SelectRange(CGXRange::Cell(row, col), TRUE, TRUE);
            if (CGXControl *c = GetControl(row, col);
                c && CanChangeCells() && !ComposeStyleRowCol(row, col).GetReadOnly())
                c->OnClick(row, col);
        }
    }
    // Also runs for headers and after a refused move; only the hit hook's TRUE prevents it.
    OnLButtonClickedRowCol(row, col, flags, pt);
}

BOOL CGXGridCore::GetClickAnchor(ROWCOL &row, ROWCOL &col) const {
    // An anchor that was reset to 0, or that lies beyond counts that have since shrunk, gives way
    // to the current cell.
    if (m_anchorRow >= 1 && m_anchorRow <= GetRowCount() && m_anchorCol >= 1 && m_anchorCol <= GetColCount()) {
        row = m_anchorRow, col = m_anchorCol;
        return TRUE;
    }
    if (!m_hasCurrent)
        return FALSE;
    row = m_curRow, col = m_curCol;
    return TRUE;
}

void CGXGridCore::UserDoubleClick(ROWCOL row, ROWCOL col, UINT mods) {
    CRect rc = CalcRectFromRowCol(row, col);
    OnLButtonDblClkRowCol(row, col, mods & UI_MOD_CONTROL ? MK_CONTROL : 0, CPoint{rc.left + 1, rc.top + 1});
}

void CGXGridCore::UserRightClick(ROWCOL row, ROWCOL col, CPoint pt, UINT mods) {
    UINT flags = (mods & UI_MOD_CONTROL ? MK_CONTROL : 0) | (mods & UI_MOD_SHIFT ? MK_SHIFT : 0);
    if (OnRButtonClickedRowCol(row, col, flags, pt))
        return;
    // Not the grid's own: the window's context menu message, which goes up to the parent
    // that has one.
    if (CWnd *w = GridWnd()) {
        // WM_CONTEXTMENU carries screen coordinates, while the point arrives in client ones; the
        // conversion works in place on this copy.
        CPoint screen = pt;
        w->ClientToScreen(&screen);
        w->SendMessage(WM_CONTEXTMENU, w->GetSafeHwnd(), MakePointParam(screen));
    }
}

void CGXGridCore::UserKey(UINT vk, UINT mods) {
    // Handlers read the modifiers from the shared context, so they are set for this one key and
    // then put back.
    UINT old = UiContext::Get().Modifiers();
    UiContext::Get().SetModifiers(mods);
    ProcessKeys(WM_KEYDOWN, vk, 1, 0);
    UiContext::Get().SetModifiers(old);
}

// The hook runs after the width is stored. SetColWidth does not call it, which lets a grid tell a
// person's resizing from the program's own.
void CGXGridCore::UserResizeCol(ROWCOL col, int width) {
    StoreColWidth(col, width);
    Redraw();
    OnUserColWidthChanged(col);
}

// --- Clipboard ---

std::string CGXGridCore::CopyRangeToText(const CGXRange &range) {
    // Column and table ranges hold 0 in their row bounds, so these are replaced by the first and
    // last data row; row and table ranges get the same for columns.
    ROWCOL top = range.kind == CGXRange::Cols || range.kind == CGXRange::Table ? 1 : range.top;
    ROWCOL bottom =
        range.kind == CGXRange::Cols || range.kind == CGXRange::Table ? GetRowCount() : range.bottom;
    ROWCOL left = range.kind == CGXRange::Rows || range.kind == CGXRange::Table ? 1 : range.left;
    ROWCOL right =
        range.kind == CGXRange::Rows || range.kind == CGXRange::Table ? GetColCount() : range.right;
    std::string out;
    // Cells "a" and "b" give "a", a tab, "b" and a line end. The last row has its line end too.
    for (ROWCOL r = top; r <= bottom && r <= GetRowCount(); ++r) {
        for (ROWCOL c = left; c <= right && c <= GetColCount(); ++c) {
            if (c != left)
                out += '\t';
            out += GetValueRowCol(r, c);
        }
        out += "\r\n";
    }
    return out;
}

BOOL CGXGridCore::CacheDragData(COleDataSource &source, const CGXRangeList &ranges) {
    std::string text;
    for (const CGXRange &r : ranges)
        text += CopyRangeToText(r);
    // Even one empty cell yields a line end, so FALSE means that no range held a row of the grid.
    if (text.empty())
        return FALSE;
    source.CacheText(CF_TEXT, text);
    return TRUE;
}

BOOL CGXGridCore::Copy() {
    CGXRangeList ranges = m_selection;
    // Without a selection the current cell is copied.
    if (ranges.empty() && m_hasCurrent)
        ranges.push_back(CGXRange::Cell(m_curRow, m_curCol));
    std::shared_ptr<COleDataSource> src = NewDataSource();
    if (!CacheDragData(*src, ranges))
        return FALSE;
    return UiContext::Get().Clipboard().SetDataSource(src);
}

BOOL CGXGridCore::CanPaste() {
    return m_hasCurrent && CanChangeCells() && UiContext::Get().Clipboard().IsFormatAvailable(CF_TEXT);
}

BOOL CGXGridCore::Paste() {
    if (!CanPaste())
        return FALSE;
    auto text = UiContext::Get().Clipboard().GetText();
    return text && PasteTextAt(m_curRow, m_curCol, *text);
}

// Text "a", tab, "b", line end, "c" pasted at (2,1) fills (2,1), (2,2) and (3,1). Rows and columns
// beyond the grid are dropped, and a read-only cell is passed over but still uses up its field.
BOOL CGXGridCore::PasteTextAt(ROWCOL row, ROWCOL col, const std::string &text) {
    if (!CanChangeCells())
        return FALSE;
    bool changed = false;
    ROWCOL r = row;
    size_t pos = 0;
    while (pos < text.size() && r <= GetRowCount()) {
        size_t eol = text.find_first_of("\r\n", pos);
        std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        ROWCOL c = col;
        size_t fpos = 0;
        for (;;) {
            size_t tab = line.find('\t', fpos);
            std::string field = line.substr(fpos, tab == std::string::npos ? std::string::npos : tab - fpos);
            if (c <= GetColCount() && !ComposeStyleRowCol(r, c).GetReadOnly()) {
                StoreStyleRowCol(r, c, CGXStyle().SetValue(field), gxOverride);
                OnModifyCell(r, c);
                changed = true;
            }
            if (tab == std::string::npos)
                break;
            fpos = tab + 1;
            ++c;
        }
        if (eol == std::string::npos)
            break;
        // CR LF is one line break, as is either character alone. A line end that closes the text
        // leaves the position at its end, so the loop stops without adding a blank row.
        pos = eol + ((text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n') ? 2 : 1);
        ++r;
    }
    if (changed)
        Redraw();
    return changed;
}

namespace {
// Forwards drop notifications of the grid's window to the grid's hooks.
class GridDropTarget : public COleDropTarget {
public:
    explicit GridDropTarget(CGXGridCore *grid) : m_grid(grid) {}
    DWORD OnDragEnter(CWnd *, COleDataObject *data, DWORD keys, CPoint pt) override {
        return m_grid->OnGridDragEnter(data, keys, pt);
    }
    DWORD OnDragOver(CWnd *, COleDataObject *data, DWORD keys, CPoint pt) override {
        return m_grid->OnGridDragOver(data, keys, pt);
    }
    BOOL OnDrop(CWnd *, COleDataObject *data, DWORD effect, CPoint pt) override {
        return m_grid->OnGridDrop(data, effect, pt);
    }
    void OnDragLeave(CWnd *) override { m_grid->OnGridDragLeave(); }

private:
    CGXGridCore *m_grid;
};
} // namespace

BOOL CGXGridCore::RegisterDropTarget() {
    // The window must exist already, so call this after it is created.
    CWnd *wnd = GridWnd();
    if (!wnd || !wnd->IsWindow())
        return FALSE;
    m_dropTarget = std::make_unique<GridDropTarget>(this);
    return m_dropTarget->Register(wnd);
}

DWORD CGXGridCore::StartDrag(DWORD allowed) {
    if (!OnGridStartDrag())
        return DROPEFFECT_NONE;
    CGXRangeList ranges = m_selection;
    if (ranges.empty() && m_hasCurrent)
        ranges.push_back(CGXRange::Cell(m_curRow, m_curCol));
    std::shared_ptr<COleDataSource> src = NewDataSource();
    if (!CacheDragData(*src, ranges))
        return DROPEFFECT_NONE;
    // The flag stays set while DoDragDrop runs, so drop hooks can recognize the grid's own drag
    // through IsDragSource. A move does not remove the source cells here; the caller gets the
    // effect.
    m_dragging = true;
    DWORD effect = src->DoDragDrop(allowed);
    m_dragging = false;
    return effect;
}

std::shared_ptr<COleDataSource> CGXGridCore::NewDataSource() const {
    // A missing maker or one that returns null both lead to a plain source, so callers can use the
    // result without a test.
    std::shared_ptr<COleDataSource> src = m_sourceMaker ? m_sourceMaker() : nullptr;
    return src ? src : std::make_shared<COleDataSource>();
}

// Header row 0 is included but column 0 is not, so a line looks like "1: [a] [b]".
std::string CGXGridCore::DumpCells() {
    std::string out;
    for (ROWCOL r = 0; r <= GetRowCount(); ++r) {
        if (IsRowHidden(r))
            continue;
        out += std::to_string(r) + ':';
        for (ROWCOL c = 1; c <= GetColCount(); ++c)
            if (!IsColHidden(c))
                out += " [" + GetValueRowCol(r, c) + "]";
        out += '\n';
    }
    return out;
}
