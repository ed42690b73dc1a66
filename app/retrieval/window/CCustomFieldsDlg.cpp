// The customisation dialog of the retrieval field list and its "Add Field" dialog.
#include "CCustomFieldsDlg.h"
#include "ui_newdlgtemplate.h"

#include <algorithm>

#include "RetrieveIds.h"
#include "ui_app.h"
#include "ui_listctrls.h"

using namespace retwin;

// ---- CExcludedCustomFields ----

void CExcludedCustomFields::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Add Field", 180, 120, [&](UiDlgTemplate &tpl) {
        // The list box has no LBS_SORT style, so its items stay in the order they are added. OnOK
        // depends on that, because it uses the selected position as an index into m_items.
        // LBS_NOTIFY is what makes the list send the double-click the constructor maps.
        tpl.Add(UiControlKind::ListBox, kList, "", 7, 7, 110, 106, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 124, 7, 50, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 124, 25, 50, 14, WS_TABSTOP);
    });
}

// The dialog keeps a reference to the caller's map, which must therefore outlive it. The choice it
// hands back points into that same map.
CExcludedCustomFields::CExcludedCustomFields(CCustomRefFieldsMap &map, CWnd *parent)
    : CDialog(kTemplateId, parent), m_map(map) {
    RegisterTemplate();
    MapNotify(kList, LBN_DBLCLK, [this] { OnOK(); });
}

BOOL CExcludedCustomFields::OnInitDialog() {
    CDialog::OnInitDialog();
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(kList));
    // The pointers belong to the map and stay good as long as its choices are not rebuilt.
    m_items = m_map.Excluded(); // sorted by generic label, as the list shows them
    for (CFieldInfo *info : m_items)
        list->AddString(info->genericLabel);
    // With nothing left to add, OK is disabled. Otherwise the first item is preselected, so that
    // OK has a choice to return at once.
    if (m_items.empty())
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    else
        list->SetCurSel(0);
    return TRUE;
}

void CExcludedCustomFields::OnOK() {
    auto *list = DynamicDowncast<CListBox>(GetDlgItem(kList));
    // A list box without a selection reports -1. The range check then leaves the dialog open and
    // m_choice null; a double-click arrives here too.
    const int at = list ? list->GetCurSel() : -1;
    if (at < 0 || at >= static_cast<int>(m_items.size()))
        return;
    m_choice = m_items[size_t(at)];
    CDialog::OnOK();
}

// ---- CCustomFieldsDlg ----

void CCustomFieldsDlg::RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Customize Field Search List", 260, 160, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::Grid, kGrid, "", 7, 7, 180, 146, WS_TABSTOP | WS_VSCROLL)
            .Add(UiControlKind::PushButton, kAdd, "&Add Field...", 194, 7, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kRemove, "&Remove Field", 194, 24, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kUp, "&Up", 194, 41, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kDown, "&Down", 194, 58, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kDefault, "&Default", 194, 75, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::DefPushButton, IDOK, "OK", 194, 105, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 194, 122, 60, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, 57670, "&Help", 194, 139, 60, 14, WS_TABSTOP);
    });
}

// The dialog edits its own field map, built here from the definition and the stored settings.
// Cancel therefore needs no undo: changes reach the settings only through SaveSettings in OnOK.
CCustomFieldsDlg::CCustomFieldsDlg(const TDBMDatabaseDef *def, bool showNumbers, CWnd *parent)
    : CDialog(kTemplateId, parent), m_map(def, showNumbers), m_grid(std::make_unique<CGXGridWnd>()) {
    RegisterTemplate();
    MapCommand(kAdd, [this] { OnAdd(); });
    MapCommand(kRemove, [this] { OnRemove(); });
    MapCommand(kUp, [this] { OnMove(-1); });
    MapCommand(kDown, [this] { OnMove(1); });
    MapCommand(kDefault, [this] { OnDefault(); });
}

CCustomFieldsDlg::~CCustomFieldsDlg() = default;

BOOL CCustomFieldsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The base OnInitDialog has to run first, since the grid attaches to a control of the dialog.
    // Row 0 is the heading and column 0 shows the fixed label, so the person's own texts are in
    // columns 1 and 2.
    m_grid->SubclassDlgItem(kGrid, this);
    m_grid->SetColCount(2);
    m_grid->StoreStyleRowCol(0, 0, CGXStyle().SetValue("Generic Label"), gxOverride);
    m_grid->StoreStyleRowCol(0, 1, CGXStyle().SetValue("Custom Label"), gxOverride);
    m_grid->StoreStyleRowCol(0, 2, CGXStyle().SetValue("Shortcut"), gxOverride);
    // From here to OK, m_rows decides which fields are listed and in what order. The order numbers
    // in the choices go stale while rows are moved, and ApplyRows renumbers them.
    m_rows = m_map.Included();
    Fill(1);
    return TRUE;
}

