// Configure Hosts of the Z39.50 library.
#include "HostConfigureDlg.h"

#include "DataFolder.h"
#include "FrwgDialogs.h"
#include "FrwgMessages.h"
#include "HostChoicePages.h"
#include "HostPages.h"
#include "StringTable.h"
#include "ui_app.h"
#include "ui_propsheet.h"

#include <algorithm>
#include <set>

namespace ZFarrowgate {

namespace {

constexpr UINT kPumpTimerId = 0x5a01;
constexpr UINT kPumpPeriodMs = 50;

// The status column: nothing until a test of the host ended.
std::string RowText(const CHost *host) {
    std::string text = host->m_name;
    if (host->m_testStatus == 0)
        text += "\tOK";
    else if (host->m_testStatus == -2)
        text += "\tFailed";
    return text;
}

} // namespace

CHostConfigureDlg::CHostConfigureDlg(CHostArray &hosts)
    : CDialog(
          (RegisterZ3950DialogTemplates(), IsCustomHostFile() ? IDD_Z_CONFIGURE_REDUCED : IDD_Z_CONFIGURE)),
      m_hosts(hosts),
      m_testWnd(std::make_unique<CHostTestWindow>(
          kMsgJobDone, [this](intptr_t lParam) { OnTestResult(reinterpret_cast<CAssociation *>(lParam)); })),
      m_manager(std::make_unique<CAssocManager>(m_testWnd->Handle())) {
    MapCommand(IDC_Z_NEW_HOST, [this] { OnNewHost(); });
    MapCommand(IDC_Z_NEW_DATABASE, [this] { OnNewDatabase(); });
    MapCommand(IDC_Z_DELETE, [this] { OnDelete(); });
    MapCommand(IDC_Z_PROPERTIES, [this] { OnProperties(); });
    MapCommand(IDC_Z_PORTS, [this] { OnPortNumbers(); });
    MapCommand(IDC_Z_PROXY, [this] { OnProxyServer(); });
    MapCommand(IDC_Z_TEST_HOST, [this] { OnTestHost(); });
    MapCommand(IDC_Z_TEST_ALL, [this] { OnTestAll(); });
    MapNotify(IDC_Z_TREE, TVN_SELCHANGED, [this] { UpdateControls(); });
}

CHostConfigureDlg::~CHostConfigureDlg() {
    // The window is gone by now: what arrives while the workers end only keeps the books.
    m_stop = true;
    m_pending.reset();
    m_manager->QuitAll();
    while (m_manager->JobCount() > 0 || m_manager->AssociationCount() > 0)
        PumpWindowMessages(20);
    m_manager.reset();
}

BOOL CHostConfigureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (CHost *host : m_hosts)
        AddHostRow(host);
    if (HTREEITEM first = Tree()->GetRootItem())
        Tree()->SelectItem(first);
    UpdateControls();
    return TRUE;
}

CTreeCtrl *CHostConfigureDlg::Tree() const {
    return DynamicDowncast<CTreeCtrl>(GetDlgItem(IDC_Z_TREE));
}

std::string CHostConfigureDlg::StatusText(const CHost *host) const {
    return host->m_testStatus == 0 ? "OK" : host->m_testStatus == -2 ? "Failed" : "";
}

HTREEITEM CHostConfigureDlg::AddHostRow(CHost *host) {
    HTREEITEM row = AddRecordRow(*Tree(), RowText(host), host);
    for (CDatabaseDef *db : *host)
        AddRecordRow(*Tree(), db->m_description, db, row);
    return row;
}

CHost *CHostConfigureDlg::SelectedHost() const {
    return RowRecord<CHost>(*Tree(), HostRowOf(*Tree(), Tree()->GetSelectedItem()));
}

CDatabaseDef *CHostConfigureDlg::SelectedDatabase() const {
    HTREEITEM item = Tree()->GetSelectedItem();
    return item && Tree()->GetParentItem(item) ? RowRecord<CDatabaseDef>(*Tree(), item) : nullptr;
}

