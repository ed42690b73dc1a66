/*
 * Runs an editing dialog over its own vector of citation and note items. m_shown is the row whose
 * fields the detail page holds: SelectItem stores the page into that row, changes m_shown and
 * fills the page again, and DoDataExchange does both transfers through one of two page objects.
 * Code that reorders or erases items must correct m_shown before the next UpdateData, or the page
 * is stored into the wrong row. The list box is rebuilt from the vector by RefillList, so the
 * commands change the vector first, then refill, select and update the buttons.
 */
#include "EditCitationDialog.h"

#include "AddinPrefs.h"
#include "AddinUtility.h"
#include "CitationSearchDialog.h"
#include "CommandRoutines.h"
#include "DialogControls.h"
#include "DialogTemplates.h"
#include "EditNoteDialog.h"
#include "LinkText.h"
#include "ProductIdentity.h"
#include "SearchDialog.h"
#include "TempCitationParser.h"
#include "UnformattedCitations.h"

#include "ui_app.h"
#include "ui_controls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_listctrls.h"
#include "ui_richedit.h"

#include <algorithm>

namespace penroost {

namespace {

constexpr unsigned kIdsEmptyNote = 22057;
constexpr DWORD kSizingBorder = 0x00040000;
const char16_t kTravelingLibrary[] = u"Traveling Library";
// Two pairs of item text and count text, separated by tabs. OnInitDialog picks a pair by index, so
// the number and order of the parts matter.
const char kStatusTemplate[] = "Library: %s\t%d citations\tDatabase: %s\t%d citations";

// Citation texts as the edit boxes show them, through the temporary-citation escaping of the
// sibling families.
void ExchangeCitationText(CDataExchange *pDX, UINT id, std::u16string &stored) {
    const std::u16string display = TempCitationTextForDisplay(stored);
    std::string shown = pDX->m_bSaveAndValidate ? std::string() : link::ToAnsi(display);
    DDX_Text(pDX, id, shown);
    if (pDX->m_bSaveAndValidate) {
        // The limit applies to the text in its display form, before it is converted back for
        // storing.
        DDV_MaxChars(pDX, shown, CEditCite_Citation::kMaxChars);
        // An untouched box gives display back, and stored then keeps its exact characters; only a
        // real edit goes through the conversion from the display form.
        const std::u16string taken = TextUnlessEdited(display, shown);
        if (taken != display)
            stored = TempCitationTextFromDisplay(taken);
    }
}

} // namespace

// With groups 1, 1, 2, 2, 2 the heads are rows 0 and 2. Row 0 counts as a head without a look at
// the vector; another row past the end does not.
bool IsGroupHead(const std::vector<EditCitationItem> &items, size_t row) {
    return row == 0 || (row < items.size() && items[row].group != items[row - 1].group);
}

// Walks outwards from row while the neighbours have the same group, which relies on a group's rows
// being adjacent. The row must exist, since its group is read. With groups 1, 1, 2, 2, 2 and row
// 3, first goes from 3 to 2 and last from 4 to 5, so the result is {2, 5} and the group size 3.
std::pair<size_t, size_t> GroupBounds(const std::vector<EditCitationItem> &items, size_t row) {
    size_t first = row, last = row + 1;
    while (first > 0 && items[first - 1].group == items[row].group)
        --first;
    while (last < items.size() && items[last].group == items[row].group)
        ++last;
    return {first, last};
}

// The ids shown, hidden and laid out together as one page. A text box's label has the box's id
// plus 100, as in RegisterTemplate (5068 and 5168); a control added to the page there must be
// listed here too, or it stays visible over the note page.
const std::vector<UINT> &CEditCite_Citation::Controls() {
    static const std::vector<UINT> ids{kGroupId, kExcludeAuthorId, kExcludeYearId,  kPrefixId,     kSuffixId,
                                       kPagesId, kPrefixId + 100,  kSuffixId + 100, kPagesId + 100};
    return ids;
}

// Works in both directions on local copies: when filling, they carry the item's values to the
// controls and are dropped; when saving, they are written back at the end.
void CEditCite_Citation::Exchange(CDataExchange *pDX, EditCitationItem &item) {
    int excludeAuthor = item.citation.ExcludeAuth ? 1 : 0, excludeYear = item.citation.ExcludeYear ? 1 : 0;
    DDX_Check(pDX, kExcludeAuthorId, excludeAuthor);
    DDX_Check(pDX, kExcludeYearId, excludeYear);
    // The texts are checked before anything is stored, so a refused page leaves the item whole.
    std::u16string prefix = item.citation.Prefix, suffix = item.citation.Suffix, pages = item.citation.Pages;
    ExchangeCitationText(pDX, kPrefixId, prefix);
    ExchangeCitationText(pDX, kSuffixId, suffix);
    ExchangeCitationText(pDX, kPagesId, pages);
    if (pDX->m_bSaveAndValidate) {
        item.citation.ExcludeAuth = excludeAuthor ? 1 : 0;
        item.citation.ExcludeYear = excludeYear ? 1 : 0;
        item.citation.Prefix = prefix;
        item.citation.Suffix = suffix;
        item.citation.Pages = pages;
    }
}

const std::vector<UINT> &CEditCite_Note::Controls() {
    static const std::vector<UINT> ids{kNoteLabelId, kNoteId};
    return ids;
}

void CEditCite_Note::Exchange(CDataExchange *pDX, EditCitationItem &item) {
    std::string note = link::ToAnsi(item.citation.Note);
    DDX_Text(pDX, kNoteId, note);
    if (!pDX->m_bSaveAndValidate)
        return;
    // An empty note must not be stored: IsNote() tests for a non-empty Note, so the item would
    // turn into a citation and get the other page.
    if (note.empty()) {
        UiMessageBox(link::ToAnsi(StringOr(kIdsEmptyNote, u"Please enter at least one character.")),
                     MB_OK | MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    item.citation.Note = TextUnlessEdited(item.citation.Note, note);
}

// The two detail pages share the band from y 80 to 136, in dialog units, just above the preview at
// 140. They overlap, so ShowPages must never show both.
void CEditCitationDlg::RegisterTemplate() {
    RegisterTemplateOnce(kTemplateId, [&] {
        UiDlgTemplate tpl = DialogTemplate(kTemplateId, "%ls Edit Citation", 330, 210);
        tpl.style |= kSizingBorder; // resizable from the start: the screen gives it no fixed size
        tpl.Add(UiControlKind::Static, 0xFFFF, "Citations in document:", 7, 5, 150, 8)
            .Add(UiControlKind::ListBox, kListId, "", 7, 15, 250, 62,
                 LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP)
            .Add(UiControlKind::PushButton, kInsertId, "&Insert...", 264, 15, 58, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kRemoveId, "&Remove", 264, 33, 58, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kMoveUpId, "Move Up", 264, 51, 58, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kMoveDownId, "Move Down", 264, 69, 58, 14, WS_TABSTOP)
            // The citation page.
            .Add(UiControlKind::GroupBox, CEditCite_Citation::kGroupId, "Formatted Citation", 7, 80, 250, 56)
            .Add(UiControlKind::CheckBox, CEditCite_Citation::kExcludeAuthorId, "&Exclude author", 14, 91, 80,
                 10, BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(UiControlKind::CheckBox, CEditCite_Citation::kExcludeYearId, "E&xclude year", 100, 91, 80,
                 10, BS_AUTOCHECKBOX | WS_TABSTOP)
            .Add(UiControlKind::Static, CEditCite_Citation::kPrefixId + 100, "&Prefix:", 14, 107, 30, 8)
            .Add(UiControlKind::RichEdit, CEditCite_Citation::kPrefixId, "", 46, 105, 204, 12,
                 WS_BORDER | WS_TABSTOP)
            .Add(UiControlKind::Static, CEditCite_Citation::kSuffixId + 100, "&Suffix:", 14, 121, 30, 8)
            .Add(UiControlKind::RichEdit, CEditCite_Citation::kSuffixId, "", 46, 119, 110, 12,
                 WS_BORDER | WS_TABSTOP)
            .Add(UiControlKind::Static, CEditCite_Citation::kPagesId + 100, "P&ages:", 162, 121, 26, 8)
            .Add(UiControlKind::RichEdit, CEditCite_Citation::kPagesId, "", 190, 119, 60, 12,
                 WS_BORDER | WS_TABSTOP)
            // The note page, in the same place.
            .Add(UiControlKind::Static, CEditCite_Note::kNoteLabelId, "&Note:", 7, 82, 60, 8)
            .Add(UiControlKind::RichEdit, CEditCite_Note::kNoteId, "", 7, 92, 250, 44,
                 ES_MULTILINE | WS_VSCROLL | WS_BORDER | WS_TABSTOP)
            .Add(UiControlKind::RichEdit, kPreviewId, "", 7, 140, 315, 36,
                 ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER);
        AddOkCancelHelp(tpl, kHelpId, ButtonLine::Row, 156, 180, 52)
            .Add(UiControlKind::Static, kStatusId, "", 4, 198, 200, 10)
            .Add(UiControlKind::Static, kCountId, "", 240, 198, 86, 10);
        return tpl;
    });
}

// A negative initialIndex becomes 0 here; one past the end is clamped later by SelectItem, when
// the dialog opens.
CEditCitationDlg::CEditCitationDlg(std::vector<EditCitationItem> items, int initialIndex, CWnd *parent)
    : CDialog(kTemplateId, parent), m_items(std::move(items)),
      m_initial(initialIndex < 0 ? 0 : initialIndex) {
    RegisterTemplate();
    // The current factory goes first, the active server's factory is the fallback. With neither,
    // m_server stays null and the preview stays empty, while the rest of the dialog works.
    ServerFactory factory = CurrentServerFactory();
    if (!factory)
        factory = GetActiveServerFactory();
    m_server = factory ? factory() : nullptr;
    // The default picker moves its result into chosen only after IDOK, so a cancelled search
    // leaves chosen as it was. SetCitationPicker replaces it.
    m_picker = [this](int groupCount, std::vector<WT::Citation> &chosen) {
        CCitationSearchDlg find(groupCount, this);
        if (find.DoModal() != IDOK)
            return false;
        chosen = std::move(find.m_chosen);
        return true;
    };
    // The buttons are updated after SelectItem because a page that refuses its edits puts the
    // selection back on the old row.
    MapNotify(kListId, LBN_SELCHANGE, [this] {
        SelectItem(CurrentSelection());
        UpdateButtons();
    });
    MapCommand(kInsertId, [this] { Insert(); });
    MapCommand(kRemoveId, [this] { Remove(); });
    MapCommand(kMoveUpId, [this] { MoveUp(); });
    // A quick second click can be reported as a double click; mapping it to the same handler makes
    // it move the row one more step.
    MapNotify(kMoveUpId, BN_DOUBLECLICKED, [this] { MoveUp(); });
    MapCommand(kMoveDownId, [this] { MoveDown(); });
    MapNotify(kMoveDownId, BN_DOUBLECLICKED, [this] { MoveDown(); });
}

// Gives up the server reference that the constructor got from the factory.
CEditCitationDlg::~CEditCitationDlg() {
    if (m_server)
        m_server->Release();
}

BOOL CEditCitationDlg::OnInitDialog() {
    ModifyStyle(0, WS_SYSMENU | kSizingBorder);
    ApplyProductNameToWindowText(*this);

    std::vector<std::u16string> parts;
    const std::u16string status = link::FromAnsi(kStatusTemplate);
    // Splits at each tab; the last part has no tab after it and ends the loop.
    for (size_t start = 0;;) {
        const size_t tab = status.find(u'\t', start);
        parts.push_back(status.substr(start, tab == std::u16string::npos ? tab : tab - start));
        if (tab == std::u16string::npos)
            break;
        start = tab + 1;
    }
    // Parts 2 and 3 give "Database: %s" and its count when the active application is kThisProduct,
    // parts 0 and 1 give "Library: %s" and its count otherwise.
    const bool thisProduct = GetActiveApplication() == kThisProduct;
    m_itemFormat = parts[thisProduct ? 2 : 0];
    m_countFormat = parts[thisProduct ? 3 : 1];
    m_status.Attach(this, kStatusId, kCountId);

    // A rich edit control sends EN_CHANGE only when its event mask asks for it. The existing mask
    // is kept and the flag added.
    for (UINT id : {UINT(CEditCite_Citation::kPrefixId), UINT(CEditCite_Citation::kSuffixId),
                    UINT(CEditCite_Citation::kPagesId), UINT(CEditCite_Note::kNoteId)})
        if (auto *edit = DynamicDowncast<CRichEditCtrl>(GetDlgItem(id)))
            edit->SetEventMask(edit->GetEventMask() | ENM_CHANGE);
    ShowPages(false, false);

    // All controls are registered with the layout before RestoreOrDefault changes the window's
    // size, so that the layout starts from the template's positions.
    m_layout.SetReference(this);
    m_layout.AddItem(kListId, LayoutGrowWidth);
    for (UINT id : {UINT(kInsertId), UINT(kRemoveId), UINT(kMoveUpId), UINT(kMoveDownId)})
        m_layout.AddItem(id, LayoutMoveX);
    for (const std::vector<UINT> *ids : {&CEditCite_Citation::Controls(), &CEditCite_Note::Controls()})
        for (UINT id : *ids)
            m_layout.AddItem(id, 0);
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL), UINT(kHelpId)})
        m_layout.AddItem(id, LayoutMoveX | LayoutMoveY);
    m_layout.AddItem(kPreviewId, LayoutGrowWidth | LayoutGrowHeight);
    m_layout.AddItem(kStatusId, LayoutGrowWidth | LayoutMoveY);
    m_layout.AddItem(kCountId, LayoutMoveX | LayoutMoveY);
    RestoreOrDefault(*this, m_windowKey, kDefaultWidth, kDefaultHeight);

    // The rows must be in the list before SelectItem can select one. m_shown is still -1 here, so
    // this first call reads nothing from the unfilled controls.
    RefillList();
    SelectItem(m_initial);
    UpdateButtons();
    return CDialog::OnInitDialog();
}

// The first row of a group gives its context, a line break and the indented citation; the group's
// other rows give the indented citation alone. Whether a row is a head depends on its neighbour,
// which is why a move or removal refills the whole list.
std::u16string CEditCitationDlg::RowText(size_t row) const {
    const std::u16string citation = u"    " + FormatTempCitation(m_items[row].citation);
    return IsGroupHead(m_items, row) ? m_items[row].context + u"\n" + citation : citation;
}

int CEditCitationDlg::CurrentSelection() const {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(kListId));
    return list ? list->GetCurSel() : -1;
}

