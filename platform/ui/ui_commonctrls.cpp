// List view, tree, tabs, spin button, progress bar and date picker.
#include "ui_commonctrls.h"

#include <algorithm>
#include <strings.h>

// Keeps the state of six common controls in ordinary members and applies both program calls and
// user actions to it. A setter typically checks its index or handle, changes the model and then
// calls NotifyPeer so that the display side can catch up. The User methods stand for input: they
// change the same state and also send the parent a notification, which the plain setters leave
// out, except for the tree's SelectItem. List rows and tabs are addressed by position, so indexes
// shift on insert and delete, while tree items have handles that stay the same. The DumpState
// methods append a short text summary to the caller's string.
VL_IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
VL_IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
VL_IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
VL_IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
VL_IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
VL_IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

// --- CListCtrl ---

int CListCtrl::InsertColumn(int col, const std::string &heading, int format, int width) {
    // The column set decides the final position, and its return value replaces the requested one
    // before the rows are touched, so that cells and headings shift at the same place.
    col = m_columns.Insert(col, heading, format, width);
    // Rows store only as many texts as have been set. A row with texts for columns 0 and 1 needs
    // an empty cell when a column goes in at 1, but not at 2, where a missing text already reads
    // as empty.
    for (Row &r : m_rows)
        if (static_cast<int>(r.texts.size()) > col)
            r.texts.insert(r.texts.begin() + col, std::string());
    NotifyPeer(UiPeerChange::Content);
    return col;
}

BOOL CListCtrl::DeleteColumn(int col) {
    if (!m_columns.Erase(col))
        return FALSE;
    // Texts to the right of the deleted column move one place left with their headings. Rows too
    // short to have a text there stay as they are.
    for (Row &r : m_rows)
        if (static_cast<int>(r.texts.size()) > col)
            r.texts.erase(r.texts.begin() + col);
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

int CListCtrl::InsertItem(int index, const std::string &text) {
    // Any index is accepted: a negative one inserts at the front and one past the end appends.
    // Callers should use the returned index, since with 3 rows a request for 99 gives 3.
    index = std::clamp(index, 0, GetItemCount());
    Row r;
    r.texts.push_back(text);
    m_rows.insert(m_rows.begin() + index, std::move(r));
    NotifyPeer(UiPeerChange::Content);
    return index;
}

BOOL CListCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    m_rows.erase(m_rows.begin() + index);
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    m_rows.clear();
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

BOOL CListCtrl::SetItemText(int item, int sub, const std::string &text) {
    if (item < 0 || item >= GetItemCount() || sub < 0)
        return FALSE;
    auto &texts = m_rows[static_cast<size_t>(item)].texts;
    // The row grows on demand, so setting sub-item 3 on a row with one text adds empty texts for 1
    // and 2. The number of columns is not consulted.
    if (static_cast<int>(texts.size()) <= sub)
        texts.resize(static_cast<size_t>(sub) + 1);
    texts[static_cast<size_t>(sub)] = text;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

// An invalid item, a negative sub-item and a text that was never set all give an empty string, so
// the result alone does not tell them apart.
std::string CListCtrl::GetItemText(int item, int sub) const {
    if (item < 0 || item >= GetItemCount() || sub < 0)
        return {};
    const auto &texts = m_rows[static_cast<size_t>(item)].texts;
    return sub < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(sub)] : std::string();
}

BOOL CListCtrl::SetItemData(int item, std::uintptr_t data) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    m_rows[static_cast<size_t>(item)].data = data;
    return TRUE;
}

std::uintptr_t CListCtrl::GetItemData(int item) const {
    return item >= 0 && item < GetItemCount() ? m_rows[static_cast<size_t>(item)].data : 0;
}