void CHostConfigureDlg::UpdateControls() {
    bool selected = Tree()->GetSelectedItem() != 0;
    for (UINT id : {IDC_Z_NEW_DATABASE, IDC_Z_DELETE, IDC_Z_PROPERTIES, IDC_Z_TEST_HOST})
        EnableDlgControl(*this, id, !m_testing && selected);
    EnableDlgControl(*this, IDC_Z_NEW_HOST, !m_testing);
    EnableDlgControl(*this, IDC_Z_PORTS, !m_testing);
    EnableDlgControl(*this, IDC_Z_TEST_ALL, !m_hosts.empty() && !(m_testing && m_stop));
    if (CWnd *all = GetDlgItem(IDC_Z_TEST_ALL))
        all->SetWindowText(LoadResourceString(m_testing ? 20066 : 20067));
    if (CWnd *progress = GetDlgItem(IDC_Z_PROGRESS))
        progress->ShowWindow(m_testing ? SW_SHOW : SW_HIDE);
}

// ---- hosts and databases ----

void CHostConfigureDlg::OnNewHost() {
    auto host = std::make_unique<CHost>();
    CHostServerPage page(m_hosts, nullptr);
    if (!RunPageSheet(LoadResourceString(20019), page, this))
        return;
    page.StoreToHost(host.get());
    CHost *added = host.release();
    m_hosts.push_back(added);
    m_changed = true;
    Tree()->SelectItem(AddHostRow(added));
    while (NewDatabaseFor(added)) {
    }
    UpdateControls();
}

