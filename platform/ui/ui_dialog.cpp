// Dialogs: building from a template, modal and modeless runs, data exchange entry
// point and the dialog-item helpers.
#include "ui_dialog.h"

#include "ui_apphooks.h"
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_dlganchor.h"
#include "ui_gridwnd.h"
#include "ui_hotkey.h"
#include "ui_listctrls.h"
#include "ui_picture.h"
#include "ui_richedit.h"

#include <algorithm>
#include <cstdlib>

VL_IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog(UINT templateId, CWnd *parent)
    : m_templateId(templateId), m_parentHwnd(parent ? parent->GetSafeHwnd() : 0) {}

CDialog::~CDialog() {
    if (IsWindow())
        CWnd::DestroyWindow();
}

std::unique_ptr<CWnd> UiCreateControlFor(const UiDlgControl &ctl, DWORD &style, std::string &className) {
    switch (ctl.kind) {
    case UiControlKind::Static:
        className = "Static";
        return std::make_unique<CStatic>();
    case UiControlKind::Edit:
        className = "Edit";
        return std::make_unique<CEdit>();
    case UiControlKind::PushButton:
        className = "Button";
        return std::make_unique<CButton>();
    case UiControlKind::DefPushButton:
        className = "Button";
        style = (style & ~BS_TYPEMASK) | BS_DEFPUSHBUTTON;
        return std::make_unique<CButton>();
    case UiControlKind::CheckBox:
        className = "Button";
        if ((style & BS_TYPEMASK) == 0)
            style |= BS_AUTOCHECKBOX;
        return std::make_unique<CButton>();
    case UiControlKind::RadioButton:
        className = "Button";
        if ((style & BS_TYPEMASK) == 0)
            style |= BS_AUTORADIOBUTTON;
        return std::make_unique<CButton>();
    case UiControlKind::GroupBox:
        className = "Button";
        style = (style & ~BS_TYPEMASK) | BS_GROUPBOX;
        return std::make_unique<CButton>();
    case UiControlKind::ComboBox:
        className = "ComboBox";
        if ((style & CBS_TYPEMASK) == 0)
            style |= CBS_DROPDOWN;
        return std::make_unique<CComboBox>();
    case UiControlKind::ListBox:
        className = "ListBox";
        style |= LBS_NOTIFY;
        return std::make_unique<CListBox>();
    case UiControlKind::ListView:
        className = "SysListView32";
        return std::make_unique<CListCtrl>();
    case UiControlKind::TreeView:
        className = "SysTreeView32";
        return std::make_unique<CTreeCtrl>();
    case UiControlKind::Tab:
        className = "SysTabControl32";
        return std::make_unique<CTabCtrl>();
    case UiControlKind::Spin:
        className = "msctls_updown32";
        return std::make_unique<CSpinButtonCtrl>();
    case UiControlKind::Progress:
        className = "msctls_progress32";
        return std::make_unique<CProgressCtrl>();
    case UiControlKind::DateTime:
        className = "SysDateTimePick32";
        return std::make_unique<CDateTimeCtrl>();
    case UiControlKind::RichEdit:
        className = "RichEdit20A";
        return std::make_unique<CRichEditCtrl>();
    case UiControlKind::Grid:
        className = "GXWND";
        return std::make_unique<CGXGridWnd>();
    case UiControlKind::HotKey:
        className = "msctls_hotkey32";
        return std::make_unique<CHotKeyCtrl>();
    case UiControlKind::Picture:
        className = "Static";
        style = (style & ~SS_TYPEMASK) | SS_BITMAP;
        return std::make_unique<CStatic>();
    case UiControlKind::Custom:
        className = ctl.className;
        return std::make_unique<CWnd>();
    }
    return std::make_unique<CWnd>();
}

