// The main frame: bars and status bar, placement, the configuration-utility check, the
// change-log poll and its broadcast, the list-update switch, and the closing steps.
#include "CMainFrame.h"
#include "AddinCommands.h"
#include "CommandIds.h"

#include "CPopupBrowser.h"
#include "CShellSubsystems.h"
#include "CStaticBrowser.h"
#include "CZorlSettings.h"
#include "ShellDocuments.h"
#include "ShellFolders.h"
#include "ShellMenus.h"
#include "ShellRegistrations.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "ShellToolBars.h"
#include "VlFiles.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/CDBHRefList.h"
#include "database/access/TAllDBView.h"
#include "database/model/TDBMChangeLog.h"
#include "ui_app.h"
#include "ui_controls.h"
#include "ui_richedit.h"
#include "ui_strings.h"
#include "ui_system.h"

// Wires commands, window messages and saved settings to the frame's bars, menus and open
// databases. Handlers that need no window are mapped in the constructor; OnCreate then builds the
// bars, status bar, accelerators and menu, restores the saved state and maps the rest. While the
// change timer runs, each tick leads to BroadcastChanges, which empties every open database's
// change log, updates the reference lists and, if list updates are on, tells the descendant
// windows. OnClose and DestroyWindow write back the state that PreCreateWindow and OnCreate read,
// so those two pairs must agree on keys and order. Code that needs services gets them through
// Services() or Settings() and checks for null.
VL_IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

// The edit controls' own context menu sends the platform's Undo id; the frame takes it as Undo.
static_assert(kCmdUndo == ID_EDIT_UNDO);

namespace {

constexpr UINT kEditBarId = 0xE8FE;
constexpr UINT kGeneralBarId = 0xE8FD;
constexpr UINT kFormatBarId = 0xE8FC;
constexpr DWORD kBarStyle = 0x50402834;
constexpr UINT kIndicatorCaps = 0xE701;
constexpr UINT kIndicatorNum = 0xE702;
constexpr UINT kIndicatorScroll = 0xE703;

// Undo of the program's menu: the last change of the edit control that has the keyboard
// focus (cell editors of the grids included). Windows whose own changes cannot be undone,
// such as the term lists, claim the command first and keep it disabled.
bool CanUndoFocus() {
    // Looks the focus up afresh on each call and keeps no pointer, so the answer follows the
    // keyboard from control to control. No focus, another kind of window, or a read-only control
    // gives false.
    CWnd *focus = CWnd::GetFocus();
    if (auto *edit = DynamicDowncast<CEdit>(focus))
        return edit->CanUndo() && !edit->IsReadOnly();
    if (auto *rich = DynamicDowncast<CRichEditCtrl>(focus))
        return rich->CanUndo() && !rich->IsReadOnly();
    return false;
}

// Makes no check of its own whether the control can undo or is read-only; the command handler
// calls CanUndoFocus immediately before it.
void UndoFocus() {
    CWnd *focus = CWnd::GetFocus();
    if (auto *edit = DynamicDowncast<CEdit>(focus))
        edit->Undo();
    else if (auto *rich = DynamicDowncast<CRichEditCtrl>(focus))
        rich->Undo();
}

} // namespace

// Points into the application's own settings object, so callers must not delete it. Null means
// that no services were set, and each caller then skips its reading or saving or falls back to
// defaults.
CZorlSettings *CMainFrame::Settings() const {
    IShellServices *app = Services();
    return app ? &app->GetSettings() : nullptr;
}

