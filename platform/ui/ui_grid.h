// The grid model: rows and columns of cells (row 0 and column 0 are the headers),
// cell styles with values, control types and user attributes, styles for rows,
// columns and the whole grid, the current cell with the right to refuse a move,
// a selection of ranges, covered (merged) cells, hidden and frozen rows and columns,
// read-only state with its lock, a redraw lock, and the hooks that grids override
// (cell supply, current-cell moves, editing start and end, clicks, keys, selection
// changes, top-row changes, column widths, clipboard and drag and drop).
//
// CGXGridCore is the model and its hooks; CGXGridWnd and CGXGridView (ui_gridwnd.h)
// put it in a window or a view. Cell controls are in ui_gridctrl.h.
// Ownership: the grid owns its registered controls; its parameter object is owned
// unless set with mustDelete = FALSE. Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_dataobject.h"
#include "ui_object.h"
#include "ui_types.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using ROWCOL = std::uint32_t;
class CGXControl;
class CWnd;

// How a style is merged into another.
enum GXModifyType { gxOverride, gxApplyNew, gxCopy, gxExclude, gxRemove };

// Directions for MoveCurrentCell.
enum : int { GX_UP = 1, GX_DOWN, GX_LEFT, GX_RIGHT, GX_TOPLEFT, GX_BOTTOMRIGHT, GX_MOSTLEFT, GX_MOSTRIGHT };

struct CGXRange {
    enum Kind { Cells, Rows, Cols, Table } kind = Cells;
    ROWCOL top = 0, left = 0, bottom = 0, right = 0;

    static CGXRange Cell(ROWCOL r, ROWCOL c) { return {Cells, r, c, r, c}; }
    static CGXRange Span(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) { return {Cells, t, l, b, r}; }
    static CGXRange RowRange(ROWCOL t, ROWCOL b) { return {Rows, t, 0, b, 0}; }
    static CGXRange ColRange(ROWCOL l, ROWCOL r) { return {Cols, 0, l, 0, r}; }
    static CGXRange All() { return {Table, 0, 0, 0, 0}; }
    bool Contains(ROWCOL row, ROWCOL col) const;
    bool operator==(const CGXRange &) const = default;
};

using CGXRangeList = std::vector<CGXRange>;

class CGXStyle {
public:
    CGXStyle &SetValue(const std::string &v) { return m_value = v, *this; }
    CGXStyle &SetValue(long v) { return m_value = std::to_string(v), *this; }
    const std::string &GetValue() const;
    bool GetIncludeValue() const { return m_value.has_value(); }
    CGXStyle &SetControl(UINT id) { return m_control = id, *this; }
    UINT GetControl() const { return m_control.value_or(GRID_CTRL_EDIT); }
    bool GetIncludeControl() const { return m_control.has_value(); }
    CGXStyle &SetReadOnly(bool b) { return m_readOnly = b, *this; }
    bool GetReadOnly() const { return m_readOnly.value_or(false); }
    CGXStyle &SetEnabled(bool b) { return m_enabled = b, *this; }
    bool GetEnabled() const { return m_enabled.value_or(true); }
    CGXStyle &SetTextColor(COLORREF c) { return m_textColor = c, *this; }
    COLORREF GetTextColor() const { return m_textColor.value_or(0); }
    CGXStyle &SetInterior(COLORREF c) { return m_interior = c, *this; }
    COLORREF GetInterior() const { return m_interior.value_or(0xFFFFFF); }
    CGXStyle &SetFont(const std::string &face, int points, bool bold = false);
    const std::string &GetFontFace() const;
    int GetFontSize() const { return m_fontSize.value_or(10); }
    bool GetBold() const { return m_bold.value_or(false); }
    CGXStyle &SetHorizontalAlignment(int a) { return m_align = a, *this; }
    int GetHorizontalAlignment() const { return m_align.value_or(GRID_ALIGN_LEFT); }
    // Items of a combo or list cell, separated by '\n'.
    CGXStyle &SetChoiceList(const std::string &list) { return m_choices = list, *this; }
    const std::string &GetChoiceList() const;
    // The name of a base style (CGXGridCore::BaseStyle) whose attributes apply beneath.
    CGXStyle &SetBaseStyle(const std::string &name) { return m_base = name, *this; }
    const std::string &GetBaseStyle() const;
    CGXStyle &SetUserAttribute(UINT id, const std::string &v) { return m_user[id] = v, *this; }
    bool HasUserAttribute(UINT id) const { return m_user.count(id) != 0; }
    // The attribute's text, or an empty string.
    const std::string &GetUserAttribute(UINT id) const;
    const std::map<UINT, std::string> &UserAttributes() const { return m_user; }
    // Merges other into this style (see GXModifyType).
    void ChangeStyle(const CGXStyle &other, GXModifyType mode);
    bool IsEmpty() const;

private:
    std::optional<std::string> m_value, m_face, m_choices, m_base;
    std::optional<UINT> m_control;
    std::optional<bool> m_readOnly, m_enabled, m_bold;
    std::optional<COLORREF> m_textColor, m_interior;
    std::optional<int> m_fontSize, m_align;
    std::map<UINT, std::string> m_user;
};

