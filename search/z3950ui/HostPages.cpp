// Host and database pages of the Z39.50 library.
#include "HostPages.h"

#include "MemberTables.h"
#include "SocketLink.h"
#include "StringTable.h"
#include "ui_app.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"

#include <mutex>

namespace ZFarrowgate {

namespace {

// Record types in list order, with their record-syntax numbers and texts.
const struct {
    int number;
    int text;
} kRecordTypes[] = {{3, 20042}, {0, 20046}, {4, 20045}, {6, 20044}, {7, 20040}, {2, 20043}};

} // namespace

void RegisterZ3950DialogTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using K = UiControlKind;
        UiDlgTemplate server = MakeDialogTemplate(IDD_Z_SERVER, "Server", 260, 220, WS_CHILD);
        server.Add(K::Static, 0, "Host &Name:", 7, 7, 90, 10)
            .Add(K::Edit, IDC_Z_NAME, "", 100, 5, 150, 12, WS_TABSTOP)
            .Add(K::Static, 0, "&Domain Name or IP Address:", 7, 23, 90, 10)
            .Add(K::Edit, IDC_Z_ADDRESS, "", 100, 21, 150, 12, WS_TABSTOP)
            .Add(K::Static, 0, "Port Nu&mber:", 7, 39, 90, 10)
            .Add(K::Edit, IDC_Z_PORT, "", 100, 37, 40, 12, WS_TABSTOP)
            .Add(K::Static, 0, "L&ibrary Type:", 7, 55, 90, 10)
            .Add(K::Edit, IDC_Z_LIBRARY_TYPE, "", 100, 53, 150, 12, WS_TABSTOP)
            .Add(K::Static, 0, "L&ocation (Country; State/Prov) :", 7, 71, 90, 10)
            .Add(K::Edit, IDC_Z_LOCATION, "", 100, 69, 150, 12, WS_TABSTOP)
            .Add(K::Static, 0, "&URL:", 7, 87, 90, 10)
            .Add(K::Edit, IDC_Z_URL, "", 100, 85, 150, 12, WS_TABSTOP)
            .Add(K::Static, 0, "D&escription:", 7, 103, 90, 10)
            .Add(K::Edit, IDC_Z_DESCRIPTION, "", 100, 101, 150, 40, WS_TABSTOP | ES_MULTILINE)
            .Add(K::CheckBox, IDC_HOST_USER_REQUIRED, "Requires U&sername:", 7, 150, 90, 10, WS_TABSTOP)
            .Add(K::Edit, IDC_HOST_USER, "", 100, 148, 150, 12, WS_TABSTOP)
            .Add(K::CheckBox, IDC_HOST_PASSWORD_REQUIRED, "Requires &Password:", 7, 166, 90, 10, WS_TABSTOP)
            .Add(K::Edit, IDC_HOST_PASSWORD, "", 100, 164, 150, 12, WS_TABSTOP);
        UiDialogTemplates::Instance().Register(server);

        UiDlgTemplate db = MakeDialogTemplate(IDD_Z_DATABASE, "Database", 330, 230, WS_CHILD);
        db.Add(K::Static, 0, "Database &Name:", 7, 7, 70, 10)
            .Add(K::Edit, IDC_Z_DB_NAME, "", 80, 5, 170, 12, WS_TABSTOP)
            .Add(K::Static, 0, "&Description:", 7, 23, 70, 10)
            .Add(K::Edit, IDC_Z_DB_DESCRIPTION, "", 80, 21, 170, 12, WS_TABSTOP)
            .Add(K::Static, 0, "&Record Type:", 7, 39, 70, 10)
            .Add(K::ComboBox, IDC_Z_DB_RECORD_TYPE, "", 80, 37, 100, 80, WS_TABSTOP | CBS_DROPDOWNLIST)
            .Add(K::Static, 0, "&Text:", 7, 55, 70, 10)
            .Add(K::ComboBox, IDC_Z_DB_TEXT, "", 80, 53, 100, 40, WS_TABSTOP | CBS_DROPDOWNLIST)
            .Add(K::Static, 0, "&Search Fields:", 7, 72, 100, 10)
            .Add(K::Grid, IDC_Z_DB_ATTRIBUTES, "", 7, 84, 316, 140, WS_TABSTOP | WS_VSCROLL);
        UiDialogTemplates::Instance().Register(db);

