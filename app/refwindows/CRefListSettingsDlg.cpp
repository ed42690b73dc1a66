// The Reference List Display dialog and its layout grid.
#include "CRefListSettingsDlg.h"

#include <algorithm>

#include "CMainFrame.h"
#include "RefListIds.h"
#include "ShellServices.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/model/TDBMDefinition.h"
#include "ui_app.h"
#include "ui_commonctrls.h"
#include "ui_controls.h"
#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"
#include "ui_strings.h"

namespace {

// Lets the user edit the column layouts of four kinds of reference list through one grid. m_lists
// holds the four layouts, while the grid holds the working copy of the one at m_current, cut to
// m_count visible columns. Edits reach m_lists only through ReadBack, so it has to run before the
// current list changes or the layouts are compared, copied or saved. Nothing is stored until
// StoreAll, which the Save and OK buttons reach.
constexpr const char *kAttachments = "File Attachments";
constexpr int kAttachmentsField = 34;

// Compares the last 16 characters, the length of "File Attachments", without regard to case, so a
// label with a number in front matches as well. A shorter label has a different length and
// compares unequal.
bool EndsWithAttachments(const std::string &label) {
    const std::string tail = label.size() >= 16 ? label.substr(label.size() - 16) : label;
    return std::equal(tail.begin(), tail.end(), kAttachments, kAttachments + 16, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(b);
    });
}

// Text that is empty, not a number or too large gives 0, which ReadList takes as "no width
// stored".
int ToInt(const std::string &s) {
    try {
        return std::stoi(s);
    } catch (...) {
        return 0;
    }
}

// Source of the fields that the grid offers. It may be null, and its callers test for that.
const TDBMRefDefType *GenericType(const TDBMDatabaseDef *def) {
    return def ? def->GetRefType(33) : nullptr;
}

} // namespace

// ---- CRefListGridWnd ----

void CRefListGridWnd::Init(const TDBMDatabaseDef &def, bool numbered) {
    // Only the address is kept, so the definition must outlive the grid.
    m_def = &def;
    m_numbered = numbered;
    const BOOL locked = LockUpdate(TRUE);
    SetRowCount(kWidthRow);
    SetColCount(kColumns);
    // The width row stays hidden and merely carries each column's width along with its header and
    // field, so that inserting or removing a column moves all three together.
    HideRows(kWidthRow, kWidthRow);
    StandardStyle().SetFont("Arial", 8);
    SetValueRange(CGXRange::Cell(0, 0), "Field Order");
    SetValueRange(CGXRange::Cell(kHeaderRow, 0), "Header");
    SetValueRange(CGXRange::Cell(kFieldRow, 0), "Field Type");
    std::string choices;
    if (const TDBMRefDefType *type = GenericType(m_def)) {
        int field = 0;
        // GetNextField moves the number on and returns 0 at the end. Fields not in use are left
        // out of the choices, which are separated by line breaks.
        while (type->GetNextField(field) != 0)
            if (type->IsFieldInUse(field))
                choices += (choices.empty() ? "" : "\n") + FieldLabel(field);
    }
    for (ROWCOL c = 1; c <= kColumns; ++c) {
        SetColWidth(c, c, 100);
        SetStyleRange(CGXRange::Cell(kFieldRow, c),
                      CGXStyle().SetControl(GRID_CTRL_COMBOBOX).SetChoiceList(choices));
        SetStyleRange(CGXRange::Cell(0, c), CGXStyle().SetReadOnly(true));
    }
    Renumber();
    LockUpdate(locked);
    Redraw();
}

std::string CRefListGridWnd::FieldLabel(int field) const {
    const TDBMRefDefType *type = GenericType(m_def);
    const TDBMFieldDefType *f = type ? type->GetField(field) : nullptr;
    if (!f)
        return {};
    std::string out;
    // The same switch shapes the choice list, the cell text and the lookup in FieldOfLabel, so
    // labels written to the grid can be found again.
    if (m_numbered)
        return f->GetLabelText(field, 1, out, 1);
    return f->GetLabel();
}

