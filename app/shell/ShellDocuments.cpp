// Documents, child frames and views of the five templates: placements remembered per
// window kind, and the closing rule of the reference list, term browser and search window.
#include "ShellDocuments.h"

#include "CZorlApp.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"

VL_IMPLEMENT_DYNCREATE(CZorlMDIChildWnd, CMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CZorlDoc, CDocument)
VL_IMPLEMENT_DYNCREATE(CRefEditDoc, CDocument)
VL_IMPLEMENT_DYNCREATE(CBrowserDoc, CZorlDoc)
VL_IMPLEMENT_DYNCREATE(CRetrieveDoc, CZorlDoc)
VL_IMPLEMENT_DYNCREATE(COutputStyleDoc, CDocument)
VL_IMPLEMENT_DYNCREATE(CRefListGridFrame, CZorlMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CRefEditFrame, CZorlMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CBrowserFrame, CZorlMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CRetrieveFrame, CZorlMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(COutputStyleFrame, CMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CRefListGridView, CView)
VL_IMPLEMENT_DYNCREATE(CRefEditView, CView)
VL_IMPLEMENT_DYNCREATE(CBrowserView, CView)
VL_IMPLEMENT_DYNCREATE(CRetrieveView, CView)
VL_IMPLEMENT_DYNCREATE(COutputStyleView, CView)
VL_IMPLEMENT_DYNAMIC(CRefListDocTemplate, CMultiDocTemplate)
VL_IMPLEMENT_DYNAMIC(CMultiDocTemplateX, CMultiDocTemplate)

unsigned PlacementSectionOf(unsigned frameResourceId) {
    switch (frameResourceId) {
    case 129:
    case shellstr::kTplRefList:
        return shellstr::kSecReferenceList;
    case shellstr::kTplRefEdit:
        return shellstr::kSecReferenceEdit;
    case shellstr::kTplBrowser:
        return shellstr::kSecTermManager;
    case shellstr::kTplRetrieve:
        return shellstr::kSecRetrieval;
    default:
        return 0;
    }
}

// ---- CZorlMDIChildWnd ----

CZorlMDIChildWnd::CZorlMDIChildWnd() {
    MapCommand(1144, [this] { OnResetPosition(); });
    MapCommand(40029, [this] { ShowWindow(SW_HIDE); });
}

BOOL CZorlMDIChildWnd::PreTranslateMessage(const UiMsg &msg) {
    bool shiftF10 = (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_F10 &&
                    (UiContext::Get().Modifiers() & UI_MOD_SHIFT);
    if (shiftF10 || msg.message == WM_CONTEXTMENU) {
        // The frame's context menu (none is shown when the frame has no menu); the key is
        // consumed either way.
        if (m_contextMenu)
            UiContext::Get().Log("context menu " + std::to_string(m_contextMenu));
        return TRUE;
    }
    return CMDIChildWnd::PreTranslateMessage(msg);
}

void CZorlMDIChildWnd::OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) {
    if (activate && activateWnd && !activateWnd->IsWindowVisible())
        activateWnd->ShowWindow(SW_SHOW);
    CMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
}

BOOL CZorlMDIChildWnd::PreCreateWindow(CREATESTRUCT &cs) {
    m_section = PlacementSectionOf(m_nIDHelp);
    CZorlApp *app = CZorlApp::Get();
    CRect saved;
    int flags = 0;
    if (m_section && app &&
        app->GetSettings().GetWindowPlacement(m_section, shellstr::kValWindowInfo, &saved, &flags) == 0) {
        m_showState = static_cast<DWORD>(flags);
        cs.x = saved.left, cs.y = saved.top, cs.cx = saved.Width(), cs.cy = saved.Height();
        m_placementRestored = 1;
    }
    return CMDIChildWnd::PreCreateWindow(cs);
}

void CZorlMDIChildWnd::ActivateFrame(int cmd) {
    DWORD state = m_showState;
    if (state & WS_MAXIMIZE)
        cmd = SW_SHOWMAXIMIZED;
    else if (state & WS_MINIMIZE)
        cmd = SW_SHOWMINIMIZED;
    m_showState = WS_VISIBLE;
    CMDIChildWnd::ActivateFrame((state & WS_VISIBLE) ? cmd : SW_HIDE);
}

BOOL CZorlMDIChildWnd::DestroyWindow() {
    CZorlApp *app = CZorlApp::Get();
    WINDOWPLACEMENT wp;
    if (IsWindow() && m_section && app && GetWindowPlacement(&wp)) {
        int flags = IsZoomed() ? int(WS_MAXIMIZE) : (IsIconic() ? int(WS_MINIMIZE) : 0);
        if (IsWindowVisible())
            flags |= int(WS_VISIBLE);
        app->GetSettings().WriteWindowPlacement(m_section, shellstr::kValWindowInfo, &wp.rcNormalPosition,
                                                flags);
    }
    return CMDIChildWnd::DestroyWindow();
}

BOOL CZorlMDIChildWnd::GetDefaultRect(CRect &) {
    return FALSE;
}

void CZorlMDIChildWnd::OnResetPosition() {
    CRect r;
    if (GetDefaultRect(r))
        MoveWindow(r);
}

void CZorlMDIChildWnd::OnSysCommand(UINT id, LPARAM lParam) {
    constexpr UINT kScClose = 0xF060;
    if (id == kScClose) {
        if (DynamicDowncast<CRefListGridFrame>(this)) {
            if (CZorlApp *app = CZorlApp::Get())
                app->ExecuteCommand(57602);
            return;
        }
        if (DynamicDowncast<CRetrieveFrame>(this) || DynamicDowncast<CBrowserFrame>(this)) {
            ShowWindow(SW_HIDE);
            return;
        }
    }
    CMDIChildWnd::OnSysCommand(id, lParam);
}

BOOL CRefListGridFrame::GetDefaultRect(CRect &rect) {
    rect = CRect{60, 60, 700, 350};
    return TRUE;
}

BOOL CBrowserFrame::GetDefaultRect(CRect &rect) {
    rect = CRect{5, 5, 240, 320};
    return TRUE;
}

BOOL CRetrieveFrame::GetDefaultRect(CRect &rect) {
    rect = CRect{30, 30, 505, 30 + 400};
    return TRUE;
}

// ---- CZorlDoc ----

CZorlDoc::CZorlDoc() = default;
CZorlDoc::~CZorlDoc() = default;

BOOL CZorlDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetDefaultTitle();
    return TRUE;
}

