// CZorlApp: the application object of the main program. It runs the start-up sequence in
// the three start modes (normal, automation, services host), owns the settings store, the
// five document templates, the list of open databases and the main frame, and shuts down in
// order. Its parts do the rest, each an object of its own that it makes with itself as their
// host (IShellHost) and owns: the database opener and closer and the command sets (database,
// window, service, batch and add-in commands).
//
// Contract:
// - InitInstance returns FALSE when the program must end (no automation runtime, main frame
//   not created, shell command failed, services host without plug-ins, or this is a second
//   instance that handed its command line over: then ExitCode() is 0 and IsSecondInstance()).
// - Every start-up step is reported through the step log ("step N: ...") before it runs.
// - OpenDatabaseFile answers one of IShellServices::OpenResult.
// - Ownership: the application owns the database list, the templates (through the
//   framework), the settings store, the subsystem seam and its parts. User-interface thread
//   only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCommandLineInfoEx.h"
#include "CShellSubsystems.h"
#include "CZorlSettings.h"
#include "ShellFolders.h"
#include "ShellHost.h"
#include "ui_app.h"
#include "ui_doctemplate.h"

class CAddinCommands;
class CDatabaseCloser;
class CDatabaseOpener;
class CDBHDatabase;
class CDBHDatabaseList;
class CMainFrame;
class CServiceCommands;
class CSingleInstanceGuard;
class CMultiDocTemplateX;
class CRefListDocTemplate;
class CView;
struct CRefEditRequest;
class TDBMDataBase;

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

class CZorlApp : public CWinApp, public IShellHost {
    VL_DECLARE_DYNAMIC(CZorlApp)
public:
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

    // ---- the application's parts ----
    CDatabaseOpener &Opener();
    CDatabaseCloser &Closer();
    CServiceCommands &ServiceCommands();
    CAddinCommands &AddinCommands();

    // ---- state ----
    CZorlSettings &GetSettings() override { return m_settings; }
    CDBHDatabaseList *GetDatabaseList() const override { return m_pDatabases.get(); }
    CMainFrame *GetMainFrame() const override;
    const ShellFolders &GetFolders() const override { return m_folders; }
    bool IsClosing() const override { return m_closing; }
    std::vector<CDocument *> GetDocuments(ShellWindow kind) const override;
    BOOL RunAppCommand(UINT id) override { return ExecuteCommand(id); }
    const CCommandLineInfoEx &GetCommandLine() const { return m_cmdInfo; }
    bool IsSecondInstance() const { return m_secondInstance; }
    int ExitCode() const { return m_exitCode; }
    int GetPluginCount() const { return m_pluginCount; }
    int m_bForceNewWindow1 = 0;
    int m_bForceNewWindow2 = 0;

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
    const int32_t *GetDefaultSortSpec() const override { return m_sortOrder; }
    void SetDefaultSortSpec(const int32_t *spec) override;

    // ---- opening and closing databases (CDatabaseOpener, CDatabaseCloser) ----
    int OpenDatabaseFile(COpenDatabaseRequest &request) override;
    int AddDatabaseHandle(std::unique_ptr<CDBHDatabase> handle, uint16_t &id, int quiet) override;
    // Opens the databases named by command-line arguments (null: this program's own); an
    // argument is one path whatever it holds.
    void OpenCommandLineFile(const std::vector<std::string> *args) override;
    // Writes the open databases as the previous-run entries (the main frame calls it when it
    // closes).
    void SaveOpenDatabaseList() override;
    // The main frame's close: every database, the windows asked first; TRUE when none is left.
    BOOL CloseAllDatabases() override;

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

    // ---- IShellHost ----
    void Note(const std::string &line) override;
    void ShowNotBuilt(const std::string &feature) override;
    void AddToRecentFiles(const std::string &path) override { AddToRecentFileList(path); }
    void OpenDatabaseWindows() override;
    void CloseAllWindows() override;

protected:
    void LogStep(int n, const std::string &what);
    void RegisterDocTemplates();
    void LoadDisplayFont();
    void LoadSpellSettings();
    void CreateSampleDatabase();
    void AddSampleReferences(TDBMDataBase &db);
    void RegisterCommands();
    void LoadRecentLists();
    void SaveRecentLists();

private:
    CZorlStartOptions m_options;
    CCommandLineInfoEx m_cmdInfo;
    CZorlSettings m_settings;
    ShellFolders m_folders;
    std::unique_ptr<CDBHDatabaseList> m_pDatabases;
    std::unique_ptr<CShellSubsystems> m_subsystems;
    std::unique_ptr<CSingleInstanceGuard> m_guard;
    // The application's parts, each made with this object as its host.
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    StepLog m_stepLog;
    std::string m_fontFace = "Arial";
    int m_fontSize = 10;
    UiFont m_displayFont;
    int32_t m_sortOrder[6] = {4, 1, 5, 1, 0, 1};
    int m_pluginCount = 0;
    bool m_closing = false;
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

// The arguments a second instance hands over: relative file names made absolute.
std::vector<std::string> HandedOverArguments(const std::vector<std::string> &args);
