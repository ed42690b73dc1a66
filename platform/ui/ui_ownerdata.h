// The owner-data list view: a report list that stores no rows. The owner sets the
// number of rows; the view asks for the cells it shows, after a hint with the range of
// rows about to be shown, so an owner over thousands of records fetches them in pages.
// The view keeps the columns, the selection (one row or many), the focus row, the
// anchor of Shift selection and the top row; keys and clicks change them as a person's
// input does and send the parent LVN_ITEMCHANGED, NM_DBLCLK and LVN_COLUMNCLICK.
//
// Cell texts are UTF-16: the rows come from outside data, which the layer's Windows-1252
// would not hold. Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_commonctrls.h"
#include "ui_listcolumns.h"

#include <string>
#include <vector>

class COwnerDataListCtrl : public CWnd {
    VL_DECLARE_CONTROL(COwnerDataListCtrl, "SysListView32")
    // Row height of the window without a screen (a backend reports its own page).
    static constexpr int kRowHeight = 17;
    static constexpr int kHeaderHeight = 20;

    // --- the owner's answers ---
    virtual std::u16string OnGetItemText(int row, int column) { return {}; }
    // Rows first..last are about to be shown.
    virtual void OnCacheHint(int first, int last) {}
    // The first row after start whose text starts with text (type-ahead), or -1.
    virtual int OnFindItem(int start, const std::u16string &text) { return -1; }
    // A click on a column header; by default the parent gets LVN_COLUMNCLICK.
    virtual void OnColumnClick(int column);

    // --- columns ---
    int InsertColumn(int col, const std::string &heading, int format = LVCFMT_LEFT, int width = -1);
    BOOL DeleteColumn(int col);
    int GetColumnCount() const { return m_columns.Count(); }
    std::string GetColumnText(int col) const { return m_columns.Text(col); }
    int GetColumnFormat(int col) const { return m_columns.Format(col); }
    int GetColumnWidth(int col) const { return m_columns.Width(col); }
    BOOL SetColumnWidth(int col, int width);

    // --- rows ---
    // Sets the row count; selection and focus beyond it go. Without
    // LVSICF_NOINVALIDATEALL the top row returns to 0.
    void SetItemCountEx(int count, UINT flags = 0);
    int GetItemCount() const { return m_count; }
    BOOL DeleteAllItems();
    // Row -1 applies the state to every row. Only LVIS_SELECTED and LVIS_FOCUSED. A change
    // sends the parent LVN_ITEMCHANGED, as the platform's list view does.
    BOOL SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    UINT GetSelectedCount() const { return static_cast<UINT>(m_selectedCount); }
    // The next row after start (-1: from the first) with the flags (LVNI_...), or -1.
    int GetNextItem(int start, UINT flags) const;
    int GetFocusedRow() const { return m_focus; }
    bool IsMultiSelect() const { return !(GetStyle() & LVS_SINGLESEL); }
    // The text the view shows in a cell: asks the owner, hinting first when the row lies
    // outside the last hinted range (a backend calls this for every cell it draws).
    std::u16string ViewCellText(int row, int column);

    // --- scrolling ---
    int GetTopIndex() const { return m_top; }
    int GetCountPerPage() const;
    BOOL EnsureVisible(int row, BOOL partialOk = FALSE);
    void SetTopIndex(int row);
    // The rows a backend shows (a person's scroll or a resize): no notice, one hint.
    void ViewScrolled(int top, int perPage);

    // --- a person's input ---
    // A click on a row: Ctrl toggles it, Shift selects from the anchor.
    void UserClick(int row, bool ctrl = false, bool shift = false);
    void UserDoubleClick(int row);
    void UserColumnClick(int column);
    void UserSizeColumn(int column, int width) { SetColumnWidth(column, width); }

    void DumpState(std::string &out) const override;

protected:
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;

private:
    bool Selected(int row) const { return m_selected[static_cast<size_t>(row)] != 0; }
    void Select(int row, bool on);
    void ClearSelection();
    // Moves the focus to row as a person's key or click does; select: the selection
    // becomes the anchor..row range (extend) or row alone.
    void MoveFocus(int row, bool select, bool extend);
    void Hint(int first, int last);
    void NotifyItemChanged(int row);
    // Sends the notification `code` with `nm` (its header filled here) to the parent, if any.
    void SendListNotify(int code, NMLISTVIEW &nm);

    UiListColumns m_columns;
    std::vector<char> m_selected; // one per row
    int m_count = 0;
    int m_selectedCount = 0;
    int m_focus = -1;
    int m_anchor = -1;
    int m_top = 0;
    int m_perPage = 0; // 0: measured from the client height
    int m_hintFirst = -1, m_hintLast = -1;
    std::u16string m_typed; // type-ahead text
    std::uint64_t m_typedAt = 0;
};
