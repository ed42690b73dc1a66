// The reference editor's grid: rows filled from the editor document, focus rules and
// Tab navigation, and cell texts stored into the document when a cell is left.
#include "CRefEditGrid.h"

#include "COGRISEditCtrl.h"
#include "CRefEditDoc.h"
#include "CRefPasteDlg.h"
#include "CSimpKeyEditCtrl.h"
#include "EditorLinks.h"
#include "EditorSettings.h"
#include "RefEditCodes.h"
#include "ShellClipboard.h"
#include "ShellDocuments.h"
#include "database/model/TDBMFieldValues.h"
#include "ui_app.h"
#include "ui_context.h"

#include <algorithm>

#include "ui_system.h"
#include <cctype>

// Shows the editor document as one grid row per field and carries edits back to it. LoadReference
// binds the keyed cells, fills the rows and joins the cells that belong together; when a cell is
// left, StoreCell passes its text through StoreText, which first turns date cells into the
// document's date text. Storing can change the type, the keywords or the Ref ID, and StoreCell
// then redraws what that touched. m_busy and m_storing keep such redrawing from counting as
// typing. Grid rows count from 1 and the document's row table from 0, hence the many steps of one
// between them.
VL_IMPLEMENT_DYNAMIC(CRefEditGrid, COGGridWnd)

using namespace refedit;

namespace {
constexpr COLORREF kInactiveCaption = 0x808080;
const char *const kLabel = "Label";
const char *const kLabelMod = "LabelMod";
const char *const kData = "Data";

// The editor's rich-text cell: a whole reference pasted into it goes to the grid.
class CREOGRISEditCtrl : public COGRISEditCtrl {
public:
    using COGRISEditCtrl::COGRISEditCtrl;
    BOOL OnEditorClipboard(UINT command) override {
        if (command != ID_EDIT_PASTE)
            return FALSE;
        auto *grid = dynamic_cast<CRefEditGrid *>(m_grid);
        CVLOleDataObject data;
        if (!grid || !data.AttachClipboard())
            return FALSE;
        // True also when the person declined the overwrite, so a copied reference is not then
        // pasted into the cell as text.
        const bool reference = grid->PasteReference(data);
        data.Release();
        return reference ? TRUE : FALSE;
    }
};

// The editor's date cell: the grid checks the typed date when the cell is left and
// names the field in its message, so the control itself lets every text through.
class CREOGDateCtrl : public COGDateCtrl {
public:
    using COGDateCtrl::COGDateCtrl;
    BOOL OnValidate() override { return TRUE; }

    // A pasted text of digits (a leading minus sign too, unless years have two digits) is
    // the year of a date without day and month; the served cell shows it. Blanks and line
    // ends around it do not count. Any other text, or a number that is no year, changes
    // nothing (false).
    bool PasteYear(const std::string &pasted) {
        const size_t first = pasted.find_first_not_of(" \t\r\n");
        if (first == std::string::npos)
            return false;
        const std::string text = pasted.substr(first, pasted.find_last_not_of(" \t\r\n") - first + 1);
        // " -45" followed by a line end becomes "-45" and then the digits "45" with minus set.
        // Where no minus is allowed the sign stays among the digits and the digit test below turns
        // the text down.
        const bool minus = text[0] == '-' && AllowsMinus();
        const std::string digits = text.substr(minus ? 1 : 0);
        // Five digits at most keep std::stol far from overflow; 99999 passes here and is stopped
        // by the range test below.
        if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            }))
            return false;
        const long year = (minus ? -1 : 1) * std::stol(digits);
        // There is no year 0, and the bounds make sure that the cast to int16_t below keeps the
        // value.
        if (year == 0 || year < -32766 || year > 32767)
            return false;
        TVuzDate date;
        date.Clear();
        date.SetYearWithCentury(static_cast<int16_t>(year), 0);
        ShowDate(date);
        return true;
    }
};
} // namespace

CRefEditGrid::CRefEditGrid(CView *view, CRefEditDoc *doc) : m_view(view), m_doc(doc) {
    SetParam(new CGXGridParam, true);
    if (m_doc)
        m_doc->SetGrid(this);
}

// The document's pointer is cleared only while it still names this grid, since another grid may
// have registered itself meanwhile. The document is read here, so it must still exist or have been
// detached with SetDocument(nullptr) before.
CRefEditGrid::~CRefEditGrid() {
    if (m_doc && m_doc->GetGrid() == this)
        m_doc->SetGrid(nullptr);
}

void CRefEditGrid::SetDocument(CRefEditDoc *doc) {
    if (m_doc && m_doc->GetGrid() == this)
        m_doc->SetGrid(nullptr);
    m_doc = doc;
    if (m_doc)
        m_doc->SetGrid(this);
}

