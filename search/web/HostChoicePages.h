// The "Internet Hosts" sheet in which the user marks the databases to search: All
// Hosts lists every host with its databases, Marked Hosts only the marked ones. Both
// pages edit one working list of marked databases; both can open Configure Hosts,
// and All Hosts the Search Fields dialog. The "Hosts Marked" count is refreshed by a
// 100 ms timer while the page is shown.
//
// Thread: the user-interface thread.
#pragma once

#include "HostDefs.h"
#include "ui_commonctrls.h"
#include "ui_propsheet.h"

#include <map>
#include <string>

namespace ZMoravel {

enum : UINT {
    IDC_HOSTS_TREE_ALL = 1043,
    IDC_HOSTS_TREE_MARKED = 1047,
    IDC_HOSTS_COUNT = 1046,
    IDC_HOSTS_LINK = 1048,
    IDC_CLEAR_MARKS = 1044,
    IDC_CONFIGURE_HOSTS = 1045,
    IDC_SELECT_FIELDS = 20129,
};

// "1 Host Marked\n%d Hosts Marked": the first form for 1, the second for any other count.
std::string PickCountText(const std::string &forms, int count);

class CHostsPage : public CPropertyPage {
public:
    CHostsPage(UINT templateId, UINT treeId, CHostArray &hosts, CDatabaseArray &marked);
    void SetSibling(CHostsPage *other) { m_sibling = other; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    void OnTimer(UINT id) override;

    // The marked databases in list order become the working list.
    void StoreMarks();
    void Fill();
    int ShownCount() const { return m_shownCount; }
    CTreeCtrl *Tree() const;
    // The database an item stands for, or null for a host item.
    CDatabaseRec *DatabaseOf(HTREEITEM item) const;

    void OnClearMarks();
    void OnConfigureHosts();

protected:
    virtual void FillItems() = 0;
    HTREEITEM AddDatabaseItem(const std::string &text, CDatabaseRec *db, HTREEITEM parent = 0);
    void ShowCount(int count);
    int CountMarks() const;
    void ShowLink(HTREEITEM item);

    CHostArray &m_hosts;
    CDatabaseArray &m_marked;
    UINT m_treeId;
    std::map<HTREEITEM, CDatabaseRec *> m_databases;
    CHostsPage *m_sibling = nullptr;
    int m_shownCount = -1;
};

class CHostsAllPage : public CHostsPage {
public:
    CHostsAllPage(CHostArray &hosts, CDatabaseArray &marked);
    BOOL OnInitDialog() override;
    void OnSelectSearchFields();

protected:
    void FillItems() override;
};

class CHostsMarkedPage : public CHostsPage {
public:
    CHostsMarkedPage(CHostArray &hosts, CDatabaseArray &marked);

protected:
    void FillItems() override;
};

// Runs the "Internet Hosts" sheet over the working list; 1 when confirmed.
int RunChooseDatabases(CHostArray &hosts, CDatabaseArray &chosen);

} // namespace ZMoravel
