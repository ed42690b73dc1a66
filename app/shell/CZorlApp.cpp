// The application object: start-up in its three modes, shutdown, folders, display font,
// database defaults and document templates.
#include "CZorlApp.h"

#include "BibSettings.h"

#include "CRISEditExt.h"

#include <algorithm>
#include <clocale>
#include <filesystem>

#include "CAboutDlg.h"
#include "CAddinCommands.h"
#include "CBatchCommands.h"
#include "CDatabaseCloser.h"
#include "CDatabaseCommands.h"
#include "CDatabaseOpener.h"
#include "CLanguageSort.h"
#include "CMainFrame.h"
#include "CServiceCommands.h"
#include "CSingleInstanceGuard.h"
#include "CWindowCommands.h"
#include "ComRuntime.h"
#include "CommandIds.h"
#include "DupCheckSettingsStore.h"
#include "JournalFormatConvertDlg.h"
#include "NewStyleWizard.h"
#include "ProgramHelpers.h"
#include "ShellDocuments.h"
#include "ShellEventLoop.h"
#include "ShellMenus.h"
#include "ShellPasteHooks.h"
#include "ShellPrintSetup.h"
#include "ShellRegistrations.h"
#include "ShellStrings.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBView.h"
#include "database/access/TransferIdxSys.h"
#include "database/dialogs/CDBHProgressSortDlg.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "kf_engine.h"
#include "maintenance/ui/CNewDBOptionsDlg.h"
#include "maintenance/ui/DatabaseFileNames.h"
#include "ui_strings.h"

// Runs the life of the process: the constructor builds the command objects and maps the commands,
// InitInstance brings the program up in numbered steps, ExitInstance takes it down, and the
// destructor closes what windows remain. The steps build on each other: folders come before word
// lists and plug-ins, document templates and the display font before the main frame, and the frame
// before the list of open databases. Work on databases is passed on to the opener and closer held
// in Parts, while reference editors are found or opened here through their document template.
// Command lines from a second instance arrive through the single-instance guard and wait in a
// queue until m_ready is set. Settings are read during start-up and mostly written back at
// shutdown or when the user changes them.
VL_IMPLEMENT_DYNAMIC(CZorlApp, CWinApp)

struct CZorlApp::Parts {
    // The initialiser hands opener to databaseCommands, and C++ initialises members in the order
    // of their declaration, so opener has to stay declared ahead of databaseCommands.
    explicit Parts(CZorlApp &app)
        : opener(app), closer(app), databaseCommands(app, opener), windowCommands(app), serviceCommands(app),
          batchCommands(app), addinCommands(app) {}
    CDatabaseOpener opener;
    CDatabaseCloser closer;
    CDatabaseCommands databaseCommands;
    CWindowCommands windowCommands;
    CServiceCommands serviceCommands;
    CBatchCommands batchCommands;
    CAddinCommands addinCommands;
};

// Parts receives *this while the application is still being constructed, so the constructors of
// the parts should do little more than keep the reference. RegisterCommands comes last because it
// calls into the finished m_parts.
CZorlApp::CZorlApp(CZorlStartOptions options)
    : CWinApp("Vellicor 12.0"), m_options(std::move(options)),
      m_subsystems(std::make_unique<CShellSubsystems>()), m_parts(std::make_unique<Parts>(*this)) {
    LoadShellStrings();
    // The callback captures this, so the subsystems must not log after the application is gone.
    m_subsystems->SetLog([this](const std::string &line) { Note(line); });
    // Publishes a pointer to a member. The destructor withdraws it again, otherwise the global
    // pointer would outlive the object.
    SetAppSettings(&m_settings);
    RegisterCommands();
}

CZorlApp::~CZorlApp() {
    // The documents and the main window close while this is still the application their
    // services point to; the window layer's own close in its destructor would reach it half
    // destroyed.
    m_closing = true;
    // Documents go first, then the main window, then the database list that the windows work with.
    // ExitInstance may already have emptied m_pDatabases; resetting it twice does no harm.
    CloseAllDocuments(TRUE);
    if (m_pMainWnd && m_pMainWnd->IsWindow())
        m_pMainWnd->DestroyWindow();
    m_pDatabases.reset();
    m_guard.reset();
    RemoveShellLoopSource();
    // Balances the ComInitialize of InitInstance, and is skipped when that call failed or was
    // never reached.
    if (m_comInitialized)
        vlcom::ComUninitialize();
    // The pointer is cleared only while it is still ours: another application object may have
    // installed its own settings in the meantime.
    if (GetAppSettings() == &m_settings)
        SetAppSettings(nullptr);
}

CDatabaseOpener &CZorlApp::Opener() {
    return m_parts->opener;
}

CDatabaseCloser &CZorlApp::Closer() {
    return m_parts->closer;
}

CServiceCommands &CZorlApp::ServiceCommands() {
    return m_parts->serviceCommands;
}

CAddinCommands &CZorlApp::AddinCommands() {
    return m_parts->addinCommands;
}

// The log callback belongs to the subsystems object, so a replacement needs it set again.
// InitInstance registers sinks, word lists and plug-ins with whatever object is installed at that
// time, so a replacement has to come before it.
void CZorlApp::SetSubsystems(std::unique_ptr<CShellSubsystems> subsystems) {
    m_subsystems = std::move(subsystems);
    m_subsystems->SetLog([this](const std::string &line) { Note(line); });
}

// Gives null before step 25 of InitInstance and whenever the main window is of another class;
// callers have to test the result.
CMainFrame *CZorlApp::GetMainFrame() const {
    return DynamicDowncast<CMainFrame>(m_pMainWnd);
}

std::vector<CDocument *> CZorlApp::GetDocuments(ShellWindow kind) const {
    // In the order of ShellWindow.
    const CMultiDocTemplate *const templates[] = {m_pRefListTemplate, m_pRefEditTemplate,
                                                  m_pOutputStyleTemplate, m_pBrowserTemplate,
                                                  m_pRetrieveTemplate};
    // The table is indexed by the enumerator's value, with Search as the last one. A new window
    // kind added before Search without a row here stops the build instead of reading the wrong
    // template.
    static_assert(std::size(templates) == size_t(ShellWindow::Search) + 1);
    const CMultiDocTemplate *t = templates[size_t(kind)];
    // A template is null until RegisterDocTemplates has run, and such a kind counts as having no
    // documents.
    return t ? t->GetDocuments() : std::vector<CDocument *>{};
}

