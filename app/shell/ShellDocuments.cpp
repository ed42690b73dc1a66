// Documents, child frames and views of the five templates: placements remembered per
// window kind, and the closing rule of the reference list, term browser and search window.
#include "ShellDocuments.h"
#include "CommandIds.h"

#include <algorithm>

#include "CZorlSettings.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_menu.h"

namespace {

// The document, frame and view classes of a window kind: those installed, else the
// bare ones. `which` 0 is the document, 1 the frame, anything else the view.
struct WindowClasses {
    // A null entry means that nothing is installed for that part of the window.
    const CRuntimeClass *installed[3] = {};
    const CRuntimeClass *bare[3];
    void Install(const CRuntimeClass *doc, const CRuntimeClass *frame, const CRuntimeClass *view) {
        // All three entries are replaced each time; passing null puts that part back to its bare
        // class.
        installed[0] = doc;
        installed[1] = frame;
        installed[2] = view;
    }
    const CRuntimeClass *Get(int which) const {
        const int k = which == 0 || which == 1 ? which : 2;
        // The fallback is decided for each part alone, so an installed view can go with a bare
        // frame.
        return installed[k] ? installed[k] : bare[k];
    }
};
// The empty first braces leave the installed entries null, so the bare classes serve until Install
// is called.
WindowClasses gRetrieveClasses{{},
                               {VL_RUNTIME_CLASS(CRetrieveBareDoc), VL_RUNTIME_CLASS(CRetrieveBareFrame),
                                VL_RUNTIME_CLASS(CRetrieveBareView)}};
WindowClasses gBrowserClasses{{},
                              {VL_RUNTIME_CLASS(CBrowserBareDoc), VL_RUNTIME_CLASS(CBrowserBareFrame),
                               VL_RUNTIME_CLASS(CBrowserBareView)}};
// The reference list's document is always CZorlDoc: only its frame and view are installed.
WindowClasses gRefListClasses{
    {},
    {VL_RUNTIME_CLASS(CZorlDoc), VL_RUNTIME_CLASS(CRefListBareFrame), VL_RUNTIME_CLASS(CRefListBareView)}};
WindowClasses gRefEditClasses{{},
                              {VL_RUNTIME_CLASS(CRefEditDocBase), VL_RUNTIME_CLASS(CRefEditBareFrame),
                               VL_RUNTIME_CLASS(CRefEditBareView)}};
// Makes the editor docked in each reference list document; while it is null, the CZorlDoc
// constructor makes a plain CRefEditDocBase.
RefEditDocMaker gDockedMaker = nullptr;
} // namespace

// A template keeps the class pointers it was constructed with, so classes installed afterwards do
// not reach it.
void SetBrowserWindowClasses(const CRuntimeClass *doc, const CRuntimeClass *frame,
                             const CRuntimeClass *view) {
    gBrowserClasses.Install(doc, frame, view);
}

const CRuntimeClass *GetBrowserClass(int which) {
    return gBrowserClasses.Get(which);
}

void SetRetrieveWindowClasses(const CRuntimeClass *doc, const CRuntimeClass *frame,
                              const CRuntimeClass *view) {
    gRetrieveClasses.Install(doc, frame, view);
}

const CRuntimeClass *GetRetrieveClass(int which) {
    return gRetrieveClasses.Get(which);
}

void SetRefListWindowClasses(const CRuntimeClass *frame, const CRuntimeClass *view) {
    // The null document entry makes Get(0) fall back to CZorlDoc.
    gRefListClasses.Install(nullptr, frame, view);
}

const CRuntimeClass *GetRefListFrameClass() {
    return gRefListClasses.Get(1);
}

const CRuntimeClass *GetRefListViewClass() {
    return gRefListClasses.Get(2);
}

void SetRefEditWindowClasses(const CRuntimeClass *doc, const CRuntimeClass *frame, const CRuntimeClass *view,
                             RefEditDocMaker dockedMaker) {
    gRefEditClasses.Install(doc, frame, view);
    // Read each time a CZorlDoc is constructed; documents that already exist keep the editor they
    // have.
    gDockedMaker = dockedMaker;
}
const CRuntimeClass *GetRefEditDocClass() {
    return gRefEditClasses.Get(0);
}
const CRuntimeClass *GetRefEditFrameClass() {
    return gRefEditClasses.Get(1);
}
const CRuntimeClass *GetRefEditViewClass() {
    return gRefEditClasses.Get(2);
}