void CRefEditGrid::Initialize() {
    // The base styles are set up under the names that FillRow, SetReprintDateCell and
    // RefreshLabels refer to. IsFocusCell also looks for kLabel by name, so a cell meant to take
    // the focus must not use this style.
    BaseStyle(kLabel).SetFont("", 10, true).SetEnabled(false).SetReadOnly(true).SetControl(GRID_CTRL_STATIC);
    BaseStyle(kLabelMod)
        .SetFont("", 10, true)
        .SetEnabled(false)
        .SetReadOnly(true)
        .SetControl(GRID_CTRL_STATIC)
        .SetTextColor(kInactiveCaption);
    BaseStyle(kData).SetControl(GRID_CTRL_EDIT);
    RegisterControl(kCtrlRichText, std::make_unique<CREOGRISEditCtrl>(this, kCtrlRichText));
    RegisterControl(kCtrlRefId, std::make_unique<CREOGRISEditCtrl>(this, kCtrlRefId));
    RegisterControl(kCtrlPlainEdit, std::make_unique<CGXEditControl>(this, kCtrlPlainEdit));
    RegisterControl(kCtrlRefType, std::make_unique<CGXComboBoxWnd>(this, kCtrlRefType, true));
    RegisterControl(kCtrlReprint, std::make_unique<CGXComboBoxWnd>(this, kCtrlReprint, true));
    // One control for each keyed field, because BindKeyedCells ties every control to a single
    // field. The pairs there and the choice of control in FillRow have to agree.
    for (UINT id : {kCtrlAuthor1, kCtrlAuthor2, kCtrlAuthor3, kCtrlKeyword1, kCtrlPeriodical1})
        RegisterControl(id, std::make_unique<CSimpKeyEditCtrl>(this, id));
    RegisterControl(kCtrlPubYear, std::make_unique<CREOGDateCtrl>(this, kCtrlPubYear));
    RegisterControl(kCtrlReprintDate, std::make_unique<CREOGDateCtrl>(this, kCtrlReprintDate));
    RegisterControl(kCtrlAttachments, std::make_unique<CGXEditControl>(this, kCtrlAttachments));
    SetColCount(kCols);
    SetRowCount(kRows);
    // One row per field, label at the left: the grid's numbered header row and column are not
    // shown.
    HideRows(0, 0);
    HideCols(0, 0);
    SetColWidth(kLabelCol, kLabelCol, 140);
    SetColWidth(kButtonCol, kButtonCol, 20);
    SetColWidth(kDataCol, kDataCol, 260);
    SetColWidth(kExtraCol, kExtraCol, 50);
    SetColWidth(kOtherCol, kOtherCol, 120);
    CRect client;
    GetClientRect(&client);
    FitLastColumn(client.Width());
}

void CRefEditGrid::OnSize(UINT type, int cx, int cy) {
    COGGridWnd::OnSize(type, cx, cy);
    FitLastColumn(cx);
}

void CRefEditGrid::DumpState(std::string &out) const {
    COGGridWnd::DumpState(out);
    out += " widths=";
    for (ROWCOL c = kLabelCol; c <= kOtherCol; ++c)
        out += (c == kLabelCol ? "" : ",") + std::to_string(GetColWidth(c));
    ROWCOL row = 0, col = 0;
    // GetRow does not check its index, so a current row outside the document's table must be kept
    // from it.
    if (m_doc && GetCurrentCell(row, col) && row >= 1 && static_cast<int>(row) <= m_doc->GetRowCount())
        out += " current=" + std::to_string(m_doc->GetRow(static_cast<int>(row) - 1).field) + ":" +
               RISPlainTextOf(m_doc->GetCellText(static_cast<int>(row) - 1));
}

void CRefEditGrid::FitLastColumn(int clientWidth) {
    constexpr int kLeastLastColumn = 120;
    int used = 0;
    for (ROWCOL c = 0; c < kOtherCol; ++c)
        if (!IsColHidden(c))
            used += GetColWidth(c);
    // The view that scrolls the grid keeps its vertical scroll bar over the grid's right edge,
    // and the grid's frame takes a few pixels.
    constexpr int kFrame = 4;
    const int bar = std::max(0, UiGetSystemMetrics(SM_CXVSCROLL));
    // The last column takes what the others leave. With 470 pixels used, a client width of 800 and
    // a scroll bar of 17, it gets 800 - 470 - 17 - 4 - 1 = 308; at a width of 500 only 8 would be
    // left and the minimum of 120 applies.
    SetColWidth(kOtherCol, kOtherCol, std::max(kLeastLastColumn, clientWidth - used - bar - kFrame - 1));
    Redraw();
}

void CRefEditGrid::LayoutColumns() {
    // Clears all rows, not just those in use: after a change of type the same grid row may hold
    // another kind of field with other joined cells.
    for (ROWCOL r = 1; r <= kRows; ++r)
        for (ROWCOL c = kDataCol; c <= kOtherCol; ++c)
            RemoveCoveredCells(r, c);
    for (int i = 0; m_doc && i < m_doc->GetRowCount(); ++i) {
        const int kind = m_doc->GetRow(i).kind;
        const ROWCOL r = static_cast<ROWCOL>(i + 1);
        // These two kinds keep their cells apart; a publication date needs the "Other" label and
        // its text beside the date.
        if (kind == TDBMBaseRefFieldType::kKindRefType || kind == TDBMBaseRefFieldType::kKindPubDate)
            continue;
        // The request date stretches over the last column while the status keeps its own cell.
        // IsFocusCell accepts just the left cell of such a joined group, so Tab stops at it once.
        if (kind == TDBMBaseRefFieldType::kKindReprint)
            SetCoveredCellsRowCol(r, kExtraCol, r, kOtherCol);
        else
            SetCoveredCellsRowCol(r, kDataCol, r, kOtherCol);
    }
}

