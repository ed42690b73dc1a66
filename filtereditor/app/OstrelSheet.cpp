// Sheet layout. See OstrelSheet.h.
#include "OstrelSheet.h"

#include "ui_commonctrls.h"

namespace {
// The tab control's and the pages' margins inside the sheet. The pages sit inside the
// tab control, below its row of tabs, and reach down to the sheet's bottom.
constexpr int kTabMargin = 8;
constexpr int kPageLeft = 7;
constexpr int kPageTop = 32;
constexpr int kPageMarginX = 2 * kPageLeft;
constexpr int kPageMarginY = kPageTop;

// Sizes a child window, keeping its place in its parent.
void Resize(CWnd &wnd, int cx, int cy) {
    if (cx <= 0 || cy <= 0)
        return;
    CRect rc;
    wnd.GetWindowRect(&rc);
    CPoint origin{rc.left, rc.top};
    if (CWnd *parent = wnd.GetParent())
        parent->ScreenToClient(&origin);
    wnd.MoveWindow(CRect{origin.x, origin.y, origin.x + cx, origin.y + cy}, FALSE);
}
} // namespace

void COstrelSheet::OnSize(UINT type, int cx, int cy) {
    CPropertySheet::OnSize(type, cx, cy);
    // Nothing to lay out before the first page has its window.
    CPropertyPage *first = GetPage(0);
    if (!first || !first->IsWindow())
        return;
    const int h = PagesHeight(cx, cy);
    if (CTabCtrl *tab = GetTabControl())
        Resize(*tab, cx - kTabMargin, h - kTabMargin);
    m_pageSize = CSize{cx - kPageMarginX, h - kPageMarginY};
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage *page = GetPage(i); page && page->IsWindow())
            FitPage(*page);
}

void COstrelSheet::FitPage(CPropertyPage &page) {
    if (page.IsWindow() && m_pageSize.cx > 0 && m_pageSize.cy > 0)
        page.MoveWindow(CRect{kPageLeft, kPageTop, kPageLeft + m_pageSize.cx, kPageTop + m_pageSize.cy},
                        FALSE);
}

void COstrelSheet::Relayout() {
    if (!IsWindow())
        return;
    CRect rc;
    GetClientRect(&rc);
    OnSize(0, rc.Width(), rc.Height());
}

void FitPageToSheet(CPropertyPage &page) {
    if (auto *sheet = dynamic_cast<COstrelSheet *>(page.GetSheet()))
        sheet->FitPage(page);
}
