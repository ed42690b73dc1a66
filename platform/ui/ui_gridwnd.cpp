// Grid windows and views: mouse and keys reach the grid model's hooks.
#include "ui_gridwnd.h"

#include "ui_strings.h"

VL_IMPLEMENT_DYNAMIC(CGXGridWnd, CWnd)
VL_IMPLEMENT_DYNAMIC(CGXGridView, CView)

bool UiGridHandleMessage(CGXGridCore &grid, CWnd &wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
        grid.ProcessKeys(message, static_cast<UINT>(wParam), 1, static_cast<UINT>(lParam));
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ROWCOL row = 0, col = 0;
        if (grid.HitTest(PointFromParam(lParam), &row, &col) == GX_NOHIT)
            return true;
        UINT mods = (wParam & MK_CONTROL ? UI_MOD_CONTROL : 0) | (wParam & MK_SHIFT ? UI_MOD_SHIFT : 0);
        if (message == WM_LBUTTONDOWN)
            grid.UserClick(row, col, mods);
        else
            grid.UserDoubleClick(row, col, mods);
        return true;
    }
    default:
        return false;
    }
}

CRect CGXGridWnd::GetGridClientRect() {
    CRect rc;
    GetClientRect(&rc);
    return rc;
}

LRESULT CGXGridWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    if (UiGridHandleMessage(*this, *this, message, wParam, lParam))
        return 0;
    return CWnd::OnWndMsg(message, wParam, lParam);
}

void CGXGridWnd::DumpState(std::string &out) const {
    out += " rows=" + std::to_string(GetRowCount()) + " cols=" + std::to_string(GetColCount());
}

CRect CGXGridView::GetGridClientRect() {
    CRect rc;
    GetClientRect(&rc);
    return rc;
}

LRESULT CGXGridView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    if (UiGridHandleMessage(*this, *this, message, wParam, lParam))
        return 0;
    return CView::OnWndMsg(message, wParam, lParam);
}

void CGXGridView::DumpState(std::string &out) const {
    out += " rows=" + std::to_string(GetRowCount()) + " cols=" + std::to_string(GetColCount());
}
