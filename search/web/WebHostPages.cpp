// Host, database and login pages.
#include "WebHostPages.h"

#include "MemberTables.h"
#include "WebProfile.h"
#include "WebStrings.h"
#include "ui_app.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_newdlgtemplate.h"

#include <mutex>
#include <utility>

namespace ZMoravel {

namespace {

void RegisterServerTemplate(UINT id, bool pubmed) {
    using K = UiControlKind;
    UiDlgTemplate t = MakeDialogTemplate(id, "Server", 260, 200, WS_CHILD);
    t.Add(K::CheckBox, IDC_HOST_AUTO_DISPLAY,
          pubmed ? "Automatically display the internet search results" : "Auto Display", 7, 5, 200, 10)
        .Add(K::Edit, IDC_HOST_DISPLAY_COUNT, "", 210, 4, 30, 12)
        .Add(K::Static, 0, "Host name:", 7, 22, 70, 10)
        .Add(K::Edit, IDC_HOST_NAME, "", 80, 20, 170, 12, WS_TABSTOP)
        .Add(K::Static, 0, "Server Address:", 7, 38, 70, 10)
        .Add(K::Edit, IDC_HOST_ADDRESS, "", 80, 36, 170, 12, WS_TABSTOP)
        .Add(K::Edit, IDC_HOST_PORT, "", 80, 52, 40, 12)
        .Add(K::Static, 0, "Search:", 7, 70, 70, 10)
        .Add(K::Edit, IDC_HOST_SEARCH, "", 80, 68, 170, 12, WS_TABSTOP)
        .Add(K::Static, IDC_HOST_RETRIEVE_LABEL, "Retrieve:", 7, 86, 70, 10)
        .Add(K::Edit, IDC_HOST_RETRIEVE, "", 80, 84, 170, 12, WS_TABSTOP)
        .Add(K::Static, 0, "Link URL:", 7, 102, 70, 10)
        .Add(K::Edit, IDC_HOST_LINK_URL, "", 80, 100, 170, 12, WS_TABSTOP)
        .Add(K::Static, IDC_HOST_PROMO_LABEL, "Promotional code:", 7, 118, 70, 10)
        .Add(K::Edit, IDC_HOST_PROMO, "", 80, 116, 170, 12, pubmed ? 0 : WS_DISABLED)
        .Add(K::CheckBox, IDC_HOST_USER_REQUIRED, "Requires U&sername:", 7, 136, 80, 10, WS_TABSTOP)
        .Add(K::Edit, IDC_HOST_USER, "", 90, 134, 160, 12, WS_TABSTOP)
        .Add(K::CheckBox, IDC_HOST_PASSWORD_REQUIRED, "Requires &Password:", 7, 152, 80, 10, WS_TABSTOP)
        .Add(K::Edit, IDC_HOST_PASSWORD, "", 90, 150, 160, 12, WS_TABSTOP)
        .Add(K::PushButton, IDC_HOST_RESTORE, "Restore Defaults", 7, 175, 80, 14, WS_TABSTOP);
    UiDialogTemplates::Instance().Register(t);
}

} // namespace

void RegisterWebDialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using K = UiControlKind;
        RegisterServerTemplate(IDD_HOST_SERVER, false);
        RegisterServerTemplate(IDD_HOST_SERVER_PUBMED, true);

        UiDlgTemplate db = MakeDialogTemplate(IDD_HOST_DATABASE, "Database", 260, 120, WS_CHILD);
        db.Add(K::Static, 0, "Database &Name:", 7, 7, 70, 10)
            .Add(K::Edit, IDC_DB_NAME, "", 80, 5, 170, 12, WS_TABSTOP)
            .Add(K::Static, 0, "&Description:", 7, 23, 70, 10)
            .Add(K::Edit, IDC_DB_DESCRIPTION, "", 80, 21, 170, 40, WS_TABSTOP | ES_MULTILINE);
        UiDialogTemplates::Instance().Register(db);

        UiDlgTemplate login = MakeDialogTemplate(IDD_HOST_LOGIN, "Login", 200, 90);
        login.Add(K::Static, IDC_LOGIN_USER_LABEL, "User &Name:", 7, 9, 50, 10)
            .Add(K::Edit, IDC_LOGIN_USER, "", 60, 7, 130, 12, WS_TABSTOP)
            .Add(K::Static, IDC_LOGIN_PASSWORD_LABEL, "Pass&word:", 7, 27, 50, 10)
            .Add(K::Edit, IDC_LOGIN_PASSWORD, "", 60, 25, 130, 12, WS_TABSTOP)
            .Add(K::CheckBox, IDC_LOGIN_REMEMBER, "&Remember login information", 7, 45, 150, 10, WS_TABSTOP)
            .Add(K::DefPushButton, IDOK, "OK", 30, 68, 45, 14, WS_TABSTOP)
            .Add(K::PushButton, IDCANCEL, "Cancel", 80, 68, 45, 14, WS_TABSTOP)
            .Add(K::PushButton, 9, "Help", 130, 68, 45, 14, WS_TABSTOP);
        UiDialogTemplates::Instance().Register(login);