// Only bits in mask change; the others keep their value. With a row at focused and selected (0x3),
// state 0 and mask 0x2 leave 0x1. Item -1 applies the change to all rows. The parent is not
// notified, unlike in UserSelect.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    auto apply = [&](Row &r) { r.state = (r.state & ~mask) | (state & mask); };
    if (item == -1) {
        for (Row &r : m_rows)
            apply(r);
    } else if (item >= 0 && item < GetItemCount()) {
        // In a single-selection list the old selection must go before a new row is selected. This
        // happens only when the call really sets the selected bit, so moving the focus or clearing
        // a bit leaves the other rows alone.
        if ((GetStyle() & LVS_SINGLESEL) && (mask & state & LVIS_SELECTED))
            for (Row &r : m_rows)
                r.state &= ~LVIS_SELECTED;
        apply(m_rows[static_cast<size_t>(item)]);
    } else {
        return FALSE;
    }
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return item >= 0 && item < GetItemCount() ? m_rows[static_cast<size_t>(item)].state & mask : 0;
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row &r) { return r.state & LVIS_SELECTED; }));
}

// The search begins after start, so -1 includes row 0, and passing each result back in walks all
// matches until -1. Flags combine as "and": selected plus focused finds only a row that is both,
// and LVNI_ALL (0) filters nothing.
int CListCtrl::GetNextItem(int start, UINT flags) const {
    for (int i = start + 1; i < GetItemCount(); ++i) {
        UINT st = m_rows[static_cast<size_t>(i)].state;
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED))
            continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED))
            continue;
        return i;
    }
    return -1;
}

BOOL CListCtrl::GetCheck(int item) const {
    return item >= 0 && item < GetItemCount() && m_rows[static_cast<size_t>(item)].checked;
}

BOOL CListCtrl::SetCheck(int item, BOOL check) {
    if (item < 0 || item >= GetItemCount())
        return FALSE;
    m_rows[static_cast<size_t>(item)].checked = check;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

// The comparison receives the item data of two rows and param, never indexes or texts, so
// SetItemData must have given the rows meaningful values first. A negative result puts the first
// row ahead, and rows that compare equal keep their order. Whole rows move, so selection, check
// marks and texts stay with their item while its index may change.
BOOL CListCtrl::SortItems(std::function<int(std::uintptr_t, std::uintptr_t, std::uintptr_t)> compare,
                          std::uintptr_t param) {
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](const Row &a, const Row &b) { return compare(a.data, b.data, param) < 0; });
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

void CListCtrl::NotifyChanged(int item) {
    CWnd *parent = GetParent();
    if (!parent)
        return;
    // The header is a local variable, so the pointer in the message is valid only while the parent
    // handles it. It names the control and the code but not the row; a handler has to ask the list
    // for its state.
    NMHDR hdr{GetSafeHwnd(), GetDlgCtrlID(), LVN_ITEMCHANGED};
    parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&hdr));
    (void)item;
}

void CListCtrl::UserSelect(int item, bool ctrl) {
    if (item < 0 || item >= GetItemCount() || !IsWindowEnabled())
        return;
    // A plain click makes this row the only selected and focused one. A ctrl click toggles its
    // selection, keeps the other selections and moves the focus here, even when the toggle has
    // just deselected the row. Single-selection lists ignore ctrl.
    if (!ctrl || (GetStyle() & LVS_SINGLESEL)) {
        for (Row &r : m_rows)
            r.state &= ~(LVIS_SELECTED | LVIS_FOCUSED);
        m_rows[static_cast<size_t>(item)].state |= LVIS_SELECTED | LVIS_FOCUSED;
    } else {
        for (Row &r : m_rows)
            r.state &= ~LVIS_FOCUSED;
        m_rows[static_cast<size_t>(item)].state ^= LVIS_SELECTED;
        m_rows[static_cast<size_t>(item)].state |= LVIS_FOCUSED;
    }
    NotifyPeer(UiPeerChange::Content);
    NotifyChanged(item);
}

void CListCtrl::UserDoubleClick(int item) {
    UserSelect(item);
    NotifyParent(NM_DBLCLK);
}

void CListCtrl::SetSortIndicator(int column, bool ascending) {
    // Any column that does not exist is turned into -1, which means no indicator. Only the mark is
    // set here; the rows are not reordered.
    if (column < -1 || column >= GetColumnCount())
        column = -1;
    m_sortColumn = column;
    m_sortAscending = ascending;
    NotifyPeer(UiPeerChange::Content);
}

