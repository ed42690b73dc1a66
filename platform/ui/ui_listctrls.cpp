// List box and combo box.
#include "ui_listctrls.h"

#include <strings.h>

VL_IMPLEMENT_DYNAMIC(CListBox, CWnd)
VL_IMPLEMENT_DYNAMIC(CComboBox, CWnd)

// --- UiItemList ---

int UiItemList::Add(const std::string &text, bool sorted) {
    size_t pos = m_items.size();
    if (sorted) {
        pos = 0;
        while (pos < m_items.size() && strcasecmp(m_items[pos].text.c_str(), text.c_str()) <= 0)
            ++pos;
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(pos), Item{text});
    return static_cast<int>(pos);
}

int UiItemList::Insert(int index, const std::string &text) {
    if (index < 0 || index > Count())
        index = Count();
    m_items.insert(m_items.begin() + index, Item{text});
    return index;
}

int UiItemList::Delete(int index) {
    if (!Valid(index))
        return -1;
    m_items.erase(m_items.begin() + index);
    return Count();
}

int UiItemList::Find(int start, const std::string &text, bool exact) const {
    int n = Count();
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        if (start < 0)
            i = k - 1;
        const std::string &t = At(i).text;
        if (exact ? strcasecmp(t.c_str(), text.c_str()) == 0
                  : strncasecmp(t.c_str(), text.c_str(), text.size()) == 0)
            return i;
    }
    return -1;
}

int UiItemList::Text(int index, std::string &text) const {
    if (!Valid(index))
        return -1;
    text = At(index).text;
    return static_cast<int>(text.size());
}

std::string UiItemList::Text(int index) const {
    return Valid(index) ? At(index).text : std::string();
}

int UiItemList::TextLength(int index) const {
    return Valid(index) ? static_cast<int>(At(index).text.size()) : -1;
}

int UiItemList::SetData(int index, std::uintptr_t data) {
    if (!Valid(index))
        return -1;
    At(index).data = data;
    return 0;
}

std::uintptr_t UiItemList::Data(int index) const {
    return Valid(index) ? At(index).data : static_cast<std::uintptr_t>(-1);
}

// --- CListBox ---

void CListBox::Notify(int code) {
    if (GetStyle() & LBS_NOTIFY)
        NotifyParent(code);
}

int CListBox::AddString(const std::string &text) {
    int i = m_items.Add(text, GetStyle() & LBS_SORT);
    NotifyPeer(UiPeerChange::Content);
    return i;
}

int CListBox::InsertString(int index, const std::string &text) {
    int i = m_items.Insert(index, text);
    NotifyPeer(UiPeerChange::Content);
    return i;
}

int CListBox::DeleteString(int index) {
    int n = m_items.Delete(index);
    NotifyPeer(UiPeerChange::Content);
    return n;
}

void CListBox::ResetContent() {
    m_items.Reset();
    NotifyPeer(UiPeerChange::Content);
}

int CListBox::SelectString(int start, const std::string &prefix) {
    int i = FindString(start, prefix);
    if (i != LB_ERR)
        SetCurSel(i);
    return i;
}

int CListBox::GetCurSel() const {
    for (int i = 0; i < m_items.Count(); ++i)
        if (m_items.At(i).selected)
            return i;
    return LB_ERR;
}

int CListBox::SetCurSel(int index) {
    if (IsMultiSelect())
        return LB_ERR;
    for (int i = 0; i < m_items.Count(); ++i)
        m_items.At(i).selected = i == index;
    NotifyPeer(UiPeerChange::Content);
    return m_items.Valid(index) ? index : LB_ERR;
}

int CListBox::SetSel(int index, BOOL select) {
    if (!IsMultiSelect())
        return LB_ERR;
    if (index == -1) {
        for (int i = 0; i < m_items.Count(); ++i)
            m_items.At(i).selected = select;
    } else if (m_items.Valid(index)) {
        m_items.At(index).selected = select;
    } else {
        return LB_ERR;
    }
    NotifyPeer(UiPeerChange::Content);
    return 0;
}

