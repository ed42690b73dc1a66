// Printing formatted text: pieces collect until a control character, then go to
// the page layout; pages are drawn from the page cache with their page numbers.
#include "CPrintStream.h"

#include <algorithm>

#include "ui_context.h"

void CPrintStream::LayOut() {
    if (m_pending.IsEmpty())
        return;
    m_cache.AddText(m_pending, m_para);
    m_pending.Empty();
}

void CPrintStream::WriteRaw(const char *piece, int length) {
    if (length <= 0)
        return;
    m_pending.AppendStyled(piece, length, m_font.ToStyleRun());
    switch (piece[length - 1]) {
    case '\t':
    case '\f':
        LayOut();
        break;
    case '\n':
        LayOut();
        if (!m_firstIndentSaved) {
            m_savedFirstIndent = m_para.firstIndent;
            m_firstIndentSaved = true;
            m_para.firstIndent = 0;
        }
        break;
    case '\r':
        LayOut();
        if (m_firstIndentSaved) {
            m_para.firstIndent = m_savedFirstIndent;
            m_firstIndentSaved = false;
        }
        break;
    default:
        break;
    }
}

void CPrintStream::EndBody() {
    LayOut();
    m_cache.FinishDocument();
}

void CPrintStream::ApplyMargins(CTwipsDC &dc, CTwipsRect &rect) const {
    const int offX = dc.OffsetX(), offY = dc.OffsetY();
    const int physW = dc.PhysicalWidth(), physH = dc.PhysicalHeight();
    const int rightUnprintable = physW > 0 ? physW - offX - dc.PrintableWidth() : 0;
    const int bottomUnprintable = physH > 0 ? physH - offY - dc.PrintableHeight() : 0;
    rect.left += m_setup.leftMargin - offX;
    rect.top += m_setup.topMargin - offY;
    rect.right += rightUnprintable - m_setup.rightMargin;
    rect.bottom += bottomUnprintable - m_setup.bottomMargin;
}

void CPrintStream::BeginPrinting(CDC *dc, CPrintInfo *) {
    // The layout is measured on a device of the same kind as the job's, kept for the
    // whole job so that pages laid out early and late agree.
    m_measure = std::make_unique<CDC>(dc ? dc->GetKind() : CDC::Printer);
    m_measureTwips = std::make_unique<CTwipsDC>(*m_measure);
    m_printable = CTwipsRect{0, 0, m_measureTwips->PrintableWidth(), m_measureTwips->PrintableHeight()};
    CTwipsRect text = m_printable;
    ApplyMargins(*m_measureTwips, text);
    m_pending.Empty();
    m_firstIndentSaved = false;
    m_cache.Begin(m_measureTwips.get(), text);
}

void CPrintStream::DrawPageNumber(CTwipsDC &dc, int page, const CTwipsRect &rect, bool header) {
    dc.SelectFont(m_setup.baseFace, -20 * m_setup.baseSize, 400, false, false);
    const int h = dc.GetTextMetrics().height;
    const int top = -dc.OffsetY() + std::min(m_setup.topMargin - h, 720);
    const int paperBottom =
        dc.PhysicalHeight() > 0 ? dc.PhysicalHeight() - dc.OffsetY() : dc.PrintableHeight();
    const int bottom = paperBottom - std::min(m_setup.bottomMargin - h, 720);
    std::string text = std::to_string(m_setup.firstPageNumber + page - 1);
    int w = dc.GetTextWidth(text);
    int x = rect.left;
    if (m_setup.numberAlignment == kAlignCenter)
        x = rect.left + (rect.Width() - w) / 2;
    else if (m_setup.numberAlignment == kAlignRight)
        x = rect.right - w;
    dc.TextOut(x, header ? top : bottom - h, text);
}

void CPrintStream::PrintPage(CDC *dc, CPrintInfo *info) {
    CTwipsDC twips(*dc);
    CTwipsRect area{twips.ToTwips(info->m_rectDraw.left, false), twips.ToTwips(info->m_rectDraw.top, true),
                    twips.ToTwips(info->m_rectDraw.right, false),
                    twips.ToTwips(info->m_rectDraw.bottom, true)};
    ApplyMargins(twips, area);
    const int page = static_cast<int>(info->m_nCurPage);
    const bool numbered = m_setup.pageNumbers && !(page == 1 && m_setup.titlePage);
    if (numbered && m_setup.numberPlace == 0)
        DrawPageNumber(twips, page, area, true);
    if (page >= 1 && page <= m_cache.GetPageCount())
        m_cache.GetPage(page - 1).Draw(twips, m_cache.Fonts());
    if (numbered && m_setup.numberPlace == 1)
        DrawPageNumber(twips, page, area, false);
}

void CPrintStream::EndPrinting() {
    m_cache.End();
    m_measureTwips.reset();
    m_measure.reset();
}

void CPrintStreamView::Report(const std::exception &e, CPrintInfo *info) {
    UiContext::Get().Log(std::string("printing stopped: ") + e.what());
    if (info)
        info->m_bContinuePrinting = FALSE;
}

void CPrintStreamView::OnBeginPrinting(CDC *dc, CPrintInfo *info) {
    try {
        m_stream.BeginPrinting(dc, info);
        m_ended = false;
        if (m_source)
            m_source->Begin(m_stream);
    } catch (const std::exception &e) {
        Report(e, info);
        m_ended = true;
    }
}

void CPrintStreamView::FormatUntilPage(int page) {
    while (m_stream.GetPageCount() < page && !m_stream.IsDone()) {
        if (!m_source || m_ended) {
            break;
        }
        if (!m_source->FormatNext(m_stream)) {
            m_source->End(m_stream);
            m_ended = true;
        }
    }
}

void CPrintStreamView::OnPrepareDC(CDC *, CPrintInfo *info) {
    if (!info)
        return;
    if (info->m_nCurPage > info->m_nMaxPage) {
        info->m_bContinuePrinting = FALSE;
        return;
    }
    try {
        FormatUntilPage(static_cast<int>(info->m_nCurPage));
        if (m_stream.IsDone() || m_ended)
            info->SetMaxPage(static_cast<UINT>(m_stream.GetPageCount()));
        else
            info->SetMaxPage(0xFFFE); // more pages may follow; the count is not known yet
        if (info->m_nCurPage > info->m_nMaxPage)
            info->m_bContinuePrinting = FALSE;
    } catch (const std::exception &e) {
        Report(e, info);
    }
}

void CPrintStreamView::OnPrint(CDC *dc, CPrintInfo *info) {
    try {
        m_stream.PrintPage(dc, info);
    } catch (const std::exception &e) {
        Report(e, info);
    }
}

void CPrintStreamView::OnEndPrinting(CDC *, CPrintInfo *) {
    m_stream.EndPrinting();
}