// The mapped handlers capture this and can run before the bars have windows, or after they have
// lost them. That is why the bar update handlers test IsWindow before asking for visibility.
CMainFrame::CMainFrame() {
    MapCommand(kCmdFieldNumbers, [this] { OnViewFieldNumbers(); });
    MapUpdate(kCmdFieldNumbers, [this](CCmdUI *ui) {
        IShellServices *app = Services();
        ui->Enable(app && app->GetDatabaseList() && app->GetDatabaseList()->GetCount() > 0);
        ui->SetCheck(m_fieldNumbers);
    });
    MapCommand(kCmdEditBar, [this] { ToggleBar(m_wndEditBar); });
    MapCommand(kCmdFormatBar, [this] { ToggleBar(m_wndFormatBar); });
    MapCommand(kCmdGeneralBar, [this] { ToggleBar(m_wndGeneralBar); });
    MapUpdate(kCmdEditBar, [this](CCmdUI *ui) {
        ui->SetCheck(m_wndEditBar.IsWindow() && m_wndEditBar.IsWindowVisible());
    });
    MapUpdate(kCmdFormatBar, [this](CCmdUI *ui) {
        ui->SetCheck(m_wndFormatBar.IsWindow() && m_wndFormatBar.IsWindowVisible());
    });
    MapUpdate(kCmdGeneralBar, [this](CCmdUI *ui) {
        ui->SetCheck(m_wndGeneralBar.IsWindow() && m_wndGeneralBar.IsWindowVisible());
    });
    // The test is repeated here because a command can arrive without a fresh menu update, for
    // example through the Ctrl+Z accelerator, and the focus may have moved since the last one.
    MapCommand(kCmdUndo, [] {
        if (CanUndoFocus())
            UndoFocus();
    });
    MapUpdate(kCmdUndo, [](CCmdUI *ui) { ui->Enable(CanUndoFocus()); });
    // Save, Save As, Print and Print Preview: enabled only when a child window handles them.
    for (UINT id : {kCmdSave, kCmdSaveAs, kCmdPrint, kCmdPrintPreview})
        MapUpdate(id, [](CCmdUI *ui) { ui->Enable(FALSE); });
    // The lParam is a plain pointer to the sender's vector, so the vector must stay alive until
    // the handler returns. The message therefore has to be sent within this process, not posted.
    MapMessage(WM_VL_PASSED_COMMAND_LINE, [this](WPARAM, LPARAM l) -> LRESULT {
        // The arguments come from the guard (lParam points to them) and go to the opener.
        if (auto *args = reinterpret_cast<const std::vector<std::string> *>(l))
            if (IShellServices *app = Services())
                app->OnPassedCommandLine(*args);
        return 0;
    });
    MapCommand(kCmdGettingStartedGuide, [this] { OpenHelpDocument("VLGettingStartedGuide.pdf"); });
    MapCommand(kCmdFullManual, [this] { OpenHelpDocument("Vellicor.pdf"); });
    MapCommand(kCmdUpdates, [] {
        UiMessageBox(shellstr::kMsgNoUpdater, MB_OK); // updates come from the system's packages
    });
    // The wParam carries the database id, of which the low 16 bits are used.
    MapMessage(WM_VL_CLOSE_DB_EDITORS, [this](WPARAM w, LPARAM) -> LRESULT {
        CloseEditorsOf(static_cast<uint16_t>(w));
        return 0;
    });
    // A nonzero wParam means that the session really ends; zero means that the shutdown was called
    // off, and the program then keeps running. There is no later chance to save, so the normal
    // closing steps run inside the handler.
    MapMessage(WM_ENDSESSION, [this](WPARAM w, LPARAM) -> LRESULT {
        if (w)
            OnClose();
        return 0;
    });
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT &cs) {
    CRect saved;
    int flags = 0;
    CZorlSettings *settings = Settings();
    // A result of 0 stands for success here, so a missing or unreadable placement takes the
    // default branch, as does a frame without services.
    if (settings &&
        settings->GetWindowPlacement(shellstr::kSecDesktop, shellstr::kValWindowInfo, &saved, &flags) == 0) {
        cs.x = saved.left, cs.y = saved.top, cs.cx = saved.Width(), cs.cy = saved.Height();
        // Both size states are cleared before the saved one is applied, and a saved minimised
        // state is masked out, so the frame opens normal or maximised. The rectangle is the normal
        // one, which a maximised window goes back to when restored.
        cs.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        cs.style |= static_cast<DWORD>(flags) & ~WS_MINIMIZE;
    } else {
        // With nothing saved, the frame leaves a margin of 5 pixels on every side: a screen of
        // 1920 by 1080 gives a window of 1910 by 1070 at (5, 5).
        cs.x = 5, cs.y = 5;
        cs.cx = UiGetSystemMetrics(SM_CXSCREEN) - 10;
        cs.cy = UiGetSystemMetrics(SM_CYSCREEN) - 10;
    }
    return CMDIFrameWnd::PreCreateWindow(cs);
}

