// The tag editor's replace and source subfields pages with their grids.
#include <algorithm>

#include "CapModelEdit.h"
#include "CapParseOptions.h"
#include "OstrelDialogs.h"
#include "OstrelHiddenChars.h"
#include "OstrelLookups.h"
#include "OstrelPreview.h"
#include "OstrelStrings.h"
#include "TagEditSheet.h"
#include "ui_ddx.h"
#include "ui_gridctrl.h"

namespace {

// Edits the replace items and source subfields of the sheet's working copy through grids. Cell
// text goes straight into the copy by way of StoreCell, converted between stored and displayed
// form. A replace item's direction, count and not-found choice live in the page's controls
// instead: leaving a row validates and stores them, and arriving at one loads them, with the
// grid's shown row tying the two together. The source page keeps two parallel lists, entries and
// definitions, which must be moved together. Both pages mark the sheet changed so that the copy is
// applied later.
std::string Shown(const CCapBuffer &buffer) {
    return DisplayText(std::string(buffer.View()));
}

// The reverse of Shown: text as the cell displays it is turned back into its stored form before it
// is kept.
void Store(CCapBuffer &buffer, const std::string &shown) {
    buffer.Assign(std::string_view(StoredText(shown)));
}

// The element at `from` moves to `to` (both from 0); the others shift.
template <class T> void MoveElement(std::vector<T> &items, size_t from, size_t to) {
    if (from >= items.size() || to >= items.size() || from == to)
        return;
    // Rotating the stretch between the two places keeps the order of the others. With A B C D,
    // moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
    if (from < to)
        std::rotate(items.begin() + static_cast<long>(from), items.begin() + static_cast<long>(from) + 1,
                    items.begin() + static_cast<long>(to) + 1);
    else
        std::rotate(items.begin() + static_cast<long>(to), items.begin() + static_cast<long>(from),
                    items.begin() + static_cast<long>(from) + 1);
}

// Covers the whole id range including last; ids without a control are passed over.
void EnableIds(CWnd &page, UINT first, UINT last, bool on) {
    for (UINT id = first; id <= last; ++id)
        if (CWnd *w = page.GetDlgItem(id))
            w->EnableWindow(on);
}

} // namespace

// ---- CReplaceGrid ----

CCapReplace *CReplaceGrid::Item(ROWCOL row) {
    // Grid rows count from 1 and items from 0. Row 0 and rows past the end give null, which
    // callers take as no item. The pointer refers into the vector, so it must not be kept across
    // an insertion or deletion.
    if (!m_list || row < 1 || row > m_list->fItems.size())
        return nullptr;
    return &m_list->fItems[row - 1];
}

int CReplaceGrid::RowCount() {
    return m_list ? static_cast<int>(m_list->fItems.size()) : 0;
}

void CReplaceGrid::StyleColumns() {
    SetColCount(3);
    UseHiddenCharCells(1, 3);
}

void CReplaceGrid::LoadRow(ROWCOL row) {
    SetColCount(3);
    if (CCapReplace *item = Item(row)) {
        Put(row, 1, Shown(item->fFindFrom));
        Put(row, 2, Shown(item->fFindTo));
        Put(row, 3, Shown(item->fReplaceWith));
    }
}

// Writes the cell into the working item at once. Column 2 also updates the not-found captions,
// whose wording depends on whether the "Find To" text is empty.
void CReplaceGrid::StoreCell(ROWCOL row, ROWCOL col, const std::string &value) {
    CCapReplace *item = Item(row);
    if (!item)
        return;
    if (col == 1)
        Store(item->fFindFrom, value);
    else if (col == 2)
        Store(item->fFindTo, value);
    else if (col == 3)
        Store(item->fReplaceWith, value);
    if (m_page) {
        m_page->MarkChanged();
        if (col == 2)
            m_page->SetFindToEmpty(value.empty());
    }
}

void CReplaceGrid::MoveInDocument(ROWCOL from, ROWCOL to) {
    MoveElement(m_list->fItems, from - 1, to - 1);
    // The shown row number must follow the move, because StoreItem later uses it to pick the item
    // that receives the direction, count and not-found options.
    m_shown = GridRowAfterMove(m_shown, from, to);
    if (m_page)
        m_page->MarkChanged();
}

