// The common controls: list view (report rows with sub-items), tree, tabs, spin
// button, progress bar and date picker. As with the other controls, the User...
// methods are a person's input and notify the parent (WM_NOTIFY codes LVN_/TVN_/TCN_/
// UDN_/DTN_); programmatic setters notify nothing unless noted.
//
// Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_listcolumns.h"
#include "ui_window.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

// The notice of LVN_ITEMCHANGED and LVN_COLUMNCLICK; starts with its NMHDR.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;    // the row whose state changed (-1: many rows)
    int iSubItem = -1; // the clicked column
    UINT uNewState = 0;
    UINT uOldState = 0;
};

class CListCtrl : public CWnd {
    VL_DECLARE_CONTROL(CListCtrl, "SysListView32")
    int InsertColumn(int col, const std::string &heading, int format = LVCFMT_LEFT, int width = -1);
    BOOL DeleteColumn(int col);
    int GetColumnCount() const { return m_columns.Count(); }
    std::string GetColumnText(int col) const { return m_columns.Text(col); }
    int GetColumnWidth(int col) const { return m_columns.Width(col); }
    BOOL SetColumnWidth(int col, int width) { return m_columns.SetWidth(col, width); }

    int InsertItem(int index, const std::string &text);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    BOOL SetItemText(int item, int sub, const std::string &text);
    std::string GetItemText(int item, int sub) const;
    BOOL SetItemData(int item, std::uintptr_t data);
    std::uintptr_t GetItemData(int item) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    UINT GetSelectedCount() const;
    // The next item after start (-1: from the first) with the flags (LVNI_...), or -1.
    int GetNextItem(int start, UINT flags) const;
    BOOL GetCheck(int item) const;
    BOOL SetCheck(int item, BOOL check = TRUE);
    DWORD SetExtendedStyle(DWORD ex) { return std::exchange(m_exStyle, ex); }
    DWORD GetExtendedStyle() const { return m_exStyle; }
    // Sorts rows by item data with compare(data1, data2, param) < 0 meaning first.
    BOOL SortItems(std::function<int(std::uintptr_t, std::uintptr_t, std::uintptr_t)> compare,
                   std::uintptr_t param);
    BOOL EnsureVisible(int item, BOOL partialOk) { return item >= 0 && item < GetItemCount(); }

    // The column whose header shows the sort arrow (-1: none), and its direction. The
    // owner sorts; the header only shows it.
    void SetSortIndicator(int column, bool ascending);
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending() const { return m_sortAscending; }

    // A person's click on a row (Ctrl: add to or remove from the selection).
    void UserSelect(int item, bool ctrl = false);
    void UserDoubleClick(int item);
    // A person's click on a column's header: the parent gets LVN_COLUMNCLICK.
    void UserColumnClick(int column);

    void DumpState(std::string &out) const override;

private:
    struct Row {
        std::vector<std::string> texts;
        std::uintptr_t data = 0;
        UINT state = 0;
        bool checked = false;
    };
    void NotifyChanged(int item);
    UiListColumns m_columns;
    std::vector<Row> m_rows;
    DWORD m_exStyle = 0;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};

using HTREEITEM = std::uintptr_t;
inline constexpr HTREEITEM TVI_ROOT = static_cast<HTREEITEM>(-0x10000);
inline constexpr HTREEITEM TVI_FIRST = static_cast<HTREEITEM>(-0x0FFFF);
inline constexpr HTREEITEM TVI_LAST = static_cast<HTREEITEM>(-0x0FFFE);
inline constexpr HTREEITEM TVI_SORT = static_cast<HTREEITEM>(-0x0FFFD);

class CTreeCtrl : public CWnd {
    VL_DECLARE_CONTROL(CTreeCtrl, "SysTreeView32")
    // Returns the new item's handle (never reused), 0 when the parent is unknown.
    HTREEITEM InsertItem(const std::string &text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    // Deletes the item and all below it.
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const { return static_cast<UINT>(m_nodes.size()); }
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const std::string &text);
    BOOL SetItemData(HTREEITEM item, std::uintptr_t data);
    std::uintptr_t GetItemData(HTREEITEM item) const;
    HTREEITEM GetRootItem() const { return m_roots.empty() ? 0 : m_roots.front(); }
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != 0; }
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL IsExpanded(HTREEITEM item) const;
    // Selects the item (0: none); sends TVN_SELCHANGED when the selection changes.
    BOOL SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const { return m_selected; }
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    BOOL SortChildren(HTREEITEM item);

    void DumpState(std::string &out) const override;

