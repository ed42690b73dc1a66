// Static text, edit fields and buttons.
#include "ui_controls.h"

#include "ui_dataobject.h"
#include "ui_textkeys.h"

#include <algorithm>
#include <cctype>

VL_IMPLEMENT_DYNAMIC(CStatic, CWnd)
VL_IMPLEMENT_DYNAMIC(CEdit, CWnd)
VL_IMPLEMENT_DYNAMIC(CButton, CWnd)

// --- CEdit ---

void CEdit::SetWindowText(const std::string &text) {
    m_text = text;
    m_selStart = m_selEnd = 0;
    m_hasUndo = false;
    NotifyPeer(UiPeerChange::Text);
    if (!(GetStyle() & ES_MULTILINE) && IsWindow())
        NotifyParent(EN_CHANGE);
}

void CEdit::SetSel(int start, int end, BOOL) {
    int len = static_cast<int>(m_text.size());
    if (start == -1) {
        m_selStart = m_selEnd = std::min(m_selStart, m_selEnd);
        return;
    }
    if (end == -1 || end > len)
        end = len;
    start = std::clamp(start, 0, len);
    m_selStart = std::min(start, end);
    m_selEnd = std::max(start, end);
}

void CEdit::ReplaceSel(const std::string &text, BOOL canUndo) {
    if (canUndo) {
        m_undoText = m_text;
        m_hasUndo = true;
    }
    m_text.replace(static_cast<size_t>(m_selStart), static_cast<size_t>(m_selEnd - m_selStart), text);
    m_selStart = m_selEnd = m_selStart + static_cast<int>(text.size());
    m_modified = true;
    NotifyPeer(UiPeerChange::Text);
    NotifyParent(EN_CHANGE);
}

void CEdit::Copy() {
    if (m_selEnd > m_selStart && !(GetStyle() & ES_PASSWORD))
        UiContext::Get().Clipboard().SetText(m_text.substr(m_selStart, m_selEnd - m_selStart));
}

void CEdit::Cut() {
    if (IsReadOnly() || m_selEnd == m_selStart)
        return;
    Copy();
    ReplaceSel({}, TRUE);
}

void CEdit::Paste() {
    if (IsReadOnly())
        return;
    if (auto text = UiContext::Get().Clipboard().GetText())
        InsertUserText(*text);
}

BOOL CEdit::Undo() {
    if (!m_hasUndo)
        return FALSE;
    std::swap(m_text, m_undoText);
    m_selStart = m_selEnd = static_cast<int>(m_text.size());
    NotifyPeer(UiPeerChange::Text);
    NotifyParent(EN_CHANGE);
    return TRUE;
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    return TRUE;
}

bool CEdit::InsertUserText(std::string text) {
    DWORD st = GetStyle();
    if (!(st & ES_MULTILINE))
        text = text.substr(0, text.find_first_of("\r\n"));
    if (st & ES_UPPERCASE)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::toupper(c); });
    if (st & ES_LOWERCASE)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
    if ((st & ES_NUMBER) &&
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        UiContext::Get().Beep(0xFFFFFFFF);
        return false;
    }
    int room = m_limit - (static_cast<int>(m_text.size()) - (m_selEnd - m_selStart));
    if (static_cast<int>(text.size()) > room) {
        text.resize(static_cast<size_t>(std::max(0, room)));
        UiContext::Get().Beep(0xFFFFFFFF);
        NotifyParent(EN_MAXTEXT);
        if (text.empty())
            return false;
    }
    ReplaceSel(text, TRUE);
    return true;
}

void CEdit::OnChar(UINT ch, UINT, UINT) {
    if (IsReadOnly())
        return;
    if (ch == VK_BACK) {
        ui_textkeys::EraseAtCaret(*this, m_selStart, m_selEnd, static_cast<int>(m_text.size()), false);
        return;
    }
    // An edit field's lines end with CR LF.
    if (ch == '\r' && (GetStyle() & ES_MULTILINE)) {
        InsertUserText("\r\n");
        return;
    }
    if (ch < 32)
        return;
    InsertUserText(std::string(1, static_cast<char>(ch)));
}

void CEdit::OnKeyDown(UINT vk, UINT, UINT) {
    const int len = static_cast<int>(m_text.size());
    if (vk == VK_DELETE) {
        if (!IsReadOnly())
            ui_textkeys::EraseAtCaret(*this, m_selStart, m_selEnd, len, true);
        return;
    }
    // The caret moves without a notification: an edit field sends none for it.
    int caret = 0;
    if (ui_textkeys::CaretAfterKey(vk, len, m_selStart, m_selEnd, caret))
        m_selStart = m_selEnd = caret;
}

LRESULT CEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (ui_textkeys::AnswerEditMessage(*this, message, result))
        return result;
    return CWnd::OnWndMsg(message, wParam, lParam);
}

void CEdit::DumpState(std::string &out) const {
    out += " sel=" + std::to_string(m_selStart) + ".." + std::to_string(m_selEnd);
    if (IsReadOnly())
        out += " read-only";
}

// --- CButton ---

std::vector<CButton *> RadioGroupOf(CButton *button) {
    std::vector<CButton *> group;
    CWnd *parent = button->GetParent();
    if (!parent)
        return {button};
    const auto &kids = parent->GetChildren();
    auto self = std::find(kids.begin(), kids.end(), button);
    auto first = self;
    while (first != kids.begin() && !((*first)->GetStyle() & WS_GROUP))
        --first;
    for (auto it = first; it != kids.end(); ++it) {
        if (it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        if (auto *b = DynamicDowncast<CButton>(*it))
            if (b->GetButtonStyle() == BS_AUTORADIOBUTTON || b->GetButtonStyle() == BS_RADIOBUTTON)
                group.push_back(b);
    }
    return group;
}

void CButton::SetCheck(int check) {
    if (m_check == check)
        return;
    m_check = check;
    NotifyPeer(UiPeerChange::Content);
}

BOOL CButton::Click() {
    if (!IsWindowVisible() || !IsWindowEnabled())
        return FALSE;
    switch (GetButtonStyle()) {
    case BS_AUTOCHECKBOX:
        SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        SetCheck((m_check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        for (CButton *b : RadioGroupOf(this))
            b->SetCheck(b == this ? BST_CHECKED : BST_UNCHECKED);
        break;
    case BS_GROUPBOX:
        return FALSE;
    default:
        break;
    }
    NotifyParent(BN_CLICKED);
    return TRUE;
}

void CButton::OnKeyDown(UINT vk, UINT, UINT) {
    if (vk == VK_SPACE)
        Click();
}

void CButton::DumpState(std::string &out) const {
    UINT bs = GetButtonStyle();
    if (bs == BS_CHECKBOX || bs == BS_AUTOCHECKBOX || bs == BS_3STATE || bs == BS_AUTO3STATE ||
        bs == BS_RADIOBUTTON || bs == BS_AUTORADIOBUTTON)
        out += " check=" + std::to_string(m_check);
    if (bs == BS_DEFPUSHBUTTON)
        out += " default";
}
