// The term browser window's frame: tabs, search box, database box and commands.
#include "CBrowserFrame.h"

#include <algorithm>

#include "BrowserDialogs.h"
#include "BrowserIds.h"
#include "CBrowserDoc.h"
#include "CBrowserView.h"
#include "CFieldDialogs.h"
#include "CGenericProgressDlg.h"
#include "CMainFrame.h"
#include "COptionsPropSheet.h"
#include "CRetrieveServices.h"
#include "CSynonymView.h"
#include "VlNameTable.h"
#include "ProgramHelpers.h"
#include "RetSettings.h"
#include "ShellStrings.h"
#include "ShellToolBars.h"
#include "TRTEResultType.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/CDBHResultSet.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMSimpKey.h"
#include "maintenance/ui/JournalCopy.h"
#include "termlists/TGlobalEdit.h"
#include "termlists/TPeriodicalCopy.h"
#include "termlists/TermListsCodes.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_menu.h"
#include "ui_strings.h"

using namespace browser;

namespace {

constexpr int kKeywords = TDBMDataBase::kKeyKeywords;
constexpr int kJournals = TDBMDataBase::kKeyPeriodicals;
constexpr int kBarHeight = 28;
constexpr int kTabHeight = 24;
constexpr UINT kSplitterBar = 3199;
constexpr int kLeastPane = 40;

// What a person reads when a term-list change could not be made.
constexpr vl::os::CodeRow<const char *> kCodeTexts[] = {
    {termlists::kSourceNotFound, "No term of the list matches."},
    {termlists::kNoDestination, "Please enter the new term."},
    {termlists::kJournalInUse, "The periodical is used by references and cannot be deleted."},
    {termlists::kNoKey, "The database has no such term list."},
    {termlists::kPatternToNewJournal,
     "Periodicals matched by a pattern can only be replaced by a stored periodical."},
    {termlists::kSynonymLimit, "A synonym list cannot hold more than 255 terms."},
    {termlists::kNothingToCombine, "These terms cannot be combined."},
    {termlists::kTextInUse, "The text is a term of the list already."},
};

std::string CodeText(int code) {
    // A code without a row in the table is told by its number.
    if (const char *text = vl::os::LookupCode(kCodeTexts, code, nullptr))
        return text;
    return "The database reported error " + std::to_string(code) + "; nothing was changed.";
}

} // namespace

VL_IMPLEMENT_DYNCREATE(CBrowserFrame, CZorlMDIChildWnd)

CBrowserFrame::CBrowserFrame() {
    MapCommands();
    MapNotify(kTabControl, TCN_SELCHANGE, [this] { OnTabChanged(); });
    MapNotify(kSearchBox, EN_CHANGE, [this] { OnSearchChanged(); });
    MapNotify(kDatabaseCombo, CBN_SELCHANGE, [this] { OnDatabaseSelected(); });
    // The low 16 bits of the first value carry the database id and the second value the kind of
    // list. Only a change to the very list on show reads it again; changes to other tabs or
    // databases are passed over here.
    MapMessage(WM_VL_TERMS_CHANGED, [this](WPARAM w, LPARAM l) -> LRESULT {
        CBrowserDoc *doc = GetDoc();
        if (doc && (w & 0xFFFF) == doc->m_databaseId && int(l) == GetKind())
            Refresh();
        return 0;
    });
    MapMessage(WM_VL_REFRESH, [this](WPARAM, LPARAM) -> LRESULT {
        Refresh();
        return 0;
    });
    // The document takes the switch from the settings again, so whoever sends this message has to
    // store the new value first.
    MapMessage(WM_OPT_POPUP_BROWSER, [this](WPARAM, LPARAM) -> LRESULT {
        if (CBrowserDoc *doc = GetDoc())
            doc->ReadDynaLink();
        return 0;
    });
    // The current database changed (or one was opened): the browser follows it.
    MapMessage(0x8065, [this](WPARAM, LPARAM) -> LRESULT {
        SyncToActive();
        return 0;
    });
    // A database closes: the box lists the remaining ones and the browser follows.
    MapMessage(0x8067, [this](WPARAM w, LPARAM) -> LRESULT {
        CBrowserDoc *doc = GetDoc();
        if (doc && uint16_t(w) == doc->m_databaseId) {
            // The handle of the closing database is dropped before the box is filled: with no
            // handle, FillDatabaseBox goes by the program's current database instead of the id
            // that is going away.
            doc->SetDatabase(nullptr);
            doc->m_databaseId = CDBHDatabaseList::kNoId;
        }
        FillDatabaseBox();
        ReloadAll();
        return 0;
    });
    SetAccelerators({{'Q', UI_MOD_CONTROL, kCmdQuickRetrieval},
                     {'C', UI_MOD_CONTROL, kCmdCopy},
                     {'S', UI_MOD_CONTROL, kCmdSaveSynonyms}});
}

