// RTF runs measured and drawn on one line.
#include "CRTFTextOut.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounded a * b / c, as the platform's multiply-divide rounds.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, as two large int factors would overflow.
    long long p = static_cast<long long>(a) * b;
    long long half = std::llabs(c) / 2;
    // Half the divisor is added with the sign of the product, so halves round away from zero: 7 /
    // 2 gives 4 and -7 / 2 gives -4.
    return static_cast<int>((p + (p >= 0 ? half : -half)) / c);
}
} // namespace

void CRTFParseString::Reset() {
    m_text.clear();
    m_limit = 0x7fffffff;
    m_pos = 0;
    m_started = false;
    m_run.clear();
    m_sections.clear();
    m_walk = 0;
    m_lineAscent = 0;
}

int CRTFParseString::SetTextAndParse(const std::string &text, long limit) {
    Reset();
    m_text = text;
    m_limit = limit;
    return Parse();
}

int CRTFParseString::Parse() {
    if (RTFParse::Parse() != kOk) {
        // Sections completed before the error stay in the list, and DrawText still draws them.
        m_run.clear(); // the run in progress at an error is dropped
        return -1;
    }
    // The last run has no later change of properties to close it, so it is closed here.
    Flush();
    return 0;
}

int CRTFParseString::GetChar() {
    // The position moves on even past the end, so that UngetChar takes back exactly one read there
    // too. The end of the text, or the limit, reads as 0.
    long pos = m_pos++;
    if (pos < 0 || pos >= static_cast<long>(m_text.size()) || pos >= m_limit)
        return 0;
    return static_cast<unsigned char>(m_text[static_cast<size_t>(pos)]);
}

void CRTFParseString::UngetChar() {
    if (m_pos > 0)
        --m_pos;
}

void CRTFParseString::PutChar(int ch) {
    bool flushed = false;
    if (!m_started) {
        m_snapshot = CharProps();
        m_started = true;
    } else if (!(CharProps() == m_snapshot)) {
        // The run must be closed before the snapshot is replaced, or text already collected would
        // get the new properties.
        Flush();
        m_snapshot = CharProps();
        flushed = true;
    }
    // A line feed or tab becomes a section of its own, because DrawText recognises them by
    // comparing a section's whole text.
    if (ch == '\n' || ch == '\t') {
        if (!flushed)
            Flush();
        m_run.push_back(static_cast<char>(ch));
        Flush();
        return;
    }
    m_run.push_back(static_cast<char>(ch));
}

void CRTFParseString::Flush() {
    if (m_run.empty())
        return;
    CRTFSection s;
    s.text = m_run;
    s.props = m_snapshot;
    RTFFontEntry entry;
    GetFontEntry(m_snapshot.fontIndex, entry);
    s.font.face = entry.faceName.substr(0, 31);
    // The font size counts half points: 24 is 12 points and gives -16 pixels at 96 to the inch.
    // The halving drops a remainder, so 21 is treated as 10 points and gives -13.
    s.font.height = -MulDiv(m_snapshot.fontSize / 2, 96, 72);
    s.font.weight = m_snapshot.bold ? 700 : 400;
    s.font.italic = m_snapshot.italic != 0;
    s.font.underline = m_snapshot.underline != 0;
    s.font.charSet = entry.charSet;
    // Sections are measured while parsing, so the device context has to be set first. Its own font
    // is put back after each measurement.
    if (m_dc) {
        UiFont old = m_dc->SelectFont(s.font);
        m_dc->GetTextMetrics(&s.metrics);
        m_dc->SelectFont(old);
    }
    // The tallest run sets the baseline of the line, so drawing has to wait until all runs are
    // parsed.
    m_lineAscent = std::max(m_lineAscent, s.metrics.tmAscent + s.metrics.tmExternalLeading);
    m_sections.push_back(std::move(s));
    m_run.clear();
}

int CRTFParseString::FirstSection(CRTFSection &out) {
    m_walk = 0;
    return NextSection(out);
}

int CRTFParseString::NextSection(CRTFSection &out) {
    if (m_walk >= m_sections.size())
        return -1;
    out = m_sections[m_walk++];
    return 0;
}

int CRTFTextOut::DrawText(CDC &dc, const CRect &rect, const std::string &rtf) {
    m_drawn.clear();
    int x = 0, y = 0;
    m_parser.SetDC(&dc);
    m_parser.SetTextAndParse(rtf);
    UiFont before = dc.GetCurrentFont();
    CRTFSection s;
    for (int rc = m_parser.FirstSection(s); rc == 0; rc = m_parser.NextSection(s)) {
        dc.SelectFont(s.font);
        const UiTextMetrics &tm = s.metrics;
        int shift = 0;
        // A negative shift moves the text up. With an internal leading of 3 and no external
        // leading, raised text moves by 1 - 0 - 3 = -2; with a descent of 4, lowered text moves
        // down by 3.
        if (s.props.superscript)
            shift = 1 - tm.tmExternalLeading - tm.tmInternalLeading;
        else if (s.props.subscript)
            shift = tm.tmDescent - 1;
        if (x == 0 && y == 0)
            x = rect.left + tm.tmInternalLeading;
        // Puts runs of different sizes on one baseline: with a line ascent of 20, a run with an
        // ascent of 13 starts 7 pixels below the top.
        y = rect.top + m_parser.LineAscent() - tm.tmAscent;
        bool lineFeed = s.text == "\n", tab = s.text == "\t";
        if (!lineFeed && !tab) {
            dc.TextOut(x, y + shift, s.text);
            m_drawn.push_back(CRTFDrawnRun{s.text, x, y + shift, s.font});
        }
        // Only one line is drawn; whatever follows the first line feed is left out.
        if (lineFeed)
            break;
        if (tab) {
            // Tab stops every (width - 1) pixels from the text's start; the same step
            // is used for rounding and for placing, so a tab never moves x back.
            int step = std::max(1, static_cast<int>(m_tabWidth) - 1);
            int d = x - rect.left - tm.tmInternalLeading;
            // Rounds up to the next stop. A tab width of 50 gives a step of 49: at a distance of
            // 60 this is (60 + 48) / 49 = 2, so x goes to 98. A position exactly on a stop stays
            // there.
            int n = d > 0 ? (d + step - 1) / step : 0;
            x = rect.left + tm.tmInternalLeading + n * step;
        } else {
            x += dc.GetTextExtent(s.text).cx;
        }
        if (x > rect.right)
            break;
    }
    dc.SelectFont(before);
    // Frees the parsed text and sections; the record of what was drawn stays in m_drawn until the
    // next call.
    m_parser.Reset();
    return 0;
}