        UiDlgTemplate status =
            MakeDialogTemplate(IDD_Z_STATUS, "Z39.50 Server Information", 260, 200, WS_CHILD);
        const char *optionNames[14] = {"Search",
                                       "Present",
                                       "Delete",
                                       "Resource Report",
                                       "Scan",
                                       "Sort",
                                       "Extended Services",
                                       "Trigger Resource Control",
                                       "Level 1 Segmentation",
                                       "Level 2 Segmentation",
                                       "Concurrent Operations",
                                       "Named Result Sets",
                                       "Resource Control",
                                       "Access Control"};
        for (int i = 0; i < 14; ++i)
            status.Add(K::CheckBox, kStatusOptionIds[i], optionNames[i], 7 + (i / 7) * 125, 7 + (i % 7) * 12,
                       120, 10);
        int y = 95;
        for (auto [id, label] :
             {std::pair{IDC_STATUS_VERSION, "Z39.50 Version:"}, std::pair{IDC_STATUS_ID, "ID:"},
              std::pair{IDC_STATUS_NAME, "Name:"}, std::pair{IDC_STATUS_IMPL_VERSION, "Ver:"},
              std::pair{IDC_STATUS_USER_INFO, "User Info:"}}) {
            status.Add(K::Static, 0, label, 7, y, 60, 10).Add(K::Static, id, "", 70, y, 180, 10);
            y += 14;
        }
        status.Add(K::Static, IDC_STATUS_RESULT, "", 7, y + 4, 240, 10);
        UiDialogTemplates::Instance().Register(status);

        UiDlgTemplate proxy = MakeDialogTemplate(IDD_Z_PROXY, "General", 240, 150, WS_CHILD);
        proxy
            .Add(K::RadioButton, IDC_PROXY_NONE, "&Not using a Proxy Server", 7, 7, 150, 10,
                 WS_TABSTOP | WS_GROUP)
            .Add(K::RadioButton, IDC_PROXY_SOCKS4, "SOCKS V&4", 7, 20, 150, 10)
            .Add(K::RadioButton, IDC_PROXY_SOCKS5, "SOCKS V&5", 7, 33, 150, 10)
            .Add(K::Static, 0, "&Proxy Server Address:", 7, 50, 80, 10, WS_GROUP)
            .Add(K::Edit, IDC_PROXY_ADDRESS, "", 90, 48, 140, 12, WS_TABSTOP)
            .Add(K::Static, 0, "P&ort:", 7, 66, 80, 10)
            .Add(K::Edit, IDC_PROXY_PORT, "", 90, 64, 40, 12, WS_TABSTOP)
            .Add(K::CheckBox, IDC_PROXY_DNS, "Proxy Server will perform &DNS", 7, 82, 150, 10, WS_TABSTOP)
            .Add(K::Static, 0, "&Username:", 7, 98, 80, 10)
            .Add(K::Edit, IDC_PROXY_USER, "", 90, 96, 140, 12, WS_TABSTOP)
            .Add(K::Static, 0, "Pass&word:", 7, 114, 80, 10)
            .Add(K::Edit, IDC_PROXY_PASSWORD, "", 90, 112, 140, 12, WS_TABSTOP);
        UiDialogTemplates::Instance().Register(proxy);