void CBrowserFrame::MapCommands() {
    // While synonym edits wait, the commands that change or leave the terms wait too.
    auto writable = [this] { return GetDoc() && GetDoc()->IsWritable() && !SynonymsModified(); };
    // The two helpers are locals, so the update handlers below take copies of them with [=]. The
    // handlers run after this method has returned, when a reference to a helper would no longer be
    // valid.
    auto highlighted = [this] { return m_listView ? int(m_listView->GetHighlightedRows().size()) : 0; };
    MapCommand(kCmdToggleSynonyms, [this] { ToggleSynonymPane(); });
    MapUpdate(kCmdToggleSynonyms, [this](CCmdUI *ui) { ui->SetCheck(m_synonymsShown); });
    MapCommand(kCmdQuickRetrieval, [this] { OnQuickRetrieval(); });
    MapUpdate(kCmdQuickRetrieval, [=](CCmdUI *ui) { ui->Enable(highlighted() > 0 && !SynonymsModified()); });
    MapCommand(kCmdSaveSynonyms, [this] { OnSaveSynonyms(); });
    MapUpdate(kCmdSaveSynonyms, [this](CCmdUI *ui) { ui->Enable(SynonymsModified()); });
    MapCommand(kCmdCancelSynonyms, [this] { OnCancelSynonymEditing(); });
    MapUpdate(kCmdCancelSynonyms, [this](CCmdUI *ui) { ui->Enable(SynonymsModified()); });
    MapCommand(kCmdGlobalEdit, [this] { OnGlobalEdit(); });
    // No highlighted row is accepted as well as one, since the dialog opens with the current term
    // and not with the highlighted rows; two or more are refused.
    MapUpdate(kCmdGlobalEdit, [=](CCmdUI *ui) { ui->Enable(writable() && highlighted() < 2); });
    MapCommand(kCmdCombineTerms, [this] { OnCombineTerms(); });
    // Only the lower limit is tested here. With too many rows the command stays enabled, and
    // OnCombineTerms answers with a message.
    MapUpdate(kCmdCombineTerms, [=](CCmdUI *ui) {
        ui->Enable(writable() && highlighted() >= 2 && GetKind() != TDBMDataBase::kKeyPeriodicals);
    });
    MapCommand(kCmdAddTerm, [this] { OnAddTerm(); });
    MapUpdate(kCmdAddTerm, [=](CCmdUI *ui) { ui->Enable(writable() && GetKind() != 0); });
    MapCommand(kCmdAddSynonym, [this] { OnAddSynonym(); });
    MapUpdate(kCmdAddSynonym, [=](CCmdUI *ui) { ui->Enable(writable() && highlighted() == 1); });
    MapCommand(kCmdExtractSynonym, [this] { OnExtractSynonym(); });
    MapUpdate(kCmdExtractSynonym, [=](CCmdUI *ui) {
        ui->Enable(writable() && m_synonymView && !m_synonymView->GetSelectedForm().empty() &&
                   GetKind() != TDBMDataBase::kKeyPeriodicals);
    });
    MapCommand(kCmdCopyField, [this] { OnCopyField(); });
    MapUpdate(kCmdCopyField, [=](CCmdUI *ui) { ui->Enable(highlighted() > 0); });
    MapCommand(kCmdCopyPeriodicals, [this] { OnCopyPeriodicals(); });
    MapUpdate(kCmdCopyPeriodicals,
              [=](CCmdUI *ui) { ui->Enable(writable() && GetKind() == TDBMDataBase::kKeyPeriodicals); });
}

BOOL CBrowserFrame::GetDefaultRect(CRect &rect) {
    rect = CRect{5, 5, 240, 320};
    return TRUE;
}

// The document is reached through the list view, so this is null until OnCreateClient has made
// that view. Messages can arrive earlier, which is why callers test the result.
CBrowserDoc *CBrowserFrame::GetDoc() const {
    return m_listView ? m_listView->GetDoc() : nullptr;
}