void CZorlDoc::OnCloseDocument() {
    CZorlApp *app = CZorlApp::Get();
    if (!app || app->m_bClosing) {
        CDocument::OnCloseDocument();
        return;
    }
    app->ExecuteCommand(57602);
}

void CZorlDoc::SetDefaultTitle() {
    std::string name;
    CZorlApp *app = CZorlApp::Get();
    if (app && app->GetDatabaseList()) {
        CDBHDatabaseList *list = app->GetDatabaseList();
        name = list->GetDatabaseName(list->GetCurrentDatabaseId(), 0);
    }
    SetTitle("Reference List - " + name + " Database");
}

void CZorlDoc::UpdateTitle(const CRefEditDoc *dockedEditor) {
    std::string text = dockedEditor ? dockedEditor->GetTitleText() : std::string();
    if (text.empty())
        SetDefaultTitle();
    else
        SetTitle("Reference List - " + text);
}

// ---- CRefEditDoc ----

BOOL CRefEditDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (CZorlApp *app = CZorlApp::Get())
        if (const CRefEditRequest *request = app->GetPendingEditRequest())
            LoadRequest(*request);
    return TRUE;
}

void CRefEditDoc::LoadRequest(const CRefEditRequest &request) {
    m_database = request.database;
    m_recordNumber = request.recordNumber;
    m_databaseId = 0xFFFF;
    CZorlApp *app = CZorlApp::Get();
    if (app && app->GetDatabaseList() && request.database)
        m_databaseId = app->GetDatabaseList()->GetDatabaseId(const_cast<CDBHDatabase *>(request.database));
    SetTitle(GetTitleText().empty() ? "<undefined>" : GetTitleText());
}

BOOL CRefEditDoc::IsEditingReference(const CDBHDatabase *database, uint32_t recordNumber) const {
    return database && database == m_database && recordNumber != 0 && recordNumber == m_recordNumber;
}

std::string CRefEditDoc::GetTitleText() const {
    if (!m_database || m_recordNumber == 0)
        return {};
    CZorlApp *app = CZorlApp::Get();
    std::string name =
        app && app->GetDatabaseList() ? app->GetDatabaseList()->GetDatabaseName(m_databaseId, 0) : "";
    return " Database: " + name + " Reference ID " + std::to_string(m_recordNumber);
}

CDocument *CRefListDocTemplate::OpenDocumentFile(const std::string &path, BOOL makeVisible) {
    if (path.empty())
        return CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
    if (CZorlApp *app = CZorlApp::Get())
        app->OpenCommandLineFile(&path);
    return nullptr;
}
