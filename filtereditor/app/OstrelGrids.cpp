// The filter editor's grids over the filter document.
#include "OstrelGrids.h"

#include <cstdlib>

#include "CapModel.h"
#include "CapModelEdit.h"
#include "OstrelCharacterEdits.h"
#include "OstrelHiddenChars.h"
#include "OstrelLookups.h"
#include "OstrelStrings.h"
#include "OstrelViews.h"
#include "ui_gridctrl.h"
#include "ui_system.h"

namespace {
// Keeps each grid and the filter document in step: Load copies the document into the cells, and
// StoreStyleRowCol hands an edited value to StoreCell, which writes it to the document before the
// base grid keeps the cell. The loading flag tells the two directions apart, so that filling a
// grid writes nothing back. Derived grids supply the columns, the rows and the document calls;
// those for reference types and tags also check a value before the shared path stores it. Row
// moves change the document first and then reload the grid.
int ToInt(const std::string &s) {
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}
} // namespace

// ---- hidden-character cell editor ----

BOOL CHiddenCharGxEdit::OnChar(UINT ch) {
    // The range test comes before the cast, which keeps only the low byte: 0x120 would otherwise
    // turn into 0x20, a space, and be replaced by a glyph. Returning here keeps the base editor
    // from adding the character a second time.
    if (ch < 256 && IsHiddenChar(static_cast<char>(ch))) {
        ReplaceSel(std::string(1, ToDisplayChar(static_cast<char>(ch))));
        return TRUE;
    }
    return CGXHotSpotEdit::OnChar(ch);
}

bool CHiddenCharGxEdit::WantsKey(UINT vk) const {
    // Enter types a line end (the character follows); it does not end the editing.
    return vk == VK_RETURN;
}

void CHiddenCharGxEdit::InsertStoredText(const std::string &stored) {
    ReplaceSel(DisplayText(stored));
}

// ---- COstrelGrid ----

COstrelGrid::COstrelGrid() {
    // Items count from 1, and one whose command is 0 gets no mapping. The lambda copies the item
    // number, since the loop variable is gone when a command arrives.
    for (int item = 1; item <= kEscapeItemCount; ++item)
        if (const int command = GetEscapeItem(item).command)
            MapCommand(static_cast<UINT>(command), [this, item] { InsertEscape(item); });
    MapCommand(kCustomCharSetCommand, [this] { OnCustomCharSet(); });
}

void COstrelGrid::UseHiddenCharCells(ROWCOL first, ROWCOL last, int menu) {
    // Each Load styles the columns again, so the editor is registered only the first time.
    if (!GetRegisteredControl(kCtlHiddenCharEdit))
        RegisterControl(kCtlHiddenCharEdit, std::make_unique<CHiddenCharGxEdit>(this, kCtlHiddenCharEdit));
    SetStyleRange(CGXRange::ColRange(first, last),
                  CGXStyle().SetControl(kCtlHiddenCharEdit).SetFont("Courier", 10));
    for (ROWCOL c = first; c <= last; ++c)
        m_escapeMenus[c] = menu;
}

void COstrelGrid::OnClickedButtonRowCol(ROWCOL row, ROWCOL col) {
    if (auto it = m_escapeMenus.find(col); it != m_escapeMenus.end())
        ShowEscapeMenu(it->second, row, col);
}

void COstrelGrid::ShowEscapeMenu(int menu, ROWCOL row, ROWCOL col) {
    m_escapeMenuOpen = !m_escapeMenuOpen;
    if (!m_escapeMenuOpen)
        return;
    // Null when the cell's control is of another type; InsertEscape and OnCustomCharSet then do
    // nothing.
    m_escapeTarget = dynamic_cast<CHiddenCharGxEdit *>(GetControl(row, col));
    CRect cell = CalcRectFromRowCol(row, col);
    CPoint corner{cell.right + 13, cell.top};
    ClientToScreen(&corner);
    ShowEscapePopup(menu, corner.x, corner.y, this);
    // The layer reports no pointer position once the menu has closed, so no
    // closing click can have landed on the button.
    m_escapeMenuOpen = false;
}