void CRefEditGrid::FillRow(int row) {
    const ROWCOL r = static_cast<ROWCOL>(row + 1);
    const EditorRow &er = m_doc->GetRow(row);
    const bool readOnly = m_doc->IsReadOnly();
    SetStyleRange(
        CGXRange::Cell(r, kLabelCol),
        CGXStyle().SetBaseStyle(er.changed ? kLabelMod : kLabel).SetValue(m_doc->GetFieldLabel(row)), gxCopy);
    CGXStyle disabled;
    disabled.SetBaseStyle(kLabel).SetValue(std::string());
    // Everything right of the label is first made empty and disabled, and the cells this kind of
    // row uses are written over it afterwards. Without this step a row that showed a date before
    // would keep its "Other" text under a new type.
    SetStyleRange(CGXRange::Span(r, kButtonCol, r, kOtherCol), disabled, gxCopy);
    CGXStyle data;
    data.SetBaseStyle(kData).SetReadOnly(readOnly).SetEnabled(true).SetValue(m_doc->GetCellText(row));
    switch (er.kind) {
    case TDBMBaseRefFieldType::kKindRefType:
        data.SetControl(kCtrlRefType).SetChoiceList(m_doc->ReferenceTypeChoices());
        break;
    case TDBMBaseRefFieldType::kKindRefLabel:
        data.SetControl(kCtrlRefId);
        // With automatic IDs the Ref ID is shown but cannot be entered; UpdateAutoRefId changes it
        // when the author or the date does.
        if (m_doc->Settings().autoAssignRefId)
            data.SetEnabled(false).SetReadOnly(true);
        break;
    case TDBMBaseRefFieldType::kKindTermList:
        // Authors, keywords and fields 14 and 24 have keyed controls of their own; any other term
        // list is edited as plain text.
        data.SetControl(er.field == kFieldAuthors    ? kCtrlAuthor1
                        : er.field == kFieldKeywords ? kCtrlKeyword1
                        : er.field == 14             ? kCtrlAuthor2
                        : er.field == 24             ? kCtrlAuthor3
                                                     : GRID_CTRL_EDIT);
        break;
    case TDBMBaseRefFieldType::kKindJournal:
        data.SetControl(kCtrlPeriodical1);
        break;
    case TDBMBaseRefFieldType::kKindPubDate: {
        FillDateCell(row, data);
        SetStyleRange(CGXRange::Cell(r, kExtraCol), CGXStyle().SetBaseStyle(kLabel).SetValue("Other "),
                      gxCopy);
        SetStyleRange(CGXRange::Cell(r, kOtherCol),
                      CGXStyle()
                          .SetBaseStyle(kData)
                          .SetControl(kCtrlPlainEdit)
                          .SetEnabled(true)
                          .SetReadOnly(readOnly)
                          .SetValue(m_doc->GetDateOther(row)),
                      gxCopy);
        break;
    }
    case TDBMBaseRefFieldType::kKindReprint:
        data.SetControl(kCtrlReprint).SetChoiceList(m_doc->ReprintChoices());
        SetReprintDateCell(r, m_doc->GetReprintStatus(row), m_doc->GetReprintDate(row));
        break;
    default:
        data.SetControl(er.field == kFieldAttachments ? kCtrlAttachments : kCtrlRichText);
        break;
    }
    SetStyleRange(CGXRange::Cell(r, kDataCol), data, gxCopy);
}

COGDateCtrl *CRefEditGrid::DateControl() {
    return dynamic_cast<COGDateCtrl *>(GetRegisteredControl(kCtrlPubYear));
}

void CRefEditGrid::FillDateCell(int row, CGXStyle &data) {
    data.SetControl(kCtrlPubYear);
    COGDateCtrl *ctl = DateControl();
    // Without the control, data keeps the document's own cell text that FillRow put into it.
    if (!ctl)
        return;
    const TVuzDate date = m_doc->GetDateValue(row);
    const bool blank = date.GetYear() == TVuzDate::kNoYear;
    const int mode = m_doc->IsYearOnlyDate(row) ? COGDateCtrl::kYearOnly : COGDateCtrl::kSpellOut;
    // All publication date rows share this one control, so its mode is set anew for each of them.
    // It formats twice: spelled out for the GX_IDS_UA_DATESPELL attribute, then in the row's own
    // mode, which must be set last because the mask and the shown value below follow it.
    ctl->SetMode(COGDateCtrl::kSpellOut);
    const std::string spelled = blank ? std::string() : ctl->FormatDate(date);
    ctl->SetMode(mode);
    // The mode's name travels with the cell, so that DateTextForDocument can put the shared
    // control back into it before reading the typed text.
    data.SetUserAttribute(GX_IDS_UA_DATEMODE, COGDateCtrl::ModeName(mode))
        .SetUserAttribute(GX_IDS_UA_DATESPELL, "]" + spelled)
        .SetUserAttribute(GX_IDS_UA_INPUTMASK, ctl->BuildDateMask())
        .SetUserAttribute(GX_IDS_UA_INPUTPROMPT, " ")
        .SetValue(blank ? std::string() : ctl->FormatDate(date));
}

