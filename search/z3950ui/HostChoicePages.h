// The "Internet Hosts" sheet of the Z39.50 library: All Hosts lists every database
// of every host with a check box, Marked Hosts only the checked ones. Both pages edit
// one working list; both can open Configure Hosts. The count of marked databases
// follows the checks through a 100 ms timer while a page is shown.
//
// Configure Hosts may read the host file again, which replaces every host and
// database: the marks are kept by host address, port and database name across it,
// so no list ever holds a database that is gone.
// Thread: the user-interface thread.
#pragma once

#include "HostDefs.h"
#include "ui_commonctrls.h"
#include "ui_propsheet.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace ZFarrowgate {

enum : UINT {
    IDD_Z_HOSTS_ALL = 10000,
    IDD_Z_HOSTS_MARKED = 10001,
    IDC_Z_HOSTS_TREE_ALL = 1043,
    IDC_Z_HOSTS_TREE_MARKED = 1047,
    IDC_Z_HOSTS_COUNT = 1046,
    IDC_Z_HOSTS_LINK = 1048,
    IDC_Z_CLEAR_MARKS = 1044,
    IDC_Z_CONFIGURE_HOSTS = 1045,
};

// A database by host address, port and database name.
using DatabaseKey = std::tuple<std::string, int32_t, std::string>;
std::vector<DatabaseKey> KeysOf(const CDatabaseArray &list);
// The databases of the keys that still exist, in key order.
CDatabaseArray Resolve(const CHostArray &hosts, const std::vector<DatabaseKey> &keys);

class CHostsPage : public CPropertyPage {
public:
    CHostsPage(UINT templateId, UINT treeId, CHostArray &hosts, CDatabaseArray &marked);
    void SetSibling(CHostsPage *other) { m_sibling = other; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    void OnTimer(UINT id) override;

    void Fill();
    void StoreMarks();
    CTreeCtrl *Tree() const;
    void OnClearMarks();
    void OnConfigureHosts();
    // True once Configure Hosts ran: the owner's list must be resolved again.
    bool HostsReplaced() const { return m_replaced; }

protected:
    virtual void FillRows() = 0;
    void AddDatabaseRow(const std::string &text, CDatabaseDef *db, HTREEITEM parent = 0);
    int CountMarks() const;
    void ShowCount(int count);

    CHostArray &m_hosts;
    CDatabaseArray &m_marked;
    UINT m_treeId;
    std::map<HTREEITEM, CDatabaseDef *> m_rows;
    CHostsPage *m_sibling = nullptr;
    bool m_replaced = false;
};

class CHostsAllPage : public CHostsPage {
public:
    CHostsAllPage(CHostArray &hosts, CDatabaseArray &marked);

protected:
    void FillRows() override;
};

class CHostsMarkedPage : public CHostsPage {
public:
    CHostsMarkedPage(CHostArray &hosts, CDatabaseArray &marked);

protected:
    void FillRows() override;
};

// Runs the sheet; on OK the chosen list becomes the marks (1), otherwise it keeps its
// databases (those still there after a reload of the host file) and 0 is returned.
int RunChooseDatabases(CHostArray &hosts, CDatabaseArray &chosen);

} // namespace ZFarrowgate
