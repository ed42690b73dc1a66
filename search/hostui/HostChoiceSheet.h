// The "Internet Hosts" sheet in which the user marks the databases to search: All
// Hosts lists every host with its databases, Marked Hosts only the marked ones. Both
// pages edit one working list of marked databases and can open Configure Hosts; the
// "Hosts Marked" count follows the checks through a 100 ms timer while a page is shown.
//
// The sheet knows hosts and databases only through a CHostChoiceModel, which each
// search library implements over its own host list; a database is the library's
// pointer, which the sheet never reads through. Thread: the user-interface thread.
#pragma once

#include "ui_commonctrls.h"
#include "ui_propsheet.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

enum : UINT {
    IDD_HOSTS_ALL = 10000,
    IDD_HOSTS_MARKED,
    IDC_HOSTS_TREE_ALL = 1043,
    IDC_HOSTS_TREE_MARKED = 1047,
    IDC_HOSTS_COUNT = 1046,
    IDC_HOSTS_LINK = 1048,
    IDC_CLEAR_MARKS = 1044,
    IDC_CONFIGURE_HOSTS,
    IDC_SELECT_FIELDS = 20129,
};

// A database as the sheet holds it: the library's own pointer.
using HostChoiceDb = void *;
using HostChoiceList = std::vector<HostChoiceDb>;

// One host as the sheet shows it, in the library's order.
struct HostChoiceHost {
    std::string name;
    std::string link; // what the link label shows while a row of this host is selected
    // Each database with the text of its row (shown after "name - " on a single row).
    std::vector<std::pair<std::string, HostChoiceDb>> databases;
};

class CHostChoiceModel {
public:
    virtual ~CHostChoiceModel() = default;
    virtual std::vector<HostChoiceHost> Hosts() const = 0;
    // Runs the library's Configure Hosts. `marks` are the marked databases; when the
    // hosts were read again the model maps them onto the new records.
    virtual void ConfigureHosts(HostChoiceList &marks) = 0;
    // Whether All Hosts offers Select Search Fields (otherwise the button is hidden).
    virtual bool OffersSearchFields() const { return false; }
    virtual void SelectSearchFields(const HostChoiceList &marks) { (void)marks; }
};

// "1 Host Marked\n%d Hosts Marked": the first form for 1, the second for any other count.
std::string PickCountText(const std::string &forms, int count);

class CHostsPage : public CPropertyPage {
public:
    CHostsPage(UINT templateId, UINT treeId, CHostChoiceModel &model, HostChoiceList &marked);
    void SetSibling(CHostsPage *other) { m_sibling = other; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    void OnTimer(UINT id) override;

    // The marked databases in list order become the working list.
    void StoreMarks();
    // Fills the list again from the model; marks of databases that are gone are dropped.
    void Fill();
    CTreeCtrl *Tree() const;
    // The database a row stands for; null for a host row.
    HostChoiceDb DatabaseOf(HTREEITEM item) const;

    void OnClearMarks();
    void OnConfigureHosts();

protected:
    virtual void FillItems(const std::vector<HostChoiceHost> &hosts) = 0;
    HTREEITEM AddHostItem(const HostChoiceHost &host);
    HTREEITEM AddDatabaseItem(const std::string &text, HostChoiceDb db, const HostChoiceHost &host,
                              HTREEITEM parent = 0);
    bool IsMarked(HostChoiceDb db) const;
    void ShowCount(int count);
    int CountMarks() const;
    void ShowLink(HTREEITEM item);

    CHostChoiceModel &m_model;
    HostChoiceList &m_marked;
    UINT m_treeId;
    std::map<HTREEITEM, HostChoiceDb> m_databases;
    std::map<HTREEITEM, std::string> m_links;
    CHostsPage *m_sibling = nullptr;
    int m_shownCount = -1;
};

class CHostsAllPage : public CHostsPage {
public:
    CHostsAllPage(CHostChoiceModel &model, HostChoiceList &marked);
    BOOL OnInitDialog() override;
    void OnSelectSearchFields();

protected:
    void FillItems(const std::vector<HostChoiceHost> &hosts) override;
};

class CHostsMarkedPage : public CHostsPage {
public:
    CHostsMarkedPage(CHostChoiceModel &model, HostChoiceList &marked);
    BOOL OnInitDialog() override;

protected:
    void FillItems(const std::vector<HostChoiceHost> &hosts) override;
};

// Runs the sheet titled `caption` over the chosen list; on OK the list becomes the
// marks and 1 is returned, otherwise it is left as it was and 0 is returned.
int RunHostChoiceSheet(const std::string &caption, CHostChoiceModel &model, HostChoiceList &chosen);

// The chosen list of a library as the sheet holds it, and back.
template <class Db> HostChoiceList ToChoiceList(const std::vector<Db *> &list) {
    return HostChoiceList(list.begin(), list.end());
}
template <class Db> void FromChoiceList(const HostChoiceList &list, std::vector<Db *> &out) {
    out.clear();
    for (HostChoiceDb db : list)
        out.push_back(static_cast<Db *>(db));
}
