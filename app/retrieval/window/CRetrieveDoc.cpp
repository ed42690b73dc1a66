// The retrieval document: cells, editing commands, parameter templates, online mode and
// the window's messages and settings.
#include "CRetrieveDoc.h"

#include <sstream>

#include "CFieldTypeList.h"
#include "CRETRetrievalString.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "CRetrieveView.h"
#include "RetSettings.h"
#include "RetrieveIds.h"
#include "TRTEResultType.h"
#include "database/access/CDBHDatabaseList.h"
#include "ui_app.h"
#include "ui_doctemplate.h"
#include "ui_strings.h"

using namespace retwin;

namespace {
// Index of the user attribute of a Results cell that holds the emphasis flag as "1" or "0".
constexpr UINT kEmphasisAttr = 1;
} // namespace

// Created on the first call and shared by every caller, so whatever is set here is seen by all
// users of the window's services.
CRetrieveServices &RetrieveServices() {
    static CRetrieveServices services;
    return services;
}

VL_IMPLEMENT_DYNCREATE(CRetrieveDoc, CDocument)

CRetrieveDoc::CRetrieveDoc() : m_model(std::make_unique<CGXGridCore>()) {
    // Runs before the rest of the set-up; List() reads the services afresh at each call, so a list
    // installed by this refresh is the one used from here on.
    if (RetrieveServices().refresh)
        RetrieveServices().refresh(RetrieveServices());
    // m_param is declared before m_model and is therefore destroyed after the model that refers to
    // it.
    m_model->SetParam(&m_param, false);
    m_model->SetRowCount(kLines);
    m_model->SetColCount(4);
    // Both sources are asked again whenever they are called, so the field list follows the list's
    // current database (not m_selectedId) and m_service. After m_service changes, ReloadFieldList
    // must run, or the entries still describe the former mode.
    m_fields = std::make_unique<CFieldTypeList>(
        [this]() -> TDBMDataBase * {
            CDBHDatabaseList *list = List();
            CDBHDatabase *h = list ? list->GetCurrentDatabase() : nullptr;
            return h ? h->GetDatabase() : nullptr;
        },
        [this]() { return m_service.get(); });
    MapCommand(kCmdStartSearch, [this] { OnStartSearch(); });
    MapCommand(kCmdStrategyFiles, [this] { OnStrategyFiles(); });
    MapCommand(kCmdInsertParameter, [this] { OnInsertParameter(); });
    MapCommand(kCmdDeleteParameter, [this] { OnDeleteParameter(); });
    MapCommand(kCmdClearAll, [this] { OnClearAll(); });
    MapCommand(kCmdPreviousSearch, [this] { OnPreviousSearch(); });
    MapCommand(kCmdLastSearches, [this] { OnLastSearches(); });
    MapUpdate(kCmdStartSearch, [this](CCmdUI *ui) { ui->Enable(!m_busy); });
    MapUpdate(kCmdStrategyFiles, [this](CCmdUI *ui) { ui->Enable(!m_busy); });
    // A template fixes which line holds what, so lines may not be shifted while it is in force.
    MapUpdate(kCmdInsertParameter, [this](CCmdUI *ui) { ui->Enable(!m_busy && !m_templateMode); });
    MapUpdate(kCmdDeleteParameter, [this](CCmdUI *ui) { ui->Enable(!m_busy && !m_templateMode); });
    // GetCurrentHistory picks the history by template mode, so these commands can be enabled in
    // one mode and disabled in the other.
    MapUpdate(kCmdPreviousSearch, [this](CCmdUI *ui) { ui->Enable(!GetCurrentHistory().IsEmpty()); });
    MapUpdate(kCmdLastSearches, [this](CCmdUI *ui) { ui->Enable(!GetCurrentHistory().IsEmpty()); });
}

// Defined here because the unique_ptr members need the complete types, which the header only
// forward declares.
CRetrieveDoc::~CRetrieveDoc() = default;

CDBHDatabaseList *CRetrieveDoc::List() const {
    return RetrieveServices().list;
}

// The answer changes when a view is attached or detached, so ask again and do not keep the
// reference across AttachView.
CGXGridCore &CRetrieveDoc::Grid() {
    if (m_view)
        return *static_cast<CGXGridCore *>(m_view);
    return *m_model;
}

// Null detaches the view, and Grid() then falls back to the bare model.
void CRetrieveDoc::AttachView(CRetrieveView *view) {
    m_view = view;
}

CRetrieveFrame *CRetrieveDoc::GetFrame() const {
    return m_view ? DynamicDowncast<CRetrieveFrame>(m_view->GetParentFrame()) : nullptr;
}