int CBrowserFrame::OnCreate() {
    // A step that fails returns -1, which makes the creation of the window fail as a whole.
    if (CZorlMDIChildWnd::OnCreate() != 0)
        return -1;
    // The two widths serve as a proportion: Layout divides whatever room there is in their ratio,
    // so they need not add up to the window's width.
    m_listWidth = retset::GetInt(kSection, kValBrowseWidth, kDefaultWidth);
    m_synonymWidth = retset::GetInt(kSection, kValSynonymWidth, kDefaultWidth);
    if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kToolBar))
        return -1;
    m_toolBar.SetButtons({kCmdQuickRetrieval, ID_SEPARATOR, kCmdGlobalEdit, kCmdCombineTerms, kCmdAddTerm,
                          kCmdAddSynonym, kCmdExtractSynonym, ID_SEPARATOR, kCmdCancelSynonyms,
                          kCmdSaveSynonyms, ID_SEPARATOR, kCmdToggleSynonyms, kCmdPrint});
    // Each button's picture and its texts (status prompt, then tool tip).
    const ToolButtonLook looks[] = {
        {kCmdQuickRetrieval, "edit-find", "QR",
         "Show the references of the highlighted terms\nQuick Retrieval (Ctrl+Q)"},
        {kCmdGlobalEdit, "edit-find-replace", "GE",
         "Replace or delete the term in every reference\nGlobal Edit"},
        {kCmdCombineTerms, "list-add", "Cmb",
         "Make the highlighted terms synonyms of the first\nCombine Terms"},
        {kCmdAddTerm, "document-new", "Add", "Add a term without references\nAdd Term"},
        {kCmdAddSynonym, "insert-text", "Syn", "Add a synonym to the term\nAdd Synonym"},
        {kCmdExtractSynonym, "list-remove", "Ext",
         "Make the chosen synonym a term of its own\nExtract Synonym"},
        {kCmdCancelSynonyms, "edit-undo", "Cnl",
         "Cancel current synonym list editing\nCancel Synonym Editing"},
        {kCmdSaveSynonyms, "document-save", "Sav", "Save Current Synonyms\nSave Synonyms (Ctrl+S)"},
        {kCmdToggleSynonyms, "view-split-left-right", "S", "Show or hide the synonyms\nSynonyms"},
        {kCmdPrint, "document-print", "Prt", "Print the term list\nPrint"}};
    ApplyButtonLooks(m_toolBar, looks);
    if (!m_search.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect{2, 2, 117, 24}, this,
                         kSearchBox))
        return -1;
    // The height given for a drop-down box includes its opened list, so 100 pixels do not make the
    // closed box higher than the bar. The box ends at 260, and Layout starts the tool bar at 262.
    if (!m_databases.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect{120, 2, 260, 102},
                            this, kDatabaseCombo))
        return -1;
    if (!m_tabs.Create(WS_CHILD | WS_VISIBLE, CRect{0, kBarHeight, 260, kBarHeight + kTabHeight}, this,
                       kTabControl))
        return -1;
    if (!m_splitter.Create(this, kSplitterBar))
        return -1;
    // Turns the bar's wanted left edge into the two stored widths. With a client width of 405 the
    // room is 400: an edge at 20 becomes 40 and leaves 360 for the synonyms, an edge at 390
    // becomes 360 and leaves 40. As both widths add up to the room, Layout's division puts the bar
    // exactly there.
    m_splitter.onDrag = [this](int barLeft) {
        CRect client;
        GetClientRect(&client);
        const int room = std::max(0, client.Width() - CBrowseSplitter::kBarWidth);
        // The inner max keeps the upper limit from falling below the lower one when the room is
        // under 80 pixels; std::clamp is undefined for such a reversed range.
        m_listWidth = std::clamp(barLeft, kLeastPane, std::max(kLeastPane, room - kLeastPane));
        m_synonymWidth = std::max(1, room - m_listWidth);
        Layout();
    };
    m_splitter.onLayout = [this] { Layout(); };
    return 0;
}

BOOL CBrowserFrame::OnCreateClient(CCreateContext *context) {
    if (!context)
        return FALSE;
    // One context serves both views: the view class in it is exchanged before each CreateView, and
    // the second pane takes the next window id.
    context->m_pNewViewClass = VL_RUNTIME_CLASS(CBrowserView);
    m_listView = DynamicDowncast<CBrowserView>(CreateView(context, AFX_IDW_PANE_FIRST));
    context->m_pNewViewClass = VL_RUNTIME_CLASS(CSynonymView);
    m_synonymView = DynamicDowncast<CSynonymView>(CreateView(context, AFX_IDW_PANE_FIRST + 1));
    if (!m_listView || !m_synonymView)
        return FALSE;
    SetActiveView(m_listView, FALSE);
    // The browser starts on the current database of the program.
    FillDatabaseBox();
    // The tabs come from the document's database, which FillDatabaseBox has just set, and that
    // method needs the list view to reach the document. The order views, box, tabs therefore has
    // to stay.
    BuildTabs();
    const int wanted = retset::GetInt(kSection, kValBrowseIndex, 0);
    // The stored value is a kind. When this database has no list of that kind, the first tab is
    // taken.
    const auto at = std::find(m_tabKinds.begin(), m_tabKinds.end(), wanted);
    const int tab = at == m_tabKinds.end() ? 0 : int(at - m_tabKinds.begin());
    if (!m_tabKinds.empty()) {
        m_tabs.SetCurSel(tab);
        // No list is being left yet, so there is no row to remember (-1), and no count has been
        // read (0).
        m_model.SwitchTab(m_tabKinds[size_t(tab)], -1, 0);
    }
    Layout();
    return TRUE;
}

void CBrowserFrame::OnDestroy() {
    // A search still waiting is dropped, so it cannot run while the window is going away.
    KillTimer(kSearchTimer);
    retset::SetInt(kSection, kValBrowseWidth, m_listWidth);
    retset::SetInt(kSection, kValSynonymWidth, m_synonymWidth);
    retset::SetInt(kSection, kValBrowseIndex, GetKind());
    CZorlMDIChildWnd::OnDestroy();
}

void CBrowserFrame::OnSize(UINT, int, int) {
    Layout();
}

