// Configure Hosts of the Z39.50 library: the host list with each host's databases,
// adding, editing and deleting hosts and databases, the ports in use, and host
// tests through an association manager of its own. The dialog edits the list in
// place; its runner (RunHostConfiguration) writes or re-reads the host file after.
//
// Thread: the user-interface thread. The workers' reports reach the library's hidden
// windows, which nothing else pumps while the dialog is up: a timer of the dialog runs
// them (PumpWindowMessages) while a test runs. A single host's result is shown after
// the report that carried it was handled, never inside it, so no association goes away
// under a nested dialog.
#pragma once

#include "AssocManager.h"
#include "HostDefs.h"
#include "HostDialogKit.h"
#include "ui_commonctrls.h"
#include "ui_dialog.h"

#include <memory>

namespace ZFarrowgate {

class CHostConfigureDlg : public CDialog {
public:
    explicit CHostConfigureDlg(CHostArray &hosts);
    ~CHostConfigureDlg() override; // stops the tests and waits for their workers

    BOOL OnInitDialog() override;
    bool Changed() const { return m_changed; }
    bool Testing() const { return m_testing; }
    // The status shown for a host row: "", "OK" or "Failed".
    std::string StatusText(const CHost *host) const;

    void OnNewHost();
    void OnNewDatabase();
    void OnDelete();
    void OnProperties();
    void OnPortNumbers();
    void OnProxyServer();
    void OnTestHost();
    void OnTestAll();

private:
    void OnTestResult(CAssociation *association);
    // The pump timer: takes the workers' reports, then shows a single host's result.
    void OnPumpTimer();
    void ShowPendingStatus();
    bool NewDatabaseFor(CHost *host);
    HTREEITEM AddHostRow(CHost *host);
    CHost *SelectedHost() const;
    CDatabaseDef *SelectedDatabase() const;
    CTreeCtrl *Tree() const;
    void StartTests(bool all);
    void UpdateControls();

    CHostArray &m_hosts;
    std::unique_ptr<CHostTestWindow> m_testWnd;
    std::unique_ptr<CAssocManager> m_manager;
    int m_runSize = 0;
    bool m_allHosts = false;
    bool m_stop = false;
    bool m_testing = false;
    bool m_changed = false;
    bool m_pumping = false;
    // A single host's result, waiting to be shown by the pump timer.
    struct PendingStatus {
        std::string hostName;
        InitInfo info;
        bool answered = false;
    };
    std::unique_ptr<PendingStatus> m_pending;
};

// Installs the dialog as the object model's Configure Hosts runner.
void InstallZ3950Dialogs();

} // namespace ZFarrowgate
