// The retrieval window's frame: bars, database choice, local and online mode, status.
#include "CRetrieveFrame.h"
#include <algorithm>

#include "CFieldTypeList.h"
#include "CRetrieveDoc.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "RetSettings.h"
#include "RetrieveIds.h"
#include "ShellDocuments.h"
#include "ShellToolBars.h"
#include "StrategyDialogs.h"
#include "TRTEUIInformation.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"
#include "ui_strings.h"
#include "ui_system.h"

using namespace retwin;

// ---- CComboBoxDB ----

CRetrieveDoc *CComboBoxDB::Doc() const {
    return m_frame ? m_frame->GetDoc() : nullptr;
}

// Refills the box for the current mode: service names when online, open databases otherwise. It
// reads the mode from the document, so the document must have switched before this is called.
void CComboBoxDB::FillList() {
    ResetContent();
    CRetrieveDoc *doc = Doc();
    if (doc && doc->IsOnlineMode()) {
        const auto &names = GetOnlineServiceNames();
        for (const std::string &n : names)
            AddString(n);
        // The stored position may not fit the present list. With a single service the default of 1
        // is out of range and becomes 0.
        int i = retset::GetInt(kSecInternetSearch, kValLastSearch, 1);
        if (i < 0 || i >= static_cast<int>(names.size()))
            i = 0;
        SetCurSel(i);
        m_lastAccepted = i;
        return;
    }
    CDBHDatabaseList *list = RetrieveServices().list;
    if (!list)
        return;
    list->BeginEnum(1);
    WORD_ID id = 0;
    CDBHDatabase *handle = nullptr;
    while (list->GetNext(id, handle) == 0) {
        const int at = AddString(list->GetDatabaseName(id, 0));
        // The id is kept with the entry, because an entry's position says nothing about which
        // database it stands for.
        SetItemData(at, id);
    }
    SelectCurrent();
}

// Moves the selection to the program's current database and tells the document which one is
// chosen. If the current database isn't in the box, the selection stays where it was, and the
// document takes that entry.
void CComboBoxDB::SelectCurrent() {
    CRetrieveDoc *doc = Doc();
    if (!doc || doc->IsOnlineMode() || GetCount() == 0)
        return;
    // A freshly filled box has no selection, and the lines below read the data of the selected
    // entry.
    if (GetCurSel() < 0)
        SetCurSel(0);
    CDBHDatabaseList *list = RetrieveServices().list;
    const WORD_ID current = list ? list->GetCurrentDatabaseId() : CDBHDatabaseList::kNoId;
    if (GetItemData(GetCurSel()) != current) {
        for (int i = 0; i < GetCount(); ++i)
            if (GetItemData(i) == current) {
                SetCurSel(i);
                break;
            }
    }
    m_lastAccepted = GetCurSel();
    doc->SetSelectedDatabaseId(static_cast<uint16_t>(GetItemData(GetCurSel())));
}

// Online mode is left out because opening or closing databases doesn't change the list of
// services.
void CComboBoxDB::Refresh() {
    CRetrieveDoc *doc = Doc();
    if (doc && !doc->IsOnlineMode())
        FillList();
}

// Takes over the user's choice. Online, a new service is made for the chosen name; locally, the
// database becomes the program's current one and the document's. ApplyMode then brings the fields
// and bars in line, and learns whether a service was made.
void CComboBoxDB::OnSelChange() {
    CRetrieveDoc *doc = Doc();
    if (!doc)
        return;
    bool made = false;
    if (doc->IsOnlineMode()) {
        const int last = retset::GetInt(kSecInternetSearch, kValLastSearch, 1);
        if (GetCurSel() != last && !doc->IsOnlineSearchBusy(false)) {
            // A service that cannot be made leaves the last accepted one in place (and
            // is reported once); no second attempt is made.
            if (doc->SetOnlineService(GetLBText(GetCurSel()), nullptr)) {
                made = true;
                m_lastAccepted = GetCurSel();
            } else {
                SetCurSel(m_lastAccepted);
            }
        }
        // Written after a refused choice was put back, so a service that couldn't be made isn't
        // remembered.
        retset::SetInt(kSecInternetSearch, kValLastSearch, GetCurSel());
    } else {
        const uint16_t id = static_cast<uint16_t>(GetItemData(GetCurSel()));
        CDBHDatabaseList *list = RetrieveServices().list;
        if (list && id != list->GetCurrentDatabaseId()) {
            // Id 0 stands for all databases together and is selected only if the list offers that
            // view.
            if (id != 0 || list->GetAllDatabasesView())
                list->SelectDatabase(id);
        }
        doc->SetSelectedDatabaseId(id);
        m_lastAccepted = GetCurSel();
        if (CRetrieveView *view = doc->GetView())
            view->ClearParameterRows(false, 1);
    }
    ApplyMode(made);
}

