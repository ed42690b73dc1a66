// CZorlApp: the application object of the main program. It runs the start-up sequence in
// the three start modes (normal, automation, services host), owns the settings store, the
// five document templates, the list of open databases and the main frame, opens, upgrades
// and reopens databases, and shuts down in order.
//
// Contract:
// - InitInstance returns FALSE when the program must end (no automation runtime, main frame
//   not created, shell command failed, services host without plug-ins, or this is a second
//   instance that handed its command line over: then ExitCode() is 0 and IsSecondInstance()).
// - Every start-up step is reported through the step log ("step N: ...") before it runs.
// - OpenDatabaseFile answers 0, 1, 3, 6, 8, 9, 10, 11 or 9006 (see kOpen... below).
// - Ownership: the application owns the database list, the templates (through the
//   framework), the settings store and the subsystem seam. User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCommandLineInfoEx.h"
#include "CShellSubsystems.h"
#include "CZorlSettings.h"
#include "ShellFolders.h"
#include "ShellServices.h"
#include "ui_app.h"
#include "ui_doctemplate.h"

class CDBHDatabase;
class CDBHDatabaseList;
class CMainFrame;
class CSingleInstanceGuard;
class CMultiDocTemplateX;
class CRefListDocTemplate;
class CView;
struct CRefEditRequest;
class TDBMDataBase;
struct CCloseDBOps;

// Start-up options that the program (or a test) sets before InitInstance.
struct CZorlStartOptions {
    std::vector<std::string> args; // the command line without the program name
    std::string programFolder;     // empty: the folder of the running program
    bool connectBus = true;        // false: run without the session bus
    std::string busAddress;        // a private bus (tests)
    std::string guardName;         // the single-instance name; empty: the program's own
    bool createSample = true;      // make the sample database on first run
    int64_t allowedUid = -1;       // whose calls the bus objects take; -1: this user
};

// Work a subsystem above the shell leaves for shutdown, run after the open databases were
// closed (e.g. deleting the temporary search databases).
void AddShutdownHook(std::function<void()> hook);

class IRefListFrame;

class CZorlApp : public CWinApp, public IShellServices {
    VL_DECLARE_DYNAMIC(CZorlApp)
public:
    enum OpenResult {
        kOpenOk = 0,
        kOpenRenameExists = 1,
        kOpenFailed = 3,
        kOpenTooMany = 6,
        kOpenTypeOpen = 8,
        kOpenBadKind = 9,
        kOpenNotFound = 10,
        kOpenAddFailed = 11,
        kOpenWebPublished = 9006,
    };
    using StepLog = std::function<void(const std::string &)>;

    explicit CZorlApp(CZorlStartOptions options = {});
    ~CZorlApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(const UiMsg &msg) override;
    BOOL IsIdleMessage(const UiMsg &msg) override;
    int DoMessageBox(const std::string &text, UINT type, UINT helpId) override;
    void AddToRecentFileList(const std::string &path) override;
    // The output styles used last (at most 10), newest first.
    static constexpr int kRecentFiles = 4;
    static constexpr int kRecentStyles = 10;
    const std::vector<std::string> &GetRecentStyles() const { return m_recentStyles; }
    void AddToRecentStyleList(const std::string &path);

    void SetStepLog(StepLog log) { m_stepLog = std::move(log); }
    // Replaces the subsystem seam (before InitInstance).
    void SetSubsystems(std::unique_ptr<CShellSubsystems> subsystems);
    CShellSubsystems &Subsystems() override { return *m_subsystems; }

    // ---- state ----
    CZorlSettings &GetSettings() override { return m_settings; }
    CDBHDatabaseList *GetDatabaseList() const override { return m_pDatabases.get(); }
    CMainFrame *GetMainFrame() const override;
    const ShellFolders &GetFolders() const override { return m_folders; }
    bool IsClosing() const override { return m_bClosing != 0; }
    std::vector<CDocument *> GetDocuments(ShellWindow kind) const override;
    BOOL RunAppCommand(UINT id) override { return ExecuteCommand(id); }
    const CCommandLineInfoEx &GetCommandLine() const { return m_cmdInfo; }
    bool IsSecondInstance() const { return m_secondInstance; }
    int ExitCode() const { return m_exitCode; }
    int GetPluginCount() const { return m_pluginCount; }
    int m_bClosing = 0;
    int m_bForceNewWindow1 = 0;
    int m_bForceNewWindow2 = 0;
    int m_bSocketsAvailable = 1;