        for (UINT id : {IDD_CONFIGURE_HOSTS, IDD_CONFIGURE_PUBMED}) {
            bool full = id == IDD_CONFIGURE_HOSTS;
            UiDlgTemplate c = MakeDialogTemplate(id, "Configure Hosts", 320, 200);
            c.Add(K::TreeView, IDC_HOST_LIST, "", 7, 7, 240, 170, WS_TABSTOP);
            AddHostDialogButtons(c, 255, "Cancel", "Help");
            c.Add(K::Progress, IDC_TEST_PROGRESS, "", 7, 182, 240, 10);
            if (full) {
                AddHostButtons(c, 255, 65,
                               {{IDC_NEW_HOST, "New &Host"},
                                {IDC_NEW_DATABASE, "New &Database"},
                                {IDC_DELETE, "De&lete"}});
                AddHostButtons(c, 255, 133, {{IDC_TEST_HOST, LoadWebString(WebStr::TestAll)}});
            }
            AddHostButtons(c, 255, 116, {{IDC_PROPERTIES, "&Properties"}});
            UiDialogTemplates::Instance().Register(c);
        }
    });
}

// ---- login ----

BOOL CHostLoginDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(caption);
    if (!passwordRequired) {
        GetDlgItem(IDC_LOGIN_PASSWORD_LABEL)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_LOGIN_PASSWORD)->ShowWindow(SW_HIDE);
    }
    if (!userRequired) {
        // The password takes the place of the user name.
        CWnd *userLabel = GetDlgItem(IDC_LOGIN_USER_LABEL);
        CWnd *user = GetDlgItem(IDC_LOGIN_USER);
        userLabel->ShowWindow(SW_HIDE);
        user->ShowWindow(SW_HIDE);
        const UiDlgTemplate *t = UiDialogTemplates::Instance().Find(IDD_HOST_LOGIN);
        for (auto [from, to] : {std::pair{IDC_LOGIN_USER_LABEL, IDC_LOGIN_PASSWORD_LABEL},
                                std::pair{IDC_LOGIN_USER, IDC_LOGIN_PASSWORD}}) {
            const UiDlgControl *c = t->FindControl(from);
            GetDlgItem(to)->MoveWindow(DialogUnitsToPixels(c->x, c->y, c->cx, c->cy));
        }
    }
    return TRUE;
}

void CHostLoginDlg::DoDataExchange(CDataExchange *pDX) {
    DDX_HostText(pDX, IDC_LOGIN_USER, userName);
    DDX_HostText(pDX, IDC_LOGIN_PASSWORD, password);
    DDX_Check(pDX, IDC_LOGIN_REMEMBER, remember);
}

// ---- server page ----

UINT CHostServerPage::TemplateFor(const CHostArray &hosts, const CHost *host) {
    if (host)
        return EqualNoCase(host->hostName, "PubMed") ? IDD_HOST_SERVER_PUBMED : IDD_HOST_SERVER;
    return hosts.size() == 1 && EqualNoCase(hosts[0]->hostName, "PubMed") ? IDD_HOST_SERVER_PUBMED
                                                                          : IDD_HOST_SERVER;
}

namespace {

// The host's texts the server page edits, by the page's own copy.
const std::pair<std::string CHost::*, std::string CHostServerPage::*> kPageTexts[] = {
    {&CHost::hostName, &CHostServerPage::hostName},
    {&CHost::address, &CHostServerPage::address},
    {&CHost::searchPrefix, &CHostServerPage::searchPrefix},
    {&CHost::retrieveParams, &CHostServerPage::retrieveParams},
    {&CHost::linkUrl, &CHostServerPage::linkUrl},
    {&CHost::promotionalCode, &CHostServerPage::promotionalCode},
    {&CHost::userName, &CHostServerPage::userName},
    {&CHost::password, &CHostServerPage::password},
};

} // namespace

CHostServerPage::CHostServerPage(CHostArray &hosts, CHost *host)
    : CPropertyPage(TemplateFor(hosts, host)), m_hosts(hosts), m_host(host) {
    RegisterWebDialogTemplates();
    if (host) {
        LoadFields(*host, *this, kPageTexts);
        userRequired = host->userRequired;
        passwordRequired = host->passwordRequired;
    }
    const std::string section = LoadWebString(WebStr::InternetSearchSection);
    autoDisplay = WebProfile::GetInt(section, LoadWebString(WebStr::DisplayResults), 0);
    displayCount = std::to_string(WebProfile::GetInt(section, LoadWebString(WebStr::NumberToDisplay), 25));
    MapCommand(IDC_HOST_RESTORE, [this] { RestoreDefaults(); });
    MapCommand(IDC_HOST_AUTO_DISPLAY, [this] {
        GetDlgItem(IDC_HOST_DISPLAY_COUNT)->EnableWindow(IsDlgButtonChecked(IDC_HOST_AUTO_DISPLAY));
    });
}