void CRefEditGrid::SetReprintDateCell(ROWCOL row, int status, const TVuzDate &date) {
    auto *ctl = dynamic_cast<COGDateCtrl *>(GetRegisteredControl(kCtrlReprintDate));
    if (!ctl || !m_doc)
        return;
    // A request date can be entered only while the status is "on request"; for another status the
    // cell is greyed and read-only but still shows a date that is stored.
    const bool open = status == TDBMReprintType::kOnRequest;
    ctl->SetMode(COGDateCtrl::kShortYear);
    // A year of 0 counts as blank here too, while FillDateCell tests for kNoYear alone.
    const bool blank = date.GetYear() == TVuzDate::kNoYear || date.GetYear() == 0;
    SetStyleRange(CGXRange::Cell(row, kExtraCol),
                  CGXStyle()
                      .SetBaseStyle(kData)
                      .SetControl(kCtrlReprintDate)
                      .SetEnabled(open)
                      .SetReadOnly(m_doc->IsReadOnly() || !open)
                      .SetTextColor(open ? 0 : kInactiveCaption)
                      .SetUserAttribute(GX_IDS_UA_DATEMODE, COGDateCtrl::ModeName(COGDateCtrl::kShortYear))
                      .SetUserAttribute(GX_IDS_UA_DATESPELL, std::string())
                      .SetUserAttribute(GX_IDS_UA_INPUTMASK, ctl->BuildDateMask())
                      .SetUserAttribute(GX_IDS_UA_INPUTPROMPT, " ")
                      .SetValue(blank ? std::string() : ctl->FormatDate(date)),
                  gxCopy);
}

// The result says whether the clipboard's reference was dealt with, not whether it was pasted: a
// refused paste and a declined question answer true as well. False is left for a missing document
// or a clipboard without a reference.
bool CRefEditGrid::PasteReference(CVLOleDataObject &data) {
    if (!m_doc || !data.IsDataAvailable(RefClipFormat()))
        return false;
    ROWCOL row = 0, col = 0;
    const int current = GetCurrentCell(row, col) ? static_cast<int>(row) - 1 : 0;
    TDBMDataBase *db = m_doc->GetDatabase();
    TDBMReference pasted;
    if (m_doc->IsReadOnly() || !db || !data.GetReferenceData(*db, pasted)) {
        m_doc->ShowMessage(kMsgCannotPaste, current);
        return true;
    }
    if (m_doc->ShowMessage(kMsgOverwriteReference, current) != IDYES)
        return true;
    // What was being typed is overwritten with the rest.
    if (IsActiveCurrentCell())
        TransferCurrentCell(FALSE);
    // Every field but the Ref ID: the edited reference keeps its identity (record number
    // and Ref ID), so the paste never makes a second reference with the copied one's ID.
    TDBMReference &working = m_doc->GetWorkingCopy();
    // The type is set on its own, apart from the listed fields, and before FieldsReplaced, which
    // rebuilds the rows for the type it finds in the working copy.
    working.SetRefType(pasted.GetRefType());
    std::vector<int> fields;
    for (int field = 2; field <= static_cast<int>(kRows); ++field)
        if (field != kFieldRefId)
            fields.push_back(field);
    CRefPasteDlg::PasteFields(pasted, working, fields);
    // Must come before LoadReference, which fills the grid from the rows rebuilt here. It also
    // sets the changed marks and the modified flag.
    m_doc->FieldsReplaced(fields);
    LoadReference(false, true);
    return true;
}

bool CRefEditGrid::CanPasteData(COleDataObject &raw) {
    CVLOleDataObject data(&raw);
    ROWCOL row = 0, col = 0;
    // A reference list on the clipboard is turned down first, even when the same clipboard also
    // offers a format accepted further down.
    if (!m_doc || m_doc->IsReadOnly() || data.IsDataAvailable(RefListClipFormat()))
        return false;
    // A whole reference replaces the fields and not one cell, so it needs no current cell; the
    // formats below do.
    if (data.IsDataAvailable(RefClipFormat()))
        return true;
    if (!GetCurrentCell(row, col) || !CanChangeCells() || ComposeStyleRowCol(row, col).GetReadOnly())
        return false;
    CGXControl *control = GetControl(row, col);
    if (dynamic_cast<CSimpKeyEditCtrl *>(control) && data.IsDataAvailable(IndexClipFormat()))
        return true;
    if (auto *rich = dynamic_cast<COGRISEditCtrl *>(control))
        return rich->Ext().CanPasteFrom(raw, false);
    return control && control->IsEditable() && data.IsDataAvailable(CF_TEXT);
}

BOOL CRefEditGrid::CanPaste() {
    COleDataObject raw;
    if (!raw.AttachClipboard())
        return FALSE; // another window has the clipboard open
    const bool can = CanPasteData(raw);
    raw.Release();
    return can ? TRUE : FALSE;
}

BOOL CRefEditGrid::Paste() {
    COleDataObject raw;
    if (!raw.AttachClipboard())
        return FALSE;
    CVLOleDataObject data(&raw);
    BOOL pasted = FALSE;
    // row stays 0 unless the cell branch below fetches the current cell. The test before
    // OnModifyCell relies on that: a pasted reference has marked its own fields already.
    ROWCOL row = 0, col = 0;
    if (!CanPasteData(raw)) {
        // nothing fits the current cell
    } else if (data.IsDataAvailable(RefClipFormat())) {
        pasted = PasteReference(data) ? TRUE : FALSE;
    } else if (GetCurrentCell(row, col) && StartEditing()) {
        CGXControl *control = GetControl(row, col);
        std::string text;
        // Plain text is preferred; RTF is read, and reduced to its text, only when the clipboard
        // has no plain text to give.
        if (!data.GetText(text) && data.GetRtf(text))
            text = RISPlainTextOf(text);
        if (auto *keyed = dynamic_cast<CSimpKeyEditCtrl *>(control)) {
            raw.Release(); // the cell reads the clipboard itself
            pasted = keyed->OnEditorClipboard(ID_EDIT_PASTE);
        } else if (auto *rich = dynamic_cast<COGRISEditCtrl *>(control)) {
            pasted = rich->PasteFromData(raw);
        } else if (auto *date = dynamic_cast<CREOGDateCtrl *>(control)) {
            pasted = date->PasteYear(text) ? TRUE : FALSE;
        } else if (control) {
            control->SetValue(text);
            pasted = TRUE;
        }
    }
    raw.Release();
    if (pasted && row != 0) // a pasted cell counts as changed at once: Save is offered
        OnModifyCell(row, col);
    if (pasted)
        Redraw();
    return pasted;
}