// Keeps the selected row number, not the selected item, and drops it when the list has become too
// short: after the last of 5 rows is removed, selection 4 is not restored. Callers that move or
// remove items therefore set the selection themselves. Also renews the count in the status line.
void CEditCitationDlg::RefillList() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(kListId));
    if (!list)
        return;
    const int selection = list->GetCurSel();
    list->ResetContent();
    for (size_t row = 0; row < m_items.size(); ++row)
        list->AddString(link::ToAnsi(RowText(row)));
    if (selection >= 0 && selection < list->GetCount())
        list->SetCurSel(selection);
    m_status.SetPaneText(1, link::ToAnsi(FillPlaceholders(
                                m_countFormat, {NumberText(static_cast<long long>(m_items.size()))})));
}

void CEditCitationDlg::ShowPages(bool citation, bool note) {
    for (UINT id : CEditCite_Citation::Controls())
        if (CWnd *w = GetDlgItem(id))
            w->ShowWindow(citation ? SW_SHOW : SW_HIDE);
    for (UINT id : CEditCite_Note::Controls())
        if (CWnd *w = GetDlgItem(id))
            w->ShowWindow(note ? SW_SHOW : SW_HIDE);
}

// Stores the page into the old row, then shows the new one. When the page refuses its edits,
// m_shown and the page stay and the list selection goes back to them. With m_shown at -1 there is
// nothing to store, which Remove uses.
void CEditCitationDlg::SelectItem(int index) {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(kListId));
    if (m_shown >= 0) {
        // The page's edits go into the shown item first; a page that refuses them keeps it.
        if (!UpdateData(TRUE)) {
            if (list)
                list->SetCurSel(m_shown);
            return;
        }
    }
    const int count = static_cast<int>(m_items.size());
    // With 4 items, index 9 becomes 3 and -1 becomes 0. The empty list is handled apart because
    // std::clamp needs a lower bound no greater than the upper one, and count - 1 would be -1.
    m_shown = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    if (m_shown < 0) {
        ShowPages(false, false);
        m_status.SetPaneText(0, {});
    } else {
        const bool note = m_items[static_cast<size_t>(m_shown)].IsNote();
        ShowPages(!note, note);
        m_status.SetPaneText(0, note ? std::string()
                                     : link::ToAnsi(FillPlaceholders(m_itemFormat, {kTravelingLibrary})));
    }
    // Must follow the change of m_shown, by which DoDataExchange finds the item to show. It also
    // rebuilds the preview, and clears it when no row is left.
    UpdateData(FALSE);
    if (list)
        list->SetCurSel(m_shown);
}