// Finds the field by building each label anew and comparing. If two fields share a label the first
// one wins; an unknown or empty label gives 0.
int CRefListGridWnd::FieldOfLabel(const std::string &label) const {
    const TDBMRefDefType *type = GenericType(m_def);
    int field = 0;
    while (type && type->GetNextField(field) != 0)
        if (FieldLabel(field) == label)
            return field;
    return 0;
}

void CRefListGridWnd::Renumber() {
    for (ROWCOL c = 1; c <= kColumns; ++c)
        SetValueRange(CGXRange::Cell(0, c), std::to_string(c));
}

void CRefListGridWnd::ShowColumns(int count) {
    // Everything is shown first, so the count can grow as well as shrink. With a count of 3,
    // columns from 4 on are then hidden; at the full count there is nothing left to hide.
    HideCols(1, kColumns, FALSE);
    if (count < static_cast<int>(kColumns))
        HideCols(static_cast<ROWCOL>(count + 1), kColumns, TRUE);
}

void CRefListGridWnd::LoadList(const CColInfoLst &list, int count) {
    const BOOL locked = LockUpdate(TRUE);
    // Columns past the list show the Ref ID until the user picks another field.
    for (ROWCOL c = 1; c <= kColumns; ++c) {
        SetValueRange(CGXRange::Cell(kHeaderRow, c), FieldLabel(2));
        SetValueRange(CGXRange::Cell(kFieldRow, c), FieldLabel(2));
        SetValueRange(CGXRange::Cell(kWidthRow, c), "");
    }
    for (int i = 0; i < list.GetCount() && i < static_cast<int>(kColumns); ++i) {
        const CColInfo &col = list.GetAt(i);
        const ROWCOL c = static_cast<ROWCOL>(i + 1);
        const std::string label = FieldLabel(col.field);
        SetValueRange(CGXRange::Cell(kFieldRow, c), label);
        // The attachments column always gets the fixed header, whatever header was stored with it.
        const bool attachments = col.field == kAttachmentsField && EndsWithAttachments(label);
        SetValueRange(CGXRange::Cell(kHeaderRow, c), attachments ? std::string(kAttachments) : col.header);
        SetValueRange(CGXRange::Cell(kWidthRow, c),
                      std::to_string(std::max(col.width, CColInfoLst::kMinWidth)));
    }
    // The count comes from the caller and can exceed the list: an empty list loaded with a count
    // of 1 shows one Ref ID column.
    ShowColumns(count);
    LockUpdate(locked);
    Redraw();
}

void CRefListGridWnd::ReadList(CColInfoLst &list, int count) {
    list.Clear();
    for (int i = 1; i <= count && i <= static_cast<int>(kColumns); ++i) {
        const ROWCOL c = static_cast<ROWCOL>(i);
        int width = ToInt(GetValueRowCol(kWidthRow, c));
        // A column that was never loaded from a list has an empty width cell, which reads as 0 and
        // falls back to the grid's own column width, 100 from Init. A stored width takes
        // precedence over the one on screen.
        if (width <= 0)
            width = GetColWidth(c);
        list.AddColumn(FieldOfLabel(GetValueRowCol(kFieldRow, c)), std::max(width, CColInfoLst::kMinWidth),
                       GetValueRowCol(kHeaderRow, c));
    }
}