// Counts the main cell of a publication date and the request date of a reprint row. The "Other"
// cell of a publication date is ordinary text and goes to the document unparsed.
bool CRefEditGrid::IsDateCell(ROWCOL row, ROWCOL col) {
    if (!m_doc || row < 1 || static_cast<int>(row) > m_doc->GetRowCount())
        return false;
    const int kind = m_doc->GetRow(static_cast<int>(row) - 1).kind;
    return (col == kDataCol && kind == TDBMBaseRefFieldType::kKindPubDate) ||
           (col == kExtraCol && kind == TDBMBaseRefFieldType::kKindReprint);
}

// Turns the text of a date cell into the form the document stores. An empty string clears the
// date, no value at all means the text is not a date, and anything else is a year alone or
// day/month/year.
std::optional<std::string> CRefEditGrid::DateTextForDocument(ROWCOL row, ROWCOL col,
                                                             const std::string &cellText,
                                                             const TVuzDate &stored) {
    auto *ctl = dynamic_cast<COGDateCtrl *>(GetControl(row, col));
    // The input mask prompts with blanks, so a cell of nothing but blanks counts as empty.
    if (!ctl || cellText.find_first_not_of(' ') == std::string::npos)
        return std::string();
    const std::string mode = ComposeStyleRowCol(row, col).GetUserAttribute(GX_IDS_UA_DATEMODE);
    ctl->SetMode(mode.empty() ? COGDateCtrl::kSpellOut : COGDateCtrl::ModeFromName(mode));
    TVuzDate date;
    const bool parsed = ctl->ParseDateText(cellText, date, false) && date.GetYear() != TVuzDate::kNoYear;
    if (!parsed && ctl->GetMode() == COGDateCtrl::kShortYear)
        return std::nullopt;
    if (parsed && ctl->GetMode() == COGDateCtrl::kShortYear) {
        // Two digits name the year of the stored date when they end it.
        const int had = stored.GetYear();
        // The short display hides the century, so it is taken from the stored date: with 1898
        // stored, a typed year that parses to 1998 becomes 1898 again. A typed 97 does not end
        // 1898 and stays as parsed.
        if (had != TVuzDate::kNoYear && had > 99 && std::abs(date.GetYear()) % 100 == std::abs(had) % 100)
            date.SetYearWithCentury(static_cast<int16_t>(had), 0);
    }
    if (!parsed) {
        // A year alone typed into a full date's cell is still a date.
        const size_t first = cellText.find_first_not_of(' ');
        const std::string year = cellText.substr(first, cellText.find_last_not_of(' ') - first + 1);
        // "1998" typed into a full date's cell is accepted as the year, while "19985" has too many
        // digits and counts as no date.
        const bool digits = year.size() <= 4 && std::all_of(year.begin(), year.end(), [](char c) {
                                return std::isdigit(static_cast<unsigned char>(c));
                            });
        if (digits)
            return year;
        return std::nullopt;
    }
    // 1998 without day and month gives "1998", 12 May 1998 gives "12/5/1998", and May 1998 without
    // a day gives "0/5/1998".
    if (date.GetMonth() == 0 && date.GetDay() == 0)
        return std::to_string(date.GetYear());
    return std::to_string(date.GetDay()) + "/" + std::to_string(date.GetMonth()) + "/" +
           std::to_string(date.GetYear());
}

bool CRefEditGrid::StoreText(ROWCOL row, ROWCOL col, const std::string &text, int &message, int &converted) {
    const int r = static_cast<int>(row) - 1;
    if (IsDateCell(row, col)) {
        const bool reprint = col == kExtraCol;
        const std::optional<std::string> docText =
            DateTextForDocument(row, col, text, reprint ? m_doc->GetReprintDate(r) : m_doc->GetDateValue(r));
        // The text stops here and the stored date stays as it was. The document has not seen it,
        // so the message is noted there for GetLastMessage.
        if (!docText) {
            message = kMsgBadDate;
            converted = 0;
            m_doc->NoteMessage(message);
            return false;
        }
        return m_doc->StoreCellText(r, static_cast<int>(col), *docText, message, converted);
    }
    return m_doc->StoreCellText(r, static_cast<int>(col), text, message, converted);
}

bool CRefEditGrid::ToggleDateFormat(ROWCOL row) {
    if (!m_doc || row < 1 || static_cast<int>(row) > m_doc->GetRowCount())
        return false;
    const int r = static_cast<int>(row) - 1;
    if (m_doc->GetRow(r).kind != TDBMBaseRefFieldType::kKindPubDate)
        return false;
    // What is being typed in the date cell counts before the display changes.
    if (IsActiveCurrentCell() && IsCurrentCell(row, kDataCol) && !TransferCurrentCell(TRUE))
        return false;
    // The kFieldDate row has a display setting of its own; the other publication date rows share
    // the second one.
    const bool primary = m_doc->GetRow(r).field == kFieldDate;
    // A reference, so that switching flag changes the document's settings, which FillDateCell
    // reads again through IsYearOnlyDate when the rows are refreshed.
    int &flag = primary ? m_doc->Settings().pubYearFormat : m_doc->Settings().pubYear2Format;
    flag = flag ? 0 : 1;
    SaveDateFormat(primary, flag);
    // Every date row of the same setting shows the new display.
    for (int i = 0; i < m_doc->GetRowCount(); ++i)
        if (m_doc->GetRow(i).kind == TDBMBaseRefFieldType::kKindPubDate &&
            (m_doc->GetRow(i).field == kFieldDate) == primary)
            RefreshRow(i);
    return true;
}