// Returning -1 makes the creation of the frame fail. The steps depend on each other: the bars must
// exist before their saved state is applied, and the configuration check comes before the
// field-number and status-bar settings are read.
int CMainFrame::OnCreate() {
    if (CMDIFrameWnd::OnCreate() == -1)
        return -1;
    // Ties each bar to its window id, its title string and its buttons; a 0 among the buttons is a
    // separator. The title id also serves as the settings key for the bar's visibility.
    struct BarSpec {
        CToolBar &bar;
        UINT id;
        UINT title;
        std::vector<UINT> buttons;
    };
    BarSpec bars[] = {
        {m_wndEditBar,
         kEditBarId,
         shellstr::kBarEdit,
         {kCmdNewDatabase, kCmdOpenDatabase, kCmdSave, 0, kCmdCut, kCmdCopy, kCmdPaste, 0, kCmdInsertMarked,
          0, kCmdNewReference, 0, kCmdCopyBetween, 0, kCmdSpellCheck, 0, kCmdPrint, kCmdHelp}},
        {m_wndGeneralBar,
         kGeneralBarId,
         shellstr::kBarGeneral,
         {kCmdShowSearch, kCmdShowReferenceList, kCmdShowTermManager, 0, kCmdReturnToWordProcessor,
          kCmdDataVisualization}},
        {m_wndFormatBar,
         kFormatBarId,
         shellstr::kBarFormat,
         {CFormatBar::kCommands.begin(), CFormatBar::kCommands.end()}},
    };
    RegisterToolBarTexts();
    // The order of the array matters twice: docking in this order gives the starting row, and the
    // index of a bar is the index under which its place is stored.
    for (BarSpec &b : bars) {
        if (!b.bar.Create(this, kBarStyle, b.id) || !b.bar.SetButtons(b.buttons))
            return -1;
        b.bar.SetWindowText(CStringTable::Instance().Get(b.title));
        DecorateToolBar(b.bar);
        // Each bar may dock on any side; they start in one row at the top, Edit,
        // General, then Format, each right of the one before.
        b.bar.EnableDocking(CBRS_ALIGN_ANY);
        b.bar.Dock(CBRS_ALIGN_TOP);
    }
    for (CRISToolBar *bar :
         {static_cast<CRISToolBar *>(&m_wndEditBar), static_cast<CRISToolBar *>(&m_wndGeneralBar),
          static_cast<CRISToolBar *>(&m_wndFormatBar)})
        bar->SetContextMenuId(IDR_TOOLBAR_MENU);
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators({ID_SEPARATOR, kIndicatorCaps, kIndicatorNum, kIndicatorScroll}))
        return -1;

    // The bars' saved state.
    if (CZorlSettings *settings = Settings())
        for (int n = 0; n < 3; ++n) {
            // Visibility is looked up by title id, the place by index n (0 Edit, 1 General, 2
            // Format). SaveBarState writes with the same keys and order; reordering one array and
            // not the other would hand a bar another bar's place.
            BarSpec &b = bars[n];
            int shown = 1;
            settings->GetProfileInt(shellstr::kValBarsInfo, b.title, shown);
            b.bar.ShowWindow(shown ? SW_SHOW : SW_HIDE);
            std::string place;
            if (settings->GetIndexedString(shellstr::kValBarsInfo, shellstr::kValBarPlace, n, place) == 0)
                RestoreBarPlace(b.bar, place); // a damaged value leaves the bar in its row
        }

    // The number of a registered message is known only at run time, so this handler cannot be
    // mapped in the constructor with the others. Processes that register the same name get the
    // same number.
    m_terminateMsg = UiContext::Get().RegisterWindowMessage(kTerminateRequestName);
    MapMessage(m_terminateMsg, [this](WPARAM, LPARAM) -> LRESULT {
        // Posted, not sent: the requesting process gets its answer at once, and the close, which
        // may stop to ask the user about unsaved changes, runs later from the message queue.
        PostMessage(WM_CLOSE);
        return 0;
    });

    // Accelerator table 128.
    constexpr UINT kF2 = VK_F1 + 1, kF4 = VK_F1 + 3, kF5 = VK_F1 + 4;
    // Function keys have consecutive codes, so VK_F1 + 10 is F11, which opens the options. Several
    // commands have two keys, such as Ctrl+C and Ctrl+Insert for Copy.
    std::vector<UiAccel> keys = {{kF2, UI_MOD_NONE, kCmdShowReferenceList},
                                 {kF4, UI_MOD_NONE, kCmdShowSearch},
                                 {'R', UI_MOD_CONTROL, kCmdShowSearch},
                                 {kF5, UI_MOD_NONE, kCmdShowTermManager},
                                 {'L', UI_MOD_CONTROL, kCmdGenerateBibliography},
                                 {VK_F1, UI_MOD_SHIFT, kCmdContextHelp},
                                 {'C', UI_MOD_CONTROL, kCmdCopy},
                                 {VK_INSERT, UI_MOD_CONTROL, kCmdCopy},
                                 {'X', UI_MOD_CONTROL, kCmdCut},
                                 {VK_DELETE, UI_MOD_SHIFT, kCmdCut},
                                 {'V', UI_MOD_CONTROL, kCmdPaste},
                                 {VK_INSERT, UI_MOD_SHIFT, kCmdPaste},
                                 {'Z', UI_MOD_CONTROL, kCmdUndo},
                                 {VK_BACK, UI_MOD_ALT, kCmdUndo},
                                 {'M', UI_MOD_CONTROL, kCmdToggleMark},
                                 {'O', UI_MOD_CONTROL, kCmdOpenDatabase},
                                 {'N', UI_MOD_CONTROL, kCmdNewDatabase},
                                 {'P', UI_MOD_CONTROL, kCmdPrint},
                                 {VK_F1 + 10, UI_MOD_NONE, kCmdOptions},
                                 {'D', UI_MOD_CONTROL, kCmdDuplicate}};
    for (const AddinCommand &c : kAddinCommands)
        keys.push_back({UINT(c.altKey), UI_MOD_ALT, c.id});
    // The table is moved away here, so keys added to the vector after this call would have no
    // effect.
    SetAccelerators(std::move(keys));
    RegisterShellMenus();
    // The rules edit m_menu in place and so must follow the loading. The screen is given the
    // address of this member, not a copy made here, which is why DestroyWindow takes it back
    // before the frame goes away.
    m_menu.LoadMenu(IDR_MAINFRAME);
    ApplyPluginMenuRule(m_menu, GetPluginCommandTexts());
    ApplyLinkMenuRules(m_menu);
    UiMenuTemplates::Instance().SetShownMenu(GetSafeHwnd(),
                                             &m_menu); // the screen shows the plug-ins, not the placeholder
    MapMessage(WM_CONTEXTMENU, [this](WPARAM w, LPARAM l) -> LRESULT {
        ShowToolBarMenu(CWnd::FromHandle(HWND(w)), PointFromParam(l));
        return 0;
    });

    // Has to run before the next test, which leaves out the splash screen when the utility was
    // started.
    CheckConfigUtility();
    if (!m_ranConfig)
        CSplashWnd::ShowSplashScreen(this);

    if (CZorlSettings *settings = Settings()) {
        settings->GetProfileInt(shellstr::kSecGeneral, shellstr::kValViewFieldNumber, m_fieldNumbers);
        int statusBar = 1;
        settings->GetProfileInt(shellstr::kSecGeneral, shellstr::kValViewStatusBar, statusBar);
        m_wndStatusBar.ShowWindow(statusBar ? SW_SHOW : SW_HIDE);
    }
    return 0;
}