// Brings the field list, hosts bar and templates in line with the present mode. The document's
// list is reloaded first, since the view fills its own from it and then checks the names already
// typed. Without a new service the template in use is left alone.
void CComboBoxDB::ApplyMode(bool newService) {
    CRetrieveDoc *doc = Doc();
    if (!doc)
        return;
    doc->ReloadFieldList();
    if (CRetrieveView *view = doc->GetView()) {
        view->FillFieldList();
        view->RecheckFieldNames();
    }
    m_frame->UpdateHostsBar();
    if (!newService)
        return;
    COnLineService *service = doc->GetOnlineService();
    if (service && service->OffersParameterTemplates()) {
        auto tpl = std::make_unique<std::vector<CRTEParameterTemplate>>();
        service->GetParameterTemplates(*tpl);
        doc->SetParameterTemplate(std::move(tpl));
        doc->ApplyParameterTemplate();
    } else {
        // This also covers the return to local databases, where no service is left and an old
        // template must not stay in force.
        doc->ClearParameterTemplate();
    }
}

// The database box and the online check box are children of this bar, so their commands arrive
// here, while the handlers are mapped in the frame. The command is passed on and counts as handled
// whatever the parent answers.
BOOL CRetSearchBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd *parent = GetParent())
        return parent->SendMessage(WM_COMMAND, wParam, lParam) != 0 || TRUE;
    return CToolBar::OnCommand(wParam, lParam);
}

// ---- CRetrieveFrame ----

VL_IMPLEMENT_DYNCREATE(CRetrieveFrame, CZorlMDIChildWnd)

CRetrieveFrame::CRetrieveFrame() {
    // The box reaches the document through this pointer and treats a missing frame as having no
    // document.
    m_databases.m_frame = this;
    MapCommand(kCmdInternetSearch, [this] { OnInternetSearch(); });
    MapUpdate(kCmdInternetSearch, [](CCmdUI *ui) { ui->Enable(!GetOnlineServiceNames().empty()); });
    MapCommand(kCmdSelectHosts, [this] { OnSelectHosts(); });
    MapUpdate(kCmdSelectHosts, [this](CCmdUI *ui) {
        CRetrieveDoc *doc = GetDoc();
        ui->Enable(doc && doc->GetOnlineService() && doc->GetOnlineService()->OffersHostChoice());
    });
    MapCommand(kCmdSessionLog, [this] {
        if (CRetrieveDoc *doc = GetDoc(); doc && doc->GetOnlineService())
            doc->GetOnlineService()->ShowSessionLog();
    });
    MapUpdate(kCmdSessionLog, [this](CCmdUI *ui) {
        CRetrieveDoc *doc = GetDoc();
        ui->Enable(doc && doc->GetOnlineService() && doc->GetOnlineService()->HasSessionLog());
    });
    MapNotify(kDatabaseCombo, CBN_SELCHANGE, [this] { m_databases.OnSelChange(); });
    MapMessage(kMsgDatabaseChanged, [this](WPARAM, LPARAM) -> LRESULT {
        OnDatabaseChanged();
        return 0;
    });
    MapMessage(kMsgDatabaseClosing, [this](WPARAM w, LPARAM) -> LRESULT {
        OnDatabaseClosing(static_cast<uint16_t>(w));
        return 0;
    });
    MapMessage(kMsgDefinitionsChanged, [this](WPARAM, LPARAM) -> LRESULT {
        if (CRetrieveDoc *doc = GetDoc())
            doc->ReloadFieldList();
        return 0;
    });
    // The three settings messages share one handler, which hands the message's first parameter on
    // to the document.
    for (UINT m : {kMsgSettingsChanged1, kMsgSettingsChanged2, kMsgSettingsChanged3})
        MapMessage(m, [this](WPARAM w, LPARAM) -> LRESULT {
            if (CRetrieveDoc *doc = GetDoc())
                doc->RefreshSettings(static_cast<int>(w));
            return 0;
        });
    MapMessage(kMsgSetInternetSearch, [this](WPARAM w, LPARAM) -> LRESULT {
        SetInternetSearch(w != 0);
        return 0;
    });
    MapMessage(kMsgOnlineSearchEnded, [this](WPARAM w, LPARAM) -> LRESULT {
        OnOnlineSearchEnded(static_cast<uint16_t>(w));
        return 0;
    });
    // Function keys are counted from F1: adding 11 gives F12 for the search, and adding 5, 6 and 7
    // gives F6, F7 and F8 for the connectors. The button tips name the same keys, so both must be
    // changed together.
    SetAccelerators({{VK_F1 + 11, 0, kCmdStartSearch},
                     {VK_F1 + 5, 0, kCmdAndSub},
                     {VK_F1 + 6, 0, kCmdNotSub},
                     {VK_F1 + 7, 0, kCmdOrSub},
                     {'I', UI_MOD_ALT, kCmdInsertParameter},
                     {'E', UI_MOD_ALT, kCmdDeleteParameter},
                     {'L', UI_MOD_ALT, kCmdClearAll}});
}

