// Documents and views. A document holds the data of one window family and knows its
// views, its path, its title and its modified flag; a view shows the document inside a
// frame. Commands reach the view first, then its document, then the document's
// template (see CFrameWnd for the rest of the route).
//
// Ownership: documents and views belong to the framework. A view deletes itself when
// its window is destroyed; a document with m_bAutoDelete deletes itself when its last
// view goes (OnCloseDocument). Thread: user-interface thread.
#pragma once

#include "ui_window.h"

#include <functional>
#include <string>
#include <vector>

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;
class CDC;
class CPrintInfo;

// What a frame needs to create its view and bind it to a document.
struct CCreateContext {
    const CRuntimeClass *m_pNewViewClass = nullptr;
    CDocument *m_pCurrentDoc = nullptr;
    CDocTemplate *m_pNewDocTemplate = nullptr;
    CView *m_pLastView = nullptr;
    CFrameWnd *m_pCurrentFrame = nullptr;
    // Used instead of m_pNewViewClass when set (views that are not dynamically creatable).
    std::function<CView *()> m_viewFactory;
};

class CDocument : public CCmdTarget {
    VL_DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const std::string &GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string &title);
    const std::string &GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const std::string &path, BOOL addToRecent = TRUE);
    CDocTemplate *GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified != FALSE; }

    void AddView(CView *view);
    void RemoveView(CView *view);
    const std::vector<CView *> &GetViews() const { return m_views; }
    // OnUpdate on every view but the sender.
    void UpdateAllViews(CView *sender, LPARAM hint = 0, CObject *hintObj = nullptr);

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const std::string &path);
    virtual BOOL OnSaveDocument(const std::string &path);
    // Closes every frame that shows the document, then deletes it when m_bAutoDelete.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Asks to save changes when modified: TRUE to go on closing, FALSE to stay.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd *frame);
    virtual BOOL DoFileSave();
    // Saves under path, or under a name the user chooses when path is empty.
    virtual BOOL DoSave(const std::string &path, BOOL replace = TRUE);
    virtual void OnChangedViewList();

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) override;

    BOOL m_bAutoDelete = TRUE;
    CDocTemplate *m_pDocTemplate = nullptr;

protected:
    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;

private:
    std::vector<CView *> m_views;
    bool m_closing = false;
};

class CView : public CWnd {
    VL_DECLARE_DYNAMIC(CView)
public:
    CDocument *GetDocument() const { return m_pDocument; }
    CFrameWnd *GetParentFrame() const;

    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) { Invalidate(); }
    virtual void OnActivateView(BOOL activate, CView *activateView, CView *deactiveView);
    virtual void OnActivateFrame(UINT state, CFrameWnd *frame) {}
    virtual void OnDraw(CDC *dc) {}

    // Printing: the print command runs OnPreparePrinting, OnBeginPrinting, then
    // OnPrepareDC and OnPrint per page, and OnEndPrinting, on a printer device.
    virtual BOOL OnPreparePrinting(CPrintInfo *info) { return DoPreparePrinting(info); }
    virtual void OnBeginPrinting(CDC *dc, CPrintInfo *info) {}
    virtual void OnPrepareDC(CDC *dc, CPrintInfo *info) {}
    virtual void OnPrint(CDC *dc, CPrintInfo *info) { OnDraw(dc); }
    virtual void OnEndPrinting(CDC *dc, CPrintInfo *info) {}
    BOOL DoPreparePrinting(CPrintInfo *info);
    // Runs the print flow; the printed pages stay in the returned device's record.
    virtual void OnFilePrint();
    // Runs the same flow without asking for a printer and shows the pages in the print
    // preview (UiPrintPreview) instead of printing them.
    virtual void OnFilePrintPreview();

    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI *pCmdUI, bool *pHasHandler) override;

protected:
    CView();
    ~CView() override;
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }
    void OnSetFocus(CWnd *) override {}

private:
    void RunPrintJob(CPrintInfo &info, bool preview);
    friend class CDocument;
    CDocument *m_pDocument = nullptr;
};
