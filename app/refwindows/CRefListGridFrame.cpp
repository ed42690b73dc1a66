// The reference list window's frame: splitter, tab window and tabs, the window-wide
// commands, and the answers to opened and closed databases.
#include "CRefListGridFrame.h"
#include "CRefListVisualisation.h"

#include "CCopyRefToDBDlg.h"
#include "CRefListGridView.h"
#include "CRefListOSView.h"
#include "CRefListSettingsDlg.h"
#include "CZorlSettings.h"
#include "VlNameTable.h"
#include "OptionPageBase.h"
#include "RefListContext.h"
#include "RefListFormats.h"
#include "RefListIds.h"
#include "ShellServices.h"
#include "ShellStrings.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TransferIdxSys.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_strings.h"
#include "ui_system.h"

#include <filesystem>

// OnCreateClient hands the runtime classes of the tab window and the fallback editor view to the
// splitter, and RegisterRefListWindow hands over the frame's.
VL_IMPLEMENT_DYNCREATE(CRISGXTabWnd, CWnd)
VL_IMPLEMENT_DYNCREATE(CRefListRefEditView, CView)
VL_IMPLEMENT_DYNCREATE(CRefListGridFrame, CZorlMDIChildWnd)

namespace {

constexpr UINT kBeamId = 1;
// Where the window keeps the height of its upper pane.
constexpr const char *kSplitterSection = "ReferenceList";
constexpr const char *kSplitterValue = "SplitterWindow";

constexpr vl::os::CodeRow<const char *> kPseudoLabels[] = {
    {reflist::kDuplicatesId, "Duplicates"},
    {reflist::kImportedId, "Imported"},
    {reflist::kRetrievedId, "Retrieved"},
};

// Gives an empty label for an id outside the table; ShowDatabaseTab asks just for ids that
// IsPseudoList accepts.
std::string PseudoLabel(uint16_t id) {
    return vl::os::LookupCode(kPseudoLabels, id, "");
}

} // namespace

// ---- CRISGXTabWnd ----

int CRISGXTabWnd::OnCreate() {
    m_beam.Create(WS_CHILD | WS_VISIBLE, CRect{0, 0, 100, kBeamHeight}, this, kBeamId);
    m_dropTarget = std::make_unique<CTabBeamDropTarget>(*this);
    m_dropTarget->Register(&m_beam);
    return 0;
}

// ---- CTabBeamDropTarget ----

DWORD CTabBeamDropTarget::OnDragEnter(CWnd *, COleDataObject *data, DWORD, CPoint pt) {
    // Either of the two reference formats is enough. The answer is kept in m_accepted, so later
    // moves and the drop need not test the formats again.
    m_accepted = data && (data->IsDataAvailable(RefFormatId()) || data->IsDataAvailable(RefListFormatId()));
    if (!m_accepted)
        return DROPEFFECT_NONE;
    // Starts the hover clock at the point of entry, so resting there at once already counts
    // towards switching tabs.
    m_point = pt;
    m_tick = UiContext::Get().Now();
    return DROPEFFECT_COPY;
}

// Finds the tab under the pointer for both moving and dropping. A miss also calls Forget, so this
// is more than a lookup.
int CTabBeamDropTarget::TargetTab(const COleDataObject *data, CPoint pt) {
    const int tab = m_tabs.Beam().HitTest(pt);
    if (m_accepted && data && tab >= 0)
        return tab;
    Forget();
    return -1;
}

// The view of the tab under the pointer decides the effect, even while that tab is hidden. A tab
// that refuses the data returns early and so is not opened by hovering.
DWORD CTabBeamDropTarget::OnDragOver(CWnd *, COleDataObject *data, DWORD keyState, CPoint pt) {
    const int tab = TargetTab(data, pt);
    if (tab < 0)
        return DROPEFFECT_NONE;
    CRefListGridView *view = m_tabs.GetTab(tab).view;
    const DWORD effect = view ? view->QueryDropEffect(*data, keyState) : DROPEFFECT_NONE;
    if (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE)
        return effect;
    const uint64_t now = UiContext::Get().Now();
    // The pointer must rest on exactly the same point for kHoverMs; each move restarts the clock.
    // Entering at tick 1000 and holding still opens the tab at the first call from 1000 + kHoverMs
    // on. The test against the active tab stops it from being activated again on each later call.
    if (pt.x == m_point.x && pt.y == m_point.y) {
        if (now - m_tick >= kHoverMs && tab != m_tabs.GetActive())
            m_tabs.ActivateTab(tab);
    } else {
        m_point = pt;
        m_tick = now;
    }
    return effect;
}