// Does nothing when the user is already configured, or when the utility is absent or its path
// names a folder. Otherwise it sets m_ranConfig before the run, so the flag reports that a run was
// attempted, not that it succeeded.
void CMainFrame::CheckConfigUtility() {
    IShellServices *app = Services();
    CZorlSettings *settings = Settings();
    if (!app || !settings)
        return;
    int configured = 0;
    settings->GetProfileInt(shellstr::kSecGeneral, shellstr::kValVellicorConfig, configured);
    if (configured != 0)
        return;
    // The name is appended directly, so the program folder must end with a path separator.
    std::string utility = app->GetFolders().program + "vellicorconfig";
    if (!vl::os::PathExists(utility) || vl::os::IsFolder(utility))
        return;
    // The utility configures the user and records it; it runs once here and start-up then
    // goes on in this process, whether or not it succeeded, so that a utility that fails or
    // does not record its run can never make the program restart itself in a loop.
    m_ranConfig = true;
    bool ok = app->Subsystems().RunConfigUtility(utility, "/S", 60000);
    // Reset before the second reading, so that the value tested below reflects what the settings
    // hold after the run.
    configured = 0;
    settings->GetProfileInt(shellstr::kSecGeneral, shellstr::kValVellicorConfig, configured);
    if (!ok || configured == 0)
        UiContext::Get().Log("configuration utility did not record its run; start-up goes on");
}