BOOL CDialog::CreateDialogWindow(CWnd *parent, DWORD extraStyle) {
    const UiDlgTemplate *tpl = UiDialogTemplates::Instance().Find(m_templateId);
    if (!tpl) {
        UiContext::Get().Log("dialog template " + std::to_string(m_templateId) + " is not registered");
        return FALSE;
    }
    m_anchors.reset();
    CRect rc = DialogUnitsToPixels(0, 0, tpl->cx, tpl->cy);
    DWORD style = (tpl->style & ~WS_VISIBLE) | extraStyle;
    if (extraStyle & WS_CHILD) // a page inside a sheet has no frame of its own
        style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    if (!CreateEx(0, kUiDialogClass, tpl->caption, style, rc, parent, 0))
        return FALSE;
    for (const UiDlgControl &c : tpl->controls) {
        DWORD st = WS_CHILD | WS_VISIBLE | c.style;
        // As in a resource script, controls a person works with are tab stops.
        if (c.kind != UiControlKind::Static && c.kind != UiControlKind::Picture &&
            c.kind != UiControlKind::GroupBox && c.kind != UiControlKind::Progress &&
            c.kind != UiControlKind::Custom &&
            !(c.kind == UiControlKind::RadioButton && !(c.style & WS_GROUP)))
            st |= WS_TABSTOP;
        std::string cls;
        std::unique_ptr<CWnd> ctl = UiCreateControlFor(c, st, cls);
        CRect r = DialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
        if (ctl->CreateEx(0, cls, c.text, st, r, this, c.id))
            m_built.push_back(std::move(ctl));
    }
    return TRUE;
}

void CDialog::OnChildReplaced(CWnd *old) {
    auto it = std::find_if(m_built.begin(), m_built.end(), [&](const auto &p) { return p.get() == old; });
    if (it != m_built.end())
        m_built.erase(it); // destroys the window with the object
    else
        old->DestroyWindow();
}

std::intptr_t CDialog::DoModal() {
    CWnd *parent = FromHandle(m_parentHwnd);
    if (!parent)
        if (UiAppHooks *app = UiAppHooks::Current())
            parent = app->AppMainWindow();
    // The focus goes back where it was when the dialog ends, however it ends.
    const CWnd *focused = GetFocus();
    const HWND focusBefore = focused ? focused->GetSafeHwnd() : 0;
    if (!CreateDialogWindow(parent, 0))
        return -1;
    // The owner stays disabled while the dialog runs, as a modal loop requires.
    CWnd *owner = GetSafeOwner();
    bool disabledOwner = owner && owner->IsWindowEnabled();
    if (disabledOwner)
        owner->EnableWindow(FALSE);
    m_result = IDCANCEL;
    m_modalRunning = true;
    // OnInitDialog returning TRUE gives the focus to the first tab stop.
    if (SendMessage(WM_INITDIALOG) != 0) {
        for (CWnd *c : GetChildren())
            if ((c->GetStyle() & WS_TABSTOP) && c->IsWindowEnabled()) {
                c->SetFocus();
                break;
            }
    }
    ShowWindow(SW_SHOW);
    if (m_modalRunning)
        UiContext::Get().Backend().RunModalLoop(*this);
    m_modalRunning = false;
    if (disabledOwner && owner->IsWindow())
        owner->EnableWindow(TRUE);
    if (IsWindow())
        DestroyWindow();
    m_built.clear();
    // Unless the dialog's work put the focus somewhere else (a window it opened).
    if (CWnd *back = FromHandle(focusBefore);
        !GetFocus() && back && back->IsWindowVisible() && back->IsWindowEnabled())
        back->SetFocus();
    return m_result;
}

