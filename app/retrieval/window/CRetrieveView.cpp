// The search grid of the retrieval window: cell set-up, checks on leaving a cell, the
// per-line state of the parameter cell, keyboard moves and the subparameter commands.
#include "CRetrieveView.h"

#include <algorithm>
#include <cctype>

#include "CFieldTypeList.h"
#include "CRETRetrievalString.h"
#include "CRTEParamCheck.h"
#include "CRetrieveDoc.h"
#include "CRetrieveFrame.h"
#include "CRetrieveServices.h"
#include "RetrieveDialogs.h"
#include "RetrieveIds.h"
#include "RetrieveTextAids.h"
#include "ShellClipboard.h"
#include "TRTEFieldGroups.h"
#include "TRTEResultType.h"
#include "TRTETerm.h"
#include "TVuzDate.h"
#include "ui_app.h"
#include "ui_dataobject.h"
#include "ui_gridctrl.h"
#include "ui_menu.h"
#include "ui_richtext.h"
#include "ui_strings.h"

using namespace retwin;

namespace {

// Works byte by byte and returns a new string, so callers can compare connectors without regard to
// case. The cast through unsigned char is needed because toupper is undefined for negative char
// values, which bytes above 127 can be.
std::string Upper(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A combo cell whose list may show shortcut labels ("[A] Authors", "AND [A]"): a chosen
// label is stored as the plain name.
class CGXRetComboBoxWnd : public CGXComboBoxWnd {
public:
    CGXRetComboBoxWnd(CGXGridCore *grid, UINT id, bool field) : CGXComboBoxWnd(grid, id), m_field(field) {}
    // Each value set on the control passes through here, so a label picked from the list and a
    // plain name end up as the same stored text.
    void SetValue(const std::string &text) override { CGXComboBoxWnd::SetValue(LabelToName(text)); }

private:
    // The two label shapes put the shortcut on opposite sides. A text that does not match the
    // expected shape is returned unchanged, so plain names pass through.
    std::string LabelToName(const std::string &text) const {
        // "[A] Authors" has its bracketed letter in positions 0 to 2 and a blank in position 3, so
        // cutting four characters leaves "Authors". The size test guards the fixed indexes and
        // ensures that at least one character of the name remains.
        if (m_field) {
            if (text.size() > 4 && text[0] == '[' && text[2] == ']' && text[3] == ' ')
                return text.substr(4);
            return text;
        }
        // The shortcut is counted from the end here: "AND [A]" has 7 characters, with ']' last,
        // '[' at 4 and the blank at 3, so the first 3 characters, "AND", are kept. The size test
        // must come first, since text.size() - 4 would wrap around for a shorter text.
        if (text.size() > 4 && text.back() == ']' && text[text.size() - 3] == '[' &&
            text[text.size() - 4] == ' ')
            return text.substr(0, text.size() - 4);
        return text;
    }
    // True for the Field column, whose labels carry the shortcut in front; false for the Connector
    // column, whose labels carry it behind.
    bool m_field;
};

} // namespace

// Refuses data that offers whole references or a reference list, so that these are not taken into
// the parameter text; other data is accepted. RegisterClipboardFormat returns the same number for
// the same name, so asking again at each call is harmless.
BOOL CRETRISCtrlParam::QueryAcceptData(COleDataObject &data, BOOL) {
    return !data.IsDataAvailable(RegisterClipboardFormat("VL 8.00 Reference Format")) &&
           !data.IsDataAvailable(RegisterClipboardFormat("VL 8.00 Reference List Format"));
}

VL_IMPLEMENT_DYNCREATE(CRetrieveView, CGXGridView)

CRetrieveView::CRetrieveView() {
    // The subparameter codes used throughout this class are 1 for AND, 2 for OR and 3 for NOT. The
    // command and its update handler must pass the same code, or the menu state would describe
    // another connector.
    MapCommand(kCmdOrSub, [this] { OnSubParameter(2); });
    MapCommand(kCmdAndSub, [this] { OnSubParameter(1); });
    MapCommand(kCmdNotSub, [this] { OnSubParameter(3); });
    MapUpdate(kCmdOrSub, [this](CCmdUI *ui) { UpdateSubParameter(ui, 2); });
    MapUpdate(kCmdAndSub, [this](CCmdUI *ui) { UpdateSubParameter(ui, 1); });
    MapUpdate(kCmdNotSub, [this](CCmdUI *ui) { UpdateSubParameter(ui, 3); });
    MapCommand(kCmdBrowse, [this] {
        if (CRetrieveDoc *doc = GetDoc())
            doc->ChooseParameterValue();
    });
    MapUpdate(kCmdBrowse, [this](CCmdUI *ui) {
        ROWCOL r = 0, c = 0;
        ui->Enable(GetCurrentCell(r, c) && c == kColParam);
    });
    MapCommand(kCmdBrowseMenu, [this] {
        if (CRetrieveDoc *doc = GetDoc())
            doc->ChooseParameterValue();
    });
    MapUpdate(kCmdBrowseMenu, [this](CCmdUI *ui) { ui->Enable(BrowserInUse() != 0); });
    // Both messages can change the set of fields. The order matters: the document reloads its list
    // first, the column's choices are then built from it, and last the names already in the lines
    // are checked against it.
    for (UINT id : {kMsgReferenceChanged, kMsgSettingsChanged1})
        MapMessage(id, [this](WPARAM, LPARAM) -> LRESULT {
            if (CRetrieveDoc *doc = GetDoc()) {
                doc->ReloadFieldList();
                FillFieldList();
                RecheckFieldNames();
            }
            return 0;
        });
}

CRetrieveView::~CRetrieveView() = default;

CRetrieveDoc *CRetrieveView::GetDoc() const {
    return DynamicDowncast<CRetrieveDoc>(GetDocument());
}

CGXRichEditCtrl *CRetrieveView::ParamControl() const {
    // The cast is unchecked and relies on OnInitialUpdate registering a CGXRichEditCtrl under
    // kCtrlParam. Callers test the result for null.
    return static_cast<CGXRichEditCtrl *>(GetRegisteredControl(kCtrlParam));
}

// Builds the grid in a fixed order: the document's parameter object, the size, the controls, the
// column styles that refer to those controls, then the contents. Nothing is set up when the view
// has no CRetrieveDoc.
void CRetrieveView::OnInitialUpdate() {
    CRetrieveDoc *doc = GetDoc();
    if (!doc)
        return;
    // The grid works on the parameter object held by the document. This must precede the column
    // styles below, which are written through GetParam().
    SetParam(&doc->GridParam(), false);
    doc->AttachView(this);
    SetRowCount(kLines);
    SetColCount(4);
    // Width 0 hides the row header column; the lines then begin with the connector.
    SetColWidth(0, 0, 0);
    SetColWidth(kColField, kColField, 110);
    CRect client;
    GetClientRect(&client);
    // Has to follow the width settings above, because the Parameter column is computed from what
    // the other columns take.
    FitParameterColumn(client.Width());
    RegisterControl(kCtrlConnector, std::make_unique<CGXRetComboBoxWnd>(this, kCtrlConnector, false));
    RegisterControl(kCtrlField, std::make_unique<CGXRetComboBoxWnd>(this, kCtrlField, true));
    RegisterControl(kCtrlParam, std::make_unique<CGXRichEditCtrl>(this, kCtrlParam,
                                                                  std::make_unique<CRETRISCtrlParam>()));
    GetParam()->m_colStyles[kColConnector].SetControl(kCtrlConnector);
    GetParam()->m_colStyles[kColField].SetControl(kCtrlField);
    GetParam()->m_colStyles[kColParam].SetControl(kCtrlParam);
    GetParam()->m_colStyles[kColResults].SetControl(GRID_CTRL_STATIC).SetReadOnly(true);
    const char *headers[] = {"", "Connector", "Field", "Parameter", "Results"};
    // Headers are stored in row 0. The array's first entry stands for the hidden column 0, so the
    // index equals the column number.
    for (unsigned c = 1; c <= 4; ++c)
        StoreStyleRowCol(0, c, CGXStyle().SetValue(headers[c]), gxOverride);
    // The first line has no line before it to be connected to, so its connector stays empty and
    // locked. MoveNext and the shortcut keys rely on this cell being read-only or refusing to
    // become current.
    StoreStyleRowCol(1, kColConnector, CGXStyle().SetValue(std::string()).SetReadOnly(true).SetEnabled(false),
                     gxOverride);
    FillFieldList();
    doc->SetTitle("Search");
    m_error = std::make_unique<CRETErrorWnd>();
    m_error->CreatePopup(this);
    // Until this point OnSize leaves the layout alone and CanSelectCurrentCell skips the leave
    // checks, since both need the finished rows, columns and error popup.
    m_ready = true;
    // Terms dragged from a term list are dropped onto the lines.
    RegisterDropTarget();
    SetCurrentCell(1, kColField);
    doc->RefreshSettings(-1);
    Redraw();
}

// The Parameter column takes the room the other columns leave (150 when that is below 100).
void CRetrieveView::FitParameterColumn(int clientWidth) {
    // For a client width of 600 with 290 taken by the other columns, the rest is 600 - 290 - 1 =
    // 309. With 520 taken it would be 79, so 150 is used and the columns together become wider
    // than the window.
    const int rest = clientWidth - GetColWidth(0) - GetColWidth(kColConnector) - GetColWidth(kColField) -
                     GetColWidth(kColResults) - 1;
    SetColWidth(kColParam, kColParam, rest < 100 ? 150 : rest);
}

// Row 0, the header, is counted too: lastRow 2 adds the heights of rows 0, 1 and 2. A lastRow
// beyond the grid stops at the last existing row.
int CRetrieveView::GetLinesHeight(unsigned lastRow) const {
    int height = 0;
    for (unsigned row = 0; row <= lastRow && row <= GetRowCount(); ++row)
        height += GetRowHeight(row);
    return height;
}

void CRetrieveView::OnSize(UINT type, int cx, int cy) {
    CGXGridView::OnSize(type, cx, cy);
    // Size messages can arrive before OnInitialUpdate has finished; the row heights and column
    // widths used below exist only afterwards.
    if (!m_ready || GetColCount() <= 3 || GetRowCount() <= 14)
        return;
    // The first line stands a little taller than the others; the window's width goes to
    // the search texts.
    SetRowHeight(1, 1, GetRowHeight(2) + 6);
    FitParameterColumn(cx);
    Redraw();
}

void CRetrieveView::OnDestroy() {
    if (CRetrieveDoc *doc = GetDoc())
        if (doc->GetView() == this)
            doc->AttachView(nullptr);
    // The popup is destroyed before the base class handles the destruction; ShowError and
    // HideError test the pointer and do nothing from then on.
    m_error.reset();
    CGXGridView::OnDestroy();
}

// Builds the choices of the Field and Connector columns as lists separated by line feeds. It has
// to run again whenever the field list or the online service changes, because the column styles
// hold a finished text and not a link to the list.
void CRetrieveView::FillFieldList() {
    CRetrieveDoc *doc = GetDoc();
    if (!doc)
        return;
    CFieldTypeList &fields = doc->GetFieldList();
    // Shortcut letters belong to local mode; ProcessKeys uses the same two conditions, so the
    // labels appear exactly when typed letters are taken as shortcuts.
    const bool shortcuts = !doc->IsOnlineMode() && fields.UsesShortcuts();
    std::string list;
    for (int i = 0; i < fields.GetSize(); ++i) {
        if (!list.empty())
            list += '\n';
        list += shortcuts ? fields.GetLabel(i) : fields.GetName(i);
    }
    GetParam()->m_colStyles[kColField].SetChoiceList(list);
    std::string connectors;
    COnLineService *service = doc->GetOnlineService();
    // With shortcuts the labels carry a letter that CGXRetComboBoxWnd strips again when one is
    // chosen. A service that accepts only AND is offered that single choice, so the list cannot
    // produce another connector for it.
    if (shortcuts)
        connectors = "AND [A]\nNOT [N]\nOR [O]";
    else if (service && service->AcceptsAndOnly())
        connectors = doc->AndText();
    else
        connectors = doc->AndText() + "\n" + doc->NotText() + "\n" + doc->OrText();
    GetParam()->m_colStyles[kColConnector].SetChoiceList(connectors);
    Redraw();
}

// ---- operations ----

void CRetrieveView::ClearParameterRows(bool emphasis, unsigned fromRow) {
    CRetrieveDoc *doc = GetDoc();
    for (unsigned r = std::max(1u, fromRow); r <= kLines; ++r) {
        doc->SetCellValue(r, kColResults, {});
        doc->SetEmphasis(r, emphasis);
    }
    Redraw();
}

void CRetrieveView::EnableSearchControls(bool enable) {
    if (CRetrieveFrame *frame = GetDoc()->GetFrame())
        frame->EnableSearchBars(enable);
    EnableWindow(enable);
    // Disabling also takes the emphasis off all lines. Enabling does not bring it back; that is
    // left to whoever sets the lines' results.
    if (!enable)
        for (unsigned r = 1; r <= kLines; ++r)
            GetDoc()->SetEmphasis(r, false);
}

// Brings the stored field names in line with the current field list or online service. A name that
// is no longer known is emptied rather than left to fail later, and the return value tells whether
// any line was changed.
bool CRetrieveView::RecheckFieldNames() {
    CRetrieveDoc *doc = GetDoc();
    bool changed = false;
    for (unsigned r = 1; r <= kLines; ++r) {
        const std::string name = doc->GetCellPlain(r, kColField);
        if (name.empty())
            continue;
        std::string wanted;
        // Online, a name is either kept as it is or emptied. Locally it is replaced by the list's
        // own spelling, so a difference in spelling alone also counts as a change.
        if (COnLineService *s = doc->GetOnlineService()) {
            wanted = s->HasField(name) ? name : std::string();
        } else {
            const int i = doc->GetFieldList().Find(name);
            wanted = i < 0 ? std::string() : doc->GetFieldList().GetName(i);
        }
        if (wanted != name) {
            doc->SetCellValue(r, kColField, wanted);
            changed = true;
        }
    }
    if (changed) {
        Redraw();
        doc->UpdateAllViews(nullptr);
    }
    return changed;
}

void CRetrieveView::CoverResultsColumn(bool cover) {
    for (unsigned r = 0; r <= kLines; ++r) {
        // The old cover is removed first in both cases: that alone is the whole work for cover ==
        // false, and for true it keeps repeated calls from adding a second cover to the same row.
        RemoveCoveredCells(r, kColParam);
        if (cover)
            SetCoveredCellsRowCol(r, kColParam, r, kColResults);
    }
    Redraw();
}

void CRetrieveView::ShowError(const std::string &text) {
    if (!m_error)
        return;
    m_error->ShowText(text);
    // Just below the current cell, in the coordinates of the window that holds it.
    ROWCOL row = 1, col = kColField;
    GetCurrentCell(row, col);
    const CRect cell = CalcRectFromRowCol(std::max<ROWCOL>(row, 1), std::max<ROWCOL>(col, 1));
    // MoveWindow takes coordinates of the popup's parent, which need not be this view, so the
    // point goes from client to screen coordinates and from there into the parent's.
    CPoint at{cell.left, cell.bottom + 1};
    ClientToScreen(&at);
    if (CWnd *host = m_error->GetParent())
        host->ScreenToClient(&at);
    // Estimates 7 pixels a character plus 24 for the margins: 40 characters give 304, while 20
    // give 164 and are raised to the minimum of 260.
    const int width = std::max(260, int(text.size()) * 7 + 24);
    m_error->MoveWindow(CRect{at.x, at.y, at.x + width, at.y + 30});
    m_error->Show(true);
    // The focus goes back to the grid so that typing continues in the cell that was refused.
    SetFocus();
}

void CRetrieveView::DumpState(std::string &out) const {
    CGXGridView::DumpState(out);
    if (CRetrieveDoc *doc = GetDoc())
        out += " line1=" + doc->GetCellPlain(1, kColField) + "|" + doc->GetCellPlain(1, kColParam);
}

void CRetrieveView::HideError() {
    if (m_error)
        m_error->Show(false);
}

// Recomputes the state of the cell just entered. UpdateSubParameter later reads these flags, so
// they are cleared first; otherwise the limits of the previous line's field would still apply.
void CRetrieveView::OnCellEntered(unsigned row, unsigned col, bool recheck) {
    CRetrieveDoc *doc = GetDoc();
    m_browser = 0;
    m_isParam = false;
    m_orOnly = m_andOnly = m_noSub = false;
    m_rangeDelimiter = false;
    if (col == kColParam) {
        m_isParam = true;
        const std::string field = doc->GetCellPlain(row, kColField);
        if (COnLineService *s = doc->GetOnlineService()) {
            if (s->HasField(field)) {
                // OR-only takes precedence: m_andOnly is asked for only when m_orOnly is false, so
                // the two are not both set, which would disable all three connectors.
                m_orOnly = s->AcceptsOrOnly();
                if (!m_orOnly)
                    m_andOnly = s->AcceptsAndOnly();
                m_noSub = s->RefusesSubParameters();
            }
        } else if (const int i = doc->GetFieldList().Find(field); i >= 0) {
            const CRetParamInfo &e = doc->GetFieldList().At(i);
            // The number has a meaning only together with the kind: number 4 sets m_orOnly for
            // kind 1 but not for kind 2. For m_browser the listed numbers give 2, other fields
            // with a key kind give 1, and a field without one (-1) gives 0. Kind 2 with number 5
            // is thus OR-only, takes a range delimiter and gets browser 1 if it has a key kind.
            if (e.kind == 2) {
                m_orOnly = e.number == 1 || e.number == 2 || e.number == 5 || e.number == 8 || e.number == 28;
                m_rangeDelimiter = e.number == 2 || e.number == 5;
                m_browser = e.number == 1 || e.number == 8 ? 2 : e.keyKind != -1 ? 1 : 0;
            } else if (e.kind == 1) {
                m_orOnly = e.number == 4 || e.number == 6 || e.number == 8 || e.number == 10;
                m_noSub = e.number == 7;
                m_rangeDelimiter = e.number == 4 || e.number == 10;
                m_browser = e.number == 6 || e.number == 8 || e.number == 9 ? 2 : e.keyKind != -1 ? 1 : 0;
            }
        }
    }
    // The recheck may rewrite cells, so an ordinary move of the current cell passes false.
    if (recheck)
        RecheckFieldNames();
}

// ---- grid hooks ----

BOOL CRetrieveView::CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL oldRow, ROWCOL oldCol) {
    // The grid asks with select FALSE before it gives up the old cell; returning FALSE keeps the
    // user there. The check is skipped before the set-up is finished and while MoveNext tries out
    // cells it has already cleared for leaving.
    if (!select) {
        if (!m_ready || m_leaveChecked)
            return TRUE;
        if (!ValidateLeaving(oldRow, oldCol))
            return FALSE;
        if (row != oldRow || col != oldCol)
            m_validateOnLeave = true;
        return TRUE;
    }
    return CGXGridCore::CanSelectCurrentCell(select, row, col, oldRow, oldCol);
}