void CBrowserFrame::Layout() {
    CRect client;
    GetClientRect(&client);
    const int cx = client.Width(), cy = client.Height();
    m_toolBar.MoveWindow(CRect{262, 0, std::max(262, cx), kBarHeight});
    m_tabs.MoveWindow(CRect{0, kBarHeight, cx, kBarHeight + kTabHeight});
    const int top = kBarHeight + kTabHeight;
    // The window can be sized before OnCreateClient has made the views; then only the tool bar and
    // the tabs are placed.
    if (!m_listView || !m_synonymView)
        return;
    const int bottom = std::max(top, cy);
    // The bar can be dragged only while both panes are shown.
    m_splitter.SetSizable(m_synonymsShown);
    // Both tests agree once a toggle is complete: ToggleSynonymPane sets the flag, and the
    // splitter sets its column count before it calls back.
    if (!m_synonymsShown || m_splitter.GetColumnCount() < 2) {
        m_listView->MoveWindow(CRect{0, top, cx, bottom});
        m_synonymView->ShowWindow(SW_HIDE);
        m_splitter.ShowWindow(SW_HIDE);
        return;
    }
    // The two panes share the width as the bar last left them (both at least 40 pixels
    // while the window is that wide), so a maximised browser widens both.
    const int bar = CBrowseSplitter::kBarWidth;
    const int room = std::max(0, cx - bar);
    // Example: stored widths 100 and 200 in a window 605 wide give a room of 600 and a split of
    // 600 * 100 / 300 = 200, so the list takes 0 to 200, the bar 200 to 205 and the synonyms 205
    // to 605. The stored widths are not changed, so a smaller window returns to the same
    // proportion. The max(1, ...) avoids a division by zero when both stored widths are 0.
    const int split = std::clamp(room * m_listWidth / std::max(1, m_listWidth + m_synonymWidth), kLeastPane,
                                 std::max(kLeastPane, room - kLeastPane));
    m_listView->MoveWindow(CRect{0, top, split, bottom});
    m_splitter.MoveWindow(CRect{split, top, split + bar, bottom});
    m_synonymView->MoveWindow(CRect{split + bar, top, std::max(split + bar, cx), bottom});
    m_splitter.ShowWindow(SW_SHOW);
    m_synonymView->ShowWindow(SW_SHOW);
}

void CBrowserFrame::ToggleSynonymPane() {
    // The flag changes first, because ShowSecondPane and HideSecondPane call Layout through
    // onLayout before they return, and Layout reads it.
    m_synonymsShown = !m_synonymsShown;
    if (m_synonymsShown)
        m_splitter.ShowSecondPane();
    else
        m_splitter.HideSecondPane();
    // While the pane was hidden, the list's moves loaded an empty term into it, so the current
    // term is loaded now. Edits of that same term that were still waiting are kept by
    // LoadSynonymsOfCurrentTerm.
    if (m_synonymsShown)
        LoadSynonymsOfCurrentTerm();
}

void CBrowserFrame::ShowListMenu(CPoint at) {
    CMenu menu;
    const std::pair<UINT, const char *> items[] = {{kCmdCopy, "&Copy\tCtrl+C"},
                                                   {0, nullptr},
                                                   {kCmdAddSynonym, "&Add Synonym"},
                                                   {kCmdCombineTerms, "Com&bine Terms"},
                                                   {kCmdGlobalEdit, "&Global Edit"},
                                                   {kCmdPurge, "Pur&ge"},
                                                   {kCmdCopyField, "Copy &Field..."},
                                                   {0, nullptr},
                                                   {kCmdQuickRetrieval, "&Quick Retrieval\tCtrl+Q"}};
    // An id of 0 stands for a separator, whose text is null and is passed on as an empty string.
    for (const auto &[id, text] : items)
        menu.AppendMenu(id ? MF_STRING : MF_SEPARATOR, id, text ? text : "");
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this);
}

// Fills the box and also sets the document's database from the selected row. The shown database
// stays selected while it is in the list; otherwise the program's current one is taken, then the
// first row. The tabs and the term list are not touched, so a caller that finds the database
// changed has to load them again.
void CBrowserFrame::FillDatabaseBox() {
    m_databases.ResetContent();
    CBrowserDoc *doc = GetDoc();
    CDBHDatabaseList *list = CBrowserDoc::List();
    if (!doc || !list)
        return;
    list->BeginEnum(1);
    WORD_ID id = 0;
    CDBHDatabase *handle = nullptr;
    int select = -1;
    const WORD_ID current = doc->GetDatabase() ? doc->m_databaseId : list->GetCurrentDatabaseId();
    while (list->GetNext(id, handle) == 0) {
        const int at = m_databases.AddString(list->GetDatabaseName(id, 0));
        // The row carries the database id as its data, so later steps read the id from the
        // selected row and do not depend on names, which may be equal, or on the order of rows.
        m_databases.SetItemData(at, id);
        if (id == current)
            select = at;
    }
    if (m_databases.GetCount() == 0) {
        doc->SetDatabase(nullptr);
        return;
    }
    if (select < 0)
        select = 0;
    m_databases.SetCurSel(select);
    doc->m_databaseId = WORD_ID(m_databases.GetItemData(select));
    CDBHDatabase *shown = nullptr;
    list->GetDatabase(doc->m_databaseId, shown);
    doc->SetDatabase(shown);
}

void CBrowserFrame::SyncToActive() {
    CDBHDatabaseList *list = CBrowserDoc::List();
    CBrowserDoc *doc = GetDoc();
    if (!list || !doc)
        return;
    // Noted before the box is filled, because FillDatabaseBox writes the document's id and handle;
    // afterwards the comparison would have nothing old to compare with.
    const uint16_t shown = doc->m_databaseId;
    const CDBHDatabase *shownHandle = doc->GetDatabase();
    FillDatabaseBox();
    const WORD_ID current = list->GetCurrentDatabaseId();
    // FillDatabaseBox prefers the database shown so far, so the selection is moved to the
    // program's current one here. If that one is not in the box, the selection stays.
    for (int i = 0; i < m_databases.GetCount(); ++i)
        if (m_databases.GetItemData(i) == current) {
            m_databases.SetCurSel(i);
            break;
        }
    OnDatabaseSelectedIfChanged(shown, shownHandle);
}