// Exchanges the shown item alone; the edits of other rows were stored when SelectItem left them.
// The page is chosen by IsNote(), the same test by which SelectItem shows the controls.
void CEditCitationDlg::DoDataExchange(CDataExchange *pDX) {
    CDialog::DoDataExchange(pDX);
    if (m_shown >= 0 && m_shown < static_cast<int>(m_items.size())) {
        EditCitationItem &item = m_items[static_cast<size_t>(m_shown)];
        if (item.IsNote())
            m_notePage.Exchange(pDX, item);
        else
            m_citationPage.Exchange(pDX, item);
    }
    if (!pDX->m_bSaveAndValidate)
        RebuildPreview();
}

void CEditCitationDlg::RebuildPreview() {
    auto *preview = DynamicDowncast<CRichEditCtrl>(GetDlgItem(kPreviewId));
    if (!preview)
        return;
    const std::u16string record = m_shown >= 0 && m_shown < static_cast<int>(m_items.size())
                                      ? m_items[static_cast<size_t>(m_shown)].citation.MDL
                                      : std::u16string();
    // Cleared first, so that an item without a record, or a dialog without a server, does not keep
    // the previous item's preview.
    preview->SetWindowText({});
    if (!record.empty() && m_server) {
        std::vector<CStyledString> pairs;
        m_server->GetRecordPreview(record, pairs);
        WriteRecordPreview(*preview, pairs);
    }
    preview->EnableWindow(!record.empty());
}