BOOL CRefListGridWnd::OnValidateCell(ROWCOL row, ROWCOL col) {
    if (row != kHeaderRow)
        return TRUE;
    std::string text;
    // The text is taken from the cell's control, since what is being typed has not yet reached the
    // grid when it is checked.
    if (CGXControl *c = GetControl(row, col))
        c->GetValue(text);
    if (!text.empty())
        return TRUE;
    UiMessageBox("This field may not be blank.  Please enter valid data.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CRefListGridWnd::OnModifyCell(ROWCOL row, ROWCOL col) {
    // Picking another field type replaces the header with that field's name, including a header
    // typed by hand. Other rows need no follow-up.
    if (row != kFieldRow)
        return;
    const std::string label = GetValueRowCol(kFieldRow, col);
    std::string header = label;
    if (EndsWithAttachments(label))
        header = kAttachments;
    else if (m_numbered && header.size() > 5)
        header = header.substr(5); // "[07] " goes
    SetValueRange(CGXRange::Cell(kHeaderRow, col), header);
}

// ---- CRefListSettingsDlg ----

void CRefListSettingsDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Reference List Display", 420, 160, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Static, 0xFFFF, "Current List:", 7, 9, 50, 10)
            .Add(UiControlKind::ComboBox, kListId, "", 60, 7, 100, 80, CBS_DROPDOWNLIST | WS_TABSTOP)
            .Add(UiControlKind::Static, 0xFFFF, "Number of Columns:", 170, 9, 70, 10)
            .Add(UiControlKind::Edit, kCountId, "3", 242, 7, 30, 12, WS_TABSTOP)
            .Add(UiControlKind::Spin, kSpinId, "", 272, 7, 10, 12)
            .Add(UiControlKind::Grid, kGridId, "", 7, 26, 406, 90)
            .Add(UiControlKind::Static, 1144,
                 "Note: Selecting the 'File Attachments' field will display an icon.", 7, 120, 300, 10)
            .Add(UiControlKind::PushButton, kInsertId, "Insert Col", 7, 138, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kRemoveId, "Remove Col", 62, 138, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, IDOK, "&OK", 197, 138, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kSaveId, "&Save", 252, 138, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kCopyAllId, "Co&py To All", 307, 138, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "&Cancel", 362, 138, 50, 14, WS_TABSTOP);
    });
}

CRefListSettingsDlg::CRefListSettingsDlg(uint16_t activeListId, const IShellServices *app)
    : CDialog(kTemplateId, nullptr), m_activeListId(activeListId), m_app(app) {
    RegisterTemplate();
    MapCommand(kInsertId, [this] { OnInsertColumn(); });
    MapCommand(kRemoveId, [this] { OnRemoveColumn(); });
    MapCommand(kSaveId, [this] { StoreAll(); });
    MapCommand(kCopyAllId, [this] { OnCopyToAll(true); });
    MapNotify(kListId, CBN_SELCHANGE, [this] {
        // The combo box is filled in the order of Which, so its index can be cast directly. A
        // negative index means no selection.
        if (auto *combo = dynamic_cast<CComboBox *>(GetDlgItem(kListId)); combo && combo->GetCurSel() >= 0)
            SelectList(static_cast<Which>(combo->GetCurSel()));
    });
    MapNotify(kCountId, EN_CHANGE, [this] {
        const int n = GetDlgItemInt(kCountId);
        // The test against m_count stops the dialog's own SetDlgItemInt calls from coming back as
        // user edits, which is why m_count is updated before the box elsewhere. An empty box, or a
        // number out of range while typing, changes nothing.
        if (n >= 1 && n <= static_cast<int>(CRefListGridWnd::kColumns) && n != m_count)
            SetColumnCount(n);
    });
}

CRefListSettingsDlg::~CRefListSettingsDlg() = default;

uint16_t CRefListSettingsDlg::IdOf(Which which) {
    switch (which) {
    case kRetrieved:
        return reflist::kRetrievedId;
    case kImported:
        return reflist::kImportedId;
    case kDuplicates:
        return reflist::kDuplicatesId;
    default:
        // The Database layout has no list id of its own; 0xFFFF is the key it is loaded and saved
        // under.
        return 0xFFFF;
    }
}

const char *CRefListSettingsDlg::LabelOf(Which which) {
    // Indexed by Which, so the order of the labels must follow the enumeration.
    static const char *const labels[] = {"Database", "Retrieved", "Imported", "Duplicates"};
    return labels[which];
}