// What a grid remembers between windows: counts, sizes, styles, covered cells and
// switches. Documents may keep one per list and hand it to each new grid.
class CGXGridParam {
public:
    ROWCOL m_nRows = 0, m_nCols = 0;
    int m_nDefaultRowHeight = 20, m_nDefaultColWidth = 64;
    std::map<ROWCOL, int> m_rowHeights, m_colWidths;
    std::set<ROWCOL> m_hiddenRows, m_hiddenCols;
    ROWCOL m_nFrozenRows = 0, m_nFrozenCols = 0;
    std::vector<CGXRange> m_covered;
    std::map<std::pair<ROWCOL, ROWCOL>, CGXStyle> m_cells;
    std::map<ROWCOL, CGXStyle> m_rowStyles, m_colStyles;
    CGXStyle m_standard;
    std::map<std::string, CGXStyle> m_baseStyles;
    bool m_bReadOnly = false;
    bool m_bLockReadOnly = true; // while set, a read-only grid refuses every change
    bool m_bUndoEnabled = true;
    bool m_bLockUpdate = false;
    DWORD m_dwDragDropFlags = 0;
    DWORD m_dwSelectionFlags = 0xFF;
    CRect m_printMargins{72, 72, 72, 72};

    void SetLockReadOnly(bool b) { m_bLockReadOnly = b; }
    bool IsLockReadOnly() const { return m_bLockReadOnly; }
    void EnableUndo(bool b) { m_bUndoEnabled = b; }
    bool IsEnableUndo() const { return m_bUndoEnabled; }
    bool IsLockUpdate() const { return m_bLockUpdate; }
    void SetLockUpdate(bool b) { m_bLockUpdate = b; }
    void SetDragDropFlags(DWORD f) { m_dwDragDropFlags = f; }
    DWORD GetDragDropFlags() const { return m_dwDragDropFlags; }
};

// An update hint passed between views of a grid document (the hint object of
// CDocument::UpdateAllViews).
class CGXGridHint : public CObject {
    VL_DECLARE_DYNAMIC(CGXGridHint)
public:
    explicit CGXGridHint(UINT id = 0, int viewId = 0) : m_id(id), m_viewId(viewId) {}
    UINT m_id;
    int m_viewId;
    ROWCOL m_nRow1 = 0, m_nCol1 = 0, m_nRow2 = 0, m_nCol2 = 0;
    DWORD m_dwParam = 0;
    void *m_pData = nullptr;
};

// The row that `row` becomes when row `from` moves to `to`: the rows between
// the two places shift by one toward `from`.
inline ROWCOL GridRowAfterMove(ROWCOL row, ROWCOL from, ROWCOL to) {
    if (row == from)
        return to;
    if (from < to && row > from && row <= to)
        return row - 1;
    if (to < from && row >= to && row < from)
        return row + 1;
    return row;
}

