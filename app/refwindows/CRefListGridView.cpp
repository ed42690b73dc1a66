// The reference list grid: cells read on demand, marks, header sorting, the current
// reference sent to the docked views, and the reactions to the program's change messages.
#include "CRefListGridView.h"
#include "CommandIds.h"

#include <algorithm>

#include "CMainFrame.h"
#include "RefBatch.h"
#include "RefBibliography.h"
#include "RefListContext.h"
#include "RefListFormats.h"
#include "RefListIds.h"
#include "ShellDocuments.h"
#include "ShellServices.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/CDBHRefList.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMFieldValues.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_ctrlbars.h"
#include "ui_menu.h"
#include "ui_strings.h"

// Shows one tab's references in a read-only grid whose cells are fetched from the open-database
// list when the grid asks for them. Grid rows and m_currentRow count from 1 while list items count
// from 0, so a 1 is taken off wherever one becomes the other. A move to another row is noted with
// a time, and a timer later turns it into a hint to the document's other views, so that running
// through the list does not reload them at each step. Program messages and mark commands end in
// fresh counts and a redraw. OnInitialUpdate reads the list id that the rest relies on,
// OnActivateView makes this the current list and starts the timer, and OnDestroy saves the
// columns.
VL_IMPLEMENT_DYNCREATE(CRefListGridView, COGGridView)

namespace {

constexpr int kAttachmentsField = 34;
constexpr const char *kAttachmentMarker = "||||||";

// The database list answers 0 for success; a failure of any kind becomes null here, so callers
// test just the pointer.
CDBHDatabase *HandleOf(CDBHDatabaseList &list, uint16_t id) {
    CDBHDatabase *h = nullptr;
    if (list.GetDatabase(id, h) != 0)
        return nullptr;
    return h;
}

// Plain text on one line: line breaks dropped.
std::string OneLine(std::string text) {
    // Nothing takes the place of a dropped break: "one\r\ntwo" becomes "onetwo".
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
    return text;
}

} // namespace

CRefListGridView::CRefListGridView() {
    RegisterHandlers();
}

CRefListGridView::~CRefListGridView() = default;

// Runs from the constructor, before OnInitialUpdate has read m_id from the window. The handlers
// therefore capture `this` alone and look up the id, the services and the database each time they
// run.
void CRefListGridView::RegisterHandlers() {
    MapMessage(reflist::kMsgRefChanged, [this](WPARAM w, LPARAM) -> LRESULT {
        OnReferenceChanged(w);
        return 0;
    });
    MapMessage(reflist::kMsgRecordAdded, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnRecordAdded(w, l);
        return 0;
    });
    MapMessage(reflist::kMsgRecordDeleted, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnRecordDeleted(w, l);
        return 0;
    });
    MapMessage(reflist::kMsgRecordUpdated, [this](WPARAM w, LPARAM l) -> LRESULT {
        OnRecordUpdated(w, l);
        return 0;
    });
    MapMessage(reflist::kMsgFontChanged, [this](WPARAM, LPARAM) -> LRESULT {
        if (IShellServices *app = Services())
            StandardStyle().SetFont(app->GetDisplayFontName(), app->GetDisplayFontSize());
        Redraw();
        return 0;
    });
    MapMessage(reflist::kMsgColumnsChanged, [this](WPARAM, LPARAM) -> LRESULT {
        const BOOL locked = LockUpdate(TRUE);
        // The old count tells at the end whether columns were lost; if so, the current row is
        // selected afresh for the narrower grid. SelectSingleRow counts from 0, hence the minus 1.
        const ROWCOL before = GetColCount();
        LoadColumns();
        SetColCount(static_cast<ROWCOL>(m_columns.GetCount() + 1));
        ApplyWidths();
        LockUpdate(locked);
        m_rowRefItem = -1;
        Redraw();
        if (GetColCount() < before && m_currentRow > 0)
            SelectSingleRow(m_currentRow - 1);
        return 0;
    });
    MapMessage(reflist::kMsgWidthsChanged, [this](WPARAM w, LPARAM) -> LRESULT {
        const uint16_t id = static_cast<uint16_t>(w);
        // The view that sent the message has these widths already, and pseudo lists neither follow
        // nor influence the others here. The columns are reloaded at once, but the grid takes on
        // the new widths at the next activation, which checks m_layoutChanged.
        if (id != m_id && !reflist::IsPseudoList(id) && !reflist::IsPseudoList(m_id)) {
            m_layoutChanged = true;
            LoadColumns();
        }
        return 0;
    });
    MapMessage(reflist::kMsgMayCloseDb, [this](WPARAM w, LPARAM l) -> LRESULT {
        // The second word of the record is the may-close flag; any window may clear it.
        auto *permission = reinterpret_cast<int32_t *>(l);
        // The flag is cleared here and never set, so a refusal by another window stands. Testing
        // it before MayCloseDatabase also means that nothing more is asked once somebody has
        // refused. The record belongs to the sender and must stay valid while the message is
        // handled.
        if (static_cast<uint16_t>(w) == m_id && permission && permission[1] && !MayCloseDatabase())
            permission[1] = 0;
        return 0;
    });
    MapCommand(kCmdToggleMark, [this] {
        ROWCOL row = 0, col = 0;
        if (GetCurrentCell(row, col))
            ToggleMarkAtRow(static_cast<int>(row));
    });
    MapCommand(kCmdNewReference, [this] {
        IShellServices *app = Services();
        CDBHDatabaseList *list = RefDatabases(app);
        if (!app || !list)
            return;
        CRefEditRequest request;
        request.database = list->GetListCurrentHandle();
        app->OpenNewReferenceEditor(request);
    });
    MapUpdate(kCmdNewReference, [this](CCmdUI *ui) {
        CDBHDatabase *db = GetListDatabase();
        ui->Enable(db && !db->IsReadOnly());
    });
    for (UINT id : {kCmdToggleMark, kCmdMarkAll, kCmdCopy})
        MapUpdate(id, [this](CCmdUI *ui) { ui->Enable(m_rowCount > 0); });
    MapUpdate(kCmdClearMarks, [this](CCmdUI *ui) { ui->Enable(m_markedCount > 0); });
    MapCommand(kCmdMarkAll, [this] { MarkAll(); });
    MapCommand(kCmdClearMarks, [this] { ClearAllMarks(); });
    MapCommand(kCmdCopy, [this] { Copy(); });
    MapCommand(kCmdDelete, [this] { OnDelete(); });
    MapUpdate(kCmdDelete, [this](CCmdUI *ui) {
        CDBHDatabase *db = GetListDatabase();
        ui->Enable(m_rowCount > 0 && db && !db->IsReadOnly());
    });
    MapCommand(kCmdSaveAs, [this] { OnSaveAs(); });
    MapUpdate(kCmdSaveAs, [this](CCmdUI *ui) {
        CDBHDatabase *db = GetListDatabase();
        // Ids from 253 up are the result lists, which are left out even where a database handle is
        // found for them.
        ui->Enable(db && m_id < 253 && db->GetType() == TDBMDataBase::kKindTemporary && m_rowCount > 0);
    });
    MapCommand(kCmdConvertLinks, [this] { OnConvertLinks(); });
    MapCommand(kCmdExport, [this] { OnExport(); });
    MapUpdate(kCmdExport, [this](CCmdUI *ui) { ui->Enable(m_rowCount > 0 && !reflist::IsPseudoList(m_id)); });
    MapMessage(WM_DROPFILES, [this](WPARAM w, LPARAM) -> LRESULT {
        // The word is a pointer to a vector of paths here, not the HDROP handle Windows itself
        // passes with this message. The vector is only read and stays the sender's.
        if (const auto *paths = reinterpret_cast<const std::vector<std::string> *>(w))
            OnDropFiles(*paths);
        return 0;
    });
    MapCommand(kCmdPrintAbbreviatedList, [this] { OnFilePrint(); });
    MapUpdate(kCmdPrintAbbreviatedList, [this](CCmdUI *ui) { ui->Enable(m_rowCount > 0); });
    RegisterBibliographyHandlers();
    RegisterLinkHandlers();
    RegisterEditorHandlers();
}

