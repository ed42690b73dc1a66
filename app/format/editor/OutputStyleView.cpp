// The output style window: document, view with its sheet of pages, frame.
#include "OutputStyleView.h"
#include "CommandIds.h"

#include "EditorIds.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_doctemplate.h"

using namespace osed;

// Hosts a style document in a child window whose view holds a sheet with an in-text and a
// bibliography page. UpdateData moves edits between the pages and the document by way of
// DoDataExchange, and both deactivating the view and opening the properties save the pages first.
// The sheet gets its pages and window in OnInitialUpdate, so layout, page switching and command
// forwarding check that it exists. The activation handlers record m_lastFocus, and OnSetFocus uses
// it to give the focus back.
VL_IMPLEMENT_DYNCREATE(COutputStyleEditDoc, CDocument)
VL_IMPLEMENT_DYNCREATE(COSPropertySheet, CPropertySheet)
VL_IMPLEMENT_DYNCREATE(COutputStyleView, CView)
VL_IMPLEMENT_DYNCREATE(COutputStyleFrame, CMDIChildWnd)

namespace {
// Shared by all style views. While it is set, OnCmdMsg refuses to forward, so a page that passes a
// command back up to its view cannot start an endless loop.
bool gForwarding = false; // a command is being handed to a page
} // namespace

BOOL COutputStyleEditDoc::OnOpenDocument(const std::string &path) {
    return OpenFile(path, 0) ? TRUE : FALSE;
}

// Stops at the first view that fails; views before it have already exchanged their data.
bool COutputStyleEditDoc::UpdateViewsData(bool saveAndValidate) {
    for (CView *view : GetViews())
        if (!view->UpdateData(saveAndValidate ? TRUE : FALSE))
            return false;
    return true;
}

// The search starts at the parent, so a style view passed in as `wnd` is not itself the answer.
COutputStyleView *FindOwnerStyleView(CWnd *wnd) {
    for (CWnd *w = wnd ? wnd->GetParent() : nullptr; w; w = w->GetParent())
        if (auto *view = DynamicDowncast<COutputStyleView>(w))
            return view;
    return nullptr;
}

COutputStyleEditDoc *OpenStyleWindow(const std::string &path) {
    CWinApp *app = CWinApp::GetApp();
    if (!app)
        return nullptr;
    // The first template with the style window's resource id decides the result, even when opening
    // the file gives null.
    for (CDocTemplate *tpl : app->GetDocTemplates())
        if (tpl->GetResourceId() == kStyleWindowResource)
            return DynamicDowncast<COutputStyleEditDoc>(tpl->OpenDocumentFile(path));
    return nullptr;
}

void BroadcastStyleChanged(COutputStyleDoc *doc) {
    CWinApp *app = CWinApp::GetApp();
    if (!app || !app->m_pMainWnd || !app->m_pMainWnd->IsWindow())
        return;
    LPARAM l = reinterpret_cast<LPARAM>(doc);
    // The descendants call does not reach the main window itself, hence two sends. Both are
    // synchronous, and the document travels as a bare address in the LPARAM, so it must stay alive
    // until they return.
    app->m_pMainWnd->SendMessage(kMsgStyleChanged, 0, l);
    app->m_pMainWnd->SendMessageToDescendants(kMsgStyleChanged, 0, l, TRUE);
}

COutputStyleView::COutputStyleView() {
    MapCommand(kCmdSaveAs, [this] { GetDocument()->OnCmdMsg(kCmdSaveAs, CN_COMMAND, nullptr, nullptr); });
    MapUpdate(kCmdSaveAs, [](CCmdUI *ui) { ui->Enable(TRUE); });
    MapCommand(kCmdStyleProperties, [this] { OnStyleProperties(); });
    MapCommand(ID_EDIT_UNDO, [this] {
        if (CStyleEdit *e = FocusedStyleEdit())
            e->Undo();
    });
    MapUpdate(ID_EDIT_UNDO, [this](CCmdUI *ui) {
        CStyleEdit *e = FocusedStyleEdit();
        ui->Enable(e && e->CanUndo());
    });
    MapCommand(ID_EDIT_CUT, [this] {
        if (CStyleEdit *e = FocusedStyleEdit())
            e->SendMessage(WM_CUT);
    });
    MapCommand(ID_EDIT_COPY, [this] {
        if (CStyleEdit *e = FocusedStyleEdit())
            e->SendMessage(WM_COPY);
    });
    // Equal ends mean a caret with nothing selected: 4 and 4 disables cut and copy, 4 and 9
    // enables them. With no focused style edit both ends stay 0.
    auto hasSelection = [this](CCmdUI *ui) {
        CStyleEdit *e = FocusedStyleEdit();
        LONG s = 0, t = 0;
        if (e)
            e->GetSel(s, t);
        ui->Enable(e && s != t);
    };
    MapUpdate(ID_EDIT_CUT, hasSelection);
    MapUpdate(ID_EDIT_COPY, hasSelection);
    MapCommand(ID_EDIT_PASTE, [this] {
        if (CStyleEdit *e = FocusedStyleEdit())
            e->SendMessage(WM_PASTE);
    });
    MapUpdate(ID_EDIT_PASTE, [this](CCmdUI *ui) {
        CStyleEdit *e = FocusedStyleEdit();
        ui->Enable(e && UiContext::Get().Clipboard().IsFormatAvailable(CF_TEXT));
    });
}

CStyleEdit *COutputStyleView::FocusedStyleEdit() const {
    CWnd *focus = CWnd::GetFocus();
    // IsChild keeps the edit commands inside this view, so a style edit focused in another window
    // is left alone.
    return focus && IsChild(focus) ? DynamicDowncast<CStyleEdit>(focus) : nullptr;
}