CRetrieveFrame::~CRetrieveFrame() = default;

namespace {
// The minimum tracking width of the window.
constexpr int kMinTrackWidth = 375;
constexpr int kHeightAllowance = 11;
constexpr int kBorderHeight = 1;
// A bar's height while it is shown; before the screen laid it out, its usual height.
int BarHeight(const CWnd &bar, int usual) {
    // A hidden bar takes no room, so it adds nothing to the window's height.
    if (!bar.IsWindow() || !(bar.GetStyle() & WS_VISIBLE))
        return 0;
    CRect r;
    bar.GetWindowRect(&r);
    return r.Height() > 0 ? r.Height() : usual;
}
} // namespace

BOOL CRetrieveFrame::PreCreateWindow(CREATESTRUCT &cs) {
    const BOOL ok = CZorlMDIChildWnd::PreCreateWindow(cs);
    if (!WasPlacementRestored())
        m_showState |= WS_MINIMIZE;
    return ok;
}

BOOL CRetrieveFrame::GetDefaultRect(CRect &rect) {
    // Before the window exists its height is estimated from usual sizes: 15 rows of 20, a heading
    // of 20, then borders, caption, bars and allowance, 407 in all. The rectangle then runs from
    // 30 to 437.
    const int height = IsWindow() ? GetFullHeight() : 15 * 20 + 20 + 2 * 2 + 22 + 28 + 22 + 11;
    rect = CRect{30, 30, 505, 30 + height};
    return TRUE;
}

// Works out how tall the window must be to show the grid down to lastRow. It adds up the known
// parts, then measures what really surrounds the grid, and takes the larger, so that rows aren't
// cut off on either count.
int CRetrieveFrame::HeightForLines(unsigned lastRow) const {
    const CRetrieveView *view = GetView();
    // Without a view each row counts as 20, plus one for the heading: 15 lines give 320.
    const int rows = view ? view->GetLinesHeight(lastRow) : static_cast<int>(lastRow + 1) * 20;
    const int caption = std::max(UiGetSystemMetrics(SM_CYCAPTION), 0);
    const int sum = rows + 2 * kBorderHeight + caption + BarHeight(m_searchBar, 28) + BarHeight(m_hostsBar, 28) +
                    BarHeight(m_status, 22) + kHeightAllowance;
    // On a screen that draws the bars and the caption taller than the layer's own sizes,
    // what lies around the grid is measured: the window's height less the view's, and the
    // grid's horizontal scroll bar.
    CRect frame, grid;
    GetWindowRect(&frame);
    if (view)
        view->GetWindowRect(&grid);
    // With no view or no usable measurements yet, the sum is the only figure there is.
    if (!view || grid.Height() <= 0 || frame.Height() <= grid.Height())
        return sum;
    // A window 500 high with a grid of 400 and a scroll bar of 16 gives 100 + 16 + 2 = 118 around
    // the rows.
    const int around = frame.Height() - grid.Height() + std::max(UiGetSystemMetrics(SM_CYHSCROLL), 0) + 2;
    return std::max(sum, rows + around);
}

void CRetrieveFrame::OnGetMinMaxInfo(MINMAXINFO *info) {
    CZorlMDIChildWnd::OnGetMinMaxInfo(info);
    // This message can arrive while the window is still being created. Until the view and the
    // search bar exist, the base class's limits stand.
    if (!GetView() || !m_searchBar.IsWindow())
        return;
    info->ptMinTrackSize.x = kMinTrackWidth;
    info->ptMinTrackSize.y = GetMinimumHeight();
    // Not taller than its fifteen lines need (a restored window; the maximised one fills
    // the window area).
    info->ptMaxTrackSize.y = GetFullHeight();
}

