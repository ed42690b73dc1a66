// CRetrieveFrame: the child frame of the retrieval window. It carries the search toolbar
// with the database choice (CComboBoxDB) and the "Internet search" check box, the hosts
// toolbar of online services, the status bar with its progress bar and the popup of the
// last searches, switches between local and online search, and follows the program's
// messages about opened, closed and changed databases and settings.
//
// Ownership: the frame deletes itself with its window and owns its bars and popup.
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "ShellDocuments.h"
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_ctrlbars.h"
#include "ui_listctrls.h"

class CRetrieveDoc;
class CRetrieveView;
class CRETPrevStrategyWnd;
class CRETLastRetList;
class TRTEUIInformation;

// The database choice: open databases (item data = id; 0 the all-databases view) in
// local mode, the online services in online mode.
class CComboBoxDB : public CComboBox {
public:
    void FillList();
    void SelectCurrent();
    void Refresh();
    void OnSelChange();
    void ApplyMode(bool newService);
    CRetrieveDoc *Doc() const;
    class CRetrieveFrame *m_frame = nullptr;
    int m_lastAccepted = 0;
};

// A tool bar that hands its embedded controls' notifications on to the frame.
class CRetSearchBar : public CToolBar {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CRetrieveFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CRetrieveFrame)
public:
    CRetrieveFrame();
    ~CRetrieveFrame() override;

    BOOL GetDefaultRect(CRect &rect) override;
    // With no stored placement (the window's first showing) the window comes up minimized.
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    CRetrieveDoc *GetDoc() const;
    CRetrieveView *GetView() const;

    void SetInternetSearch(bool online);
    void OnInternetSearch();
    void OnSelectHosts();
    void OnDatabaseChanged();
    void OnDatabaseClosing(uint16_t id);
    void OnOnlineSearchEnded(uint16_t id);
    void ShowLastSearches(const CRETLastRetList &list);
    void SetStatusText(const std::string &text, bool beep);
    void ClearStatusText() { SetStatusText({}, false); }
    std::string GetStatusText() const;
    void ShowSearchStatus(const TRTEUIInformation &status);
    void ShowProgress(bool show);
    void UpdateHostsBar();
    // The frame's height for all fifteen search lines, and the least for three of them:
    // the grid rows above the last line shown, the frame's caption and borders, the bars
    // shown and an allowance of 11 pixels.
    int GetFullHeight() const { return HeightForLines(15); }
    int GetMinimumHeight() const { return HeightForLines(2); }
    void EnableSearchBars(bool enable);
    void FillDatabaseList() { m_databases.FillList(); }
    void RefreshDatabaseList() { m_databases.Refresh(); }

    CComboBoxDB &DatabaseCombo() { return m_databases; }
    CButton &InternetCheck() { return m_internet; }
    CToolBar &SearchBar() { return m_searchBar; }
    CToolBar &HostsBar() { return m_hostsBar; }
    CStatusBar &StatusBar() { return m_status; }
    CProgressCtrl &Progress() { return m_progress; }
    CRETPrevStrategyWnd *LastSearches() const { return m_last.get(); }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) override;
    void OnGetMinMaxInfo(MINMAXINFO *info) override;

private:
    int HeightForLines(unsigned lastRow) const;
    CRetSearchBar m_searchBar;
    CRetSearchBar m_hostsBar;
    CStatic m_hostsLabel;
    CStatusBar m_status;
    CComboBoxDB m_databases;
    CButton m_internet;
    CProgressCtrl m_progress;
    std::unique_ptr<CRETPrevStrategyWnd> m_last;
    bool m_progressVisible = false;
};
