// The rich-text grid cell.
#include "COGRISEditCtrl.h"

namespace {
constexpr const char *kAttachmentMark = "||||||";
}

COGRISEditCtrl::COGRISEditCtrl(CGXGridCore *grid, UINT id)
    : CGXRichEditCtrl(grid, id, std::make_unique<CRISEdit>()) {
    // Tabs of drawn cells follow the editor's first tab stop (hundredths of an inch).
    PARAFORMAT pf;
    Edit().GetParaFormat(pf);
    int first = pf.cTabCount > 0 ? static_cast<int>(pf.rgxTabs[0] * 100 / 1440) : 50;
    m_out.SetTabWidth(first - 1);
}

void COGRISEditCtrl::Init(ROWCOL row, ROWCOL col) {
    CGXRichEditCtrl::Init(row, col);
    Ext().UpdateFormatBar();
}

void COGRISEditCtrl::DrawInactive(CDC &dc, const CRect &rect, const std::string &value, COLORREF text,
                                  COLORREF back) {
    dc.FillSolidRect(rect, back);
    if (rect.Width() < 2 || rect.Height() < 2)
        return;
    CRTFParseString parser;
    parser.SetDC(&dc);
    parser.SetTextAndParse(value);
    CRTFSection first;
    std::string firstText = parser.FirstSection(first) == 0 ? first.text : std::string();
    size_t markLen = std::char_traits<char>::length(kAttachmentMark);
    if (firstText.size() >= 7 &&
        firstText.compare(firstText.size() - markLen, markLen, kAttachmentMark) == 0) {
        dc.DrawBitmap(IDB_CELL_ATTACHMENT, CRect{rect.left, rect.top, rect.left + 18, rect.top + 15});
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(back);
    dc.SetTextColor(text);
    if (firstText == kAttachmentMark)
        return;
    m_out.DrawText(dc, rect, value);
}