// ---- set-up ----

IRefListGridHost *CRefListGridView::GetGridHost() const {
    // The view sits inside the tab window, so the host is searched for up the whole parent chain
    // by its interface, not at a fixed depth. Callers must cope with null, which means that no
    // ancestor is a host.
    for (CWnd *w = GetParent(); w; w = w->GetParent())
        if (auto *host = dynamic_cast<IRefListGridHost *>(w))
            return host;
    return nullptr;
}

// A view without a host counts as active, so it still shows its references when used on its own.
// This asks the frame which tab is in front; m_currentTab is a separate flag that OnActivateView
// keeps.
bool CRefListGridView::IsActiveTabView() const {
    IRefListGridHost *frame = GetGridHost();
    return !frame || frame->GetActiveGridView() == this;
}

// Looked up on each call and not kept, so a handle is not held on to after its database closes.
// Null is an ordinary answer that callers check for.
CDBHDatabase *CRefListGridView::GetListDatabase() const {
    CDBHDatabaseList *list = RefDatabases(Services());
    return list ? HandleOf(*list, m_id) : nullptr;
}

void CRefListGridView::OnInitialUpdate() {
    // The window's control id is the list id. It has to be read first, because the parameters,
    // columns, counts and database below are all found by it.
    m_id = static_cast<uint16_t>(GetDlgCtrlID());
    // The document's parameter object is attached before the base set-up so that the base works
    // with it. The false leaves its deletion to the document; OnDestroy undoes this arrangement.
    if (auto *doc = DynamicDowncast<CZorlDoc>(GetDocument()))
        if (CGridHandler *param = doc->GetGridParams().Add(m_id))
            SetParam(param, false);
    COGGridView::OnInitialUpdate();
    RegisterControl(GRID_CTRL_CHECKBOX, std::make_unique<CGXCheckBox>(this, GRID_CTRL_CHECKBOX));
    GetParam()->EnableUndo(false);
    LoadColumns();
    // One column more than the fields, for the marks: with 5 fields there are 6 columns, and field
    // i stands in column i + 2. Column 1, the marks, stays in view as the frozen one.
    SetColCount(static_cast<ROWCOL>(m_columns.GetCount() + 1));
    SetFrozenCols(1);
    SetReadOnly(TRUE);
    if (IShellServices *app = Services())
        StandardStyle().SetFont(app->GetDisplayFontName(), app->GetDisplayFontSize());
    ApplyWidths();
    CDBHDatabaseList *list = RefDatabases(Services());
    SetRowCountLocked(list ? list->GetRecordCount(m_id) : 0);
    // Column 2 is the first field column. SelectSingleRow(0) and m_currentRow = 1 mean the same
    // row, counted from 0 and from 1. No hint goes out yet; the other views learn of the row when
    // this view is activated.
    if (m_rowCount > 0) {
        SetCurrentCell(1, 2, GX_NOSETFOCUS);
        SelectSingleRow(0);
        m_currentRow = 1;
    }
    RereadCounts();
    if (CDBHDatabase *db = GetListDatabase(); db && !db->IsReadOnly() && !reflist::IsPseudoList(m_id))
        DragAcceptFiles(TRUE);
    // A person drags the selected references with the mouse (to a tab, or another program).
    UiDragDrop::Instance().AllowDragFrom(GetSafeHwnd(), true);
    // The scroll tip shows the first sort key of the list.
    m_scrollTipField = 4;
    // Field 4 stands unless something better is known: a stored order beginning with 5 gives field
    // 5, one beginning with 0 means no order and leaves 4, and the imported list takes 2 whatever
    // is stored. The range test after this block turns anything outside 1..37 back into 4.
    if (CDBHDatabase *db = GetListDatabase()) {
        int32_t order[6] = {};
        db->GetStoredSortOrder(order);
        if (m_id == reflist::kImportedId)
            m_scrollTipField = 2;
        else if (order[0] != 0)
            m_scrollTipField = order[0];
    }
    if (m_scrollTipField < 1 || m_scrollTipField > 37)
        m_scrollTipField = 4;
}

void CRefListGridView::LoadColumns() {
    // Clearing before the defaults keeps a load that failed halfway from leaving columns behind.
    // The field kinds are set after loading because they belong to the columns now present, and
    // FieldText picks its way of making text by them. A caller still has to bring the grid's
    // column count and widths into line.
    if (!m_columns.Load(m_id)) {
        m_columns.Clear();
        m_columns.LoadDefaults();
    }
    CDBHDatabase *db = GetListDatabase();
    m_columns.SetFieldKinds(db ? db->GetDatabaseDef() : nullptr);
    if (reflist::IsPseudoList(m_id))
        m_columns.LoadSortDirections(m_id);
}

void CRefListGridView::ApplyWidths() {
    m_layoutChanged = false;
    // The core method is called directly, past this class's StoreColWidth, since these widths come
    // from m_columns and need not be written back to it.
    CGXGridCore::StoreColWidth(1, kMarkColumnWidth);
    // The read request is rebuilt together with the widths, so that ReadRow asks for the fields on
    // show, plus field 1 in every case. A new column that is missing from the request would not be
    // read.
    m_request = TDBMRefRequest();
    for (int i = 0; i < m_columns.GetCount(); ++i) {
        const CColInfo &c = m_columns.GetAt(i);
        CGXGridCore::StoreColWidth(static_cast<ROWCOL>(i + 2), c.width);
        m_request.Set(c.field, 1);
    }
    m_request.Set(1, 1);
    // The remembered row was read with the old request and may lack a field that is now shown.
    m_rowRefItem = -1;
}

void CRefListGridView::FitLastColumn() {
    const ROWCOL cols = GetColCount();
    if (cols < 2)
        return;
    // Column 0, the row header, counts towards the total. With a total of 500 in a client area 640
    // wide, a last column of 80 grows by 140 to 220. When the columns already fill the width
    // nothing is changed, so this widens but never narrows. The new width goes through
    // StoreColWidth and so reaches m_columns as well.
    int total = 0;
    for (ROWCOL c = 0; c <= cols; ++c)
        total += GetColWidth(c);
    CRect rc = GetGridClientRect();
    if (total < rc.Width())
        StoreColWidth(cols, GetColWidth(cols) + rc.Width() - total);
}