// Finds the document through the active view, or through the child windows when no view is active
// yet. It can return null, for instance during creation, so callers test the result.
CRetrieveDoc *CRetrieveFrame::GetDoc() const {
    CView *view = const_cast<CRetrieveFrame *>(this)->GetActiveView();
    if (view)
        return DynamicDowncast<CRetrieveDoc>(view->GetDocument());
    for (CWnd *c : GetChildren())
        if (auto *v = DynamicDowncast<CRetrieveView>(c))
            return v->GetDoc();
    return nullptr;
}

CRetrieveView *CRetrieveFrame::GetView() const {
    CRetrieveDoc *doc = GetDoc();
    return doc ? doc->GetView() : nullptr;
}

// Creates the bars first and then the controls that sit on them, as each control needs its bar as
// parent. Returning -1 makes the creation of the window fail.
int CRetrieveFrame::OnCreate() {
    if (CZorlMDIChildWnd::OnCreate() != 0)
        return -1;
    if (!m_searchBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kSearchToolBar))
        return -1;
    // The first two entries hold the places of the database box and the check box, which are
    // created further down under the same ids.
    m_searchBar.SetButtons({kDatabaseCombo, kCmdInternetSearch, ID_SEPARATOR, kCmdSessionLog, ID_SEPARATOR,
                            kCmdStartSearch, ID_SEPARATOR, kCmdStrategyFiles, kCmdLastSearches, kCmdBrowse,
                            ID_SEPARATOR, kCmdInsertParameter, kCmdDeleteParameter, kCmdClearAll,
                            ID_SEPARATOR, kCmdAndSub, kCmdNotSub, kCmdOrSub});
    // Each button's picture and its texts (status prompt, then tool tip, which names the
    // command and its key).
    const ToolButtonLook looks[] = {
        {kCmdStartSearch, "edit-find", "F12", "Search the chosen database with these lines\nSearch (F12)"},
        {kCmdStrategyFiles, "document-open", "Str", "Open or save a search strategy\nStrategy Files"},
        {kCmdLastSearches, "document-open-recent", "Last", "Choose one of the last searches\nLast Searches"},
        {kCmdBrowse, "view-list-details", "F3", "Choose the parameter from the term list\nBrowse (F3)"},
        {kCmdInsertParameter, "list-add", "Ins", "Insert a search line above this one\nInsert Line (Alt+I)"},
        {kCmdDeleteParameter, "list-remove", "Del", "Delete this search line\nDelete Line (Alt+E)"},
        {kCmdClearAll, "edit-clear", "Clr", "Clear all search lines\nClear All (Alt+L)"},
        {kCmdAndSub, "vellicor-and", "AND", "Join terms with AND\nAND (F6)"},
        {kCmdNotSub, "vellicor-not", "NOT", "Join terms with NOT\nNOT (F7)"},
        {kCmdOrSub, "vellicor-or", "OR", "Join terms with OR\nOR (F8)"},
        {kCmdSessionLog, "text-x-generic", "Log", "Show online search session log\nSession Log"},
        {kCmdSelectHosts, "network-server", "Hosts", "Choose the hosts to search\nSelect Hosts"}};
    ApplyButtonLooks(m_searchBar, looks);
    // Created without the visible style: UpdateHostsBar shows it once a service offers a choice of
    // hosts.
    if (!m_hostsBar.Create(this, WS_CHILD | CBRS_ALIGN_TOP, kHostsToolBar))
        return -1;
    m_hostsBar.SetButtons({kCmdSelectHosts, kHostsLabel});
    m_hostsBar.SetButtonIcon(m_hostsBar.CommandToIndex(kCmdSelectHosts), "network-server", "Hosts");
    if (!m_status.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_STATUS_BAR))
        return -1;
    m_status.SetIndicators({kStatusPane});
    m_status.SetPaneText(0, {});
    if (!m_databases.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect{2, 2, 152, 102},
                            &m_searchBar, kDatabaseCombo))
        return -1;
    // The progress bar is a child of the status bar and starts hidden. ShowProgress switches it on
    // and off.
    if (!m_progress.Create(WS_CHILD, CRect{0, 0, 200, 16}, &m_status, kStatusPane))
        return -1;
    m_progress.SetRange(0, 100);
    m_progress.SetStep(1);
    m_last = std::make_unique<CRETPrevStrategyWnd>();
    if (!m_last->CreatePopup(this))
        return -1;
    // A plain check box doesn't change its mark by itself when clicked, so OnInternetSearch sets
    // the mark to match the mode reached.
    if (!m_internet.Create("Internet search", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect{156, 2, 292, 22},
                           &m_searchBar, kCmdInternetSearch))
        return -1;
    if (!m_hostsLabel.Create("Selected hosts: <?}", WS_CHILD | WS_VISIBLE, CRect{4, 2, 600, 22}, &m_hostsBar,
                             kHostsLabel))
        return -1;
    // The status bar shows unless the setting says otherwise. OnDestroy writes its last state
    // back.
    if (!retset::GetInt(kSecRetrieval, kValViewStatusBar, 1))
        m_status.ShowWindow(SW_HIDE);
    return 0;
}

