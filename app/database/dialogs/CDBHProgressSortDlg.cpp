// The sort progress dialog: its template, creation with the owner disabled, polling for
// a cancel, and the default progress display of the reference lists.
#include "database/dialogs/CDBHProgressSortDlg.h"

#include "ui_app.h"
#include "ui_context.h"
#include "ui_controls.h"
#include "ui_dlgtemplate.h"
#include "ui_newdlgtemplate.h"

void CProgressSortDlg::RegisterTemplate() {
    auto tpl = NewDialogTemplate(kTemplateId, "Reference List", 186, 62);
    if (!tpl)
        return;
    tpl->Add(UiControlKind::Static, kTextId, "Sort in progress", 7, 7, 172, 10)
        .Add(UiControlKind::Static, 0xFFFF, "Please wait...", 7, 20, 172, 10)
        .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 68, 40, 50, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(std::move(*tpl));
}

CProgressSortDlg::CProgressSortDlg(UINT templateId) : m_templateId(templateId ? templateId : kTemplateId) {
    RegisterTemplate();
}

CProgressSortDlg::~CProgressSortDlg() {
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CProgressSortDlg::Create(CWnd *parent) {
    m_owner = parent ? parent->GetSafeOwner() : nullptr;
    if (!m_owner)
        m_owner = parent;
    if (m_owner && m_owner->IsWindowEnabled()) {
        m_owner->EnableWindow(FALSE);
        m_ownerDisabled = true;
    }
    if (!CDialog::Create(m_templateId, parent)) {
        if (m_ownerDisabled && m_owner)
            m_owner->EnableWindow(TRUE);
        m_ownerDisabled = false;
        return FALSE;
    }
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CProgressSortDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_text.empty())
        SetDlgItemText(kTextId, m_text);
    return TRUE;
}

BOOL CProgressSortDlg::DestroyWindow() {
    if (m_ownerDisabled && m_owner && UiContext::Get().IsWindow(m_owner->GetSafeHwnd()))
        m_owner->EnableWindow(TRUE);
    m_ownerDisabled = false;
    return GetSafeHwnd() ? CDialog::DestroyWindow() : FALSE;
}

bool CProgressSortDlg::CheckCancel() {
    if (m_cancel)
        return true;
    if (CWnd *cancel = GetDlgItem(IDCANCEL))
        cancel->SetFocus();
    // Let waiting messages run, so that a press of Cancel (or Escape) reaches the dialog.
    UiContext::Get().PumpMessages();
    return m_cancel;
}

namespace {

// The reference lists' progress display: the dialog over the main window.
std::unique_ptr<CDBHProgress> MakeSortProgressDisplay(const std::string &text) {
    auto dlg = std::make_unique<CProgressSortDlg>();
    dlg->SetProgressText(text);
    CWinApp *app = CWinApp::GetApp();
    if (!dlg->Create(app ? app->m_pMainWnd : nullptr))
        return nullptr;
    return dlg;
}

} // namespace

void InstallSortProgressDialog() {
    SetRefListProgressFactory(MakeSortProgressDisplay);
}