void CRefListGridView::OnSize(UINT type, int cx, int cy) {
    COGGridView::OnSize(type, cx, cy);
    // Sizes can arrive while no parameter object is attached, and the code below reads the row
    // height from it.
    if (!GetParam())
        return;
    const BOOL locked = LockUpdate(TRUE);
    if (m_firstSize) {
        m_firstSize = false;
        ApplyWidths();
    }
    FitLastColumn();
    LockUpdate(locked);
    const int rowHeight = std::max(1, GetParam()->m_nDefaultRowHeight);
    // The number of rows that fit plus 3: a height of 400 with rows of 20 gives 23. It bounds the
    // queue of recently drawn records and tells OnRecordAdded when the whole list fits the window.
    // The row height is held to at least 1 to avoid dividing by zero.
    m_cacheLimit = std::max(0, cy) / rowHeight + 3;
}

void CRefListGridView::SetRowCountLocked(int rows) {
    // The earlier lock state is kept and put back, not simply switched off, so this can run inside
    // a caller that has locked updates itself, as OnActivateView does.
    const BOOL locked = LockUpdate(TRUE);
    SetRowCount(static_cast<ROWCOL>(std::max(0, rows)));
    LockUpdate(locked);
    m_rowCount = std::max(0, rows);
    // After a change of count the same item number may mean another record, so the remembered row
    // is given up.
    m_rowRefItem = -1;
}

// Refreshes the view's numbers but does not resize the grid. Where the number of rows may have
// changed, SetRowCountLocked must come first, or the grid and m_rowCount would disagree.
void CRefListGridView::RereadCounts() {
    CDBHDatabaseList *list = RefDatabases(Services());
    m_rowCount = list ? list->GetRecordCount(m_id) : 0;
    m_markedCount = list ? list->GetMarkedCount(m_id, 1) : 0;
    UpdateStatusPanes();
}

void CRefListGridView::UpdateStatusPanes() {
    IRefListGridHost *frame = GetGridHost();
    // All tabs share the frame's status bar, so a list in the background must not write its counts
    // there.
    if (!frame || !IsActiveTabView())
        return;
    frame->SetStatusCounts(m_currentRow > 0 ? m_currentRow : 0, m_rowCount, m_markedCount);
}

void CRefListGridView::OnDestroy() {
    KillTimer(reflist::kShowTimer);
    UiDragDrop::Instance().AllowDragFrom(GetSafeHwnd(), false);
    m_columns.Save(m_id);
    // The base class still needs a parameter object while it shuts down. The view therefore takes
    // a copy that it owns before the document's entry is removed. If the document's entry is not
    // the object in use here, both are left as they are.
    if (auto *doc = DynamicDowncast<CZorlDoc>(GetDocument()))
        if (doc->GetGridParams().Lookup(m_id) == GetParam())
            SetParam(new CGXGridParam(*GetParam()), true), doc->GetGridParams().Remove(m_id);
    COGGridView::OnDestroy();
}

// ---- cells ----

const TDBMReference *CRefListGridView::ReadRow(int item) {
    // The cells of a row are usually asked for one after another, so one read serves them all.
    // Failures are remembered too: an unreadable row is not tried again for each cell. Whatever
    // changes the order, the records or the request must set m_rowRefItem to -1. The pointer
    // returned is good until another row is read.
    if (item == m_rowRefItem)
        return m_rowRefOk ? &m_rowRef : nullptr;
    m_rowRefItem = item;
    m_rowRefOk = false;
    CDBHDatabaseList *list = RefDatabases(Services());
    TDBMRecNum rec;
    WORD_ID member = 0;
    if (!list || ListRecordAt(*list, m_id, item, rec, member) != 0)
        return nullptr;
    // The record is read from the database it lives in, which in a pseudo list is not the one
    // named by m_id.
    CDBHDatabase *db = HandleOf(*list, member);
    if (!db)
        return nullptr;
    // The bits above the mask are not part of the record number and must go before the database is
    // asked.
    TDBMRecNum n(rec.Get() & reflist::kRecordMask);
    ++m_rowReads;
    m_rowRefOk = db->ReadReference(n, m_rowRef, m_request, 0) == 0;
    return m_rowRefOk ? &m_rowRef : nullptr;
}

std::string CRefListGridView::FieldText(const TDBMReference &ref, int field, int kind) {
    const TDBMBaseRefFieldType *v = ref.GetField(field);
    if (!v || v->IsEmpty())
        return {};
    std::string text;
    // The kind set by SetFieldKinds decides how the value becomes text. Where the value is not of
    // the class that the kind calls for, the cast gives null and the cell stays blank; a kind not
    // listed here is blank as well.
    switch (kind) {
    case 1:
        if (auto *t = dynamic_cast<const TDBMRefTypeFieldType *>(v)) {
            TDBMString name;
            if (CDBHDatabase *db = GetListDatabase())
                db->GetRefTypeName(name, t->GetRefType());
            text = name.GetString();
        }
        break;
    case 3:
        // The last index is itself valid, hence the <=. Empty terms leave no separator behind:
        // "a", "" and "b" give "a; b".
        if (auto *terms = dynamic_cast<const TDBMRepeatingSimpKeyType *>(v))
            for (int i = 0; i <= terms->GetLastIndex(); ++i)
                if (const TDBMBasicSimpKeyType *t = terms->GetTerm(i)) {
                    std::string one;
                    t->GetPlainText(one);
                    if (!one.empty())
                        text += (text.empty() ? "" : "; ") + one;
                }
        break;
    case 9:
        if (auto *r = dynamic_cast<const TDBMReprintType *>(v))
            if (CDBHDatabase *db = GetListDatabase(); db && db->GetDatabaseDef())
                db->GetDatabaseDef()->GetReprintStatusText(text, r->GetStatus());
        break;
    case 2:
    case 4:
    case 5:
    case 6:
    case 8:
        v->GetPlainText(text);
        break;
    default:
        return {};
    }
    text = OneLine(text);
    // The marker is added after the line breaks are gone, and only where there is text, so a
    // reference without attachments keeps an empty cell.
    if (field == kAttachmentsField && !text.empty())
        text += kAttachmentMarker;
    return text;
}

void CRefListGridView::RememberDrawn(uint32_t record) {
    // The oldest entry makes room: with a limit of 23, the 24th draw pushes out the first. A
    // record drawn twice is held twice. While the limit is still 0 nothing is dropped.
    if (m_cacheLimit > 0 && static_cast<int>(m_recentlyDrawn.size()) >= m_cacheLimit)
        m_recentlyDrawn.pop_front();
    m_recentlyDrawn.push_back(record);
}

