// The application object: message loop, idle time, templates, command line, recent files.
#include "ui_app.h"

#include "ui_doctemplate.h"
#include "ui_prompt.h"

#include <algorithm>
#include <strings.h>

// Takes the program from its command line to its exit code and turns file requests into documents.
// Run alternates between delivering messages and idle calls until a quit is requested or the
// backend has nothing left to wait for. New, Open, recent-file and command-line requests all end
// in a template's OpenDocumentFile, so templates must be added before any of them can open
// something.
VL_IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp *g_app = nullptr;
}

CWinApp *CWinApp::GetApp() {
    return g_app;
}

CWinApp::CWinApp(std::string appName) : m_pszAppName(std::move(appName)) {
    g_app = this;
    // The lambdas call virtual members, so a derived class changes what a command does by
    // overriding its handler, without mapping it again.
    MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    MapCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    MapCommandRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [this](UINT id) { OnOpenRecentFile(id); });
}

CWinApp::~CWinApp() {
    // Documents close first, while their templates and the main window still exist; the templates
    // go only after the window has been destroyed.
    CloseAllDocuments(TRUE);
    if (m_pMainWnd && m_pMainWnd->IsWindow())
        m_pMainWnd->DestroyWindow();
    m_templates.clear();
    if (g_app == this)
        g_app = nullptr;
}

int CWinApp::Run() {
    UiContext &ctx = UiContext::Get();
    LONG idleCount = 0;
    bool idle = true;
    while (!ctx.QuitRequested()) {
        UiMsg msg;
        if (ctx.PeekMessage(msg, true)) {
            ctx.DispatchMessage(msg);
            // A message that counts as activity starts a new idle round at 0. By default WM_PAINT
            // does not, so repainting alone brings no further idle calls.
            if (IsIdleMessage(msg))
                idle = true, idleCount = 0;
            continue;
        }
        while (idle && !ctx.QuitRequested()) {
            ++m_idleCalls;
            // The count rises as long as OnIdle returns TRUE: 0, 1, 2 and so on. A posted message
            // interrupts an unfinished round, which goes on from the same count unless that
            // message restarts it.
            if (!OnIdle(idleCount++))
                idle = false;
            if (ctx.HasPostedMessages())
                break;
        }
        if (ctx.QuitRequested())
            break;
        // Waits only when the queue is empty. A false answer means that no work can ever arrive,
        // so the loop ends with -1 instead of turning for ever.
        if (!ctx.HasPostedMessages() && !ctx.Backend().WaitForWork()) {
            ctx.Log("message loop has nothing left to wait for; ending");
            m_exitCode = -1;
            break;
        }
    }
    if (ctx.QuitRequested())
        m_exitCode = ctx.QuitCode();
    return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(const UiMsg &msg) {
    return CWnd::WalkPreTranslateTree(msg);
}

BOOL CWinApp::OnIdle(LONG count) {
    if (count == 0)
        if (auto *frame = DynamicDowncast<CFrameWnd>(m_pMainWnd); frame && frame->IsWindow())
            frame->OnIdleUpdateCmdUI();
    return FALSE;
}

int CWinApp::DoMessageBox(const std::string &text, UINT type, UINT) {
    UiMessageBoxRequest req;
    req.text = text;
    req.caption = m_pszAppName;
    req.type = type;
    req.owner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : 0;
    return UiContext::Get().Prompts().MessageBox(req);
}

// --- Command line ---

void CCommandLineInfo::ParseParam(const char *param, BOOL flag, BOOL) {
    if (flag) {
        if (strcasecmp(param, "Embedding") == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (strcasecmp(param, "Automation") == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        } else if (strcasecmp(param, "Unregister") == 0 || strcasecmp(param, "Unregserver") == 0) {
            m_nShellCommand = AppUnregister;
        } else if (strcasecmp(param, "Register") == 0 || strcasecmp(param, "Regserver") == 0) {
            m_nShellCommand = AppRegister;
        } else if (strcasecmp(param, "p") == 0) {
            m_nShellCommand = FilePrint;
        } else if (strcasecmp(param, "dde") == 0) {
            m_nShellCommand = FileDDE;
        }
        return;
    }
    // The first plain parameter becomes the file name and later ones are ignored. It replaces only
    // the default FileNew, so "/p a.txt" stays FilePrint with a.txt as its file.
    if (m_strFileName.empty()) {
        m_strFileName = param;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo &info, const std::vector<std::string> &args) {
    m_lpCmdLine.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            m_lpCmdLine += ' ';
        m_lpCmdLine += args[i];
        const std::string &a = args[i];
        bool flag = !a.empty() && (a[0] == '/' || a[0] == '-');
        info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == args.size());
    }
    // A start for embedding or automation opens no empty document: the default FileNew becomes
    // FileNothing, while a file named on the line keeps its FileOpen.
    if (info.m_bRunEmbedded || info.m_bRunAutomated)
        info.m_nShellCommand = info.m_nShellCommand == CCommandLineInfo::FileNew
                                   ? CCommandLineInfo::FileNothing
                                   : info.m_nShellCommand;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo &info) {
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return TRUE;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    default:
        return TRUE;
    }
}