// A header click only reports the column to the parent. Sorting the rows and moving the indicator
// are left to the handler, through SortItems and SetSortIndicator.
void CListCtrl::UserColumnClick(int column) {
    CWnd *parent = GetParent();
    if (!parent || column < 0 || column >= GetColumnCount() || !IsWindowEnabled())
        return;
    NMLISTVIEW nm;
    nm.hdr = NMHDR{GetSafeHwnd(), GetDlgCtrlID(), LVN_COLUMNCLICK};
    nm.iSubItem = column;
    parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&nm));
}

void CListCtrl::DumpState(std::string &out) const {
    out += " columns=" + std::to_string(GetColumnCount()) + " items=" + std::to_string(GetItemCount()) +
           " selected=" + std::to_string(GetSelectedCount());
    const int first = GetNextItem(-1, LVNI_SELECTED);
    if (first >= 0)
        out += " first=\"" + GetItemText(first, 0) + "\"";
    if (m_sortColumn >= 0)
        out += " sort=" + std::to_string(m_sortColumn) + (m_sortAscending ? " up" : " down");
    if (GetItemCount() > 0)
        out += " row0=\"" + GetItemText(0, 0) + "\"";
}

// --- CTreeCtrl ---

std::vector<HTREEITEM> *CTreeCtrl::SiblingsOf(HTREEITEM item) {
    // Returns the list that holds the item: its parent's children, or the roots when parent is 0.
    // The pointer leads into the tree's own storage, so it must not be used after the parent node
    // is erased. An unknown handle gives null.
    auto it = m_nodes.find(item);
    if (it == m_nodes.end())
        return nullptr;
    return it->second.parent ? &m_nodes[it->second.parent].children : &m_roots;
}

const std::vector<HTREEITEM> *CTreeCtrl::SiblingsOf(HTREEITEM item) const {
    // The cast lets both versions share one lookup. Nothing is modified, because a node's parent
    // is itself in the map: DeleteItem removes whole subtrees, so the index operator finds an
    // existing entry and does not add one.
    return const_cast<CTreeCtrl *>(this)->SiblingsOf(item);
}

