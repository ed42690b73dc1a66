// The term browser's splitter bar.
#include "CBrowseSplitter.h"

#include "ui_pointer.h"

VL_IMPLEMENT_DYNAMIC(CBrowseSplitter, CWnd)

namespace {
constexpr UINT kMouseWheel = 0x020A;
}

BOOL CBrowseSplitter::Create(CWnd *parent, UINT id) {
    return CreateEx(0, "BrowseSplitter", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, kBarWidth, 10}, parent, id);
}

void CBrowseSplitter::HideSecondPane() {
    m_columns = 1;
    // Ends a drag under way, so that the bar does not go on following the pointer when it is shown
    // again.
    m_dragging = false;
    ShowWindow(SW_HIDE);
    if (onLayout)
        onLayout();
}

void CBrowseSplitter::ShowSecondPane() {
    m_columns = 2;
    ShowWindow(SW_SHOW);
    if (onLayout)
        onLayout();
}

LRESULT CBrowseSplitter::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        return m_sizable ? UI_CURSOR_SIZEWE : UI_CURSOR_ARROW;
    case WM_LBUTTONDOWN:
        if (m_sizable) {
            m_dragging = true;
            // The distance between the bar's left edge and the pointer, kept so that the bar does
            // not jump to the pointer.
            m_grab = PointFromParam(lParam).x;
        }
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging && m_sizable && (wParam & MK_LBUTTON) && onDrag) {
            CRect bar;
            GetWindowRect(&bar);
            CPoint left{bar.left, bar.top};
            if (CWnd *parent = GetParent())
                parent->ScreenToClient(&left);
            // The pointer is given relative to the bar: with the bar at 190, grabbed at 2 and the
            // pointer now at 12, the new edge is 190 + 12 - 2 = 200.
            onDrag(left.x + PointFromParam(lParam).x - m_grab);
        } else if (!(wParam & MK_LBUTTON)) {
            // A move without the button ends a drag whose release went to another window.
            m_dragging = false;
        }
        return 0;
    case WM_LBUTTONUP:
        m_dragging = false;
        return 0;
    case kMouseWheel:
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