// Defined here and not in the header because the unique_ptr members need the complete browser
// types to delete them, and the header only declares those classes forward.
CMainFrame::~CMainFrame() = default;

// Repeated calls are harmless: a browser with a live window is kept, and the owner passed is then
// ignored. One whose window has gone is replaced.
int CMainFrame::CreatePopupBrowser(CWnd *owner) {
    if (m_popupBrowser && m_popupBrowser->IsWindow())
        return 1;
    auto browser = std::make_unique<CPopupBrowser>();
    if (!browser->Create(owner ? owner : this))
        return -1;
    // The member takes the new object only after its window was made, so a failed creation leaves
    // the member as it was.
    m_popupBrowser = std::move(browser);
    return 1;
}

int CMainFrame::CreateDockedBrowser() {
    if (m_dockedBrowser && m_dockedBrowser->IsWindow())
        return 1;
    auto browser = std::make_unique<CStaticBrowser>();
    if (!browser->Create(this))
        return -1;
    m_dockedBrowser = std::move(browser);
    return 1;
}

// The window is destroyed while its object still exists, and the object is deleted afterwards.
// Calling this without a browser, or after its window has gone, does no harm.
void CMainFrame::DestroyPopupBrowser() {
    if (m_popupBrowser && m_popupBrowser->IsWindow())
        m_popupBrowser->DestroyWindow();
    m_popupBrowser.reset();
}

void CMainFrame::DestroyDockedBrowser() {
    if (m_dockedBrowser && m_dockedBrowser->IsWindow())
        m_dockedBrowser->DestroyWindow();
    m_dockedBrowser.reset();
}

// Everything that needs a live window handle happens before the base class call: closing the
// browsers, reading the placement and status bar, stopping the timer and withdrawing the menu.
// Without a window only the base call is made.
BOOL CMainFrame::DestroyWindow() {
    if (IsWindow()) {
        DestroyDockedBrowser();
        DestroyPopupBrowser();
        if (CZorlSettings *settings = Settings()) {
            WINDOWPLACEMENT wp;
            // The normal rectangle is stored even when the frame is maximised, with the maximised
            // state kept apart as a flag. A minimised frame is stored with flag 0 and so comes
            // back at its normal size.
            if (GetWindowPlacement(&wp))
                settings->WriteWindowPlacement(shellstr::kSecDesktop, shellstr::kValWindowInfo,
                                               &wp.rcNormalPosition, IsZoomed() ? int(WS_MAXIMIZE) : 0);
            // A status bar without a window counts as shown, so that its absence is not recorded
            // as the user's wish to hide it.
            int shown = !m_wndStatusBar.IsWindow() || m_wndStatusBar.IsWindowVisible() ? 1 : 0;
            settings->WriteProfileInt(shellstr::kSecGeneral, shellstr::kValViewStatusBar, shown);
        }
        StopChangePoll();
        UiMenuTemplates::Instance().SetShownMenu(GetSafeHwnd(), nullptr);
    }
    return CMDIFrameWnd::DestroyWindow();
}