HTREEITEM CTreeCtrl::InsertItem(const std::string &text, HTREEITEM parent, HTREEITEM after) {
    std::vector<HTREEITEM> *list = &m_roots;
    // TVI_ROOT and 0 both mean top level and are stored as 0, the value that SiblingsOf and the
    // parent walk in SelectItem test for. An unknown parent is refused with 0, which is never a
    // valid item.
    if (parent != TVI_ROOT && parent != 0) {
        auto it = m_nodes.find(parent);
        if (it == m_nodes.end())
            return 0;
        list = &it->second.children;
    } else {
        parent = 0;
    }
    HTREEITEM h = m_next++;
    Node n;
    n.text = text;
    n.parent = parent;
    m_nodes[h] = n;
    if (parent)
        list = &m_nodes[parent].children; // the map may have moved nothing, but be exact
    auto pos = list->end();
    // TVI_SORT inserts before the first sibling that compares greater, ignoring case, so it relies
    // on the siblings being sorted already. Adding "beta" to "alpha", "Beta", "delta" puts it
    // after "Beta". A handle in after that is not among these siblings falls back to the end.
    if (after == TVI_FIRST)
        pos = list->begin();
    else if (after == TVI_SORT)
        pos = std::find_if(list->begin(), list->end(), [&](HTREEITEM o) {
            return strcasecmp(m_nodes[o].text.c_str(), text.c_str()) > 0;
        });
    else if (after != TVI_LAST)
        if (auto a = std::find(list->begin(), list->end(), after); a != list->end())
            pos = a + 1;
    list->insert(pos, h);
    NotifyPeer(UiPeerChange::Content);
    return h;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (item == TVI_ROOT)
        return DeleteAllItems();
    auto *sib = SiblingsOf(item);
    if (!sib)
        return FALSE;
    // The item is unlinked from its siblings first, while its parent link can still be followed.
    // The loop then removes the whole subtree with an explicit stack instead of recursion.
    std::erase(*sib, item);
    std::vector<HTREEITEM> stack{item};
    while (!stack.empty()) {
        HTREEITEM h = stack.back();
        stack.pop_back();
        // The children are copied to the stack before the node is erased, since kids refers to
        // storage inside that node. If the selected item is anywhere in the subtree, the selection
        // becomes 0 without a TVN_SELCHANGED.
        auto &kids = m_nodes[h].children;
        stack.insert(stack.end(), kids.begin(), kids.end());
        if (m_selected == h)
            m_selected = 0;
        m_nodes.erase(h);
    }
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    // The handle counter is not reset here, so handles kept from before the call do not come to
    // name items inserted later.
    m_nodes.clear();
    m_roots.clear();
    m_selected = 0;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    auto it = m_nodes.find(item);
    return it == m_nodes.end() ? std::string() : it->second.text;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const std::string &text) {
    auto it = m_nodes.find(item);
    if (it == m_nodes.end())
        return FALSE;
    it->second.text = text;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data) {
    auto it = m_nodes.find(item);
    if (it == m_nodes.end())
        return FALSE;
    it->second.data = data;
    return TRUE;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
    auto it = m_nodes.find(item);
    return it == m_nodes.end() ? 0 : it->second.data;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    // TVI_ROOT and 0 give the first top-level item, so a walk over the whole tree can start here
    // without a special case.
    if (item == TVI_ROOT || item == 0)
        return GetRootItem();
    auto it = m_nodes.find(item);
    return it == m_nodes.end() || it->second.children.empty() ? 0 : it->second.children.front();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    const auto *sib = SiblingsOf(item);
    if (!sib)
        return 0;
    auto it = std::find(sib->begin(), sib->end(), item);
    return it + 1 == sib->end() ? 0 : *(it + 1);
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    const auto *sib = SiblingsOf(item);
    if (!sib)
        return 0;
    auto it = std::find(sib->begin(), sib->end(), item);
    return it == sib->begin() ? 0 : *(it - 1);
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    auto it = m_nodes.find(item);
    return it == m_nodes.end() ? 0 : it->second.parent;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    auto it = m_nodes.find(item);
    if (it == m_nodes.end())
        return FALSE;
    bool &e = it->second.expanded;
    // Any code other than TVE_EXPAND and TVE_COLLAPSE toggles the state. Items without children
    // accept it too.
    e = code == TVE_EXPAND ? true : code == TVE_COLLAPSE ? false : !e;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

BOOL CTreeCtrl::IsExpanded(HTREEITEM item) const {
    auto it = m_nodes.find(item);
    return it != m_nodes.end() && it->second.expanded;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    // 0 is allowed and clears the selection; any other handle must exist.
    if (item && !m_nodes.count(item))
        return FALSE;
    // Selecting the current item again succeeds without a notification. This also ends the
    // recursion when a TVN_SELCHANGED handler selects the same item again.
    if (item == m_selected)
        return TRUE;
    m_selected = item;
    // A selected item is shown: its ancestors expand.
    for (HTREEITEM p = GetParentItem(item); p; p = GetParentItem(p))
        m_nodes[p].expanded = true;
    NotifyPeer(UiPeerChange::Content);
    NotifyParent(TVN_SELCHANGED);
    return TRUE;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM item) const {
    auto it = m_nodes.find(item);
    return it != m_nodes.end() && it->second.checked;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check) {
    auto it = m_nodes.find(item);
    if (it == m_nodes.end())
        return FALSE;
    it->second.checked = check;
    return TRUE;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM item) {
    std::vector<HTREEITEM> *list = item == TVI_ROOT || item == 0 ? &m_roots : nullptr;
    if (!list) {
        auto it = m_nodes.find(item);
        if (it == m_nodes.end())
            return FALSE;
        list = &it->second.children;
    }
    // Only the direct children are ordered, ignoring case; deeper levels keep their order. Names
    // that differ only in case stay in their previous order.
    std::stable_sort(list->begin(), list->end(), [&](HTREEITEM a, HTREEITEM b) {
        return strcasecmp(m_nodes[a].text.c_str(), m_nodes[b].text.c_str()) < 0;
    });
    return TRUE;
}

void CTreeCtrl::DumpState(std::string &out) const {
    out += " items=" + std::to_string(m_nodes.size());
    if (m_selected)
        out += " selected=\"" + GetItemText(m_selected) + "\"";
}

// --- CTabCtrl ---

int CTabCtrl::InsertItem(int index, const std::string &text) {
    index = std::clamp(index, 0, GetItemCount());
    m_items.insert(m_items.begin() + index, Tab{text});
    // The first tab becomes current by itself. Later, a tab inserted at or before the current one
    // pushes it right, so the index follows: with tab 1 current, inserting at 0 makes it 2, and
    // the same tab stays selected.
    if (m_cur < 0)
        m_cur = 0;
    else if (index <= m_cur && GetItemCount() > 1)
        ++m_cur;
    NotifyPeer(UiPeerChange::Content);
    return index;
}

BOOL CTabCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    m_items.erase(m_items.begin() + index);
    if (m_items.empty())
        m_cur = -1;
    else if (index < m_cur || m_cur >= GetItemCount())
        --m_cur;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
    m_items.clear();
    m_cur = -1;
    m_first = 0;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

std::string CTabCtrl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<size_t>(index)].text : std::string();
}