void CRetrieveView::OnMovedCurrentCell(ROWCOL row, ROWCOL col) {
    OnCellEntered(row, col, false);
}

// Looks at the text still in the control and only accepts or refuses it. Rewriting to the
// document's spelling is done by ValidateLeaving, once the text has been stored.
BOOL CRetrieveView::OnValidateCell(ROWCOL row, ROWCOL col) {
    // The text being confirmed is the control's, not yet stored.
    std::string text;
    if (CGXControl *c = GetControl(row, col))
        c->GetValue(text);
    CRetrieveDoc *doc = GetDoc();
    // The flag works once: OnSubParameter clears it, the next check passes unseen and sets it
    // again for the one after.
    if (!m_validateOnLeave) {
        m_validateOnLeave = true;
        return TRUE;
    }
    const std::string t = TrimBlanks(text);
    if (col == kColConnector && !t.empty()) {
        const std::string u = Upper(t);
        if (u != Upper(doc->OrText()) && u != Upper(doc->AndText()) && u != Upper(doc->NotText())) {
            ShowError(FormatPlaceholders(kMsgBadConnector, {t}));
            return FALSE;
        }
    }
    if (col == kColField && !t.empty() && FieldNameOf(t).empty()) {
        ShowError(FormatPlaceholders(kMsgBadField, {t}));
        return FALSE;
    }
    return TRUE;
}