// Each return before the last base call leaves the frame open. The base class closes directly when
// there are no services or when this frame is not the application's main window.
void CMainFrame::OnClose() {
    IShellServices *app = Services();
    if (!app || CWinApp::GetApp()->m_pMainWnd != this) {
        CMDIFrameWnd::OnClose();
        return;
    }
    // Output-style documents may refuse the close when the user keeps their changes.
    for (CDocument *doc : app->GetDocuments(ShellWindow::OutputStyle)) {
        // Documents are asked and closed one at a time. If the third of three refuses, the first
        // two are already closed and stay so.
        if (!doc->SaveModified())
            return;
        doc->OnCloseDocument();
    }
    // Must come before the databases are closed, since afterwards there would be no open ones left
    // to record. It is written even if a database then refuses to close.
    app->SaveOpenDatabaseList();
    if (!app->CloseAllDatabases())
        return;
    // Done while the bars still have windows, because their visibility and places are read from
    // them.
    SaveBarState();
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnTimer(UINT id) {
    // The logs are emptied on every tick even with list updates off; only the database and record
    // messages to the windows are then left out.
    if (id == kChangePollTimer) {
        if (m_listUpdates)
            PollDatabaseChanges();
        else
            AbsorbDatabaseChanges();
    }
}

void CMainFrame::StartChangePoll() {
    SetTimer(kChangePollTimer, kChangePollPeriodMs);
}

void CMainFrame::StopChangePoll() {
    KillTimer(kChangePollTimer);
}

// Bulk code can keep the returned value and pass it back at the end. Nested runs then work: an
// inner run that found 0 restores 0, and updates stay off until the outermost run restores 1.
int CMainFrame::EnableListUpdates(int on) {
    int previous = m_listUpdates;
    m_listUpdates = on;
    // Takes what has gathered since the last tick, so that the next one does not send a message
    // for each record of the bulk run. The reference lists are still brought up to date.
    if (on)
        AbsorbDatabaseChanges();
    return previous;
}

void CMainFrame::PollDatabaseChanges() {
    BroadcastChanges(true);
}

void CMainFrame::AbsorbDatabaseChanges() {
    BroadcastChanges(false);
}

namespace {

// Keeps the database's reference list, and for deletions the stored results too, in step with one
// log entry. Entries of other kinds change no membership and do nothing here.
void ApplyRecordChange(CDBHDatabaseList &list, CDBHDatabase *handle, uint16_t id, int kind, uint32_t rec) {
    CEnhancedRefList *refs = handle->GetRefList();
    // An added record joins a reference list that already has entries; an empty list stays empty.
    if (kind == TDBMChangeLogType::kAdded) {
        if (refs && refs->GetCount() > 0)
            refs->AddRecord(rec, 0, 0);
    } else if (kind == TDBMChangeLogType::kDeleted) {
        if (refs)
            refs->RemoveRecord(rec);
        list.RemoveRecordFromResults(id, rec);
    }
}

} // namespace

// Both modes drain the logs, update the lists and send the term messages; send adds the database
// and record messages. Each database's buffer is held from TakeBuffer to ReleaseBuffer, with no
// way out of the loop body in between, so any new early exit there must release it.
void CMainFrame::BroadcastChanges(bool send) {
    IShellServices *app = Services();
    CDBHDatabaseList *list = app ? app->GetDatabaseList() : nullptr;
    if (!list)
        return;
    // Collect first: a window that handles a message may open or close databases.
    std::vector<std::pair<uint16_t, CDBHDatabase *>> open;
    list->BeginEnum(0);
    uint16_t id = 0;
    CDBHDatabase *handle = nullptr;
    while (list->GetNext(id, handle) == CDBHDatabaseList::kOk)
        open.emplace_back(id, handle);
    const int count = list->GetCount();
    for (auto &[dbId, h] : open) {
        CDBHDatabase *check = nullptr;
        // The id is looked up again and the handle compared, not used, because the collected
        // pointer may be stale. The comparison also skips an id that now belongs to another
        // database.
        if (list->GetDatabase(dbId, check) != 0 || check != h)
            continue; // closed meanwhile
        TDBMChangeLogMgr *log = h->GetChangeLogMgr();
        if (!log)
            continue;
        // A native database in shared use picks up other programs' changes here.
        PollSharedChanges(*log);
        // Holding the buffer protects this loop from itself: if a window's handler causes another
        // broadcast, that one gets null for this database and moves on, and the entries being
        // walked here are not released under the loop.
        TDBMChangeLogType *buffer = log->TakeBuffer();
        if (!buffer)
            continue; // still taken by a broadcast that runs further up the stack
        // The merged keys of the all-databases view remember where their last positional
        // lookup ended; a term added or removed in a member moves every later position, so
        // that memory is dropped before any window reads the lists again.
        if (TMultiDataBase *view = count >= 2 ? list->GetAllDatabasesView() : nullptr)
            for (int category = 1; category <= 8; ++category)
                if (buffer->IsCategoryChanged(category))
                    view->ResetKeyPosition(category);
        // Term lists follow their database even when the changes are absorbed after a bulk
        // run (an import, a batch edit), as the reference lists do through the record
        // changes applied below: only term windows take this message.
        for (int category = 1; category <= 8; ++category)
            if (buffer->IsCategoryChanged(category))
                SendMessageToDescendants(WM_VL_TERMS_CHANGED, dbId, category);
        if (send) {
            if (buffer->IsDatabaseChanged())
                SendMessageToDescendants(WM_VL_DATABASE_CHANGED, dbId, 0);
        }
        for (int i = 0; i < buffer->GetCount(); ++i) {
            const TDBMChangeLogType::Entry &e = buffer->GetEntry(i);
            // A value of 0 leaves the lists untouched, but the entry is still announced below when
            // send is set.
            if (e.value != 0)
                ApplyRecordChange(*list, h, dbId, e.kind, e.recNum);
            // The lists above were updated first, so a window that reads them while handling the
            // message already finds the new state.
            if (!send)
                continue;
            // Any kind other than added or deleted is announced as a change.
            UINT msg = e.kind == TDBMChangeLogType::kAdded     ? WM_VL_RECORD_ADDED
                       : e.kind == TDBMChangeLogType::kDeleted ? WM_VL_RECORD_DELETED
                                                               : WM_VL_RECORD_CHANGED;
            // The wParam packs two numbers: the entry's value above the low 16 bits and the
            // database id in them. Value 1 in database 3 gives 0x00010003; the record number
            // travels in the lParam.
            SendMessageToDescendants(msg, (WPARAM(e.value) << 16) | dbId, LPARAM(e.recNum));
            if (e.kind != TDBMChangeLogType::kAdded)
                h->InvalidateCachedRecord(e.recNum);
        }
        log->ReleaseBuffer();
    }
}

// The setting is written at once, not at closing, and the member changes before the refresh is
// sent, so windows that ask ShowsFieldNumbers while redrawing get the new state.
void CMainFrame::OnViewFieldNumbers() {
    m_fieldNumbers = !m_fieldNumbers;
    if (CZorlSettings *settings = Settings())
        settings->WriteProfileInt(shellstr::kSecGeneral, shellstr::kValViewFieldNumber, m_fieldNumbers);
    SendMessageToDescendants(WM_VL_REFRESH, 0, 0);
}

// The window is compared by address, so it must be one of the frame's own bar objects; a click on
// a child window inside a bar does not match.
void CMainFrame::ShowToolBarMenu(CWnd *under, CPoint point) {
    // Only a click over one of the bars opens the menu.
    if (under != &m_wndEditBar && under != &m_wndGeneralBar && under != &m_wndFormatBar)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_TOOLBAR_MENU) || !menu.GetSubMenu(0))
        return;
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CMainFrame::OpenHelpDocument(const std::string &name) {
    IShellServices *app = Services();
    // Without services the bare name is used, which is then sought relative to the current folder.
    // A missing file and a failed opening end in the same message.
    std::string path = (app ? app->GetFolders().program : std::string()) + name;
    if (!vl::os::IsRegularFile(path) || !OpenFileWithShell(path))
        UiMessageBox("The document " + path + " could not be opened.", MB_OK | MB_ICONEXCLAMATION);
}

