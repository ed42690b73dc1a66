// Print preview: the pages a view's print operations draw, laid out as printing
// would (no print dialog, no print job) and shown one at a time in a window of
// their own, scaled to fit it, with Print, Next Page, Prev Page and Close.
//
// Ownership: the preview window deletes itself when its window is destroyed. It
// keeps a copy of the pages; the view is looked up again when Print is chosen
// and may be gone by then. User-interface thread.
#pragma once

#include <vector>

#include "OstrelResourceIds.h"
#include "ui_controls.h"
#include "ui_docview.h"
#include "ui_print.h"

// The pages `view` prints, drawn on a printer device with the preview flag set.
// Empty when the view declines to print (its preparation failed).
std::vector<UiPage> RenderPreviewPages(CView &view);

class COstrelPrintPreview : public CWnd {
public:
    // Opens the preview of `view` over `owner`; null when there is nothing to show.
    static COstrelPrintPreview *Open(CView &view, CWnd *owner);
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // The page shown, from 1.
    int CurrentPage() const { return m_page; }
    const UiPage &Page(int page) const { return m_pages[static_cast<size_t>(page - 1)]; }
    void ShowPage(int page);
    // Closes the preview and prints through the view's own print command.
    void Print();
    // Closes the preview (its window goes when the message queue is next served).
    void Close();
    // Draws the page shown, scaled to fit, on a screen device.
    void DrawPage(CDC *dc);
    // Where the page shown lies in the client area (below the buttons, centred).
    CRect PageRect() const;

protected:
    void OnPaint(CDC *dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void PostNcDestroy() override { delete this; }

private:
    COstrelPrintPreview(std::vector<UiPage> pages, HWND view);
    void UpdateControls();
    std::vector<UiPage> m_pages;
    HWND m_view;
    int m_page = 1;
    CSize m_paper{1, 1};
    CButton m_print, m_next, m_prev, m_close;
    CStatic m_pageText;
};