// Checks the stored text, so an edited cell must have been transferred first, as MoveNext does.
// False means that the error is shown and the cell must not be left; true may come with the cell
// rewritten in normal form. Rows outside the search lines pass.
bool CRetrieveView::ValidateLeaving(ROWCOL row, ROWCOL col) {
    if (row < 1 || row > kLines)
        return true;
    CRetrieveDoc *doc = GetDoc();
    if (!m_validateOnLeave) {
        m_validateOnLeave = true;
        return true;
    }
    const std::string t = doc->GetCellPlain(row, col);
    if (col == kColConnector && !t.empty()) {
        const std::string u = Upper(t);
        if (u != Upper(doc->OrText()) && u != Upper(doc->AndText()) && u != Upper(doc->NotText())) {
            ShowError(FormatPlaceholders(kMsgBadConnector, {t}));
            return false;
        }
        // Stored in the document's spelling, so that the search reads its code.
        const std::string canon = u == Upper(doc->OrText())    ? doc->OrText()
                                  : u == Upper(doc->AndText()) ? doc->AndText()
                                                               : doc->NotText();
        // Writing only on a difference avoids needless changes: "and" typed where the document
        // says "AND" is replaced, while "AND" is left alone.
        if (canon != t)
            doc->SetCellValue(row, col, canon);
    }
    if (col == kColField && !t.empty()) {
        const std::string name = FieldNameOf(t);
        if (name.empty()) {
            ShowError(FormatPlaceholders(kMsgBadField, {t}));
            return false;
        }
        // What was typed ("Author", "key") is stored as the field's own name.
        if (name != doc->GetCellValue(row, col))
            doc->SetCellValue(row, col, name);
        // A pending-reprint line searches by date: its text is put in the date's own form.
        const int i = doc->GetOnlineService() ? -1 : doc->GetFieldList().Find(name);
        const std::string p = doc->GetCellPlain(row, kColParam);
        TVuzDate date;
        // The parameter can have been typed before the field was chosen, which is why the date is
        // treated on leaving the field. Only a text that CompileDate accepts with 0 is replaced;
        // any other stays as typed and does not hold the user in the cell.
        if (i >= 0 && doc->GetFieldList().At(i).kind == 1 &&
            doc->GetFieldList().At(i).number == rte::kGroupPendReprint && !p.empty() &&
            CRTEParamCheck::CompileDate(p, date, RetrieveServices().shortDateFormat,
                                        RetrieveServices().dateSeparator) == 0) {
            TString out;
            date.FormatForDisplay(out);
            doc->SetCellValue(row, kColParam, out.c_str());
        }
    }
    // Puts a local parameter into the parser's normal form. This step never refuses the cell: a
    // text that cannot be parsed or fails the check simply stays as typed. Online parameters are
    // left alone, since the local field list does not govern them.
    if (col == kColParam && !doc->GetOnlineService()) {
        const std::string text = doc->GetCellValue(row, col);
        const int i = doc->GetFieldList().Find(doc->GetCellPlain(row, kColField));
        // Rich text is left out because the raw value, with its formatting codes, would otherwise
        // go to the parser as search text.
        if (i >= 0 && !TrimBlanks(text).empty() && !TDBMString(text).IsRTF()) {
            const CRetParamInfo &e = doc->GetFieldList().At(i);
            CRTEParseParameter parser;
            if (parser.Parse(text, e.keyKind != -1)) {
                TDBMDataBase *db = doc->GetSelectedDatabase();
                const std::vector<int> keys = TRTEGeneralToSpecific::KeyKinds(db, e.kind, e.number);
                CRTEParamCheck check(db);
                // This group skips CheckParameter and is only normalised. For the others the text
                // is rewritten only after the check returns 0, with the first key kind of the
                // field, or 0 when it has none.
                if (e.kind == 1 && e.number == rte::kGroupRefIndex) {
                    std::string normal;
                    parser.GetLineText(normal);
                    if (normal != text)
                        doc->SetCellValue(row, col, normal);
                } else if (check.CheckParameter(e.kind, e.number, keys.empty() ? 0 : keys.front(), parser,
                                                RetrieveServices().shortDateFormat,
                                                RetrieveServices().dateSeparator) == 0) {
                    std::string normal;
                    parser.GetLineText(normal);
                    if (normal != text)
                        doc->SetCellValue(row, col, normal);
                }
            }
        }
    }
    return true;
}