void COstrelGrid::InsertEscape(int item) {
    if (m_escapeTarget && item >= 1 && item <= kEscapeItemCount)
        m_escapeTarget->ReplaceSel(std::string(GetEscapeItem(item).visible));
}

void COstrelGrid::OnCustomCharSet() {
    if (!m_escapeTarget)
        return;
    int start = 0, end = 0;
    // The selection is noted before the dialog runs and put back afterwards, so that the set
    // replaces what was selected when the command came.
    m_escapeTarget->GetSel(start, end);
    std::string set;
    if (AskCustomCharacterSet(set, this)) {
        m_escapeTarget->SetSel(start, end);
        m_escapeTarget->InsertStoredText(set);
    }
    SetFocus();
}

void COstrelGrid::Load() {
    if (!m_doc)
        return;
    // While this is set, StoreStyleRowCol skips the document, so the values filled in below are
    // not taken for edits.
    m_loading = true;
    SetReadOnly(m_doc->IsEditable() ? FALSE : TRUE);
    GetParam()->SetLockReadOnly(false); // the grid fills itself even when a person may not
    // Styling again on each load also renews the choice lists, such as the field list of a tags
    // grid, which follows its reference type's number.
    StyleColumns();
    SetRowCount(static_cast<ROWCOL>(RowCount()));
    for (ROWCOL r = 1; r <= GetRowCount(); ++r)
        LoadRow(r);
    SizeColumns();
    GetParam()->SetLockReadOnly(true);
    m_loading = false;
}

void COstrelGrid::OnSize(UINT type, int cx, int cy) {
    CGXGridWnd::OnSize(type, cx, cy);
    SizeColumns();
}

void COstrelGrid::SizeColumns() {
    const ROWCOL cols = GetColCount();
    if (cols < 2 || !IsWindow())
        return;
    CRect rc;
    GetClientRect(&rc);
    // Column 0 holds the row headers, so the loop below takes off their width too. With 3 columns
    // the shared ones are 2 and 3, or 1 to 3 when even.
    const ROWCOL first = m_evenColumns ? 1 : cols - 1;
    int left = rc.Width() - 1;
    for (ROWCOL c = 0; c < first; ++c)
        left -= GetColWidth(c);
    const int shared = static_cast<int>(cols - first + 1);
    // With less than one pixel for each shared column, the widths stay as they are.
    if (left < shared)
        return;
    for (ROWCOL c = first; c < cols; ++c)
        SetColWidth(c, c, left / shared);
    // The last column takes what the division leaves over: 201 pixels for two columns give 100 and
    // 101, and 200 for three give 66, 66 and 68.
    SetColWidth(cols, cols, left - (shared - 1) * (left / shared));
}

void COstrelGrid::Put(ROWCOL row, ROWCOL col, const std::string &value) {
    SetValueRange(CGXRange::Cell(row, col), value);
}

void COstrelGrid::MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest) {
    const ROWCOL rows = GetRowCount();
    // The last test keeps the whole block inside the grid: with 6 rows, the block 2..3 can start
    // at row 5 at most.
    if (!m_doc || !m_doc->IsEditable() || !CanMoveRows() || from < 1 || to < from || to > rows || dest < 1 ||
        dest == from || dest > rows - (to - from))
        return;
    // One row at a time: forward, the block's first row goes to the block's
    // last place each time; backward, each row goes to its own new place.
    const ROWCOL count = to - from + 1;
    // Take rows A B C D E. Moving 2..3 to 4 sends B to 5, giving A C D E B, then C, now in row 2,
    // to 5, giving A D E B C. Moving 4..5 to 2 sends D to 2 and then E, still in row 5, to 3, also
    // giving A D E B C.
    for (ROWCOL k = 0; k < count; ++k) {
        if (dest > from)
            MoveInDocument(from, dest + count - 1);
        else
            MoveInDocument(from + k, dest + k);
    }
    Load();
}

BOOL COstrelGrid::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) {
    // Row 0 and column 0 are headers, and a style without a value changes only the look, so
    // neither reaches the document.
    if (!m_loading && m_doc && row > 0 && col > 0 && style.GetIncludeValue()) {
        if (!m_doc->IsEditable())
            return FALSE;
        StoreCell(row, col, style.GetValue());
    }
    return CGXGridWnd::StoreStyleRowCol(row, col, style, mode);
}