// ---- cells ----

std::string CRetrieveDoc::GetCellValue(unsigned row, unsigned col) {
    CGXStyle style;
    // A cell without a stored value reads the same as one holding an empty text.
    if (!Grid().GetStyleRowCol(row, col, style) || !style.GetIncludeValue())
        return {};
    return style.GetValue();
}

std::string CRetrieveDoc::GetCellPlain(unsigned row, unsigned col) {
    return TrimBlanks(PlainParameterText(GetCellValue(row, col)));
}

// The style carries nothing but the value, so the override leaves the cell's read-only and enabled
// settings as they are.
void CRetrieveDoc::SetCellValue(unsigned row, unsigned col, const std::string &value) {
    CGXStyle style;
    style.SetValue(value);
    Grid().StoreStyleRowCol(row, col, style, gxOverride);
}

// Also empties the cell, whichever way it is switched; any text that must survive has to be stored
// afterwards.
void CRetrieveDoc::SetCellEditable(unsigned row, unsigned col, bool editable) {
    CGXStyle style;
    style.SetValue(std::string()).SetReadOnly(!editable).SetEnabled(editable);
    Grid().StoreStyleRowCol(row, col, style, gxOverride);
}

// Asks the composed style, so a setting the cell inherits counts as well as its own.
bool CRetrieveDoc::IsCellReadOnly(unsigned row, unsigned col) {
    return Grid().ComposeStyleRowCol(row, col).GetReadOnly();
}

void CRetrieveDoc::SetEmphasis(unsigned row, bool on) {
    CGXStyle style;
    style.SetUserAttribute(kEmphasisAttr, on ? "1" : "0");
    Grid().StoreStyleRowCol(row, kColResults, style, gxOverride);
}

bool CRetrieveDoc::GetEmphasis(unsigned row) {
    CGXStyle style;
    return Grid().GetStyleRowCol(row, kColResults, style) && style.GetUserAttribute(kEmphasisAttr) == "1";
}

// The Results cell is not looked at: a line with only a hit count is empty. Styled text without
// visible characters counts as empty too.
bool CRetrieveDoc::IsLineEmpty(unsigned row) {
    return GetCellPlain(row, kColConnector).empty() && GetCellPlain(row, kColField).empty() &&
           GetCellPlain(row, kColParam).empty();
}

// Codes other than 1 and 3 give the OR text.
std::string CRetrieveDoc::ConnectorText(int code) const {
    return code == 1 ? m_and : code == 3 ? m_not : m_or;
}

// Exact comparison with the connector texts; whatever is neither AND nor OR, an empty text
// included, gives 3, so blank cells must be dealt with before calling.
int CRetrieveDoc::ConnectorCode(const std::string &text) const {
    if (text == m_and)
        return 1;
    if (text == m_or)
        return 2;
    return 3;
}

void CRetrieveDoc::RedrawAll() {
    Grid().Redraw();
    UpdateAllViews(nullptr);
    if (m_view)
        m_view->Invalidate();
}

// ---- field list and database ----

void CRetrieveDoc::ReloadFieldList() {
    m_fields->Load();
}

uint16_t CRetrieveDoc::GetSelectedDatabaseId() const {
    CDBHDatabaseList *list = List();
    if (!list)
        return CDBHDatabaseList::kNoId;
    CDBHDatabase *h = nullptr;
    // The chosen database counts only while the list still knows it (0 means found). Otherwise the
    // current database answers, and m_selectedId stays as it was.
    if (m_selectedId != CDBHDatabaseList::kNoId && list->GetDatabase(m_selectedId, h) == 0)
        return m_selectedId;
    return list->GetCurrentDatabaseId();
}

TDBMDataBase *CRetrieveDoc::GetSelectedDatabase() const {
    CDBHDatabaseList *list = List();
    TDBMDataBase *db = nullptr;
    if (list)
        list->GetEngineDatabase(GetSelectedDatabaseId(), db);
    return db;
}

// ---- online service ----

bool CRetrieveDoc::SetOnlineService(const std::string &name, TDBMDataBase *db) {
    // The new service is created before the old one is touched, so a failure leaves the present
    // mode and field list unchanged.
    std::unique_ptr<COnLineService> service = CreateOnlineService(name, db, GetFrame());
    if (!service) {
        ShowRetrievalError(StringFormat(kMsgServiceFailed, name.c_str()));
        return false;
    }
    if (m_service) {
        // The old service ends and the list is reloaded without it before the new one moves in;
        // the second reload then picks up the new service's fields.
        m_service.reset();
        ReloadFieldList();
    }
    m_service = std::move(service);
    ReloadFieldList();
    return true;
}