void COutputStyleView::ShowPage(bool bibliography) {
    if (m_sheet.IsWindow())
        m_sheet.SetActivePage(bibliography ? static_cast<CPropertyPage *>(&m_biblio) : &m_intext);
}

void COutputStyleView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    // Both steps are guarded, so a repeated initial update neither adds the pages twice nor
    // creates a second window. The layout below is needed because an OnSize that came before the
    // sheet existed did nothing.
    if (m_sheet.GetPageCount() == 0) {
        m_sheet.AddPage(&m_intext);
        m_sheet.AddPage(&m_biblio);
    }
    if (!m_sheet.IsWindow())
        m_sheet.Create(this, WS_CHILD | WS_VISIBLE);
    CRect rc;
    GetClientRect(&rc);
    LayoutSheet(rc.Width(), rc.Height());
}

void COutputStyleView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    LayoutSheet(cx, cy);
}

void COutputStyleView::LayoutSheet(int cx, int cy) {
    if (!m_sheet.IsWindow())
        return;
    m_sheet.MoveWindow(CRect(0, 0, cx, cy), FALSE);
    if (CTabCtrl *tab = m_sheet.GetTabControl()) {
        CRect r;
        tab->GetWindowRect(&r);
        CPoint tl{r.left, r.top};
        m_sheet.ScreenToClient(&tl);
        // The tab control keeps its top left corner and repeats that margin on the far sides. With
        // cx 400 and tl.x 6 the width is 388, from 6 to 394. The pages are fitted afterwards
        // because they measure the moved tab control.
        tab->MoveWindow(
            CRect(tl.x, tl.y, tl.x + std::max(0, cx - 2 * tl.x), tl.y + std::max(0, cy - 2 * tl.y)));
    }
    FitPageToTab(m_intext);
    FitPageToTab(m_biblio);
}

void COutputStyleView::FitPageToTab(CPropertyPage &page) {
    CTabCtrl *tab = m_sheet.GetTabControl();
    if (!page.IsWindow() || !tab)
        return;
    CRect t, p;
    tab->GetWindowRect(&t);
    page.GetWindowRect(&p);
    CPoint tl{p.left, p.top};
    page.GetParent()->ScreenToClient(&tl);
    // The size is a difference of screen coordinates, leaving 2 units inside the tab's edge: a tab
    // right of 500 and a page left of 110 give a width of 388.
    page.MoveWindow(CRect(tl.x, tl.y, tl.x + std::max(0, t.right - p.left - 2),
                          tl.y + std::max(0, t.bottom - p.top - 2)));
}

BOOL COutputStyleView::OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) {
    if (CView::OnCmdMsg(nID, nCode, pCmdUI, pHasHandler))
        return TRUE;
    if (gForwarding || m_sheet.GetPageCount() == 0 || !m_sheet.IsWindow())
        return FALSE;
    CPropertyPage *page = m_sheet.GetActivePage();
    if (!page || !page->IsWindow())
        return FALSE;
    gForwarding = true;
    BOOL handled = FALSE;
    // The flag must be cleared on an exception too, or no style view would forward commands again.
    try {
        handled = page->OnCmdMsg(nID, nCode, pCmdUI, pHasHandler);
    } catch (...) {
        gForwarding = false;
        throw;
    }
    gForwarding = false;
    return handled;
}

void COutputStyleView::DoDataExchange(CDataExchange *pDX) {
    for (CPropertyPage *page :
         {static_cast<CPropertyPage *>(&m_intext), static_cast<CPropertyPage *>(&m_biblio)})
        if (page->IsWindow())
            page->UpdateData(pDX->m_bSaveAndValidate);
}

void COutputStyleView::OnUpdate(CView *, LPARAM hint, CObject *) {
    // Each hint reloads just its own page; other hints, kHintSummary among them, leave the pages
    // untouched.
    if (hint == kHintBibliographyPage && m_biblio.IsWindow())
        m_biblio.UpdateData(FALSE);
    else if (hint == kHintIntextPage && m_intext.IsWindow())
        m_intext.UpdateData(FALSE);
}

void COutputStyleView::OnActivateView(BOOL activate, CView *activateView, CView *deactiveView) {
    if (!activate && !UpdateData(TRUE))
        return;
    CWnd *focus = CWnd::GetFocus();
    // A control inside the view already has the focus, so it is remembered and the base handling
    // is skipped.
    if (focus && IsChild(focus)) {
        m_lastFocus = focus->GetSafeHwnd();
        return;
    }
    CView::OnActivateView(activate, activateView, deactiveView);
}

void COutputStyleView::OnActivateFrame(UINT state, CFrameWnd *) {
    CWnd *focus = CWnd::GetFocus();
    if (state == 0 && focus && IsChild(focus))
        m_lastFocus = focus->GetSafeHwnd();
}

void COutputStyleView::OnSetFocus(CWnd *oldWnd) {
    // A handle is kept instead of a pointer because the control may be destroyed in the meantime;
    // a handle without a live window is dropped and the view takes the focus.
    if (CWnd *w = CWnd::FromHandle(m_lastFocus); w && w->IsWindow()) {
        w->SetFocus();
        return;
    }
    m_lastFocus = 0;
    CView::OnSetFocus(oldWnd);
}

void COutputStyleView::OnStyleProperties() {
    if (!UpdateData(TRUE))
        return;
    COutputStyleDoc *doc = GetStyleDoc();
    bool changed = false;
    if (doc->EditSummaryInfo(changed) && changed) {
        doc->SetModifiedFlag(TRUE);
        doc->UpdateTitle();
        doc->UpdateAllViews(nullptr, kHintSummary);
    }
}
