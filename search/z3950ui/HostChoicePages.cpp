// The database chooser of the Z39.50 library.
#include "HostChoicePages.h"

#include "FrwgDialogs.h"
#include "StringTable.h"
#include "ui_dlgtemplate.h"

#include <algorithm>
#include <mutex>

namespace ZFarrowgate {

namespace {

constexpr UINT kCountTimer = 1;
const char kCountForms[] = "1 Host Marked\n%d Hosts Marked";

std::string CountText(int count) {
    if (count == 1)
        return "1 Host Marked";
    return std::to_string(count) + " Hosts Marked";
}

void RegisterTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using K = UiControlKind;
        for (UINT id : {IDD_Z_HOSTS_ALL, IDD_Z_HOSTS_MARKED}) {
            bool all = id == IDD_Z_HOSTS_ALL;
            UiDlgTemplate t;
            t.id = id;
            t.caption = all ? "All Hosts" : "Marked Hosts";
            t.style = WS_CHILD;
            t.cx = 300, t.cy = 200;
            t.Add(K::Static, 0, "&Hosts:", 7, 7, 60, 10)
                .Add(K::Static, IDC_Z_HOSTS_COUNT, kCountForms, 150, 7, 140, 10)
                .Add(K::TreeView, all ? IDC_Z_HOSTS_TREE_ALL : IDC_Z_HOSTS_TREE_MARKED, "", 7, 20, 286, 130,
                     WS_TABSTOP)
                .Add(K::Static, IDC_Z_HOSTS_LINK, "", 7, 155, 286, 10)
                .Add(K::PushButton, IDC_Z_CLEAR_MARKS, "&Clear Marks", 7, 175, 70, 14, WS_TABSTOP)
                .Add(K::PushButton, IDC_Z_CONFIGURE_HOSTS, "C&onfigure Hosts", 82, 175, 70, 14, WS_TABSTOP);
            UiDialogTemplates::Instance().Register(t);
        }
    });
}

} // namespace

std::vector<DatabaseKey> KeysOf(const CDatabaseArray &list) {
    std::vector<DatabaseKey> keys;
    for (const CDatabaseDef *db : list)
        if (db->m_owner)
            keys.emplace_back(db->m_owner->m_address, db->m_owner->m_port, db->m_name);
    return keys;
}

CDatabaseArray Resolve(const CHostArray &hosts, const std::vector<DatabaseKey> &keys) {
    CDatabaseArray out;
    for (const auto &[address, port, name] : keys)
        if (CHost *h = FindHost(hosts, nullptr, address, port))
            if (CDatabaseDef *db = FindDatabase(*h, name))
                AddUnique(out, db);
    return out;
}

CHostsPage::CHostsPage(UINT templateId, UINT treeId, CHostArray &hosts, CDatabaseArray &marked)
    : CPropertyPage((RegisterTemplates(), templateId)), m_hosts(hosts), m_marked(marked), m_treeId(treeId) {
    MapCommand(IDC_Z_CLEAR_MARKS, [this] { OnClearMarks(); });
    MapCommand(IDC_Z_CONFIGURE_HOSTS, [this] { OnConfigureHosts(); });
    MapNotify(treeId, TVN_SELCHANGED, [this] {
        auto it = m_rows.find(Tree()->GetSelectedItem());
        const CHost *host = it != m_rows.end() && it->second ? it->second->m_owner : nullptr;
        SetDlgItemText(IDC_Z_HOSTS_LINK, host ? host->m_url : std::string());
    });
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
    if (id == kCountTimer)
        ShowCount(CountMarks());
}

void CHostsPage::AddDatabaseRow(const std::string &text, CDatabaseDef *db, HTREEITEM parent) {
    HTREEITEM row = Tree()->InsertItem(text, parent ? parent : TVI_ROOT);
    m_rows[row] = db;
    Tree()->SetCheck(row, std::find(m_marked.begin(), m_marked.end(), db) != m_marked.end());
}