bool CRefListGridView::IsRecentlyDrawn(uint32_t record) const {
    // Both sides are masked, because a number from a message and one from the list may differ in
    // the upper bits and still mean the same record.
    const uint32_t n = record & reflist::kRecordMask;
    return std::any_of(m_recentlyDrawn.begin(), m_recentlyDrawn.end(),
                       [n](uint32_t r) { return (r & reflist::kRecordMask) == n; });
}

bool CRefListGridView::IsOnScreen(uint32_t record) {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return false;
    // Asks the list itself about each row in view, so it also finds a record that has moved there
    // since the last paint, which IsRecentlyDrawn cannot know. With top row 11, 20 visible rows
    // and 25 in the grid, rows 11 to 25 are tried, which are items 10 to 24.
    const ROWCOL top = GetTopRow();
    const ROWCOL last = std::min<ROWCOL>(GetRowCount(), top + CalcVisibleRows());
    for (ROWCOL row = top; row >= 1 && row <= last; ++row) {
        TDBMRecNum rec;
        if (list->GetRecNumAt(m_id, static_cast<int>(row - 1), rec, 1) == 0 &&
            (rec.Get() & reflist::kRecordMask) == (record & reflist::kRecordMask))
            return true;
    }
    return false;
}

std::string CRefListGridView::GetItemText(int item, ROWCOL col) {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return {};
    // A database tab that is neither the current tab nor the list's current database answers with
    // blanks, which spares reading records for a list in the background. Pseudo lists are exempt.
    if (!reflist::IsPseudoList(m_id) && !m_currentTab && list->GetCurrentId() != m_id)
        return {};
    if (item < 0 || item >= m_rowCount)
        return {};
    if (col == 1) {
        // Asking for the mark column is what counts as drawing a row. RenderSelectionTo starts at
        // column 2, so copying references does not enter them in the queue.
        TDBMRecNum rec;
        if (list->GetRecNumAt(m_id, item, rec, 1) == 0)
            RememberDrawn(rec.Get());
        return list->IsMarked(m_id, item) ? "1" : "0";
    }
    const int index = static_cast<int>(col) - 2;
    if (index < 0 || index >= m_columns.GetCount())
        return {};
    const TDBMReference *ref = ReadRow(item);
    if (!ref)
        return {};
    const CColInfo &c = m_columns.GetAt(index);
    return FieldText(*ref, c.field, c.fieldKind);
}

std::string CRefListGridView::GetColumnTitle(ROWCOL col) {
    // Columns 0 and 1 give a negative index and so have no title.
    const int index = static_cast<int>(col) - 2;
    if (index < 0 || index >= m_columns.GetCount())
        return {};
    TDBMString plain;
    TDBMString(m_columns.GetAt(index).header).GetPlainText(plain, 1, 0);
    return plain.GetString();
}

BOOL CRefListGridView::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode) {
    const BOOL ok = COGGridView::GetStyleRowCol(row, col, style, mode);
    // Done after the base call so that the base style cannot replace the check box. Row 0 is the
    // header and gets none. The box takes its state from the "1" or "0" that GetItemText gives for
    // this column.
    if (mode != gxRemove && col == 1 && row >= 1)
        style.SetControl(GRID_CTRL_CHECKBOX);
    return ok;
}

// ---- the current reference ----

void CRefListGridView::SendHint(UINT kind, uint32_t record, uint16_t databaseId) {
    // The hint carries two ids: m_id, the list it comes from, and databaseId, the database holding
    // the record. They differ when a pseudo list shows a record of one of the databases.
    CGXGridHint hint(kind, m_id);
    hint.m_dwParam = record;
    hint.m_nRow1 = databaseId;
    if (CDocument *doc = GetDocument()) {
        // Passing `this` as the sender keeps the hint from coming back to this view. The title is
        // refreshed afterwards, when the docked editor has already had the hint.
        doc->UpdateAllViews(this, 0, &hint);
        if (auto *zorl = DynamicDowncast<CZorlDoc>(doc))
            zorl->UpdateTitle(zorl->GetDockedEditor());
    }
}

bool CRefListGridView::IsSingleRowSelected() const {
    return GetSelectedDataRows().size() == 1;
}

std::vector<int> CRefListGridView::GetSelectedDataRows() const {
    // The answer counts from 1 and holds just rows with a reference: out of 10 rows, a selection
    // of 0, 3 and 11 gives 3. With nothing usable selected the current row stands in, so a command
    // acts on the row the person is on. The answer is empty only when there is no valid current
    // row either.
    std::vector<int> rows;
    for (ROWCOL r : GetSelectedRows())
        if (r >= 1 && static_cast<int>(r) <= m_rowCount)
            rows.push_back(static_cast<int>(r));
    if (rows.empty() && m_currentRow >= 1 && m_currentRow <= m_rowCount)
        rows.push_back(m_currentRow);
    return rows;
}

std::vector<uint32_t> CRefListGridView::CollectSelectedRecords() const {
    std::vector<uint32_t> records;
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return records;
    // Each record is packed with the id of its database, so the result stays meaningful when the
    // list is sorted later. Rows whose record cannot be found are left out, and the result may be
    // shorter than the selection.
    for (int row : GetSelectedDataRows()) {
        TDBMRecNum rec;
        WORD_ID member = 0;
        if (ListRecordAt(*list, m_id, row - 1, rec, member) == 0)
            records.push_back(reflist::PackRecord(rec.Get(), member));
    }
    return records;
}

// Takes a row counted from 1. A row past the end becomes the last one; an empty list, a row of 0
// or a record that cannot be found sends the "no record" hint, so the other views do not go on
// showing an old reference.
void CRefListGridView::ShowReferenceAtRow(int row, UINT hintKind) {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (row > m_rowCount)
        row = m_rowCount;
    if (!list || row <= 0) {
        m_currentRecord = 0;
        SendHint(reflist::kHintNoRecord, 0xFFFFFFFFu, m_id);
        UpdateStatusPanes();
        return;
    }
    TDBMRecNum rec;
    WORD_ID member = 0;
    if (ListRecordAt(*list, m_id, row - 1, rec, member) != 0) {
        m_currentRecord = 0;
        SendHint(reflist::kHintNoRecord, 0xFFFFFFFFu, m_id);
        return;
    }
    m_currentRecord = reflist::PackRecord(rec.Get(), member);
    const uint32_t n = rec.Get() & reflist::kRecordMask;
    if (GetSelectedDataRows().size() <= 1) {
        SendHint(hintKind, n, member);
    } else {
        // With several rows selected the other views show none of them. The value 10 makes OnTimer
        // come back here at its next tick, again and again, so that the reference appears soon
        // after the selection shrinks to one row.
        SendHint(reflist::kHintNoRecord, n, m_id);
        m_rowChangeTime = 10;
    }
    // The record's own database becomes the selected one, also when the reference was picked in a
    // pseudo list.
    if (!reflist::IsPseudoList(member))
        list->SelectDatabase(member);
    UpdateStatusPanes();
}

void CRefListGridView::ShowReferenceNow(int row, UINT hintKind) {
    // Cleared before the call and not after it, because ShowReferenceAtRow may set the value to 10
    // again and that request must survive.
    m_rowChangeTime = 0;
    ShowReferenceAtRow(row, hintKind);
}

