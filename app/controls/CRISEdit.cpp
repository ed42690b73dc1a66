// The rich edit window: key, focus, selection and clipboard events routed through the
// rich edit mix-in before the control's own handling.
#include "CRISEdit.h"

#include "ui_context.h"

// Routes a rich edit window's events into its embedded mix-in, which decides whether the base
// control handles them too. Cut, copy and paste arrive as menu commands, Ctrl shortcuts or window
// messages and end in the same three virtual handlers, so one override covers every route. Key and
// character handlers call the base only when the mix-in answers TRUE, while the focus handlers run
// the base first.
VL_IMPLEMENT_DYNAMIC(CRISEdit, CRichEditCtrl)

CRISEdit::CRISEdit() : m_ext(*this) {
    MapCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
    MapCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    MapCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
}

int CRISEdit::OnCreate() {
    int rc = CRichEditCtrl::OnCreate();
    // Runs after the base, because the mix-in sets the default character format on the created
    // control.
    m_ext.OnCreate();
    return rc;
}

void CRISEdit::OnEditCut() {
    if (IsReadOnly())
        return;
    // Copy streams out the selection, so it must run before the next line empties it.
    m_ext.Copy();
    ReplaceSel({}, TRUE);
}

void CRISEdit::OnEditCopy() {
    if (!IsReadOnly())
        m_ext.Copy();
}

void CRISEdit::OnEditPaste() {
    if (!IsReadOnly())
        m_ext.Paste();
}

BOOL CRISEdit::WantsDialogKey(UINT vk) {
    const CRISKeystrokeListener *listener = m_ext.GetKeystrokeListener();
    return listener && listener->WantsEditKey(vk);
}

BOOL CRISEdit::PreTranslateMessage(const UiMsg &msg) {
    if (msg.hwnd != GetSafeHwnd())
        return CRichEditCtrl::PreTranslateMessage(msg);
    const UINT mods = UiContext::Get().Modifiers();
    if (msg.message == WM_KEYDOWN && (mods & UI_MOD_CONTROL) && !IsReadOnly()) {
        switch (msg.wParam) {
        case 'C':
            OnEditCopy();
            return TRUE;
        case 'V':
            OnEditPaste();
            return TRUE;
        case 'X':
            OnEditCut();
            return TRUE;
        default:
            break;
        }
    }
    // Windows reports F10 as a system key, hence the test for both messages.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_F10 &&
        (mods & UI_MOD_SHIFT)) {
        m_ext.ShowContextMenu(GetParent(), 5, 5);
        return TRUE;
    }
    return CRichEditCtrl::PreTranslateMessage(msg);
}

void CRISEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    // The mix-in takes ch by reference and may change it, for example to upper case; the base then
    // inserts the changed character.
    if (m_ext.OnChar(ch, repeat, flags))
        CRichEditCtrl::OnChar(ch, repeat, flags);
}

void CRISEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (m_ext.OnKeyDown(vk, repeat, flags))
        CRichEditCtrl::OnKeyDown(vk, repeat, flags);
}

void CRISEdit::OnSetFocus(CWnd *oldWnd) {
    CRichEditCtrl::OnSetFocus(oldWnd);
    // Comes before the mix-in's focus step, so that the format bar reads the selection this rule
    // leaves.
    ApplyDialogFocusRule(*this);
    m_ext.OnSetFocus();
}

void ApplyDialogFocusRule(CRichEditCtrl &edit) {
    // Only top-level dialogs with a system menu; not pages or dialog bars.
    constexpr DWORD kDialogStyles = WS_POPUP | WS_BORDER | WS_SYSMENU;
    CWnd *parent = edit.GetParent();
    // "#32770" is the system's dialog class. All three style bits must be set: a bordered popup
    // without WS_SYSMENU is left alone.
    if (!parent || parent->GetClassName() != "#32770" ||
        (parent->GetStyle() & kDialogStyles) != kDialogStyles)
        return;
    if (edit.GetTextLength() > 0)
        edit.SetSel(0, -1);
}

void CRISEdit::OnKillFocus(CWnd *newWnd) {
    CRichEditCtrl::OnKillFocus(newWnd);
    m_ext.OnKillFocus(newWnd);
}

void CRISEdit::OnSelChange() {
    m_ext.OnSelChange();
}

void CRISEdit::OnContextMenu(CWnd *, CPoint pt) {
    CPoint client = pt;
    ScreenToClient(&client);
    m_ext.ShowContextMenu(GetParent(), client.x, client.y);
}

LRESULT CRISEdit::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COPY:
        OnEditCopy();
        return 0;
    case WM_CUT:
        OnEditCut();
        return 0;
    case WM_PASTE:
        OnEditPaste();
        return 0;
    default:
        return CRichEditCtrl::OnWndMsg(message, wParam, lParam);
    }
}

BOOL CRISEdit::QueryAcceptData(COleDataObject &, BOOL) {
    return m_ext.CanPaste() ? TRUE : FALSE;
}