void CBrowserFrame::OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd) {
    CZorlMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
    CBrowserDoc *doc = GetDoc();
    if (!activate || !doc)
        return;
    // Databases opened or closed meanwhile: the box lists them, the shown one stays.
    const uint16_t shown = doc->m_databaseId;
    const CDBHDatabase *shownHandle = doc->GetDatabase();
    FillDatabaseBox();
    OnDatabaseSelectedIfChanged(shown, shownHandle);
}

void CBrowserFrame::OnDatabaseSelectedIfChanged(uint16_t shown, const CDBHDatabase *shownHandle) {
    CDBHDatabaseList *list = CBrowserDoc::List();
    CBrowserDoc *doc = GetDoc();
    const int sel = m_databases.GetCurSel();
    if (!list || !doc || sel < 0)
        return;
    const uint16_t id = uint16_t(m_databases.GetItemData(sel));
    CDBHDatabase *handle = nullptr;
    list->GetDatabase(id, handle);
    // The handle is compared as well as the id, since the same id may by now stand for a database
    // opened anew. The old handle is only compared and never followed, so it may belong to a
    // database that has been closed.
    if (id != shown || handle != shownHandle)
        OnDatabaseSelected();
}

// A found database is loaded even if it is the one on show. For an id that is not in the box, the
// selection stays as FillDatabaseBox made it.
void CBrowserFrame::SelectDatabaseById(uint16_t id) {
    FillDatabaseBox();
    for (int i = 0; i < m_databases.GetCount(); ++i)
        if (m_databases.GetItemData(i) == id) {
            m_databases.SetCurSel(i);
            OnDatabaseSelected();
            return;
        }
}

void CBrowserFrame::OnDatabaseSelected() {
    CBrowserDoc *doc = GetDoc();
    CDBHDatabaseList *list = CBrowserDoc::List();
    if (!doc || !list)
        return;
    // The question has no Cancel here, since the switch goes on whatever is answered.
    AskSaveSynonyms(false);
    const int sel = m_databases.GetCurSel();
    if (sel < 0) {
        doc->SetDatabase(nullptr);
        return;
    }
    doc->m_databaseId = WORD_ID(m_databases.GetItemData(sel));
    CDBHDatabase *shown = nullptr;
    list->GetDatabase(doc->m_databaseId, shown);
    doc->SetDatabase(shown);
    ReloadAll();
}

void CBrowserFrame::BuildTabs() {
    CBrowserDoc *doc = GetDoc();
    TDBMDataBase *db = doc ? doc->GetEngine() : nullptr;
    // Tab i shows the list of kind m_tabKinds[i], so the kinds and the tabs are always rebuilt
    // together. Without a database the kinds are empty and the loop below never uses the null
    // pointer.
    m_tabKinds = db ? TTermBrowserModel::TabKinds(*db) : std::vector<int>{};
    m_tabs.DeleteAllItems();
    for (size_t i = 0; i < m_tabKinds.size(); ++i)
        m_tabs.InsertItem(int(i), std::string(db->GetKeyLabel(m_tabKinds[i])));
}

void CBrowserFrame::ReloadAll() {
    // Taken before the tabs are rebuilt, to find the same list again in what may be another
    // database with other tabs.
    const int kind = GetKind();
    BuildTabs();
    const auto at = std::find(m_tabKinds.begin(), m_tabKinds.end(), kind);
    m_tabs.SetCurSel(at == m_tabKinds.end() ? 0 : int(at - m_tabKinds.begin()));
    // If the kind still has a tab, OnTabChanged sees no change and returns at once, which is why
    // the list is read again below. If the kind is gone, the first tab is selected and
    // OnTabChanged itself loads that list, so the step below is skipped. Without any tabs the kind
    // also stays, and the list is read again.
    OnTabChanged();
    if (m_listView && GetKind() == kind) {
        // The same kind in another database: the list is read again all the same.
        m_listView->ReloadList();
        OnListSettled();
    }
}

void CBrowserFrame::OnTabChanged() {
    if (!m_listView)
        return;
    // With no tab selected GetCurSel gives -1, which counts as the first tab; the size test then
    // catches an empty row of tabs.
    const int tab = std::max(0, m_tabs.GetCurSel());
    if (tab >= int(m_tabKinds.size()))
        return;
    const int newKind = m_tabKinds[size_t(tab)];
    if (newKind == GetKind())
        return;
    // Asked while GetKind() still names the list being left, so that the refusal below can find
    // its tab.
    if (!AskSaveSynonyms(true)) {
        // Cancelled: the tab of the edited list stays.
        const auto at = std::find(m_tabKinds.begin(), m_tabKinds.end(), GetKind());
        if (at != m_tabKinds.end())
            m_tabs.SetCurSel(int(at - m_tabKinds.begin()));
        return;
    }
    CBrowserDoc *doc = GetDoc();
    TDBMDataBase *db = doc ? doc->GetEngine() : nullptr;
    int rows = 0;
    if (db && db->HasKey(newKind)) {
        // The count is read inside a read bracket; when the bracket cannot begin, the list counts
        // as having no rows.
        TDBMReadBracket read(*db);
        rows = read.BeginResult() == 0 ? db->GetKey(newKind)->GetTermCount() : 0;
    }
    // Each tab comes back to the row it was left on.
    const int row = m_model.SwitchTab(newKind, m_listView->GetCurrentRow(), rows);
    // Comes after SwitchTab, which has made the new kind the current one, and after the old row
    // was read for it. A row of -1 leaves the list where the reload put it.
    m_listView->ReloadList();
    if (row >= 0)
        m_listView->SetCurrentRow(row, false);
    OnListSettled();
}