void CRefListGridView::OnMovedCurrentCell(ROWCOL row, ROWCOL) {
    if (row < 1)
        return;
    m_currentRow = static_cast<int>(row);
    // m_rowChangeTime has two reserved values: 0 for nothing waiting and 10 for "show at the next
    // tick". The maximum with 11 keeps a very early clock reading from being taken for either.
    m_rowChangeTime = std::max<uint64_t>(UiContext::Get().Now(), 11);
    UpdateStatusPanes();
}

void CRefListGridView::OnTimer(UINT id) {
    if (id != reflist::kShowTimer)
        return;
    const uint64_t now = UiContext::Get().Now();
    // A move is passed on once the clock has advanced by more than 200 without another move: after
    // a move at 5000, a tick at 5150 waits and one at 5201 shows the row. Each further move starts
    // the wait again.
    if (m_rowChangeTime && (m_rowChangeTime == 10 || now - m_rowChangeTime > 200) && m_currentRow > 0 &&
        m_currentTab) {
        m_rowChangeTime = 0;
        ShowReferenceAtRow(m_currentRow, reflist::kHintShowRecord);
    }
}

// ---- mouse and keys ----

BOOL CRefListGridView::OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, CPoint) {
    if (row == 0) {
        if (m_rowCount == 0)
            return TRUE;
        if (col == 1)
            SortByMarks();
        else if (col >= 2)
            SortByColumn(col);
        return TRUE;
    }
    if (static_cast<int>(row) > m_rowCount)
        return TRUE;
    // A click on a mark changes the mark alone; the selection and the current row stay as they
    // were.
    if (col == 1) {
        ToggleMarkAtRow(static_cast<int>(row));
        return TRUE;
    }
    const bool ctrl = (flags & MK_CONTROL) != 0;
    ROWCOL from = 0, fromCol = 0;
    if ((flags & MK_SHIFT) && GetClickAnchor(from, fromCol)) {
        // Shift: the rows from the last click without Shift to this one (with Ctrl:
        // added to what was selected).
        if (!ctrl)
            ClearSelection();
        // The smaller row goes first so that the range also works upwards: an anchor at row 8 and
        // a click on row 3 select 3 to 8.
        SelectRange(CGXRange::Span(std::min(from, row), 1, std::max(from, row), GetColCount()), TRUE, FALSE);
    } else if (!ctrl) {
        SelectSingleRow(static_cast<int>(row) - 1);
    } else {
        SelectRange(CGXRange::Span(row, 1, row, GetColCount()), TRUE, FALSE);
    }
    m_currentRow = static_cast<int>(row);
    // A plain click on the row that is already shown has nothing waiting and sends no second hint.
    // Ctrl and Shift change how many rows are selected, so the hint is worked out again even if
    // the current row is the same.
    if (m_rowChangeTime || ctrl || (flags & MK_SHIFT)) {
        m_rowChangeTime = 0;
        ShowReferenceAtRow(m_currentRow, reflist::kHintShowRecord);
    }
    return TRUE;
}

BOOL CRefListGridView::OnLButtonDblClkRowCol(ROWCOL row, ROWCOL, UINT, CPoint) {
    if (row == 0 || static_cast<int>(row) > m_rowCount)
        return FALSE;
    // The row under the mouse is what opens: when the view missed the first click of
    // the pair, the selection still holds the row chosen before it.
    const std::vector<int> selected = GetSelectedDataRows();
    if (std::find(selected.begin(), selected.end(), static_cast<int>(row)) == selected.end()) {
        SelectSingleRow(static_cast<int>(row) - 1);
        m_currentRow = static_cast<int>(row);
        // Makes the test below true, so the other views get this row at once and not after the
        // usual wait.
        m_rowChangeTime = 10;
    }
    if (m_rowChangeTime)
        ShowReferenceNow(m_currentRow, reflist::kHintShowRecord);
    if (IShellServices *app = Services()) {
        app->ForceNewEditorWindow();
        CDBHDatabaseList *list = RefDatabases(Services());
        // The records are collected once, before the first editor opens, so a change of selection
        // or order while the editors open cannot alter which references are meant.
        for (uint32_t packed : CollectSelectedRecords())
            if (list)
                app->FindOrOpenReferenceEditor(reflist::MemberOf(packed), packed & reflist::kRecordMask,
                                               TRUE);
    }
    return TRUE;
}

BOOL CRefListGridView::OnRButtonClickedRowCol(ROWCOL, ROWCOL, UINT, CPoint pt) {
    ShowContextMenu(pt);
    return TRUE;
}

void CRefListGridView::ShowContextMenu(CPoint at) {
    std::string title;
    if (IRefListGridHost *frame = GetGridHost())
        title = frame->GetTabLabel(m_id);
    CMenu popup;
    popup.AppendMenu(MF_STRING, kCmdEdit, "&Edit...\tEnter");
    popup.AppendMenu(MF_STRING, kCmdNewReference, "&New...\tIns");
    popup.AppendMenu(MF_STRING, kCmdDelete, "&Delete...\tDel");
    popup.AppendMenu(MF_STRING, kCmdDuplicate, "Du&plicate...\tCtrl+D");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, kCmdToggleMark, "Toggle &Mark\tSpace");
    popup.AppendMenu(MF_STRING, kCmdMarkAll, "Mark &All");
    popup.AppendMenu(MF_STRING, kCmdClearMarks, "C&lear All Marks");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(MF_STRING, kCmdCopy, "&Copy\tCtrl+C");
    // A found or imported reference goes into a database of one's own from here too.
    popup.AppendMenu(MF_STRING, kCmdCopyBetween, "&Copy Between Databases...");
    popup.AppendMenu(MF_SEPARATOR);
    popup.AppendMenu(
        MF_STRING, kCmdCloseList,
        FormatPlaceholders(reflist::IsPseudoList(m_id) ? "&Close %1 Reference List" : "&Close %1 Database",
                           {title}));
    // The point comes in client coordinates, while a popup menu is placed in screen coordinates.
    ClientToScreen(&at);
    CWnd *owner = GetNonChildAncestor();
    popup.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, owner ? owner : this);
}

