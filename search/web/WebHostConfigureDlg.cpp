// The Configure Hosts dialog and the host tests.
#include "WebHostConfigureDlg.h"

#include "WebHostChoicePages.h"
#include "WebHostPages.h"
#include "WebObjectModel.h"
#include "WebServiceRequest.h"
#include "WebMessages.h"
#include "WebStrings.h"
#include "WebThread.h"
#include "ui_app.h"
#include "ui_propsheet.h"

#include <cstring>

namespace ZMoravel {

namespace {

UINT TemplateFor(const CHostArray &hosts) {
    return hosts.size() == 1 && EqualNoCase(hosts[0]->hostName, "PubMed") ? IDD_CONFIGURE_PUBMED
                                                                          : IDD_CONFIGURE_HOSTS;
}

CWnd *Item(const CDialog &d, UINT id) {
    return d.GetDlgItem(id);
}

} // namespace

CHostConfigureDlg::CHostConfigureDlg(CHostArray &hosts)
    : CDialog((RegisterWebDialogTemplates(), TemplateFor(hosts))), m_hosts(hosts),
      m_testWnd(std::make_unique<CHostTestWindow>(
          WebMsg::SearchDone,
          [this](intptr_t lParam) { OnTestReport(reinterpret_cast<CAssociation *>(lParam)); })),
      m_manager(std::make_unique<CAssocManager>(m_testWnd->Handle())) {
    MapCommand(IDC_NEW_HOST, [this] { OnNewHost(); });
    MapCommand(IDC_NEW_DATABASE, [this] { OnNewDatabase(); });
    MapCommand(IDC_DELETE, [this] { OnDelete(); });
    MapCommand(IDC_PROPERTIES, [this] { OnProperties(); });
    MapCommand(IDC_TEST_HOST, [this] { OnTestHost(); });
    MapNotify(IDC_HOST_LIST, TVN_SELCHANGED, [this] { UpdateControls(); });
}

CHostConfigureDlg::~CHostConfigureDlg() {
    EndTests();
}

void CHostConfigureDlg::EndTests() {
    if (!m_manager)
        return;
    m_manager->Stop(false);
    while (m_manager->PendingCount() > 0 || m_manager->AssociationCount() > 0)
        PumpWindowMessages(20);
    m_manager.reset();
}

BOOL CHostConfigureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Item(*this, IDC_TEST_PROGRESS)->ShowWindow(SW_HIDE);
    Fill();
    if (HTREEITEM first = List()->GetRootItem())
        List()->SelectItem(first);
    m_hosts.WriteDefaultValues();
    UpdateControls();
    return TRUE;
}

void CHostConfigureDlg::OnCancel() {
    if (!m_changed)
        CDialog::OnCancel();
}

CTreeCtrl *CHostConfigureDlg::List() const {
    return DynamicDowncast<CTreeCtrl>(GetDlgItem(IDC_HOST_LIST));
}

CWebProxy *CHostConfigureDlg::Proxy() const {
    CRequestInformation *request = GetRequestInfo();
    return request ? request->GetProxy() : nullptr;
}

// ---- the list ----

HTREEITEM CHostConfigureDlg::AddHostItem(CHost *host) {
    HTREEITEM item = AddRecordRow(*List(), host->hostName, host);
    for (CDatabaseRec *db : host->databases)
        AddRecordRow(*List(), db->name, db, item);
    return item;
}

void CHostConfigureDlg::Fill() {
    List()->DeleteAllItems();
    for (CHost *host : m_hosts.hosts)
        AddHostItem(host);
}

CHost *CHostConfigureDlg::SelectedHost() const {
    return RowRecord<CHost>(*List(), HostRowOf(*List(), List()->GetSelectedItem()));
}

CDatabaseRec *CHostConfigureDlg::SelectedDatabase() const {
    HTREEITEM item = List()->GetSelectedItem();
    return item && List()->GetParentItem(item) ? RowRecord<CDatabaseRec>(*List(), item) : nullptr;
}

bool CHostConfigureDlg::IsProtectedHost(const CHost *host) const {
    return host && EqualNoCase(host->definitionName, "HalvornScientific") && host->configFile == "HSQuery";
}

void CHostConfigureDlg::UpdateControls() {
    bool selected = List()->GetSelectedItem() != 0;
    EnableDlgControl(*this, IDC_NEW_HOST, !m_testing);
    EnableDlgControl(*this, IDC_NEW_DATABASE, !m_testing && selected);
    EnableDlgControl(*this, IDC_DELETE,
                     !m_testing && selected && (SelectedDatabase() || !IsProtectedHost(SelectedHost())));
    EnableDlgControl(*this, IDC_PROPERTIES, !m_testing && selected);
    EnableDlgControl(*this, IDC_TEST_HOST, m_hosts.size() > 0 && !m_stop);
    EnableDlgControl(*this, IDCANCEL, !m_changed);
    if (CWnd *test = Item(*this, IDC_TEST_HOST))
        test->SetWindowText(LoadWebString(m_testing ? WebStr::StopTesting : WebStr::TestAll));
    Item(*this, IDC_TEST_PROGRESS)->ShowWindow(m_testing ? SW_SHOW : SW_HIDE);
}

// ---- commands ----

void CHostConfigureDlg::OnNewHost() {
    CWebProxy *proxy = Proxy();
    int index = -1;
    if (m_testing || !proxy || !proxy->AddDefinition(&index) || index < 0 ||
        static_cast<size_t>(index) >= m_hosts.size())
        return;
    CHost *host = m_hosts[static_cast<size_t>(index)];
    host->hostName.clear();
    CHostServerPage page(m_hosts, host);
    if (!RunPageSheet(LoadWebString(WebStr::HostProperties), page, this)) {
        // The new definition's own file goes with it.
        std::string file = host->configFile;
        proxy->DeleteDefinition(index);
        proxy->DeleteDefinitionFile(file);
        return;
    }
    m_changed = true;
    page.ApplyTo(host);
    CHostArray::RemoveHostDatabases(host);
    HTREEITEM item = AddHostItem(host);
    List()->SelectItem(item);
    while (NewDatabaseFor(host)) {
    }
    m_hosts.SaveHost(host);
    UpdateControls();
}

