// The login dialog.
#include "WebLogin.h"

#include "DialogTemplates.h"
#include "VlCodePage.h"
#include "WebAddress.h"
#include "WebPrefs.h"

#include "ui_app.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"

namespace penroost {

void CLoginDlg::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = DialogTemplate(kTemplateId, "Quiverly Web Login", 257, 63);
        tpl.Add(UiControlKind::Static, 0xFFFF, "E-mail address:", 7, 9, 56, 8)
            .Add(UiControlKind::Edit, kUserId, "", 66, 7, 130, 13, ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Password:", 7, 27, 56, 8)
            .Add(UiControlKind::Edit, kPasswordId, "", 66, 25, 130, 13,
                 ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP)
            .Add(UiControlKind::PushButton, kSignUpId, "Sign Up", 7, 44, 40, 13, WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "for an account - it's fast and easy!", 50, 47, 146, 8)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 203, 7, 47, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 203, 25, 47, 14, WS_TABSTOP);
        return tpl;
    });
}

CLoginDlg::CLoginDlg() : CDialog(kTemplateId, nullptr) {
    RegisterTemplate();
    MapCommand(kSignUpId, [this] { OnSignUp(); });
}

BOOL CLoginDlg::OnInitDialog() {
    return CDialog::OnInitDialog();
}

namespace {

// At most kMaxChars characters (not bytes: the texts are UTF-8).
void LimitChars(CDataExchange *pDX, const std::string &value) {
    if (!pDX->m_bSaveAndValidate) {
        DDV_MaxChars(pDX, value, CLoginDlg::kMaxChars); // limits the edit control
        return;
    }
    if (vl::os::Utf8ToWide(value).size() > size_t(CLoginDlg::kMaxChars)) {
        UiMessageBox("Please enter no more than " + std::to_string(CLoginDlg::kMaxChars) + " characters.",
                     MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
}

} // namespace

void CLoginDlg::DoDataExchange(CDataExchange *pDX) {
    DDX_Text(pDX, kUserId, m_user);
    LimitChars(pDX, m_user);
    DDX_Text(pDX, kPasswordId, m_password);
    LimitChars(pDX, m_password);
}

void CLoginDlg::OnSignUp() {
    if (!OpenUrlInBrowser(WebServerAddress()))
        UiMessageBeep(MB_OK);
}

bool ShowLoginDialog(std::string &password, std::string &user) {
    CLoginDlg dlg;
    dlg.m_user = user;
    dlg.m_password = password;
    if (dlg.DoModal() != IDOK)
        return false;
    user = dlg.m_user;
    password = dlg.m_password;
    return true;
}

} // namespace penroost