void CHostsPage::Fill() {
    if (!Tree())
        return;
    Tree()->DeleteAllItems();
    m_rows.clear();
    FillRows();
    HTREEITEM select = 0;
    for (auto &[row, db] : m_rows)
        if (Tree()->GetCheck(row) && (!select || row < select))
            select = row;
    if (!select)
        select = Tree()->GetRootItem();
    if (select)
        Tree()->SelectItem(select);
    ShowCount(CountMarks());
}

int CHostsPage::CountMarks() const {
    int n = 0;
    for (auto &[row, db] : m_rows)
        n += Tree()->GetCheck(row) ? 1 : 0;
    return n;
}

void CHostsPage::ShowCount(int count) {
    SetDlgItemText(IDC_Z_HOSTS_COUNT, CountText(count));
}

void CHostsPage::StoreMarks() {
    if (!Tree())
        return;
    CDatabaseArray marks;
    for (auto &[row, db] : m_rows) // rows in insertion order: the tree's order
        if (Tree()->GetCheck(row))
            marks.push_back(db);
    m_marked = std::move(marks);
}

void CHostsPage::OnClearMarks() {
    m_marked.clear();
    for (auto &[row, db] : m_rows)
        Tree()->SetCheck(row, FALSE);
    ShowCount(0);
}

void CHostsPage::OnConfigureHosts() {
    StoreMarks();
    std::vector<DatabaseKey> keys = KeysOf(m_marked);
    RunHostConfiguration(m_hosts);
    m_replaced = true;
    if (m_sibling)
        m_sibling->m_replaced = true;
    m_marked = Resolve(m_hosts, keys);
    Fill();
    if (m_sibling)
        m_sibling->Fill();
}

CHostsAllPage::CHostsAllPage(CHostArray &hosts, CDatabaseArray &marked)
    : CHostsPage(IDD_Z_HOSTS_ALL, IDC_Z_HOSTS_TREE_ALL, hosts, marked) {}

void CHostsAllPage::FillRows() {
    for (CHost *host : m_hosts) {
        if (host->empty())
            continue;
        if (host->size() == 1) {
            AddDatabaseRow(host->m_name + " - " + host->front()->m_description, host->front());
            continue;
        }
        HTREEITEM hostRow = Tree()->InsertItem(host->m_name);
        m_rows[hostRow] = nullptr;
        bool expand = false;
        for (CDatabaseDef *db : *host) {
            AddDatabaseRow(db->m_description, db, hostRow);
            expand |= std::find(m_marked.begin(), m_marked.end(), db) != m_marked.end();
        }
        m_rows.erase(hostRow);
        if (expand)
            Tree()->Expand(hostRow, TVE_EXPAND);
    }
}

CHostsMarkedPage::CHostsMarkedPage(CHostArray &hosts, CDatabaseArray &marked)
    : CHostsPage(IDD_Z_HOSTS_MARKED, IDC_Z_HOSTS_TREE_MARKED, hosts, marked) {}

void CHostsMarkedPage::FillRows() {
    for (CHost *host : m_hosts)
        for (CDatabaseDef *db : *host)
            if (std::find(m_marked.begin(), m_marked.end(), db) != m_marked.end())
                AddDatabaseRow(host->m_name + " - " + db->m_description, db);
}

int RunChooseDatabases(CHostArray &hosts, CDatabaseArray &chosen) {
    std::vector<DatabaseKey> original = KeysOf(chosen);
    CDatabaseArray working = chosen;
    CPropertySheet sheet(LoadResourceString(20012));
    CHostsAllPage all(hosts, working);
    CHostsMarkedPage marked(hosts, working);
    all.SetSibling(&marked);
    marked.SetSibling(&all);
    sheet.AddPage(&all);
    sheet.AddPage(&marked);
    bool ok = sheet.DoModal() == IDOK;
    if (ok)
        chosen = std::move(working);
    else if (all.HostsReplaced())
        chosen = Resolve(hosts, original);
    return ok ? 1 : 0;
}

} // namespace ZFarrowgate
