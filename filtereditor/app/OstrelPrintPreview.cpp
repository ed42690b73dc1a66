// The print preview window. See OstrelPrintPreview.h.
#include "OstrelPrintPreview.h"

#include <algorithm>

namespace {

constexpr UINT kPageDown = 0x22; // the layer names no paging keys
constexpr UINT kPageUp = 0x21;
constexpr int kBarHeight = 32; // the button row
constexpr int kMargin = 8;     // around the page
// A print run that never ends (a view that always asks for more) stops here.
constexpr UINT kMaxPreviewPages = 2000;

int Scale(int value, int num, int den) {
    return static_cast<int>(static_cast<long long>(value) * num / den);
}

} // namespace

std::vector<UiPage> RenderPreviewPages(CView &view) {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!view.OnPreparePrinting(&info))
        return {};
    CDC dc(CDC::Printer);
    view.OnBeginPrinting(&dc, &info);
    std::vector<UiPage> pages;
    if (dc.StartDoc("preview") > 0) {
        const UINT last = std::min({info.m_nToPage, info.m_nMaxPage, kMaxPreviewPages + info.m_nMinPage});
        for (info.m_nCurPage = std::max(info.m_nFromPage, info.m_nMinPage); info.m_nCurPage <= last;
             ++info.m_nCurPage) {
            info.m_bContinuePrinting = TRUE;
            view.OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting)
                break;
            dc.StartPage();
            info.m_rectDraw = CRect{0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
            view.OnPrint(&dc, &info);
            dc.EndPage();
            // A view that never set a page count prints one page.
            if (info.m_nMaxPage == 0xFFFF && info.m_nToPage == 0xFFFF)
                break;
        }
        dc.EndDoc();
        pages = dc.GetPages();
    }
    view.OnEndPrinting(&dc, &info);
    return pages;
}

COstrelPrintPreview::COstrelPrintPreview(std::vector<UiPage> pages, HWND view)
    : m_pages(std::move(pages)), m_view(view) {
    const CDC printer(CDC::Printer);
    m_paper = CSize{printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES)};
    MapNotify(kCtlPreviewPrint, BN_CLICKED, [this] { Print(); });
    MapNotify(kCtlPreviewNext, BN_CLICKED, [this] { ShowPage(m_page + 1); });
    MapNotify(kCtlPreviewPrev, BN_CLICKED, [this] { ShowPage(m_page - 1); });
    MapNotify(kCtlPreviewClose, BN_CLICKED, [this] { Close(); });
}

COstrelPrintPreview *COstrelPrintPreview::Open(CView &view, CWnd *owner) {
    std::vector<UiPage> pages = RenderPreviewPages(view);
    if (pages.empty())
        return nullptr;
    auto *preview = new COstrelPrintPreview(std::move(pages), view.GetSafeHwnd());
    std::string title = view.GetDocument() ? view.GetDocument()->GetTitle() : view.GetWindowText();
    CRect rect{0, 0, 640, 820};
    if (owner) {
        CRect o;
        owner->GetWindowRect(&o);
        rect = CRect{o.left + 20, o.top + 20, o.left + 660, o.top + 840};
    }
    if (!preview->CreateEx(0, "OstrelPrintPreview", title + " - Print Preview",
                           WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr, 0))
        return nullptr; // the failed window has deleted itself
    preview->SetOwner(owner);
    int x = kMargin;
    auto button = [&](CButton &b, const char *text, UINT id) {
        b.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect{x, 4, x + 84, 4 + 24}, preview, id);
        x += 90;
    };
    button(preview->m_print, "&Print...", kCtlPreviewPrint);
    button(preview->m_next, "&Next Page", kCtlPreviewNext);
    button(preview->m_prev, "Pre&v Page", kCtlPreviewPrev);
    button(preview->m_close, "&Close", kCtlPreviewClose);
    preview->m_pageText.Create("", WS_CHILD | WS_VISIBLE, CRect{x, 8, x + 120, 8 + 16}, preview,
                               kCtlPreviewPageText);
    preview->UpdateControls();
    preview->SetFocus();
    return preview;
}