void CZorlApp::OpenDatabaseWindows() {
    // The templates exist from step 15 and the main window from step 25 of InitInstance; an
    // earlier call does nothing.
    if (!m_pMainWnd || !m_pBrowserTemplate || !m_pRetrieveTemplate || !m_pRefListTemplate)
        return;
    m_pBrowserTemplate->OpenDocumentFile({}, TRUE);
    m_pRetrieveTemplate->OpenDocumentFile({}, TRUE);
    m_pRefListTemplate->OpenDocumentFile({}, TRUE);
}

void CZorlApp::CloseAllWindows() {
    // The old value is put back instead of false, so a call made while the destructor is already
    // closing leaves the flag set.
    const bool closing = m_closing;
    m_closing = true;
    CloseAllDocuments(FALSE);
    m_closing = closing;
}

// ---- the opener's and the closer's services ----

int CZorlApp::OpenDatabaseFile(COpenDatabaseRequest &request) {
    return m_parts->opener.OpenDatabaseFile(request);
}

int CZorlApp::AddDatabaseHandle(std::unique_ptr<CDBHDatabase> handle, uint16_t &id, int quiet) {
    return m_parts->opener.AddDatabaseHandle(std::move(handle), id, quiet);
}

// A null pointer means this process's own command line; a handed-over one is passed by address.
void CZorlApp::OpenCommandLineFile(const std::vector<std::string> *args) {
    m_parts->opener.OpenCommandLineFiles(args ? *args : m_options.args);
}

void CZorlApp::SaveOpenDatabaseList() {
    m_parts->opener.SaveOpenDatabaseList();
}

BOOL CZorlApp::CloseAllDatabases() {
    return m_parts->closer.CloseAllDatabasesAsked(true) ? TRUE : FALSE;
}

// Some numbers, such as 2, 10 and 17, have no work behind them and only mark their place in the
// log.
void CZorlApp::LogStep(int n, const std::string &what) {
    Note("step " + std::to_string(n) + ": " + what);
}

// Lines go to the optional m_stepLog callback first and to the user-interface log in either case.
void CZorlApp::Note(const std::string &line) {
    if (m_stepLog)
        m_stepLog(line);
    UiContext::Get().Log(line);
}