// Marks the page while the person is still typing; the text itself reaches the item later through
// StoreCell.
void CReplaceGrid::OnModifyCell(ROWCOL row, ROWCOL col) {
    COstrelGrid::OnModifyCell(row, col);
    if (!m_page)
        return;
    m_page->MarkChanged();
    // The not-found options follow what "Find To" holds while it is typed.
    std::string text;
    if (col == 2 && GetControl(row, col) && GetControl(row, col)->GetValue(text))
        m_page->SetFindToEmpty(text.empty());
}

// No item counts as empty, so LoadItem(0) shows the captions for an empty text.
bool CReplaceGrid::IsFindToEmpty(ROWCOL row) {
    CCapReplace *item = Item(row);
    return !item || item->fFindTo.View().empty();
}

BOOL CReplaceGrid::CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL oldRow, ROWCOL oldCol) {
    // Leaving the shown row: its options must be valid and are stored first.
    if (!select && row != m_shown && m_page && !m_page->LeaveRow(m_shown))
        return FALSE;
    return COstrelGrid::CanSelectCurrentCell(select, row, col, oldRow, oldCol);
}

void CReplaceGrid::OnMovedCurrentCell(ROWCOL row, ROWCOL col) {
    COstrelGrid::OnMovedCurrentCell(row, col);
    // A move between columns of the same row must not reload the options, or choices made in the
    // controls but not yet stored would be lost.
    if (row != m_shown && m_page) {
        m_shown = row;
        m_page->LoadItem(row);
    }
}

// ---- CReplacePropPage ----

CReplacePropPage::CReplacePropPage() : CTagSheetPage(kDlgReplacePage) {
    MapNotify(kCtlNewButton, BN_CLICKED, [this] { OnNew(); });
    MapNotify(kCtlDeleteButton, BN_CLICKED, [this] { OnDelete(); });
    for (UINT id : {kCtlForward, kCtlBackward})
        MapNotify(id, BN_CLICKED, [this] { OnDirection(); });
    for (UINT id : {kCtlAllOccurrences, kCtlNumber})
        MapNotify(id, BN_CLICKED, [this] { OnCount(); });
    for (UINT id : {kCtlNotFoundFirst, kCtlNotFoundSecond})
        MapNotify(id, BN_CLICKED, [this] { OnNotFound(); });
    // LoadItem sets the count text itself, which also raises this notification, so the loading
    // flag has to be tested.
    MapNotify(kCtlCount, EN_CHANGE, [this] {
        if (!m_loading)
            MarkChanged();
    });
}

BOOL CReplacePropPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_grid.SubclassDlgItem(kCtlListGrid, this);
    m_grid.SetColCount(3);
    m_grid.SetList(&Sheet().Definition().fReplaceList);
    m_grid.SetPage(this);
    m_grid.Attach(Sheet().Doc());
    m_grid.Load();
    // With the shown row at 0, making row 1 current counts as a change of row, so
    // OnMovedCurrentCell loads its options. An empty list has no row to move to, and LoadItem(0)
    // puts the defaults in place.
    m_grid.SetShownRow(0);
    if (m_grid.GetRowCount() > 0)
        m_grid.SetCurrentCell(1, 1);
    else
        LoadItem(0);
    UpdateEnable();
    return TRUE;
}

void CReplacePropPage::DoDataExchange(CDataExchange *pDX) {
    DDX_Radio(pDX, kCtlForward, m_direction);
    DDX_Radio(pDX, kCtlNotFoundFirst, m_notFound);
    DDX_Radio(pDX, kCtlAllOccurrences, m_countChoice);
    // The choice is exchanged just before, so this test sees the current button. The count is read
    // and checked against 1 to 99 only when a number is wanted; with all occurrences chosen,
    // leftover text in the edit cannot block the page.
    if (m_countChoice == 1 || !pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, kCtlCount, m_count);
        if (pDX->m_bSaveAndValidate)
            DDV_MinMaxInt(pDX, m_count, 1, 99);
    }
    // Text still being edited in the current cell is taken over as well, so it is not left out
    // when the page is saved.
    if (pDX->m_bSaveAndValidate && m_grid.IsActiveCurrentCell())
        m_grid.TransferCurrentCell(TRUE);
}