BOOL CTabBeamDropTarget::OnDrop(CWnd *, COleDataObject *data, DWORD effect, CPoint pt) {
    const int tab = TargetTab(data, pt);
    if (tab < 0)
        return FALSE;
    // Opens the tab first, so the user sees the list that receives the references, even when the
    // drop came before the hover time was up.
    if (tab != m_tabs.GetActive())
        m_tabs.ActivateTab(tab);
    CRefListGridView *view = m_tabs.GetTab(tab).view;
    return view && view->DropReferences(*data, effect);
}

int CRISGXTabWnd::FindTab(uint16_t id) const {
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Keeps m_tabs and the tab control in step: both use the same index for a tab. The new view is
// hidden unless it is the first, and the tab is not made active here.
int CRISGXTabWnd::AddTab(uint16_t id, CRefListGridView *view, const std::string &label) {
    m_tabs.push_back({id, view});
    m_beam.InsertItem(GetCount() - 1, label);
    if (view && GetCount() > 1)
        view->ShowWindow(SW_HIDE);
    Layout();
    return GetCount() - 1;
}

// Refuses to remove the last tab, so the window keeps at least one list once it has any.
bool CRISGXTabWnd::RemoveTab(int index) {
    if (index < 0 || index >= GetCount() || GetCount() <= 1)
        return false;
    // The pointer is saved before the entry goes. The view's window is destroyed after the entry
    // has left m_tabs, so no layout or activation can reach a view that is being destroyed.
    CRefListGridView *view = m_tabs[static_cast<size_t>(index)].view;
    m_tabs.erase(m_tabs.begin() + index);
    m_beam.DeleteItem(index);
    if (view && view->IsWindow())
        view->DestroyWindow();
    // Keeps m_active on the same list after the shift. With four tabs and tab 2 active, removing
    // tab 0 makes it 1. Removing tab 2 itself sets -1, and the tab that moved into position 2 is
    // activated; if the removed tab was the last, the one before it.
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
    if (m_active < 0)
        ActivateTab(std::min(index, GetCount() - 1));
    else
        m_beam.SetCurSel(m_active);
    return true;
}

void CRISGXTabWnd::ActivateTab(int index) {
    if (index < 0 || index >= GetCount())
        return;
    // Must be set before Layout, which sizes just the active view. Hidden views keep their old
    // size until they are activated.
    m_active = index;
    m_beam.SetCurSel(index);
    for (int i = 0; i < GetCount(); ++i)
        if (CRefListGridView *v = m_tabs[static_cast<size_t>(i)].view)
            v->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
    Layout();
    // The tab window sits inside the splitter, so the frame is found by walking up the parents. It
    // has to learn the new active view.
    for (CWnd *w = GetParent(); w; w = w->GetParent())
        if (auto *frame = DynamicDowncast<CRefListGridFrame>(w)) {
            if (CRefListGridView *v = m_tabs[static_cast<size_t>(index)].view)
                frame->SetActiveView(v);
            break;
        }
}

void CRISGXTabWnd::Layout() {
    CRect rc;
    GetClientRect(&rc);
    m_beam.MoveWindow(CRect{0, 0, rc.Width(), kBeamHeight});
    // The lower edge is never above the tab strip's, so a window shorter than the strip gives the
    // view height 0 instead of a negative one.
    if (m_active >= 0 && m_active < GetCount())
        if (CRefListGridView *v = m_tabs[static_cast<size_t>(m_active)].view)
            v->MoveWindow(CRect{0, kBeamHeight, rc.Width(), std::max(kBeamHeight, rc.Height())});
}

void CRISGXTabWnd::OnSize(UINT, int, int) {
    Layout();
}

// Handles a selection change in the tab strip; everything else is reported as not handled.
BOOL CRISGXTabWnd::OnNotify(WPARAM, LPARAM lParam) {
    const auto *hdr = reinterpret_cast<const NMHDR *>(lParam);
    if (hdr && hdr->idFrom == kBeamId && hdr->code == TCN_SELCHANGE) {
        ActivateTab(m_beam.GetCurSel());
        return TRUE;
    }
    return FALSE;
}

// ---- CRefListSplitter ----

void CRefListSplitter::Init() {
    if (IsReferenceViewEditable())
        ShowEditorLayout();
    else
        ShowStyleViewLayout();
}

void CRefListSplitter::ShowEditorLayout() {
    // Read before the flag and the rows change, so the new layout takes over the height the user
    // had set for the upper pane.
    const int height = GetUpperHeight();
    m_editorLayout = true;
    if (CWnd *editor = GetPane(0, 0))
        editor->ShowWindow(SW_SHOW);
    if (CWnd *style = GetPane(1, 0))
        style->ShowWindow(SW_HIDE);
    SetRowInfo(0, height, 0);
    SetRowInfo(1, 0, 0);
    SetActivePane(0, 0);
    RecalcLayout();
}

void CRefListSplitter::ShowStyleViewLayout() {
    const int height = GetUpperHeight();
    m_editorLayout = false;
    if (CWnd *editor = GetPane(0, 0))
        editor->ShowWindow(SW_HIDE);
    // The style pane can be absent, because OnCreateClient goes on when its creation fails; the
    // editor pane is required.
    if (CWnd *style = GetPane(1, 0)) {
        style->ShowWindow(SW_SHOW);
        SetRowInfo(1, height, 0);
    }
    SetActivePane(1, 0);
    RecalcLayout();
}

// ---- CRefListRefEditView ----

namespace {
const CRuntimeClass *gDockedViewClass = nullptr;
} // namespace

// Affects windows created afterwards, as OnCreateClient reads the class once. While it is null,
// CRefListRefEditView fills the upper pane.
void SetDockedEditorViewClass(const CRuntimeClass *view) {
    gDockedViewClass = view;
}

// Takes the record number from m_dwParam and the database id from m_nRow1 of the grid's hint.
// Other hints leave both values alone; the "no record" hint resets them to 0 and 0xFFFF.
void CRefListRefEditView::OnUpdate(CView *, LPARAM, CObject *hintObj) {
    auto *hint = DynamicDowncast<CGXGridHint>(hintObj);
    if (!hint)
        return;
    if (hint->m_id == reflist::kHintShowRecord) {
        m_record = static_cast<uint32_t>(hint->m_dwParam);
        m_database = static_cast<uint16_t>(hint->m_nRow1);
    } else if (hint->m_id == reflist::kHintNoRecord) {
        m_record = 0;
        m_database = 0xFFFF;
    }
}

// ---- CRefListGridFrame ----

CRefListGridFrame::CRefListGridFrame() {
    RegisterHandlers();
}

CRefListGridFrame::~CRefListGridFrame() = default;

void CRefListGridFrame::RegisterHandlers() {
    // The message carries a list id, not a tab position. An id without a tab is ignored.
    MapMessage(reflist::kMsgActivateTab, [this](WPARAM w, LPARAM) -> LRESULT {
        if (m_tabs) {
            const int at = m_tabs->FindTab(static_cast<uint16_t>(w));
            if (at >= 0)
                ActivateTab(at);
        }
        return 0;
    });
    // Answers 0 and changes nothing; the tabs are dealt with when kMsgDbClosed arrives.
    MapMessage(reflist::kMsgMayCloseDb, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    MapMessage(reflist::kMsgDbClosed, [this](WPARAM w, LPARAM) -> LRESULT {
        OnDatabaseClosed(static_cast<uint16_t>(w));
        return 0;
    });
    MapMessage(reflist::kMsgResultListEmpty, [this](WPARAM w, LPARAM) -> LRESULT {
        RemoveDatabaseTab(static_cast<uint16_t>(w));
        return 0;
    });
    MapCommand(kCmdReferenceIndex, [this] {
        if (CDBHDatabaseList *list = RefDatabases(Services())) {
            CDlgTransferIndex dlg(*list, GetTransferIdxSys());
            dlg.DoModal();
        }
    });
    MapCommand(kCmdCopyBetween, [this] {
        CDBHDatabaseList *list = RefDatabases(Services());
        if (!list)
            return;
        CCopyRefToDBDlg dlg(*list, this);
        // 1 means that a copy ran, even if it copied nothing. The message goes to all windows
        // inside this frame, so hidden tabs hear of the change too.
        if (dlg.DoModal() == 1)
            SendMessageToDescendants(reflist::kMsgRefChanged, 0, 0);
    });
    MapCommand(kCmdListSettings, [this] {
        CRefListSettingsDlg dlg(GetActiveListId(), Services());
        dlg.DoModal();
    });
    MapCommand(kCmdStandardDisplay, [this] { OnStandardDisplay(); });
    MapCommand(kCmdStyleDisplay, [this] { OnStyleDisplay(); });
    MapUpdate(kCmdStandardDisplay, [](CCmdUI *ui) { ui->SetRadio(IsReferenceViewEditable() != 0); });
    MapUpdate(kCmdStyleDisplay, [](CCmdUI *ui) { ui->SetRadio(IsReferenceViewEditable() == 0); });
    // The state depends on the number of rows in the active list, while the command itself works
    // on the selected rows.
    MapUpdate(kCmdDataVisualization, [this](CCmdUI *ui) {
        CRefListGridView *v = GetActiveGridView();
        ui->Enable(v && reflist::CanVisualise(v->GetCachedRowCount()));
    });
    MapCommand(kCmdDataVisualization, [this] {
        CRefListGridView *v = GetActiveGridView();
        if (CDBHDatabaseList *list = RefDatabases(Services()); list && v)
            reflist::VisualiseReferences(*list, GetActiveListId(), v->GetSelectedDataRows());
    });
    MapUpdate(kCmdEdit, [this](CCmdUI *ui) {
        CRefListGridView *v = GetActiveGridView();
        ui->Enable(v && v->GetCachedRowCount() > 0);
    });
    MapCommand(kCmdEdit, [this] {
        // Opens the reference through the same path as a double click. Row 1 is used when the
        // current row is lower than that.
        if (CRefListGridView *v = GetActiveGridView())
            v->OnLButtonDblClkRowCol(static_cast<ROWCOL>(std::max(1, v->GetCurrentRow())), 2, 0, {});
    });
}

BOOL CRefListGridFrame::GetDefaultRect(CRect &rect) {
    rect = CRect{60, 60, 700, 350};
    return TRUE;
}

// The status bar is created even when the setting hides it, so SetStatusCounts and DestroyWindow
// have a window to work with. A result of -1 means that the window could not be built.
int CRefListGridFrame::OnCreate() {
    if (CZorlMDIChildWnd::OnCreate() != 0)
        return -1;
    if (!m_status.Create(this, WS_CHILD | WS_VISIBLE, kStatusBarId))
        return -1;
    m_status.SetIndicators({0, kPaneMarked, kPaneRecord});
    if (!GetAppSettingInt(shellstr::kSecReferenceList, shellstr::kValViewStatusBar, 1))
        m_status.ShowWindow(SW_HIDE);
    SetContextMenu(0);
    // Save (its menu item reads "&Save\tCtrl+S"): the docked editor's, from any pane.
    SetAccelerators({{'S', UI_MOD_CONTROL, kCmdSave}});
    return 0;
}

// Builds three rows: editor, style view and tab window. Then it makes one tab for each open
// database, but leaves activating one to OnMDIActivate.
BOOL CRefListGridFrame::OnCreateClient(CCreateContext *context) {
    // Kept for the whole life of the window, because CreateTab needs the document again for tabs
    // made later.
    if (context)
        m_context = *context;
    if (!m_splitter.CreateStatic(this, 3, 1))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    const int half = std::max(0, client.Height() / 2);
    if (!m_splitter.CreateView(0, 0,
                               gDockedViewClass ? gDockedViewClass : VL_RUNTIME_CLASS(CRefListRefEditView),
                               CSize{client.Width(), half}, &m_context))
        return FALSE;
    // The stored height replaces half of the client area, and a negative one counts as 0. This
    // comes before Init, which carries the upper height into the layout it picks.
    m_splitter.SetRowInfo(0, std::max(0, optset::GetInt(kSplitterSection, kSplitterValue, half)), 0);
    m_splitter.CreateView(1, 0, VL_RUNTIME_CLASS(CRefListOSView), CSize{client.Width(), 0}, &m_context);
    if (!m_splitter.CreateView(2, 0, VL_RUNTIME_CLASS(CRISGXTabWnd), CSize{client.Width(), half}, &m_context))
        return FALSE;
    m_tabs = DynamicDowncast<CRISGXTabWnd>(m_splitter.GetPane(2, 0));
    if (!m_tabs)
        return FALSE;
    if (CDBHDatabaseList *list = RefDatabases(Services())) {
        const WORD_ID current = list->GetCurrentId();
        list->BeginEnum(0);
        WORD_ID id = 0;
        CDBHDatabase *handle = nullptr;
        while (list->GetNext(id, handle) == 0) {
            const int at = CreateTab(id, list->GetDatabaseName(id, 1), true);
            // Remembers the tab of the current database. If none matches, the first tab is used.
            if (id == current)
                m_pendingTab = at;
        }
        if (m_pendingTab < 0 && m_tabs->GetCount() > 0)
            m_pendingTab = 0;
    }
    // Without a placement of its own the list takes the main window's whole window area.
    if (!WasPlacementRestored())
        if (const CRect fill = GetMDIFillRect(); fill.Width() > 0)
            MoveWindow(fill);
    m_splitter.Init();
    return TRUE;
}

// Saves the status bar's visibility and the splitter height while their windows still exist. A
// status bar without a window is stored as visible.
BOOL CRefListGridFrame::DestroyWindow() {
    if (CZorlSettings *s = GetAppSettings()) {
        s->WriteProfileInt(shellstr::kSecReferenceList, shellstr::kValViewStatusBar,
                           !m_status.IsWindow() || m_status.IsWindowVisible() ? 1 : 0);
    }
    if (m_splitter.IsWindow())
        optset::SetInt(kSplitterSection, kSplitterValue, m_splitter.GetUpperHeight());
    // Cleared before the children are destroyed, so a message arriving during the teardown meets
    // the null checks in the tab methods.
    m_tabs = nullptr;
    return CZorlMDIChildWnd::DestroyWindow();
}

void CRefListGridFrame::OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) {
    CZorlMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
    // Both conditions are needed, because the call also comes when another window takes over.
    m_active = activate && activateWnd == this;
    if (m_active && m_tabs && m_tabs->GetCount() > 0 && m_pendingTab >= 0) {
        // Runs once, at the first activation with tabs. The position is limited because tabs may
        // have gone since it was stored: 3 with two tabs left becomes 1.
        ActivateTab(std::min(m_pendingTab, m_tabs->GetCount() - 1));
        m_pendingTab = -1;
    }
}

// Returns the position of the tab, or -1 on failure. An id that already has a tab gives that tab
// back and ignores the label and colours, so ids stay unique, as FindTab expects.
int CRefListGridFrame::CreateTab(uint16_t id, const std::string &label, bool schemeColours) {
    if (!m_tabs)
        return -1;
    const int existing = m_tabs->FindTab(id);
    if (existing >= 0)
        return existing;
    CCreateContext ctx = m_context;
    auto *view = new CRefListGridView();
    // The view joins the document before its window is created, so it has its document from the
    // start.
    if (ctx.m_pCurrentDoc)
        ctx.m_pCurrentDoc->AddView(view);
    CRect rc;
    m_tabs->GetClientRect(&rc);
    if (!view->CreateEx(0, "View", {}, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                        CRect{0, CRISGXTabWnd::kBeamHeight, rc.Width(), std::max(rc.Height(), 1)}, m_tabs,
                        id))
        return -1;
    const int at = m_tabs->AddTab(id, view, label);
    if (schemeColours)
        m_tabs->Beam().SetItemColors(at, UiGetSysColor(COLOR_INACTIVEBORDER), UiGetSysColor(COLOR_WINDOW));
    // A tab made after the window's first update gets its own.
    if (GetActiveView() || IsWindowVisible())
        view->OnInitialUpdate();
    return at;
}

void CRefListGridFrame::ActivateTab(int index) {
    // The range check also catches the -1 that a failed CreateTab hands on through ShowDatabaseTab
    // or AddDatabaseTab.
    if (!m_tabs || index < 0 || index >= m_tabs->GetCount())
        return;
    m_tabs->ActivateTab(index);
    if (CRefListGridView *v = m_tabs->GetTab(index).view)
        v->Redraw();
}

CRefListGridView *CRefListGridFrame::GetActiveGridView() const {
    if (!m_tabs || m_tabs->GetActive() < 0)
        return nullptr;
    return m_tabs->GetTab(m_tabs->GetActive()).view;
}

CView *CRefListGridFrame::GetRefEditView() const {
    return DynamicDowncast<CView>(m_splitter.GetPane(0, 0));
}

CView *CRefListGridFrame::GetStyleView() const {
    return DynamicDowncast<CView>(m_splitter.GetPane(1, 0));
}

CRefListGridView *CRefListGridFrame::FindDatabaseTab(uint16_t id) const {
    if (!m_tabs)
        return nullptr;
    const int at = m_tabs->FindTab(id);
    return at >= 0 ? m_tabs->GetTab(at).view : nullptr;
}

// Works for databases and result lists alike. An existing tab is simply activated; a new one is
// labelled from the table or by the database list and keeps the default colours.
void CRefListGridFrame::ShowDatabaseTab(uint16_t id) {
    if (!m_tabs)
        return;
    int at = m_tabs->FindTab(id);
    if (at < 0) {
        CDBHDatabaseList *list = RefDatabases(Services());
        const std::string label = reflist::IsPseudoList(id)
                                      ? PseudoLabel(id)
                                      : (list ? list->GetDatabaseName(id, 0) : std::string());
        at = CreateTab(id, label, false);
    }
    ActivateTab(at);
    Invalidate();
}

// Returns 0 when the tab was already there, and then just activates it. New tabs get the scheme
// colours, like those made in OnCreateClient.
int CRefListGridFrame::AddDatabaseTab(uint16_t id) {
    if (!m_tabs)
        return 0;
    int at = m_tabs->FindTab(id);
    if (at >= 0) {
        ActivateTab(at);
        return 0;
    }
    CDBHDatabaseList *list = RefDatabases(Services());
    at = CreateTab(id, list ? list->GetDatabaseName(id, 1) : std::string(), true);
    ActivateTab(at);
    Invalidate();
    return 1;
}

int CRefListGridFrame::RemoveDatabaseTab(uint16_t id) {
    if (!m_tabs)
        return 0;
    const int at = m_tabs->FindTab(id);
    if (at < 0)
        return 0;
    // Moves to the first other tab before removing an active one. With tabs 1, 2 and 255 and 255
    // active, tab 1 opens, whereas RemoveTab alone would have taken its neighbour 2.
    if (m_tabs->GetActive() == at)
        for (int i = 0; i < m_tabs->GetCount(); ++i)
            if (m_tabs->GetTab(i).id != id) {
                ActivateTab(i);
                break;
            }
    m_tabs->RemoveTab(at);
    return 1;
}

uint16_t CRefListGridFrame::GetActiveListId() {
    CRefListGridView *v = GetActiveGridView();
    return v ? v->GetListId() : CDBHDatabaseList::kNoId;
}

void CRefListGridFrame::SelectFirstRow() {
    if (CRefListGridView *v = GetActiveGridView(); v && v->GetRowCount() > 0)
        v->SelectSingleRow(0);
}

// Starts a walk that GetNextDatabaseTab continues; 0 means a tab was delivered, -1 the end. Result
// lists are included. The position is kept in the frame, so one walk can run at a time, and
// removing a tab during a walk would skip another.
int CRefListGridFrame::GetFirstDatabaseTab(WORD_ID &id, std::string &label) {
    m_iteration = 0;
    return GetNextDatabaseTab(id, label);
}

int CRefListGridFrame::GetNextDatabaseTab(WORD_ID &id, std::string &label) {
    if (!m_tabs || m_iteration >= m_tabs->GetCount())
        return -1;
    id = m_tabs->GetTab(m_iteration).id;
    label = m_tabs->GetLabel(m_iteration);
    ++m_iteration;
    return 0;
}

// Uses the frame's single walk itself, so calling it inside another walk would upset that walk.
std::string CRefListGridFrame::GetTabLabel(uint16_t id) {
    WORD_ID tab = 0;
    std::string label;
    for (int rc = GetFirstDatabaseTab(tab, label); rc == 0; rc = GetNextDatabaseTab(tab, label))
        if (tab == id)
            return label;
    return {};
}

std::vector<int> CRefListGridFrame::GetSelectedRows(WORD_ID id) {
    CRefListGridView *v = FindDatabaseTab(id);
    return v ? v->GetSelectedDataRows() : std::vector<int>{};
}

void CRefListGridFrame::SetStatusCounts(int current, int rows, int marked) {
    if (!m_status.IsWindow())
        return;
    m_status.SetPaneText(m_status.CommandToIndex(kPaneRecord),
                         StringFormat("Reference %d of %d", current, rows));
    m_status.SetPaneText(m_status.CommandToIndex(kPaneMarked), StringFormat("%d Marked", marked));
}

// Removes the tabs of result lists that depend on the closed database, then the database's own
// tab. The import check asks the database list for this id, which may no longer be known there.
void CRefListGridFrame::OnDatabaseClosed(uint16_t id) {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return;
    CDBHRetrieval *retrieved = list->GetRetrievalResults();
    // Results that belong to no database go with whichever one closes. SetCancel is reached just
    // when a tab was really removed.
    if (retrieved && (retrieved->GetDbId() == id || retrieved->GetDbId() == CDBHDatabaseList::kNoId) &&
        RemoveDatabaseTab(reflist::kRetrievedId))
        retrieved->SetCancel(1);
    CDBHCapDatabase *import = list->GetImportDatabase();
    if (import && FindDatabaseTab(reflist::kImportedId)) {
        CDBHDatabase *bound = nullptr;
        list->GetDatabase(id, bound);
        // Imported references stay if their target is a different database. They go when there is
        // no target list, when the id no longer resolves, or when both handles share one
        // underlying database.
        if (!import->GetTargetList() || !bound || import->GetDatabase() == bound->GetDatabase())
            RemoveDatabaseTab(reflist::kImportedId);
    }
    CDBHDupCheckRet *dup = list->GetDupCheckResults();
    if (dup && (dup->GetDbId() == id || dup->GetDbId() == CDBHDatabaseList::kNoId))
        RemoveDatabaseTab(reflist::kDuplicatesId);
    RemoveDatabaseTab(id);
}

void CRefListGridFrame::OnStandardDisplay() {
    if (IsReferenceViewEditable())
        return;
    // The mode is set before the layout and the broadcast, so windows that ask for it while
    // handling the message get the new one. The message goes to all windows under the main window,
    // not just this frame's.
    SetReferenceViewEditable(1);
    m_splitter.ShowEditorLayout();
    if (CWinApp *app = CWinApp::GetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessageToDescendants(reflist::kMsgViewModeChanged, 0, 0);
    if (CRefListGridView *v = GetActiveGridView())
        v->ShowReferenceNow(v->GetCurrentRow(), reflist::kHintShowRecord);
}

void CRefListGridFrame::OnStyleDisplay() {
    const std::string style = GetReferenceViewStyleName();
    std::error_code ec;
    // Tested before anything changes, so a refusal leaves the present display as it was. With the
    // error code argument a bad path gives false instead of an exception.
    if (!std::filesystem::is_regular_file(style, ec)) {
        UiMessageBox(
            StringFormat("Please specify a valid Output Style for the Reference Display in the "
                         "Tools\\Options\\General  page.\n\nThe current Output Style %s does not exist.",
                         style.c_str()),
            MB_OK);
        return;
    }
    SetReferenceViewEditable(0);
    m_splitter.ShowStyleViewLayout();
    if (CWinApp *app = CWinApp::GetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessageToDescendants(reflist::kMsgViewModeChanged, 0, 0);
    if (CRefListGridView *v = GetActiveGridView())
        v->ShowReferenceNow(v->GetCurrentRow(), reflist::kHintShowRecord);
}

// ---- finding the window ----

CRefListGridFrame *GetRefListGridFrame(const IShellServices *app) {
    if (!app)
        return nullptr;
    for (CDocument *doc : app->GetDocuments(ShellWindow::RefList))
        for (CView *view : doc->GetViews())
            for (CWnd *w = view; w; w = w->GetParent())
                if (auto *frame = DynamicDowncast<CRefListGridFrame>(w))
                    return frame;
    return nullptr;
}

// Tools > Spelling on the list window checks the active tab's references.
void CRefListGridFrame::SpellCheckActiveList() {
    if (CRefListGridView *view = GetActiveGridView())
        view->OnSpellCheck();
}

void RegisterRefListWindow(IShellServices &app) {
    SetRefListWindowClasses(VL_RUNTIME_CLASS(CRefListGridFrame), VL_RUNTIME_CLASS(CRefListGridView));
    // The frame is looked up anew at each call, so a closed window gives null instead of a stale
    // pointer. The function keeps a reference to app, which must therefore outlive it.
    SetTransferIdxFrameSource([&app]() -> ITransferIdxFrame * { return GetRefListGridFrame(&app); });
}