// Turns typed text into a field name, or into an empty string when the field is unknown. Empty
// input gives the same empty result, so callers test for it beforehand.
std::string CRetrieveView::FieldNameOf(const std::string &typed) const {
    CRetrieveDoc *doc = GetDoc();
    const std::string t = TrimBlanks(typed);
    if (!doc || t.empty())
        return {};
    COnLineService *service = doc->GetOnlineService();
    // A name the service itself knows is taken as typed. Otherwise the local list resolves the
    // text, and the resulting name counts only if the service has that field too.
    if (service && service->HasField(t))
        return t;
    const int i = doc->GetFieldList().Resolve(t);
    if (i < 0)
        return {};
    const std::string &name = doc->GetFieldList().GetName(i);
    return !service || service->HasField(name) ? name : std::string();
}

void CRetrieveView::OnModifyCell(ROWCOL row, ROWCOL col) {
    HideError();
    CRetrieveDoc *doc = GetDoc();
    // An emphasised line carries results, which a change to the line makes outdated. The lines
    // below it are cleared as well, while those above are untouched by the change.
    if (!m_selfSet && doc->GetEmphasis(row))
        ClearParameterRows(false, row);
    if (CRetrieveFrame *frame = doc->GetFrame())
        frame->ClearStatusText();
}

