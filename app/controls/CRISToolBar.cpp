// The program's tool bar with its context menu.
#include "CRISToolBar.h"

#include "ui_context.h"
#include "ui_menu.h"

// Opens the bar's context menu from the mouse and the keyboard. PreTranslateMessage catches the
// keyboard and context-menu requests, OnWndMsg the release of the right button, and both end in
// ShowContextMenu, which loads the menu anew for each showing.
VL_IMPLEMENT_DYNAMIC(CRISToolBar, CToolBar)

namespace {
constexpr UINT kRButtonUp = 0x0205;
}

BOOL CRISToolBar::ShowContextMenu(CPoint screenPt) {
    if (m_menuId == 0)
        return FALSE;
    CMenu menu;
    // Only a popup can be tracked, so the resource needs a first submenu; without one nothing is
    // shown.
    if (!menu.LoadMenu(m_menuId) || !menu.GetSubMenu(0))
        return FALSE;
    // The commands go to the first ancestor that is not a child window (the frame).
    CWnd *owner = GetParent();
    // The climb ends at a window without a parent even if it is a child. A bar with no parent
    // receives the commands itself.
    while (owner && (owner->GetStyle() & WS_CHILD) && owner->GetParent())
        owner = owner->GetParent();
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPt.x, screenPt.y,
                                       owner ? owner : this);
    return TRUE;
}

BOOL CRISToolBar::PreTranslateMessage(const UiMsg &msg) {
    if (msg.hwnd == GetSafeHwnd()) {
        bool shiftF10 = (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_F10 &&
                        (UiContext::Get().Modifiers() & UI_MOD_SHIFT);
        if (shiftF10 || msg.message == WM_CONTEXTMENU) {
            CRect r;
            GetWindowRect(&r);
            ShowContextMenu(CPoint{r.left + 5, r.top + 5});
            return TRUE;
        }
    }
    return CToolBar::PreTranslateMessage(msg);
}

LRESULT CRISToolBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRButtonUp) {
        CPoint pt = PointFromParam(lParam);
        ClientToScreen(&pt);
        ShowContextMenu(pt);
        // The message ends here, since the default handling of a right-button release sends
        // WM_CONTEXTMENU and would bring the menu up again.
        return 0;
    }
    return CToolBar::OnWndMsg(message, wParam, lParam);
}