// One New Database round; true when the user asks for another.
bool CHostConfigureDlg::NewDatabaseFor(CHost *host) {
    auto *record = new CDatabaseRec(host);
    CHostDatabasePage page(record);
    if (!RunPageSheet(LoadWebString(WebStr::DatabaseProperties), page, this)) {
        delete record;
        return false;
    }
    m_changed = true;
    page.ApplyTo(record);
    if (HTREEITEM hostItem = FindHostRow(*List(), host)) {
        AddRecordRow(*List(), record->name, record, hostItem);
        List()->SelectItem(hostItem);
    }
    UpdateControls();
    return UiMessageBox(FormatWebString(WebStr::AddAnotherDatabase, host->hostName.c_str()),
                        MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CHostConfigureDlg::OnNewDatabase() {
    if (CHost *host = SelectedHost(); host && !m_testing)
        while (NewDatabaseFor(host)) {
        }
}

void CHostConfigureDlg::OnProperties() {
    HTREEITEM item = List()->GetSelectedItem();
    if (!item || m_testing)
        return;
    if (CDatabaseRec *db = SelectedDatabase()) {
        CHostDatabasePage page(db);
        if (RunPageSheet(LoadWebString(WebStr::DatabaseProperties), page, this)) {
            m_changed = true;
            page.ApplyTo(db);
            List()->SetItemText(item, db->name);
        }
    } else if (CHost *host = SelectedHost()) {
        CHostServerPage page(m_hosts, host);
        if (RunPageSheet(LoadWebString(WebStr::HostProperties), page, this)) {
            m_changed = true;
            page.ApplyTo(host);
            List()->SetItemText(item, host->hostName);
        }
    }
    UpdateControls();
}

void CHostConfigureDlg::OnDelete() {
    HTREEITEM item = List()->GetSelectedItem();
    if (!item || m_testing)
        return;
    CHost *host = SelectedHost();
    if (CDatabaseRec *db = SelectedDatabase()) {
        if (host->databases.size() == 1) {
            UiMessageBox(
                FormatWebString(WebStr::CannotDeleteLastDatabase, host->hostName.c_str(), db->name.c_str()));
            return;
        }
        if (UiMessageBox(FormatWebString(WebStr::ConfirmDelete, db->name.c_str()),
                         MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_changed = true;
        delete db;
        List()->DeleteItem(item);
    } else {
        CWebProxy *proxy = Proxy();
        if (!proxy || IsProtectedHost(host))
            return;
        if (UiMessageBox(FormatWebString(WebStr::ConfirmDelete, host->hostName.c_str()),
                         MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_changed = true;
        std::string file = host->configFile;
        m_hosts.RemoveProfileEntries(host);
        List()->DeleteItem(item); // before the host goes
        proxy->DeleteDefinition(m_hosts.IndexOf(host));
        proxy->DeleteDefinitionFile(file);
    }
    UpdateControls();
}

// ---- host tests ----

void CHostConfigureDlg::OnTestHost() {
    if (m_testing) {
        m_stop = true;
        m_manager->Stop(false);
        UpdateControls();
        return;
    }
    for (CHost *host : m_hosts.hosts)
        host->status = -1;
    m_done = 0;
    m_testing = true;
    DynamicDowncast<CProgressCtrl>(Item(*this, IDC_TEST_PROGRESS))->SetPos(0);
    m_total = m_manager->TestAll(m_hosts);
    UpdateControls();
}

void CHostConfigureDlg::OnTestReport(CAssociation *association) {
    if (!association) {
        // No test request is left.
        UiMessageBeep(MB_ICONINFORMATION);
        m_stop = false;
        m_testing = false;
        UpdateControls();
        return;
    }
    if (m_stop || !association->host)
        return;
    association->host->status = association->testResult.load() != 0 ? 0 : -2;
    ++m_done;
    if (m_total > 0)
        DynamicDowncast<CProgressCtrl>(Item(*this, IDC_TEST_PROGRESS))->SetPos(100 * m_done / m_total);
}

// ---- hooks ----

void InstallWebDialogs() {
    WebDialogHooks &hooks = DialogHooks();
    hooks.configureHosts = [](CHostArray &hosts, bool &changed) {
        CHostConfigureDlg dlg(hosts);
        int result = static_cast<int>(dlg.DoModal());
        changed = dlg.Changed();
        return result == IDOK ? 1 : 2;
    };
    hooks.chooseDatabases = [](CHostArray &hosts, CDatabaseArray &chosen) {
        return RunChooseDatabases(hosts, chosen);
    };
    hooks.login = [](const std::string &caption, LoginRequest &request, bool &remember) {
        RegisterWebDialogTemplates();
        CHostLoginDlg dlg;
        dlg.caption = caption;
        dlg.userName = request.userName;
        dlg.password = request.password;
        dlg.userRequired = request.userRequired != 0;
        dlg.passwordRequired = request.passwordRequired != 0;
        if (dlg.DoModal() != IDOK)
            return false;
        std::snprintf(request.userName, sizeof request.userName, "%s", dlg.userName.c_str());
        std::snprintf(request.password, sizeof request.password, "%s", dlg.password.c_str());
        remember = dlg.remember != 0;
        return true;
    };
}

} // namespace ZMoravel