void CRetrieveFrame::OnDestroy() {
    // Read while the status bar still exists, before the base class handles the destruction.
    retset::SetInt(kSecRetrieval, kValViewStatusBar,
                   m_status.IsWindow() && (m_status.GetStyle() & WS_VISIBLE) ? 1 : 0);
    m_last.reset();
    CZorlMDIChildWnd::OnDestroy();
}

void CRetrieveFrame::OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) {
    CZorlMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
    // An error message is hidden both when the window gains and when it loses activation.
    if (CRetrieveView *view = GetView())
        view->HideError();
    if (activate) {
        // Databases opened or closed while the window was in the background.
        m_databases.Refresh();
        // Passing false reloads fields and bars but keeps the template, since coming back to the
        // window doesn't change the service.
        m_databases.ApplyMode(false);
    }
}

// OnInternetSearch toggles, so it is called only when the wanted mode differs. Asking twice for
// the same mode changes nothing.
void CRetrieveFrame::SetInternetSearch(bool online) {
    CRetrieveDoc *doc = GetDoc();
    if (doc && doc->IsOnlineMode() != online)
        OnInternetSearch();
}

// Switches between local databases and the online service used last. The document changes mode
// first, then the results column is covered or uncovered, and the box and fields are rebuilt last
// because they read the new mode.
void CRetrieveFrame::OnInternetSearch() {
    CRetrieveDoc *doc = GetDoc();
    if (!doc)
        return;
    if (doc->IsOnlineMode()) {
        // A running online search keeps the window in online mode.
        if (doc->IsOnlineSearchBusy(true))
            return;
        m_internet.SetCheck(0);
        doc->ClearOnlineService();
        if (CRetrieveView *view = GetView())
            view->CoverResultsColumn(false);
    } else {
        const std::string name = GetLastOnlineServiceName();
        if (name.empty() || !doc->SetOnlineService(name, nullptr)) {
            // The box a person clicked shows what the window does: still the databases.
            m_internet.SetCheck(0);
            return;
        }
        m_internet.SetCheck(1);
        if (CRetrieveView *view = GetView())
            view->CoverResultsColumn(true);
    }
    m_databases.FillList();
    // True even when going back to local databases, so that the template of the service just left
    // is removed.
    m_databases.ApplyMode(true);
}

void CRetrieveFrame::OnSelectHosts() {
    CRetrieveDoc *doc = GetDoc();
    COnLineService *service = doc ? doc->GetOnlineService() : nullptr;
    if (!service)
        return;
    // The host choice may be cancelled: the service then keeps the hosts it had. Without
    // any host the service cannot search, which it says when a search is started.
    const bool chosen = service->SelectHosts();
    if (chosen && !service->HasSelectedHost())
        UiMessageBox(service->GetNoHostMessage(), MB_OK | MB_ICONEXCLAMATION);
    // The fields and templates are fetched again, as they may depend on the hosts. This happens
    // after a cancelled choice too.
    doc->ReloadFieldList();
    if (CRetrieveView *view = GetView())
        view->FillFieldList();
    if (service->OffersParameterTemplates()) {
        auto tpl = std::make_unique<std::vector<CRTEParameterTemplate>>();
        service->GetParameterTemplates(*tpl);
        doc->SetParameterTemplate(std::move(tpl));
        doc->ApplyParameterTemplate();
    } else if (doc->IsTemplateMode()) {
        doc->ClearParameterTemplate();
    }
    m_hostsLabel.SetWindowText(service->GetHostsLabel());
}