int CListBox::GetSel(int index) const {
    return m_items.Valid(index) ? m_items.At(index).selected : LB_ERR;
}

int CListBox::GetSelCount() const {
    if (!IsMultiSelect())
        return LB_ERR;
    int n = 0;
    for (int i = 0; i < m_items.Count(); ++i)
        n += m_items.At(i).selected;
    return n;
}

std::vector<int> CListBox::GetSelItems() const {
    std::vector<int> out;
    for (int i = 0; i < m_items.Count(); ++i)
        if (m_items.At(i).selected)
            out.push_back(i);
    return out;
}

void CListBox::UserSelect(int index, bool toggle) {
    if (!m_items.Valid(index) || !IsWindowEnabled())
        return;
    if (IsMultiSelect() && (toggle || (GetStyle() & LBS_MULTIPLESEL)))
        m_items.At(index).selected = !m_items.At(index).selected;
    else
        for (int i = 0; i < m_items.Count(); ++i)
            m_items.At(i).selected = i == index;
    NotifyPeer(UiPeerChange::Content);
    Notify(LBN_SELCHANGE);
}

void CListBox::UserDoubleClick(int index) {
    UserSelect(index);
    if (m_items.Valid(index))
        Notify(LBN_DBLCLK);
}

void CListBox::DumpState(std::string &out) const {
    out += " items=" + std::to_string(m_items.Count());
    if (IsMultiSelect()) {
        out += " sel=[";
        for (int i : GetSelItems())
            out += std::to_string(i) + ",";
        out += "]";
    } else {
        out += " cur=" + std::to_string(GetCurSel());
    }
}

// --- CComboBox ---

int CComboBox::AddString(const std::string &text) {
    int i = m_items.Add(text, GetStyle() & CBS_SORT);
    if (m_cur != CB_ERR && i <= m_cur)
        ++m_cur;
    NotifyPeer(UiPeerChange::Content);
    return i;
}

int CComboBox::InsertString(int index, const std::string &text) {
    int i = m_items.Insert(index, text);
    if (m_cur != CB_ERR && i <= m_cur)
        ++m_cur;
    NotifyPeer(UiPeerChange::Content);
    return i;
}

int CComboBox::DeleteString(int index) {
    int n = m_items.Delete(index);
    if (n >= 0) {
        if (index == m_cur)
            m_cur = CB_ERR;
        else if (index < m_cur)
            --m_cur;
    }
    NotifyPeer(UiPeerChange::Content);
    return n;
}

void CComboBox::ResetContent() {
    m_items.Reset();
    m_cur = CB_ERR;
    m_text.clear();
    NotifyPeer(UiPeerChange::Content);
}

int CComboBox::SelectString(int start, const std::string &prefix) {
    int i = FindString(start, prefix);
    if (i != CB_ERR)
        SetCurSel(i);
    return i;
}

int CComboBox::SetCurSel(int index) {
    m_cur = m_items.Valid(index) ? index : CB_ERR;
    m_text = m_cur == CB_ERR ? std::string() : m_items.At(m_cur).text;
    NotifyPeer(UiPeerChange::Content);
    return m_cur;
}

void CComboBox::UserSelect(int index) {
    if (!m_items.Valid(index) || !IsWindowEnabled())
        return;
    SetCurSel(index);
    NotifyParent(CBN_SELCHANGE);
}

void CComboBox::UserType(const std::string &text) {
    if (IsDropDownList() || !IsWindowEnabled())
        return;
    m_text = m_limit > 0 && static_cast<int>(text.size()) > m_limit ? text.substr(0, m_limit) : text;
    m_cur = CB_ERR;
    NotifyPeer(UiPeerChange::Text);
    NotifyParent(CBN_EDITCHANGE);
}

void CComboBox::DumpState(std::string &out) const {
    out += " items=" + std::to_string(m_items.Count()) + " cur=" + std::to_string(m_cur);
}