// The identifier cells of both grids offer every escape (submenu 0).
constexpr int kIdentifierMenu = 0;

void CDatabasesGrid::StyleColumns() {
    SetColCount(2);
    UseHiddenCharCells(1, 1, kIdentifierMenu);
    Put(0, 1, OstrelString(kStrHeaderIdentifier));
    Put(0, 2, OstrelString(kStrHeaderDescription));
}

int CDatabasesGrid::RowCount() {
    return Doc()->GetDatabaseCount();
}

void CDatabasesGrid::LoadRow(ROWCOL row) {
    std::string id, description;
    Doc()->GetDatabase(static_cast<int>(row), id, description);
    SetColCount(2);
    Put(row, 1, id);
    Put(row, 2, description);
}

void CDatabasesGrid::StoreCell(ROWCOL row, ROWCOL col, const std::string &value) {
    if (col == 1)
        Doc()->SetDatabaseIdentifier(static_cast<int>(row), value);
    else if (col == 2)
        Doc()->SetDatabaseDescription(static_cast<int>(row), value);
}

void CDatabasesGrid::MoveInDocument(ROWCOL from, ROWCOL to) {
    Doc()->MoveDatabase(static_cast<int>(from), static_cast<int>(to));
}

void CRefTypesGrid::StyleColumns() {
    SetColCount(2);
    UseHiddenCharCells(1, 1, kIdentifierMenu);
    // The reference type is chosen by name from those of the database definition.
    if (!GetRegisteredControl(kCtlRefTypeList))
        RegisterControl(kCtlRefTypeList, std::make_unique<CGXComboBoxWnd>(this, kCtlRefTypeList, true));
    SetStyleRange(CGXRange::ColRange(2, 2),
                  CGXStyle().SetControl(kCtlRefTypeList).SetChoiceList(RefTypeChoiceList()));
    Put(0, 1, OstrelString(kStrHeaderIdentifier));
    Put(0, 2, OstrelString(kStrHeaderRefType));
}

int CRefTypesGrid::RowCount() {
    return Doc()->GetRefTypeCount(m_database);
}

void CRefTypesGrid::LoadRow(ROWCOL row) {
    std::string id;
    int number = 0;
    Doc()->GetRefType(m_database, static_cast<int>(row), id, number);
    SetColCount(2);
    Put(row, 1, id);
    std::string name;
    Put(row, 2, GetRefTypeName(number, name));
}

int CRefTypesGrid::NumberOfRow(ROWCOL row) {
    std::string id;
    int number = 0;
    Doc()->GetRefType(m_database, static_cast<int>(row), id, number);
    return number;
}

// The check sits here because StoreCell returns nothing and so could not refuse the cell's new
// text.
BOOL CRefTypesGrid::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) {
    // A text that names no reference type is refused, so the cell keeps its name.
    if (!IsLoading() && Doc() && col == 2 && row >= 1 && row <= GetRowCount() && style.GetIncludeValue() &&
        RefTypeOfChoice(style.GetValue(), NumberOfRow(row)) == 0)
        return FALSE;
    return COstrelGrid::StoreStyleRowCol(row, col, style, mode);
}

void CRefTypesGrid::StoreCell(ROWCOL row, ROWCOL col, const std::string &value) {
    if (col == 1) {
        Doc()->SetRefTypeIdentifier(m_database, static_cast<int>(row), value);
    } else if (col == 2) {
        const int number = RefTypeOfChoice(value, NumberOfRow(row));
        if (number > 0 && number != NumberOfRow(row))
            Doc()->SetRefTypeNumber(m_database, static_cast<int>(row), number);
    }
}

void CRefTypesGrid::MoveInDocument(ROWCOL from, ROWCOL to) {
    Doc()->MoveRefType(m_database, static_cast<int>(from), static_cast<int>(to));
    // The database's windows rebuild their tags pages in the new order.
    COstrelHintValue value(m_database);
    // No view is left out as the sender. A block move comes here once for each row, so moving 3
    // rows sends 3 updates, all before the grid itself reloads.
    Doc()->UpdateAllViews(nullptr, kHintRefTypeMove, &value);
}