// The classes declared with DYNCREATE can be made from their runtime class, as MakeWithServices
// does through CreateObject. The templates take constructor arguments, so they carry type
// information only. The second name must be the direct base class, or downcasts go wrong.
VL_IMPLEMENT_DYNCREATE(CZorlMDIChildWnd, CMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CZorlDoc, CDocument)
VL_IMPLEMENT_DYNCREATE(CRefEditDocBase, CDocument)
VL_IMPLEMENT_DYNCREATE(CBrowserBareDoc, CZorlDoc)
VL_IMPLEMENT_DYNCREATE(CRetrieveBareDoc, CZorlDoc)
VL_IMPLEMENT_DYNCREATE(CRefListBareFrame, CZorlMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CRefEditBareFrame, CZorlMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CBrowserBareFrame, CZorlMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CRetrieveBareFrame, CZorlMDIChildWnd)
VL_IMPLEMENT_DYNCREATE(CRefListBareView, CView)
VL_IMPLEMENT_DYNCREATE(CRefEditBareView, CView)
VL_IMPLEMENT_DYNCREATE(CBrowserBareView, CView)
VL_IMPLEMENT_DYNCREATE(CRetrieveBareView, CView)
VL_IMPLEMENT_DYNAMIC(CShellDocTemplate, CMultiDocTemplate)
VL_IMPLEMENT_DYNAMIC(CRefListDocTemplate, CShellDocTemplate)
VL_IMPLEMENT_DYNAMIC(CMultiDocTemplateX, CShellDocTemplate)

namespace {
// An object of a template's class with the program's services handed to it.
template <class T> T *MakeWithServices(const CRuntimeClass *cls, IShellServices *services) {
    T *made = cls ? DynamicDowncast<T>(cls->CreateObject()) : nullptr;
    // The object has its services before the framework creates its window or calls OnNewDocument,
    // both of which use them. Its constructor runs earlier and cannot.
    GiveShellServices(made, services);
    return made;
}
} // namespace

CShellDocTemplate::CShellDocTemplate(UINT resourceId, const CRuntimeClass *doc, const CRuntimeClass *frame,
                                     const CRuntimeClass *view, IShellServices *services)
    : CMultiDocTemplate(resourceId, doc, frame, view), m_services(services) {
    // Views take the services of their document (a frame may make views of other classes
    // than the template's), so they keep the framework's own making.
    SetFactories([doc, services] { return MakeWithServices<CDocument>(doc, services); },
                 [frame, services] { return MakeWithServices<CFrameWnd>(frame, services); }, {});
}

// Chooses the settings section that holds a window's placement. The answer 0 means that none is
// remembered: PreCreateWindow and DestroyWindow then skip the settings.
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
    MapCommand(kCmdResetPosition, [this] { OnResetPosition(); });
    // Hiding leads to OnShowWindow, which passes the activation on to another child.
    MapCommand(kCmdHideWindow, [this] { ShowWindow(SW_HIDE); });
}

BOOL CZorlMDIChildWnd::PreTranslateMessage(const UiMsg &msg) {
    // Windows reports F10 as a system key, so Shift+F10 can arrive as WM_SYSKEYDOWN as well as
    // WM_KEYDOWN.
    bool shiftF10 = (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_F10 &&
                    (UiContext::Get().Modifiers() & UI_MOD_SHIFT);
    if (shiftF10 || msg.message == WM_CONTEXTMENU) {
        // The frame's context menu (none is shown when the frame has no menu); the key is
        // consumed either way.
        if (m_contextMenu) {
            // The menu opens near the top left corner of the frame; TrackPopupMenu takes screen
            // coordinates, hence the conversion.
            CPoint at{5, 5};
            ClientToScreen(&at);
            ShowContextMenu(at);
        }
        return TRUE;
    }
    return CMDIChildWnd::PreTranslateMessage(msg);
}

void CZorlMDIChildWnd::ShowContextMenu(CPoint at) {
    CMenu menu;
    if (!m_contextMenu || !menu.LoadMenu(m_contextMenu))
        return;
    // A popup has to be a submenu, so the loaded resource is a menu bar whose first entry holds
    // the commands.
    CMenu *popup = menu.GetSubMenu(0);
    // The owner receives the chosen command, so the commands go to the window above the child
    // frames, not to this child.
    CWnd *owner = GetNonChildAncestor();
    if (popup && owner)
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, owner);
}

