// The web edition's login dialog ("Quiverly Web Login", template 10000): e-mail address and
// password (at most 100 characters each), a "Sign Up" link that opens the server address in
// the browser, OK and Cancel. Run through the prompt provider like every modal dialog.
//
// Thread: user-interface thread.
#pragma once

#include "ui_dialog.h"

#include <string>

namespace penroost {

class CLoginDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 10000;
    static constexpr UINT kSignUpId = 1000, kUserId = 1001, kPasswordId = 1002;
    static constexpr int kMaxChars = 100;

    CLoginDlg();
    static void RegisterTemplate();

    std::string m_user, m_password; // UTF-8

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void OnSignUp();
};

// Fills the dialog with the texts, runs it, and on OK writes the entries back and answers
// true; Cancel answers false and leaves both unchanged.
bool ShowLoginDialog(std::string &password, std::string &user);

} // namespace penroost