CTagPosition CTagsGrid::At(ROWCOL row) const {
    CTagPosition pos = m_pos;
    pos.fTag = static_cast<int>(row) - 1;
    return pos;
}

int CTagsGrid::RefTypeNumber() {
    if (!Doc() || m_pos.fDatabase < 0)
        return kGenericRefType;
    std::string id;
    int number = 0;
    // The position counts from 0 and GetRefType from 1: database 0 with reference type 2 asks for
    // 1 and 3. A number left at 0 falls back to the generic type.
    Doc()->GetRefType(m_pos.fDatabase + 1, m_pos.fRefType + 1, id, number);
    return number >= 1 && number <= kMaxRefType ? number : kGenericRefType;
}

void CTagsGrid::StyleColumns() {
    const ROWCOL tag = TagColumn(), field = FieldColumn();
    SetColCount(field);
    if (HasIncludeColumn()) {
        SetStyleRange(CGXRange::ColRange(1, 1), CGXStyle().SetControl(GRID_CTRL_CHECKBOX));
        Put(0, 1, OstrelString(kStrHeaderIncl));
    }
    if (IsCommonEntries()) {
        const COLORREF face = UiGetSysColor(COLOR_BTNFACE);
        CGXStyle fixed;
        fixed.SetControl(GRID_CTRL_STATIC).SetReadOnly(true).SetEnabled(false).SetInterior(face);
        SetStyleRange(CGXRange::ColRange(tag, field), fixed);
        SetStyleRange(CGXRange::ColRange(tag, tag), CGXStyle().SetFont("Courier", 10));
    } else {
        UseHiddenCharCells(tag, tag);
        // The destination is chosen from the fields of the grid's reference type.
        if (!GetRegisteredControl(kCtlFieldList))
            RegisterControl(kCtlFieldList, std::make_unique<CGXComboBoxWnd>(this, kCtlFieldList, true));
        SetStyleRange(
            CGXRange::ColRange(field, field),
            CGXStyle().SetControl(kCtlFieldList).SetChoiceList(FieldChoiceList(RefTypeNumber(), true)));
    }
    Put(0, tag, OstrelString(kStrHeaderTag));
    Put(0, field, OstrelString(kStrHeaderField));
}

BOOL CTagsGrid::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) {
    if (IsLoading() || row < 1 || row > GetRowCount() || !style.GetIncludeValue() || !Doc())
        return COstrelGrid::StoreStyleRowCol(row, col, style, mode);
    // A reference type cannot change a common tag's text or field, only whether it uses it.
    if (IsCommonEntries() && col >= TagColumn())
        return FALSE;
    // Asked before the base class stores anything, because ConfirmDestination compares the new
    // field with the one still in the document. A read-only filter skips the question, as the base
    // class refuses the edit anyway.
    if (col == FieldColumn() && Doc()->IsEditable() && !ConfirmDestination(row, style.GetValue()))
        return FALSE;
    return COstrelGrid::StoreStyleRowCol(row, col, style, mode);
}

bool CTagsGrid::ConfirmDestination(ROWCOL row, const std::string &name) {
    int include = 0, oldField = 0;
    std::string text;
    Doc()->GetTag(At(row), include, text, oldField);
    const int refType = RefTypeNumber();
    const int newField = FieldOfChoice(name, refType, true, oldField);
    if (newField == oldField)
        return true;
    COstrelTagObject object = Doc()->GetTagObject(At(row));
    // A row without a definition of its own uses its entry's. With neither there is no parse
    // method to compare, and the change is accepted without a question.
    CCapTagDefinition *definition = object.fDefinition ? object.fDefinition
                                    : object.fEntry    ? object.fEntry->fDefinition
                                                       : nullptr;
    if (!definition)
        return true;
    const int defaultMethod = GetDefaultParseMethod(newField);
    // This answer decides whether the field may change at all. The next one decides only whether
    // the parse method follows: if it is no, the field still changes and the old method stays.
    if (!ConfirmSourceChange(oldField, definition->fParseMethod, newField, defaultMethod, refType))
        return false;
    if (ConfirmParseMethodChange(definition->fParseMethod, newField, defaultMethod, refType)) {
        SetTagParseMethod(*definition, defaultMethod);
        // The options of the new method are set in the tag editor, opened on this row.
        SetCurrentCell(row, FieldColumn());
        // Posted, not sent, so that the command is handled after this call has returned and
        // StoreCell has written the new field.
        if (CWnd *page = GetParent())
            page->PostMessage(WM_COMMAND, kCtlPageEdit, 0); // BN_CLICKED is 0
    }
    return true;
}