BOOL CRefEditGrid::OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT, CPoint) {
    if (col == kButtonCol && m_doc && row >= 1 && static_cast<int>(row) <= m_doc->GetRowCount() &&
        m_doc->GetRow(static_cast<int>(row) - 1).kind == TDBMBaseRefFieldType::kKindPubDate)
        return ToggleDateFormat(row) ? TRUE : FALSE;
    return FALSE;
}

void CRefEditGrid::LoadReference(bool, bool noFocus) {
    if (!m_doc)
        return;
    // While m_busy is up, OnValidateCell lets cells go without storing them and OnModifyCell marks
    // nothing. Text still being typed is therefore not stored by this call and has to be dealt
    // with before it.
    ++m_busy;
    // The previous lock state is kept and put back, so a caller that has already locked drawing
    // stays locked.
    const BOOL locked = LockUpdate(TRUE);
    ResetCurrentCell();
    BindKeyedCells();
    const int n = m_doc->GetRowCount();
    // Shows all rows again before hiding the surplus, because the reference shown before may have
    // had fewer. With 20 rows in use, grid rows 21 to kRows are hidden.
    HideRows(1, kRows, FALSE);
    if (static_cast<ROWCOL>(n) < kRows)
        HideRows(static_cast<ROWCOL>(n + 1), kRows, TRUE);
    for (int i = 0; i < n; ++i)
        FillRow(i);
    LayoutColumns();
    LockUpdate(locked);
    --m_busy;
    // A read-only document gets no current cell by itself. This runs after m_busy is lowered, so
    // the cell chosen here behaves like one the person picked.
    if (!noFocus && !m_doc->IsReadOnly())
        if (const ROWCOL row = FindFirstEditableRow())
            SetCurrentCell(row, kDataCol, GX_NOSETFOCUS);
    Redraw();
}

// Repeated with each load, as the document may by then belong to another database. Without one the
// controls are bound to a null database and no field counts as an author field.
void CRefEditGrid::BindKeyedCells() {
    TDBMDataBase *db = m_doc ? m_doc->GetDatabase() : nullptr;
    const std::pair<UINT, int> cells[] = {{kCtrlAuthor1, kFieldAuthors},
                                          {kCtrlAuthor2, 14},
                                          {kCtrlAuthor3, 24},
                                          {kCtrlKeyword1, kFieldKeywords},
                                          {kCtrlPeriodical1, kFieldPeriodical}};
    for (const auto &[id, field] : cells)
        if (auto *cell = dynamic_cast<CSimpKeyEditCtrl *>(GetRegisteredControl(id))) {
            const bool authors = db && KeyedFieldOf(*db, field).authors;
            // A periodical cell takes a single term, while author and keyword cells take a list.
            cell->BindKey(db, field, authors,
                          field == kFieldPeriodical ? 1 : CSimpKeyEditCtrl::kMaxListTerms);
        }
}

// Rows out of range are ignored, which lets callers pass FindRow(field) - 1 unchecked: for a field
// that is not shown, this equals the row count and nothing happens.
void CRefEditGrid::RefreshRow(int row) {
    if (m_doc && row >= 0 && row < m_doc->GetRowCount()) {
        ++m_busy;
        FillRow(row);
        --m_busy;
        Redraw();
    }
}

void CRefEditGrid::RefreshLabels() {
    // Overriding the base style alone leaves the label's text in place, so the rows need not be
    // filled again.
    for (int i = 0; m_doc && i < m_doc->GetRowCount(); ++i)
        SetStyleRange(CGXRange::Cell(static_cast<ROWCOL>(i + 1), kLabelCol),
                      CGXStyle().SetBaseStyle(m_doc->GetRow(i).changed ? kLabelMod : kLabel), gxOverride);
    Redraw();
}

// Passes over the type row even though it can take the focus, so a reference opens on its first
// field of data. 0 means that no row fits.
ROWCOL CRefEditGrid::FindFirstEditableRow() {
    for (int i = 0; m_doc && i < m_doc->GetRowCount(); ++i)
        if (IsFocusCell(static_cast<ROWCOL>(i + 1), kDataCol) &&
            m_doc->GetRow(i).kind != TDBMBaseRefFieldType::kKindRefType)
            return static_cast<ROWCOL>(i + 1);
    return 0;
}

bool CRefEditGrid::IsFocusCell(ROWCOL row, ROWCOL col) {
    if (!m_doc || row < 1 || static_cast<int>(row) > m_doc->GetRowCount() || col < kDataCol || col > kCols)
        return false;
    CGXRange cover;
    // Within joined cells only the leftmost one counts; the cells under it are never shown.
    if (GetCoveredCellsRowCol(row, col, cover) && cover.left != col)
        return false;
    // Read-only is not tested: the data cells of a read-only document stay enabled, and
    // CanSelectCurrentCell then decides which of them may be entered.
    return ComposeStyleRowCol(row, col).GetEnabled() &&
           !(ComposeStyleRowCol(row, col).GetBaseStyle() == kLabel);
}

