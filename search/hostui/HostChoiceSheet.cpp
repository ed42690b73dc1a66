// The "Internet Hosts" chooser sheet.
#include "HostChoiceSheet.h"

#include "ui_dlgtemplate.h"
#include "ui_newdlgtemplate.h"

#include <algorithm>
#include <mutex>

namespace {

// Runs a modal sheet of two pages on which the user ticks databases, both pages working on one
// shared list of marks. A page builds its tree from the model's hosts and that list whenever it
// becomes active, and writes its ticks back when it is left or applied and before it hands the
// list to the model. Fill therefore loses ticks that StoreMarks hasn't saved yet. The caller's
// list is replaced only when the sheet closes with OK.
constexpr UINT kCountTimer = 1;
const char kCountForms[] = "1 Host Marked\n%d Hosts Marked";

void RegisterTemplates() {
    static std::once_flag once;
    // Both templates are registered once per process, however many pages are built.
    std::call_once(once, [] {
        using K = UiControlKind;
        for (UINT id : {IDD_HOSTS_ALL, IDD_HOSTS_MARKED}) {
            bool all = id == IDD_HOSTS_ALL;
            UiDlgTemplate t = MakeDialogTemplate(id, all ? "All Hosts" : "Marked Hosts", 300, 200, WS_CHILD);
            t.Add(K::Static, 0, "&Hosts:", 7, 7, 60, 10)
                .Add(K::Static, IDC_HOSTS_COUNT, kCountForms, 150, 7, 140, 10)
                .Add(K::TreeView, all ? IDC_HOSTS_TREE_ALL : IDC_HOSTS_TREE_MARKED, "", 7, 20, 286, 130,
                     WS_TABSTOP | TVS_CHECKBOXES)
                .Add(K::Static, IDC_HOSTS_LINK, "", 7, 155, 286, 10)
                .Add(K::PushButton, IDC_CLEAR_MARKS, "&Clear Marks", 7, 175, 70, 14, WS_TABSTOP)
                .Add(K::PushButton, IDC_CONFIGURE_HOSTS, "C&onfigure Hosts", 82, 175, 70, 14, WS_TABSTOP)
                .Add(K::PushButton, IDC_SELECT_FIELDS, "&Select Search Fields", 157, 175, 90, 14,
                     WS_TABSTOP | WS_DISABLED);
            UiDialogTemplates::Instance().Register(t);
        }
    });
}

// Only compares handles, so a database that has since been deleted can still be looked up.
bool Exists(const std::vector<HostChoiceHost> &hosts, HostChoiceDb db) {
    for (const HostChoiceHost &h : hosts)
        for (const auto &[text, d] : h.databases)
            if (d == db)
                return true;
    return false;
}

} // namespace

// Takes the singular before the newline for a count of 1, otherwise the plural after it with the
// first %d replaced. With "1 Host Marked\n%d Hosts Marked", 1 gives "1 Host Marked" and 0 gives "0
// Hosts Marked". A text without a newline comes back unchanged, %d included.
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

CHostsPage::CHostsPage(UINT templateId, UINT treeId, CHostChoiceModel &model, HostChoiceList &marked)
    : CPropertyPage((RegisterTemplates(), templateId)), m_model(model), m_marked(marked), m_treeId(treeId) {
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
    // No handler is mapped for a changed check box, so the count is polled every 100 ms while the
    // page is active.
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
        // The text is rewritten only when the number differs from the one on show.
        if (n != m_shownCount)
            ShowCount(n);
    }
}

// Gives null for a host's own row, which AddHostItem enters in m_links alone.
HostChoiceDb CHostsPage::DatabaseOf(HTREEITEM item) const {
    auto it = m_databases.find(item);
    return it == m_databases.end() ? nullptr : it->second;
}

bool CHostsPage::IsMarked(HostChoiceDb db) const {
    return std::find(m_marked.begin(), m_marked.end(), db) != m_marked.end();
}

HTREEITEM CHostsPage::AddHostItem(const HostChoiceHost &host) {
    HTREEITEM item = Tree()->InsertItem(host.name);
    m_links[item] = host.link;
    return item;
}

HTREEITEM CHostsPage::AddDatabaseItem(const std::string &text, HostChoiceDb db, const HostChoiceHost &host,
                                      HTREEITEM parent) {
    HTREEITEM item = Tree()->InsertItem(text, parent ? parent : TVI_ROOT);
    m_databases[item] = db;
    m_links[item] = host.link;
    // The tick comes from the working list, so that list must be up to date before the tree is
    // filled.
    Tree()->SetCheck(item, IsMarked(db));
    return item;
}