BOOL CRefListSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *spin = dynamic_cast<CSpinButtonCtrl *>(GetDlgItem(kSpinId))) {
        spin->SetRange(1, static_cast<int>(CRefListGridWnd::kColumns));
        spin->SetBuddy(GetDlgItem(kCountId));
    }
    m_grid.SubclassDlgItem(kGridId, this);
    const bool numbered = ShowsFieldNumbers(m_app);
    // The grid must be attached and initialised before LoadCurrent fills it, because the labels
    // come from the definition given here.
    if (const TDBMDatabaseDef *def = DefaultDatabaseDefinition())
        m_grid.Init(*def, numbered);
    if (auto *combo = dynamic_cast<CComboBox *>(GetDlgItem(kListId))) {
        combo->ResetContent();
        for (int i = 0; i < 4; ++i)
            combo->AddString(LabelOf(static_cast<Which>(i)));
    }
    for (int i = 0; i < 4; ++i) {
        CColInfoLst &l = m_lists[static_cast<size_t>(i)];
        if (!l.Load(IdOf(static_cast<Which>(i)))) {
            // Clearing first keeps anything a failed load left behind from mixing with the
            // defaults.
            l.Clear();
            l.LoadDefaults();
        }
    }
    // The dialog opens on the layout of the active list; an id that is none of the three special
    // lists selects Database.
    m_current = m_activeListId == reflist::kDuplicatesId  ? kDuplicates
                : m_activeListId == reflist::kImportedId  ? kImported
                : m_activeListId == reflist::kRetrievedId ? kRetrieved
                                                          : kDatabase;
    if (auto *combo = dynamic_cast<CComboBox *>(GetDlgItem(kListId)))
        combo->SetCurSel(m_current);
    LoadCurrent();
    m_grid.SetCurrentCell(1, 1, GX_NOSETFOCUS);
    return TRUE;
}

void CRefListSettingsDlg::LoadCurrent() {
    const CColInfoLst &l = m_lists[m_current];
    // A layout without columns still shows one, and a longer one is cut to what the grid can hold.
    m_count = std::clamp(l.GetCount(), 1, static_cast<int>(CRefListGridWnd::kColumns));
    m_grid.LoadList(l, m_count);
    SetDlgItemInt(kCountId, m_count);
    if (auto *spin = dynamic_cast<CSpinButtonCtrl *>(GetDlgItem(kSpinId)))
        spin->SetPos(m_count);
}

void CRefListSettingsDlg::ReadBack() {
    // Moves the text still being typed into the grid first; ReadList sees only stored cell values
    // and would miss it.
    m_grid.TransferCurrentCell(TRUE);
    m_grid.ReadList(m_lists[m_current], m_count);
}

void CRefListSettingsDlg::SelectList(Which which) {
    // Must come before m_current changes, or the grid's contents would be written into the newly
    // chosen list.
    ReadBack();
    m_current = which;
    LoadCurrent();
}

void CRefListSettingsDlg::SetColumnCount(int count) {
    m_count = std::clamp(count, 1, static_cast<int>(CRefListGridWnd::kColumns));
    // Hidden columns keep their contents: going from 5 to 3 and back to 5 brings the last two
    // back, as long as the list is not switched in between.
    m_grid.ShowColumns(m_count);
}

void CRefListSettingsDlg::OnInsertColumn() {
    ROWCOL row = 0, col = 0;
    if (m_count >= static_cast<int>(CRefListGridWnd::kColumns) || !m_grid.GetCurrentCell(row, col))
        return;
    // A current cell beyond the visible columns is pulled back to the last one.
    const int at = std::min(static_cast<int>(col), m_count);
    ++m_count;
    // The formerly hidden column moves to the insertion point; the others shift right.
    for (ROWCOL r = 1; r <= CRefListGridWnd::kWidthRow; ++r) {
        const std::string moved = m_grid.GetValueRowCol(r, static_cast<ROWCOL>(m_count));
        // Runs from right to left so that a cell is read before it is overwritten. With 3 columns
        // and the cursor on 2, the count becomes 4, column 3 goes to 4, 2 goes to 3, and the old
        // content of 4 lands in 2.
        for (int c = m_count; c > at; --c)
            m_grid.SetValueRange(CGXRange::Cell(r, static_cast<ROWCOL>(c)),
                                 m_grid.GetValueRowCol(r, static_cast<ROWCOL>(c - 1)));
        m_grid.SetValueRange(CGXRange::Cell(r, static_cast<ROWCOL>(at)), moved);
    }
    m_grid.ShowColumns(m_count);
    m_grid.ClearSelection();
    m_grid.SetCurrentCell(1, static_cast<ROWCOL>(at), GX_NOSETFOCUS);
    m_grid.Renumber();
    SetDlgItemInt(kCountId, m_count);
}