// Returns FALSE when the automation runtime or the main frame fails, when another instance takes
// over, when a services host finds no plug-ins, or when the shell command is refused. Each of
// these leaves later steps undone, so members set further down, such as m_pDatabases, may still be
// null afterwards.
BOOL CZorlApp::InitInstance() {
    LogStep(1, "language sort tables");
    InitLanguageSorting();

    LogStep(2, "network access"); // sockets need no set-up here

    LogStep(3, "automation runtime");
    vlcom::InitOptions com;
    com.connectBus = m_options.connectBus;
    com.busAddress = m_options.busAddress;
    com.allowedUid = m_options.allowedUid;
    // Stands until the reporter below replaces it, so the note about running alone has a reason to
    // give even if nothing was reported.
    m_busProblem = "not connected";
    com.reporter = [this](const std::string &text) {
        m_busProblem = text;
        Note("session bus: " + text);
    };
    if (vlcom::Failed(vlcom::ComInitialize(com))) {
        UiMessageBox(shellstr::kMsgOleFailed, MB_OK);
        return FALSE;
    }
    // Set only after success, because the destructor uses it to decide whether ComUninitialize is
    // due.
    m_comInitialized = true;

    LogStep(4, "command line");
    ParseCommandLine(m_cmdInfo, m_options.args);
    // Decided once from the parsed command line. A services host shows no splash screen, takes no
    // guard, and leaves InitInstance before the main window is shown.
    const bool servicesHost = m_cmdInfo.IsServicesHost();
    Note(std::string("mode: ") +
         (servicesHost ? "services host"
                       : (m_cmdInfo.m_bRunEmbedded || m_cmdInfo.m_bRunAutomated ? "automation" : "normal")));

    LogStep(5, servicesHost ? "splash screen off (services host)" : "splash screen");
    CSplashWnd::EnableSplashScreen(!servicesHost && m_cmdInfo.m_bShowSplash);

    LogStep(6, "sharing mode shared");
    SetDatabaseSharingMode(2);
    InstallSortProgressDialog();

    // The guard is taken before the steps that write settings and prepare folders, so a second
    // instance ends without doing that work. A services host skips it and can run beside a normal
    // instance; m_guard then stays null.
    if (!servicesHost) {
        LogStep(7, "single-instance guard");
        std::string name =
            m_options.guardName.empty() ? CSingleInstanceGuard::DefaultName() : m_options.guardName;
        m_guard = std::make_unique<CSingleInstanceGuard>(name);
        auto result =
            m_guard->Acquire([this](const std::vector<std::string> &args) { OnPassedCommandLine(args); },
                             [this] {
                                 // The request to quit can arrive before step 25, when there is no
                                 // main window to close; the message loop is then told to end
                                 // directly.
                                 if (m_pMainWnd)
                                     m_pMainWnd->PostMessage(WM_CLOSE);
                                 else
                                     PostQuitMessage(0);
                             });
        if (result == CSingleInstanceGuard::kSecond) {
            Note("another instance runs: handing the command line over");
            m_secondInstance = true;
            // A failed hand-over is only noted. This instance ends all the same, so two never run
            // side by side once the guard has answered kSecond.
            if (!m_guard->HandOver(HandedOverArguments(m_options.args), 10000))
                Note("the running instance did not take the command line");
            m_exitCode = 0;
            return FALSE;
        }
        // Without a session bus no other instance can be detected, so start-up goes on as if this
        // were the first.
        if (result == CSingleInstanceGuard::kAlone)
            Note("no session bus (" + m_busProblem + "): this instance runs alone");
    }

    LogStep(8, "settings key and file associations");
    RegisterFileAssociations(m_settings);

    LogStep(9, "paste hooks");
    InstallPasteHooks();
    LogStep(10, "grid kit");
    LogStep(11, "locale");
    // The order matters: LC_ALL also sets the numeric category, so LC_NUMERIC has to be put back
    // afterwards. Swapped, a locale with a decimal comma would print 1.5 as "1,5".
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C"); // numbers in stored texts keep the '.' of the files

    LogStep(12, "program folders");
    std::string program =
        m_options.programFolder.empty() ? vl::os::ExecutableFolder() : m_options.programFolder;
    // Asked before the folders are set up below, because a missing user data folder is the sole
    // sign of a first run. CreateSampleDatabase depends on the answer later.
    m_firstRun = !vl::os::PathExists(vl::os::UserDataFolder());
    std::string userPath;
    m_settings.GetProfileString(shellstr::kSecGeneral, shellstr::kValUserPath, userPath);
    // The folder strings end with a separator: file names such as "Default.def", "Sample" and
    // "plugins/" are appended to them directly. The state folder further down comes without one
    // and gets its "/" added.
    m_folders = CreateAppFolders(userPath, program);
    NewDatabaseOptionFolders() = {m_folders.userData + "Default.def", m_folders.program};
    Note("user data folder: " + m_folders.userData);
    if (int copied = PrepareUserImportFolder(m_folders))
        Note(std::to_string(copied) + " import filters copied to " + m_folders.import);
    if (int copied = PrepareUserStylesFolder(m_folders))
        Note(std::to_string(copied) + " output styles copied to " + m_folders.styles);
    // Reference indexes live beside the user's other files; temporary databases go into
    // this run's private folder, which shutdown removes.
    GetTransferIdxSys().SetUserDataFolder(m_folders.userData);
    // The native database plugs into the access layer before plug-ins or the list of open
    // databases open anything.
    RegisterNativeDatabaseAccess();
    // When the temp folder equals the user data folder there is no private folder to redirect to.
    // ExitInstance repeats the same test before it undoes the redirection.
    if (!m_folders.temp.empty() && m_folders.temp != m_folders.userData)
        SetTempDatabaseFolder(m_folders.temp);
    // The engine's status log goes to the user's state folder, never into the folder the
    // program happened to be started from.
    std::string state = vl::os::UserStateFolder();
    // Mode 0700 gives access to the owner alone.
    if (!state.empty() && vl::os::MakeFolders(state, 0700)) {
        KfSetStatusLogPath(state + "/" + kKfDefaultStatusLog);
        Note("status log: " + KfGetStatusLogPath());
    } else {
        Note("no state folder (" + state + "): the engine's status log stays in the current folder");
    }

    LogStep(13, "new-database defaults");
    LoadDatabaseDefaults();

    LogStep(14, "display font");
    LoadDisplayFont();

    LogStep(15, "document templates");
    RegisterDocTemplates();

    LogStep(16, "recent-file list");
    LoadStdProfileSettings(kRecentFiles);
    LoadRecentLists();
    ApplySavedPrintSetup();
    LogStep(17, "recent output styles");

    LogStep(18, "spelling settings");
    LoadSpellSettings();

    LogStep(19, "add-in server sink");
    m_subsystems->RegisterAddinServerSink();

    LogStep(20, "periodical dictionary");
    LogStep(21, "glossary and casing dictionary");
    m_subsystems->CreateWordLists(m_folders.userData);

    LogStep(22, "plug-in host");
    // The count decides at step 29 whether a services host has a reason to stay alive.
    m_pluginCount = m_subsystems->LoadPlugins(m_folders.program + "plugins/", m_cmdInfo.PluginMode());

    LogStep(23, "application path");
    m_settings.WriteProfileString(shellstr::kSecTop, shellstr::kValApplicationPath,
                                  m_folders.program.c_str());

    LogStep(24, "main frame");
    auto *frame = new CMainFrame;
    frame->SetShellServices(this);
    // m_pMainWnd is assigned only after this succeeds, so it never points at a frame that deleted
    // itself on failure.
    if (!frame->LoadFrame(shellstr::kMainFrameTitle, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        Note("the main frame could not be created");
        return FALSE; // a failed frame has deleted itself
    }

    LogStep(25, "main window");
    m_pMainWnd = frame;
    LogStep(26, "help file");
    m_pszHelpFilePath = m_folders.program + "Vellicor.chm";

    LogStep(27, "list of open databases");
    // Needs the font from step 14, which is passed on in the next line, and is created after the
    // main window because the hooks below work on the frame.
    m_pDatabases = std::make_unique<CDBHDatabaseList>(m_folders.program);
    m_pDatabases->ChangeDefaultFont(m_fontFace, m_fontSize);
    // The view over every open database is listed (database boxes, term browser) by name.
    if (TMultiDataBase *view = m_pDatabases->GetAllDatabasesView())
        view->SetPath(TDBMString(CStringTable::Instance().Get(shellstr::kAllDatabasesName)));
    // With the first open database come the term browsers and the change poll; with the
    // last one they go.
    m_pDatabases->SetShellHooks({[this] {
                                     // The frame is looked up at each call instead of being
                                     // captured, and the work is skipped when there is none.
                                     if (CMainFrame *f = GetMainFrame()) {
                                         f->CreatePopupBrowser(nullptr);
                                         f->CreateDockedBrowser();
                                         f->StartChangePoll();
                                     }
                                 },
                                 [this] {
                                     if (CMainFrame *f = GetMainFrame()) {
                                         f->DestroyDockedBrowser();
                                         f->DestroyPopupBrowser();
                                         f->StopChangePoll();
                                     }
                                 }});

    // The duplicate check (saving a reference, import) reads its field table from the
    // settings the Duplicate Search page writes.
    InstallDuplicateCheck(std::make_shared<CDupCheckSettingsStore>());

    LogStep(28, "automation class factories");
    m_subsystems->RegisterClassFactories();
    {
        std::error_code ec;
        // The overload with an error code does not throw; if the link cannot be read, self is an
        // empty string and registration goes on with that.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        RunAutomationRegistrars("org.vellicor.Vellicor", {self, "/Automation"});
    }
    if (vlcom::ComBusAvailable()) {
        // Failing to get the name is not fatal: the program keeps running and stays usable by
        // hand.
        vlcom::HRESULT hr = vlcom::ComRequestBusName("org.vellicor.Vellicor");
        if (hr != vlcom::S_OK)
            Note("the automation bus name is held by another program; automation clients reach that one");
    }
    // Calls from other programs and stop signals are served as soon as they arrive.
    InstallShellLoopSource();

    if (servicesHost) {
        LogStep(29, "services host: " + std::to_string(m_pluginCount) + " plug-ins");
        // A services host has nothing to offer without plug-ins, so it ends here instead of
        // waiting for clients.
        if (m_pluginCount == 0) {
            Note("services host without plug-ins: ending");
            return FALSE;
        }
        // The services host lives while automation clients hold its objects.
        vlcom::ComSetLastUnlockHandler([this] { PostQuitMessage(0); });
        // Set here as well because the services host returns before step 33.
        m_ready = true;
        return TRUE;
    }

    LogStep(30, "show the main window");
    // Overrides what the command line asked for, so ProcessShellCommand opens no file. Files are
    // opened by step 32, after the databases of the previous run.
    m_cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (!ProcessShellCommand(m_cmdInfo))
        return FALSE;
    // Started by an automation client, the window appears minimised and without taking the focus
    // from the program in use. The saved placement is changed as well as the shown state, so both
    // agree.
    if (m_cmdInfo.m_bRunEmbedded || m_cmdInfo.m_bRunAutomated) {
        WINDOWPLACEMENT wp;
        if (frame->GetWindowPlacement(&wp)) {
            wp.showCmd = SW_SHOWMINNOACTIVE;
            frame->SetWindowPlacement(&wp);
        }
        frame->ShowWindow(SW_SHOWMINNOACTIVE);
    } else if (frame->GetStyle() & WS_MAXIMIZE) {
        frame->ShowWindow(SW_SHOWMAXIMIZED);
    } else if (frame->GetStyle() & WS_MINIMIZE) {
        frame->ShowWindow(SW_SHOWMINIMIZED);
    } else {
        frame->ShowWindow(m_nCmdShow);
    }

    // Comes before step 31, so the entries it writes to the list of open databases are already in
    // the settings when the last session is reopened.
    if (m_options.createSample)
        CreateSampleDatabase();

    LogStep(31, "reopen the databases of the previous run");
    m_parts->opener.ReopenLastSession();

    LogStep(32, "open the command line's database");
    OpenCommandLineFile(nullptr);

    LogStep(33, "ready");
    // Set before the queue is emptied: from here on OnPassedCommandLine opens files at once
    // instead of queueing them.
    m_ready = true;
    // Command lines handed over while this instance was starting are opened now.
    std::vector<std::vector<std::string>> pending;
    // The queue is moved to a local list first, so the loop does not walk a member that a handler
    // could change while a database is being opened.
    pending.swap(m_pendingCommandLines);
    for (const std::vector<std::string> &args : pending)
        OpenCommandLineFile(&args);
    return TRUE;
}

std::vector<std::string> HandedOverArguments(const std::vector<std::string> &args) {
    // The running instance has its own working folder: relative file names are made
    // absolute here, where they were meant.
    const std::string cwd = vl::os::CurrentFolder();
    std::vector<std::string> out;
    for (const std::string &arg : args) {
        // An argument counts as a relative file name when it contains a dot and starts with
        // neither '-' nor '/'. From /home/u, "refs.vld" becomes "/home/u/refs.vld", while
        // "/data/refs.vld", "/Automation" and a plain "refs" are passed on unchanged.
        bool isFile = !arg.empty() && arg[0] != '-' && arg[0] != '/' && arg.find('.') != std::string::npos;
        out.push_back(isFile && !cwd.empty() ? cwd + "/" + arg : arg);
    }
    return out;
}

// Called through the guard when a second instance hands over its arguments. File names are
// expected to be absolute already, as HandedOverArguments makes them.
void CZorlApp::OnPassedCommandLine(const std::vector<std::string> &args) {
    std::string shown;
    for (const std::string &a : args)
        shown += (shown.empty() ? "" : " ") + a;
    Note("command line handed over: " + shown);
    // The running program comes to the front for the file the user asked for.
    if (CWnd *main = m_pMainWnd; main && main->IsWindow() && (main->IsWindowVisible() || main->IsIconic())) {
        // A minimised window has to be restored first, as focus alone would leave it an icon. A
        // window that is neither visible nor minimised is left alone by the test above, for
        // instance before step 30 has shown it.
        if (main->IsIconic())
            main->ShowWindow(SW_RESTORE);
        main->SetFocus();
    }
    if (!m_ready) {
        // Before step 33 the opener may not have its database list yet, so a copy is kept and
        // opened at the end of InitInstance.
        m_pendingCommandLines.push_back(args);
        return;
    }
    OpenCommandLineFile(&args);
}

namespace {
std::vector<std::function<void()>> &ShutdownHooks() {
    // A function-local static is constructed on first use, so AddShutdownHook also works when
    // called from the static initialisers of other source files.
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
} // namespace

// Hooks run in the order they were added, in ExitInstance, after the list of open databases is
// gone; a hook must not expect open databases. The list is not emptied, so a hook runs again if
// the process goes through another ExitInstance.
void AddShutdownHook(std::function<void()> hook) {
    ShutdownHooks().push_back(std::move(hook));
}

// Plug-ins go first, while the word lists and databases they may use still exist. The databases
// are released before the native definition is freed and before the private temp folder, where
// temporary databases live, is removed.
int CZorlApp::ExitInstance() {
    Note("shutdown: plug-ins");
    m_subsystems->UnloadPlugins();
    Note("shutdown: add-in server sink");
    m_subsystems->RevokeAddinServerSink();
    m_subsystems->RevokeClassFactories();
    Note("shutdown: word lists");
    m_subsystems->DeleteWordLists();
    Note("shutdown: list of open databases");
    m_pDatabases.reset();
    for (const auto &hook : ShutdownHooks())
        hook();
    FreeNativeDatabaseDefinition();
    Note("shutdown: new-database defaults");
    // Without a settings root there is no place to write to, so the defaults and recent lists are
    // dropped.
    if (m_settings.IsRooted()) {
        SaveDatabaseDefaults();
        SaveRecentLists();
    }
    FreeLanguageSorting();
    KfSetStatusLogPath(""); // this run's folders are not the next user's of the process
    RemovePrivateTempFolder(m_folders);
    if (!m_folders.temp.empty() && m_folders.temp != m_folders.userData)
        SetTempDatabaseFolder(""); // the folder is gone with the private temp folder
    // Null in a services host, and also when start-up ended before step 7.
    if (m_guard)
        m_guard->Release();
    Note("shutdown: done");
    return CWinApp::ExitInstance();
}

BOOL CZorlApp::PreTranslateMessage(const UiMsg &msg) {
    // The splash screen sees each message first and may swallow it; the rest follows the normal
    // route.
    if (CSplashWnd::PreTranslateAppMessage(msg))
        return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

BOOL CZorlApp::IsIdleMessage(const UiMsg &msg) {
    // A timer message does not count as activity that calls for a new round of idle work, so a
    // running timer does not set it off at each tick.
    if (msg.message == WM_TIMER)
        return FALSE;
    return CWinApp::IsIdleMessage(msg);
}

int CZorlApp::DoMessageBox(const std::string &text, UINT type, UINT helpId) {
    // The added flag brings a message box to the front even when another program is active.
    return CWinApp::DoMessageBox(text, type | MB_SETFOREGROUND, helpId);
}

void CZorlApp::LoadRecentLists() {
    // Read last entry first: each addition goes to the front of the list.
    for (int n = kRecentFiles; n >= 1; --n) {
        // A result other than 0 means no such entry; gaps in the numbering are skipped in both
        // loops.
        std::string path;
        if (m_settings.GetIndexedString(shellstr::kSecRecentFiles, shellstr::kValRecentFile, n, path) == 0)
            AddToRecentFileList(path);
    }
    m_recentStyles.clear();
    // Styles are appended, so unlike the files they are read in ascending order to keep the newest
    // first.
    for (int n = 1; n <= kRecentStyles; ++n) {
        std::string path;
        if (m_settings.GetIndexedString(shellstr::kSecRecentStyles, shellstr::kValRecentStyle, n, path) == 0)
            m_recentStyles.push_back(path);
    }
}

void CZorlApp::SaveRecentLists() {
    const auto &files = GetRecentFiles();
    // Each slot up to the limit is written, also those past the end of the list. With two recent
    // files, slots 1 and 2 receive paths and the others null.
    for (int n = 1; n <= kRecentFiles; ++n)
        m_settings.WriteIndexedString(shellstr::kSecRecentFiles, shellstr::kValRecentFile, n,
                                      size_t(n) <= files.size() ? files[size_t(n - 1)].c_str() : nullptr);
    for (int n = 1; n <= kRecentStyles; ++n)
        m_settings.WriteIndexedString(
            shellstr::kSecRecentStyles, shellstr::kValRecentStyle, n,
            size_t(n) <= m_recentStyles.size() ? m_recentStyles[size_t(n - 1)].c_str() : nullptr);
}

void CZorlApp::AddToRecentStyleList(const std::string &path) {
    // Removing the path before inserting it avoids duplicates and moves a reused style to the
    // front: adding B to A, B, C gives B, A, C.
    std::erase(m_recentStyles, path);
    m_recentStyles.insert(m_recentStyles.begin(), path);
    if (m_recentStyles.size() > size_t(kRecentStyles))
        m_recentStyles.resize(size_t(kRecentStyles));
}

void CZorlApp::AddToRecentFileList(const std::string &path) {
    std::string lower = path;
    // The cast is needed because std::tolower is undefined for negative values, which bytes above
    // 127 would give where char is signed.
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Paths without one of these marks are silently ignored. The test looks for them anywhere in
    // the lower-cased path, so ".vl" also covers ".vld", and "REFS.VLD" is accepted.
    if (lower.find(".vl") != std::string::npos || lower.find(".tdt") != std::string::npos ||
        lower.find(".qvl") != std::string::npos)
        CWinApp::AddToRecentFileList(path);
}

// ---- settings-backed state ----

void CZorlApp::LoadDatabaseDefaults() {
    // The settings are read into int variables that start from the values now in force, then
    // narrowed to the 16-bit globals.
    int sortType = gSortMethod, language = gSortLanguage;
    m_settings.GetProfileInt(shellstr::kSecDatabaseDefaults, shellstr::kValTextSortType, sortType);
    m_settings.GetProfileInt(shellstr::kSecDatabaseDefaults, shellstr::kValLanguageSortID, language);
    gSortMethod = static_cast<uint16_t>(sortType);
    gSortLanguage = static_cast<uint16_t>(language);
    for (int i = 0; i < 6; ++i) {
        int v = m_sortOrder[i];
        // The ids of the six value names have to be consecutive, from kValSortFld0 to kValSortFld0
        // + 5, since the loop computes them. SaveDatabaseDefaults relies on the same numbering.
        m_settings.GetProfileInt(shellstr::kSecDatabaseDefaults, shellstr::kValSortFld0 + unsigned(i), v);
        m_sortOrder[i] = v;
    }
    SetNewDatabaseSortOrder(m_sortOrder);
    // The memory the native databases' caches may hold (megabytes; 0 keeps none).
    int cacheMB = DefaultNativeCacheSizeMB();
    m_settings.GetProfileInt(shellstr::kSecDatabaseDefaults, shellstr::kValCacheSizeMB, cacheMB);
    SetNativeCacheSizeMB(cacheMB);
}

// spec must point to at least six values. The order applies to databases created from now on and
// is saved at once, not at shutdown.
void CZorlApp::SetDefaultSortSpec(const int32_t *spec) {
    std::copy(spec, spec + 6, m_sortOrder);
    SetNewDatabaseSortOrder(m_sortOrder);
    SaveDatabaseDefaults();
}

// Writes the sort method, language and sort fields; the cache size is read at start-up but not
// written here.
void CZorlApp::SaveDatabaseDefaults() {
    m_settings.WriteProfileInt(shellstr::kSecDatabaseDefaults, shellstr::kValTextSortType, gSortMethod);
    m_settings.WriteProfileInt(shellstr::kSecDatabaseDefaults, shellstr::kValLanguageSortID, gSortLanguage);
    for (int i = 0; i < 6; ++i)
        m_settings.WriteProfileInt(shellstr::kSecDatabaseDefaults, shellstr::kValSortFld0 + unsigned(i),
                                   m_sortOrder[i]);
}

namespace {
// The rich edits start their default format from the display font (height in twips).
void PassDisplayFontToEdits(const std::string &face, int points) {
    RISDisplayFont font;
    // The name is cut to 31 bytes.
    font.faceName = face.substr(0, 31);
    // A point is 20 twips, so 10 points become 200.
    font.height = points * 20;
    SetDefaultDisplayFont(font);
}
} // namespace

void CZorlApp::LoadDisplayFont() {
    std::string face;
    int size = 0;
    m_settings.GetProfileString(shellstr::kSecGeneral, shellstr::kValDisplayFontFace, face);
    m_settings.GetProfileInt(shellstr::kSecGeneral, shellstr::kValDisplayFontSize, size);
    // An empty face or a size of 0 stands for "not set" and gives Arial at 10 points.
    m_fontFace = face.empty() ? "Arial" : face;
    m_fontSize = size == 0 ? 10 : size;
    m_displayFont = UiFont{};
    m_displayFont.face = m_fontFace;
    // Points become pixels at 96 per inch, with 36, half of 72, added for rounding. For 10 points:
    // 10 * 96 + 36 = 996, divided by 72 gives 13, stored as -13. The minus sign follows the usual
    // font convention for character height without internal leading.
    m_displayFont.height = -(m_fontSize * 96 + 36) / 72;
    PassDisplayFontToEdits(m_fontFace, m_fontSize);
}

// Takes the values as given, without the fallbacks of LoadDisplayFont, and uses the same height
// formula, so the two have to change together. The font reaches the edits, the settings and the
// open databases in one call.
void CZorlApp::SetDisplayFont(const std::string &face, int size) {
    m_fontFace = face;
    m_fontSize = size;
    m_displayFont.face = face;
    m_displayFont.height = -(size * 96 + 36) / 72;
    PassDisplayFontToEdits(face, size);
    m_settings.WriteProfileString(shellstr::kSecGeneral, shellstr::kValDisplayFontFace, face.c_str());
    m_settings.WriteProfileInt(shellstr::kSecGeneral, shellstr::kValDisplayFontSize, size);
    // Before step 27 there is no database list; InitInstance then passes the font when it creates
    // one.
    if (m_pDatabases)
        m_pDatabases->ChangeDefaultFont(face, size);
}

void CZorlApp::LoadSpellSettings() {
    // Written at every start, so the stored path follows the program when its folder changes.
    std::string lexPath = m_folders.program + "Spell";
    // The lexicon's machine-wide values are the installer's to write; a run only reads them
    // and keeps its own choices in the user's settings.
    m_settings.WriteProfileString(shellstr::kSecSpell, shellstr::kValUserLexPath, lexPath.c_str());
    std::string files;
    // The default dictionary list is written only when the value cannot be read, which keeps a
    // list the user has changed.
    if (m_settings.GetProfileString(shellstr::kSecSpell, shellstr::kValUserLexFiles, files) != 0)
        m_settings.WriteProfileString(shellstr::kSecSpell, shellstr::kValUserLexFiles,
                                      "userdic.tlx,correct.tlx,html.tlx,accent.tlx");
}

// Fills the pointers that GetDocuments, OpenDatabaseWindows and the editor functions test for
// null. The program folder and settings are already in place when this runs at step 15.
void CZorlApp::RegisterDocTemplates() {
    m_pRefListTemplate = new CRefListDocTemplate(shellstr::kTplRefList, VL_RUNTIME_CLASS(CZorlDoc),
                                                 GetRefListFrameClass(), GetRefListViewClass(), this);
    AddDocTemplate(m_pRefListTemplate);
    m_pRefEditTemplate = new CShellDocTemplate(shellstr::kTplRefEdit, GetRefEditDocClass(),
                                               GetRefEditFrameClass(), GetRefEditViewClass(), this);
    AddDocTemplate(m_pRefEditTemplate);
    // GetBrowserClass and GetRetrieveClass give the document, frame and view class for 0, 1 and 2,
    // matching the order of the template's arguments.
    m_pBrowserTemplate = new CShellDocTemplate(shellstr::kTplBrowser, GetBrowserClass(0), GetBrowserClass(1),
                                               GetBrowserClass(2), this);
    AddDocTemplate(m_pBrowserTemplate);
    m_pRetrieveTemplate = new CShellDocTemplate(shellstr::kTplRetrieve, GetRetrieveClass(0),
                                                GetRetrieveClass(1), GetRetrieveClass(2), this);
    AddDocTemplate(m_pRetrieveTemplate);
    m_pOutputStyleTemplate =
        new CMultiDocTemplateX(shellstr::kTplOutputStyle, VL_RUNTIME_CLASS(COutputStyleEditDoc),
                               VL_RUNTIME_CLASS(COutputStyleFrame), VL_RUNTIME_CLASS(COutputStyleView), this);
    AddDocTemplate(m_pOutputStyleTemplate);
    // The bibliography set-ups keep their values under this program's settings key.
    if (m_settings.IsRooted())
        CBibSettings::Get().SetStore(vl::settings::Store::ForRoot(vl::settings::Root::CurrentUser),
                                     m_settings.GetRootPath() + "\\" +
                                         CStringTable::Instance().Get(shellstr::kSecBibliography));
}

namespace {

struct SampleReference {
    const char *id;
    const char *title;
    std::vector<const char *> authors;
    int year;
    const char *journal;
    std::vector<const char *> keywords;
};

// Made-up references: enough for a new user to see lists, terms and formatting at work.
const SampleReference kSampleReferences[] = {
    {"1",
     "Keeping a reference library in order",
     {"Marwick, A.", "Tolland, B."},
     2019,
     "Journal of Library Practice",
     {"reference management", "libraries"}},
    {"2",
     "Citation styles and how readers use them",
     {"Penhale, C."},
     2021,
     "Scholarly Writing Review",
     {"citation", "writing"}},
    {"3",
     "Searching remote catalogues from the desktop",
     {"Ostrow, D.", "Marwick, A."},
     2017,
     "Information Retrieval Letters",
     {"catalogues", "searching"}},
    {"4",
     "Importing tagged records without losing fields",
     {"Tolland, B."},
     2023,
     "Journal of Library Practice",
     {"import", "reference management"}},
};

// Each string becomes a term of its own, so the two authors of the first sample are stored as two
// separate terms.
std::unique_ptr<TDBMRepeatingSimpKeyType> TermList(const std::vector<const char *> &terms) {
    auto list = std::make_unique<TDBMRepeatingSimpKeyType>();
    for (const char *t : terms)
        list->AddTerm(TDBMBasicSimpKeyType(TDBMString(t)));
    return list;
}

} // namespace

void CZorlApp::AddSampleReferences(TDBMDataBase &db) {
    TDBMWriteBracket write(db);
    // Without write access nothing is added, and the sample database stays empty.
    if (!write.IsOpen())
        return;
    for (const SampleReference &s : kSampleReferences) {
        TDBMReference ref(TDBMDataBase::kGenericType);
        auto label = std::make_unique<TDBMRefLabelType>();
        label->SetText(TDBMString(s.id));
        // The field object is handed over with std::move, so label must not be used after this
        // line.
        ref.SetField(2, std::move(label));
        ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(s.title)));
        ref.SetField(4, TermList(s.authors));
        auto date = std::make_unique<TDBMPubDateType>();
        TVuzDate d;
        d.SetYearWithCentury(int16_t(s.year), 0);
        date->SetDate(d);
        ref.SetField(5, std::move(date));
        ref.SetField(7, TermList(s.keywords));
        auto journal = std::make_unique<TDBMJournalType>();
        journal->SetText(TDBMString(s.journal));
        ref.SetField(11, std::move(journal));
        TDBMRecNum rec;
        if (int rc = db.AddReference(rec, ref); rc != 0) {
            // The first failure ends the loop, but the bracket is still closed below, so
            // references added before it are not abandoned.
            Note("sample reference " + std::string(s.id) + " not stored (" + std::to_string(rc) + ")");
            break;
        }
    }
    // The end of the write bracket is where the references reach the disk.
    if (int rc = write.End(); rc != 0)
        Note("sample references not written (" + std::to_string(rc) + ")");
}

void CZorlApp::CreateSampleDatabase() {
    // A first start has no previous run: a sample database in the user's data folder gives
    // a new user something real to look at.
    std::string base = m_folders.userData + "Sample";
    // Three conditions hold the sample back: a user data folder that existed before this run, a
    // user data folder that is the program folder itself, and a Sample.vld already there, which
    // must not be overwritten.
    if (!m_firstRun || m_folders.userData == m_folders.program || vl::os::PathExists(base + ".vld"))
        return;
    std::unique_ptr<TDBMDataBase> made = CreateDatabaseOfKind(TDBMDataBase::kKindNative);
    TDBMDataBase &db = *made;
    // The path is given without its extension; the file is then known as base plus ".vld".
    db.SetPath(base);
    int rc = db.Create(1);
    if (rc != 0) {
        Note("sample database could not be created (" + std::to_string(rc) + ")");
        return;
    }
    db.SetDatabaseSubject("Sample database");
    AddSampleReferences(db);
    // Closed before it is entered in the list of open databases, so the opener finds a finished
    // file that nobody else holds.
    db.Close();
    Note("sample database created: " + base + ".vld");
    m_settings.SetOpenDatabaseEntry(1, base, 3);
    m_settings.SetOpenDatabaseEntry(0, base, 3);
}

// ---- commands ----

namespace {

// The database kind and path of a file by its extension: ".vld" and ".vl" name our
// databases by their base path, ".tdt" and ".qvl" the other products' files.
COpenDatabaseRequest RequestForFile(const std::string &entry) {
    COpenDatabaseRequest r;
    r.kind = DatabaseKindOfFile(entry);
    // For example "/home/u/refs.vld" becomes "/home/u/refs", while a ".tdt" file keeps its full
    // path.
    r.path = r.kind == 3 || r.kind == 1 ? WithoutFileExtension(entry) : entry;
    return r;
}

} // namespace

// The text goes to the log as well as to the user, so a log shows which missing feature was asked
// for.
void CZorlApp::ShowNotBuilt(const std::string &feature) {
    std::string text =
        StringFormat(CStringTable::Instance().Get(shellstr::kMsgNotBuilt).c_str(), feature.c_str());
    Note(text);
    UiMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The placeholders are mapped first and the real commands after them. The window commands map
// kCmdShowTermManager twice and count on the later mapping to win, so the order of mappings
// matters here too.
void CZorlApp::RegisterCommands() {
    for (const NotBuiltCommand &c : NotBuiltCommands()) {
        // Copied into a string that the lambda captures by value, so the handler does not depend
        // on the table entry.
        std::string feature = c.feature;
        MapCommand(c.id, [this, feature] { ShowNotBuilt(feature); });
    }
    Parts &p = *m_parts;
    for (CShellCommandSet *set : std::initializer_list<CShellCommandSet *>{
             &p.serviceCommands, &p.batchCommands, &p.databaseCommands, &p.windowCommands, &p.addinCommands})
        set->Register(*this);
    p.closer.Register(*this);
    MapCommand(ID_FILE_PRINT_SETUP, [] { RunPrintSetupCommand(); });

    // The output style commands of the Tools menu.
    MapCommand(kCmdNewOutputStyle, [] { NewOutputStyle(); });
    MapCommand(kCmdConvertJournalFormats, [this] { CJournalFormatConvertDlg::Run(m_pMainWnd); });
    MapCommand(kCmdOpenOutputStyle, [] { OpenOutputStyleCommand(); });

    // Recent files: the kind follows the extension.
    MapCommandRange(57616, 57631, [this](UINT cmd) {
        // The 16 ids count from the first recent file: 57618 gives index 2, the third entry. The
        // list can be shorter than the range, hence the check that follows.
        size_t index = cmd - 57616;
        const auto &files = GetRecentFiles();
        if (index >= files.size())
            return;
        COpenDatabaseRequest r = RequestForFile(files[index]);
        r.mode = DefaultAccessMode();
        // The path had its extension removed by RequestForFile, so the message adds ".vld" again.
        // If the path has no slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps
        // the whole name.
        if (OpenDatabaseFile(r) == kOpenWebPublished)
            UiMessageBox("The datebase, " + r.path.substr(r.path.find_last_of('/') + 1) +
                             ".vld, is set up for Web publishing access and cannot be opened as read-write "
                             "exclusive.",
                         MB_OK);
    });

    // Filter editing program.
    MapCommand(kCmdOstrel, [] {
        if (!StartProgramBeside("ostrel", {}))
            UiMessageBox(shellstr::kMsgNoOstrel, MB_OK);
    });

    // Plug-in commands: ids from 40165 run the plug-in's callback.
    MapCommandRange(kCmdPluginsPlaceholder, kCmdLastPlugin, [](UINT id) { RunPluginMenuCommand(id); });

    MapCommand(kCmdAbout, [] {
        CAboutDlg about;
        about.DoModal();
    });
}

// ---- reference editors ----

namespace {

void BringForward(CView *view) {
    if (!view)
        return;
    // Acts only when the view sits directly in an MDI child window; a view inside a splitter pane
    // has another parent and is left as it is.
    if (auto *child = DynamicDowncast<CMDIChildWnd>(view->GetParent()))
        ActivateChildForCommand(child);
}

} // namespace

// Tries three ways in turn: an editor that already shows the record is brought forward; otherwise
// the active window, if it is a reference editor, loads the request; otherwise a new window opens.
void CZorlApp::OpenReferenceEditor(const CRefEditRequest &request) {
    if (!m_pRefEditTemplate)
        return;
    // Record number 0 names no stored record, so there is no open editor to look for.
    if (request.recordNumber != 0)
        for (CDocument *doc : m_pRefEditTemplate->GetDocuments())
            if (auto *editor = DynamicDowncast<CRefEditDocBase>(doc);
                editor && editor->IsEditingReference(request.database, request.recordNumber)) {
                BringForward(GetDocFirstView(doc));
                return;
            }
    CMainFrame *main = GetMainFrame();
    // Either flag rules out reusing the active editor. Both are cleared at the end, once a new
    // window has been tried, so they apply to one request.
    if (!m_bForceNewWindow1 && !m_bForceNewWindow2 && main) {
        if (CMDIChildWnd *active = main->MDIGetActive())
            if (auto *editor = DynamicDowncast<CRefEditDocBase>(active->GetActiveDocument())) {
                editor->LoadRequest(request);
                BringForward(active->GetActiveView());
                return;
            }
    }
    // The pointer refers to the caller's object and is valid only during OpenDocumentFile, for
    // code that runs inside that call. It is cleared straight afterwards so that nothing reads it
    // once the request is gone.
    m_pendingEditRequest = &request;
    CDocument *doc = m_pRefEditTemplate->OpenDocumentFile({}, TRUE);
    m_pendingEditRequest = nullptr;
    if (!doc)
        UiMessageBox("Problem creating new reference edit window", MB_OK);
    m_bForceNewWindow1 = m_bForceNewWindow2 = 0;
}

// Unlike OpenReferenceEditor, this never loads the record into the active editor, so another
// reference being edited there stays in place. The result is null for an unknown database id or
// when no window could be created.
CView *CZorlApp::FindOrOpenReferenceEditor(uint16_t databaseId, uint32_t recordNumber, BOOL activate) {
    m_bForceNewWindow1 = 0;
    CDBHDatabase *handle = nullptr;
    if (!m_pDatabases || !m_pRefEditTemplate || m_pDatabases->GetDatabase(databaseId, handle) != 0)
        return nullptr;
    for (CDocument *doc : m_pRefEditTemplate->GetDocuments())
        if (auto *editor = DynamicDowncast<CRefEditDocBase>(doc);
            editor && editor->IsEditingReference(handle, recordNumber)) {
            // The view is returned in either case; without activate the window order is left
            // unchanged.
            if (activate)
                BringForward(GetDocFirstView(doc));
            return GetDocFirstView(doc);
        }
    // Lives on the stack, so m_pendingEditRequest has to be reset before this function returns.
    CRefEditRequest request{handle, recordNumber, 0};
    m_pendingEditRequest = &request;
    CDocument *doc = m_pRefEditTemplate->OpenDocumentFile({}, activate);
    m_pendingEditRequest = nullptr;
    if (!doc) {
        UiMessageBox("Problem creating new reference edit window", MB_OK);
        return nullptr;
    }
    return GetDocFirstView(doc);
}

// Looks through reference editors only, and compares the direct parent of each document's first
// view; a frame of another window kind gives null.
CDocument *CZorlApp::FindDocumentByFrameWindow(CWnd *frame) {
    if (!m_pRefEditTemplate || !frame)
        return nullptr;
    for (CDocument *doc : m_pRefEditTemplate->GetDocuments())
        if (CView *view = GetDocFirstView(doc); view && view->GetParent() == frame)
            return doc;
    return nullptr;
}