// --- Documents ---

void CWinApp::AddDocTemplate(CDocTemplate *tpl) {
    m_templates.emplace_back(tpl);
}

std::vector<CDocTemplate *> CWinApp::GetDocTemplates() const {
    std::vector<CDocTemplate *> out;
    for (auto &t : m_templates)
        out.push_back(t.get());
    return out;
}

CDocument *CWinApp::OpenDocumentFile(const std::string &path) {
    // The template whose filter extension ends the path, else the first one.
    CDocTemplate *chosen = nullptr;
    for (auto &t : m_templates) {
        std::string ext;
        // Compares the end of the path, ignoring case: for ".txt" and "notes.TXT" it starts at 9 -
        // 4 = 5. The length test keeps that start inside the string when the path is shorter, as
        // the empty path of a new document is.
        if (t->GetDocString(ext, CDocTemplate::filterExt) && !ext.empty() && path.size() >= ext.size() &&
            strcasecmp(path.c_str() + path.size() - ext.size(), ext.c_str()) == 0) {
            chosen = t.get();
            break;
        }
    }
    if (!chosen && !m_templates.empty())
        chosen = m_templates.front().get();
    return chosen ? chosen->OpenDocumentFile(path) : nullptr;
}

BOOL CWinApp::SaveAllModified() {
    // The first template that refuses ends the round; those after it are not asked.
    for (auto &t : m_templates)
        if (!t->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
    for (auto &t : m_templates)
        t->CloseAllDocuments(endSession);
}

void CWinApp::OnFileNew() {
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile({});
}

void CWinApp::OnFileOpen() {
    UiFileRequest req;
    req.kind = UiFileRequest::Open;
    req.title = "Open";
    req.owner = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : 0;
    UiFileAnswer ans = UiContext::Get().Prompts().ChooseFile(req);
    if (ans.ok && !ans.paths.empty())
        OpenDocumentFile(ans.paths.front());
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
    else
        PostQuitMessage(0);
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
    size_t index = id - ID_FILE_MRU_FIRST;
    if (index >= m_recent.size())
        return FALSE;
    // A copy, because m_recent may change while the file opens, which would invalidate a reference
    // into it.
    std::string path = m_recent[index];
    return OpenDocumentFile(path) != nullptr;
}

void CWinApp::AddToRecentFileList(const std::string &path) {
    if (m_maxRecent == 0 || path.empty())
        return;
    // Dropping the old entry first moves a reopened file to the front in its new spelling: with a,
    // b, c, d and a limit of 4, adding B gives B, a, c, d, while adding e drops d.
    std::erase_if(m_recent, [&](const std::string &p) { return strcasecmp(p.c_str(), path.c_str()) == 0; });
    m_recent.insert(m_recent.begin(), path);
    if (m_recent.size() > m_maxRecent)
        m_recent.resize(m_maxRecent);
}
