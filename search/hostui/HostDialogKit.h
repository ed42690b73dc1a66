// Small pieces that the Configure Hosts dialogs and host pages of both search
// libraries share: enabling and hiding controls, refusing a field in data exchange,
// running one page in a sheet, the rows of a host tree, and the hidden window through
// which an association manager reports host tests to its dialog.
//
// Thread: the user-interface thread (the test window's reports are handled on it).
#pragma once

#include "VlHiddenWindow.h"
#include "ui_commonctrls.h"
#include "ui_ddx.h"
#include "ui_dlgtemplate.h"
#include "ui_propsheet.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

void EnableDlgControl(const CWnd &dialog, UINT id, bool on);
void HideControls(CWnd &dialog, std::initializer_list<UINT> ids);
// Shows a warning and fails the exchange with the focus on the control.
[[noreturn]] void FailField(CDataExchange *pDX, UINT id, const std::string &message);

// A host text field of at most `maxChars` characters.
void DDX_HostText(CDataExchange *pDX, UINT id, std::string &text, int maxChars = 255);

// The login part of a host's server page: "Requires Username" with the user name and
// "Requires Password" with the password, each text at most 255 characters.
enum : UINT {
    IDC_HOST_USER_REQUIRED = 1069,
    IDC_HOST_USER,
    IDC_HOST_PASSWORD_REQUIRED = 1054,
    IDC_HOST_PASSWORD,
};
void DDX_HostLogin(CDataExchange *pDX, int &userRequired, std::string &userName, int &passwordRequired,
                   std::string &password);

// The button column of a Configure Hosts dialog: push buttons of 58 x 14 dialog units at
// `x`, from `y` down, 17 units apart, each a tab stop, added in the order given.
struct HostButton {
    UINT id;
    std::string text;
};
void AddHostButtons(UiDlgTemplate &t, int x, int y, std::initializer_list<HostButton> buttons);
// OK (the default button), Cancel and Help at the top of the column.
void AddHostDialogButtons(UiDlgTemplate &t, int x, const char *cancel, const char *help);

// Shows `page` alone in a sheet titled `caption`; true when the user confirmed it.
bool RunPageSheet(const std::string &caption, CPropertyPage &page, CWnd *parent);

// A host tree has host rows with their database rows below; each row's data is the
// record it stands for.
HTREEITEM HostRowOf(const CTreeCtrl &tree, HTREEITEM item);
template <class T> T *RowRecord(const CTreeCtrl &tree, HTREEITEM item) {
    return item ? reinterpret_cast<T *>(tree.GetItemData(item)) : nullptr;
}
// The host row whose record is `host`; 0 when there is none.
HTREEITEM FindHostRow(const CTreeCtrl &tree, const void *host);
HTREEITEM AddRecordRow(CTreeCtrl &tree, const std::string &text, const void *record, HTREEITEM parent = 0);

// Receives one report message of an association manager that tests hosts and hands
// its lParam to the dialog; every other message (a login asked by a tested host,
// status texts) is answered 0, so such a host fails its test.
class CHostTestWindow : public CHiddenWindow {
public:
    CHostTestWindow(uint32_t reportMessage, std::function<void(intptr_t lParam)> onReport)
        : CHiddenWindow("ConfigureHosts"), m_message(reportMessage), m_onReport(std::move(onReport)) {}
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    uint32_t m_message;
    std::function<void(intptr_t)> m_onReport;
};