void CZorlMDIChildWnd::OnShowWindow(BOOL show, UINT status) {
    CMDIChildWnd::OnShowWindow(show, status);
    // A hidden active child hands the activation to the child used before it (none when
    // no other is visible, so that no command reaches the hidden one), unless it was
    // hidden because its parent closes.
    CMDIFrameWnd *main = GetMDIFrame();
    // A nonzero status means that the change comes from the parent window and not from a call to
    // hide this child. A child that is not the active one has no activation to hand over.
    if (show || status != 0 || !main || main->MDIGetActive() != this)
        return;
    main->MDIActivate(main->FindNextActive(this));
}

void CZorlMDIChildWnd::OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) {
    // The other half of the rule in OnShowWindow: the active child is a visible one. A hidden
    // child that gets activated is shown first.
    if (activate && activateWnd && !activateWnd->IsWindowVisible())
        activateWnd->ShowWindow(SW_SHOW);
    CMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
}

BOOL CZorlMDIChildWnd::PreCreateWindow(CREATESTRUCT &cs) {
    // Worked out before the window exists and kept, because DestroyWindow writes back to the same
    // section.
    m_section = PlacementSectionOf(m_nIDHelp);
    IShellServices *app = Services();
    CRect saved;
    int flags = 0;
    // GetWindowPlacement answers 0 for success. Without a section, services or a saved placement,
    // the framework's own position stays.
    if (m_section && app &&
        app->GetSettings().GetWindowPlacement(m_section, shellstr::kValWindowInfo, &saved, &flags) == 0) {
        // The flags are window style bits, as DestroyWindow wrote them. They wait here until
        // ActivateFrame shows the window for the first time.
        m_showState = static_cast<DWORD>(flags);
        // The settings hold edges but the creation data wants a size: left 60 and right 700 give a
        // width of 640.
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
    // The saved state is used up by the first activation; later ones follow the `cmd` they are
    // given.
    m_showState = WS_VISIBLE;
    // Without the visible bit the window stays hidden, whatever else was saved: a window saved as
    // maximised and hidden gets SW_HIDE.
    CMDIChildWnd::ActivateFrame((state & WS_VISIBLE) ? cmd : SW_HIDE);
}

BOOL CZorlMDIChildWnd::DestroyWindow() {
    IShellServices *app = Services();
    WINDOWPLACEMENT wp;
    // The placement must be read before the base call destroys the window. The IsWindow test skips
    // a frame whose window does not exist.
    if (IsWindow() && m_section && app && GetWindowPlacement(&wp)) {
        // rcNormalPosition is the restored rectangle even while the window is maximised or
        // minimised, so that state is kept apart in the flags.
        int flags = IsZoomed() ? int(WS_MAXIMIZE) : (IsIconic() ? int(WS_MINIMIZE) : 0);
        if (IsWindowVisible())
            flags |= int(WS_VISIBLE);
        app->GetSettings().WriteWindowPlacement(m_section, shellstr::kValWindowInfo, &wp.rcNormalPosition,
                                                flags);
    }
    return CMDIChildWnd::DestroyWindow();
}

// FALSE means that the frame has no default place, and the reset command then leaves the window
// where it is. The frames below override this.
BOOL CZorlMDIChildWnd::GetDefaultRect(CRect &) {
    return FALSE;
}

void CZorlMDIChildWnd::OnResetPosition() {
    CRect r;
    if (GetDefaultRect(r))
        MoveWindow(r);
}

void CZorlMDIChildWnd::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF063
    // still counts as SC_CLOSE.
    if ((id & 0xFFF0) == SC_CLOSE && (m_nIDHelp == shellstr::kTplRefList || m_nIDHelp == 129)) {
        if (IShellServices *app = Services())
            app->RunAppCommand(kCmdCloseDatabase);
        // The frame does not close itself here: that is left to the close database command.
        // Without services the request is dropped.
        return;
    }
    CMDIChildWnd::OnSysCommand(id, lParam);
}