BOOL CRefListGridView::ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) {
    const bool ctrl = (UiContext::Get().Modifiers() & UI_MOD_CONTROL) != 0;
    const bool shift = (UiContext::Get().Modifiers() & UI_MOD_SHIFT) != 0;
    // F10 normally arrives as a system key, so both messages are accepted.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && key == VK_F10 && shift) {
        ShowContextMenu(CPoint{5, 5});
        return TRUE;
    }
    if (message == WM_KEYDOWN && !ctrl) {
        if (key == VK_SPACE) {
            if (m_currentRow > 0)
                ToggleMarkAtRow(m_currentRow);
            return TRUE;
        }
        // The key counts as handled even when nothing can be deleted; otherwise the base grid
        // would get it and act on it in its own way.
        if (key == VK_DELETE) {
            if (CDBHDatabase *db = GetListDatabase(); db && !db->IsReadOnly() && m_rowCount > 0)
                OnDelete();
            return TRUE;
        }
        if (key == VK_RETURN) {
            // Enter goes the way of a double click on the current row, or on row 1 if there is
            // none yet.
            if (m_rowCount > 0)
                OnLButtonDblClkRowCol(static_cast<ROWCOL>(std::max(1, m_currentRow)), 2, 0, {});
            return TRUE;
        }
    }
    // The base class moves the current cell for the remaining keys. Comparing it with m_currentRow
    // afterwards shows whether the row changed; if so, the selection follows and the delayed
    // showing starts.
    const BOOL handled = COGGridView::ProcessKeys(message, key, repeat, flags);
    ROWCOL row = 0, col = 0;
    if (handled && GetCurrentCell(row, col) && static_cast<int>(row) != m_currentRow && row >= 1) {
        SelectSingleRow(static_cast<int>(row) - 1);
        OnMovedCurrentCell(row, col);
    }
    return handled;
}

// ---- sorting and marks ----

void CRefListGridView::SortByColumn(ROWCOL col) {
    CDBHDatabaseList *list = RefDatabases(Services());
    const int index = static_cast<int>(col) - 2;
    if (!list || index < 0 || index >= m_columns.GetCount() || m_rowCount == 0)
        return;
    CDBHDatabase *db = GetListDatabase();
    if (db && db->GetType() == TDBMDataBase::kKindTemporary && db->IsReadOnly()) {
        UiMessageBox("Sort cannot be complete until all records have been downloaded.", MB_OK);
        return;
    }
    CColInfo &c = m_columns.GetAt(index);
    // The value -1 means that no header has been used yet. The order stored in the database is
    // then taken as the previous one, so that the first click on the column already sorted by
    // turns its direction round.
    if (m_firstSortField == -1) {
        int32_t order[6] = {};
        if (db)
            db->GetStoredSortOrder(order);
        m_firstSortField = order[0];
        if (order[0] == c.field)
            c.sortDirection = order[1];
    }
    m_scrollTipField = c.field;
    const int previous = m_sortOrder[0] ? m_sortOrder[0] : m_firstSortField;
    // A new column starts with direction 1, and a click on the same one switches between 1 and 0.
    // With a stored order of 5, 1, a click on field 5 gives 0, a click on field 4 then gives 1,
    // and a second click on 4 gives 0.
    const int direction = previous == c.field ? (c.sortDirection ? 0 : 1) : 1;
    c.sortDirection = direction;
    // Fields and directions alternate. Field 5 is the second key, except when it is the first one;
    // then field 4 takes that place.
    const int32_t order[6] = {c.field, direction, c.field == 5 ? 4 : 5, 1, 0, 1};
    std::copy(order, order + 6, m_sortOrder);
    // A copy, because sorting may clear the selection. It is put back by row position, so the same
    // rows are selected with whatever references now stand in them; for the same reason the
    // current row is shown anew below.
    const CGXRangeList selection = GetSelection();
    list->SortList(m_id, m_sortOrder);
    if (GetSelection().empty())
        for (const CGXRange &r : selection)
            SelectRange(r, TRUE, FALSE);
    m_rowRefItem = -1;
    m_rowChangeTime = 0;
    ShowReferenceAtRow(m_currentRow, reflist::kHintShowRecord);
    Redraw();
}

void CRefListGridView::SortByMarks() {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list || m_rowCount == 0)
        return;
    list->SortMarkedFirst(m_id);
    m_rowRefItem = -1;
    m_rowChangeTime = 0;
    ShowReferenceAtRow(m_currentRow, reflist::kHintShowRecord);
    Redraw();
}

void CRefListGridView::ToggleMarkAtRow(int row) {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list || row < 1 || row > m_rowCount)
        return;
    list->SetMark(m_id, row - 1, list->IsMarked(m_id, row - 1) ? 0 : 1);
    RereadCounts();
    Redraw();
}

void CRefListGridView::MarkAll() {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return;
    list->MarkAll(m_id, 1);
    RereadCounts();
    Redraw();
}

void CRefListGridView::ClearAllMarks() {
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list || list->GetMarkedCount(m_id, 1) == 0)
        return;
    list->MarkAll(m_id, 0);
    RereadCounts();
    Redraw();
}

// ---- widths ----

BOOL CRefListGridView::StoreColWidth(ROWCOL col, int width) {
    if (col == 1)
        width = kMarkColumnWidth; // the mark column keeps its width
    const BOOL ok = COGGridView::StoreColWidth(col, width);
    // Width changes that pass through here are kept in m_columns and are saved with it. Code that
    // must not touch the stored layout, such as printing, calls the core method instead.
    const int index = static_cast<int>(col) - 2;
    if (index >= 0 && index < m_columns.GetCount())
        m_columns.GetAt(index).width = width;
    return ok;
}

void CRefListGridView::OnUserColWidthChanged(ROWCOL col) {
    // The order matters: the last column is fitted first so that its final width is saved, and the
    // save precedes the message because the other lists reload their columns on receiving it.
    FitLastColumn();
    m_columns.Save(m_id);
    if (CWinApp *app = CWinApp::GetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessageToDescendants(reflist::kMsgWidthsChanged, m_id, 0);
}

// ---- printing the list ----

void CRefListGridView::OnBeginPrinting(CDC *dc, CPrintInfo *info) {
    const BOOL locked = LockUpdate(TRUE);
    GetParam()->m_printMargins = CRect{72, 72, 36, 36};
    // The marks are hidden on paper. Here and below the core method is used, so m_columns keeps
    // the screen widths and ApplyWidths can restore them in OnEndPrinting.
    CGXGridCore::StoreColWidth(1, 0);
    int units = 0;
    // The page width is shared out by field kind. Kinds 2, 4 and 5 make 1 + 3 + 8 = 12 units; with
    // 1215 printable, a unit is (1215 - 15) / 12 = 100 and the columns become 100, 300 and 800
    // wide.
    auto unitsOf = [](int kind) { return kind == 2 || kind == 6 ? 1 : kind == 5 ? 8 : 3; };
    for (int i = 0; i < m_columns.GetCount(); ++i)
        units += unitsOf(m_columns.GetAt(i).fieldKind);
    const int printable = dc ? dc->GetDeviceCaps(HORZRES) : 0;
    const int unit = units > 0 ? (printable - 15) / units : 0;
    for (int i = 0; i < m_columns.GetCount(); ++i)
        CGXGridCore::StoreColWidth(static_cast<ROWCOL>(i + 2), unit * unitsOf(m_columns.GetAt(i).fieldKind));
    LockUpdate(locked);
    COGGridView::OnBeginPrinting(dc, info);
}

void CRefListGridView::OnEndPrinting(CDC *dc, CPrintInfo *info) {
    COGGridView::OnEndPrinting(dc, info);
    const BOOL locked = LockUpdate(TRUE);
    ApplyWidths();
    LockUpdate(locked);
    Redraw();
}

// ---- activation and updates ----

void CRefListGridView::OnActivateView(BOOL activate, CView *activateView, CView *deactiveView) {
    COGGridView::OnActivateView(activate, activateView, deactiveView);
    m_activated = activate != FALSE;
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!activate || !list) {
        KillTimer(reflist::kShowTimer);
        return;
    }
    // Only one list view is the current tab.
    if (CDocument *doc = GetDocument())
        for (CView *v : doc->GetViews())
            if (auto *other = DynamicDowncast<CRefListGridView>(v); other && other != this)
                other->m_currentTab = false;
    // Losing the activation does not clear this flag, so the list stays the current tab while
    // another kind of view has it. The loop above takes it away when a different list view is
    // activated.
    m_currentTab = true;
    const BOOL locked = LockUpdate(TRUE);
    if (m_layoutChanged)
        ApplyWidths();
    list->SetCurrentDatabase(m_id);
    if (!reflist::IsPseudoList(m_id))
        list->SelectDatabase(m_id);
    // The count is read again because a background list may have skipped messages since it was
    // last in front.
    SetRowCountLocked(list->GetRecordCount(m_id));
    if (m_rowCount > 0) {
        // Keeps the old position where possible: row 40 becomes 25 if 25 rows are left, and 0
        // becomes 1.
        int row = std::min(std::max(1, m_currentRow), m_rowCount);
        m_currentRow = row;
        if (GetSelection().empty())
            SelectSingleRow(row - 1);
        if (IsActiveTabView())
            ShowReferenceAtRow(row, reflist::kHintShowRecord);
    } else {
        SendHint(reflist::kHintNoRecord, 0xFFFFFFFFu, m_id);
        m_currentRow = 0;
    }
    RereadCounts();
    LockUpdate(locked);
    if (m_rowCount > 0) {
        SetTimer(reflist::kShowTimer, reflist::kShowTimerMs);
        Redraw();
    } else {
        KillTimer(reflist::kShowTimer);
    }
}

