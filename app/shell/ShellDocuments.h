// The shell's documents and child frames: the reference-list document CZorlDoc with its
// template, the frame class CZorlMDIChildWnd that remembers each window kind's placement,
// and the documents, frames and views of the other four templates (reference editor, term
// browser, retrieval, output style), which their own subsystems fill in.
//
// Ownership: documents, frames and views belong to the window framework (frames and views
// delete themselves; documents go with their last view). Thread: user-interface thread.
#pragma once

#include <cstdint>

#include "ui_doctemplate.h"
#include "ui_frame.h"

// Frame resource ids and the settings section each kind remembers its placement in.
unsigned PlacementSectionOf(unsigned frameResourceId);

class CZorlMDIChildWnd : public CMDIChildWnd {
    VL_DECLARE_DYNCREATE(CZorlMDIChildWnd)
public:
    CZorlMDIChildWnd();

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    void ActivateFrame(int cmd = -1) override;
    BOOL DestroyWindow() override;

    // Fills the default rectangle of the kind; FALSE when the kind has none.
    virtual BOOL GetDefaultRect(CRect &rect);
    // Command 1144: back to the default rectangle.
    void OnResetPosition();
    BOOL PreTranslateMessage(const UiMsg &msg) override;
    void SetContextMenu(unsigned menuId) { m_contextMenu = menuId; }

    bool WasPlacementRestored() const { return m_placementRestored != 0; }
    DWORD GetShowState() const { return m_showState; }

protected:
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) override;

    unsigned m_section = 0;
    int m_placementRestored = 0;
    DWORD m_showState = WS_VISIBLE;
    unsigned m_contextMenu = 0;
};

class CRefEditDoc;

// The reference-list document: never asks to be saved; closing it outside the closing of
// all documents runs File > Close Database instead.
class CZorlDoc : public CDocument {
    VL_DECLARE_DYNCREATE(CZorlDoc)
public:
    CZorlDoc();
    ~CZorlDoc() override;
    BOOL SaveModified() override { return TRUE; }
    // A new reference list is titled after the current database (not the template's name).
    BOOL OnNewDocument() override;
    void OnCloseDocument() override;
    // "Reference List - <current database> Database".
    void SetDefaultTitle();
    // The docked editor's title text when it shows a reference, else the default title.
    void UpdateTitle(const CRefEditDoc *dockedEditor);
};

// The other templates' documents; the term browser's and the search window's follow the
// reference list's closing rule.
class CDBHDatabase;

// What the reference-editor template opens in place of a path: a database handle and a
// record number (0: a new reference).
struct CRefEditRequest {
    CDBHDatabase *database = nullptr;
    uint32_t recordNumber = 0;
    int flags = 0;
};

class CRefEditDoc : public CDocument {
    VL_DECLARE_DYNCREATE(CRefEditDoc)
public:
    BOOL OnNewDocument() override;
    // Shows the request's reference (the editor's grid comes with the reference windows).
    void LoadRequest(const CRefEditRequest &request);
    BOOL IsEditingReference(const CDBHDatabase *database, uint32_t recordNumber) const;
    // " Database: <name> Reference ID <record>", or "" when no reference is shown.
    std::string GetTitleText() const;

    // The database id of the reference shown (0xFFFF: none).
    uint16_t m_databaseId = 0xFFFF;
    uint32_t m_recordNumber = 0;
    const CDBHDatabase *m_database = nullptr;
};
class CBrowserDoc : public CZorlDoc {
    VL_DECLARE_DYNCREATE(CBrowserDoc)
};
class CRetrieveDoc : public CZorlDoc {
    VL_DECLARE_DYNCREATE(CRetrieveDoc)
};
class COutputStyleDoc : public CDocument {
    VL_DECLARE_DYNCREATE(COutputStyleDoc)
};

class CRefListGridFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CRefListGridFrame)
public:
    BOOL GetDefaultRect(CRect &rect) override;
};
class CRefEditFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CRefEditFrame)
};
class CBrowserFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CBrowserFrame)
public:
    BOOL GetDefaultRect(CRect &rect) override;
};
class CRetrieveFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CRetrieveFrame)
public:
    BOOL GetDefaultRect(CRect &rect) override;
};
class COutputStyleFrame : public CMDIChildWnd {
    VL_DECLARE_DYNCREATE(COutputStyleFrame)
};

class CRefListGridView : public CView {
    VL_DECLARE_DYNCREATE(CRefListGridView)
};
class CRefEditView : public CView {
    VL_DECLARE_DYNCREATE(CRefEditView)
};
class CBrowserView : public CView {
    VL_DECLARE_DYNCREATE(CBrowserView)
};
class CRetrieveView : public CView {
    VL_DECLARE_DYNCREATE(CRetrieveView)
};
class COutputStyleView : public CView {
    VL_DECLARE_DYNCREATE(COutputStyleView)
};

// Opening a path through the reference-list template runs the application's command-line
// opener (the framework's own opening of a file arrives here); no path makes a new list.
class CRefListDocTemplate : public CMultiDocTemplate {
    VL_DECLARE_DYNAMIC(CRefListDocTemplate)
public:
    CRefListDocTemplate(UINT resourceId, const CRuntimeClass *doc, const CRuntimeClass *frame,
                        const CRuntimeClass *view)
        : CMultiDocTemplate(resourceId, doc, frame, view) {}
    CDocument *OpenDocumentFile(const std::string &path, BOOL makeVisible = TRUE) override;
};

// The output-style template; opening a ".os" file opens a style document.
class CMultiDocTemplateX : public CMultiDocTemplate {
    VL_DECLARE_DYNAMIC(CMultiDocTemplateX)
public:
    using CMultiDocTemplate::CMultiDocTemplate;
};