private:
    struct Node {
        std::string text;
        std::uintptr_t data = 0;
        HTREEITEM parent = 0;
        std::vector<HTREEITEM> children;
        bool expanded = false;
        bool checked = false;
    };
    std::vector<HTREEITEM> *SiblingsOf(HTREEITEM item);
    const std::vector<HTREEITEM> *SiblingsOf(HTREEITEM item) const;
    std::map<HTREEITEM, Node> m_nodes;
    std::vector<HTREEITEM> m_roots;
    HTREEITEM m_next = 1;
    HTREEITEM m_selected = 0;
};

class CTabCtrl : public CWnd {
    VL_DECLARE_CONTROL(CTabCtrl, "SysTabControl32")
    int InsertItem(int index, const std::string &text);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    std::string GetItemText(int index) const;
    BOOL SetItemText(int index, const std::string &text);
    int GetCurSel() const { return m_cur; }
    int SetCurSel(int index);
    // A person's click on a tab: selects it and sends TCN_SELCHANGE.
    void UserSelect(int index);
    // Face colours of a tab, inactive and active (a screen backend paints them).
    BOOL SetItemColors(int index, COLORREF inactive, COLORREF active);
    BOOL GetItemColors(int index, COLORREF &inactive, COLORREF &active) const;
    // Tabs start at x = 0 from the first visible one; each is as wide as its text
    // (6 pixels a character) plus 12. Returns the tab under the point, or -1.
    int HitTest(CPoint pt) const;
    void SetFirstVisible(int index) { m_first = std::max(0, std::min(index, GetItemCount() - 1)); }
    int GetFirstVisible() const { return m_first; }

    void DumpState(std::string &out) const override;

private:
    struct Tab {
        std::string text;
        COLORREF inactive = 0xFFFFFFFF, active = 0xFFFFFFFF; // 0xFFFFFFFF: the default
    };
    std::vector<Tab> m_items;
    int m_cur = -1;
    int m_first = 0;
};

class CSpinButtonCtrl : public CWnd {
    VL_DECLARE_CONTROL(CSpinButtonCtrl, "msctls_updown32")
    void SetRange(int lower, int upper);
    void GetRange(int &lower, int &upper) const { lower = m_lower, upper = m_upper; }
    // Sets the position (clamped to the range); returns the previous one.
    int SetPos(int pos);
    int GetPos() const { return m_pos; }
    CWnd *SetBuddy(CWnd *buddy);
    CWnd *GetBuddy() const { return FromHandle(m_buddy); }
    // A person's press of the arrow: UDN_DELTAPOS, then the new position.
    void UserStep(int delta);

    void DumpState(std::string &out) const override;

private:
    void UpdateBuddy();
    int m_lower = 0, m_upper = 100, m_pos = 0;
    HWND m_buddy = 0;
};

class CProgressCtrl : public CWnd {
    VL_DECLARE_CONTROL(CProgressCtrl, "msctls_progress32")
    void SetRange(int lower, int upper);
    void GetRange(int &lower, int &upper) const { lower = m_lower, upper = m_upper; }
    // Each returns the previous position.
    int SetPos(int pos);
    int GetPos() const { return m_pos; }
    int OffsetPos(int delta) { return SetPos(m_pos + delta); }
    int SetStep(int step) { return std::exchange(m_step, step); }
    // Advances by the step; past the upper bound the bar starts again at the lower.
    int StepIt();

    void DumpState(std::string &out) const override;

private:
    int m_lower = 0, m_upper = 100, m_pos = 0, m_step = 10;
};

struct UiDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const UiDateTime &) const = default;
};

class CDateTimeCtrl : public CWnd {
    VL_DECLARE_CONTROL(CDateTimeCtrl, "SysDateTimePick32")
    DWORD GetTime(UiDateTime &value) const;
    // Null clears the value (only with DTS_SHOWNONE). FALSE for an impossible date.
    BOOL SetTime(const UiDateTime *value);
    void SetFormat(const std::string &format) { m_format = format; }
    const std::string &GetFormat() const { return m_format; }
    // A person's choice of a date: DTN_DATETIMECHANGE.
    void UserSetTime(const UiDateTime *value);

    void DumpState(std::string &out) const override;

private:
    UiDateTime m_value;
    bool m_none = false;
    std::string m_format;
};

// True for a real calendar date and time of day.
bool IsValidDateTime(const UiDateTime &v);
