// The output style window: COutputStyleEditDoc (the style document as the window
// opens it), COutputStyleView with its tab sheet of two template pages, and its frame.
// The view routes commands it does not handle to the active page, carries out the
// clipboard commands for the focused style edit, keeps the focus across activation
// and reloads a page on the update hints 256 (bibliography) and 257 (in-text).
//
// Ownership: frame, view and document as the window layer gives them; the view owns
// its sheet and pages. User-interface thread.
#pragma once

#include "COutputStyleDoc.h"
#include "TemplatePages.h"
#include "ui_docview.h"
#include "ui_frame.h"
#include "ui_propsheet.h"

class COutputStyleEditDoc : public COutputStyleDoc {
    VL_DECLARE_DYNCREATE(COutputStyleEditDoc)
public:
    BOOL OnOpenDocument(const std::string &path) override;
    // Every view saves its pages first; false when one refuses.
    bool UpdateViewsData(bool saveAndValidate) override;
};

class COSPropertySheet : public CPropertySheet {
    VL_DECLARE_DYNCREATE(COSPropertySheet)
};

class COutputStyleView : public CView {
    VL_DECLARE_DYNCREATE(COutputStyleView)
public:
    COutputStyleView();

    COutputStyleDoc *GetStyleDoc() const { return static_cast<COutputStyleDoc *>(GetDocument()); }
    COutputStyleView_Intext &IntextPage() { return m_intext; }
    COutputStyleView_Workform &BibliographyPage() { return m_biblio; }
    COSPropertySheet &Sheet() { return m_sheet; }
    // Makes the in-text (false) or bibliography (true) page the active one.
    void ShowPage(bool bibliography);

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) override;
    void DoDataExchange(CDataExchange *pDX) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView *activateView, CView *deactiveView) override;
    void OnActivateFrame(UINT state, CFrameWnd *frame) override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(CWnd *oldWnd) override;
    void LayoutSheet(int cx, int cy);
    void FitPageToTab(CPropertyPage &page);
    // The focused window when it is a style edit, else null.
    CStyleEdit *FocusedStyleEdit() const;
    void OnStyleProperties();

private:
    COutputStyleView_Workform m_biblio;
    COutputStyleView_Intext m_intext;
    COSPropertySheet m_sheet;
    HWND m_lastFocus = 0;
};

class COutputStyleFrame : public CMDIChildWnd {
    VL_DECLARE_DYNCREATE(COutputStyleFrame)
};

// The first output style view above `wnd` in its parent chain, or null.
COutputStyleView *FindOwnerStyleView(CWnd *wnd);
// Opens a style in a window through the application's output style template; null
// when the program has none or the file cannot be opened.
COutputStyleEditDoc *OpenStyleWindow(const std::string &path);
// Sends the style-changed message (40000) to the main window and all its descendants.
void BroadcastStyleChanged(COutputStyleDoc *doc);