bool CRetrieveDoc::ClearOnlineService() {
    m_service.reset();
    ReloadFieldList();
    return true;
}

bool CRetrieveDoc::IsOnlineSearchBusy(bool showMessage) {
    if (!IsOnlineSearchRunning())
        return false;
    if (showMessage)
        UiMessageBox(kMsgOnlineBusy, MB_OK | MB_ICONERROR);
    return true;
}

bool CRetrieveDoc::IsOnlineSearchRunning() const {
    return m_service && (m_service->IsSearching() || !m_service->IsNotBusy());
}

// -1 means that no search is running, or that the running service names no target database.
int CRetrieveDoc::GetOnlineSearchDatabaseId() const {
    if (!IsOnlineSearchRunning())
        return -1;
    return m_service->GetTargetDatabaseId();
}

// ---- parameter template ----

void CRetrieveDoc::SetParameterTemplate(std::unique_ptr<std::vector<CRTEParameterTemplate>> tpl) {
    // Only stores the template; ApplyParameterTemplate lays it into the grid. With null, applying
    // locks the cells of every line.
    m_template = std::move(tpl);
}

void CRetrieveDoc::LayTemplateLine(int i, const CRTEParameterTemplate &t) {
    const unsigned r = static_cast<unsigned>(i);
    if (i != 1) {
        CGXStyle c;
        c.SetValue(ConnectorText(t.connector))
            .SetReadOnly(t.connectorLocked != 0)
            .SetEnabled(!t.connectorLocked);
        Grid().StoreStyleRowCol(r, kColConnector, c, gxOverride);
    }
    CGXStyle f;
    f.SetValue(t.fieldName).SetReadOnly(t.fieldLocked != 0).SetEnabled(!t.fieldLocked);
    Grid().StoreStyleRowCol(r, kColField, f, gxOverride);
    SetCellEditable(r, kColParam, true);
}

void CRetrieveDoc::ApplyParameterTemplate() {
    m_templateMode = 1;
    // Must come before the lines are laid: clearing afterwards would wipe the proposed connectors
    // and field names in cells that are not locked.
    OnClearAll();
    const int n = m_template ? static_cast<int>(m_template->size()) : 0;
    for (int i = 1; i <= n && i <= kLines; ++i)
        LayTemplateLine(i, (*m_template)[size_t(i - 1)]);
    for (int j = n + 1; j <= kLines; ++j) {
        if (j > 1)
            SetCellEditable(unsigned(j), kColConnector, false);
        SetCellEditable(unsigned(j), kColField, false);
        SetCellEditable(unsigned(j), kColParam, false);
    }
    RedrawAll();
}

void CRetrieveDoc::ClearParameterTemplate() {
    m_templateMode = 0;
    // Unlocking comes before OnClearAll, which skips read-only cells. The loop already empties the
    // three input cells; OnClearAll then clears the hit counts and emphasis.
    for (unsigned i = 1; i <= kLines; ++i) {
        if (i >= 2)
            SetCellEditable(i, kColConnector, true);
        SetCellEditable(i, kColField, true);
        SetCellEditable(i, kColParam, true);
    }
    RedrawAll();
    OnClearAll();
}

// ---- editing commands ----

void CRetrieveDoc::OnInsertParameter() {
    CGXGridCore &grid = Grid();
    // Stores the text being edited first, so that the shift moves what the user sees; if the cell
    // refuses, nothing is changed.
    if (!grid.TransferCurrentCell(TRUE))
        return;
    // Any text in the last line would be pushed out of the grid: refuse rather than lose it.
    if (!IsLineEmpty(kLines)) {
        ShowRetrievalError(kMsgGridFull);
        return;
    }
    ROWCOL r = 0, c = 0;
    if (!grid.GetCurrentCell(r, c) || r < 1 || r > kLines)
        return;
    for (unsigned i = kLines - 1; i >= r; --i) {
        for (unsigned col = kColConnector; col <= kColParam; ++col) {
            if (col == kColConnector && i == 1)
                continue;
            SetCellValue(i + 1, col, GetCellValue(i, col));
        }
        if (i == 1)
            break;
    }
    for (unsigned col = kColConnector; col <= kColParam; ++col)
        SetCellValue(r, col, {});
    if (m_view)
        m_view->ClearParameterRows(false, r);
    RedrawAll();
}