bool CHostConfigureDlg::NewDatabaseFor(CHost *host) {
    CHostDatabasePage page(host, nullptr);
    if (!RunPageSheet(LoadResourceString(20011), page, this))
        return false;
    auto *db = new CDatabaseDef(host);
    page.StoreToDefinition(db);
    m_changed = true;
    if (HTREEITEM row = FindHostRow(*Tree(), host)) {
        AddRecordRow(*Tree(), db->m_description, db, row);
        Tree()->Expand(row, TVE_EXPAND);
    }
    return UiMessageBox(FormatResource(20001, host->m_name.c_str()), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CHostConfigureDlg::OnNewDatabase() {
    if (CHost *host = SelectedHost())
        while (NewDatabaseFor(host)) {
        }
    UpdateControls();
}

void CHostConfigureDlg::OnDelete() {
    HTREEITEM item = Tree()->GetSelectedItem();
    if (!item)
        return;
    if (CDatabaseDef *db = SelectedDatabase()) {
        delete db; // leaves its host's list
    } else {
        CHost *host = SelectedHost();
        if (UiMessageBox(FormatResource(20015, host->m_name.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_hosts.erase(std::remove(m_hosts.begin(), m_hosts.end(), host), m_hosts.end());
        delete host;
    }
    Tree()->DeleteItem(item);
    m_changed = true;
    UpdateControls();
}

void CHostConfigureDlg::OnProperties() {
    HTREEITEM item = Tree()->GetSelectedItem();
    if (!item)
        return;
    if (CDatabaseDef *db = SelectedDatabase()) {
        CHostDatabasePage page(db->m_owner, db);
        if (RunPageSheet(LoadResourceString(20011), page, this)) {
            page.StoreToDefinition(db);
            m_changed = true;
            Tree()->SetItemText(item, db->m_description);
        }
    } else if (CHost *host = SelectedHost()) {
        CHostServerPage page(m_hosts, host);
        if (RunPageSheet(LoadResourceString(20019), page, this)) {
            page.StoreToHost(host);
            m_changed = true;
            Tree()->SetItemText(item, RowText(host));
        }
    }
    UpdateControls();
}

void CHostConfigureDlg::OnPortNumbers() {
    std::set<int32_t> ports;
    for (const CHost *host : m_hosts)
        ports.insert(host->m_port);
    std::string list;
    for (int32_t p : ports)
        list += std::to_string(p) + " ";
    UiMessageBox(FormatResource(20033, list.c_str()));
}

void CHostConfigureDlg::OnProxyServer() {
    CProxyServerPage page;
    RunPageSheet(LoadResourceString(20039), page, this);
}

// ---- host tests ----

void CHostConfigureDlg::StartTests(bool all) {
    m_allHosts = all;
    m_testing = true;
    DynamicDowncast<CProgressCtrl>(GetDlgItem(IDC_Z_PROGRESS))->SetPos(0);
    if (all) {
        for (CHost *host : m_hosts) {
            host->m_testStatus = -1;
            if (HTREEITEM row = FindHostRow(*Tree(), host))
                Tree()->SetItemText(row, RowText(host));
        }
        m_runSize = m_manager->AddTestJobs(m_hosts);
    } else {
        CHost *host = SelectedHost();
        host->m_testStatus = -1;
        m_runSize = m_manager->AddTestJob(host);
    }
    if (!m_pumping)
        m_pumping =
            SetTimer(kPumpTimerId, kPumpPeriodMs, [this](HWND, UINT, std::uint64_t) { OnPumpTimer(); }) != 0;
    UpdateControls();
}

void CHostConfigureDlg::OnPumpTimer() {
    PumpWindowMessages(0);
    if (!m_testing && m_pumping) {
        KillTimer(kPumpTimerId);
        m_pumping = false;
    }
    ShowPendingStatus();
}

void CHostConfigureDlg::ShowPendingStatus() {
    if (!m_pending || !IsWindow())
        return;
    std::unique_ptr<PendingStatus> shown = std::move(m_pending);
    CHostStatusPage page(shown->info, shown->answered);
    RunPageSheet(shown->hostName, page, this);
    UpdateControls();
}

void CHostConfigureDlg::OnTestHost() {
    if (!m_testing && SelectedHost())
        StartTests(false);
}

void CHostConfigureDlg::OnTestAll() {
    if (!m_testing) {
        StartTests(true);
        return;
    }
    m_stop = true;
    m_manager->QuitAll();
    UpdateControls();
}

void CHostConfigureDlg::OnTestResult(CAssociation *association) {
    // While the dialog closes its window is gone: the reports are only taken.
    const bool shown = IsWindow() != FALSE;
    if (!association) {
        // The run ended.
        if (m_allHosts && shown)
            UiMessageBeep(MB_ICONINFORMATION);
        m_stop = false;
        m_testing = false;
        if (shown)
            UpdateControls();
        return;
    }
    if (m_stop || !association->host || !shown)
        return;
    CHost *host = association->host;
    bool answered = association->initialised != 0;
    host->m_testStatus = answered ? 0 : -2;
    if (m_runSize > 0)
        DynamicDowncast<CProgressCtrl>(GetDlgItem(IDC_Z_PROGRESS))
            ->SetPos(100 * (m_runSize - m_manager->JobCount()) / m_runSize);
    if (m_allHosts) {
        for (HTREEITEM h = Tree()->GetRootItem(); h; h = Tree()->GetNextSiblingItem(h)) {
            auto *rowHost = reinterpret_cast<CHost *>(Tree()->GetItemData(h));
            if (rowHost->m_name == host->m_name)
                Tree()->SetItemText(h, RowText(host));
        }
    } else {
        m_pending =
            std::make_unique<PendingStatus>(PendingStatus{host->m_name, association->initInfo, answered});
    }
    UpdateControls();
}

void InstallZ3950Dialogs() {
    FrwgDialogs().message = [](const std::string &text) { UiMessageBox(text, MB_OK | MB_ICONEXCLAMATION); };
    FrwgDialogs().chooseDatabases = [](CHostArray &hosts, CDatabaseArray &chosen) {
        return RunChooseDatabases(hosts, chosen);
    };
    FrwgDialogs().configureHosts = [](CHostArray &hosts, bool &changed) {
        CHostConfigureDlg dlg(hosts);
        int result = static_cast<int>(dlg.DoModal());
        changed = dlg.Changed();
        return result == IDOK ? 1 : 0;
    };
}

} // namespace ZFarrowgate