void CMainFrame::CloseEditorsOf(uint16_t databaseId) {
    IShellServices *app = Services();
    if (!app)
        return;
    // The cast picks out the reference editors, and documents of other databases are passed over.
    // OnCloseDocument is called without the SaveModified question that OnClose asks first.
    for (CDocument *doc : app->GetDocuments(ShellWindow::RefEdit))
        if (auto *editor = DynamicDowncast<CRefEditDocBase>(doc);
            editor && editor->m_databaseId == databaseId)
            doc->OnCloseDocument();
}

// Uses the title id for visibility and the running number for the place, in the order Edit,
// General, Format that OnCreate reads them back in.
void CMainFrame::SaveBarState() {
    CZorlSettings *settings = Settings();
    if (!settings)
        return;
    const std::pair<CToolBar *, unsigned> bars[] = {{&m_wndEditBar, shellstr::kBarEdit},
                                                    {&m_wndGeneralBar, shellstr::kBarGeneral},
                                                    {&m_wndFormatBar, shellstr::kBarFormat}};
    int n = 0;
    for (auto &[bar, title] : bars) {
        settings->WriteProfileInt(shellstr::kValBarsInfo, title, bar->IsWindowVisible() ? 1 : 0);
        settings->WriteIndexedString(shellstr::kValBarsInfo, shellstr::kValBarPlace, n++,
                                     FormatBarPlace(*bar).c_str());
    }
}

// Only changes what is on the screen; the choice reaches the settings when SaveBarState runs
// during closing.
void CMainFrame::ToggleBar(CWnd &bar) {
    if (!bar.IsWindow())
        return;
    bar.ShowWindow(bar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

// Reads the frame's current member, not the stored setting, so a toggle counts immediately.
bool ShowsFieldNumbers(const IShellServices *app) {
    const CMainFrame *main = app ? app->GetMainFrame() : nullptr;
    return main && main->GetShowFieldNumbers() != 0;
}
