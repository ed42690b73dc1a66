// The filter view's printing: the filter report laid out in a fixed-pitch font,
// page by page, on the window layer's printer device.
#include <algorithm>
#include <limits>

#include "OstrelPrintPreview.h"
#include "OstrelViews.h"
#include "ui_app.h"
#include "ui_print.h"

VL_IMPLEMENT_DYNCREATE(COstrelCapView, COstrelView)

namespace {
constexpr int kPointSize = 10;
constexpr int kMarginInches100 = 50; // half an inch all round
} // namespace

COstrelCapView::COstrelCapView() {
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        MapUpdate(id, [this](CCmdUI *ui) { ui->Enable(CanPrint()); });
    MapCommand(ID_FILE_PRINT_PREVIEW, [this] {
        if (CanPrint())
            COstrelPrintPreview::Open(*this, CWinApp::GetApp() ? CWinApp::GetApp()->m_pMainWnd : nullptr);
    });
}

bool COstrelCapView::CanPrint() {
    return Sheet().IsWindow() && Sheet().GetActivePage() == &Sheet().DatabasesPage();
}

BOOL COstrelCapView::OnPreparePrinting(CPrintInfo *info) {
    if (!CanPrint())
        return FALSE;
    // A preview asks for no printer.
    return info->m_bPreview ? TRUE : DoPreparePrinting(info);
}

void COstrelCapView::OnBeginPrinting(CDC *dc, CPrintInfo *info) {
    UiFont font;
    font.face = "Courier";
    font.height = -(kPointSize * dc->GetDeviceCaps(LOGPIXELSY) / 72);
    dc->SelectFont(font);
    UiTextMetrics tm{};
    dc->GetTextMetrics(&tm);
    const int margin = dc->GetDeviceCaps(LOGPIXELSX) * kMarginInches100 / 100;
    const int charWidth = std::max(1, static_cast<int>(dc->GetTextExtent("M").cx));
    m_lineHeight = std::max(1, tm.tmHeight + tm.tmExternalLeading);
    m_columns = std::max(20, (dc->GetDeviceCaps(HORZRES) - 2 * margin) / charWidth);
    m_pageRows = std::max(10, (dc->GetDeviceCaps(VERTRES) - 2 * margin) / m_lineHeight);
    // The report describes the database of the Databases page's current row too.
    ROWCOL row = 0, col = 0;
    int database = 0;
    if (Sheet().DatabasesPage().Grid().GetCurrentCell(row, col))
        database = static_cast<int>(row);
    m_report = BuildFilterReport(*Doc(), database);
    // Laying out past the end gives the number of the last page.
    m_lastPage = 1;
    LayoutReportPage(m_report, std::numeric_limits<int>::max(), m_columns, m_pageRows, m_lastPage);
    info->SetMinPage(1);
    info->SetMaxPage(static_cast<UINT>(m_lastPage));
}

void COstrelCapView::OnPrepareDC(CDC *dc, CPrintInfo *info) {
    if (!info)
        return;
    const int page = static_cast<int>(info->m_nCurPage);
    int last = 0;
    m_rows = LayoutReportPage(m_report, page, m_columns, m_pageRows, last);
    if (last > 0) {
        m_lastPage = last;
        info->SetMaxPage(static_cast<UINT>(last));
    }
    // Past the end of the report there is nothing more to print.
    if (m_rows.empty() && page > 1)
        info->m_bContinuePrinting = FALSE;
}

void COstrelCapView::OnPrint(CDC *dc, CPrintInfo *info) {
    const int margin = dc->GetDeviceCaps(LOGPIXELSX) * kMarginInches100 / 100;
    int y = info ? info->m_rectDraw.top + margin : margin;
    for (const std::string &row : m_rows) {
        dc->TextOut(margin, y, row);
        y += m_lineHeight;
    }
}

void COstrelCapView::OnEndPrinting(CDC *, CPrintInfo *) {
    m_report.clear();
    m_rows.clear();
}
