// The filter editor's application and main frame.
#include "OstrelApp.h"

#include "CapModel.h"
#include "OstrelAbout.h"
#include "OstrelSettings.h"
#include "OstrelSplash.h"
#include "OstrelStrings.h"
#include "VlFolders.h"
#include "ui_context.h"
#include "ui_doctemplate.h"
#include "ui_prompt.h"

// Runs the main frame and the application: start-up, the status panes, help and dropped files, and
// the making of new filters. Start registers resources and document templates, then creates the
// frame, and opens the given files last. File New either opens an empty document or runs the
// wizard, whose filter is saved to disk and then opened like any other file. The frame finds the
// application through CWinApp::GetApp when a command runs, so it stores no pointer to it.
VL_IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

namespace {
// The filter document with its own runtime class for the templates.
class COstrelAppDoc : public COstrelCapDoc {
    VL_DECLARE_DYNCREATE(COstrelAppDoc)
};
VL_IMPLEMENT_DYNCREATE(COstrelAppDoc, CDocument)
} // namespace

namespace {
// The help commands of the main frame: Help Topics, F1, Shift+F1 and the default help.
constexpr UINT kHelpCommands[] = {ID_HELP_FINDER, ID_HELP, 57669, 57671};
} // namespace

CMainFrame::CMainFrame() {
    SetAccelerators({{'N', UI_MOD_CONTROL, ID_FILE_NEW},
                     {'O', UI_MOD_CONTROL, ID_FILE_OPEN},
                     {'S', UI_MOD_CONTROL, ID_FILE_SAVE},
                     {'P', UI_MOD_CONTROL, ID_FILE_PRINT}});
    for (UINT id : kHelpCommands)
        MapCommand(id, [] {
            // The help path is read when the command runs, because Start sets it after the frame
            // has been created.
            if (CWinApp *app = CWinApp::GetApp())
                ShowOstrelHelp(app->m_pszHelpFilePath);
        });
    // Each file dropped on the main window opens as a filter.
    MapMessage(WM_DROPFILES, [](WPARAM wParam, LPARAM) -> LRESULT {
        // WPARAM carries a pointer to a list of paths. The handler just reads it and does not free
        // it; a null pointer opens nothing.
        auto *paths = reinterpret_cast<const std::vector<std::string> *>(wParam);
        if (CWinApp *app = CWinApp::GetApp(); app && paths)
            for (const std::string &path : *paths)
                app->OpenDocumentFile(path);
        return 0;
    });
}

int CMainFrame::OnCreate() {
    if (CMDIFrameWnd::OnCreate() == -1)
        return -1;
    // Returning -1 makes the creation of the window fail, which Start sees as a failed LoadFrame.
    if (!m_status.Create(this) || !m_status.SetIndicators({ID_SEPARATOR, kPaneModified, kPaneAccess}))
        return -1;
    return 0;
}

void CMainFrame::OnIdleUpdateCmdUI() {
    CMDIFrameWnd::OnIdleUpdateCmdUI();
    if (!m_status.IsWindow())
        return;
    for (UINT pane : {kPaneModified, kPaneAccess}) {
        const int index = m_status.CommandToIndex(pane);
        const std::string text = PaneText(pane);
        // Idle updates come often, so a pane is written only when its text differs, which avoids
        // needless repainting.
        if (index >= 0 && m_status.GetPaneText(index) != text)
            m_status.SetPaneText(index, text);
    }
}

void CMainFrame::OnDestroy() {
    // The placement has to be read while the window still exists, so it is saved before the base
    // class handles the destruction.
    SaveMainWindowPlacement(*this);
    CMDIFrameWnd::OnDestroy();
}

std::string CMainFrame::PaneText(UINT pane) {
    // With no active document, or one of another type, the cast gives null and both panes go
    // blank.
    auto *doc = dynamic_cast<COstrelDoc *>(GetActiveDocument());
    if (!doc)
        return {};
    if (pane == kPaneModified)
        return doc->IsModified() ? "MODIFIED" : "";
    if (pane == kPaneAccess)
        return AccessPaneText(doc);
    return {};
}