void CZorlMDIChildWnd::OnClose() {
    // The search window and the term manager live as long as the program: closing one
    // only hides it (their commands bring them back); their documents close with the
    // program, never with the window.
    IShellServices *app = Services();
    // Without services the program cannot be known to be closing, so the window is hidden in that
    // case too.
    if ((m_nIDHelp == shellstr::kTplRetrieve || m_nIDHelp == shellstr::kTplBrowser) &&
        !(app && app->IsClosing())) {
        ShowWindow(SW_HIDE);
        return;
    }
    CMDIChildWnd::OnClose();
}

BOOL CRefListBareFrame::GetDefaultRect(CRect &rect) {
    // Left, top, right, bottom: 640 wide and 290 high.
    rect = CRect{60, 60, 700, 350};
    return TRUE;
}

BOOL CBrowserBareFrame::GetDefaultRect(CRect &rect) {
    // 235 wide and 315 high.
    rect = CRect{5, 5, 240, 320};
    return TRUE;
}

BOOL CRetrieveBareFrame::GetDefaultRect(CRect &rect) {
    // 475 wide and 400 high.
    rect = CRect{30, 30, 505, 30 + 400};
    return TRUE;
}

// ---- CZorlDoc ----

CZorlDoc::CZorlDoc() : m_dockedEditor(gDockedMaker ? gDockedMaker() : std::make_unique<CRefEditDocBase>()) {
    // The unique_ptr owns the docked editor. A framework document deletes itself on closing by
    // default, which would destroy this one twice.
    m_dockedEditor->m_bAutoDelete = FALSE;
}
CZorlDoc::~CZorlDoc() = default;

void CZorlDoc::SetShellServices(IShellServices *services) {
    ShellServicesHolder::SetShellServices(services);
    // The docked editor is made in the constructor and not by a template, so its services have to
    // be passed on here.
    m_dockedEditor->SetShellServices(services);
}

BOOL CZorlDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetDefaultTitle();
    return TRUE;
}

void CZorlDoc::OnCloseDocument() {
    IShellServices *app = Services();
    // The document really closes only while the program closes or when it has no services.
    // Otherwise the request becomes the close database command, and this call leaves the document
    // open.
    if (!app || app->IsClosing()) {
        CDocument::OnCloseDocument();
        return;
    }
    app->RunAppCommand(kCmdCloseDatabase);
}

void CZorlDoc::SetDefaultTitle() {
    std::string name;
    IShellServices *app = Services();
    if (app && app->GetDatabaseList()) {
        CDBHDatabaseList *list = app->GetDatabaseList();
        name = list->GetDatabaseName(list->GetCurrentDatabaseId(), 0);
    }
    // With a current database called Refs the title is "Reference List - Refs Database"; without a
    // database list the name is empty.
    SetTitle("Reference List - " + name + " Database");
}

void CZorlDoc::UpdateTitle(const CRefEditDocBase *dockedEditor) {
    std::string text = dockedEditor ? dockedEditor->GetTitleText() : std::string();
    // No docked editor, or one without a reference, gives the title with the database name.
    if (text.empty())
        SetDefaultTitle();
    else
        SetTitle("Reference List - " + text);
}

// Climbs from each view through its parents and takes the nearest window that implements
// IRefListFrame. The interface is found with dynamic_cast, so the frame may be of any class. A
// document without views gives null.
IRefListFrame *CZorlDoc::GetListFrame() const {
    for (CView *view : GetViews())
        for (CWnd *w = view; w; w = w->GetParent())
            if (auto *frame = dynamic_cast<IRefListFrame *>(w))
                return frame;
    return nullptr;
}

// Answers 1 whether or not there is a frame to take the tab.
int CZorlDoc::OpenDatabaseTab(uint16_t id) {
    if (IRefListFrame *frame = GetListFrame())
        frame->AddDatabaseTab(id);
    return 1;
}