    // ---- templates ----
    CRefListDocTemplate *m_pRefListTemplate = nullptr;
    CMultiDocTemplate *m_pBrowserTemplate = nullptr;
    CMultiDocTemplate *m_pRetrieveTemplate = nullptr;
    CMultiDocTemplate *m_pRefEditTemplate = nullptr;
    CMultiDocTemplateX *m_pOutputStyleTemplate = nullptr;

    // ---- display font and defaults ----
    std::string GetDisplayFontName() const override { return m_fontFace; }
    int GetDisplayFontSize() const override { return m_fontSize; }
    // The display font as a logical font (height from the point size at 96 dots per inch).
    void GetDisplayLogFont(UiFont &out) const { out = m_displayFont; }
    void SetDisplayFont(const std::string &face, int size) override;
    void LoadDatabaseDefaults();
    void SaveDatabaseDefaults();
    const int32_t *GetDefaultSortSpec() const { return m_sortOrder; }

    // ---- opening databases ----
    int OpenDatabaseFile(COpenDatabaseRequest &request) override;
    int OpenEngineDatabase(TDBMDataBase *db, int mode);
    // Says why a native database cannot be opened as it is (code 0: its index file is
    // missing; else the damage code of the open) and offers the rebuild; true when the
    // person accepted and the rebuild finished, so that the open can be tried again.
    bool OfferRebuild(const std::string &path, const std::string &name, int code);
    int AddOpenedDatabase(std::unique_ptr<TDBMDataBase> db, uint16_t &id, int quiet);
    int AddDatabaseHandle(std::unique_ptr<CDBHDatabase> handle, uint16_t &id, int quiet) override;
    int IsWebPublishedDatabase(const std::string &path);
    void ReopenLastSession();
    // Opens the databases named by command-line arguments (null: this program's own); an
    // argument is one path whatever it holds.
    void OpenCommandLineFile(const std::vector<std::string> *args) override;
    // Writes the open databases as the previous-run entries (the main frame calls it when it
    // closes): entries count..1 in list order, 0 for the current one.
    void SaveOpenDatabaseList() override;
    // Makes the database current (unless it already is and force is 0) and tells every
    // window (0x8065).
    void SetActiveDatabase(uint16_t id, int force);
    // Asks every window (0x8066) and closes one database; its editors and list tabs go with
    // it (0x8067). Closing the current database makes the first other one current.
    void CloseDatabaseById(uint16_t id);
    // Asks every window about every database and closes them all with every document;
    // 1 when they were closed, 0 when a window refused (then nothing closed).
    int CloseDatabaseCommand();
    // The main frame's close: CloseDatabaseCommand; TRUE when none is left.
    BOOL CloseAllDatabases() override;
    // File > Close Database: the Close Database dialog when the main window shows and two or
    // more databases are open, else CloseDatabaseCommand.
    void OnCloseDatabaseCommand();
    // Tools > Field and Type Edit on the current database, then the reference-changed
    // broadcast.
    void FieldAndTypeEditCommand();
    // Closes the database of a list tab the way the Close Database dialog does.
    void CloseDatabaseOfList(uint16_t id);
    // What the Close Database dialog does to the open databases.
    CCloseDBOps CloseDatabaseOps();

    // ---- reference editors ----
    // Brings forward the editor that shows the request's record, or loads it into the active
    // editor, or opens a new editor (always when a force-new-window flag is set).
    void OpenReferenceEditor(const CRefEditRequest &request);
    void OpenNewReferenceEditor(const CRefEditRequest &request) override {
        m_bForceNewWindow2 = 1;
        OpenReferenceEditor(request);
    }
    void ForceNewEditorWindow() override { m_bForceNewWindow1 = 1; }
    // The first view of the editor showing the record, else a new editor's.
    CView *FindOrOpenReferenceEditor(uint16_t databaseId, uint32_t recordNumber, BOOL activate) override;
    CDocument *FindDocumentByFrameWindow(CWnd *frame);
    const CRefEditRequest *GetPendingEditRequest() const override { return m_pendingEditRequest; }

