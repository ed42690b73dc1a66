// The Configure Hosts dialog: lists the web hosts with their databases, adds hosts
// (through the caller's proxy, which owns the definitions) and databases, edits
// their properties, deletes them and tests the hosts through an association
// manager of its own. Each confirmed change is made at once (Cancel is disabled
// after the first); the caller saves all hosts when Changed() says so.
//
// Thread: the user-interface thread; while a test runs, the caller's thread keeps
// pumping window messages (PumpWindowMessages) so that the test reports arrive.
#pragma once

#include "WebAssocManager.h"
#include "WebHostDefs.h"
#include "HostDialogKit.h"
#include "ui_commonctrls.h"
#include "ui_dialog.h"

#include <memory>

class CWebProxy;

namespace ZMoravel {

class CHostConfigureDlg : public CDialog {
public:
    explicit CHostConfigureDlg(CHostArray &hosts);
    ~CHostConfigureDlg() override; // ends a running test and waits for its workers

    BOOL OnInitDialog() override;
    void OnCancel() override;

    bool Changed() const { return m_changed; }
    bool Testing() const { return m_testing; }
    int PendingTests() const { return m_manager->PendingCount(); }

    void OnNewHost();
    void OnNewDatabase();
    void OnDelete();
    void OnProperties();
    void OnTestHost();

private:
    void OnTestReport(CAssociation *association);
    bool NewDatabaseFor(CHost *host);
    void Fill();
    HTREEITEM AddHostItem(CHost *host);
    CHost *SelectedHost() const;
    CDatabaseRec *SelectedDatabase() const;
    bool IsProtectedHost(const CHost *host) const;
    void UpdateControls();
    CTreeCtrl *List() const;
    CWebProxy *Proxy() const;
    void EndTests();

    CHostArray &m_hosts;
    std::unique_ptr<CHostTestWindow> m_testWnd;
    std::unique_ptr<CAssocManager> m_manager;
    int m_total = 0;
    int m_done = 0;
    bool m_stop = false;
    bool m_testing = false;
    bool m_changed = false;
};

// Installs the library's own dialogs as the object model's dialog hooks.
void InstallWebDialogs();

} // namespace ZMoravel