void CEditCitationDlg::UpdateButtons() {
    const int s = CurrentSelection();
    const size_t count = m_items.size();
    auto enable = [this](UINT id, bool on) { EnableDlgItem(*this, id, on); };
    const bool valid = s >= 0 && static_cast<size_t>(s) < count;
    // With no selection, -1 becomes a huge index here; each use of row below stands behind valid,
    // which must stay the first operand.
    const size_t row = static_cast<size_t>(s);
    // Moves stay inside a group. With groups 1, 1, 2, row 1 can move up but not down, and row 2
    // can do neither.
    enable(kMoveUpId, valid && s > 0 && m_items[row - 1].group == m_items[row].group);
    enable(kMoveDownId, valid && row + 1 < count && m_items[row + 1].group == m_items[row].group);
    enable(kInsertId, valid && !m_items[row].IsNote());
    enable(kRemoveId, valid);
}

// Swaps the selected item with its neighbour in the same group; step is -1 or +1. The limits are
// tested again here, so a call with no selection or at a group's edge does nothing. RefillList
// restores the old row number, so the selection is moved to target afterwards.
void CEditCitationDlg::Move(int step) {
    const int s = CurrentSelection();
    const int target = s + step;
    if (s < 0 || target < 0 || target >= static_cast<int>(m_items.size()) ||
        m_items[static_cast<size_t>(s)].group != m_items[static_cast<size_t>(target)].group)
        return;
    std::swap(m_items[static_cast<size_t>(s)], m_items[static_cast<size_t>(target)]);
    RefillList();
    // The page still holds the moved item's data: it stays the shown one, at its new row.
    m_shown = target;
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(kListId)))
        list->SetCurSel(target);
    UpdateButtons();
}

