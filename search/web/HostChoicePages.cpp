// Host choice pages.
#include "HostChoicePages.h"

#include "HostPages.h"
#include "ObjectModel.h"
#include "SearchFieldsDlg.h"
#include "ServiceRequest.h"
#include "WebStrings.h"
#include "WebThread.h"
#include "ui_app.h"
#include "ui_dlgtemplate.h"

#include <algorithm>
#include <mutex>

namespace ZMoravel {

namespace {

constexpr UINT kCountTimer = 1;
const char kCountForms[] = "1 Host Marked\n%d Hosts Marked";

void RegisterTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using K = UiControlKind;
        for (UINT id : {IDD_HOSTS_ALL, IDD_HOSTS_MARKED}) {
            bool all = id == IDD_HOSTS_ALL;
            UiDlgTemplate t;
            t.id = id;
            t.caption = all ? "All Hosts" : "Marked Hosts";
            t.style = WS_CHILD;
            t.cx = 300, t.cy = 200;
            t.Add(K::Static, 0, "&Hosts:", 7, 7, 60, 10)
                .Add(K::Static, IDC_HOSTS_COUNT, kCountForms, 150, 7, 140, 10)
                .Add(K::TreeView, all ? IDC_HOSTS_TREE_ALL : IDC_HOSTS_TREE_MARKED, "", 7, 20, 286, 130,
                     WS_TABSTOP)
                .Add(K::Static, IDC_HOSTS_LINK, "", 7, 155, 286, 10)
                .Add(K::PushButton, IDC_CLEAR_MARKS, "&Clear Marks", 7, 175, 70, 14, WS_TABSTOP)
                .Add(K::PushButton, IDC_CONFIGURE_HOSTS, "C&onfigure Hosts", 82, 175, 70, 14, WS_TABSTOP)
                .Add(K::PushButton, IDC_SELECT_FIELDS, "&Select Search Fields", 157, 175, 90, 14,
                     WS_TABSTOP | WS_DISABLED);
            UiDialogTemplates::Instance().Register(t);
        }
    });
}

bool Exists(const CHostArray &hosts, const CDatabaseRec *db) {
    for (CHost *h : hosts.hosts)
        if (h->IndexOf(db) >= 0)
            return true;
    return false;
}

} // namespace

std::string PickCountText(const std::string &forms, int count) {
    size_t nl = forms.find('\n');
    if (nl == std::string::npos)
        return forms;
    if (count == 1)
        return forms.substr(0, nl);
    std::string plural = forms.substr(nl + 1);
    size_t p = plural.find("%d");
    if (p != std::string::npos)
        plural.replace(p, 2, std::to_string(count));
    return plural;
}

CHostsPage::CHostsPage(UINT templateId, UINT treeId, CHostArray &hosts, CDatabaseArray &marked)
    : CPropertyPage((RegisterTemplates(), templateId)), m_hosts(hosts), m_marked(marked), m_treeId(treeId) {
    MapCommand(IDC_CLEAR_MARKS, [this] { OnClearMarks(); });
    MapCommand(IDC_CONFIGURE_HOSTS, [this] { OnConfigureHosts(); });
    MapNotify(treeId, TVN_SELCHANGED, [this] { ShowLink(Tree()->GetSelectedItem()); });
}

CTreeCtrl *CHostsPage::Tree() const {
    return DynamicDowncast<CTreeCtrl>(GetDlgItem(m_treeId));
}

BOOL CHostsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    Fill();
    return TRUE;
}

BOOL CHostsPage::OnSetActive() {
    Fill();
    SetTimer(kCountTimer, 100);
    return TRUE;
}

BOOL CHostsPage::OnKillActive() {
    KillTimer(kCountTimer);
    StoreMarks();
    return TRUE;
}

BOOL CHostsPage::OnApply() {
    StoreMarks();
    return CPropertyPage::OnApply();
}

void CHostsPage::OnTimer(UINT id) {
    if (id == kCountTimer) {
        int n = CountMarks();
        if (n != m_shownCount)
            ShowCount(n);
    }
}

CDatabaseRec *CHostsPage::DatabaseOf(HTREEITEM item) const {
    auto it = m_databases.find(item);
    return it == m_databases.end() ? nullptr : it->second;
}

HTREEITEM CHostsPage::AddDatabaseItem(const std::string &text, CDatabaseRec *db, HTREEITEM parent) {
    HTREEITEM item = Tree()->InsertItem(text, parent ? parent : TVI_ROOT);
    m_databases[item] = db;
    bool marked = std::find(m_marked.begin(), m_marked.end(), db) != m_marked.end();
    Tree()->SetCheck(item, marked);
    return item;
}

void CHostsPage::Fill() {
    CTreeCtrl *tree = Tree();
    if (!tree)
        return;
    // A database deleted meanwhile (Configure Hosts) leaves the working list.
    m_marked.erase(std::remove_if(m_marked.begin(), m_marked.end(),
                                  [this](CDatabaseRec *db) { return !Exists(m_hosts, db); }),
                   m_marked.end());
    tree->DeleteAllItems();
    m_databases.clear();
    FillItems();
    HTREEITEM select = 0;
    for (auto &[item, db] : m_databases)
        if (tree->GetCheck(item) && (!select || item < select))
            select = item;
    if (!select)
        select = tree->GetRootItem();
    if (select)
        tree->SelectItem(select);
    ShowCount(CountMarks());
}

