// Shared pieces of the host dialogs.
#include "HostDialogKit.h"

#include "ui_app.h"

// Gives the host dialogs helpers that look up controls by id, build a button column, move host
// fields through data exchange and tie tree rows to records. A missing control is skipped, and a
// host row that is not found comes back as 0. Rows hold bare record pointers, set in AddRecordRow
// and compared in FindHostRow, so a record has to outlive the row that stands for it.
void EnableDlgControl(const CWnd &dialog, UINT id, bool on) {
    if (CWnd *w = dialog.GetDlgItem(id))
        w->EnableWindow(on);
}

void HideControls(CWnd &dialog, std::initializer_list<UINT> ids) {
    for (UINT id : ids)
        if (CWnd *w = dialog.GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
}

void FailField(CDataExchange *pDX, UINT id, const std::string &message) {
    UiMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    // Has to come before Fail, which puts the focus on the prepared control and does not return.
    pDX->PrepareCtrl(id);
    pDX->Fail();
}

void DDX_HostText(CDataExchange *pDX, UINT id, std::string &text, int maxChars) {
    DDX_Text(pDX, id, text);
    DDV_MaxChars(pDX, text, maxChars);
}

void DDX_HostLogin(CDataExchange *pDX, int &userRequired, std::string &userName, int &passwordRequired,
                   std::string &password) {
    DDX_Check(pDX, IDC_HOST_USER_REQUIRED, userRequired);
    DDX_HostText(pDX, IDC_HOST_USER, userName);
    DDX_Check(pDX, IDC_HOST_PASSWORD_REQUIRED, passwordRequired);
    DDX_HostText(pDX, IDC_HOST_PASSWORD, password);
}

void AddHostButtons(UiDlgTemplate &t, int x, int y, std::initializer_list<HostButton> buttons) {
    for (const HostButton &b : buttons) {
        t.Add(UiControlKind::PushButton, b.id, b.text, x, y, 58, 14, WS_TABSTOP);
        // A start of 24 puts two buttons at 24 and 41, the second ending at 55.
        y += 17;
    }
}

void AddHostDialogButtons(UiDlgTemplate &t, int x, const char *cancel, const char *help) {
    t.Add(UiControlKind::DefPushButton, IDOK, "OK", x, 7, 58, 14, WS_TABSTOP);
    AddHostButtons(t, x, 24, {{IDCANCEL, cancel}, {57670, help}});
}

bool RunPageSheet(const std::string &caption, CPropertyPage &page, CWnd *parent) {
    CPropertySheet sheet(caption, parent);
    sheet.AddPage(&page);
    return sheet.DoModal() == IDOK;
}

HTREEITEM HostRowOf(const CTreeCtrl &tree, HTREEITEM item) {
    if (!item)
        return 0;
    // With only two levels, one step up reaches the host; a row without a parent is the host row
    // itself.
    HTREEITEM parent = tree.GetParentItem(item);
    return parent ? parent : item;
}

HTREEITEM FindHostRow(const CTreeCtrl &tree, const void *host) {
    // Walks top-level rows only, so a database's record is not found here.
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h))
        if (reinterpret_cast<const void *>(tree.GetItemData(h)) == host)
            return h;
    return 0;
}

HTREEITEM AddRecordRow(CTreeCtrl &tree, const std::string &text, const void *record, HTREEITEM parent) {
    HTREEITEM row = tree.InsertItem(text, parent ? parent : TVI_ROOT);
    tree.SetItemData(row, reinterpret_cast<std::uintptr_t>(record));
    return row;
}

intptr_t CHostTestWindow::WindowProc(uint32_t message, uintptr_t, intptr_t lParam) {
    if (message == m_message && m_onReport)
        m_onReport(lParam);
    return 0;
}