BOOL CRetrieveView::ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) {
    CRetrieveDoc *doc = GetDoc();
    ROWCOL row = 0, col = 0;
    const bool has = GetCurrentCell(row, col);
    const bool shift = (UiContext::Get().Modifiers() & UI_MOD_SHIFT) != 0;
    // F10 is a system key in Windows and normally arrives as WM_SYSKEYDOWN, so both messages are
    // accepted.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && key == VK_F10 && shift) {
        ShowContextMenu(CPoint{5, 5});
        return TRUE;
    }
    if (message == WM_KEYDOWN) {
        // Must stand before the general handling of Return below, which would move on to another
        // cell. The hits are shown only for an emphasised line that the document's line count
        // covers; otherwise the key is swallowed.
        if (key == VK_RETURN && has && col == kColResults) {
            if (doc->GetEmphasis(row) && doc->GetLineCount() >= int(row))
                doc->ShowLineHits(int(row));
            return TRUE;
        }
        if (key == VK_TAB || key == VK_RETURN) {
            MoveNext(shift);
            return TRUE;
        }
        if (key == VK_F1 + 2) { // F3
            doc->ChooseParameterValue();
            return TRUE;
        }
        HideError();
    }
    // With shortcuts in use, a character typed in these two columns is not entered as text: it
    // selects a whole value or beeps. An 'n' in the Connector column stores the document's NOT
    // text and moves right. Escape is let through to the grid.
    if (message == WM_CHAR && has && (col == kColConnector || col == kColField) && !doc->IsOnlineMode() &&
        doc->GetFieldList().UsesShortcuts() && key != VK_ESCAPE) {
        const char c = static_cast<char>(std::toupper(static_cast<int>(key)));
        std::string value;
        if (col == kColConnector) {
            value = c == 'A' ? doc->AndText() : c == 'N' ? doc->NotText() : c == 'O' ? doc->OrText() : "";
        } else if (const int i = doc->GetFieldList().FindByShortcut(c); i >= 0) {
            value = doc->GetFieldList().GetName(i);
        }
        if (value.empty()) {
            UiMessageBeep(MB_ICONEXCLAMATION);
            return TRUE;
        }
        if (!ComposeStyleRowCol(row, col).GetReadOnly()) {
            m_selfSet = true;
            doc->SetCellValue(row, col, value);
            OnModifyCell(row, col);
            m_selfSet = false;
            MoveCurrentCell(GX_RIGHT);
        }
        return TRUE;
    }
    return CGXGridView::ProcessKeys(message, key, repeat, flags);
}