void CReplacePropPage::UpdateEnable() {
    const bool rows = m_grid.GetRowCount() > 0;
    EnableIds(*this, kCtlDeleteButton, kCtlDeleteButton, rows);
    // Relies on consecutive ids from the direction group box to the last not-found button. That
    // range is enabled as a whole, so the count edit has to be set again afterwards according to
    // the choice.
    EnableIds(*this, 1117, kCtlNotFoundSecond, rows);
    if (rows)
        EnableIds(*this, kCtlCount, kCtlCount, m_countChoice == 1);
}

// Changes the group caption and the first button; the second button's caption depends on the
// direction and is set in OnDirection.
void CReplacePropPage::SetFindToEmpty(bool empty) {
    SetDlgItemText(kCtlNotFoundGroup, OstrelString(empty ? kStrFindToEmpty : kStrFindToNotFound));
    SetDlgItemText(kCtlNotFoundFirst, OstrelString(empty ? kStrReplaceFindFromOnly : kStrDoNotReplace));
}

// Row 0 means that no row is shown, so there is nothing to check. A count of 0 or 100 with the
// number choice fails validation; the result false then keeps the grid on the row, and the item
// keeps its old options.
bool CReplacePropPage::LeaveRow(ROWCOL row) {
    if (row == 0)
        return true;
    if (!UpdateData(TRUE))
        return false;
    StoreItem(row);
    return true;
}

void CReplacePropPage::StoreItem(ROWCOL row) {
    if (row < 1 || row > Sheet().Definition().fReplaceList.fItems.size())
        return;
    CCapReplace &item = Sheet().Definition().fReplaceList.fItems[row - 1];
    // The radio index 0 or 1 is stored as 1 for forward or 2 for backward. A count of 0 stands for
    // all occurrences; a real count has passed the 1 to 99 check and fits 16 bits.
    item.fForward = m_direction + 1;
    item.fNumberToReplace = static_cast<int16_t>(m_countChoice == 1 ? m_count : 0);
    item.fToFieldEnd = m_notFound == 1 ? 1 : 0;
}

void CReplacePropPage::LoadItem(ROWCOL row) {
    m_loading = true;
    const auto &items = Sheet().Definition().fReplaceList.fItems;
    // Defaults come first, so a row without an item shows forward, all occurrences and count 1. An
    // item with fNumberToReplace 3 then gives choice 1 and count 3, while 0 leaves the
    // all-occurrences default.
    m_direction = 0, m_countChoice = 0, m_count = 1, m_notFound = 0;
    if (row >= 1 && row <= items.size()) {
        const CCapReplace &item = items[row - 1];
        m_direction = item.fForward == 2 ? 1 : 0;
        if (item.fNumberToReplace > 0)
            m_countChoice = 1, m_count = item.fNumberToReplace;
        m_notFound = item.fToFieldEnd ? 1 : 0;
    }
    UpdateData(FALSE);
    // The click handlers are run by hand to set captions and enable the count edit. They read the
    // buttons back, so UpdateData(FALSE) must have set those first, and m_loading keeps them from
    // marking a change or moving the focus.
    OnDirection();
    OnCount();
    OnNotFound();
    SetFindToEmpty(m_grid.IsFindToEmpty(row));
    m_loading = false;
}

void CReplacePropPage::OnDirection() {
    m_direction = IsDlgButtonChecked(kCtlBackward) ? 1 : 0;
    SetDlgItemText(kCtlNotFoundSecond, OstrelString(m_direction ? kStrReplaceToBeginning : kStrReplaceToEnd));
    const ROWCOL row = m_grid.ShownRow();
    const auto &items = Sheet().Definition().fReplaceList.fItems;
    // Compared with the stored item, so clicking the button that already matches it marks nothing.
    // OnCount and OnNotFound work the same way.
    if (!m_loading && row >= 1 && row <= items.size() &&
        (items[row - 1].fForward == 2 ? 1 : 0) != m_direction)
        MarkChanged();
}

