/*
 * Shows a snapshot of the open databases and acts on them only through the callbacks in m_ops. The
 * constructor fills m_entries once from listOpen, and the list box rows match that vector by
 * index, so a removal has to take the same row out of both. The handlers that act on one entry
 * first copy the list box's selection into m_sel and check its range. After a close, the open
 * databases are asked for again to see whether the entry may go.
 */
#include "CCloseDBDlg.h"

#include "ui_listctrls.h"
#include "ui_newdlgtemplate.h"

#include <algorithm>

using namespace closedb;

namespace {

void RegisterTemplate() {
    RegisterDialogTemplate(kTemplateId, "Close Database", 250, 120, [&](UiDlgTemplate &tpl) {
        tpl.Add(UiControlKind::ListBox, kListId, "", 7, 7, 160, 106, WS_TABSTOP | WS_VSCROLL)
            .Add(UiControlKind::DefPushButton, kCloseId, "&Close Database", 175, 7, 68, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kCloseAllId, "Close &All Databases", 175, 25, 68, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kActivateId, "&Activate", 175, 43, 68, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, IDCANCEL, "Cancel", 175, 61, 68, 14, WS_TABSTOP)
            .Add(UiControlKind::PushButton, kHelpId, "&Help", 175, 79, 68, 14, WS_TABSTOP);
    });
}

} // namespace

CCloseDBDlg::CCloseDBDlg(CCloseDBOps ops, CWnd *parent)
    : CDialog(kTemplateId, parent), m_ops(std::move(ops)) {
    RegisterTemplate();
    if (m_ops.listOpen)
        m_entries = m_ops.listOpen();
    const uint16_t current = m_ops.currentId ? m_ops.currentId() : 0;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == current)
            m_sel = static_cast<int>(i);
    MapCommand(kCloseId, [this] { OnCloseDatabase(); });
    MapCommand(kCloseAllId, [this] { OnCloseAll(); });
    MapCommand(kActivateId, [this] { OnActivate(); });
}

BOOL CCloseDBDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(kListId))) {
        list->ResetContent();
        for (const CCloseDBEntry &e : m_entries)
            list->SetItemData(list->AddString(e.name), e.id);
        list->SetCurSel(m_sel);
    }
    return TRUE;
}

// Asks listOpen afresh instead of looking in m_entries, because closeOne returns nothing and
// m_entries still holds the database at this point. Without a listOpen callback each id counts as
// closed.
bool CCloseDBDlg::IsOpen(uint16_t id) const {
    if (!m_ops.listOpen)
        return false;
    const auto open = m_ops.listOpen();
    return std::any_of(open.begin(), open.end(), [id](const CCloseDBEntry &e) { return e.id == id; });
}

void CCloseDBDlg::SetSelection(int index) {
    m_sel = index;
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(kListId)))
        list->SetCurSel(index);
}

// When the list box does not exist, m_sel keeps its value. SelectDatabase relies on this: it sets
// m_sel itself and then runs OnCloseDatabase without a window.
void CCloseDBDlg::SyncSelectionFromList() {
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(kListId)))
        m_sel = list->GetCurSel();
}

int CCloseDBDlg::SelectDatabase(uint16_t id) {
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const CCloseDBEntry &e) { return e.id == id; });
    if (it == m_entries.end())
        return 0;
    SetSelection(static_cast<int>(it - m_entries.begin()));
    OnCloseDatabase();
    return 1;
}

void CCloseDBDlg::OnCloseDatabase() {
    SyncSelectionFromList();
    if (m_sel < 0 || m_sel >= static_cast<int>(m_entries.size()))
        return;
    const uint16_t id = m_entries[m_sel].id;
    if (m_ops.closeOne)
        m_ops.closeOne(id);
    // A refused close keeps the database open, and so its entry.
    if (IsOpen(id))
        return;
    m_entries.erase(m_entries.begin() + m_sel);
    if (auto *list = DynamicDowncast<CListBox>(GetDlgItem(kListId)))
        list->DeleteString(m_sel);
    m_sel = -1;
    if (m_entries.empty()) {
        // SelectDatabase can empty the list while no modal loop runs, and then there is no dialog
        // to end.
        if (IsModalLoopRunning())
            EndDialog(kNothingLeft);
        return;
    }
    // The last remaining entry becomes the selection: after row 0 of three is closed, two are left
    // and row 1 is selected.
    SetSelection(static_cast<int>(m_entries.size()) - 1);
}

void CCloseDBDlg::OnCloseAll() {
    if (m_ops.closeAll && m_ops.closeAll()) {
        m_entries.clear();
        m_sel = -1;
        if (IsModalLoopRunning())
            EndDialog(kNothingLeft);
    }
}

void CCloseDBDlg::OnActivate() {
    SyncSelectionFromList();
    if (m_sel < 0 || m_sel >= static_cast<int>(m_entries.size()))
        return;
    if (m_ops.activate)
        m_ops.activate(m_entries[m_sel].id);
    EndDialog(kActivated);
}