void CRefListGridView::OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) {
    // An update may mean that the record's contents have changed, so the remembered row is dropped
    // before the base class can ask for cells again.
    m_rowRefItem = -1;
    COGGridView::OnUpdate(sender, hint, hintObj);
    if (static_cast<int>(GetRowCount()) != m_rowCount)
        m_rowCount = static_cast<int>(GetRowCount());
}

void CRefListGridView::ReselectAfterCountChange() {
    if (IsActiveCurrentCell() || m_rowCount == 0) {
        if (m_currentTab)
            SendHint(reflist::kHintNoRecord, 0xFFFFFFFFu, m_id);
        m_currentRow = 0;
        return;
    }
    // The position is kept rather than the reference: if the last of 10 rows goes, row 10 becomes
    // row 9; if an earlier one goes, the next reference moves up into the current row.
    int row = std::min(std::max(1, m_currentRow), m_rowCount);
    m_currentRow = row;
    SetCurrentCell(static_cast<ROWCOL>(row), 2, GX_NOSETFOCUS);
    SelectSingleRow(row - 1);
    if (IsActiveTabView())
        ShowReferenceAtRow(row, reflist::kHintShowRecord);
}

void CRefListGridView::OnReferenceChanged(WPARAM sender) {
    // The view that caused the change passes its own address and is skipped. A 0 matches no view,
    // so every list that gets it refreshes.
    if (sender == reinterpret_cast<WPARAM>(this))
        return;
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return;
    m_rowRefItem = -1;
    const int count = list->GetRecordCount(m_id);
    if (count == 0 && reflist::IsPseudoList(m_id)) {
        // Posted and not sent, so that whatever the frame does with the empty tab happens after
        // this handler has returned and not while the view is still in use.
        if (IRefListGridHost *frame = GetGridHost())
            frame->PostToFrame(reflist::kMsgResultListEmpty, m_id, 0);
        return;
    }
    if (count != static_cast<int>(GetRowCount())) {
        SetRowCountLocked(count);
        ReselectAfterCountChange();
    }
    RereadCounts();
    if (IsActiveTabView())
        Redraw();
}

void CRefListGridView::OnRecordAdded(WPARAM wParam, LPARAM record) {
    if (static_cast<uint16_t>(wParam & 0xFFFF) != m_id)
        return;
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return;
    const int count = list->GetRecordCount(m_id);
    // With a non-zero high word, an addition out of sight is passed over without touching the
    // grid. At a limit of 23, a list of 20 references always counts as visible, while one of 500
    // does only if the new record falls among the rows on screen.
    const bool visible = count <= m_cacheLimit || IsOnScreen(static_cast<uint32_t>(record));
    if ((wParam >> 16) != 0 && !visible)
        return;
    SetRowCountLocked(count);
    // Mainly for the first reference in an empty list, which becomes current and is shown at once.
    // An existing selection in a longer list is left alone.
    if (!IsActiveCurrentCell() && m_rowCount > 0 && (GetSelection().empty() || m_rowCount == 1)) {
        SelectSingleRow(0);
        m_currentRow = 1;
        ShowReferenceAtRow(1, reflist::kHintShowRecord);
    }
    RereadCounts();
    Redraw();
}

void CRefListGridView::OnRecordDeleted(WPARAM wParam, LPARAM record) {
    // A deleted record may already be missing from the list, so the test goes by what was drawn;
    // IsOnScreen would search the list for it.
    if ((wParam >> 16) != 0 && !IsRecentlyDrawn(static_cast<uint32_t>(record)))
        return;
    OnReferenceChanged(0);
}

void CRefListGridView::FollowCurrentRecord() {
    CDBHDatabase *db = GetListDatabase();
    int position = -1;
    // Not while a move of the person's own is waiting to reach the pane.
    if (!m_currentRecord || m_rowChangeTime || reflist::IsPseudoList(m_id) || IsActiveCurrentCell() || !db ||
        GetSelectedDataRows().size() > 1 ||
        db->FindRecordPosition(m_currentRecord & reflist::kRecordMask, position) != 0)
        return;
    // Saving a reference can change its place in the sort order. If the record from row 12 is now
    // at position 2, row 3 becomes current, so the highlighted row and the reference on show stay
    // the same one.
    const int row = position + 1;
    if (row == m_currentRow || row < 1 || row > m_rowCount)
        return;
    m_currentRow = row;
    SetCurrentCell(static_cast<ROWCOL>(row), 2, GX_NOSETFOCUS | GX_SCROLLINVIEW);
    SelectSingleRow(row - 1);
    // Moving the cell above may have started a wait through OnMovedCurrentCell, and that must not
    // load the same reference again.
    m_rowChangeTime = 0; // the pane shows this reference already
}