        for (UINT id : {IDD_Z_CONFIGURE, IDD_Z_CONFIGURE_REDUCED}) {
            bool full = id == IDD_Z_CONFIGURE;
            UiDlgTemplate c = MakeDialogTemplate(id, "Configure Hosts", 330, 220);
            c.Add(K::TreeView, IDC_Z_TREE, "", 7, 7, 250, 185, WS_TABSTOP);
            AddHostDialogButtons(c, 265, "&Cancel", "&Help");
            AddHostButtons(c, 265, 65,
                           {{IDC_Z_NEW_HOST, "&New Host"},
                            {IDC_Z_NEW_DATABASE, "Ne&w Database"},
                            {IDC_Z_DELETE, "&Delete"},
                            {IDC_Z_PROPERTIES, "&Properties"}});
            if (full) {
                AddHostButtons(c, 265, 133,
                               {{IDC_Z_PROXY, "Pro&xy Server"},
                                {IDC_Z_PORTS, "Po&rt Numbers"},
                                {IDC_Z_TEST_HOST, "&Test Host"},
                                {IDC_Z_TEST_ALL, LoadResourceString(20067)}});
                c.Add(K::Progress, IDC_Z_PROGRESS, "", 7, 198, 250, 10);
            }
            UiDialogTemplates::Instance().Register(c);
        }
    });
}

// ---- server page ----

namespace {

// The host's fields the server page edits, by the page's own copy.
const std::pair<std::string CHost::*, std::string CHostServerPage::*> kServerTexts[] = {
    {&CHost::m_name, &CHostServerPage::name},
    {&CHost::m_address, &CHostServerPage::address},
    {&CHost::m_libraryType, &CHostServerPage::libraryType},
    {&CHost::m_location, &CHostServerPage::location},
    {&CHost::m_url, &CHostServerPage::url},
    {&CHost::m_description, &CHostServerPage::description},
    {&CHost::m_userName, &CHostServerPage::userName},
    {&CHost::m_password, &CHostServerPage::password},
};
const std::pair<int32_t CHost::*, int CHostServerPage::*> kServerNumbers[] = {
    {&CHost::m_port, &CHostServerPage::port},
    {&CHost::m_requiresUserName, &CHostServerPage::requiresUserName},
    {&CHost::m_requiresPassword, &CHostServerPage::requiresPassword},
};

// The proxy settings the proxy page edits (the protocol has a rule of its own).
const std::pair<std::string ProxySettings::*, std::string CProxyServerPage::*> kProxyTexts[] = {
    {&ProxySettings::address, &CProxyServerPage::address},
    {&ProxySettings::user, &CProxyServerPage::user},
    {&ProxySettings::password, &CProxyServerPage::password},
};
const std::pair<int32_t ProxySettings::*, int CProxyServerPage::*> kProxyNumbers[] = {
    {&ProxySettings::port, &CProxyServerPage::port},
    {&ProxySettings::handleDns, &CProxyServerPage::handleDns},
};

} // namespace

CHostServerPage::CHostServerPage(const CHostArray &hosts, const CHost *edited)
    : CPropertyPage((RegisterZ3950DialogTemplates(), IDD_Z_SERVER)), m_hosts(hosts), m_edited(edited) {
    if (edited) {
        LoadFields(*edited, *this, kServerTexts);
        LoadFields(*edited, *this, kServerNumbers);
    }
}

void CHostServerPage::DoDataExchange(CDataExchange *pDX) {
    DDX_HostText(pDX, IDC_Z_NAME, name);
    DDX_HostText(pDX, IDC_Z_ADDRESS, address);
    DDX_Text(pDX, IDC_Z_PORT, port);
    DDV_MinMaxInt(pDX, port, 0, 32767);
    DDX_Text(pDX, IDC_Z_LIBRARY_TYPE, libraryType);
    DDX_Text(pDX, IDC_Z_LOCATION, location);
    DDX_HostText(pDX, IDC_Z_URL, url);
    DDX_HostText(pDX, IDC_Z_DESCRIPTION, description, 32767);
    DDX_HostLogin(pDX, requiresUserName, userName, requiresPassword, password);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (name.empty())
        FailField(pDX, IDC_Z_NAME, LoadResourceString(20017));
    for (const CHost *other : m_hosts)
        if (other != m_edited && HostTextEqualsNoCase(other->m_name, name))
            FailField(pDX, IDC_Z_NAME, FormatResource(20028, name.c_str()));
    if (address.empty())
        FailField(pDX, IDC_Z_ADDRESS, LoadResourceString(20025));
    for (const CHost *other : m_hosts)
        if (other != m_edited && HostTextEqualsNoCase(other->m_address, address) && other->m_port == port)
            FailField(pDX, IDC_Z_ADDRESS,
                      FormatResource(20002, address.c_str(), port, other->m_name.c_str()));
}

