// IShellServices: what the program's windows ask of the running program (its settings, open
// databases, folders, display font, window templates, editors and commands). The
// application object implements it and hands it to each window it makes (through the
// document templates and the registrations); the windows keep the pointer they were given
// and never see the application class, so the shell's own units and the windows above
// them include this header in place of CZorlApp.h.
//
// Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui_types.h"

class CDBHDatabase;
class CDBHDatabaseList;
class CDocument;
class CMainFrame;
class CObject;
class CShellSubsystems;
class CView;
class CZorlSettings;
struct CRefEditRequest;
struct ShellFolders;

// What OpenDatabaseFile gets: a path (a native database without its extension), a kind
// (1..6), the silent flag and the open mode (1..4).
struct COpenDatabaseRequest {
    std::string path;
    int kind = 3;
    int silent = 0;
    int mode = 1;
};

// The window kinds whose document templates the program registers.
enum class ShellWindow { RefList, RefEdit, OutputStyle, TermBrowser, Search };

class IShellServices {
public:
    // What OpenDatabaseFile answers.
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

    // ---- state ----
    virtual CZorlSettings &GetSettings() = 0;
    virtual CDBHDatabaseList *GetDatabaseList() const = 0;
    virtual CMainFrame *GetMainFrame() const = 0;
    virtual const ShellFolders &GetFolders() const = 0;
    virtual CShellSubsystems &Subsystems() = 0;
    virtual std::string GetDisplayFontName() const = 0;
    virtual int GetDisplayFontSize() const = 0;
    virtual void SetDisplayFont(const std::string &face, int size) = 0;
    // The program is closing (its windows then close without asking).
    virtual bool IsClosing() const = 0;
    // The open documents of one window kind (none before the template is registered).
    virtual std::vector<CDocument *> GetDocuments(ShellWindow kind) const = 0;

    // ---- commands and databases ----
    // Runs a menu command of the application as its menu item would.
    virtual BOOL RunAppCommand(UINT id) = 0;
    virtual int OpenDatabaseFile(COpenDatabaseRequest &request) = 0;
    virtual int AddDatabaseHandle(std::unique_ptr<CDBHDatabase> handle, uint16_t &id, int quiet) = 0;
    virtual void OpenCommandLineFile(const std::vector<std::string> *args) = 0;
    virtual void OnPassedCommandLine(const std::vector<std::string> &args) = 0;
    virtual void SaveOpenDatabaseList() = 0;
    virtual BOOL CloseAllDatabases() = 0;

    // ---- reference editors ----
    // Opens the request's reference in an editor window of its own.
    virtual void OpenNewReferenceEditor(const CRefEditRequest &request) = 0;
    // The next editor opened gets a window of its own.
    virtual void ForceNewEditorWindow() = 0;
    virtual CView *FindOrOpenReferenceEditor(uint16_t databaseId, uint32_t recordNumber, BOOL activate) = 0;
    // The request an editor being created is opened for (null outside that creation).
    virtual const CRefEditRequest *GetPendingEditRequest() const = 0;

protected:
    ~IShellServices() = default;
};

// What a window keeps of the services it was given when it was made: null when none runs
// (a test with a bare application or none), and every use then does without.
class ShellServicesHolder {
public:
    virtual ~ShellServicesHolder() = default;
    virtual void SetShellServices(IShellServices *services) { m_services = services; }
    IShellServices *Services() const { return m_services; }

private:
    IShellServices *m_services = nullptr;
};

// Hands services to an object of the window framework when it keeps them.
void GiveShellServices(CObject *object, IShellServices *services);
// The services a document was given (a view's are its document's); null for none.
IShellServices *ShellServicesOf(const CObject *document);

// Message of an engine error code (11000..12999 through ShowEngineError).
void ShowErrorMessage(int code);