void CRefListSettingsDlg::OnRemoveColumn() {
    ROWCOL row = 0, col = 0;
    // At least one column always remains, and only a visible one can be removed.
    if (m_count <= 1 || !m_grid.GetCurrentCell(row, col) || col < 1 || static_cast<int>(col) > m_count)
        return;
    const int c = static_cast<int>(col);
    // The removed column goes to the last visible place, then out of sight.
    for (ROWCOL r = 1; r <= CRefListGridWnd::kWidthRow; ++r) {
        const std::string removed = m_grid.GetValueRowCol(r, col);
        // Columns A, B, C with B removed become A, C, B, and the count of 2 hides B. An Insert
        // right afterwards takes that hidden column, so B comes back.
        for (int k = c; k < m_count; ++k)
            m_grid.SetValueRange(CGXRange::Cell(r, static_cast<ROWCOL>(k)),
                                 m_grid.GetValueRowCol(r, static_cast<ROWCOL>(k + 1)));
        m_grid.SetValueRange(CGXRange::Cell(r, static_cast<ROWCOL>(m_count)), removed);
    }
    // Decided before the count drops: removing column 3 of 3 moves the cursor to 2, while removing
    // 2 of 3 leaves it on 2, now the former third column.
    const bool wasLast = c == m_count;
    --m_count;
    m_grid.ShowColumns(m_count);
    m_grid.SetCurrentCell(1, static_cast<ROWCOL>(wasLast ? c - 1 : c), GX_NOSETFOCUS);
    m_grid.Renumber();
    SetDlgItemInt(kCountId, m_count);
}

// Copies the layout on screen, unsaved edits included, over the other three. The copies stay in
// memory, so Cancel still discards them unless Save was pressed.
void CRefListSettingsDlg::OnCopyToAll(bool tell) {
    ReadBack();
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (i != static_cast<size_t>(m_current))
            m_lists[i].CopyFrom(m_lists[m_current]);
    if (tell)
        UiMessageBox(StringFormat("The %s reference list format has been copied to all reference lists.",
                                  LabelOf(m_current)),
                     MB_OK | MB_ICONINFORMATION);
}

void CRefListSettingsDlg::StoreAll() {
    ReadBack();
    // All four layouts are saved, not just the one on screen, and this happens before the windows
    // are told, so that a window reloading its columns finds the new ones.
    for (int i = 0; i < 4; ++i)
        m_lists[static_cast<size_t>(i)].Save(IdOf(static_cast<Which>(i)));
    if (CWinApp *app = CWinApp::GetApp(); app && app->m_pMainWnd)
        app->m_pMainWnd->SendMessageToDescendants(reflist::kMsgColumnsChanged, 0, 0);
}

void CRefListSettingsDlg::OnOK() {
    ReadBack();
    // Three neighbouring comparisons cover all four lists, since equality carries along the chain.
    // Only when some layout differs is the user asked; No keeps the layouts separate.
    const bool same = m_lists[kRetrieved].IsSameLayout(m_lists[kImported]) &&
                      m_lists[kImported].IsSameLayout(m_lists[kDuplicates]) &&
                      m_lists[kDuplicates].IsSameLayout(m_lists[kDatabase]);
    if (!same &&
        UiMessageBox(StringFormat("Do you want to copy the %s reference list format to all the reference "
                                  "lists?",
                                  LabelOf(m_current)),
                     MB_YESNO | MB_ICONQUESTION) == IDYES)
        OnCopyToAll(false);
    EndDialog(IDOK);
    // StoreAll reads the grid once more, so the grid has to keep its cells after EndDialog, until
    // this handler returns.
    StoreAll();
}