void CBrowserFrame::OnListSettled(bool showInSearchBox) {
    if (showInSearchBox)
        ShowCurrentTermInSearchBox();
    LoadSynonymsOfCurrentTerm();
}

void CBrowserFrame::ShowCurrentTermInSearchBox() {
    if (!m_searchFollowsList || !m_listView)
        return;
    // Setting the text raises EN_CHANGE just as typing does. With tracking off, OnSearchChanged
    // ignores it; otherwise each move of the list would start a search for the term it has just
    // reached.
    m_editTracking = false;
    m_search.SetWindowText(m_listView->GetCurrentTermText());
    m_editTracking = true;
}

void CBrowserFrame::LoadSynonymsOfCurrentTerm() {
    if (!m_synonymView || !m_listView)
        return;
    // A hidden pane is given the empty term. Waiting edits then no longer match, so they are asked
    // about as soon as the list settles, even on the term they belong to.
    const std::string term = m_synonymsShown ? m_listView->GetCurrentTermText() : std::string();
    if (SynonymsModified()) {
        // The edits belong to the term they were typed for: the list may only leave it
        // once they are saved or dropped.
        if (m_keepingEdits || term == m_synonymView->GetTerm())
            return;
        // After Cancel or a failed save the list goes back to the edited term. That selection can
        // lead into this method again, and m_keepingEdits makes the inner call return without
        // asking a second time.
        if (!AskSaveSynonyms(true)) {
            m_keepingEdits = true;
            m_listView->SelectTerm(m_synonymView->GetTerm());
            m_keepingEdits = false;
            return;
        }
        if (term != m_listView->GetCurrentTermText())
            return; // the save moved the list and loaded the pane
    }
    m_synonymView->LoadTerm(term);
}

bool CBrowserFrame::SynonymsModified() const {
    return m_synonymView && m_synonymView->IsModified();
}