BOOL CHostServerPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    HideControls(*this, {IDC_HOST_PORT});
    if (GetTemplateId() == IDD_HOST_SERVER)
        HideControls(*this, {IDC_HOST_AUTO_DISPLAY, IDC_HOST_DISPLAY_COUNT, IDC_HOST_RETRIEVE_LABEL,
                             IDC_HOST_RETRIEVE});
    else
        HideControls(*this, {IDC_HOST_PROMO_LABEL, IDC_HOST_PROMO});
    GetDlgItem(IDC_HOST_DISPLAY_COUNT)->EnableWindow(autoDisplay != 0);
    return TRUE;
}

std::array<std::pair<UINT, std::string *>, 6> CHostServerPage::HostTexts() {
    return {{{IDC_HOST_NAME, &hostName},
             {IDC_HOST_ADDRESS, &address},
             {IDC_HOST_SEARCH, &searchPrefix},
             {IDC_HOST_RETRIEVE, &retrieveParams},
             {IDC_HOST_LINK_URL, &linkUrl},
             {IDC_HOST_PROMO, &promotionalCode}}};
}

void CHostServerPage::DoDataExchange(CDataExchange *pDX) {
    DDX_Check(pDX, IDC_HOST_AUTO_DISPLAY, autoDisplay);
    DDX_HostText(pDX, IDC_HOST_DISPLAY_COUNT, displayCount, 3);
    for (const auto &[id, text] : HostTexts())
        DDX_HostText(pDX, id, *text);
    DDX_HostLogin(pDX, userRequired, userName, passwordRequired, password);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (hostName.empty())
        FailField(pDX, IDC_HOST_NAME, LoadWebString(WebStr::NeedHostName));
    for (CHost *other : m_hosts.hosts)
        if (other != m_host && EqualNoCase(other->hostName, hostName))
            FailField(pDX, IDC_HOST_NAME, FormatWebString(WebStr::DuplicateHostName, hostName.c_str()));
    if (address.empty())
        FailField(pDX, IDC_HOST_ADDRESS, LoadWebString(WebStr::NeedHostAddress));
}

BOOL CHostServerPage::OnApply() {
    const std::string section = LoadWebString(WebStr::InternetSearchSection);
    WebProfile::WriteInt(section, LoadWebString(WebStr::DisplayResults), autoDisplay);
    WebProfile::WriteInt(section, LoadWebString(WebStr::NumberToDisplay), std::atoi(displayCount.c_str()));
    return CPropertyPage::OnApply();
}

void CHostServerPage::ApplyTo(CHost *host) const {
    StoreFields(*this, *host, kPageTexts);
    host->userRequired = userRequired != 0;
    host->passwordRequired = passwordRequired != 0;
}

void CHostServerPage::RestoreDefaults() {
    if (!m_host)
        return;
    std::vector<std::string> f = ReadDefaultValues(m_host->hostName);
    if (f.empty())
        return;
    // Fields the entry does not restore keep what was typed in them.
    for (const auto &[id, text] : HostTexts())
        *text = GetDlgItemText(id);
    userName = GetDlgItemText(IDC_HOST_USER);
    password = GetDlgItemText(IDC_HOST_PASSWORD);
    userRequired = IsDlgButtonChecked(IDC_HOST_USER_REQUIRED);
    passwordRequired = IsDlgButtonChecked(IDC_HOST_PASSWORD_REQUIRED);
    autoDisplay = IsDlgButtonChecked(IDC_HOST_AUTO_DISPLAY);
    displayCount = GetDlgItemText(IDC_HOST_DISPLAY_COUNT);
    std::string *texts[] = {&hostName, &address,      nullptr,         &userName, nullptr,
                            &password, &searchPrefix, &retrieveParams, &linkUrl};
    for (size_t i = 0; i < f.size() && i < 9; ++i) {
        if (i == 2)
            userRequired = std::atoi(f[i].c_str()) != 0;
        else if (i == 4)
            passwordRequired = std::atoi(f[i].c_str()) != 0;
        else
            *texts[i] = f[i];
    }
    if (f.size() > 9) {
        promotionalCode = f[9];
        autoDisplay = 0;
        displayCount = "25";
    }
    UpdateData(FALSE);
}

// ---- database page ----

CHostDatabasePage::CHostDatabasePage(CDatabaseRec *record)
    : CPropertyPage(IDD_HOST_DATABASE), name(record->name), description(record->description),
      m_record(record) {
    RegisterWebDialogTemplates();
}

void CHostDatabasePage::DoDataExchange(CDataExchange *pDX) {
    DDX_Text(pDX, IDC_DB_NAME, name);
    DDX_Text(pDX, IDC_DB_DESCRIPTION, description);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (name.empty())
        FailField(pDX, IDC_DB_NAME, LoadWebString(WebStr::NeedDatabaseName));
    if (m_record->owner)
        for (CDatabaseRec *other : m_record->owner->databases)
            if (other != m_record && EqualNoCase(other->name, name))
                FailField(pDX, IDC_DB_NAME, FormatWebString(WebStr::DuplicateDatabaseName, name.c_str()));
}

void CHostDatabasePage::ApplyTo(CDatabaseRec *record) const {
    record->name = name;
    record->description = description;
}

} // namespace ZMoravel
