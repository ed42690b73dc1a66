// The rich text model: text, per-character formats, paragraphs and the fixed layout.
#include "ui_richtext.h"

#include <algorithm>

// Keeps rich text in three containers that must agree: m_text, one full CHARFORMAT per character
// in m_chars, and one PARAFORMAT per paragraph in m_paras, which is one more than the '\r' count.
// Replace is where text goes in and out, and it updates all three together. Format changes copy
// only the attributes named by a mask, and format queries return a mask of what is uniform over a
// range. Paragraph numbers, line heights and positions are worked out from these containers on
// every call, so no cached layout can go stale.
bool SameCharAttributes(const CHARFORMAT &a, const CHARFORMAT &b, DWORD mask) {
    // XOR leaves the effect bits that differ, and the mask keeps those asked about.
    if ((a.dwEffects ^ b.dwEffects) & mask & CFM_EFFECTS)
        return false;
    if ((mask & CFM_SIZE) && a.yHeight != b.yHeight)
        return false;
    if ((mask & CFM_OFFSET) && a.yOffset != b.yOffset)
        return false;
    // The automatic-colour flag belongs to the colour: two equal colour values still differ when
    // only one of them is automatic.
    if ((mask & CFM_COLOR) &&
        (a.crTextColor != b.crTextColor || ((a.dwEffects ^ b.dwEffects) & CFE_AUTOCOLOR)))
        return false;
    if ((mask & CFM_CHARSET) && a.bCharSet != b.bCharSet)
        return false;
    if ((mask & CFM_FACE) && (a.szFaceName != b.szFaceName || a.bPitchAndFamily != b.bPitchAndFamily))
        return false;
    return true;
}

// Copies only what the mask names and leaves dst.dwMask alone, so callers set that themselves.
void ApplyCharAttributes(CHARFORMAT &dst, const CHARFORMAT &src, DWORD mask) {
    DWORD eff = mask & CFM_EFFECTS;
    // Clears the masked bits, then takes them from src: dst 011, src 100 and mask 110 give 101,
    // with the lowest bit kept.
    dst.dwEffects = (dst.dwEffects & ~eff) | (src.dwEffects & eff);
    if (mask & CFM_SIZE)
        dst.yHeight = src.yHeight;
    if (mask & CFM_OFFSET)
        dst.yOffset = src.yOffset;
    if (mask & CFM_COLOR) {
        dst.crTextColor = src.crTextColor;
        dst.dwEffects = (dst.dwEffects & ~CFE_AUTOCOLOR) | (src.dwEffects & CFE_AUTOCOLOR);
    }
    if (mask & CFM_CHARSET)
        dst.bCharSet = src.bCharSet;
    if (mask & CFM_FACE) {
        // A longer name is cut to 31 characters, so the stored name can differ from the one passed
        // in.
        dst.szFaceName = src.szFaceName.substr(0, 31);
        dst.bPitchAndFamily = src.bPitchAndFamily;
    }
}

void ApplyParaAttributes(PARAFORMAT &dst, const PARAFORMAT &src, DWORD mask) {
    if (mask & PFM_STARTINDENT)
        dst.dxStartIndent = src.dxStartIndent;
    if (mask & PFM_RIGHTINDENT)
        dst.dxRightIndent = src.dxRightIndent;
    if (mask & PFM_OFFSET)
        dst.dxOffset = src.dxOffset;
    if (mask & PFM_ALIGNMENT)
        dst.wAlignment = src.wAlignment;
    if (mask & PFM_NUMBERING)
        dst.wNumbering = src.wNumbering;
    if (mask & PFM_TABSTOPS) {
        // The count is limited before the copy because it decides how many stops are copied.
        // Entries beyond it keep old values and mean nothing.
        dst.cTabCount = static_cast<short>(std::clamp<int>(src.cTabCount, 0, MAX_TAB_STOPS));
        std::copy(src.rgxTabs, src.rgxTabs + dst.cTabCount, dst.rgxTabs);
    }
}

UiRichText::UiRichText() {
    m_default.dwMask = CFM_ALL;
    m_default.dwEffects = CFE_AUTOCOLOR;
    // Even an empty text has one paragraph; SetText and Replace index the first one without a
    // check.
    m_paras.emplace_back();
    m_paras.back().dwMask = PFM_ALL;
}

void UiRichText::SetText(const std::string &text) {
    m_text.clear();
    m_chars.clear();
    PARAFORMAT first = m_paras.front();
    // The paragraphs must shrink to one before Replace runs, to match the emptied text. The first
    // format is kept, and each paragraph of the new text copies it.
    m_paras.assign(1, first);
    Replace(0, 0, text, m_default);
}