void CHostsPage::Fill() {
    CTreeCtrl *tree = Tree();
    if (!tree)
        return;
    const std::vector<HostChoiceHost> hosts = m_model.Hosts();
    // A database deleted meanwhile (Configure Hosts) leaves the working list.
    m_marked.erase(std::remove_if(m_marked.begin(), m_marked.end(),
                                  [&hosts](HostChoiceDb db) { return !Exists(hosts, db); }),
                   m_marked.end());
    tree->DeleteAllItems();
    // Both maps are keyed by row handles, which mean nothing once the rows are deleted.
    m_databases.clear();
    m_links.clear();
    FillItems(hosts);
    // The first marked row (items grow in list order), else the first row.
    HTREEITEM select = 0;
    for (auto &[item, db] : m_databases)
        if (tree->GetCheck(item) && (!select || item < select))
            select = item;
    if (!select)
        select = tree->GetRootItem();
    if (select)
        tree->SelectItem(select);
    ShowLink(select);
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

// Replaces the whole list instead of merging into it. That works because each FillItems makes a
// row for every marked database; one that left a marked database out would lose its mark here.
// Without a tree the list stays as it is, so a page with no window can't empty it.
void CHostsPage::StoreMarks() {
    if (!Tree())
        return;
    HostChoiceList marks;
    // Items in list order: handles grow in insertion order, which is list order.
    for (auto &[item, db] : m_databases)
        if (Tree()->GetCheck(item))
            marks.push_back(db);
    m_marked = std::move(marks);
}

void CHostsPage::ShowLink(HTREEITEM item) {
    // No selection, or a row without an entry, clears the link text.
    auto it = m_links.find(item);
    SetDlgItemText(IDC_HOSTS_LINK, it == m_links.end() ? std::string() : it->second);
}

// Empties the list as well as the check boxes. On the marked page the rows stay, unticked, until
// the next Fill.
void CHostsPage::OnClearMarks() {
    m_marked.clear();
    for (auto &[item, db] : m_databases)
        Tree()->SetCheck(item, FALSE);
    ShowCount(0);
}

void CHostsPage::OnConfigureHosts() {
    // Saves the ticks first, since the Fill below rebuilds the rows from the list.
    StoreMarks();
    m_model.ConfigureHosts(m_marked);
    Fill();
    // The other page's rows may also name databases that are now gone. Its Fill does nothing if
    // its tree doesn't exist yet.
    if (m_sibling)
        m_sibling->Fill();
}

// ---- All Hosts ----

CHostsAllPage::CHostsAllPage(CHostChoiceModel &model, HostChoiceList &marked)
    : CHostsPage(IDD_HOSTS_ALL, IDC_HOSTS_TREE_ALL, model, marked) {
    MapCommand(IDC_SELECT_FIELDS, [this] { OnSelectSearchFields(); });
}

BOOL CHostsAllPage::OnInitDialog() {
    CHostsPage::OnInitDialog();
    // The template creates this button disabled, so it has to be enabled here when the model
    // offers search fields.
    if (m_model.OffersSearchFields())
        GetDlgItem(IDC_SELECT_FIELDS)->EnableWindow(TRUE);
    else
        GetDlgItem(IDC_SELECT_FIELDS)->ShowWindow(SW_HIDE);
    return TRUE;
}

void CHostsAllPage::FillItems(const std::vector<HostChoiceHost> &hosts) {
    for (const HostChoiceHost &host : hosts) {
        if (host.databases.empty())
            continue;
        // A host with one database gets a single top-level row: host "A" with "Books" shows as "A
        // - Books". With two databases, "A" becomes a parent row with one child for each.
        if (host.databases.size() == 1) {
            AddDatabaseItem(host.name + " - " + host.databases[0].first, host.databases[0].second, host);
            continue;
        }
        HTREEITEM hostItem = AddHostItem(host);
        bool expand = false;
        // The |= evaluates its right side every time, so each child is added even after a ticked
        // one was found; a short-circuiting || would skip the rest.
        for (const auto &[text, db] : host.databases)
            expand |= Tree()->GetCheck(AddDatabaseItem(text, db, host, hostItem)) != 0;
        if (expand)
            Tree()->Expand(hostItem, TVE_EXPAND);
    }
}

void CHostsAllPage::OnSelectSearchFields() {
    StoreMarks();
    m_model.SelectSearchFields(m_marked);
}

// ---- Marked Hosts ----

CHostsMarkedPage::CHostsMarkedPage(CHostChoiceModel &model, HostChoiceList &marked)
    : CHostsPage(IDD_HOSTS_MARKED, IDC_HOSTS_TREE_MARKED, model, marked) {}

BOOL CHostsMarkedPage::OnInitDialog() {
    CHostsPage::OnInitDialog();
    // The button has no action here; it only shows where the fields are chosen.
    if (!m_model.OffersSearchFields())
        GetDlgItem(IDC_SELECT_FIELDS)->ShowWindow(SW_HIDE);
    return TRUE;
}

// Makes a flat list of the marked databases only. Fill runs on each activation, so marks stored by
// the other page show up here as rows.
void CHostsMarkedPage::FillItems(const std::vector<HostChoiceHost> &hosts) {
    for (const HostChoiceHost &host : hosts)
        for (const auto &[text, db] : host.databases)
            if (IsMarked(db))
                AddDatabaseItem(host.name + " - " + text, db, host);
}

// Returns 1 after OK and 0 otherwise, in which case `chosen` is untouched. Both pages hold a
// reference to `working`, so it is declared before them and outlives them.
int RunHostChoiceSheet(const std::string &caption, CHostChoiceModel &model, HostChoiceList &chosen) {
    CPropertySheet sheet(caption);
    // The pages edit a working list; the choice changes only on OK.
    HostChoiceList working = chosen;
    CHostsAllPage all(model, working);
    CHostsMarkedPage marked(model, working);
    all.SetSibling(&marked);
    marked.SetSibling(&all);
    sheet.AddPage(&all);
    sheet.AddPage(&marked);
    if (sheet.DoModal() != IDOK)
        return 0;
    chosen = std::move(working);
    return 1;
}