void CReplacePropPage::OnCount() {
    m_countChoice = IsDlgButtonChecked(kCtlNumber) ? 1 : 0;
    CWnd *count = GetDlgItem(kCtlCount);
    if (count) {
        // The edit is usable only with the number choice and at least one row. A person's click
        // also moves the focus there, which must not happen during a load.
        count->EnableWindow(m_countChoice == 1 && m_grid.GetRowCount() > 0);
        if (m_countChoice == 1 && !m_loading)
            GotoDlgCtrl(count);
    }
    const ROWCOL row = m_grid.ShownRow();
    const auto &items = Sheet().Definition().fReplaceList.fItems;
    if (!m_loading && row >= 1 && row <= items.size() &&
        (items[row - 1].fNumberToReplace > 0 ? 1 : 0) != m_countChoice)
        MarkChanged();
}

void CReplacePropPage::OnNotFound() {
    m_notFound = IsDlgButtonChecked(kCtlNotFoundSecond) ? 1 : 0;
    const ROWCOL row = m_grid.ShownRow();
    const auto &items = Sheet().Definition().fReplaceList.fItems;
    if (!m_loading && row >= 1 && row <= items.size() && (items[row - 1].fToFieldEnd ? 1 : 0) != m_notFound)
        MarkChanged();
}

void CReplacePropPage::OnNew() {
    if (!m_grid.IsWindow() || !AddReplace(Sheet().Definition().fReplaceList))
        return;
    // The grid is reloaded first so that the new last row exists when it is made current; becoming
    // current loads its options into the controls.
    m_grid.Load();
    m_grid.SetCurrentCell(m_grid.GetRowCount(), 1);
    UpdateEnable();
    MarkChanged();
}

void CReplacePropPage::OnDelete() {
    CCapReplaceList &list = Sheet().Definition().fReplaceList;
    const int deleted = DeleteGridRows(
        m_grid, 0, 0, [](ROWCOL row) { return FormatOstrelString(kStrDeleteReplace, {std::to_string(row)}); },
        [&list](ROWCOL row) {
            if (row < 1 || row > list.fItems.size())
                return false;
            RemoveAt(list, static_cast<int>(row) - 1);
            return true;
        },
        this);
    if (deleted > 0) {
        MarkChanged();
        // The old number may now belong to another item. Setting it to 0 makes LeaveRow store
        // nothing, so the deleted item's options do not land on its successor, and lets row 1 load
        // even if it was the row shown before.
        m_grid.SetShownRow(0);
        m_grid.Load();
        if (m_grid.GetRowCount() > 0)
            m_grid.SetCurrentCell(1, 1);
        else
            LoadItem(0);
    }
    UpdateEnable();
}

void CReplacePropPage::WriteBack() {
    if (!m_changed)
        return;
    // The cells are already in the list; what remains is the options of the shown row, which
    // otherwise are stored when the row is left.
    StoreItem(m_grid.ShownRow());
    m_changed = false;
}

// ---- CSourceGrid ----

CCapSourceParse *CSourceGrid::Parse() {
    return m_page ? m_page->Sheet().SourceParse() : nullptr;
}

int CSourceGrid::RowCount() {
    CCapSourceParse *parse = Parse();
    // The shorter list counts, so a row always has both an entry and a definition.
    return parse ? static_cast<int>(std::min(parse->fSubfields.size(), parse->fSubfieldInfos.size())) : 0;
}

void CSourceGrid::StyleColumns() {
    SetColCount(3);
    UseHiddenCharCells(1, 1);
    UseHiddenCharCells(3, 3);
}

void CSourceGrid::LoadRow(ROWCOL row) {
    SetColCount(3);
    CCapSourceParse *parse = Parse();
    if (!parse || row < 1 || row > static_cast<ROWCOL>(RowCount()))
        return;
    const CCapTagInfo &entry = parse->fSubfieldInfos[row - 1];
    // A row is put together from both lists: start delimiter and destination come from the entry,
    // the end delimiter from the definition.
    Put(row, 1, Shown(entry.GetTag()));
    Put(row, 2, FieldChoiceName(entry.GetDestination(), m_page->Sheet().RefType()));
    Put(row, 3, Shown(parse->fSubfields[row - 1]->fEndsAfter));
}