int CHostsPage::CountMarks() const {
    int n = 0;
    for (auto &[item, db] : m_databases)
        if (Tree()->GetCheck(item))
            ++n;
    return n;
}

void CHostsPage::ShowCount(int count) {
    m_shownCount = count;
    SetDlgItemText(IDC_HOSTS_COUNT, PickCountText(kCountForms, count));
}

void CHostsPage::StoreMarks() {
    if (!Tree())
        return;
    CDatabaseArray marks;
    // Items in list order: handles grow in insertion order, which is list order.
    for (auto &[item, db] : m_databases)
        if (Tree()->GetCheck(item))
            marks.push_back(db);
    m_marked = std::move(marks);
}

void CHostsPage::ShowLink(HTREEITEM item) {
    CDatabaseRec *db = DatabaseOf(item);
    CHost *host = db ? db->owner : nullptr;
    if (!host && item)
        if (HTREEITEM child = Tree()->GetChildItem(item))
            if (CDatabaseRec *first = DatabaseOf(child))
                host = first->owner;
    SetDlgItemText(IDC_HOSTS_LINK, host ? host->description : std::string());
}

void CHostsPage::OnClearMarks() {
    m_marked.clear();
    for (auto &[item, db] : m_databases)
        Tree()->SetCheck(item, FALSE);
    ShowCount(0);
}

void CHostsPage::OnConfigureHosts() {
    StoreMarks();
    auto &hook = DialogHooks().configureHosts;
    if (hook) {
        bool changed = false;
        hook(m_hosts, changed);
        if (changed)
            m_hosts.SaveAll();
    }
    Fill();
    if (m_sibling)
        m_sibling->Fill();
}

// ---- All Hosts ----

CHostsAllPage::CHostsAllPage(CHostArray &hosts, CDatabaseArray &marked)
    : CHostsPage(IDD_HOSTS_ALL, IDC_HOSTS_TREE_ALL, hosts, marked) {
    MapCommand(IDC_SELECT_FIELDS, [this] { OnSelectSearchFields(); });
}

BOOL CHostsAllPage::OnInitDialog() {
    CHostsPage::OnInitDialog();
    CRequestInformation *request = GetRequestInfo();
    CWebProxy *proxy = request ? request->GetProxy() : nullptr;
    if (proxy && proxy->CitationHostsOnly())
        GetDlgItem(IDC_SELECT_FIELDS)->ShowWindow(SW_HIDE);
    else
        GetDlgItem(IDC_SELECT_FIELDS)->EnableWindow(TRUE);
    return TRUE;
}

void CHostsAllPage::FillItems() {
    for (CHost *host : m_hosts.hosts) {
        if (host->databases.empty())
            continue;
        if (host->databases.size() == 1) {
            AddDatabaseItem(host->hostName + " - " + host->databases[0]->name, host->databases[0]);
            continue;
        }
        HTREEITEM hostItem = Tree()->InsertItem(host->hostName);
        bool expand = false;
        for (CDatabaseRec *db : host->databases)
            expand |= Tree()->GetCheck(AddDatabaseItem(db->name, db, hostItem)) != 0;
        if (expand)
            Tree()->Expand(hostItem, TVE_EXPAND);
    }
}

void CHostsAllPage::OnSelectSearchFields() {
    StoreMarks();
    std::vector<CHost *> hosts;
    for (CDatabaseRec *db : m_marked)
        if (db->owner && std::find(hosts.begin(), hosts.end(), db->owner) == hosts.end())
            hosts.push_back(db->owner);
    if (hosts.empty()) {
        UiMessageBox("At least one database must be selected before Search Fields can be customized.");
        return;
    }
    CRequestInformation *request = GetRequestInfo();
    CWebProxy *proxy = request ? request->GetProxy() : nullptr;
    CSelectFieldsDlg dlg(hosts);
    if (proxy)
        proxy->LoadSearchFields(&dlg.Chosen());
    if (dlg.DoModal() == IDOK && proxy)
        proxy->SaveSearchFields(&dlg.Chosen());
}

// ---- Marked Hosts ----

CHostsMarkedPage::CHostsMarkedPage(CHostArray &hosts, CDatabaseArray &marked)
    : CHostsPage(IDD_HOSTS_MARKED, IDC_HOSTS_TREE_MARKED, hosts, marked) {}

void CHostsMarkedPage::FillItems() {
    for (CHost *host : m_hosts.hosts)
        for (CDatabaseRec *db : host->databases)
            if (std::find(m_marked.begin(), m_marked.end(), db) != m_marked.end())
                AddDatabaseItem(host->hostName + " - " + db->name, db);
}

int RunChooseDatabases(CHostArray &hosts, CDatabaseArray &chosen) {
    CPropertySheet sheet(LoadWebString(WebStr::InternetHosts));
    // The pages edit a working list; the choice changes only on OK.
    CDatabaseArray working = chosen;
    CHostsAllPage all(hosts, working);
    CHostsMarkedPage marked(hosts, working);
    all.SetSibling(&marked);
    marked.SetSibling(&all);
    sheet.AddPage(&all);
    sheet.AddPage(&marked);
    if (sheet.DoModal() != IDOK)
        return 0;
    chosen = std::move(working);
    return 1;
}

} // namespace ZMoravel
