#include "ui_ownerdata.h"

#include "ui_context.h"

#include <algorithm>

VL_IMPLEMENT_DYNAMIC(COwnerDataListCtrl, CWnd)

namespace {
// Type-ahead: keys typed within this time extend the text searched for.
constexpr std::uint64_t kTypeAheadMs = 1000;
} // namespace

void COwnerDataListCtrl::OnColumnClick(int column) {
    NMLISTVIEW nm;
    nm.iSubItem = column;
    SendListNotify(LVN_COLUMNCLICK, nm);
}

void COwnerDataListCtrl::SendListNotify(int code, NMLISTVIEW &nm) {
    CWnd *parent = GetParent();
    if (!parent)
        return;
    nm.hdr = NMHDR{GetSafeHwnd(), GetDlgCtrlID(), code};
    parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&nm));
}

// --- columns ---

int COwnerDataListCtrl::InsertColumn(int col, const std::string &heading, int format, int width) {
    col = m_columns.Insert(col, heading, format, width);
    NotifyPeer(UiPeerChange::Content);
    return col;
}

BOOL COwnerDataListCtrl::DeleteColumn(int col) {
    if (!m_columns.Erase(col))
        return FALSE;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

BOOL COwnerDataListCtrl::SetColumnWidth(int col, int width) {
    if (width < 0 || !m_columns.Has(col))
        return FALSE;
    if (m_columns.Width(col) != width) {
        m_columns.SetWidth(col, width);
        NotifyPeer(UiPeerChange::Content);
    }
    return TRUE;
}

// --- rows ---

void COwnerDataListCtrl::SetItemCountEx(int count, UINT flags) {
    count = std::max(count, 0);
    if (count < m_count)
        for (int row = count; row < m_count; ++row)
            if (Selected(row))
                --m_selectedCount;
    m_selected.resize(static_cast<size_t>(count), 0);
    m_count = count;
    if (m_focus >= count)
        m_focus = -1;
    if (m_anchor >= count)
        m_anchor = -1;
    // A shorter list shows its last page whole.
    m_top = flags & LVSICF_NOINVALIDATEALL ? std::min(m_top, std::max(0, count - GetCountPerPage())) : 0;
    m_hintFirst = m_hintLast = -1;
    NotifyPeer(UiPeerChange::Content);
}

BOOL COwnerDataListCtrl::DeleteAllItems() {
    m_selected.clear();
    m_count = m_selectedCount = 0;
    m_focus = m_anchor = -1;
    m_top = 0;
    m_hintFirst = m_hintLast = -1;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

void COwnerDataListCtrl::Select(int row, bool on) {
    char &s = m_selected[static_cast<size_t>(row)];
    if ((s != 0) != on) {
        s = on ? 1 : 0;
        m_selectedCount += on ? 1 : -1;
    }
}

void COwnerDataListCtrl::ClearSelection() {
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
}

BOOL COwnerDataListCtrl::SetItemState(int row, UINT state, UINT mask) {
    if (row < -1 || row >= m_count)
        return FALSE;
    const UINT before = row >= 0 ? GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED) : 0;
    const int selectedBefore = m_selectedCount, focusBefore = m_focus;
    if (mask & LVIS_SELECTED) {
        const bool on = state & LVIS_SELECTED;
        if (row < 0) {
            if (on && !IsMultiSelect())
                return FALSE;
            std::fill(m_selected.begin(), m_selected.end(), on ? 1 : 0);
            m_selectedCount = on ? m_count : 0;
        } else {
            if (on && !IsMultiSelect())
                ClearSelection();
            Select(row, on);
        }
    }
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED) {
            if (row >= 0)
                m_focus = m_anchor = row;
        } else if (row < 0 || m_focus == row) {
            m_focus = -1;
        }
    }
    // The parent hears of a change as it does of a person's (the search dialogs follow
    // the list's selection with their preview).
    const bool changed = row >= 0 ? GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED) != before
                                  : m_selectedCount != selectedBefore || m_focus != focusBefore;
    if (changed)
        NotifyItemChanged(row);
    else
        NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

UINT COwnerDataListCtrl::GetItemState(int row, UINT mask) const {
    if (row < 0 || row >= m_count)
        return 0;
    UINT state = (Selected(row) ? LVIS_SELECTED : 0) | (row == m_focus ? LVIS_FOCUSED : 0);
    return state & mask;
}

int COwnerDataListCtrl::GetNextItem(int start, UINT flags) const {
    if (flags & LVNI_FOCUSED)
        return m_focus > start && (!(flags & LVNI_SELECTED) || Selected(m_focus)) ? m_focus : -1;
    for (int row = std::max(start + 1, 0); row < m_count; ++row)
        if (!(flags & LVNI_SELECTED) || Selected(row))
            return row;
    return -1;
}

void COwnerDataListCtrl::Hint(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, m_count - 1);
    if (first > last || (first >= m_hintFirst && last <= m_hintLast))
        return;
    m_hintFirst = first;
    m_hintLast = last;
    OnCacheHint(first, last);
}

std::u16string COwnerDataListCtrl::ViewCellText(int row, int column) {
    if (row < 0 || row >= m_count || column < 0)
        return {};
    if (row < m_hintFirst || row > m_hintLast) {
        // A row the view jumped to: the page from it (or ending at it, when it is
        // above the last hint, as a scroll upwards shows rows from the bottom up).
        const int page = GetCountPerPage();
        if (m_hintFirst >= 0 && row < m_hintFirst && row > m_hintFirst - page)
            Hint(row - page + 1, row);
        else
            Hint(row, row + page - 1);
    }
    return OnGetItemText(row, column);
}