void CSourceGrid::RefreshRow(int subfield) {
    LoadRow(static_cast<ROWCOL>(subfield + 1));
}

BOOL CSourceGrid::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) {
    CCapSourceParse *parse = Parse();
    // Acts on a destination typed or chosen by a person, not on values set while the grid loads.
    // The checks run before the base class stores the value, so returning FALSE leaves the old
    // destination in place.
    if (col == 2 && !IsLoading() && style.GetIncludeValue() && parse && row >= 1 &&
        row <= static_cast<ROWCOL>(RowCount()) && m_page && IsWindow()) {
        // A destination change to or from <Source> must be confirmed.
        CCapTagDefinition &definition = *parse->fSubfields[row - 1];
        const int refType = m_page->Sheet().RefType();
        const int oldField = parse->fSubfieldInfos[row - 1].GetDestination();
        // The old field is passed as the fallback, and an unchanged field skips both questions
        // below.
        const int newField = FieldOfChoice(style.GetValue(), refType, false, oldField);
        const int defaultMethod = GetDefaultParseMethod(newField);
        if (newField != oldField &&
            !ConfirmSourceChange(oldField, definition.fParseMethod, newField, defaultMethod, refType))
            return FALSE;
        if (newField != oldField &&
            ConfirmParseMethodChange(definition.fParseMethod, newField, defaultMethod, refType)) {
            SetTagParseMethod(definition, defaultMethod);
            // The new method's options are set in the subfield's own editor.
            if (CWnd *parent = GetParent())
                parent->PostMessage(WM_COMMAND, kCtlEditButton, 0); // BN_CLICKED is 0
        }
    }
    return COstrelGrid::StoreStyleRowCol(row, col, style, mode);
}

void CSourceGrid::StoreCell(ROWCOL row, ROWCOL col, const std::string &value) {
    CCapSourceParse *parse = Parse();
    if (!parse || row < 1 || row > static_cast<ROWCOL>(RowCount()))
        return;
    CCapTagInfo &entry = parse->fSubfieldInfos[row - 1];
    CCapTagDefinition &definition = *parse->fSubfields[row - 1];
    if (col == 1) {
        CCapBuffer tag;
        Store(tag, value);
        entry.SetTag(tag, true);
    } else if (col == 2) {
        entry.SetDestination(FieldOfChoice(value, m_page->Sheet().RefType(), false, entry.GetDestination()),
                             true);
    } else if (col == 3) {
        Store(definition.fEndsAfter, value);
    }
    // Tells the sheet directly and leaves the page's own flag alone: the cell is already in the
    // working copy, and the page's WriteBack handles nothing but the in-order flag.
    m_page->Sheet().MarkChanged(m_page);
    m_page->ShowPreview();
}

void CSourceGrid::MoveInDocument(ROWCOL from, ROWCOL to) {
    CCapSourceParse *parse = Parse();
    if (!parse)
        return;
    // Both lists must make the same move, or delimiters and destinations would be paired with the
    // wrong definitions.
    MoveElement(parse->fSubfields, from - 1, to - 1);
    MoveElement(parse->fSubfieldInfos, from - 1, to - 1);
    // Entry k follows definition k.
    for (size_t k = 0; k < parse->fSubfields.size() && k < parse->fSubfieldInfos.size(); ++k)
        parse->fSubfieldInfos[k].fDefinition = parse->fSubfields[k].get();
    m_page->Sheet().MarkChanged(m_page);
}

// ---- CSourcePropPage ----

CSourcePropPage::CSourcePropPage() : CTagSheetPage(kDlgSourcePage) {
    MapNotify(kCtlEditButton, BN_CLICKED, [this] { OnEdit(); });
    MapNotify(kCtlNewButton, BN_CLICKED, [this] { OnNew(); });
    MapNotify(kCtlDeleteButton, BN_CLICKED, [this] { OnDelete(); });
    // Sets the page's own flag as well as the sheet's, which WriteBack needs before it stores the
    // in-order flag.
    MapNotify(kCtlInOrder, BN_CLICKED, [this] { MarkChanged(); });
}