void COstrelPrintPreview::ShowPage(int page) {
    if (page < 1 || page > PageCount() || page == m_page)
        return;
    m_page = page;
    UpdateControls();
    Invalidate();
}

void COstrelPrintPreview::UpdateControls() {
    if (m_next.IsWindow())
        m_next.EnableWindow(m_page < PageCount());
    if (m_prev.IsWindow())
        m_prev.EnableWindow(m_page > 1);
    if (m_pageText.IsWindow())
        m_pageText.SetWindowText("Page " + std::to_string(m_page) + " of " + std::to_string(PageCount()));
}

void COstrelPrintPreview::Close() {
    // The window goes once the handler that asked for it has returned: the
    // button that was clicked belongs to it.
    ShowWindow(SW_HIDE);
    PostMessage(WM_CLOSE);
}

void COstrelPrintPreview::Print() {
    Close();
    if (CWnd *wnd = CWnd::FromHandle(m_view))
        if (auto *view = DynamicDowncast<CView>(wnd))
            view->OnFilePrint();
}

CRect COstrelPrintPreview::PageRect() const {
    CRect rc;
    GetClientRect(&rc);
    const int width = std::max(1, rc.Width() - 2 * kMargin);
    const int height = std::max(1, rc.Height() - kBarHeight - 2 * kMargin);
    // The whole page fits: the narrower of the two scales wins.
    int w = width, h = Scale(width, m_paper.cy, m_paper.cx);
    if (h > height)
        h = height, w = Scale(height, m_paper.cx, m_paper.cy);
    const int left = rc.left + (rc.Width() - w) / 2;
    const int top = rc.top + kBarHeight + kMargin;
    return CRect{left, top, left + w, top + h};
}

void COstrelPrintPreview::OnPaint(CDC *dc) {
    DrawPage(dc);
}

void COstrelPrintPreview::DrawPage(CDC *dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(client, MakeRgb(128, 128, 128));
    const CRect page = PageRect();
    dc->FillSolidRect(page, MakeRgb(255, 255, 255));
    if (m_page < 1 || m_page > PageCount())
        return;
    const int num = page.Width(), den = std::max(1, static_cast<int>(m_paper.cx));
    auto map = [&](const CRect &r) {
        return CRect{page.left + Scale(r.left, num, den), page.top + Scale(r.top, num, den),
                     page.left + Scale(r.right, num, den), page.top + Scale(r.bottom, num, den)};
    };
    for (const UiDrawOp &op : Page(m_page).ops) {
        const CRect r = map(op.rect);
        switch (op.kind) {
        case UiDrawOp::Text: {
            UiFont font = op.font;
            font.height = font.height < 0 ? std::min(-1, Scale(font.height, num, den))
                                          : std::max(1, Scale(font.height, num, den));
            dc->SelectFont(font);
            dc->SetTextColor(op.color);
            dc->TextOut(r.left, r.top, op.text);
            break;
        }
        case UiDrawOp::FillRect:
            dc->FillSolidRect(r, op.color);
            break;
        case UiDrawOp::Line:
            dc->MoveTo(r.left, r.top);
            dc->LineTo(r.right, r.bottom);
            break;
        case UiDrawOp::Bitmap:
            dc->DrawBitmap(op.bitmapId, r);
            break;
        }
    }
}

void COstrelPrintPreview::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Invalidate();
}

void COstrelPrintPreview::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (vk == kPageDown || vk == VK_DOWN || vk == VK_RIGHT)
        ShowPage(m_page + 1);
    else if (vk == kPageUp || vk == VK_UP || vk == VK_LEFT)
        ShowPage(m_page - 1);
    else if (vk == VK_ESCAPE)
        Close();
    else
        CWnd::OnKeyDown(vk, repeat, flags);
}