void CZorlDoc::ShowResultList(uint16_t id, uint16_t databaseId) {
    IShellServices *app = Services();
    CDBHDatabaseList *list = app ? app->GetDatabaseList() : nullptr;
    if (!list)
        return;
    SetModifiedFlag();
    list->SetCurrentDatabase(id);
    // Only the first view that has an MDI child frame brings its window forward; a minimised frame
    // is restored before it is activated.
    for (CView *view : GetViews())
        if (auto *frame = DynamicDowncast<CMDIChildWnd>(view->GetParentFrame())) {
            if (frame->IsIconic())
                frame->ShowWindow(SW_RESTORE);
            frame->MDIActivate();
            break;
        }
    list->SelectDatabase(databaseId);
    TDBMRecNum first;
    CGXGridHint hint(1, id);
    // For an empty list the hint goes out as constructed, without a record.
    if (list->GetRecNumAt(id, 0, first, 1) == 0) {
        const uint32_t n = first.Get();
        // The low 28 bits are the record number and the top four the database, with `databaseId`
        // standing in when they are 0. For example, 0x2000000C is record 12 of database 2.
        hint.m_dwParam = n & 0x0FFFFFFFu;
        hint.m_nRow1 = (n >> 28) ? (n >> 28) : databaseId;
    }
    // The null sender means that no view is left out of the update.
    UpdateAllViews(nullptr, 0, &hint);
    list->SelectCurrentDatabase(databaseId);
}

int CZorlDoc::ShowFilledList(CDBHDatabaseList &list, uint16_t id, uint16_t databaseId) {
    // Taken from the list once it is filled; it becomes the grid's row count and the return value.
    const int count = list.GetRecordCount(id);
    SetModifiedFlag();
    if (IRefListFrame *frame = GetListFrame())
        frame->ShowDatabaseTab(id);
    list.SetCurrentDatabase(id);
    // The row count is set before ShowResultList updates the views, so they find the new number of
    // rows. A list without grid parameters is passed over.
    if (CGridHandler *param = m_gridParams.Lookup(id))
        param->m_nRows = static_cast<ROWCOL>(count);
    ShowResultList(id, databaseId);
    return count;
}

int CZorlDoc::ShowImportedList() {
    IShellServices *app = Services();
    CDBHDatabaseList *list = app ? app->GetDatabaseList() : nullptr;
    if (!list)
        return 1;
    CDBHDatabase *import = list->GetImportDatabase();
    // Without an import database the list is still shown, with 0 as its database.
    ShowFilledList(*list, CDBHDatabaseList::kImportId, import ? list->GetDatabaseId(import) : 0);
    return 1;
}

int CZorlDoc::ShowDuplicatesList(int replace) {
    IShellServices *app = Services();
    CDBHDatabaseList *list = app ? app->GetDatabaseList() : nullptr;
    CDBHDupCheckRet *dup = list ? list->GetDupCheckResults() : nullptr;
    if (!dup)
        return 0;
    int step = CDBHResultSet::kSteps - 1;
    // Goes from the last step down and stops at the first that has hits: with hits in steps 1 and
    // 3 it stops at 3. With none it ends at 0.
    for (int count = 0; step > 0; --step)
        if (dup->GetStepHitCount(step, &count) == 0 && count > 0)
            break;
    if (replace)
        list->ResultSetQueryA(step, CDBHDatabaseList::kDupCheckId);
    // This has to succeed before ShowFilledList counts the list; a nonzero status returns 0 and
    // leaves the windows as they are.
    if (list->ResultSetQueryB(step, CDBHDatabaseList::kDupCheckId) != 0)
        return 0;
    const int count = ShowFilledList(*list, CDBHDatabaseList::kDupCheckId, dup->GetDbId());
    // Every reference is marked but the ones to keep (else the lowest Ref ID).
    static const int32_t byRefId[6] = {2, 1, 0, 1, 0, 1};
    const WORD_ID id = CDBHDatabaseList::kDupCheckId;
    // The references to keep are recognised by record number, at whatever position they stand, so
    // here the sorting can come after the marking.
    if (!m_keepUnmarked.empty()) {
        list->MarkAll(id, 1);
        for (int pos = 0, n = list->GetRecordCount(id); pos < n; ++pos) {
            TDBMRecNum rec;
            // The database bits are masked off, because m_keepUnmarked is compared by the 28-bit
            // record number alone.
            if (list->GetRecNumAt(id, pos, rec, 1) == 0 &&
                std::find(m_keepUnmarked.begin(), m_keepUnmarked.end(), rec.Get() & 0x0FFFFFFFu) !=
                    m_keepUnmarked.end())
                list->SetMark(id, pos, 0);
        }
        list->SortList(id, byRefId);
        // The choice holds for one showing; the next falls back to the lowest Ref ID unless it is
        // filled again.
        m_keepUnmarked.clear();
    } else {
        // Here the order matters: sorting first brings the reference to keep to position 0, where
        // its mark is taken off.
        list->SortList(id, byRefId);
        list->MarkAll(id, 1);
        if (count > 0)
            list->SetMark(id, 0, 0);
    }
    return 1;
}