class CGXGridCore {
public:
    CGXGridCore();
    virtual ~CGXGridCore();
    CGXGridCore(const CGXGridCore &) = delete;
    CGXGridCore &operator=(const CGXGridCore &) = delete;

    // --- Parameter object ---
    void SetParam(CGXGridParam *param, bool mustDelete = true);
    CGXGridParam *GetParam() const { return m_param; }
    // The window the grid draws in (null for a bare model).
    virtual CWnd *GridWnd() { return nullptr; }

    // --- Structure ---
    virtual BOOL SetRowCount(ROWCOL rows);
    virtual BOOL SetColCount(ROWCOL cols);
    virtual ROWCOL GetRowCount() const { return m_param->m_nRows; }
    virtual ROWCOL GetColCount() const { return m_param->m_nCols; }
    BOOL SetRowHeight(ROWCOL from, ROWCOL to, int height);
    // 0 for a hidden row.
    int GetRowHeight(ROWCOL row) const;
    BOOL SetColWidth(ROWCOL from, ROWCOL to, int width);
    int GetColWidth(ROWCOL col) const;
    // Stores a column width; grids override to remember widths elsewhere.
    virtual BOOL StoreColWidth(ROWCOL col, int width);
    // A person ended resizing a column.
    virtual void OnUserColWidthChanged(ROWCOL col) {}
    BOOL HideRows(ROWCOL from, ROWCOL to, BOOL hide = TRUE);
    BOOL HideCols(ROWCOL from, ROWCOL to, BOOL hide = TRUE);
    BOOL IsRowHidden(ROWCOL row) const { return m_param->m_hiddenRows.count(row) != 0; }
    BOOL IsColHidden(ROWCOL col) const { return m_param->m_hiddenCols.count(col) != 0; }
    BOOL SetFrozenRows(ROWCOL rows) { return m_param->m_nFrozenRows = rows, TRUE; }
    BOOL SetFrozenCols(ROWCOL cols) { return m_param->m_nFrozenCols = cols, TRUE; }
    ROWCOL GetFrozenRows() const { return m_param->m_nFrozenRows; }
    ROWCOL GetFrozenCols() const { return m_param->m_nFrozenCols; }
    // Covers a block with its top-left cell; FALSE when it overlaps another cover.
    BOOL SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right);
    BOOL RemoveCoveredCells(ROWCOL row, ROWCOL col);
    // The covered block that holds the cell, when there is one.
    BOOL GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange &range) const;

    // --- Styles and values ---
    CGXStyle &StandardStyle() { return m_param->m_standard; }
    CGXStyle &BaseStyle(const std::string &name) { return m_param->m_baseStyles[name]; }
    // Supplies the stored style of a cell; virtual grids override to give values.
    virtual BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode = gxCopy);
    virtual BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode);
    // The style the cell shows: standard, base, column, row and cell styles merged.
    CGXStyle ComposeStyleRowCol(ROWCOL row, ROWCOL col);
    BOOL SetStyleRange(const CGXRange &range, const CGXStyle &style, GXModifyType mode = gxOverride);
    BOOL SetValueRange(const CGXRange &range, const std::string &value);
    std::string GetValueRowCol(ROWCOL row, ROWCOL col);

    // --- Read-only and locks ---
    void SetReadOnly(BOOL readOnly) { m_param->m_bReadOnly = readOnly; }
    BOOL IsReadOnly() const { return m_param->m_bReadOnly; }
    // Whether a change may be made now (read-only grid with its lock set: no).
    BOOL CanChangeCells() const { return !(m_param->m_bReadOnly && m_param->m_bLockReadOnly); }
    // Returns the previous state.
    BOOL LockUpdate(BOOL lock = TRUE);
    BOOL IsLockUpdate() const { return m_param->m_bLockUpdate; }
    // Repaints unless updates are locked.
    void Redraw();
    int GetRedrawCount() const { return m_redraws; }

    // --- Controls ---
    void RegisterControl(UINT id, std::unique_ptr<CGXControl> control);
    CGXControl *GetRegisteredControl(UINT id) const;
    // The control of the cell's composed style.
    CGXControl *GetControl(ROWCOL row, ROWCOL col);

    // --- Current cell ---
    virtual BOOL SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW);
    BOOL GetCurrentCell(ROWCOL &row, ROWCOL &col) const;
    BOOL IsCurrentCell(ROWCOL row, ROWCOL col) const;
    void ResetCurrentCell();
    BOOL MoveCurrentCell(int direction, UINT count = 1);
    // Asked once for leaving the old cell (select FALSE) and once for entering the new.
    virtual BOOL CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL oldRow, ROWCOL oldCol);
    virtual void OnMovedCurrentCell(ROWCOL row, ROWCOL col) {}

    // --- Editing ---
    virtual BOOL OnStartEditing(ROWCOL row, ROWCOL col) { return TRUE; }
    virtual BOOL OnEndEditing(ROWCOL row, ROWCOL col) { return TRUE; }
    virtual BOOL OnValidateCell(ROWCOL row, ROWCOL col) { return TRUE; }
    virtual void OnModifyCell(ROWCOL row, ROWCOL col) {}
    BOOL IsActiveCurrentCell() const { return m_editing; }
    // Stores the active control's text into the current cell after validation.
    BOOL TransferCurrentCell(BOOL saveAndValidate = TRUE);
    // Activates the current cell's control for editing; FALSE when the grid, the
    // cell or the OnStartEditing hook refuses. TRUE when it is already active.
    BOOL StartEditing();
    // A person types text into a cell: it becomes current, editing starts, the text is
    // validated and stored. FALSE when any step refuses.
    BOOL UserEditCell(ROWCOL row, ROWCOL col, const std::string &text);

    // --- Selection ---
    // Asked before a selection change; mouse tells whether a person's mouse asked.
    virtual BOOL CanChangeSelection(const CGXRange &range, BOOL mouse) { return TRUE; }
    virtual void OnChangedSelection(const CGXRange *range) {}
    BOOL SelectRange(const CGXRange &range, BOOL select = TRUE, BOOL mouse = FALSE);
    void ClearSelection();
    const CGXRangeList &GetSelection() const { return m_selection; }
    BOOL IsSelected(ROWCOL row, ROWCOL col) const;
    // Rows with at least one selected cell, ascending.
    std::vector<ROWCOL> GetSelectedRows() const;

    // --- Scrolling ---
    ROWCOL GetTopRow() const { return m_topRow; }
    ROWCOL GetLeftCol() const { return m_leftCol; }
    virtual BOOL CanChangeTopRow(ROWCOL newTop) { return TRUE; }
    BOOL SetTopRow(ROWCOL row);
    // Visible data rows below the frozen rows for the grid's client height.
    ROWCOL CalcVisibleRows();
    virtual CRect GetGridClientRect();

    // --- Geometry ---
    // The rectangle of a cell (a covered cell's whole block) in client pixels.
    virtual CRect CalcRectFromRowCol(ROWCOL row, ROWCOL col);
    int HitTest(CPoint pt, ROWCOL *row, ROWCOL *col);

    // --- Person's input ---
    virtual BOOL OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) { return FALSE; }
    virtual BOOL OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) { return FALSE; }
    virtual BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) { return FALSE; }
    // A push-button cell was clicked.
    virtual void OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {}
    // Keys (WM_KEYDOWN / WM_CHAR); TRUE when handled. The default moves the current cell.
    virtual BOOL ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags);
    // Asked first for every click (flags MK_CONTROL, MK_SHIFT); TRUE takes the click
    // over and the grid's own handling below does not run.
    virtual BOOL OnLButtonHitRowCol(ROWCOL row, ROWCOL col, UINT flags) { return FALSE; }
    // A click on a cell: it becomes current (unless a header), the selection follows
    // (with Ctrl: added; with Shift: the block from the last click without Shift to
    // this cell), then OnLButtonClickedRowCol.
    void UserClick(ROWCOL row, ROWCOL col, UINT mods = 0);
    // Where a Shift+click range starts: the cell last made current other than by a
    // Shift+click. FALSE when there is none.
    BOOL GetClickAnchor(ROWCOL &row, ROWCOL &col) const;
    void UserDoubleClick(ROWCOL row, ROWCOL col, UINT mods = 0);
    // A right-button click at a point of the grid's client area over a cell (row or column
    // 0: a header): OnRButtonClickedRowCol decides, usually by showing a context menu;
    // when it does not take the click, the grid's window gets WM_CONTEXTMENU.
    void UserRightClick(ROWCOL row, ROWCOL col, CPoint pt, UINT mods = 0);
    void UserKey(UINT vk, UINT mods = 0);
    // A person drags a column border: the width is stored, then the resize ends.
    void UserResizeCol(ROWCOL col, int width);

    // --- Clipboard and drag and drop ---
    // Tab-separated, line per row text of a range (the grid's own data format).
    std::string CopyRangeToText(const CGXRange &range);
    virtual BOOL Copy();
    virtual BOOL CanPaste();
    virtual BOOL Paste();
    // Fills a data source with the selected cells; returns FALSE when nothing to copy.
    virtual BOOL CacheDragData(COleDataSource &source, const CGXRangeList &ranges);
    virtual DWORD OnGridDragEnter(COleDataObject *data, DWORD keyState, CPoint pt) {
        return OnGridDragOver(data, keyState, pt);
    }
    virtual DWORD OnGridDragOver(COleDataObject *data, DWORD keyState, CPoint pt) { return DROPEFFECT_NONE; }
    virtual BOOL OnGridDrop(COleDataObject *data, DWORD effect, CPoint pt) { return FALSE; }
    virtual void OnGridDragLeave() {}
    // Whether a drag of the selection may start now.
    virtual BOOL OnGridStartDrag() { return TRUE; }
    // Makes the grid's window a drop target whose notifications reach the hooks above.
    BOOL RegisterDropTarget();
    // A person drags the selection out of the grid: returns the drop's effect.
    DWORD StartDrag(DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE);
    // Whether a drag that this grid started is running.
    BOOL IsDragSource() const { return m_dragging; }
    // The data sources of drags and copies come from this maker (null: plain sources).
    void SetDataSourceMaker(std::function<std::shared_ptr<COleDataSource>()> maker) {
        m_sourceMaker = std::move(maker);
    }
    std::shared_ptr<COleDataSource> NewDataSource() const;
    // Pastes text into cells starting at (row, col); FALSE when nothing could change.
    BOOL PasteTextAt(ROWCOL row, ROWCOL col, const std::string &text);

    // One line per visible row with the cell values, for tests and diagnostics.
    std::string DumpCells();

private:
    bool CellInGrid(ROWCOL row, ROWCOL col) const { return row <= GetRowCount() && col <= GetColCount(); }
    CGXGridParam *m_param = nullptr;
    bool m_ownParam = false;
    std::map<UINT, std::unique_ptr<CGXControl>> m_controls;
    std::unique_ptr<COleDropTarget> m_dropTarget;
    std::function<std::shared_ptr<COleDataSource>()> m_sourceMaker;
    bool m_dragging = false;
    bool m_hasCurrent = false;
    ROWCOL m_curRow = 0, m_curCol = 0;
    // Where a Shift+click range starts: the current cell, except that a Shift+click
    // moves the current cell and keeps the anchor.
    ROWCOL m_anchorRow = 0, m_anchorCol = 0;
    bool m_keepAnchor = false;
    bool m_editing = false;
    CGXRangeList m_selection;
    ROWCOL m_topRow = 1, m_leftCol = 1;
    int m_redraws = 0;
};