void CRefListGridView::OnRecordUpdated(WPARAM wParam, LPARAM record) {
    if (!m_currentTab)
        return;
    const uint16_t id = static_cast<uint16_t>(wParam & 0xFFFF);
    CDBHDatabaseList *list = RefDatabases(Services());
    if (!list)
        return;
    if (id == m_id)
        FollowCurrentRecord();
    if (id != m_id) {
        if (!reflist::IsPseudoList(m_id))
            return;
        // A pseudo list also shows records of other databases. It takes the message if its handle
        // is the one for all databases or the very database that was updated.
        CDBHDatabase *db = GetListDatabase();
        if (!db || (db != list->GetAllDatabasesHandle() && HandleOf(*list, id) != db))
            return;
    }
    const uint32_t n = static_cast<uint32_t>(record);
    // An update to a record that is neither recently drawn nor in view needs no repaint.
    if (!IsRecentlyDrawn(n) && !IsOnScreen(n))
        return;
    m_rowRefItem = -1;
    Redraw();
}

// ---- clipboard ----

bool CRefListGridView::RenderSelectionTo(COleDataSource &source, bool formatted) {
    // Kept as a member, packed with the database ids, and read again below for the formatted text.
    // When it is empty, nothing is put into the source.
    m_dragList = CollectSelectedRecords();
    if (m_dragList.empty()) {
        UiContext::Get().Beep(MB_ICONERROR);
        return false;
    }
    CacheReferenceListData(source, m_dragList);
    // The plain-text form: one line of the visible columns per reference.
    std::string text;
    // Cells are parted by tabs and each reference ends with \r\n; column 1, the mark, is left out.
    for (int row : GetSelectedDataRows()) {
        std::string line;
        for (ROWCOL col = 2; col <= GetColCount(); ++col)
            line += (col > 2 ? "\t" : "") + GetItemText(row - 1, col);
        text += line + "\r\n";
    }
    source.CacheText(CF_TEXT, text);
    // The references formatted by the clipboard style replace the plain cell text, for
    // word processors and other programs.
    if (formatted)
        if (CDBHDatabaseList *list = RefDatabases(Services()))
            CacheFormattedReferences(source, *list, m_dragList);
    return true;
}

std::shared_ptr<COleDataSource> CRefListGridView::RenderSelection() {
    auto source = std::make_shared<COleDataSource>();
    return RenderSelectionTo(*source, false) ? source : nullptr;
}

BOOL CRefListGridView::Copy() {
    auto source = std::make_shared<COleDataSource>();
    if (!RenderSelectionTo(*source, true))
        return FALSE;
    return UiContext::Get().Clipboard().SetDataSource(source);
}

BOOL CRefListGridView::OnGridStartDrag() {
    // A reference with unsaved changes in the docked editor is saved first.
    if (auto *doc = DynamicDowncast<CZorlDoc>(GetDocument());
        doc && doc->GetDockedEditor() && doc->GetDockedEditor()->IsModified()) {
        // Nothing is saved here: the person is asked to save, and the drag does not start. A drop
        // reads the reference from its database and would miss the unsaved changes.
        UiMessageBox("The current reference has been modified.  You must save it before perfoming a Drag and "
                     "Drop operation.",
                     MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

BOOL CRefListGridView::CacheDragData(COleDataSource &source, const CGXRangeList &) {
    // The same formats as Copy: the list of references for this program's lists, the
    // formatted references and their text for other programs.
    return RenderSelectionTo(source, true) ? TRUE : FALSE;
}

DWORD CRefListGridView::QueryDropEffect(const COleDataObject &data, DWORD keyState) {
    CDBHDatabase *db = GetListDatabase();
    if (reflist::IsPseudoList(m_id) || !db || db->GetAccessMode() == TDBMDataBase::kReadOnly)
        return DROPEFFECT_NONE;
    // Index data can only be copied. For references the rule below is: Ctrl copies, otherwise they
    // move, unless the database they come from is read-only.
    if (!data.IsDataAvailable(RefListFormatId()))
        return data.IsDataAvailable(IndexFormatId()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (keyState & MK_CONTROL)
        return DROPEFFECT_COPY;
    std::vector<uint32_t> records;
    CDBHDatabaseList *list = RefDatabases(Services());
    // The first record stands for all when the cursor is chosen. DropReferences tests the source
    // again for each reference, so a mixed list is still handled one by one.
    if (list && GetReferenceListData(data, records) && !records.empty())
        if (CDBHDatabase *source = HandleOf(*list, reflist::MemberOf(records.front())))
            return source->IsReadOnly() ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return DROPEFFECT_MOVE;
}

DWORD CRefListGridView::OnGridDragOver(COleDataObject *data, DWORD keyState, CPoint) {
    return data ? QueryDropEffect(*data, keyState) : DROPEFFECT_NONE;
}

BOOL CRefListGridView::OnGridDrop(COleDataObject *data, DWORD effect, CPoint) {
    return data ? DropReferences(*data, effect) : FALSE;
}

BOOL CRefListGridView::DropReferences(const COleDataObject &data, DWORD effect) {
    CDBHDatabaseList *list = RefDatabases(Services());
    CDBHDatabase *target = GetListDatabase();
    std::vector<uint32_t> records;
    if (!list || !target || reflist::IsPseudoList(m_id) || !GetReferenceListData(data, records)) {
        UiContext::Get().Beep(MB_ICONINFORMATION);
        return FALSE;
    }
    IShellServices *app = Services();
    CMainFrame *main = app ? app->GetMainFrame() : nullptr;
    // Keeps whether list updates were on. They are switched back on at the end only in that case,
    // so a caller that had them off finds them off.
    const int updates = main ? main->EnableListUpdates(0) : 1;
    {
        target->BeginWrite();
        CConfirmCopyRefDlg confirm(target);
        CDelRefProgressDlg progress;
        progress.Create(nullptr, 0);
        progress.SetWindowText(effect == DROPEFFECT_MOVE ? "Moving Reference(s)" : "Copying References");
        progress.SetRange(0, static_cast<int>(records.size()));
        CRefTransfer run(*list, *target, confirm, &progress);
        for (uint32_t packed : records) {
            // A reference whose database is no longer open, or that cannot be read, is passed over
            // and the rest go on.
            CDBHDatabase *source = HandleOf(*list, reflist::MemberOf(packed));
            if (!source)
                continue;
            TDBMReference ref;
            TDBMRecNum rec(packed & reflist::kRecordMask);
            if (source->ReadWholeReference(rec, ref) != 0)
                continue;
            ref.GetRecNum() = TDBMRecNum(packed & reflist::kRecordMask);
            // A move from a read-only database turns into a copy. An answer of false ends the
            // whole run: references already transferred stay so, and the remaining ones are not
            // touched.
            if (!run.CopyOrMoveReference(ref, *source, effect == DROPEFFECT_MOVE && !source->IsReadOnly()))
                break;
        }
        progress.DestroyWindow();
        target->EndWrite();
        // The report waits until the progress window is closed and the target's write has ended,
        // so that writing is not held open while failures are reported.
        run.ReportFailures();
    }
    if (main && updates)
        main->EnableListUpdates(1);
    // Every list is told, since a move also takes references away from the source's list. The
    // sender is 0 so that this view refreshes too; without a main window it does so directly.
    if (CWinApp *app = CWinApp::GetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessageToDescendants(reflist::kMsgRefChanged, 0, 0);
    else
        OnReferenceChanged(0);
    return TRUE;
}