// Rewrites the whole grid from m_rows. Texts typed since the last TakeGridTexts are lost, so
// handlers that want to keep them call that method first.
void CCustomFieldsDlg::Fill(unsigned currentRow) {
    m_grid->ResetCurrentCell();
    m_grid->SetRowCount(static_cast<ROWCOL>(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const ROWCOL r = static_cast<ROWCOL>(i + 1);
        const CFieldInfo *info = m_rows[i];
        m_grid->StoreStyleRowCol(r, 0, CGXStyle().SetValue(info->genericLabel), gxOverride);
        m_grid->StoreStyleRowCol(r, 1, CGXStyle().SetValue(info->customLabel), gxOverride);
        m_grid->StoreStyleRowCol(
            r, 2, CGXStyle().SetValue(std::string(1, info->shortcut == 0 ? ' ' : info->shortcut)),
            gxOverride);
    }
    // The wanted row is clamped to the rows there are. After the last of 5 rows is removed,
    // OnRemove asks for row 5 and gets row 4; an empty list gets no current cell.
    if (!m_rows.empty())
        m_grid->SetCurrentCell(std::min<ROWCOL>(std::max(1u, currentRow), ROWCOL(m_rows.size())), 1);
    m_grid->Redraw();
    UpdateButtons();
}

void CCustomFieldsDlg::TakeGridTexts() {
    // What the person typed stays with the rows when they are moved or refilled.
    m_grid->TransferCurrentCell(TRUE);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const ROWCOL r = static_cast<ROWCOL>(i + 1);
        m_rows[i]->customLabel = m_grid->GetValueRowCol(r, 1);
        const std::string s = m_grid->GetValueRowCol(r, 2);
        // Only the first character counts, in upper case: "ab" becomes 'A'. An empty cell becomes
        // a blank, which stands for no shortcut and is refused by ApplyRows on OK.
        m_rows[i]->shortcut =
            s.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    }
}

void CCustomFieldsDlg::UpdateButtons() {
    ROWCOL r = 0, c = 0;
    // Without a current data row all three buttons go off. Up also needs a row above and Down a
    // row below, so a single row can only be removed.
    const bool has = m_grid->GetCurrentCell(r, c) && r >= 1;
    const ROWCOL last = static_cast<ROWCOL>(m_rows.size());
    if (CWnd *w = GetDlgItem(kRemove))
        w->EnableWindow(has);
    if (CWnd *w = GetDlgItem(kUp))
        w->EnableWindow(has && r > 1);
    if (CWnd *w = GetDlgItem(kDown))
        w->EnableWindow(has && r < last);
}

void CCustomFieldsDlg::OnAdd() {
    // Must come before AssignShortcut, which looks for free letters in the choices and would
    // otherwise miss those just typed in the grid.
    TakeGridTexts();
    ROWCOL r = 0, c = 0;
    if (!m_grid->GetCurrentCell(r, c) || r < 1)
        r = 1;
    CExcludedCustomFields add(m_map, this);
    if (add.DoModal() != IDOK || !add.GetChoice())
        return;
    CFieldInfo *info = add.GetChoice();
    // The shortcut is drawn from the label the row will show: the custom one if there is one, else
    // the generic one.
    m_map.AssignShortcut(info->customLabel.empty() ? info->genericLabel : info->customLabel, info->shortcut);
    if (info->customLabel.empty())
        info->customLabel = info->genericLabel;
    info->included = true;
    // The new field takes the place of the current row and pushes it down: with row 3 current it
    // is inserted at index 2 and becomes row 3. In an empty list r is 1 and the index 0.
    const size_t at = std::min<size_t>(r - 1, m_rows.size());
    m_rows.insert(m_rows.begin() + long(at), info);
    Fill(static_cast<unsigned>(at + 1));
}

void CCustomFieldsDlg::OnRemove() {
    TakeGridTexts();
    ROWCOL r = 0, c = 0;
    if (!m_grid->GetCurrentCell(r, c) || r < 1 || r > m_rows.size())
        return;
    // Only the membership and position are cleared. The choice stays in the map, so the Add Field
    // dialog offers it again.
    m_rows[r - 1]->included = false;
    m_rows[r - 1]->order = 0;
    m_rows.erase(m_rows.begin() + long(r - 1));
    Fill(r);
}

void CCustomFieldsDlg::OnMove(int delta) {
    TakeGridTexts();
    ROWCOL r = 0, c = 0;
    if (!m_grid->GetCurrentCell(r, c) || r < 1)
        return;
    // Grid rows count from 1 and m_rows from 0. Moving row 3 up gives 3 - 1 - 1 = 1, so indexes 2
    // and 1 are swapped and row 2 becomes current.
    const long to = long(r) - 1 + delta;
    if (to < 0 || to >= long(m_rows.size()))
        return;
    std::swap(m_rows[r - 1], m_rows[size_t(to)]);
    Fill(static_cast<unsigned>(to + 1));
}

void CCustomFieldsDlg::OnDefault() {
    // The typed texts are not taken into the rows here, because the list is about to be replaced
    // by the defaults. Nothing is stored until OK.
    m_grid->TransferCurrentCell(FALSE);
    m_map.ResetToDefaults();
    m_rows = m_map.Included();
    Fill(1);
}

void CCustomFieldsDlg::OnOK() {
    m_grid->TransferCurrentCell(TRUE);
    std::vector<CCustomRefFieldsMap::Row> rows;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const ROWCOL r = static_cast<ROWCOL>(i + 1);
        rows.push_back({m_rows[i], m_grid->GetValueRowCol(r, 1), m_grid->GetValueRowCol(r, 2)});
    }
    int failRow = 0, failCol = 0;
    // ApplyRows writes into the choices even when it then refuses a row. That does no harm to the
    // stored list, as the dialog stays open with the failing cell current and saves only after a
    // valid check.
    const CCustomRefFieldsMap::Check check = m_map.ApplyRows(rows, failRow, failCol);
    if (check != CCustomRefFieldsMap::kValid) {
        UiMessageBox(check == CCustomRefFieldsMap::kMissing ? kMsgCustomEmpty : kMsgCustomDuplicate,
                     MB_OK | MB_ICONERROR);
        m_grid->SetCurrentCell(ROWCOL(failRow), ROWCOL(failCol));
        return;
    }
    // A failed save also keeps the dialog open, so the person can try again or cancel.
    if (!m_map.SaveSettings()) {
        UiMessageBox("The customized field list could not be saved.", MB_OK | MB_ICONERROR);
        return;
    }
    CDialog::OnOK();
}