BOOL CSourcePropPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_grid.SubclassDlgItem(kCtlListGrid, this);
    m_preview.SubclassDlgItem(kCtlTagPreview, this);
    SetFixedFont(m_preview);
    m_grid.SetColCount(3);
    // The grid finds its subfields through the page, so this must come before Load, or the row
    // count would be 0.
    m_grid.SetPage(this);
    m_grid.Attach(Sheet().Doc());
    m_grid.Load();
    UpdateEnable();
    CCapSourceParse *parse = Sheet().SourceParse();
    m_inOrder = parse && parse->fInOrder ? 1 : 0;
    UpdateData(FALSE);
    ShowPreview();
    return TRUE;
}

void CSourcePropPage::DoDataExchange(CDataExchange *pDX) {
    DDX_Check(pDX, kCtlInOrder, m_inOrder);
    if (pDX->m_bSaveAndValidate && m_grid.IsActiveCurrentCell())
        m_grid.TransferCurrentCell(TRUE);
}

void CSourcePropPage::ShowPreview() {
    // Tested because the preview may be asked for before its control has been attached.
    if (m_preview.IsWindow())
        ShowTagPreview(m_preview, Sheet().Entry());
}

void CSourcePropPage::UpdateEnable() {
    const bool rows = m_grid.GetRowCount() > 0;
    EnableIds(*this, kCtlEditButton, kCtlEditButton, rows);
    EnableIds(*this, kCtlDeleteButton, kCtlDeleteButton, rows);
    EnableIds(*this, kCtlInOrder, kCtlInOrder, rows);
}

void CSourcePropPage::OnNew() {
    CCapSourceParse *parse = Sheet().SourceParse();
    if (!parse || !AddSubfield(*parse))
        return;
    m_grid.Load();
    m_grid.SetCurrentCell(m_grid.GetRowCount(), 1);
    UpdateEnable();
    Sheet().MarkChanged(this);
}

void CSourcePropPage::OnEdit() {
    ROWCOL row = 0, col = 0;
    if (!m_grid.GetCurrentCell(row, col) || row < 1)
        return;
    // The inner sheet edits its own copy and writes into this sheet's working copy, so cancelling
    // this sheet still discards what the inner one applied. The subfield number counts from 0, the
    // row from 1.
    CTagEditPropSheet sub(Sheet(), static_cast<int>(row) - 1, this);
    // Runs after each Apply in the inner sheet, so the row is refreshed while that sheet is still
    // open. The preview is refreshed once it has closed.
    sub.SetOnApplied([this, row] { m_grid.RefreshRow(static_cast<int>(row) - 1); });
    sub.DoModal();
    m_grid.SetFocus();
    ShowPreview();
}

void CSourcePropPage::OnDelete() {
    CCapSourceParse *parse = Sheet().SourceParse();
    if (!parse)
        return;
    const int deleted = DeleteGridRows(
        m_grid, 0, 0,
        [](ROWCOL row) { return FormatOstrelString(kStrDeleteSubfield, {std::to_string(row)}); },
        [parse](ROWCOL row) {
            // The row is checked against the list as it is at that moment, because earlier
            // deletions in the same run shorten it.
            if (row < 1 || row > parse->fSubfields.size())
                return false;
            RemoveSubfield(*parse, static_cast<int>(row) - 1);
            return true;
        },
        this);
    if (deleted > 0) {
        Sheet().MarkChanged(this);
        m_grid.Load();
    }
    UpdateEnable();
}

void CSourcePropPage::WriteBack() {
    if (!m_changed)
        return;
    // The method may have changed since the page was marked; there is then no source object to
    // take the flag, and it is dropped.
    if (CCapSourceParse *parse = Sheet().SourceParse())
        parse->fInOrder = m_inOrder;
    m_changed = false;
}

BOOL CSourcePropPage::OnApply() {
    // WriteBack copies m_inOrder, not the check box, so the control has to be read into the member
    // before ApplyWork runs. This also takes over a cell that is still being edited.
    UpdateData(TRUE);
    return CTagSheetPage::OnApply();
}
