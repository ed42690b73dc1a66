// CMainFrame: the program's multiple-document main frame with its three tool bars and the
// status bar, the one-second poll of the open databases' change logs turned into
// window-wide change messages, the list-update switch of bulk operations, View > Field
// Numbers, and the messages from other processes (a second instance's command line, the
// terminate request). Closing it records the open databases for the next run.
//
// Ownership: the window framework (the frame deletes itself when destroyed). Thread:
// user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CFormatBar.h"
#include "CRISToolBar.h"
#include "ShellServices.h"
#include "ui_ctrlbars.h"
#include "ui_frame.h"
#include "ui_menu.h"

class CDBHDatabaseList;
class CPopupBrowser;
class CStaticBrowser;

// Change messages sent to every descendant of the main frame.
inline constexpr UINT WM_VL_RECORD_ADDED = WM_APP + 0x68;
inline constexpr UINT WM_VL_RECORD_DELETED = WM_APP + 0x69;
inline constexpr UINT WM_VL_RECORD_CHANGED = WM_APP + 0x6A;
inline constexpr UINT WM_VL_TERMS_CHANGED = WM_APP + 0x6B;
inline constexpr UINT WM_VL_REFRESH = WM_APP + 0x6C;
inline constexpr UINT WM_VL_DATABASE_CHANGED = WM_APP + 0x6D;
inline constexpr UINT WM_VL_CLOSE_DB_EDITORS = WM_APP + 0x67;
// The current database changed, or a database was opened.
inline constexpr UINT WM_VL_CURRENT_DB_CHANGED = WM_APP + 0x65;
// May a database close: lParam points to two 32-bit words, the id and the may-close flag,
// which any window clears to refuse.
inline constexpr UINT WM_VL_MAY_CLOSE_DB = WM_APP + 0x66;
inline constexpr UINT WM_VL_PASSED_COMMAND_LINE = WM_USER + 100;
inline constexpr UINT kChangePollTimer = 1108;
inline constexpr UINT kChangePollPeriodMs = 1000;
inline constexpr const char *kTerminateRequestName = "VL11.TerminateRequest";

// The program's services come from the application that makes the frame (SetShellServices
// before LoadFrame).
class CMainFrame : public CMDIFrameWnd, public ShellServicesHolder {
    VL_DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Sets the switch and returns its previous value; switching on absorbs pending changes.
    int EnableListUpdates(int on);
    int GetShowFieldNumbers() const { return m_fieldNumbers; }
    // Timer 1108 while at least one database is open (the database list's hooks).
    void StartChangePoll();
    void StopChangePoll();
    // One tick of the poll (what timer 1108 runs).
    void PollDatabaseChanges();
    void AbsorbDatabaseChanges();

    // The term browsers the frame keeps while databases are open (the database list's
    // hooks make both with its first database and destroy both with its last): the popup
    // term browser (owner: the given window, none for the frame) and the docked one, a
    // small tool window of 200 by 200. 1, or -1 when the window cannot be made.
    int CreatePopupBrowser(CWnd *owner = nullptr);
    int CreateDockedBrowser();
    void DestroyPopupBrowser();
    void DestroyDockedBrowser();
    CPopupBrowser *GetPopupBrowser() const { return m_popupBrowser.get(); }
    CStaticBrowser *GetDockedBrowser() const { return m_dockedBrowser.get(); }

    CToolBar &EditBar() { return m_wndEditBar; }
    CToolBar &GeneralBar() { return m_wndGeneralBar; }
    CFormatBar &FormatBar() { return m_wndFormatBar; }
    CStatusBar &StatusBar() { return m_wndStatusBar; }
    UINT TerminateMessage() const { return m_terminateMsg; }
    // The main menu (resource 128) after the plug-in rule; a screen backend shows it.
    const CMenu &GetMainMenu() const { return m_menu; }
    // True when creation ran the configuration utility.
    bool RanConfigUtility() const { return m_ranConfig; }

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    BOOL DestroyWindow() override;

protected:
    int OnCreate() override;
    void OnClose() override;
    void OnTimer(UINT id) override;

private:
    // The program's settings, null without services.
    CZorlSettings *Settings() const;
    void CheckConfigUtility();
    void OnViewFieldNumbers();
    void ToggleBar(CWnd &bar);
    // The bars' visibility, as section "BarsInfo" (one value per bar title).
    void SaveBarState();
    void OpenHelpDocument(const std::string &name);
    void ShowToolBarMenu(CWnd *under, CPoint point);
    void CloseEditorsOf(uint16_t databaseId);
    void BroadcastChanges(bool send);

    CMenu m_menu;
    CStatusBar m_wndStatusBar;
    CFormatBar m_wndFormatBar;
    CRISToolBar m_wndEditBar;
    CRISToolBar m_wndGeneralBar;
    int m_listUpdates = 1;
    int m_fieldNumbers = 0;
    UINT m_terminateMsg = 0;
    bool m_ranConfig = false;
    std::unique_ptr<CPopupBrowser> m_popupBrowser;
    std::unique_ptr<CStaticBrowser> m_dockedBrowser;
};

// Whether the program's windows show field numbers (View > Field Numbers); false without
// services or a main frame.
bool ShowsFieldNumbers(const IShellServices *app);
