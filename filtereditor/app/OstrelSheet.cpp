// Sheet layout. See OstrelSheet.h.
#include "OstrelSheet.h"

#include "ui_commonctrls.h"

namespace {
// The tab control's and the pages' margins inside the sheet.
constexpr int kTabMargin = 8;
constexpr int kPageMarginX = 14;
constexpr int kPageMarginY = 32;

void Resize(CWnd &wnd, int cx, int cy) {
    if (cx <= 0 || cy <= 0)
        return;
    CRect rc;
    wnd.GetWindowRect(&rc);
    wnd.MoveWindow(CRect{rc.left, rc.top, rc.left + cx, rc.top + cy}, FALSE);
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
        Resize(page, m_pageSize.cx, m_pageSize.cy);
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