int CZorlDoc::SetRecordInRetrievedList(uint32_t recordNumber, int add) {
    IShellServices *app = Services();
    CDBHDatabaseList *list = app ? app->GetDatabaseList() : nullptr;
    CDBHRetrieval *results = list ? list->GetRetrievalResults() : nullptr;
    // Without retrieval results nothing changes, and the answer is 1 as well.
    if (!results)
        return 1;
    // Adding enters the record among the hits and in the list; removing takes it out of the list
    // only.
    if (add) {
        results->AddHit(recordNumber);
        results->GetRefList()->AddRecord(recordNumber, 0, 1);
    } else {
        results->GetRefList()->RemoveRecord(recordNumber);
    }
    // Counted after the change, so that removing the last record leaves no first row to select.
    const int count = list->GetRecordCount(CDBHDatabaseList::kRetrievalId);
    SetModifiedFlag();
    list->SetCurrentDatabase(CDBHDatabaseList::kRetrievalId);
    IRefListFrame *frame = GetListFrame();
    if (frame)
        frame->ShowDatabaseTab(CDBHDatabaseList::kRetrievalId);
    if (frame && count != 0)
        frame->SelectFirstRow();
    ShowResultList(CDBHDatabaseList::kRetrievalId, results->GetDbId());
    return 1;
}

// ---- CRefEditDocBase ----

BOOL CRefEditDocBase::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (IShellServices *app = Services())
        if (const CRefEditRequest *request = app->GetPendingEditRequest())
            LoadRequest(*request);
    return TRUE;
}

void CRefEditDocBase::LoadRequest(const CRefEditRequest &request) {
    m_database = request.database;
    m_recordNumber = request.recordNumber;
    // Stands for no database and stays when there is no list or the request names no database.
    m_databaseId = 0xFFFF;
    IShellServices *app = Services();
    if (app && app->GetDatabaseList() && request.database)
        m_databaseId = app->GetDatabaseList()->GetDatabaseId(const_cast<CDBHDatabase *>(request.database));
    // GetTitleText reads the three members set above, so the title comes last. It is empty without
    // a database or a record number.
    SetTitle(GetTitleText().empty() ? "<undefined>" : GetTitleText());
}

BOOL CRefEditDocBase::IsEditingReference(const CDBHDatabase *database, uint32_t recordNumber) const {
    // Record number 0 means no reference and never matches, so two editors without a record are
    // not taken for the same one.
    return database && database == m_database && recordNumber != 0 && recordNumber == m_recordNumber;
}

std::string CRefEditDocBase::GetTitleText() const {
    if (!m_database || m_recordNumber == 0)
        return {};
    IShellServices *app = Services();
    std::string name =
        app && app->GetDatabaseList() ? app->GetDatabaseList()->GetDatabaseName(m_databaseId, 0) : "";
    // For record 12 of a database called Refs this gives " Database: Refs Reference ID 12".
    return " Database: " + name + " Reference ID " + std::to_string(m_recordNumber);
}

// An empty path makes a new document in the framework's way. Any other path is a file for the
// program to open through its services.
CDocument *CRefListDocTemplate::OpenDocumentFile(const std::string &path, BOOL makeVisible) {
    if (path.empty())
        return CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
    if (IShellServices *app = Services()) {
        const std::vector<std::string> args{path}; // one path, whatever it holds
        app->OpenCommandLineFile(&args);
    }
    // Null is the normal answer for a path, even after it was handed on, so a caller must not read
    // it as a failure.
    return nullptr;
}
