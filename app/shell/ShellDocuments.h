// The shell's documents and child frames: the reference-list document CZorlDoc with its
// template, the frame class CZorlMDIChildWnd that remembers each window kind's placement,
// and the documents, frames and views of the other four templates (reference editor, term
// browser, retrieval, output style), which their own subsystems fill in.
//
// Ownership: documents, frames and views belong to the window framework (frames and views
// delete themselves; documents go with their last view). Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CGHGridParamList.h"
#include "OutputStyleView.h"
#include "ShellServices.h"
#include "ui_doctemplate.h"
#include "ui_frame.h"

// Frame resource ids and the settings section each kind remembers its placement in.
unsigned PlacementSectionOf(unsigned frameResourceId);

// The frame and view classes of the reference-list template (set before InitInstance);
// null keeps the bare ones.
void SetRefListWindowClasses(const CRuntimeClass *frame, const CRuntimeClass *view);
const CRuntimeClass *GetRefListFrameClass();
const CRuntimeClass *GetRefListViewClass();
// The same for the search window's template (document, frame, view); null keeps the bare ones.
void SetRetrieveWindowClasses(const CRuntimeClass *doc, const CRuntimeClass *frame,
                              const CRuntimeClass *view);
const CRuntimeClass *GetRetrieveClass(int which); // 0 document, 1 frame, 2 view
// Sent to the search window's frame: wParam 1 switches it to online searching, 0 to the
// open databases (Tools > Internet Search sends 1).
inline constexpr UINT kMsgSetInternetSearch = WM_USER + 2;
// The same for the term browser's template; null keeps the bare ones.
void SetBrowserWindowClasses(const CRuntimeClass *doc, const CRuntimeClass *frame, const CRuntimeClass *view);
const CRuntimeClass *GetBrowserClass(int which); // 0 document, 1 frame, 2 view
// The document, frame and view classes of the reference-editor template and the maker of
// each reference list's docked editor document (set before InitInstance); unset keeps
// the bare ones.
class CRefEditDocBase;
using RefEditDocMaker = std::unique_ptr<CRefEditDocBase> (*)();
void SetRefEditWindowClasses(const CRuntimeClass *doc, const CRuntimeClass *frame, const CRuntimeClass *view,
                             RefEditDocMaker dockedMaker);
const CRuntimeClass *GetRefEditDocClass();
const CRuntimeClass *GetRefEditFrameClass();
const CRuntimeClass *GetRefEditViewClass();

class CZorlMDIChildWnd : public CMDIChildWnd, public ShellServicesHolder {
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
    // Shows the frame's context menu at a screen point; its commands go to the first
    // ancestor that is not a child window.
    void ShowContextMenu(CPoint at);

    bool WasPlacementRestored() const { return m_placementRestored != 0; }
    DWORD GetShowState() const { return m_showState; }

protected:
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnClose() override;
    void OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) override;
    void OnShowWindow(BOOL show, UINT status) override;

    unsigned m_section = 0;
    int m_placementRestored = 0;
    DWORD m_showState = WS_VISIBLE;
    unsigned m_contextMenu = 0;
};

class CRefEditDocBase;
class IRefListFrame;

// The reference-list document: never asks to be saved; closing it outside the closing of
// all documents runs File > Close Database instead.
class CZorlDoc : public CDocument, public ShellServicesHolder {
    VL_DECLARE_DYNCREATE(CZorlDoc)
public:
    CZorlDoc();
    ~CZorlDoc() override;
    // The docked editor's document gets the same services.
    void SetShellServices(IShellServices *services) override;
    BOOL SaveModified() override { return TRUE; }
    // A new reference list is titled after the current database (not the template's name).
    BOOL OnNewDocument() override;
    void OnCloseDocument() override;
    // "Reference List - <current database> Database".
    void SetDefaultTitle();
    // The docked editor's title text when it shows a reference, else the default title.
    void UpdateTitle(const CRefEditDocBase *dockedEditor);

    // The list window's frame showing this document, or null.
    IRefListFrame *GetListFrame() const;
    // Activates or creates the tab of an open database; answers 1.
    int OpenDatabaseTab(uint16_t id);
    // After an import: shows the "Imported" list (254).
    int ShowImportedList();
    // After a duplicate check: fills list 253 from the results' last step (replacing it
    // when asked), shows it and marks all but the references to keep; 0 when the results
    // could not be taken.
    int ShowDuplicatesList(int replace);
    // Adds a record to the retrieval results (or removes it) and shows the "Retrieved" list.
    int SetRecordInRetrievedList(uint32_t recordNumber, int add);
    // Record numbers the duplicate check asks to keep unmarked (read once by ShowDuplicatesList).
    std::vector<uint32_t> m_keepUnmarked;

    CRefEditDocBase *GetDockedEditor() const { return m_dockedEditor.get(); }
    CGHGridParamList &GetGridParams() { return m_gridParams; }

private:
    // The common end of showing a result list.
    void ShowResultList(uint16_t id, uint16_t databaseId);
    // Shows the tab of list `id`, just filled, with its row count; answers the count.
    int ShowFilledList(CDBHDatabaseList &list, uint16_t id, uint16_t databaseId);

    std::unique_ptr<CRefEditDocBase> m_dockedEditor;
    CGHGridParamList m_gridParams;
};