// Example: on "a\rb\rc", replacing 1..4 with "X\rY" removes two marks and adds one. The text
// becomes "aX\rYc", and m_paras goes from three entries to one and then to two.
void UiRichText::Replace(LONG start, LONG end, const std::string &text,
                         const std::vector<CHARFORMAT> &formats) {
    start = std::clamp<LONG>(start, 0, Length());
    end = std::clamp<LONG>(end, start, Length());
    // Paragraph marks removed merge their paragraphs into the first one.
    int firstPara = ParagraphAt(start);
    // Counted while the marks are still in m_text; after the erase the number would be lost.
    int removedMarks = static_cast<int>(std::count(m_text.begin() + start, m_text.begin() + end, '\r'));
    m_paras.erase(m_paras.begin() + firstPara + 1, m_paras.begin() + firstPara + 1 + removedMarks);
    m_text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    m_chars.erase(m_chars.begin() + start, m_chars.begin() + end);

    m_text.insert(static_cast<size_t>(start), text);
    std::vector<CHARFORMAT> fmts;
    fmts.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A list shorter than the text repeats its last format: two formats for four characters
        // are used as 0, 1, 1, 1. An empty list means the default format.
        CHARFORMAT f = formats.empty() ? m_default : formats[std::min(i, formats.size() - 1)];
        f.dwMask = CFM_ALL;
        fmts.push_back(std::move(f));
    }
    m_chars.insert(m_chars.begin() + start, fmts.begin(), fmts.end());
    // New paragraph marks split paragraphs; the new ones copy the format they split.
    int addedMarks = static_cast<int>(std::count(text.begin(), text.end(), '\r'));
    m_paras.insert(m_paras.begin() + firstPara + 1, static_cast<size_t>(addedMarks),
                   m_paras[static_cast<size_t>(firstPara)]);
}

