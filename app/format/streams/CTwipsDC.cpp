// Twips over the window layer's device units, rounded to the nearest unit.
#include "CTwipsDC.h"

#include <cstdlib>

namespace {
// Adding half of c before dividing rounds halves away from zero, and negating a negative product
// first keeps the result symmetric: 100 twips at 96 dpi give (9600 + 720) / 1440 = 7, and -100
// give -7. c must be positive.
int MulDivRound(long a, long b, long c) {
    long p = a * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c));
}
} // namespace

CTwipsDC::CTwipsDC(CDC &dc)
    : m_dc(dc), m_dpiX(dc.GetDeviceCaps(LOGPIXELSX)), m_dpiY(dc.GetDeviceCaps(LOGPIXELSY)) {
    // A device that reports no resolution is taken as 96 dpi, which also keeps ToTwips from
    // dividing by zero.
    if (m_dpiX <= 0)
        m_dpiX = 96;
    if (m_dpiY <= 0)
        m_dpiY = 96;
}

int CTwipsDC::ToDevice(int twips, bool vertical) const {
    return MulDivRound(twips, vertical ? m_dpiY : m_dpiX, 1440);
}
int CTwipsDC::ToTwips(int units, bool vertical) const {
    return MulDivRound(units, 1440, vertical ? m_dpiY : m_dpiX);
}

void CTwipsDC::SelectFont(const std::string &face, int heightTwips, int weight, bool italic, bool underline) {
    UiFont f;
    f.face = face;
    int h = ToDevice(heightTwips, true);
    // 5 twips at 96 dpi round to 0; such a height becomes one unit with its sign kept.
    if (h == 0)
        h = heightTwips < 0 ? -1 : 1;
    f.height = h;
    f.weight = weight;
    f.italic = italic;
    f.underline = underline;
    m_dc.SelectFont(f);
}

CTwipsMetrics CTwipsDC::GetTextMetrics() const {
    UiTextMetrics tm{};
    m_dc.GetTextMetrics(&tm);
    CTwipsMetrics m;
    m.height = ToTwips(tm.tmHeight, true);
    m.ascent = ToTwips(tm.tmAscent, true);
    // Taken as a difference so that ascent and descent add up to height exactly. At 600 dpi, 3 and
    // 1 units convert to 7 and 2 twips while 4 units convert to 10; descent becomes 3 here.
    m.descent = m.height - m.ascent;
    m.externalLeading = ToTwips(tm.tmExternalLeading, true);
    return m;
}

int CTwipsDC::GetTextWidth(const char *text, int length) const {
    // Returns before text is touched and keeps a negative length from turning into a huge size_t.
    if (length <= 0)
        return 0;
    return ToTwips(m_dc.GetTextExtent(std::string(text, static_cast<size_t>(length))).cx, false);
}

void CTwipsDC::TextOut(int x, int y, const std::string &text) {
    m_dc.TextOut(ToDevice(x, false), ToDevice(y, true), text);
}

int CTwipsDC::PrintableWidth() const {
    return ToTwips(m_dc.GetDeviceCaps(HORZRES), false);
}
int CTwipsDC::PrintableHeight() const {
    return ToTwips(m_dc.GetDeviceCaps(VERTRES), true);
}
int CTwipsDC::OffsetX() const {
    return ToTwips(m_dc.GetDeviceCaps(PHYSICALOFFSETX), false);
}
int CTwipsDC::OffsetY() const {
    return ToTwips(m_dc.GetDeviceCaps(PHYSICALOFFSETY), true);
}
int CTwipsDC::PhysicalWidth() const {
    return ToTwips(m_dc.GetDeviceCaps(PHYSICALWIDTH), false);
}
int CTwipsDC::PhysicalHeight() const {
    return ToTwips(m_dc.GetDeviceCaps(PHYSICALHEIGHT), true);
}