// The other templates' documents; the term browser's and the search window's follow the
// reference list's closing rule.
class CDBHDatabase;

class TDBMReference;

// What the reference-editor template opens in place of a path: a database handle and a
// record number (0: a new reference), and for a new reference the contents it starts
// with (null: an empty one; read while the editor opens, not kept).
struct CRefEditRequest {
    CDBHDatabase *database = nullptr;
    uint32_t recordNumber = 0;
    int flags = 0;
    const TDBMReference *reference = nullptr;
};

// The reference editor's document as the shell knows it: the reference editor of the
// reference windows derives from it and installs its classes (SetRefEditWindowClasses);
// without it this bare document only remembers which reference it was asked for.
class CRefEditDocBase : public CDocument, public ShellServicesHolder {
    VL_DECLARE_DYNCREATE(CRefEditDocBase)
public:
    BOOL OnNewDocument() override;
    // Shows the request's reference.
    virtual void LoadRequest(const CRefEditRequest &request);
    virtual BOOL IsEditingReference(const CDBHDatabase *database, uint32_t recordNumber) const;
    // " Database: <name> Reference ID <record>", or "" when no reference is shown.
    virtual std::string GetTitleText() const;
    // The shown reference was deleted elsewhere; answers whether the editor may close.
    virtual bool OnReferenceDeleted() { return true; }
    // Another program is about to store references: an edit in progress ends first (the
    // editor may ask its user to save); false when the user keeps editing.
    virtual bool EndEditForOtherProgram() { return true; }

    // The database id of the reference shown (0xFFFF: none).
    uint16_t m_databaseId = 0xFFFF;
    uint32_t m_recordNumber = 0;
    const CDBHDatabase *m_database = nullptr;
};
class CBrowserBareDoc : public CZorlDoc {
    VL_DECLARE_DYNCREATE(CBrowserBareDoc)
};
class CRetrieveBareDoc : public CZorlDoc {
    VL_DECLARE_DYNCREATE(CRetrieveBareDoc)
};

// The reference-list window as the shell reaches it: the reference windows give the real
// frame (SetRefListWindowClasses before the templates are made); without them the shell
// uses a bare frame that only remembers its placement.
class IRefListFrame {
public:
    virtual ~IRefListFrame() = default;
    // Activates the tab of an id, creating it when missing (result lists get their labels).
    virtual void ShowDatabaseTab(uint16_t id) = 0;
    // Activates or creates the tab of an open database; 1 when it was created.
    virtual int AddDatabaseTab(uint16_t id) = 0;
    // 0 when no tab shows the id; the last tab is never removed.
    virtual int RemoveDatabaseTab(uint16_t id) = 0;
    // The id the active tab shows, 0xFFFF when none.
    virtual uint16_t GetActiveListId() = 0;
    // Selects the first row of the active tab's grid.
    virtual void SelectFirstRow() = 0;
    // The spelling check of every reference of the active tab's list.
    virtual void SpellCheckActiveList() {}
};

class CRefListBareFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CRefListBareFrame)
public:
    BOOL GetDefaultRect(CRect &rect) override;
};
class CRefEditBareFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CRefEditBareFrame)
};
class CBrowserBareFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CBrowserBareFrame)
public:
    BOOL GetDefaultRect(CRect &rect) override;
};
class CRetrieveBareFrame : public CZorlMDIChildWnd {
    VL_DECLARE_DYNCREATE(CRetrieveBareFrame)
public:
    BOOL GetDefaultRect(CRect &rect) override;
};

class CRefListBareView : public CView {
    VL_DECLARE_DYNCREATE(CRefListBareView)
};
class CRefEditBareView : public CView {
    VL_DECLARE_DYNCREATE(CRefEditBareView)
};
class CBrowserBareView : public CView {
    VL_DECLARE_DYNCREATE(CBrowserBareView)
};
class CRetrieveBareView : public CView {
    VL_DECLARE_DYNCREATE(CRetrieveBareView)
};

// A template of the program's windows: it hands the program's services to each document
// and frame it makes (the window classes keep them, see ShellServicesHolder); views use
// their document's.
class CShellDocTemplate : public CMultiDocTemplate {
    VL_DECLARE_DYNAMIC(CShellDocTemplate)
public:
    CShellDocTemplate(UINT resourceId, const CRuntimeClass *doc, const CRuntimeClass *frame,
                      const CRuntimeClass *view, IShellServices *services);
    IShellServices *Services() const { return m_services; }

private:
    IShellServices *m_services;
};

// Opening a path through the reference-list template runs the application's command-line
// opener (the framework's own opening of a file arrives here); no path makes a new list.
class CRefListDocTemplate : public CShellDocTemplate {
    VL_DECLARE_DYNAMIC(CRefListDocTemplate)
public:
    using CShellDocTemplate::CShellDocTemplate;
    CDocument *OpenDocumentFile(const std::string &path, BOOL makeVisible = TRUE) override;
};

// The output-style template; opening a ".os" file opens a style document.
class CMultiDocTemplateX : public CShellDocTemplate {
    VL_DECLARE_DYNAMIC(CMultiDocTemplateX)
public:
    using CShellDocTemplate::CShellDocTemplate;
};
