// Page range parsing: a page is a digit followed by letters and digits; the two
// pages of a range are joined by "-" or "/" with optional blanks around it.
#include "CPageRange.h"

#include "CharClass.h"

namespace {
// The bounds test lets Parse probe an index just past the end, as after "12-", and simply get
// false.
bool IsDigit(const std::string &t, size_t i) {
    return i < t.size() && t[i] >= '0' && t[i] <= '9';
}
size_t PageEnd(const std::string &t, size_t i) {
    while (i < t.size() && IsCharAlphaNumericA(static_cast<unsigned char>(t[i])))
        ++i;
    return i;
}
} // namespace

// Tries the first digit as the start of a range and no later one. "pp. 12-18a." gives prefix "pp.
// ", pages "12" and "18a" and suffix "."; "12" alone has no second page, so it falls through to
// the whole-text path, which also clears parts left by an earlier call.
void CPageRange::Parse(const CStyledString &text) {
    m_parsed = 0;
    const std::string &whole = text.GetText();
    if (whole.empty() || whole[0] != '=') {
        const std::string t = whole.substr(0, kMaxParsed);
        size_t p = 0;
        while (p < t.size() && !IsDigit(t, p))
            ++p;
        if (p < t.size()) {
            size_t firstBegin = p;
            size_t firstEnd = PageEnd(t, p);
            size_t q = firstEnd;
            while (q < t.size() && t[q] == ' ')
                ++q;
            if (q < t.size() && (t[q] == '-' || t[q] == '/')) {
                ++q;
                while (q < t.size() && t[q] == ' ')
                    ++q;
                if (IsDigit(t, q)) {
                    size_t lastEnd = PageEnd(t, q);
                    // These parts are built from the plain characters of t, not from the styled
                    // text, unlike the fallback below.
                    m_prefix = CStyledString(t.substr(0, firstBegin));
                    m_firstPage = CStyledString(t.substr(firstBegin, firstEnd - firstBegin));
                    m_lastPage = CStyledString(t.substr(q, lastEnd - q));
                    m_suffix = CStyledString(t.substr(lastEnd));
                    m_parsed = 1;
                    return;
                }
            }
        }
    }
    m_prefix = (!whole.empty() && whole[0] == '=') ? text.Mid(1) : text;
    m_firstPage.Empty();
    m_lastPage.Empty();
    m_suffix.Empty();
}

void CPageRangeList::Parse(const CStyledString &field) {
    const std::string &t = field.GetText();
    int from = 0;
    if ((t.empty() || t[0] != '=') && t.size() >= 2) {
        // Stopping one short of the end keeps a final comma in the last part: "1-5,7-9," gives
        // "1-5" and "7-9,".
        for (int i = 0; i + 1 < static_cast<int>(t.size()); ++i) {
            if (t[static_cast<size_t>(i)] != ',')
                continue;
            auto range = std::make_unique<CPageRange>();
            range->Parse(field.Mid(from, i - from));
            m_ranges.push_back(std::move(range));
            from = i + 1;
        }
    }
    // The remainder is added even when empty, so an empty field still yields one range.
    auto range = std::make_unique<CPageRange>();
    range->Parse(field.Mid(from));
    m_ranges.push_back(std::move(range));
}
