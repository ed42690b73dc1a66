/*
 * Repositions a dialog's controls from rectangles recorded once, so an anchored edge is computed
 * from its starting place and repeated resizing adds no drift. SetReference has to run first, then
 * AddItem while the dialog still has its reference size, then Apply on each size change. With no
 * dialog set, AddItem and Apply return without doing anything.
 */
#include "LayoutManager.h"

#include <algorithm>

namespace penroost {

CRect RectInDialog(const CWnd &dialog, const CWnd &control) {
    CRect rect;
    control.GetWindowRect(&rect);
    CPoint topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    dialog.ScreenToClient(&topLeft);
    dialog.ScreenToClient(&bottomRight);
    return CRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CLayoutManager::SetReference(CWnd *dialog) {
    m_dialog = dialog;
    m_refWidth = m_refHeight = 0;
    if (!dialog)
        return;
    CRect client;
    dialog->GetClientRect(&client);
    m_refWidth = client.Width();
    m_refHeight = client.Height();
}

void CLayoutManager::AddItem(UINT id, uint16_t flags, int32_t share) {
    if (!m_dialog)
        return;
    CWnd *control = m_dialog->GetDlgItem(id);
    if (!control)
        return;
    m_items.push_back(LayoutItem{id, flags, share, RectInDialog(*m_dialog, *control)});
}

void CLayoutManager::Apply(int cx, int cy) {
    if (!m_dialog || m_items.empty())
        return;
    if (m_clamp) {
        cx = std::max(cx, m_refWidth);
        cy = std::max(cy, m_refHeight);
    }
    const int dx = cx - m_refWidth;
    const int dy = cy - m_refHeight;
    for (const LayoutItem &item : m_items) {
        CWnd *control = m_dialog->GetDlgItem(item.id);
        if (!control)
            continue;
        CRect rect = RectInDialog(*m_dialog, *control);
        if (item.flags & LayoutGrowWidth)
            rect.right = item.rect.right + dx;
        if (item.flags & LayoutGrowHeight)
            rect.bottom = item.rect.bottom + dy;
        // Both edges are rewritten, so LayoutGrowWidth adds nothing once LayoutMoveX is set. With
        // a reference width of 300 and a new width of 350, dx is 50 and a control recorded at 200
        // to 290 lands at 250 to 340.
        if (item.flags & LayoutMoveX) {
            rect.left = item.rect.left + dx;
            rect.right = item.rect.right + dx;
        }
        if (item.flags & LayoutMoveY) {
            rect.top = item.rect.top + dy;
            rect.bottom = item.rect.bottom + dy;
        }
        // Repainting is held back for each move; the Invalidate after the loop covers them all at
        // once.
        control->MoveWindow(rect, FALSE);
    }
    m_dialog->Invalidate(TRUE);
}

} // namespace penroost