void CHostServerPage::StoreToHost(CHost *host) const {
    StoreFields(*this, *host, kServerTexts);
    StoreFields(*this, *host, kServerNumbers);
}

// ---- database page ----

CHostDatabasePage::CHostDatabasePage(const CHost *owner, const CDatabaseDef *edited)
    : CPropertyPage((RegisterZ3950DialogTemplates(), IDD_Z_DATABASE)), m_owner(owner), m_edited(edited) {
    if (edited) {
        name = edited->m_name;
        description = edited->m_description;
        recordType = edited->m_recordType;
        characterSet = edited->m_characterSet;
        attributes = edited->m_fields;
    } else {
        attributes = DefaultSearchAttributes();
    }
}

BOOL CHostDatabasePage::OnInitDialog() {
    auto *types = DynamicDowncast<CComboBox>(GetDlgItem(IDC_Z_DB_RECORD_TYPE));
    for (const auto &t : kRecordTypes)
        types->SetItemData(types->AddString(LoadResourceString(t.text)),
                           static_cast<std::uintptr_t>(t.number));
    auto *text = DynamicDowncast<CComboBox>(GetDlgItem(IDC_Z_DB_TEXT));
    text->SetItemData(text->AddString("ANSEL"), 0);
    text->SetItemData(text->AddString("Latin-1"), 1);
    m_grid = std::make_unique<CSrchAttrGrid>();
    if (m_grid->SubclassDlgItem(IDC_Z_DB_ATTRIBUTES, this)) {
        CRect client;
        m_grid->GetClientRect(&client);
        m_grid->Setup(client.Width());
    } else {
        m_grid.reset();
    }
    return CPropertyPage::OnInitDialog();
}

void CHostDatabasePage::DoDataExchange(CDataExchange *pDX) {
    DDX_Text(pDX, IDC_Z_DB_NAME, name);
    DDX_Text(pDX, IDC_Z_DB_DESCRIPTION, description);
    for (auto [id, value] :
         {std::pair{IDC_Z_DB_RECORD_TYPE, &recordType}, std::pair{IDC_Z_DB_TEXT, &characterSet}}) {
        auto *combo = DynamicDowncast<CComboBox>(pDX->PrepareCtrl(id));
        if (!pDX->m_bSaveAndValidate) {
            combo->SetCurSel(-1);
            for (int i = 0; i < combo->GetCount(); ++i)
                if (static_cast<int>(combo->GetItemData(i)) == *value)
                    combo->SetCurSel(i);
        } else {
            int sel = combo->GetCurSel();
            *value = sel < 0 ? -1 : static_cast<int>(combo->GetItemData(sel));
        }
    }
    if (m_grid && !pDX->m_bSaveAndValidate)
        m_grid->LoadAttributes(attributes);
    if (!pDX->m_bSaveAndValidate)
        return;
    if (m_grid) {
        // Entries past the grid's rows are kept behind the ones it shows.
        std::vector<SrchAttrItem> shown;
        m_grid->StoreAttributes(shown);
        if (attributes.size() > CSrchAttrGrid::kRows)
            shown.insert(shown.end(), attributes.begin() + CSrchAttrGrid::kRows, attributes.end());
        attributes = std::move(shown);
    }
    if (name.empty())
        FailField(pDX, IDC_Z_DB_NAME, LoadResourceString(20009));
    if (m_owner)
        for (const CDatabaseDef *other : *m_owner)
            if (other != m_edited && HostTextEqualsNoCase(other->m_name, name))
                FailField(pDX, IDC_Z_DB_NAME, FormatResource(20010, name.c_str()));
}