BOOL CDialog::Create(UINT templateId, CWnd *parent) {
    if (templateId)
        m_templateId = templateId;
    const UiDlgTemplate *tpl = UiDialogTemplates::Instance().Find(m_templateId);
    if (!CreateDialogWindow(parent ? parent : FromHandle(m_parentHwnd), 0))
        return FALSE;
    SendMessage(WM_INITDIALOG);
    if (tpl && (tpl->style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    if (m_modalRunning)
        m_modalRunning = false;
    else if (IsWindow())
        ShowWindow(SW_HIDE);
}

LRESULT CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const LRESULT result = OnInitDialog();
        // A dialog with a list or preview that does not size itself becomes sizable, its
        // controls following; one with a sizing border of its own lays itself out.
        if (IsWindow() && !(GetStyle() & (WS_CHILD | UiDialogAnchors::kSizingBorder)) &&
            !PlacesOwnControls() && UiDialogAnchors::HoldsGrowingControl(*this)) {
            m_anchors = std::make_unique<UiDialogAnchors>(*this);
            ModifyStyle(0, UiDialogAnchors::kSizingBorder);
        }
        return result;
    }
    const LRESULT result = CWnd::OnWndMsg(message, wParam, lParam);
    if (m_anchors && message == WM_SIZE) {
        CRect client;
        GetClientRect(&client);
        m_anchors->Apply(*this, client.Width(), client.Height());
    }
    if (m_anchors && message == WM_GETMINMAXINFO && lParam) {
        auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
        info->ptMinTrackSize.x = std::max<int>(info->ptMinTrackSize.x, m_anchors->MinimumSize().cx);
        info->ptMinTrackSize.y = std::max<int>(info->ptMinTrackSize.y, m_anchors->MinimumSize().cy);
    }
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) {
    if (CWnd::OnCmdMsg(nID, nCode, pCmdUI, pHasHandler))
        return TRUE;
    if (nCode != CN_COMMAND || (nID != IDOK && nID != IDCANCEL))
        return FALSE;
    if (pHasHandler) {
        *pHasHandler = true;
        return TRUE;
    }
    if (nID == IDOK)
        OnOK();
    else
        OnCancel();
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(const UiMsg &msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && UiContext::Get().Modifiers() == UI_MOD_SHIFT) {
        CWnd *target = FromHandle(msg.hwnd);
        if (target && IsChild(target)) {
            NextDlgCtrl(true);
            return TRUE;
        }
    }
    if (msg.message != WM_KEYDOWN || UiContext::Get().Modifiers() != 0)
        return FALSE;
    CWnd *target = FromHandle(msg.hwnd);
    if (!target || (target != this && !IsChild(target)))
        return FALSE;
    if (msg.wParam == VK_TAB) {
        NextDlgCtrl(false);
        return TRUE;
    }
    if (msg.wParam == VK_ESCAPE) {
        if (target->WantsDialogKey(VK_ESCAPE))
            return FALSE;
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }
    if (msg.wParam == VK_RETURN) {
        // A multi-line edit that wants Enter keeps it.
        if (auto *e = DynamicDowncast<CEdit>(target); e && (e->GetStyle() & ES_WANTRETURN))
            return FALSE;
        if (target->WantsDialogKey(VK_RETURN))
            return FALSE;
        if (auto *b = DynamicDowncast<CButton>(target); b && b->GetButtonStyle() <= BS_DEFPUSHBUTTON) {
            b->Click();
            return TRUE;
        }
        if (auto *b = DynamicDowncast<CButton>(GetDefaultButton()))
            b->Click();
        else
            SendMessage(WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    return FALSE;
}

// --- Items ---

void CDialog::SetDlgItemText(UINT id, const std::string &text) {
    if (CWnd *w = GetDlgItem(id))
        w->SetWindowText(text);
}

std::string CDialog::GetDlgItemText(UINT id) const {
    CWnd *w = GetDlgItem(id);
    return w ? w->GetWindowText() : std::string();
}

void CDialog::SetDlgItemInt(UINT id, int value) {
    SetDlgItemText(id, std::to_string(value));
}

int CDialog::GetDlgItemInt(UINT id, BOOL *ok) const {
    std::string t = GetDlgItemText(id);
    char *end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    bool good = GetDlgItem(id) && end != t.c_str();
    if (ok)
        *ok = good;
    return good ? static_cast<int>(v) : 0;
}

void CDialog::CheckDlgButton(UINT id, int check) {
    if (auto *b = DynamicDowncast<CButton>(GetDlgItem(id)))
        b->SetCheck(check);
}

int CDialog::IsDlgButtonChecked(UINT id) const {
    auto *b = DynamicDowncast<CButton>(GetDlgItem(id));
    return b ? b->GetCheck() : 0;
}

void CDialog::CheckRadioButton(UINT first, UINT last, UINT check) {
    for (CWnd *c : GetChildren())
        if (c->GetDlgCtrlID() >= first && c->GetDlgCtrlID() <= last)
            if (auto *b = DynamicDowncast<CButton>(c))
                b->SetCheck(c->GetDlgCtrlID() == check ? BST_CHECKED : BST_UNCHECKED);
}

UINT CDialog::GetCheckedRadioButton(UINT first, UINT last) const {
    for (CWnd *c : GetChildren())
        if (c->GetDlgCtrlID() >= first && c->GetDlgCtrlID() <= last)
            if (auto *b = DynamicDowncast<CButton>(c); b && b->GetCheck() == BST_CHECKED)
                return c->GetDlgCtrlID();
    return 0;
}

void CDialog::NextDlgCtrl(bool backwards) {
    // The controls that take the focus by Tab, in child order (the template's order).
    std::vector<CWnd *> stops;
    for (CWnd *c : GetChildren())
        if ((c->GetStyle() & WS_TABSTOP) && c->IsWindowVisible() && c->IsWindowEnabled())
            stops.push_back(c);
    if (stops.empty())
        return;
    CWnd *focus = GetFocus();
    while (focus && focus->GetParent() != this)
        focus = focus->GetParent();
    auto it = std::find(stops.begin(), stops.end(), focus);
    size_t n = stops.size(),
           i = it == stops.end() ? (backwards ? 0 : n - 1) : static_cast<size_t>(it - stops.begin());
    GotoDlgCtrl(stops[backwards ? (i + n - 1) % n : (i + 1) % n]);
}

void CDialog::GotoDlgCtrl(CWnd *ctrl) {
    if (!ctrl)
        return;
    ctrl->SetFocus();
    if (auto *e = DynamicDowncast<CEdit>(ctrl))
        e->SetSel(0, -1);
}

void CDialog::MapDialogRect(CRect *rect) const {
    *rect = DialogUnitsToPixels(rect->left, rect->top, rect->Width(), rect->Height());
}

CWnd *CDialog::GetDefaultButton() const {
    for (CWnd *c : GetChildren())
        if (auto *b = DynamicDowncast<CButton>(c); b && b->GetButtonStyle() == BS_DEFPUSHBUTTON)
            return b;
    return GetDlgItem(IDOK);
}

BOOL CDialog::ClickButton(UINT id) {
    auto *b = DynamicDowncast<CButton>(FindDescendant(id));
    return b ? b->Click() : FALSE;
}

BOOL CDialog::TypeInto(UINT id, const std::string &text) {
    CWnd *w = FindDescendant(id);
    if (!w || !w->IsWindowEnabled())
        return FALSE;
    w->SetFocus();
    if (auto *e = DynamicDowncast<CEdit>(w)) {
        if (e->IsReadOnly())
            return FALSE;
        e->SetSel(0, -1);
        e->ReplaceSel(text, TRUE);
        return TRUE;
    }
    if (auto *c = DynamicDowncast<CComboBox>(w)) {
        c->UserType(text);
        return TRUE;
    }
    if (auto *r = DynamicDowncast<CRichEditCtrl>(w)) {
        if (r->IsReadOnly())
            return FALSE;
        r->SetSel(0, -1);
        r->ReplaceSel(text, TRUE);
        return TRUE;
    }
    w->SetWindowText(text);
    return TRUE;
}

std::string DescribeDialog(const CDialog &dlg) {
    return "dialog " + std::to_string(dlg.GetTemplateId()) + " (" + dlg.GetRuntimeClass()->m_lpszClassName +
           ") [" + dlg.GetWindowText() + "]";
}