BOOL CTabCtrl::SetItemText(int index, const std::string &text) {
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    m_items[static_cast<size_t>(index)].text = text;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

BOOL CTabCtrl::SetItemColors(int index, COLORREF inactive, COLORREF active) {
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    m_items[static_cast<size_t>(index)].inactive = inactive;
    m_items[static_cast<size_t>(index)].active = active;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

BOOL CTabCtrl::GetItemColors(int index, COLORREF &inactive, COLORREF &active) const {
    if (index < 0 || index >= GetItemCount())
        return FALSE;
    inactive = m_items[static_cast<size_t>(index)].inactive;
    active = m_items[static_cast<size_t>(index)].active;
    return TRUE;
}

int CTabCtrl::HitTest(CPoint pt) const {
    if (pt.x < 0)
        return -1;
    int x = 0;
    for (int i = m_first; i < GetItemCount(); ++i) {
        // Widths are estimated as 6 per byte of text plus 12, starting from tab m_first, which
        // lies at x = 0. A first tab "File" is 36 wide, so x = 35 hits it and x = 36 hits the
        // next. The y coordinate plays no part.
        int w = static_cast<int>(m_items[static_cast<size_t>(i)].text.size()) * 6 + 12;
        if (pt.x < x + w)
            return i;
        x += w;
    }
    return -1;
}

// Returns the previous index, or -1 if the index is invalid and nothing changed. The parent hears
// of a change only through UserSelect.
int CTabCtrl::SetCurSel(int index) {
    if (index < 0 || index >= GetItemCount())
        return -1;
    int old = m_cur;
    m_cur = index;
    NotifyPeer(UiPeerChange::Content);
    return old;
}

void CTabCtrl::UserSelect(int index) {
    if (index < 0 || index >= GetItemCount() || index == m_cur || !IsWindowEnabled())
        return;
    SetCurSel(index);
    NotifyParent(TCN_SELCHANGE);
}

void CTabCtrl::DumpState(std::string &out) const {
    out += " tabs=" + std::to_string(GetItemCount()) + " cur=" + std::to_string(m_cur);
}

// --- CSpinButtonCtrl ---

void CSpinButtonCtrl::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    // Setting the position again pulls it into the new range and refreshes the buddy's text.
    SetPos(m_pos);
}

int CSpinButtonCtrl::SetPos(int pos) {
    int old = m_pos;
    // The range may be given in reverse, such as 100 to 0, so the bounds are ordered first;
    // std::clamp requires low <= high.
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    UpdateBuddy();
    return old;
}

CWnd *CSpinButtonCtrl::SetBuddy(CWnd *buddy) {
    CWnd *old = GetBuddy();
    // The window handle is stored, not the pointer. A null buddy detaches the control.
    m_buddy = buddy ? buddy->GetSafeHwnd() : 0;
    UpdateBuddy();
    return old;
}

void CSpinButtonCtrl::UpdateBuddy() {
    if (CWnd *b = GetBuddy(); b && (GetStyle() & UDS_SETBUDDYINT))
        b->SetWindowText(std::to_string(m_pos));
}

void CSpinButtonCtrl::UserStep(int delta) {
    if (!IsWindowEnabled())
        return;
    // The parent is told before the position changes. The position and range are read afterwards,
    // so changes a handler makes to them count in this step.
    NotifyParent(UDN_DELTAPOS);
    int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
    // With a reversed range the step changes sign, so a positive delta always moves towards
    // m_upper: for 100 to 0, delta 1 takes 50 to 49.
    int next = m_pos + (m_lower <= m_upper ? delta : -delta);
    // Wrapping jumps to the opposite end and drops the excess: in 0 to 10, 9 plus 3 gives 0.
    // Without UDS_WRAP, SetPos stops the value at the end.
    if (GetStyle() & UDS_WRAP) {
        if (next > hi)
            next = lo;
        else if (next < lo)
            next = hi;
    }
    SetPos(next);
}

void CSpinButtonCtrl::DumpState(std::string &out) const {
    out += " pos=" + std::to_string(m_pos);
}

// --- CProgressCtrl ---

void CProgressCtrl::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
    // Taking the larger of the two as the upper bound keeps std::clamp valid when upper is below
    // lower; the position then stays at lower.
    m_pos = std::clamp(m_pos, lower, std::max(lower, upper));
    NotifyPeer(UiPeerChange::Content);
}