// True means the caller may go on: nothing was modified, the edits were dropped with No, or Yes
// saved them. False means Cancel or a save that did not succeed, and the caller has to stay on the
// edited term. With `mayCancel` false only the failed save can give false.
bool CBrowserFrame::AskSaveSynonyms(bool mayCancel) {
    if (!SynonymsModified())
        return true;
    const int answer =
        UiMessageBox(kMsgSaveSynonyms, (mayCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
    if (answer == IDNO) {
        m_synonymView->CancelEdits();
        return true;
    }
    if (answer != IDYES)
        return false;
    return m_synonymView->SaveSynonyms() == CSynonymView::kSaved;
}

void CBrowserFrame::OnSaveSynonyms() {
    if (!SynonymsModified())
        return;
    if (m_synonymView->SaveSynonyms() != CSynonymView::kSaved)
        return;
    // A periodical whose names changed is shown under its first name.
    const std::string term = m_synonymView->GetTerm();
    m_listView->ReloadList();
    m_listView->SelectTerm(term);
    LoadSynonymsOfCurrentTerm();
}

void CBrowserFrame::OnCancelSynonymEditing() {
    if (m_synonymView)
        m_synonymView->CancelEdits();
}

void CBrowserFrame::OnSearchChanged() {
    if (!m_editTracking)
        return;
    // The list moves once typing pauses.
    SetTimer(kSearchTimer, kSettleMs);
}

void CBrowserFrame::OnTimer(UINT id) {
    if (id != kSearchTimer) {
        CZorlMDIChildWnd::OnTimer(id);
        return;
    }
    // A window timer repeats until it is stopped, and one pause in typing is to give one search.
    KillTimer(kSearchTimer);
    if (!m_listView)
        return;
    // Asked before the list moves. After Cancel the list stays on the edited term, and the typed
    // text stays in the box.
    if (!AskSaveSynonyms(true))
        return;
    // While the list moves it may want to show its term in the search box. That would replace a
    // half-typed "neu" with the whole term found, under the hands of the person typing, so it is
    // held off until the search is done.
    m_searchFollowsList = false;
    m_listView->SelectTerm(m_search.GetWindowText());
    LoadSynonymsOfCurrentTerm();
    m_searchFollowsList = true;
}

void CBrowserFrame::Refresh() {
    if (!m_listView)
        return;
    m_listView->ReloadList();
    OnListSettled();
}

// Gives true for code 0 without a message, so a caller can report a step and decide on the next
// one in the same test.
bool CBrowserFrame::Report(int code, const std::string &what) {
    if (code == 0)
        return true;
    UiMessageBox(what + "\n" + CodeText(code), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// The editing commands test this themselves and do not rely on the disabled buttons. A true answer
// also means that GetEngine() is not null, which they use without a further test. Waiting synonym
// edits are not looked at here; only the update handlers do that.
bool CBrowserFrame::CanEditTerms() const {
    CBrowserDoc *doc = GetDoc();
    return doc && doc->IsWritable() && GetKind() != 0;
}

void CBrowserFrame::OnQuickRetrieval() {
    CBrowserDoc *doc = GetDoc();
    CDBHDatabaseList *list = CBrowserDoc::List();
    if (!doc || !list || !m_listView)
        return;
    const std::vector<int> rows = m_listView->GetHighlightedRows();
    if (rows.empty())
        return;
    // One row needs no connector, so the question is asked only for two or more.
    std::string connector = "OR";
    if (rows.size() > 1) {
        CAndOrDlg ask(this);
        if (ask.DoModal() != IDOK)
            return;
        connector = ask.m_connector == CAndOrDlg::kAnd ? "AND" : "OR";
    }
    std::vector<std::string> texts;
    for (int r : rows)
        texts.push_back(m_listView->GetRowText(r));
    // These are pointers into `texts`, so that vector has to be complete before the first one is
    // taken, as a later push_back could move its strings. It also has to live until the search
    // line is built. An empty row is passed as null.
    std::vector<const std::string *> terms;
    for (const std::string &t : texts)
        terms.push_back(t.empty() ? nullptr : &t);
    const std::string search = TTermBrowserModel::QuickRetrievalText(terms, connector);

    if (list->SetRetrievalDatabase(doc->m_databaseId) != 0)
        return;
    CDBHRetrieval *results = list->GetRetrievalResults();
    if (!results)
        return;
    TRTEResultType driver(*results);
    // The retrieval runs on the user-interface thread; pumping messages meanwhile keeps the
    // windows responding.
    driver.SetMessagePump([] { UiContext::Get().PumpMessages(); });
    driver.SetDatabase(results->GetDatabase());
    driver.Params().ClearAll();
    // The line searches the field group of the list: authors, keywords or periodicals.
    const int group = GetKind() == kKeywords ? 2 : GetKind() == kJournals ? 3 : 1;
    // From here on the first step that fails leaves its code in `rc`, and the later steps are
    // skipped.
    int rc = driver.Params().AddParameter(0, 0, 1, group, search, 1);
    if (rc == 0)
        rc = driver.BuildTasks();
    if (rc == 0)
        rc = driver.Execute();
    uint32_t hits = 0;
    if (rc == 0)
        driver.GetStepHitCount(1, hits);
    // A failed retrieval and one without hits end the same way: the message with the search line,
    // then the retrieval's tab is taken away if the program has given a hook for that.
    if (rc != 0 || hits == 0) {
        std::string text = kMsgNoHits;
        text.replace(text.find("%s"), 2, search);
        UiMessageBox(text, MB_OK | MB_ICONINFORMATION);
        if (RetrieveServices().removeDatabaseTab)
            RetrieveServices().removeDatabaseTab(CDBHDatabaseList::kRetrievalId);
        return;
    }
    // The results are refreshed before the hook shows them; both use step 1, the step whose hits
    // were counted above.
    results->Refresh(1);
    if (RetrieveServices().showRetrievalStep)
        RetrieveServices().showRetrievalStep(1);
}

void CBrowserFrame::OnGlobalEdit(bool editTerm) {
    CBrowserDoc *doc = GetDoc();
    if (!CanEditTerms() || !m_listView)
        return;
    CGlobalEditDlg dlg(this);
    dlg.m_source = m_listView->GetCurrentTermText();
    // Without a current term there is nothing to edit, so the dialog then opens in its usual form.
    dlg.m_editTerm = editTerm && !dlg.m_source.empty();
    if (dlg.DoModal() != IDOK)
        return;
    TGlobalEdit edit(*doc->GetEngine(), GetKind());
    const int rc = dlg.m_delete ? edit.Delete(dlg.m_source) : edit.Replace(dlg.m_source, dlg.m_destination);
    Report(rc, std::string(kCaptionGlobalEdit) + ": " + dlg.m_source);
    // Sent after a failure too, so the other windows do not depend on this code's idea of what was
    // changed.
    BroadcastReferenceChanged(0, 0);
    // After a deletion the old text is looked for although it is gone; SelectTerm also gets
    // unfinished text from the search box, so its argument need not be a stored term.
    if (rc == 0)
        m_listView->SelectTerm(dlg.m_delete ? dlg.m_source : dlg.m_destination);
}

void CBrowserFrame::OnCombineTerms() {
    CBrowserDoc *doc = GetDoc();
    if (!CanEditTerms() || !m_listView)
        return;
    const std::vector<int> rows = m_listView->GetHighlightedRows();
    if (!TTermBrowserModel::CanCombine(int(rows.size()))) {
        UiMessageBox(TTermBrowserModel::kCombineLimitMessage, MB_OK | MB_ICONERROR);
        return;
    }
    if (rows.size() < 2)
        return;
    // The texts are copied before anything is changed, because combining terms alters the list and
    // the row numbers then no longer fit.
    std::vector<std::string> terms;
    for (int r : rows)
        terms.push_back(m_listView->GetRowText(r));
    TGlobalEdit edit(*doc->GetEngine(), GetKind());
    for (size_t i = 1; i < terms.size(); ++i) {
        if (terms[i].empty())
            continue;
        // The group is read anew in each round, because a combined term brings its own forms
        // along. Example: A, B and C are highlighted and C is a synonym of B; once B has joined A,
        // C is in the group and is skipped.
        std::vector<std::string> group;
        edit.ReadGroup(terms[0], group);
        if (std::find(group.begin(), group.end(), terms[i]) != group.end())
            continue; // a form of the same group, combined already
        // The first failure ends the loop. Terms combined in earlier rounds stay combined, and the
        // first term is shown in either case.
        if (!Report(edit.Combine(terms[0], terms[i]), "Combine Terms: " + terms[i]))
            break;
    }
    ShowEditedTerm(terms[0]);
}

void CBrowserFrame::ShowEditedTerm(const std::string &term) {
    // Goes out before the selection, so that a reload it sets off cannot move the list away from
    // the term afterwards.
    BroadcastReferenceChanged(0, 0);
    m_listView->SelectTerm(term);
    LoadSynonymsOfCurrentTerm();
}

void CBrowserFrame::OnAddSynonym() {
    CBrowserDoc *doc = GetDoc();
    if (!CanEditTerms() || !m_listView)
        return;
    const std::string term = m_listView->GetCurrentTermText();
    if (term.empty())
        return;
    CAddSynonymDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    TGlobalEdit edit(*doc->GetEngine(), GetKind());
    // A stored term joins with its whole group; a new text becomes a further form.
    int rc = edit.AddSynonym(term, dlg.m_text);
    // A text that is stored already is no error here but the sign to combine the two terms. The
    // code of Combine then replaces the first one, and only that is reported.
    if (rc == termlists::kTextInUse)
        rc = edit.Combine(term, dlg.m_text);
    Report(rc, std::string(kCaptionSynonyms) + ": " + dlg.m_text);
    ShowEditedTerm(term);
}

void CBrowserFrame::OnAddTerm() {
    CBrowserDoc *doc = GetDoc();
    if (!CanEditTerms() || !m_listView)
        return;
    CAddSynonymDlg dlg(this, "Add Term");
    if (dlg.DoModal() != IDOK)
        return;
    TDBMDataBase &db = *doc->GetEngine();
    TDBMSimpKey *key = db.GetKey(GetKind());
    // One write bracket covers both the search for an equal term and the addition, so the answer
    // of the search still holds when the term is added.
    TDBMWriteBracket write(db);
    int rc = write.BeginResult();
    TDBMString text(dlg.m_text);
    TDBMRecNum number;
    // Here 0 means that an equal term was found, so success of the search becomes the error code.
    if (rc == 0 && key->FindTermTextEqual(text, number) == 0)
        rc = termlists::kTextInUse;
    if (rc == 0)
        rc = key->AddTermText(TDBMString(dlg.m_text), number, 0, 0);
    // End is called only when every earlier step gave 0, and its own code is reported like theirs.
    if (rc == 0)
        rc = write.End();
    Report(rc, "Add Term: " + dlg.m_text);
    ShowEditedTerm(dlg.m_text);
}

void CBrowserFrame::OnExtractSynonym() {
    CBrowserDoc *doc = GetDoc();
    if (!CanEditTerms() || !m_synonymView)
        return;
    const std::string form = m_synonymView->GetSelectedForm();
    if (form.empty())
        return;
    TGlobalEdit edit(*doc->GetEngine(), GetKind());
    Report(edit.Extract(form), std::string(kCaptionSynonyms) + ": " + form);
    BroadcastReferenceChanged(0, 0);
    // The list keeps its current term; its synonyms are read again because the extracted form no
    // longer belongs to them.
    LoadSynonymsOfCurrentTerm();
}

void CBrowserFrame::OnCopyPeriodicals() {
    CBrowserDoc *doc = GetDoc();
    CDBHDatabaseList *list = CBrowserDoc::List();
    if (!CanEditTerms() || !list)
        return;
    // The list of open databases was made with the program's folder, whose "Term Lists" it
    // offers.
    CCopyPeriodicalsDlg dlg(list->GetProgramFolder(), this);
    // An empty path is treated like Cancel, so the import never starts without a source.
    if (dlg.DoModal() != IDOK || dlg.GetSourcePath().empty())
        return;
    // The source is a database (one open already is read through its handle) or a ".pst"
    // term list; what cannot be found, opened, read or written is told by the import.
    CProgressSteps progress(CStringTable::Instance().Get(shellstr::kCopyingPeriodicals), this);
    ImportJournalTermList(dlg.GetSourcePath(), *doc->GetEngine(), MergeQuestion(this), progress.Callback(),
                          list);
    // The result of the import is not looked at here, so the windows are told to read again in
    // either case.
    BroadcastReferenceChanged(0, 0);
}

void CBrowserFrame::OnCopyField() {
    CDBHDatabaseList *list = CBrowserDoc::List();
    if (!list || !m_listView)
        return;
    std::vector<std::string> terms;
    // Rows without text are left out, so the field is built from real terms only.
    for (int r : m_listView->GetHighlightedRows())
        if (std::string t = m_listView->GetRowText(r); !t.empty())
            terms.push_back(t);
    std::unique_ptr<TDBMBaseRefFieldType> value = TTermBrowserModel::BuildCopyField(GetKind(), terms);
    const int field = TTermBrowserModel::FieldOfKind(GetKind());
    // Either a missing value or a field of 0 means that there is nothing to copy, and no dialog
    // opens.
    if (!value || !field)
        return;
    // The dialog takes over the value, so `value` is empty from here on. The shown database need
    // not be writable, because this method only reads terms from it.
    CFieldAssignDlg dlg(field, std::move(value), *list, Services(), this, nullptr);
    dlg.DoModal();
}
