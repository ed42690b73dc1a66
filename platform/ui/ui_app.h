// The application object: start-up and shutdown hooks, the message loop with idle
// processing, the document templates, the recent-file list, the command line record
// and the framework's message box. One application object exists at a time; its
// constructor makes it the current application (CWinApp::GetApp).
//
// Ownership: the application owns its document templates. Thread: user-interface thread.
#pragma once

#include "ui_apphooks.h"
#include "ui_cmdtarget.h"
#include "ui_context.h"
#include "ui_messagebox.h"

#include <memory>
#include <string>
#include <vector>

class CDocTemplate;
class CDocument;
class CWnd;

// The command line as the framework parses it; programs derive to add their own flags.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FileNothing, FileDDE, AppRegister, AppUnregister };
    virtual ~CCommandLineInfo() = default;
    // One parameter: text after '/' or '-' with flag TRUE, else a plain parameter.
    virtual void ParseParam(const char *param, BOOL flag, BOOL last);

    int m_nShellCommand = FileNew;
    std::string m_strFileName;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
};

class CWinApp : public CCmdTarget, public UiAppHooks {
    VL_DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(std::string appName = {});
    ~CWinApp() override;
    static CWinApp *GetApp();

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return m_exitCode; }
    // The message loop: delivers messages, runs idle processing when the queue is
    // empty, and ends with ExitInstance after a quit request.
    virtual int Run();
    BOOL PreTranslateMessage(const UiMsg &msg) override;
    // Idle work; return TRUE to be called again with count + 1 before waiting. The
    // first call updates the main frame's tool bars.
    virtual BOOL OnIdle(LONG count);
    // Whether a delivered message restarts idle processing.
    virtual BOOL IsIdleMessage(const UiMsg &msg) { return msg.message != WM_PAINT; }
    // Messages posted to the thread rather than a window.
    void OnThreadMessage(const UiMsg &msg) override {}
    // Every framework message box goes through here.
    int DoMessageBox(const std::string &text, UINT type, UINT helpId) override;
    void PostQuitMessage(int code) { UiContext::Get().PostQuit(code); }
    // Calls of OnIdle so far (for diagnostics and tests).
    LONG GetIdleCalls() const { return m_idleCalls; }

    // --- Command line ---
    void ParseCommandLine(CCommandLineInfo &info, const std::vector<std::string> &args);
    BOOL ProcessShellCommand(CCommandLineInfo &info);

    // --- Documents ---
    void AddDocTemplate(CDocTemplate *tpl); // takes ownership
    std::vector<CDocTemplate *> GetDocTemplates() const;
    virtual CDocument *OpenDocumentFile(const std::string &path);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);

    // --- Recent files ---
    void LoadStdProfileSettings(UINT maxRecent) { m_maxRecent = maxRecent; }
    void AddToRecentFileList(const std::string &path) override;
    const std::vector<std::string> &GetRecentFiles() const { return m_recent; }

    // --- What the window layer asks of the application (UiAppHooks) ---
    CWnd *AppMainWindow() const final { return m_pMainWnd; }
    void SetAppMainWindow(CWnd *wnd) final { m_pMainWnd = wnd; }
    CCmdTarget &AppCommandTarget() final { return *this; }
    BOOL AppSaveAllModified() final { return SaveAllModified(); }
    void AppCloseAllDocuments(BOOL endSession) final { CloseAllDocuments(endSession); }
    const std::string &AppName() const final { return m_pszAppName; }

    CWnd *m_pMainWnd = nullptr;
    std::string m_pszAppName;
    std::string m_pszHelpFilePath;
    std::string m_lpCmdLine;
    int m_nCmdShow = SW_SHOWNORMAL;

protected:
    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual void OnAppExit();
    virtual BOOL OnOpenRecentFile(UINT id);
    int m_exitCode = 0;

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<std::string> m_recent;
    UINT m_maxRecent = 4;
    LONG m_idleCalls = 0;
};

// A beep of this message-box icon type (0xFFFFFFFF: the plain beep).
inline void UiMessageBeep(UINT type) {
    UiContext::Get().Beep(type);
}
// Milliseconds of the layer's clock (the tick count).
inline std::uint64_t UiGetTickCount() {
    return UiContext::Get().Now();
}
