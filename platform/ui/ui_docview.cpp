// Documents and views: view list, modified flag and save prompt, view activation,
// command routing from view to document to template, and the print flow.
#include "ui_docview.h"

#include "ui_apphooks.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"
#include "ui_messagebox.h"
#include "ui_print.h"

#include <algorithm>

// Binds documents to the views that show them and keeps the two lifetimes in step. AddView and
// RemoveView maintain both sides of the link, m_views in the document and m_pDocument in the view,
// and the loss of the last view leads through OnChangedViewList to OnCloseDocument, which may
// delete the document. Saving runs from DoFileSave through DoSave to OnSaveDocument, and the close
// command asks SaveModified before it closes anything. Commands a view does not handle go on to
// its document and then to the template. Printing records pages in a printer device and hands the
// finished device to the printer or the preview.
VL_IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
VL_IMPLEMENT_DYNAMIC(CView, CWnd)

// --- CDocument ---

CDocument::CDocument() {
    MapCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    // The empty path makes DoSave ask for a name even when the document already has one.
    MapCommand(ID_FILE_SAVE_AS, [this] { DoSave({}); });
    MapCommand(ID_FILE_CLOSE, [this] {
        if (SaveModified())
            OnCloseDocument();
    });
}

CDocument::~CDocument() {
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
    // Views can outlive the document; the cleared back pointer keeps CView::OnDestroy and ~CView
    // from calling RemoveView on a destroyed object.
    for (CView *v : m_views)
        v->m_pDocument = nullptr;
}

void CDocument::SetTitle(const std::string &title) {
    m_strTitle = title;
    for (CView *v : m_views)
        if (CFrameWnd *f = v->GetParentFrame())
            f->SetWindowText(title);
}

void CDocument::SetPathName(const std::string &path, BOOL addToRecent) {
    m_strPathName = path;
    // Either separator counts, so a path ending in "/data/a.txt" or "\data\a.txt" gives the title
    // "a.txt"; a path without one becomes the title as it stands.
    size_t slash = path.find_last_of("/\\");
    SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    if (addToRecent)
        if (UiAppHooks *app = UiAppHooks::Current())
            app->AddToRecentFileList(path);
}

void CDocument::AddView(CView *view) {
    // A second add of the same view is ignored, so m_views holds no duplicates and one RemoveView
    // ends the link.
    if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView *view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
    // Must stay last: it may delete this document, so both sides of the link are already cut and
    // no member may be used afterwards.
    OnChangedViewList();
}

void CDocument::OnChangedViewList() {
    // m_closing keeps the removals made by the loop in OnCloseDocument from starting a second
    // close.
    if (m_views.empty() && m_bAutoDelete && !m_closing)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView *sender, LPARAM hint, CObject *hintObj) {
    // OnUpdate may add or remove views, so the loop walks a copy and checks that each view is
    // still listed before calling it. Views added meanwhile are not called.
    std::vector<CView *> views = m_views;
    for (CView *v : views)
        if (v != sender && std::find(m_views.begin(), m_views.end(), v) != m_views.end())
            v->OnUpdate(sender, hint, hintObj);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    // With no path left, the next DoFileSave asks for a name.
    m_strPathName.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const std::string &) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const std::string &) {
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    if (m_closing)
        return;
    m_closing = true;
    // Destroying a frame destroys its views, which leave m_views.
    while (!m_views.empty()) {
        CView *v = m_views.front();
        CFrameWnd *frame = v->GetParentFrame();
        if (frame && frame->IsWindow())
            frame->DestroyWindow();
        else
            v->DestroyWindow();
        // v may already be deleted, so it is first compared as a pointer. If it is still listed,
        // its destructor has not run, and removing it here lets the loop end.
        if (!m_views.empty() && m_views.front() == v)
            RemoveView(v); // a view without a window
    }
    DeleteContents();
    // A document that is kept can be closed again later, hence the reset of m_closing in the other
    // branch.
    if (m_bAutoDelete)
        delete this;
    else
        m_closing = false;
}