void CHostDatabasePage::StoreToDefinition(CDatabaseDef *def) const {
    def->m_name = name;
    def->m_description = description;
    def->m_recordType = recordType;
    def->m_characterSet = characterSet;
    def->m_fields = attributes;
}

// ---- status page ----

CHostStatusPage::CHostStatusPage(const InitInfo &info, bool answered)
    : CPropertyPage((RegisterZ3950DialogTemplates(), IDD_Z_STATUS)), m_info(info), m_answered(answered) {
    // The boxes show what the server said: a click changes nothing.
    for (int i = 0; i < 14; ++i)
        MapCommand(kStatusOptionIds[i],
                   [this, i] { CheckDlgButton(kStatusOptionIds[i], m_info.options[i] ? 1 : 0); });
}

BOOL CHostStatusPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < 14; ++i)
        CheckDlgButton(kStatusOptionIds[i], m_info.options[i] ? 1 : 0);
    if (m_info.version != 0)
        SetDlgItemText(IDC_STATUS_VERSION, FormatResource(20071, m_info.version));
    SetDlgItemText(IDC_STATUS_ID, m_info.implementationId);
    SetDlgItemText(IDC_STATUS_NAME, m_info.implementationName);
    SetDlgItemText(IDC_STATUS_IMPL_VERSION, m_info.implementationVersion);
    SetDlgItemText(IDC_STATUS_USER_INFO, m_info.userInformation);
    SetDlgItemText(IDC_STATUS_RESULT, LoadResourceString(m_answered ? 20064 : 20063));
    return TRUE;
}

// ---- proxy page ----

CProxyServerPage::CProxyServerPage() : CPropertyPage((RegisterZ3950DialogTemplates(), IDD_Z_PROXY)) {
    ProxySettings p = ProxySettings::Load();
    protocol = m_storedProtocol = p.protocol;
    LoadFields(p, *this, kProxyTexts);
    LoadFields(p, *this, kProxyNumbers);
    for (UINT id : {IDC_PROXY_NONE, IDC_PROXY_SOCKS4, IDC_PROXY_SOCKS5})
        MapCommand(id, [this] { UpdateEnabling(); });
}

BOOL CProxyServerPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    UpdateEnabling();
    return TRUE;
}

void CProxyServerPage::UpdateEnabling() {
    bool proxy = !IsDlgButtonChecked(IDC_PROXY_NONE);
    for (UINT id : {IDC_PROXY_ADDRESS, IDC_PROXY_PORT, IDC_PROXY_DNS, IDC_PROXY_USER})
        GetDlgItem(id)->EnableWindow(proxy);
    GetDlgItem(IDC_PROXY_PASSWORD)->EnableWindow(IsDlgButtonChecked(IDC_PROXY_SOCKS5));
}

void CProxyServerPage::DoDataExchange(CDataExchange *pDX) {
    DDX_Radio(pDX, IDC_PROXY_NONE, protocol);
    DDX_Text(pDX, IDC_PROXY_ADDRESS, address);
    DDX_Text(pDX, IDC_PROXY_PORT, port);
    DDV_MinMaxInt(pDX, port, 0, 32767);
    DDX_Check(pDX, IDC_PROXY_DNS, handleDns);
    DDX_Text(pDX, IDC_PROXY_USER, user);
    DDX_Text(pDX, IDC_PROXY_PASSWORD, password);
}

BOOL CProxyServerPage::OnApply() {
    ProxySettings p;
    // A protocol that no button stands for stays as stored.
    p.protocol = protocol < 0 ? m_storedProtocol : protocol;
    StoreFields(*this, p, kProxyTexts);
    StoreFields(*this, p, kProxyNumbers);
    p.Store();
    return CPropertyPage::OnApply();
}

} // namespace ZFarrowgate