    // The command-line arguments a second instance handed over to the running program
    // (queued until start-up has finished).
    void OnPassedCommandLine(const std::vector<std::string> &args) override;
    bool IsReady() const { return m_ready; }
    // Whether the reference list's active grid has rows to mark (the reference list
    // installs it; none: the mark commands stay disabled).
    void SetMarkableListQuery(std::function<bool()> query) { m_markable = std::move(query); }
    // The update rule of Insert Marked References: marked references in the list the person
    // is in, a list window whose active tab has references, and the add-in running.
    bool CanInsertMarkedReferences();
    // The reference list window's frame, null when it is not open.
    IRefListFrame *GetRefListFrame() const;

protected:
    void LogStep(int n, const std::string &what);
    void Note(const std::string &line);
    void RegisterDocTemplates();
    void LoadDisplayFont();
    void LoadSpellSettings();
    void CreateSampleDatabase();
    void AddSampleReferences(TDBMDataBase &db);
    void RegisterCommands();
    // Options, word lists and the term manager's switches (ShellServiceCommands.cpp).
    void RegisterServiceCommands();
    // Tools > Batch Operations: duplicate search, keyword scan, keyword list sort.
    void RegisterBatchCommands();
    // The Penroost menu: the word-processor add-in's commands (ShellAddinCommands.cpp).
    void RegisterAddinCommands();
    void LoadRecentLists();
    void SaveRecentLists();
    void ShowNotBuilt(const std::string &feature);
    void DeleteDatabaseCommand();
    // Tools > Change Database Sort Order, with the defaults for new databases.
    void ChangeSortOrderCommand();
    void NewDatabaseCommand();
    void OpenDatabaseCommand();
    // 0x8066 to every window; false when one refused.
    bool MayCloseDatabase(uint16_t id);
    bool CloseAllDatabasesAsked(bool ask);
    // Upgrades the older native database `db` (opened, then closed and released here), under a
    // new name when the person chooses one (`path` then changes); an open result.
    int ConvertOlderDatabase(std::unique_ptr<TDBMDataBase> &db, const std::string &name, int kind,
                             std::string &path);

private:
    // Whether one more database may open; when the list is full it says so (unless silent).
    bool RoomForAnotherDatabase(bool silent = false) const;

    CZorlStartOptions m_options;
    CCommandLineInfoEx m_cmdInfo;
    CZorlSettings m_settings;
    ShellFolders m_folders;
    std::unique_ptr<CDBHDatabaseList> m_pDatabases;
    std::unique_ptr<CShellSubsystems> m_subsystems;
    std::unique_ptr<CSingleInstanceGuard> m_guard;
    std::function<bool()> m_markable;
    StepLog m_stepLog;
    std::string m_fontFace = "Arial";
    int m_fontSize = 10;
    UiFont m_displayFont;
    int32_t m_sortOrder[6] = {4, 1, 5, 1, 0, 1};
    int m_pluginCount = 0;
    bool m_comInitialized = false;
    bool m_secondInstance = false;
    bool m_ready = false;
    bool m_firstRun = false;
    std::string m_busProblem;
    std::vector<std::vector<std::string>> m_pendingCommandLines;
    std::vector<std::string> m_recentStyles;
    const CRefEditRequest *m_pendingEditRequest = nullptr;
    int m_exitCode = 0;
};

// Calendar year (0 when the time cannot be converted) and month (1..12, else 0) of a time.
int GetYearOfTime(int64_t time);
int GetMonthOfTime(int64_t time);
// The arguments a second instance hands over: relative file names made absolute.
std::vector<std::string> HandedOverArguments(const std::vector<std::string> &args);
void ShowEngineError(int code);
// The text ShowEngineError would show.
std::string EngineErrorText(int code);
struct CDBHRebuildReport;
// The message shown after a finished rebuild of the database named `name`: the references
// recovered, the recovery file and the lost references database (each named when there is
// one), then the rebuild's report, cut to a screenful.
std::string RebuildDoneText(const std::string &name, const CDBHRebuildReport &report);
