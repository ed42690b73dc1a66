// Grid windows and views: mouse and keys reach the grid model's hooks.
#include "ui_gridwnd.h"

#include "ui_gridctrl.h"
#include "ui_print.h"
#include "ui_strings.h"

#include <algorithm>

// Connects a grid model to two kinds of window, a plain one and a view, and prints the grid from
// the view. Both windows pass messages first to one shared handler, which turns keys, clicks and
// vertical scrolling into grid calls; what it declines goes on to the base class. Printing depends
// on order: OnBeginPrinting works out the rows per page and the page count, which OnPrepareDC uses
// to stop and OnPrint uses to find the rows of a page.
VL_IMPLEMENT_DYNAMIC(CGXGridWnd, CWnd)
VL_IMPLEMENT_DYNAMIC(CGXGridView, CView)

bool UiGridHandleMessage(CGXGridCore &grid, CWnd &wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
        // The repeat count is passed as 1 whatever lParam holds; lParam itself goes along as the
        // flags.
        grid.ProcessKeys(message, static_cast<UINT>(wParam), 1, static_cast<UINT>(lParam));
        return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ROWCOL row = 0, col = 0;
        // A click that hits no cell is still reported as handled, so the base class doesn't see
        // it.
        if (grid.HitTest(PointFromParam(lParam), &row, &col) == GX_NOHIT)
            return true;
        UINT mods = (wParam & MK_CONTROL ? UI_MOD_CONTROL : 0) | (wParam & MK_SHIFT ? UI_MOD_SHIFT : 0);
        if (message == WM_LBUTTONDOWN)
            grid.UserClick(row, col, mods);
        else
            grid.UserDoubleClick(row, col, mods);
        return true;
    }
    case WM_VSCROLL: {
        // Scrolling moves the top row; thumb positions count rows from 1.
        ROWCOL top = grid.GetTopRow(), page = std::max<ROWCOL>(1, grid.CalcVisibleRows());
        switch (LoWord(wParam)) {
        case SB_LINEUP:
            top = top > 1 ? top - 1 : 1;
            break;
        case SB_LINEDOWN:
            ++top;
            break;
        case SB_PAGEUP:
            // Comparing before subtracting keeps the top row at 1 or above: with a page of 10, row
            // 25 goes to 15 and row 7 goes to 1.
            top = top > page ? top - page : 1;
            break;
        case SB_PAGEDOWN:
            top += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb position travels in the high word of wParam; a position of 0 is raised to
            // row 1.
            top = std::max<ROWCOL>(1, HiWord(wParam));
            break;
        case SB_TOP:
            top = 1;
            break;
        case SB_BOTTOM:
            top = grid.GetRowCount();
            break;
        default:
            // Other scroll codes, such as SB_ENDSCROLL, count as handled but leave the top row
            // alone.
            return true;
        }
        grid.SetTopRow(top);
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

BOOL CGXGridWnd::WantsDialogKey(UINT vk) {
    ROWCOL row = 0, col = 0;
    // A control may claim a key only while its cell is being edited; otherwise the dialog keeps
    // its usual keys.
    if (!IsActiveCurrentCell() || !GetCurrentCell(row, col))
        return FALSE;
    CGXControl *control = GetControl(row, col);
    return control && control->WantsKey(vk);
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

// --- Printing ---

namespace {
int Scale(int screenPixels, const CDC *dc) {
    // Converts pixels at 96 per inch to device units, so 20 pixels at 600 dpi become 125.
    // Multiplying first keeps the precision that integer division would lose.
    return screenPixels * dc->GetDeviceCaps(LOGPIXELSY) / 96;
}
int Points(int points, const CDC *dc) {
    // A point is 1/72 inch, so 36 points at 600 dpi become 300 units.
    return points * dc->GetDeviceCaps(LOGPIXELSY) / 72;
}
} // namespace

void CGXGridView::OnBeginPrinting(CDC *dc, CPrintInfo *info) {
    const CRect &m = GetParam()->m_printMargins;
    // The height left for body rows: the printable height less both margins and the header row,
    // which is repeated on each page.
    int usable =
        dc->GetDeviceCaps(VERTRES) - Points(m.top, dc) - Points(m.bottom, dc) - Scale(GetRowHeight(0), dc);
    int rowHeight = std::max(1, Scale(GetParam()->m_nDefaultRowHeight, dc));
    // At least one row per page, even when margins and header use up the height; this also keeps
    // the division for the page count from dividing by zero.
    m_rowsPerPage = static_cast<ROWCOL>(std::max(1, usable / rowHeight));
    ROWCOL rows = 0;
    for (ROWCOL r = 1; r <= GetRowCount(); ++r)
        rows += IsRowHidden(r) ? 0 : 1;
    // Rounds up, so 45 shown rows at 20 per page need 3 pages. A grid with no shown rows still
    // gets one page.
    m_pages = std::max<UINT>(1, static_cast<UINT>((rows + m_rowsPerPage - 1) / m_rowsPerPage));
    info->SetMaxPage(m_pages);
}

void CGXGridView::OnPrepareDC(CDC *, CPrintInfo *info) {
    // The info pointer may be null when the context is prepared for the screen, so it is tested
    // first.
    if (info && info->m_nCurPage > m_pages)
        info->m_bContinuePrinting = FALSE;
}

void CGXGridView::OnPrint(CDC *dc, CPrintInfo *info) {
    const CRect &m = GetParam()->m_printMargins;
    auto printRow = [&](ROWCOL row, int y) {
        int x = Points(m.left, dc);
        for (ROWCOL c = 1; c <= GetColCount(); ++c) {
            int w = Scale(GetColWidth(c), dc);
            // A column whose scaled width is 0 is skipped and takes no space on the page.
            if (w == 0)
                continue;
            dc->TextOut(x, y, GetValueRowCol(row, c));
            x += w;
        }
    };
    int y = Points(m.top, dc);
    if (GetRowHeight(0)) {
        printRow(0, y);
        y += Scale(GetRowHeight(0), dc);
    }
    // The rows of this page, counting only shown rows.
    ROWCOL first = (info->m_nCurPage - 1) * m_rowsPerPage, index = 0, printed = 0;
    for (ROWCOL r = 1; r <= GetRowCount() && printed < m_rowsPerPage; ++r) {
        // Hidden rows are skipped before index moves on, matching the count behind m_pages;
        // counting them here would shift rows between pages.
        if (IsRowHidden(r))
            continue;
        if (index++ < first)
            continue;
        printRow(r, y);
        y += Scale(GetRowHeight(r), dc);
        ++printed;
    }
}