// --- scrolling ---

int COwnerDataListCtrl::GetCountPerPage() const {
    if (m_perPage > 0)
        return m_perPage;
    CRect client;
    GetClientRect(&client);
    return std::max(1, (client.Height() - kHeaderHeight) / kRowHeight);
}

void COwnerDataListCtrl::SetTopIndex(int row) {
    const int top = std::clamp(row, 0, std::max(0, m_count - GetCountPerPage()));
    if (top == m_top)
        return;
    m_top = top;
    Hint(m_top, m_top + GetCountPerPage() - 1);
    NotifyPeer(UiPeerChange::Content);
}

BOOL COwnerDataListCtrl::EnsureVisible(int row, BOOL) {
    if (row < 0 || row >= m_count)
        return FALSE;
    const int page = GetCountPerPage();
    if (row < m_top)
        SetTopIndex(row);
    else if (row >= m_top + page)
        SetTopIndex(row - page + 1);
    return TRUE;
}

void COwnerDataListCtrl::ViewScrolled(int top, int perPage) {
    m_perPage = std::max(perPage, 0);
    m_top = std::clamp(top, 0, std::max(0, m_count - 1));
    Hint(m_top, m_top + GetCountPerPage() - 1);
}

// --- a person's input ---

void COwnerDataListCtrl::NotifyItemChanged(int row) {
    NotifyPeer(UiPeerChange::Content);
    NMLISTVIEW nm;
    nm.iItem = row;
    nm.uNewState = GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED);
    SendListNotify(LVN_ITEMCHANGED, nm);
}

void COwnerDataListCtrl::MoveFocus(int row, bool select, bool extend) {
    if (m_count == 0)
        return;
    row = std::clamp(row, 0, m_count - 1);
    m_focus = row;
    if (select) {
        ClearSelection();
        if (extend && IsMultiSelect() && m_anchor >= 0) {
            for (int r = std::min(m_anchor, row); r <= std::max(m_anchor, row); ++r)
                Select(r, true);
        } else {
            Select(row, true);
            m_anchor = row;
        }
    }
    EnsureVisible(row);
    NotifyItemChanged(row);
}

void COwnerDataListCtrl::UserClick(int row, bool ctrl, bool shift) {
    if (row < 0 || row >= m_count || !IsWindowEnabled())
        return;
    m_typed.clear();
    if (ctrl && !shift && IsMultiSelect()) {
        Select(row, !Selected(row));
        m_focus = m_anchor = row;
        NotifyItemChanged(row);
        return;
    }
    MoveFocus(row, true, shift);
}

void COwnerDataListCtrl::UserDoubleClick(int row) {
    UserClick(row);
    if (row >= 0 && row < m_count)
        NotifyParent(NM_DBLCLK);
}

void COwnerDataListCtrl::UserColumnClick(int column) {
    if (column >= 0 && column < GetColumnCount() && IsWindowEnabled())
        OnColumnClick(column);
}

void COwnerDataListCtrl::OnKeyDown(UINT vk, UINT, UINT) {
    const UiContext &ctx = UiContext::Get();
    const bool shift = ctx.IsKeyDown(VK_SHIFT), ctrl = ctx.IsKeyDown(VK_CONTROL);
    if (m_count == 0)
        return;
    const int page = std::max(1, GetCountPerPage() - 1);
    const int from = m_focus < 0 ? 0 : m_focus;
    int to = -1;
    switch (vk) {
    case VK_UP:
        to = m_focus < 0 ? 0 : from - 1;
        break;
    case VK_DOWN:
        to = m_focus < 0 ? 0 : from + 1;
        break;
    case VK_PRIOR:
        to = from - page;
        break;
    case VK_NEXT:
        to = from + page;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = m_count - 1;
        break;
    case VK_SPACE:
        if (m_focus < 0)
            return;
        if (ctrl && IsMultiSelect())
            Select(m_focus, !Selected(m_focus));
        else
            Select(m_focus, true);
        NotifyItemChanged(m_focus);
        return;
    case 'A':
        if (ctrl && IsMultiSelect())
            SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        return;
    default:
        return;
    }
    m_typed.clear();
    // Ctrl moves only the focus; Shift selects from the anchor.
    MoveFocus(to, !ctrl || !IsMultiSelect(), shift);
}

void COwnerDataListCtrl::OnChar(UINT ch, UINT, UINT) {
    if (ch < 0x20 || ch > 0xFF || (ch == ' ' && m_typed.empty()) || m_count == 0)
        return;
    const std::uint64_t now = UiContext::Get().Now();
    if (now - m_typedAt > kTypeAheadMs)
        m_typed.clear();
    m_typedAt = now;
    // A first key searches after the focus row; more keys refine the match at it.
    const int start = m_typed.empty() ? m_focus : m_focus - 1;
    m_typed += static_cast<char16_t>(ch);
    const int row = OnFindItem(start, m_typed);
    if (row >= 0 && row < m_count)
        MoveFocus(row, true, false);
}

void COwnerDataListCtrl::DumpState(std::string &out) const {
    out += " columns=" + std::to_string(GetColumnCount()) + " items=" + std::to_string(m_count) +
           " selected=" + std::to_string(m_selectedCount) + " focus=" + std::to_string(m_focus) +
           " top=" + std::to_string(m_top);
}