void CRetrieveDoc::OnDeleteParameter() {
    CGXGridCore &grid = Grid();
    // Switched off before the transfer, as the text being left is about to be deleted anyway.
    if (m_view)
        m_view->SetValidateOnLeave(false);
    if (!grid.TransferCurrentCell(TRUE))
        return;
    ROWCOL r = 0, c = 0;
    if (!grid.GetCurrentCell(r, c) || r < 1 || r > kLines)
        return;
    for (unsigned i = r + 1; i <= kLines; ++i)
        for (unsigned col = kColConnector; col <= kColParam; ++col) {
            if (col == kColConnector && i == 2)
                continue;
            SetCellValue(i - 1, col, GetCellValue(i, col));
        }
    for (unsigned col = kColConnector; col <= kColParam; ++col)
        SetCellValue(kLines, col, {});
    if (m_view)
        m_view->ClearParameterRows(false, r);
    RedrawAll();
    // An empty connector here means that no complete line moved up, so the caret goes where a new
    // line would begin.
    if (r > 1 && GetCellPlain(r, kColConnector).empty())
        grid.SetCurrentCell(r, kColConnector);
}

void CRetrieveDoc::OnClearAll() {
    CGXGridCore &grid = Grid();
    // Keeps the previous lock state and puts it back at the end, so a caller that has already
    // locked the grid stays locked.
    const BOOL locked = grid.LockUpdate(TRUE);
    if (m_view)
        m_view->SetValidateOnLeave(false);
    // The result is ignored on purpose of clearing: a cell that refuses its text does not stop the
    // command.
    grid.TransferCurrentCell(FALSE);
    // Cells a parameter template locked keep their text; everything else is emptied.
    for (unsigned r = 1; r <= kLines; ++r) {
        for (unsigned col = kColConnector; col <= kColParam; ++col)
            if (!(col == kColConnector && r == 1) && !IsCellReadOnly(r, col))
                SetCellValue(r, col, {});
        // Hit counts and emphasis belong to the last search, so they go even on lines whose input
        // cells are locked.
        SetCellValue(r, kColResults, {});
        SetEmphasis(r, false);
    }
    grid.ResetCurrentCell();
    grid.LockUpdate(locked);
    RedrawAll();
}

// ---- messages and settings ----

void CRetrieveDoc::ShowRetrievalError(const std::string &text) {
    // Recorded first, so GetLastError has the text even when there is no frame or view to show it.
    m_lastError = text;
    if (CRetrieveFrame *frame = GetFrame())
        frame->SetStatusText(text, true);
    if (m_view)
        m_view->ShowError(text);
}

void CRetrieveDoc::RefreshSettings(int code) {
    // Only -1 reloads anything; other codes are ignored.
    if (code != -1)
        return;
    // Reloaded before the view rechecks its field names, so that the check meets the new list.
    ReloadFieldList();
    if (m_view)
        m_view->RecheckFieldNames();
    FillDatabaseList();
    const std::string order = retset::GetString(kSecRetrieval, kValDefaultSortOrder);
    if (order.empty())
        return;
    // Six whole numbers separated by blanks are needed. With fewer, or with something else among
    // them, the present sort order stays; anything after the sixth is ignored.
    std::istringstream in(order);
    int v[6];
    for (int &x : v)
        if (!(in >> x))
            return;
    CDBHDatabaseList *list = List();
    CDBHRetrieval *results = list ? list->GetRetrievalResults() : nullptr;
    if (!results)
        return;
    // The second number of each pair is stored inverted, and any nonzero value counts as 1: "5 1 7
    // 0 0 1" becomes 5, 0, 7, 1, 0, 0.
    const int32_t sortLevels[6] = {v[0], !v[1], v[2], !v[3], v[4], !v[5]};
    results->SetSortSpec(sortLevels);
}

void CRetrieveDoc::FillDatabaseList() {
    if (CRetrieveFrame *frame = GetFrame())
        frame->FillDatabaseList();
}

// The code is ignored and the answer is 1 even when there is no frame to refresh.
int CRetrieveDoc::RefreshDatabaseList(int) {
    if (CRetrieveFrame *frame = GetFrame())
        frame->RefreshDatabaseList();
    return 1;
}

// Searches the documents of every template and takes the first of this class; null when there is
// no application object or the window's document does not exist.
CRetrieveDoc *GetRetrieveDoc() {
    CWinApp *app = CWinApp::GetApp();
    if (!app)
        return nullptr;
    for (CDocTemplate *tpl : app->GetDocTemplates())
        for (CDocument *doc : tpl->GetDocuments())
            if (auto *r = DynamicDowncast<CRetrieveDoc>(doc))
                return r;
    return nullptr;
}