void CRetrieveFrame::OnDatabaseChanged() {
    CRetrieveDoc *doc = GetDoc();
    if (!doc)
        return;
    // A database opened meanwhile is listed; the current one is chosen.
    m_databases.Refresh();
    // The refresh comes before this because it sets the document's chosen database, which the
    // fields are then loaded for.
    doc->ReloadFieldList();
    if (CRetrieveView *view = GetView()) {
        view->FillFieldList();
        view->RecheckFieldNames();
    }
}

// Rebuilds the box only when the closing database is in it. The function returns at once after
// refilling, since positions of the old list no longer hold.
void CRetrieveFrame::OnDatabaseClosing(uint16_t id) {
    for (int i = 0; i < m_databases.GetCount(); ++i)
        if (m_databases.GetItemData(i) == id) {
            m_databases.FillList();
            m_databases.SelectCurrent();
            return;
        }
}

void CRetrieveFrame::OnOnlineSearchEnded(uint16_t id) {
    CDBHDatabaseList *list = RetrieveServices().list;
    TDBMDataBase *db = nullptr;
    // A database that is already gone fails the first test, so its record count isn't asked for
    // and nothing is removed.
    if (list && list->GetEngineDatabase(id, db) == 0 && list->GetRecordCount(id) == 0) {
        // An online search that found nothing leaves no empty database behind.
        list->RemoveDatabase(id);
        ActivateFrame(SW_RESTORE);
    }
}

void CRetrieveFrame::ShowLastSearches(const CRETLastRetList &list) {
    // The popup exists only between OnCreate and OnDestroy.
    if (!m_last)
        return;
    CRect rc{0, 0, 300, 100};
    m_last->MoveWindow(rc);
    m_last->Fill(list);
}

void CRetrieveFrame::SetStatusText(const std::string &text, bool beep) {
    // The progress bar lies on the status bar, so it is hidden before text is put into the pane.
    ShowProgress(false);
    if (m_status.IsWindow())
        m_status.SetPaneText(0, text);
    if (beep)
        UiMessageBeep(MB_OK);
}

std::string CRetrieveFrame::GetStatusText() const {
    return m_status.IsWindow() ? m_status.GetPaneText(0) : std::string();
}

// Shows either the progress or the term being searched, never both at once. The position is set
// after ShowProgress, which puts the bar back to 0 when it appears.
void CRetrieveFrame::ShowSearchStatus(const TRTEUIInformation &status) {
    if (status.showProgress) {
        ShowProgress(true);
        m_progress.SetPos(static_cast<int>(status.progress));
    } else {
        ShowProgress(false);
        if (m_status.IsWindow())
            m_status.SetPaneText(0, status.currentTerm);
    }
}

void CRetrieveFrame::ShowProgress(bool show) {
    // Returning when nothing changes keeps repeated calls during a search from setting the bar
    // back to 0 each time.
    if (show == m_progressVisible || !m_progress.IsWindow())
        return;
    m_progressVisible = show;
    m_progress.SetPos(0);
    m_progress.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CRetrieveFrame::UpdateHostsBar() {
    CRetrieveDoc *doc = GetDoc();
    COnLineService *service = doc ? doc->GetOnlineService() : nullptr;
    const bool show = service && service->OffersHostChoice();
    // The bar names the hosts the service searches, also when they were chosen as the
    // service was made.
    if (show && m_hostsLabel.IsWindow())
        m_hostsLabel.SetWindowText(service->GetHostsLabel());
    // The style bit is turned into a true or false value so it can be compared with show, and the
    // bar is switched only when the two differ.
    if (m_hostsBar.IsWindow() && ((m_hostsBar.GetStyle() & WS_VISIBLE) != 0) != show)
        m_hostsBar.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Disables or enables both bars as windows and also sets the state of the listed buttons. An id
// that isn't on the search bar gives a negative index and is skipped.
void CRetrieveFrame::EnableSearchBars(bool enable) {
    m_searchBar.EnableWindow(enable);
    m_hostsBar.EnableWindow(enable);
    for (UINT id : {kCmdStartSearch, kCmdStrategyFiles, kCmdInsertParameter, kCmdDeleteParameter, kCmdAndSub,
                    kCmdNotSub, kCmdOrSub})
        if (const int i = m_searchBar.CommandToIndex(id); i >= 0)
            m_searchBar.SetButtonState(i, enable, false);
}