// Treats Connector, Field and Parameter of all lines as one ring and takes the next cell that
// accepts being current. If the cell being left is refused, nothing moves.
void CRetrieveView::MoveNext(bool backwards) {
    ROWCOL row = 1, col = kColField;
    GetCurrentCell(row, col);
    // The cell being left is checked once; cells that refuse to become current (row 1's
    // connector, read-only template cells) are then skipped.
    if (!TransferCurrentCell(TRUE) || !ValidateLeaving(row, col))
        return;
    const int total = kLines * 3;
    const int start = int(row - 1) * 3 + int(std::min<ROWCOL>(col, kColParam) - 1);
    m_leaveChecked = true;
    for (int step = 1; step < total; ++step) {
        const int pos = ((start + (backwards ? -step : step)) % total + total) % total;
        if (SetCurrentCell(ROWCOL(pos / 3 + 1), ROWCOL(pos % 3 + 1)))
            break;
    }
    // Has to be reset after the loop, or later moves by mouse or arrow keys would leave their
    // cells unchecked.
    m_leaveChecked = false;
}

namespace {
// Menu resource 144: one popup for each kind of column the current cell is in.
void RegisterGridMenu() {
    // The template is registered once under its id; later calls return here, so each context menu
    // loads a fresh copy of the same template.
    UiMenuTemplates &menus = UiMenuTemplates::Instance();
    if (menus.Find(kMenuGridContext))
        return;
    using Items = std::vector<std::pair<UINT, const char *>>;
    const Items search = {{kCmdStartSearch, "&Start Search\tF12"},
                          {0, ""},
                          {kCmdInsertParameter, "&Insert Parameter\tAlt+I"},
                          {kCmdDeleteParameter, "D&elete Parameter\tAlt+E"},
                          {kCmdClearAll, "C&lear All\tAlt+L"}};
    auto popup = [](const Items &items) {
        CMenu m;
        for (const auto &[id, text] : items)
            m.AppendMenu(id ? MF_STRING : MF_SEPARATOR, id, text);
        return m;
    };
    Items field = search;
    field.insert(field.end(), {{0, ""}, {1132, "&Options..."}});
    Items param = {{kCmdBrowseMenu, "&Browse\tF3"},        {0, ""},
                   {kCmdAndSub, "&AND subparameters\tF6"}, {kCmdNotSub, "&NOT subparameters\tF7"},
                   {kCmdOrSub, "&OR subparameters\tF8"},   {0, ""}};
    param.insert(param.end(), search.begin(), search.end());
    Items other = search;
    other.insert(other.end(), {{0, ""},
                               {kCmdStrategyFiles, "Strategy &Files..."},
                               {kCmdPreviousSearch, "&Re-enter Previous Strategy"},
                               {kCmdLastSearches, "Las&t Searches..."}});
    CMenu menu;
    // The order of the three popups is fixed by ShowContextMenu, which picks them by position: 0
    // for Field, 1 for Parameter, 2 for the rest.
    menu.AppendPopup("_FLDPOPUP_", popup(field));
    menu.AppendPopup("_PARAMPOPUP_", popup(param));
    menu.AppendPopup("_POPUP_", popup(other));
    menus.Register(kMenuGridContext, std::move(menu));
}
} // namespace

BOOL CRetrieveView::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT, CPoint pt) {
    // The clicked cell is made current first, because both the choice of popup and its commands go
    // by the current cell. A click on a header leaves the current cell as it was.
    if (row >= 1 && col >= 1 && row <= GetRowCount() && col <= GetColCount())
        SetCurrentCell(row, col);
    ShowContextMenu(pt);
    return TRUE;
}

