// CRISToolBar: the program's tool bar: a tool bar that remembers the menu resource it
// shows on a right click, Shift+F10 or the context-menu key (0: no menu). The menu's
// commands go to the frame that holds the bar.
//
// Ownership: usually a member of its frame. Thread: user-interface thread.
#pragma once

#include "ui_ctrlbars.h"

class CRISToolBar : public CToolBar {
    VL_DECLARE_DYNAMIC(CRISToolBar)
public:
    void SetContextMenuId(UINT id) { m_menuId = id; }
    UINT GetContextMenuId() const { return m_menuId; }
    // Shows the context menu at a screen point; FALSE when the bar has no menu.
    BOOL ShowContextMenu(CPoint screenPt);
    BOOL PreTranslateMessage(const UiMsg &msg) override;

protected:
    void OnContextMenu(CWnd *wnd, CPoint pt) override { ShowContextMenu(pt); }
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT m_menuId = 0;
};