void CEditCitationDlg::Remove() {
    const int s = CurrentSelection();
    if (s < 0 || s >= static_cast<int>(m_items.size()))
        return;
    m_shown = -1; // the removed row's unsaved edits go with it
    m_items.erase(m_items.begin() + s);
    RefillList();
    const int count = static_cast<int>(m_items.size());
    // The row that followed takes the removed one's place: removing row 1 of 5 selects the new row
    // 1, removing row 4 selects row 3. Removing the only row passes -1, which hides both pages.
    // Had m_shown not been reset, this call would store the page into the following item.
    SelectItem(s < count ? s : count - 1);
    UpdateButtons();
}

// Adds the picked citations directly after the selected row. A note cannot be extended, and the
// group's present size is checked against the limit before the picker opens. A cancelled or empty
// pick changes nothing.
void CEditCitationDlg::Insert() {
    const int s = CurrentSelection();
    if (s < 0 || s >= static_cast<int>(m_items.size()) || m_items[static_cast<size_t>(s)].IsNote())
        return;
    const auto [first, last] = GroupBounds(m_items, static_cast<size_t>(s));
    const int groupSize = static_cast<int>(last - first);
    if (!CheckGroupCitationLimit(groupSize))
        return;
    std::vector<WT::Citation> chosen;
    if (!m_picker || !m_picker(groupSize, chosen) || chosen.empty())
        return;
    size_t at = static_cast<size_t>(s);
    // A copy, not a reference: inserting into the vector may move its elements.
    const EditCitationItem base = m_items[at];
    // Each new item takes the context and group of the selected one, which keeps the group
    // adjacent. Raising at before each insertion keeps the picked order: from row 2, three
    // citations go to rows 3, 4 and 5, and row 5 is then selected. The shown row lies before them,
    // so m_shown still fits when SelectItem stores its edits.
    for (WT::Citation &citation : chosen) {
        EditCitationItem item{std::move(citation), base.context, base.group};
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(++at), std::move(item));
    }
    RefillList();
    SelectItem(static_cast<int>(at));
    UpdateButtons();
}

void CEditCitationDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // The move and grow flags registered in OnInitDialog take effect here, for the new client
    // size.
    m_layout.Apply(cx, cy);
}

// The placement is stored while the window still exists, whichever way the dialog was closed.
// m_saved keeps a repeated call from storing it again.
BOOL CEditCitationDlg::DestroyWindow() {
    if (IsWindow() && !m_saved) {
        m_saved = true;
        SaveWindowPlacement(*this, m_windowKey);
    }
    return CDialog::DestroyWindow();
}

} // namespace penroost