BOOL CDocument::SaveModified() {
    if (!IsModified())
        return TRUE;
    std::string name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    switch (UiMessageBox("Save changes to " + name + "?", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        // A failed or cancelled save returns FALSE and so stops the close, just as the Cancel
        // answer does.
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd *frame) {
    // Another frame still shows the document: closing this one loses nothing.
    for (CView *v : m_views)
        if (v->GetParentFrame() != frame)
            return TRUE;
    // Reached when all views sit in this frame, such as two panes of one splitter, or when there
    // are no views.
    return SaveModified();
}

BOOL CDocument::DoFileSave() {
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(const std::string &path, BOOL replace) {
    std::string target = path;
    if (target.empty()) {
        UiFileRequest req;
        req.kind = UiFileRequest::Save;
        req.title = "Save As";
        req.fileName = m_strTitle;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(req.defaultExt, CDocTemplate::filterExt);
            m_pDocTemplate->GetDocString(req.filter, CDocTemplate::filterName);
        }
        UiFileAnswer ans = UiContext::Get().Prompts().ChooseFile(req);
        if (!ans.ok || ans.paths.empty())
            return FALSE;
        target = ans.paths.front();
    }
    // Path and title change after the save has succeeded, so a failed save under a new name leaves
    // the document tied to its old file.
    if (!OnSaveDocument(target))
        return FALSE;
    if (replace)
        SetPathName(target);
    return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) {
    if (DispatchOwnCmdMsg(nID, nCode, pCmdUI, pHasHandler))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pCmdUI, pHasHandler);
}

// --- CView ---

CView::CView() {
    MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    MapCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
}

CView::~CView() {
    // A view that dies without a window (its creation failed) still leaves its document.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

// Returns the nearest frame above the view, so a view inside an MDI child gets the child frame and
// not the main frame.
CFrameWnd *CView::GetParentFrame() const {
    for (CWnd *w = GetParent(); w; w = w->GetParent())
        if (auto *f = DynamicDowncast<CFrameWnd>(w))
            return f;
    return nullptr;
}

void CView::OnActivateView(BOOL activate, CView *activateView, CView *) {
    // The focus comes to the view unless it is already inside it (a cell being
    // edited keeps it).
    if (activate && activateView == this) {
        CWnd *focus = GetFocus();
        if (focus != this && !(focus && IsChild(focus)))
            SetFocus();
    }
}

void CView::OnDestroy() {
    // Notification is off so that the dying view gets no OnActivateView. RemoveView below clears
    // m_pDocument, so the destructor does not leave the document a second time.
    if (CFrameWnd *f = GetParentFrame(); f && f->GetActiveView() == this)
        f->SetActiveView(nullptr, FALSE);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) {
    if (DispatchOwnCmdMsg(nID, nCode, pCmdUI, pHasHandler))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pCmdUI, pHasHandler);
}

BOOL CView::DoPreparePrinting(CPrintInfo *info) {
    if (info->m_bDirect)
        return TRUE;
    std::string name = m_pDocument ? m_pDocument->GetTitle() : GetWindowText();
    return UiContext::Get().Prompts().ChoosePrinter(name) ? TRUE : FALSE;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    RunPrintJob(info, false);
}

void CView::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    RunPrintJob(info, true);
}

void CView::RunPrintJob(CPrintInfo &info, bool preview) {
    CDC dc(CDC::Printer);
    // Runs before the page bounds are read, so a view can set m_nMaxPage here.
    OnBeginPrinting(&dc, &info);
    std::string name = m_pDocument ? m_pDocument->GetTitle() : GetWindowText();
    if (dc.StartDoc(name) > 0) {
        // The requested range is clipped to the document's pages: 2 to 9 with a minimum of 1 and a
        // maximum of 4 prints 2, 3 and 4. The upper bound is read again before each page.
        for (info.m_nCurPage = std::max(info.m_nFromPage, info.m_nMinPage);
             info.m_nCurPage <= std::min(info.m_nToPage, info.m_nMaxPage); ++info.m_nCurPage) {
            info.m_bContinuePrinting = TRUE;
            OnPrepareDC(&dc, &info);
            // OnPrepareDC ends the job by clearing the flag; the test comes before StartPage so
            // that no empty page is recorded.
            if (!info.m_bContinuePrinting)
                break;
            dc.StartPage();
            info.m_rectDraw = CRect{0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
            OnPrint(&dc, &info);
            dc.EndPage();
            // A view that never set a page count prints one page.
            if (info.m_nMaxPage == 0xFFFF && info.m_nToPage == 0xFFFF)
                break;
        }
        dc.EndDoc();
        if (preview)
            UiPrintPreview::Instance().Show(dc);
        else
            UiPrinter::Instance().Add(dc);
    }
    // Also runs when StartDoc fails, so whatever OnBeginPrinting set up can be released here.
    OnEndPrinting(&dc, &info);
}