int CProgressCtrl::SetPos(int pos) {
    int old = m_pos;
    m_pos = std::clamp(pos, m_lower, std::max(m_lower, m_upper));
    NotifyPeer(UiPeerChange::Content);
    return old;
}

int CProgressCtrl::StepIt() {
    int old = m_pos;
    int next = m_pos + m_step;
    // Passing the end restarts the bar and carries the excess over: in 0 to 100, 95 with step 10
    // gives 105 and then 5. Reaching 100 exactly does not wrap. The clamp covers steps longer than
    // the range and negative steps.
    if (next > m_upper)
        next = m_lower + (next - m_upper);
    m_pos = std::clamp(next, m_lower, std::max(m_lower, m_upper));
    NotifyPeer(UiPeerChange::Content);
    return old;
}

void CProgressCtrl::DumpState(std::string &out) const {
    out += " pos=" + std::to_string(m_pos) + " range=" + std::to_string(m_lower) + ".." +
           std::to_string(m_upper);
}

// --- CDateTimeCtrl ---

bool IsValidDateTime(const UiDateTime &v) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (v.year < 1601 || v.year > 9999 || v.month < 1 || v.month > 12 || v.day < 1)
        return false;
    // Century years are leap years only when divisible by 400, so 29 February is accepted for 2000
    // and refused for 1900. The month was checked above, which keeps the index into days within
    // the table.
    bool leap = (v.year % 4 == 0 && v.year % 100 != 0) || v.year % 400 == 0;
    int dim = days[v.month - 1] + (v.month == 2 && leap ? 1 : 0);
    return v.day <= dim && v.hour >= 0 && v.hour < 24 && v.minute >= 0 && v.minute < 60 && v.second >= 0 &&
           v.second < 60;
}

DWORD CDateTimeCtrl::GetTime(UiDateTime &value) const {
    // When no date is set, value is left untouched, so callers must check for GDT_VALID before
    // using it.
    if (m_none)
        return GDT_NONE;
    value = m_value;
    return GDT_VALID;
}

BOOL CDateTimeCtrl::SetTime(const UiDateTime *value) {
    // Null means "no date" and is accepted only with DTS_SHOWNONE. An invalid date is refused as
    // well, and in both cases the earlier value stays.
    if (!value) {
        if (!(GetStyle() & DTS_SHOWNONE))
            return FALSE;
        m_none = true;
    } else {
        if (!IsValidDateTime(*value))
            return FALSE;
        m_value = *value;
        m_none = false;
    }
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

void CDateTimeCtrl::UserSetTime(const UiDateTime *value) {
    // The parent is notified only if SetTime accepted the value, but also when it equals the one
    // already set.
    if (IsWindowEnabled() && SetTime(value))
        NotifyParent(DTN_DATETIMECHANGE);
}

void CDateTimeCtrl::DumpState(std::string &out) const {
    if (m_none)
        out += " date=none";
    else
        out += " date=" + std::to_string(m_value.year) + "-" + std::to_string(m_value.month) + "-" +
               std::to_string(m_value.day);
}