COstrelApp::COstrelApp() : CWinApp(OstrelString(kStrTitle)) {
    // Capturing this means m_pMainWnd is read when the wizard runs; at this point the main window
    // does not exist yet.
    m_wizard = [this](CNewServiceWizard &wizard) { return RunNewFilterWizard(wizard, m_pMainWnd); };
    MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

void COstrelApp::OnAppAbout() {
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}

bool COstrelApp::Start(const std::vector<std::string> &files) {
    RegisterOstrelAppResources();
    LoadStdProfileSettings(4);
    // This template is kept in a member because OnFileNew opens empty filters through it directly.
    m_filters = new CMultiDocTemplate(kTplFilterApp, VL_RUNTIME_CLASS(COstrelAppDoc),
                                      VL_RUNTIME_CLASS(COstrelChildFrame), VL_RUNTIME_CLASS(COstrelCapView));
    AddDocTemplate(m_filters);
    AddDocTemplate(new CMultiDocTemplate(kTplDatabaseView, VL_RUNTIME_CLASS(COstrelAppDoc),
                                         VL_RUNTIME_CLASS(COstrelChildFrame),
                                         VL_RUNTIME_CLASS(COstrelDbView)));
    auto *main = new CMainFrame();
    if (!main->LoadFrame(128, WS_OVERLAPPEDWINDOW)) {
        delete main;
        return false;
    }
    m_pMainWnd = main;
    main->DragAcceptFiles();
    // The saved placement may replace the show command, so the restore has to come before
    // ShowWindow uses the value.
    m_nCmdShow = RestoreMainWindowPlacement(*main, m_nCmdShow);
    main->ShowWindow(m_nCmdShow);
    m_pszHelpFilePath = OstrelHelpFilePath(vl::os::ExecutablePath());
    CSplashWnd::ShowIfEnabled(main);
    // One filter that cannot be opened does not keep the others, or the program, from
    // starting: the document has already said why.
    for (const std::string &file : files)
        OpenDocumentFile(file);
    return true;
}

BOOL COstrelApp::PreTranslateMessage(const UiMsg &msg) {
    // The splash window sees each message first, and one that it takes goes no further.
    if (CSplashWnd::PreTranslateAppMessage(msg))
        return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

void COstrelApp::OnFileNew() {
    if (OstrelMessageBox(OstrelString(kStrUseWizard), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // An empty path asks the template for a new, untitled document.
        m_filters->OpenDocumentFile(std::string());
        return;
    }
    // Declared outside the loop, so the answers are still there when the wizard has to run again.
    CNewServiceWizard wizard;
    // The wizard runs again (with its answers) for as long as its filter cannot be
    // saved and the person wants to go on.
    while (m_wizard && m_wizard(wizard)) {
        OstrelMessageBox(OstrelString(kStrWizardDone), MB_OK);
        if (SaveWizardFilter(wizard))
            return;
    }
}

bool COstrelApp::SaveWizardFilter(CNewServiceWizard &wizard) {
    std::string path = wizard.Path();
    for (;;) {
        CCapService *model = wizard.Model().GetService();
        const int code = model->Save(path, true);
        // Code 0 means saved. If the saved file then cannot be opened, the result is still false
        // and OnFileNew returns to the wizard.
        if (code == 0)
            return OpenDocumentFile(path) != nullptr;
        OstrelMessageBox(FormatOstrelString(kStrSaveError, {std::to_string(code)}),
                         MB_OK | MB_ICONEXCLAMATION);
        // After a failed save the person may choose another place, starting from the path that
        // failed. Cancelling returns false, which leads back to the wizard and not out of File
        // New.
        UiFileRequest req;
        req.kind = UiFileRequest::Save;
        req.filter = "VL Import Filters (*.cap)|*.cap||";
        req.defaultExt = "cap";
        req.fileName = path;
        UiFileAnswer answer = UiContext::Get().Prompts().ChooseFile(req);
        if (!answer.ok || answer.paths.empty())
            return false;
        path = answer.paths.front();
        // The new path is stored in the wizard too, so a later run starts from it. Passing false
        // skips the checks for typed names, and the loop then tries the save again.
        if (!wizard.SetFilePath(path, false))
            return false;
    }
}