BOOL CTagsGrid::ProcessKeys(UINT message, UINT key, UINT repeat, UINT flags) {
    ROWCOL row = 0, col = 0;
    // In the filter-wide grid column 1 holds the tag text, where Space has to stay an ordinary
    // character. If the control does not take the click, the key goes on to the base class.
    if (message == WM_KEYDOWN && key == VK_SPACE && HasIncludeColumn() && GetCurrentCell(row, col) &&
        row >= 1 && col == 1 && CanChangeCells() && !ComposeStyleRowCol(row, col).GetReadOnly())
        if (CGXControl *control = GetControl(row, col); control && control->OnClick(row, col))
            return TRUE;
    return COstrelGrid::ProcessKeys(message, key, repeat, flags);
}

int CTagsGrid::RowCount() {
    return Doc()->GetTagCount(m_pos);
}

void CTagsGrid::LoadRow(ROWCOL row) {
    int include = 0, field = 0;
    std::string text;
    Doc()->GetTag(At(row), include, text, field);
    SetColCount(FieldColumn());
    // Tag texts are shown in visible form, so that line ends, tab codes and
    // spaces survive an edit of the cell unchanged.
    if (HasIncludeColumn())
        Put(row, 1, include ? "1" : "0");
    Put(row, TagColumn(), DisplayText(text));
    Put(row, FieldColumn(), FieldChoiceName(field, RefTypeNumber()));
}

void CTagsGrid::StoreCell(ROWCOL row, ROWCOL col, const std::string &value) {
    if (col == 1 && HasIncludeColumn()) {
        // Text that is not a number counts as 0. The callback below runs when the document has the
        // new flag but the grid cell does not yet, so it has to read the document.
        Doc()->SetTagInclude(At(row), ToInt(value));
        if (m_onIncludeChanged)
            m_onIncludeChanged();
    } else if (IsCommonEntries()) {
        return;
    } else if (col == TagColumn()) {
        Doc()->SetTagText(At(row), value);
        // Has to follow the store, since it reads the row's text back from the document.
        WarnIfDuplicate(row);
    } else if (col == FieldColumn()) {
        int include = 0, field = 0;
        std::string text;
        Doc()->GetTag(At(row), include, text, field);
        // Resolves the name with the same arguments as ConfirmDestination, so the field stored is
        // the one that was confirmed.
        Doc()->SetTagField(At(row), FieldOfChoice(value, RefTypeNumber(), true, field));
    }
}

void CTagsGrid::WarnIfDuplicate(ROWCOL row) {
    int include = 0, field = 0;
    std::string text;
    Doc()->GetTag(At(row), include, text, field);
    // Several rows may be empty without a message.
    if (text.empty())
        return;
    for (ROWCOL other = 1; other <= GetRowCount(); ++other) {
        std::string otherText;
        if (other == row)
            continue;
        // Only the text matters here; include and field are overwritten as scratch values. The
        // search ends at the first match, so one edit gives one message at most.
        Doc()->GetTag(At(other), include, otherText, field);
        if (otherText == text) {
            OstrelMessageBox(FormatOstrelString(kStrAlreadyDefined, {DisplayText(text)}),
                             MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
}

void CTagsGrid::MoveInDocument(ROWCOL from, ROWCOL to) {
    // The source is a full position and the target a plain index, both from 0: moving row 3 to row
    // 1 passes tag 2 and index 0.
    Doc()->MoveTag(At(from), static_cast<int>(to) - 1);
}