void CRetrieveView::ShowContextMenu(CPoint at) {
    RegisterGridMenu();
    CMenu menu;
    if (!menu.LoadMenu(kMenuGridContext))
        return;
    ROWCOL row = 0, col = 0;
    const bool has = GetCurrentCell(row, col);
    CMenu *popup = menu.GetSubMenu(has && col == kColField ? 0 : has && col == kColParam ? 1 : 2);
    // TrackPopupMenu sends the chosen command to the owner, so the top-level window is used rather
    // than the grid itself.
    CWnd *owner = GetNonChildAncestor();
    if (!popup || !owner)
        return;
    ClientToScreen(&at);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, owner);
}

BOOL CRetrieveView::OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT, CPoint) {
    CRetrieveDoc *doc = GetDoc();
    if (col == kColResults && doc->GetEmphasis(row) && doc->GetLineCount() >= int(row)) {
        doc->ShowLineHits(int(row));
        return TRUE;
    }
    return FALSE;
}

void CRetrieveView::OnTimer(UINT id) {
    if (id != kTimerProgress)
        return;
    CRetrieveDoc *doc = GetDoc();
    // Polls the search driver at each tick of the progress timer. Document and frame may both be
    // absent, in which case the tick does nothing.
    if (CRetrieveFrame *frame = doc ? doc->GetFrame() : nullptr)
        frame->ShowSearchStatus(doc->Driver().Progress());
}

// ---- subparameter commands ----

bool CRetrieveView::ParamHasText() const {
    ROWCOL r = 0, c = 0;
    if (!GetCurrentCell(r, c) || c != kColParam)
        return false;
    // While the cell is being edited its text lives in the rich edit and the stored value may be
    // out of date, so the control is asked first.
    if (IsActiveCurrentCell()) {
        if (CGXRichEditCtrl *p = ParamControl())
            return p->Edit().GetTextLength() > 0;
    }
    return !GetDoc()->GetCellPlain(r, c).empty();
}

void CRetrieveView::UpdateSubParameter(CCmdUI *ui, int code) {
    ROWCOL r = 0, c = 0;
    const bool has = GetCurrentCell(r, c);
    bool enable = false;
    if (has && !m_noSub) {
        if (c == kColConnector)
            enable = true;
        else if (c == kColParam && ParamHasText())
            enable = code == 2 ? !m_andOnly : code == 1 ? !m_orOnly : (!m_orOnly && !m_andOnly);
    }
    ui->Enable(enable);
}

void CRetrieveView::OnSubParameter(int code) {
    ROWCOL r = 0, c = 0;
    if (!GetCurrentCell(r, c))
        return;
    CRetrieveDoc *doc = GetDoc();
    // On a Connector cell the same command chooses the connector between lines: it replaces the
    // whole cell and moves on to the field.
    if (c == kColConnector) {
        if (!ComposeStyleRowCol(r, c).GetReadOnly()) {
            doc->SetCellValue(r, c, doc->ConnectorText(code));
            MoveCurrentCell(GX_RIGHT);
        }
        return;
    }
    // Set before the insertion so that the next check is skipped once and does not judge or
    // rewrite a parameter that is still being composed.
    m_validateOnLeave = false;
    doc->InsertSubParameterConnector(code);
}

// ---- terms of the term-list format ----

bool CRetrieveView::InsertTerms(ROWCOL row, const std::vector<std::string> &terms, long caret) {
    // Inserts terms at a character position in the line's parameter; a negative caret means the
    // start of the selection in an open cell, or else the end of the text. It returns false
    // without changing the parameter when there are no terms, the row is invalid, the cell is
    // read-only or the joining dialog is not confirmed.
    CRetrieveDoc *doc = GetDoc();
    if (!doc || terms.empty() || row < 1 || row > GetRowCount() ||
        ComposeStyleRowCol(row, kColParam).GetReadOnly())
        return false;
    ROWCOL r = 0, c = 0;
    CGXRichEditCtrl *ctl = ParamControl();
    // Open means that this very cell is being edited. The text must then be read from and written
    // to the control, or the user's unsaved typing would be lost.
    const bool open = ctl && GetCurrentCell(r, c) && r == row && c == kColParam && IsActiveCurrentCell();
    std::string text = open ? ctl->Edit().GetWindowText() : doc->GetCellPlain(row, kColParam);
    if (caret < 0 && open) {
        LONG from = 0, to = 0;
        ctl->Edit().GetSel(from, to);
        caret = from;
    }
    // The position is limited to the text's length, since a caret computed from a mouse point or
    // an older text may lie beyond it.
    const size_t at = caret < 0 ? text.size() : std::min(text.size(), static_cast<size_t>(caret));
    std::string inserted;
    if (terms.size() == 1) {
        // A term from a list is literal text: braced, with its own braces, backslashes and
        // asterisks escaped, so that it stays one term beside the others.
        const COnLineService *service = doc->GetOnlineService();
        inserted = !service || service->UsesSubParameterBraces()
                       ? "{" + TRTETerm(terms.front()).Display() + "}"
                       : terms.front();
    } else {
        CRETSubParamConnDlg dlg(this);
        // Several terms need a connector between them, which the dialog supplies; any result but 1
        // ends the insertion before the text is touched.
        if (dlg.JoinTerms(terms, inserted) != 1)
            return false;
    }
    // The text is changed in place, and the returned position becomes the caret, so typing can go
    // on behind the inserted term.
    const LONG behind = static_cast<LONG>(InsertTermText(text, at, inserted));
    if (open) {
        ctl->SetValue(text);
        ctl->Edit().SetSel(behind, behind);
        // The control's text is stored at once, and OnModifyCell is then called directly so that
        // outdated results and messages disappear as they do after typing.
        ctl->Store();
        OnModifyCell(row, kColParam);
    } else {
        doc->SetCellValue(row, kColParam, text);
    }
    Redraw();
    return true;
}