std::string UiRichText::GetRange(LONG start, LONG end) const {
    // Positions outside the text are pulled in, and an end before the start gives an empty string.
    start = std::clamp<LONG>(start, 0, Length());
    end = std::clamp<LONG>(end, start, Length());
    return m_text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

CHARFORMAT UiRichText::InsertionFormat(LONG pos) const {
    if (m_chars.empty())
        return m_default;
    pos = std::clamp<LONG>(pos, 0, Length());
    // A paragraph's first character takes the format of the character that follows.
    if (pos > 0 && m_text[static_cast<size_t>(pos - 1)] != '\r')
        return m_chars[static_cast<size_t>(pos - 1)];
    // In "ab\rcd", position 2 takes the format of 'b' and position 3 that of 'c'. At the end of
    // "ab\r" no character follows, so the mark's own format is used.
    return pos < Length() ? m_chars[static_cast<size_t>(pos)] : m_chars[static_cast<size_t>(pos - 1)];
}

// The values returned are those of the first character; only attributes left in dwMask hold for
// the whole range.
CHARFORMAT UiRichText::GetCharFormat(LONG start, LONG end) const {
    start = std::clamp<LONG>(start, 0, Length());
    end = std::clamp<LONG>(end, start, Length());
    if (start == end) {
        CHARFORMAT f = InsertionFormat(start);
        f.dwMask = CFM_ALL;
        return f;
    }
    CHARFORMAT f = m_chars[static_cast<size_t>(start)];
    DWORD mask = CFM_ALL;
    for (LONG i = start + 1; i < end && mask; ++i) {
        const CHARFORMAT &c = m_chars[static_cast<size_t>(i)];
        // Each attribute bit is tested alone, so a difference in size does not hide a uniform
        // colour. The shift ends the loop when the bit falls off the top.
        for (DWORD bit = 1; bit; bit <<= 1)
            if ((mask & bit) && !SameCharAttributes(f, c, bit))
                mask &= ~bit;
    }
    f.dwMask = mask;
    return f;
}

void UiRichText::SetCharFormat(LONG start, LONG end, const CHARFORMAT &cf) {
    start = std::clamp<LONG>(start, 0, Length());
    end = std::clamp<LONG>(end, start, Length());
    // An empty range changes nothing; the control keeps a format chosen at a bare caret itself.
    for (LONG i = start; i < end; ++i)
        ApplyCharAttributes(m_chars[static_cast<size_t>(i)], cf, cf.dwMask);
}

void UiRichText::SetDefaultFormat(const CHARFORMAT &cf, DWORD mask) {
    // Used for text inserted without formats and while the text is empty; existing characters are
    // not touched.
    ApplyCharAttributes(m_default, cf, mask);
    m_default.dwMask = CFM_ALL;
}

int UiRichText::ParagraphAt(LONG pos) const {
    pos = std::clamp<LONG>(pos, 0, Length());
    // The number is the count of marks before pos, so a mark belongs to the paragraph it ends: in
    // "a\rb", position 1 is in paragraph 0 and position 2 in paragraph 1.
    return static_cast<int>(std::count(m_text.begin(), m_text.begin() + pos, '\r'));
}

// Walks mark by mark from the start: paragraph 1 of "ab\rc" starts at 3. A number past the last
// paragraph gives the text length.
LONG UiRichText::ParagraphStart(int para) const {
    LONG pos = 0;
    for (int p = 0; p < para; ++p) {
        size_t cr = m_text.find('\r', static_cast<size_t>(pos));
        if (cr == std::string::npos)
            return Length();
        pos = static_cast<LONG>(cr) + 1;
    }
    return pos;
}

PARAFORMAT UiRichText::GetParaFormat(LONG start, LONG end) const {
    // The paragraph holding the end position is included, so 0..2 in "a\rb" covers both. An end
    // before the start means the start's paragraph alone.
    int first = ParagraphAt(start), last = ParagraphAt(std::max(start, end));
    PARAFORMAT f = m_paras[static_cast<size_t>(first)];
    DWORD mask = PFM_ALL;
    for (int p = first + 1; p <= last; ++p) {
        const PARAFORMAT &o = m_paras[static_cast<size_t>(p)];
        if (o.dxStartIndent != f.dxStartIndent)
            mask &= ~PFM_STARTINDENT;
        if (o.dxRightIndent != f.dxRightIndent)
            mask &= ~PFM_RIGHTINDENT;
        if (o.dxOffset != f.dxOffset)
            mask &= ~PFM_OFFSET;
        if (o.wAlignment != f.wAlignment)
            mask &= ~PFM_ALIGNMENT;
        if (o.wNumbering != f.wNumbering)
            mask &= ~PFM_NUMBERING;
        // The counts must match before the stops are compared, and only the stops in use are
        // looked at.
        if (o.cTabCount != f.cTabCount || !std::equal(o.rgxTabs, o.rgxTabs + o.cTabCount, f.rgxTabs))
            mask &= ~PFM_TABSTOPS;
    }
    f.dwMask = mask;
    return f;
}

void UiRichText::SetParaFormat(LONG start, LONG end, const PARAFORMAT &pf) {
    int first = ParagraphAt(start), last = ParagraphAt(std::max(start, end));
    // Because first and last may be the same, an empty range still formats one paragraph.
    for (int p = first; p <= last; ++p)
        ApplyParaAttributes(m_paras[static_cast<size_t>(p)], pf, pf.dwMask);
}

// --- Fixed layout ---

static int HeightPx(const CHARFORMAT &f) {
    // Whole pixels, at least 1: a yHeight of 200 gives 13, and 0 gives 1.
    return std::max(1, static_cast<int>(f.yHeight) / 15);
}

int UiRichText::LineHeightPx(int para) const {
    LONG s = ParagraphStart(para);
    // An empty paragraph takes its height from its mark, or from the default format at the end of
    // the text. Otherwise the tallest character before the mark decides.
    int h = HeightPx(s < Length() ? m_chars[static_cast<size_t>(s)] : m_default);
    for (LONG i = s; i < Length() && m_text[static_cast<size_t>(i)] != '\r'; ++i)
        h = std::max(h, HeightPx(m_chars[static_cast<size_t>(i)]));
    return h;
}

int UiRichText::CharWidthPx(LONG pos) const {
    if (pos < 0 || pos >= Length())
        return 0;
    // Half the height, at least 1, so each character moves x forward: height 13 gives width 6.
    return std::max(1, HeightPx(m_chars[static_cast<size_t>(pos)]) / 2);
}

LONG UiRichText::CharFromPos(CPoint pt) const {
    int y = 0, para = 0;
    // Stops at the last paragraph, so a point below the text lands there and a point above it
    // lands in the first.
    while (para + 1 < ParagraphCount() && pt.y >= y + LineHeightPx(para))
        y += LineHeightPx(para++);
    LONG pos = ParagraphStart(para);
    int x = 0;
    while (pos < Length() && m_text[static_cast<size_t>(pos)] != '\r') {
        int w = CharWidthPx(pos);
        // The nearer edge wins. For a width of 7 starting at x 0, points 0 to 3 give this
        // character and 4 to 6 the next. The walk ends at the mark, so a point far to the right
        // stays in its paragraph.
        if (pt.x < x + w / 2 + (w % 2))
            break;
        x += w;
        ++pos;
    }
    return pos;
}

// Returns the top left corner of the character, which CharFromPos maps back to the same position.
// Each paragraph is one line, without wrapping; the position of a mark is the right end of its
// line.
CPoint UiRichText::PosFromChar(LONG pos) const {
    pos = std::clamp<LONG>(pos, 0, Length());
    int para = ParagraphAt(pos);
    int y = 0;
    for (int p = 0; p < para; ++p)
        y += LineHeightPx(p);
    int x = 0;
    for (LONG i = ParagraphStart(para); i < pos; ++i)
        x += CharWidthPx(i);
    return CPoint{x, y};
}