// Walks cell by cell through the rows in use, going from the last column to the next row or,
// backwards, from column 1 to the end of the row above. At either end it answers false and leaves
// row and col as they were, so the caller's cell stays current.
bool CRefEditGrid::FindNextFocusCell(ROWCOL &row, ROWCOL &col, bool backwards) {
    ROWCOL r = row, c = col;
    const ROWCOL last = static_cast<ROWCOL>(m_doc ? m_doc->GetRowCount() : 0);
    for (;;) {
        if (!backwards) {
            if (++c > kCols) {
                c = 1;
                if (++r > last)
                    return false;
            }
        } else {
            if (c <= 1) {
                if (r <= 1)
                    return false;
                --r;
                c = kCols;
            } else {
                --c;
            }
        }
        if (IsFocusCell(r, c)) {
            row = r;
            col = c;
            return true;
        }
    }
}

BOOL CRefEditGrid::ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) {
    ROWCOL row = 0, col = 0;
    if (message == WM_CHAR && (key == VK_BACK || key >= 32) && GetCurrentCell(row, col) &&
        IsDateCell(row, col)) {
        // Date cells take their keys one by one through the input mask.
        auto *date = dynamic_cast<COGDateCtrl *>(GetControl(row, col));
        // If editing cannot start, the key is swallowed and does not reach the grid's ordinary
        // handling.
        if (!date || !StartEditing())
            return TRUE;
        const BOOL taken = key == VK_BACK ? date->TypeBackspace() : date->TypeChar(static_cast<char>(key));
        if (!taken)
            UiContext::Get().Beep(0xFFFFFFFF);
        return TRUE;
    }
    if (message != WM_KEYDOWN)
        return COGGridWnd::ProcessKeys(message, key, repeat, flags);
    const bool shift = (UiContext::Get().Modifiers() & MK_SHIFT) != 0;
    if (key == VK_TAB) {
        // The cell is remembered before its text is stored, because storing can reset the current
        // cell; the search for the next one starts from here.
        if (!GetCurrentCell(row, col))
            return TRUE;
        // The cell's text counts before the next cell is chosen: a new reprint status
        // opens or closes the request date beside it.
        if (IsActiveCurrentCell() && !TransferCurrentCell(TRUE))
            return TRUE;
        ROWCOL now = 0, nowCol = 0;
        if (!GetCurrentCell(now, nowCol)) {
            // Storing laid the editor out again (a new type): the person stays in the cell.
            if (IsFocusCell(row, col))
                SetCurrentCell(row, col, GX_SCROLLINVIEW);
            return TRUE;
        }
        if (FindNextFocusCell(row, col, shift))
            SetCurrentCell(row, col, GX_SCROLLINVIEW);
        return TRUE; // at either end the key is consumed and nothing moves
    }
    // No cell left of kDataCol can take the focus, so Left has nowhere to go and is consumed.
    if (key == VK_LEFT && GetCurrentCell(row, col) && col == kDataCol)
        return TRUE;
    return COGGridWnd::ProcessKeys(message, key, repeat, flags);
}

BOOL CRefEditGrid::CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL oldRow, ROWCOL oldCol) {
    if (!select)
        return TRUE; // leaving: the old cell was validated when its edit was transferred
    // Also keeps the GetRow call below within range, since a cell outside the document's rows is
    // no focus cell.
    if (!IsFocusCell(row, col))
        return FALSE;
    // In a read-only document only fields that can hold links may be entered.
    if (m_doc && m_doc->IsReadOnly()) {
        const int field = m_doc->GetRow(static_cast<int>(row) - 1).field;
        return IsLinkField(field) ? TRUE : FALSE;
    }
    (void)oldRow, (void)oldCol;
    return COGGridWnd::CanSelectCurrentCell(select, row, col, oldRow, oldCol);
}

bool CRefEditGrid::StoreCell(ROWCOL row, ROWCOL col, bool ask) {
    // Cells without document text count as stored, so leaving one of them is not held up.
    if (!m_doc || row < 1 || static_cast<int>(row) > m_doc->GetRowCount() || col < kDataCol)
        return true;
    const int r = static_cast<int>(row) - 1;
    std::string text;
    CGXControl *control = GetControl(row, col);
    // During an edit the newest text is in the control and not yet in the grid's own cell value.
    if (IsActiveCurrentCell() && IsCurrentCell(row, col) && control)
        control->GetValue(text);
    else
        text = GetValueRowCol(row, col);
    // A copy and not a reference: the steps below can rebuild the document's rows, and the later
    // tests need the field that was edited, not whatever then stands at this index.
    const EditorRow er = m_doc->GetRow(r);
    int message = 0, converted = 0;
    if (!StoreText(row, col, text, message, converted)) {
        if (ask)
            m_doc->ShowMessage(message, r);
        return false;
    }
    if (converted && er.kind == TDBMBaseRefFieldType::kKindRefType && m_doc->GetRowCount() != 0) {
        // The type changed: the editor is laid out again for it.
        m_storing = true;
        // m_storing keeps OnModifyCell from marking rows during the new layout. No cell is made
        // current here; ProcessKeys notices that after Tab and returns the person to the cell.
        LoadReference(false, true);
        m_storing = false;
    }
    if (er.kind == TDBMBaseRefFieldType::kKindFreeText) {
        // A changed free-text field brings the keywords found in it.
        const int rowsBefore = m_doc->GetRowCount();
        if (m_doc->ScanFieldForKeywords(r)) {
            m_storing = true;
            // Found keywords can bring up a keywords row that was not shown before. The rows after
            // it then move and the grid is loaded again; otherwise redrawing that one row is
            // enough.
            if (m_doc->GetRowCount() != rowsBefore)
                LoadReference(false, true);
            else
                RefreshRow(m_doc->FindRow(kFieldKeywords) - 1);
            m_storing = false;
        }
    }
    // Only after the text is stored, because UpdateAutoRefId reads surname and year from the
    // working copy.
    if (er.field == kFieldAuthors || er.field == kFieldDate) {
        std::string id;
        if (m_doc->UpdateAutoRefId(id))
            RefreshRow(m_doc->FindRow(kFieldRefId) - 1);
    }
    return true;
}