// Only the horizontal distance counts, so y is passed as 0: a cell starting at 250 and a point at
// 282 give 282 - 250 - 2 = 30. An invalid row returns -1, which InsertTerms takes as no given
// position.
long CRetrieveView::ParamCaretAt(ROWCOL row, CPoint pt) {
    CRetrieveDoc *doc = GetDoc();
    if (!doc || row < 1 || row > GetRowCount())
        return -1;
    // The cell's text in the rich edit's fixed layout, from the cell's left edge less its
    // margin: the character nearest the point.
    constexpr int kTextMargin = 2;
    const CRect cell = CalcRectFromRowCol(row, kColParam);
    UiRichText layout;
    layout.SetText(doc->GetCellPlain(row, kColParam));
    return layout.CharFromPos(CPoint{pt.x - cell.left - kTextMargin, 0});
}

// Fills a whole line from dropped terms. Making the cell current comes first: it runs the leave
// check on the old cell, and if that refuses, the drop is given up with the line unchanged.
bool CRetrieveView::DropTerms(ROWCOL row, int keyKind, const std::vector<std::string> &terms, long caret) {
    CRetrieveDoc *doc = GetDoc();
    if (!doc || row < 1 || row > GetRowCount() || !SetCurrentCell(row, kColParam))
        return false;
    if (!InsertTerms(row, terms, caret))
        return false;
    if (row > 1 && doc->GetCellPlain(row, kColConnector).empty())
        doc->SetCellValue(row, kColConnector, doc->OrText());
    // The term list's field: a single field (kind 2) or a field group (kind 1).
    const struct {
        int keyKind, lineKind, number;
    } fields[] = {{1, 2, 4}, {2, 1, 2}, {3, 1, 3}, {4, 2, 14}, {5, 2, 24}, {8, 1, 1}};
    for (const auto &f : fields)
        if (f.keyKind == keyKind) {
            const std::string name = doc->GetFieldList().GetNameOf(f.lineKind, f.number);
            if (!name.empty())
                doc->SetCellValue(row, kColField, name);
        }
    Redraw();
    return true;
}

namespace {
// The current line when its Parameter cell is current.
bool InParameterCell(CGXGridCore &grid, ROWCOL &row) {
    ROWCOL col = 0;
    return grid.GetCurrentCell(row, col) && col == kColParam;
}
} // namespace

BOOL CRetrieveView::CanPaste() {
    ROWCOL row = 0;
    COleDataObject raw;
    if (InParameterCell(*this, row) && raw.AttachClipboard()) {
        const bool terms = raw.IsDataAvailable(IndexClipFormat());
        // The clipboard is released before the base class is asked, since it may need to open the
        // clipboard itself.
        raw.Release();
        if (terms)
            return TRUE;
    }
    return CGXGridView::CanPaste();
}

BOOL CRetrieveView::Paste() {
    ROWCOL row = 0;
    CVLOleDataObject data;
    if (InParameterCell(*this, row) && data.AttachClipboard()) {
        int kind = 0;
        std::vector<std::string> terms;
        // The terms are copied out before the release, so the clipboard is no longer held while
        // InsertTerms may be showing its dialog.
        const bool got = data.IsDataAvailable(IndexClipFormat()) && data.GetIndexData(kind, terms);
        data.Release();
        if (got) {
            // Opening the cell first lets InsertTerms find the caret in the control. When the
            // insertion is refused or cancelled the paste ends with FALSE and does not fall back
            // to the grid's own text paste.
            StartEditing();
            return InsertTerms(row, terms, -1) ? TRUE : FALSE;
        }
    }
    return CGXGridView::Paste();
}

DWORD CRetrieveView::OnGridDragOver(COleDataObject *data, DWORD keyState, CPoint pt) {
    // Terms are only ever copied, never moved out of the list. The header row and a busy document
    // are left to the base class's answer.
    ROWCOL row = 0, col = 0;
    if (data && data->IsDataAvailable(IndexClipFormat()) && HitTest(pt, &row, &col) == GX_CELLHIT &&
        row >= 1 && row <= GetRowCount() && !(GetDoc() && GetDoc()->IsBusy()))
        return DROPEFFECT_COPY;
    return CGXGridView::OnGridDragOver(data, keyState, pt);
}

BOOL CRetrieveView::OnGridDrop(COleDataObject *data, DWORD effect, CPoint pt) {
    ROWCOL row = 0, col = 0;
    // Anything other than terms dropped on a search line is handled by the grid itself.
    if (!data || !data->IsDataAvailable(IndexClipFormat()) || HitTest(pt, &row, &col) != GX_CELLHIT ||
        row < 1)
        return CGXGridView::OnGridDrop(data, effect, pt);
    CVLOleDataObject terms(data);
    int kind = 0;
    std::vector<std::string> list;
    // Data that announces the format but yields no terms is refused here, before the current cell
    // is moved.
    if (!terms.GetIndexData(kind, list) || list.empty())
        return FALSE;
    // The terms go in where they were dropped on the Parameter cell; dropped on another
    // cell of the line, behind its parameter.
    const long caret = col == kColParam ? ParamCaretAt(row, pt) : -1;
    return DropTerms(row, kind, list, caret) ? TRUE : FALSE;
}
