// The pages that edit what the library keeps about a host: the server page (one
// host's names, address, URLs and login), the database page (one database of a
// host) and the login dialog shown when a worker needs a user name or password.
// Pages load from their record when shown, validate on OK (a failed check keeps the
// sheet open with the focus in the field) and write back through Apply.
//
// Thread: the user-interface thread.
#pragma once

#include "HostDialogKit.h"
#include "WebHostDefs.h"
#include "ui_dialog.h"
#include "ui_propsheet.h"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>

namespace ZMoravel {

// Dialog templates and control ids.
enum : UINT {
    IDD_HOST_DATABASE = 10003,
    IDD_HOST_LOGIN,
    IDD_HOST_SERVER,
    IDD_CONFIGURE_HOSTS = 10011,
    IDD_HOST_SERVER_PUBMED = 10019,
    IDD_CONFIGURE_PUBMED,
    IDC_DB_DESCRIPTION = 1016,
    IDC_DB_CAPTURE,
    IDC_DB_NAME = 1019,
    IDC_DB_RECORD_FORMAT,
    IDC_DB_GRID = 1067,
    IDC_DB_ENCODING = 20126,
    IDC_HOST_ADDRESS = 1026,
    IDC_HOST_NAME = 1039,
    IDC_HOST_PORT,
    IDC_HOST_SEARCH = 1072,
    IDC_HOST_RETRIEVE,
    IDC_HOST_LINK_URL,
    IDC_HOST_PROMO,
    IDC_HOST_RETRIEVE_LABEL = 1080,
    IDC_HOST_PROMO_LABEL,
    IDC_HOST_AUTO_DISPLAY = 1077,
    IDC_HOST_RESTORE,
    IDC_HOST_DISPLAY_COUNT,
    IDC_LOGIN_REMEMBER = 1049,
    IDC_LOGIN_PASSWORD,
    IDC_LOGIN_PASSWORD_LABEL,
    IDC_LOGIN_USER,
    IDC_LOGIN_USER_LABEL,
    IDC_HOST_LIST = 1030,
    IDC_NEW_HOST = 1033,
    IDC_NEW_DATABASE = 1032,
    IDC_DELETE = 1027,
    IDC_PROPERTIES = 1031,
    IDC_TEST_HOST = 1037,
    IDC_TEST_PROGRESS = 1068,
};
// Ids that run on by one from the first of their group; the templates' numbers stay fixed.
static_assert(IDC_HOST_PORT == 1040 && IDC_HOST_PROMO == 1075 && IDC_HOST_DISPLAY_COUNT == 1079 &&
              IDC_LOGIN_USER_LABEL == 1053);

// Registers the templates of the library's dialogs (once).
void RegisterWebDialogTemplates();

class CHostLoginDlg : public CDialog {
public:
    CHostLoginDlg() : CDialog(IDD_HOST_LOGIN) {}
    BOOL OnInitDialog() override;

    std::string caption;
    std::string userName;
    std::string password;
    int remember = 0;
    bool userRequired = true;
    bool passwordRequired = true;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
};

class CHostServerPage : public CPropertyPage {
public:
    // host: the host edited (for New Host, the new host's record).
    CHostServerPage(CHostArray &hosts, CHost *host);
    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    // Writes the page's values into the host.
    void ApplyTo(CHost *host) const;
    void RestoreDefaults();

    int autoDisplay = 0;
    std::string displayCount = "25";
    std::string hostName, address, searchPrefix, retrieveParams, linkUrl, promotionalCode;
    int userRequired = 0, passwordRequired = 0;
    std::string userName, password;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    // The page's plain host texts with their controls, in the order they are exchanged.
    std::array<std::pair<UINT, std::string *>, 6> HostTexts();
    static UINT TemplateFor(const CHostArray &hosts, const CHost *host);
    CHostArray &m_hosts;
    CHost *m_host;
};

class CHostDatabasePage : public CPropertyPage {
public:
    explicit CHostDatabasePage(CDatabaseRec *record);
    // Writes the page's values into the record.
    void ApplyTo(CDatabaseRec *record) const;

    std::string name, description;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    CDatabaseRec *m_record;
};

} // namespace ZMoravel