BOOL CRefEditGrid::ValidateCell(ROWCOL row, ROWCOL col) {
    return StoreCell(row, col, false) ? TRUE : FALSE;
}

BOOL CRefEditGrid::OnValidateCell(ROWCOL row, ROWCOL col) {
    if (m_busy)
        return TRUE;
    return StoreCell(row, col, true) ? TRUE : FALSE;
}

void CRefEditGrid::OnModifyCell(ROWCOL row, ROWCOL col) {
    // Changes made by the grid itself while loading, committing or laying out again are not the
    // person's edits and must not mark the document modified.
    if (!m_doc || m_busy || m_storing)
        return;
    const int r = static_cast<int>(row) - 1;
    if (r < 0 || r >= m_doc->GetRowCount())
        return;
    // The first keystroke already marks the row and the document, before any text is stored, so
    // leaving the reference asks about text still in the cell.
    m_doc->SetRowChanged(r);
    m_doc->SetModified(true);
    SetStyleRange(CGXRange::Cell(row, kLabelCol), CGXStyle().SetBaseStyle(kLabelMod), gxOverride);
    if (m_doc->GetRow(r).kind == TDBMBaseRefFieldType::kKindReprint)
        RefreshRow(r);
    (void)col;
}

// Hands over the text and does nothing more: unlike StoreCell it brings no keyword scan, no new
// Ref ID and no new layout.
void CRefEditGrid::CommitCurrentCell() {
    ROWCOL row = 0, col = 0;
    if (!IsActiveCurrentCell() || !GetCurrentCell(row, col))
        return;
    ++m_busy; // no messages: the save validates on its own
    CGXControl *control = GetControl(row, col);
    std::string text;
    if (control && control->GetValue(text)) {
        int message = 0, converted = 0;
        // Text that was not modified, or that StoreText refuses, leaves the document as it is; the
        // edit is closed below in both cases.
        if (control->GetModify() && m_doc && StoreText(row, col, text, message, converted)) {
            control->Store();
            m_doc->SetRowChanged(static_cast<int>(row) - 1);
            m_doc->SetModified(true);
        }
    }
    TransferCurrentCell(FALSE);
    --m_busy;
    // OnModifyCell is silent under m_busy, so the marks set above reach the labels only through
    // this call.
    RefreshLabels();
}

// Only asks and stores nothing, so the edit stays open.
bool CRefEditGrid::HasTypedText() {
    ROWCOL row = 0, col = 0;
    if (!IsActiveCurrentCell() || !GetCurrentCell(row, col))
        return false;
    CGXControl *control = GetControl(row, col);
    return control && control->GetModify();
}

int CRefEditGrid::OnSave() {
    ROWCOL row = 0, col = 0;
    // Noted before the edit is transferred, since storing a new type resets the current cell.
    if (m_doc && GetCurrentCell(row, col))
        m_doc->SetLastCell(static_cast<int>(row), static_cast<int>(col));
    if (!m_doc)
        return kSaved;
    // The cell being edited is validated with its message before anything is written.
    if (IsActiveCurrentCell() && !TransferCurrentCell(TRUE))
        return kCancelled;
    const int result = m_doc->SaveReference(0);
    // Saving and dropping both end the reference's state as new; after a cancelled save it stays
    // new, and the next save treats it so again.
    if (result != kCancelled)
        m_doc->ClearNewReference();
    return result;
}

BOOL CRefEditGrid::OnLButtonDblClkRowCol(ROWCOL row, ROWCOL col, UINT, CPoint) {
    if (!m_doc || col != kDataCol || row < 1 || static_cast<int>(row) > m_doc->GetRowCount())
        return FALSE;
    const int field = m_doc->GetRow(static_cast<int>(row) - 1).field;
    if (!IsLinkField(field))
        return FALSE;
    std::string link;
    const std::string text = GetValueRowCol(row, col);
    // Opens only the first link of the cell. The positions count characters of text, with end just
    // past the link: start 4 and end 24 give a link of 20 characters.
    const auto links = FindAllLinks(text, IsUserField(field));
    if (links.empty())
        return FALSE;
    link =
        text.substr(static_cast<size_t>(links[0].start), static_cast<size_t>(links[0].end - links[0].start));
    if (OpenLink(link) == LinkOpenResult::Refused)
        UiMessageBox("Error Jumping to URL", MB_OK);
    return TRUE;
}

BOOL CRefEditGrid::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT, CPoint pt) {
    // The clicked cell becomes current before the menu opens, so that the menu's commands find it
    // as the current cell.
    if (row >= 1 && col >= kDataCol && IsFocusCell(row, col))
        SetCurrentCell(row, col);
    CView *view = m_view;
    auto *frame = view ? DynamicDowncast<CZorlMDIChildWnd>(view->GetParentFrame()) : nullptr;
    if (!frame)
        return FALSE;
    frame->ShowContextMenu(pt);
    return TRUE;
}
