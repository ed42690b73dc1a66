// The sibling syntax is read field by field by a small scanner over the text; a backquote
// makes the next character part of the field, whatever it is.
#include "SiblingCitation.h"

#include "AddinPrefs.h"
#include "TempCitationParser.h"

#include <cstdint>

namespace penroost {

namespace {

// Turns the text of a temporary citation into citation fields. The parser drops leading spaces and
// handles a note at once; otherwise the scanner walks the text a single time from left to right,
// apart from short rewinds, and records each field as a range of positions. Only then are the
// ranges copied out: author, year and third field are unescaped, while prefix, suffix and pages
// are appended raw. The shorter overload first collects the marks from the sibling's preferences
// and then calls the one that takes them.
constexpr char16_t kBackquote = u'`';
constexpr size_t kMaxRecNumDigits = 255;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Gives 0 for an empty mark, which At and StopsField treat as "no such mark".
char16_t FirstOf(const std::u16string &s) {
    return s.empty() ? char16_t(0) : s[0];
}

// Positions in the scanned text, not a copy, so a range is only meaningful with that same string.
struct Range {
    size_t start = 0, length = 0;
    bool Empty() const { return length == 0; }
};

struct CitationTextParts {
    Range prefix, author, year, third, suffix, pages;
    int32_t recNum = 0;
};

class CitationTextScanner {
public:
    // Keeps references, so text and marks must outlive the scanner.
    CitationTextScanner(const std::u16string &text, const SiblingCitationMarks &marks)
        : m_text(text), m_marks(marks) {}

    // Normal trims blanks at both ends and stops at a comma or the record number mark. Free keeps
    // blanks and commas but stops at the prefix mark.
    enum class Mode { Normal, Free };

    // Leaves the position on the character that stopped the field; the caller decides whether to
    // step over it. False means nothing was read, and the range is then empty.
    bool ReadField(Mode mode, Range &out) {
        if (mode == Mode::Normal)
            SkipBlanks();
        const size_t start = m_pos;
        size_t lastSolid = start; // one past the last character that is not a blank
        while (m_pos < m_text.size()) {
            const char16_t c = m_text[m_pos];
            // In "Smith`, Jr, 2001" the first comma is passed over and the author is "Smith`, Jr",
            // with the backquote still in the range. A backquote as the last character is an
            // ordinary one.
            if (c == kBackquote && !AtRightDelimiterStart() && m_pos + 1 < m_text.size()) {
                m_pos += 2;
                // Counts an escaped blank as solid, so trimming does not remove it.
                lastSolid = m_pos;
                continue;
            }
            if (StopsField(mode, c))
                break;
            ++m_pos;
            if (!IsBlank(c))
                lastSolid = m_pos;
        }
        out.start = start;
        out.length = (mode == Mode::Normal ? lastSolid : m_pos) - start;
        return m_pos > start;
    }

    bool ReadParts(CitationTextParts &parts) {
        const size_t begin = m_pos;
        Range field;
        // Whether the text opens with a prefix is known only once the mark is reached. Without it
        // the scan starts over and the same characters become the author.
        if (ReadField(Mode::Free, field) && At(FirstOf(m_marks.PrefixMark))) {
            parts.prefix = field;
            ++m_pos;
        } else {
            m_pos = begin;
            SkipBlanks();
        }
        // The commas are optional: in "Smith, 2001 #12" the third field stops at once on "#" and
        // stays empty.
        for (Range *r : {&parts.author, &parts.year, &parts.third}) {
            ReadField(Mode::Normal, *r);
            if (At(u','))
                ++m_pos;
        }
        // Blanks are skipped only to look for the mark; going back leaves them at the start of the
        // suffix.
        const size_t beforeNumber = m_pos;
        SkipBlanks();
        if (At(FirstOf(m_marks.RecNumMark))) {
            ++m_pos;
            int64_t value = 0;
            size_t digits = 0;
            while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
                // Adding stops once the value passes INT32_MAX, so the 64-bit value cannot
                // overflow, while the remaining digits are still consumed. 99999999999 ends as
                // 2147483647.
                if (digits++ < kMaxRecNumDigits && value <= INT32_MAX)
                    value = value * 10 + (m_text[m_pos] - u'0');
                ++m_pos;
            }
            parts.recNum = value > INT32_MAX ? INT32_MAX : int32_t(value);
        } else {
            m_pos = beforeNumber;
        }
        ReadField(Mode::Free, parts.suffix);
        if (At(u'@')) {
            ++m_pos;
            ReadField(Mode::Free, parts.pages);
        }
        // In "Smith, 2001 #12 @5" the suffix would be the single blank before "@", which only
        // separates the number from the pages.
        if (parts.recNum != 0 && !parts.pages.Empty() && OnlyBlanks(parts.suffix))
            parts.suffix.length = 0;
        // A prefix, suffix or pages alone do not make a citation.
        return !parts.author.Empty() || !parts.year.Empty() || !parts.third.Empty() || parts.recNum != 0;
    }

private:
    bool At(char16_t c) const { return c != 0 && m_pos < m_text.size() && m_text[m_pos] == c; }
    void SkipBlanks() {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }
    bool AtRightDelimiterStart() const {
        const std::u16string &d = m_marks.RightDelimiter;
        return !d.empty() && m_text.compare(m_pos, d.size(), d) == 0;
    }
    bool StopsField(Mode mode, char16_t c) const {
        if (mode == Mode::Normal && (c == u',' || (c != 0 && c == FirstOf(m_marks.RecNumMark))))
            return true;
        if (mode == Mode::Free && c != 0 && c == FirstOf(m_marks.PrefixMark))
            return true;
        if (c == u'@' || c == u';' || (c != 0 && c == FirstOf(m_marks.RightDelimiter)))
            return true;
        const std::u16string &d = m_marks.RightDelimiter;
        return !d.empty() && m_text.size() - m_pos == d.size() && m_text.compare(m_pos, d.size(), d) == 0;
    }
    bool OnlyBlanks(const Range &r) const {
        for (size_t i = r.start; i < r.start + r.length; ++i)
            if (!IsBlank(m_text[i]))
                return false;
        return true;
    }

    const std::u16string &m_text;
    const SiblingCitationMarks &m_marks;
    size_t m_pos = 0;
};

} // namespace

bool ParseTemporaryCitationQV(const std::u16string &text, WT::Citation &citation,
                              const SiblingCitationMarks &marks) {
    const size_t lead = text.find_first_not_of(u' ');
    const std::u16string body = lead == std::u16string::npos ? std::u16string() : text.substr(lead);
    // Tested before scanning, so commas and marks inside a note stay plain text.
    if (!marks.NotePrefix.empty() && body.compare(0, marks.NotePrefix.size(), marks.NotePrefix) == 0) {
        citation.Note = body.substr(marks.NotePrefix.size());
        return true;
    }
    CitationTextScanner scanner(body, marks);
    CitationTextParts parts;
    if (!scanner.ReadParts(parts))
        return false;
    auto raw = [&body](const Range &r) { return body.substr(r.start, r.length); };
    const TempCitationParser unescaper;
    citation.Author = unescaper.Unescape(raw(parts.author));
    citation.Year = unescaper.Unescape(raw(parts.year));
    citation.IDText = unescaper.Unescape(raw(parts.third));
    // Zero stands for no record number, so "#0" gives an empty one.
    citation.RecNum = parts.recNum != 0 ? WT::RecNumFromInt(parts.recNum) : std::u16string();
    citation.Prefix += raw(parts.prefix);
    citation.Suffix += raw(parts.suffix);
    citation.Pages += raw(parts.pages);
    // The flags are only ever set here; one that the citation already carries is not cleared.
    if (marks.ExcludeEmpty) {
        if (citation.Author.empty())
            citation.ExcludeAuth = 1;
        if (citation.Year.empty())
            citation.ExcludeYear = 1;
    }
    return true;
}

bool ParseTemporaryCitationQV(const std::u16string &text, WT::Citation &citation) {
    // Must be declared before the preferences are read and stay in scope until ExcludeEmpty has
    // been read as well.
    const ScopedActiveApplication sibling(kSiblingWeb); // the sibling's marks, not this product's
    const TempCitationParser prefs;
    SiblingCitationMarks marks;
    marks.RightDelimiter = prefs.RightDelimiter;
    marks.PrefixMark = prefs.PrefixMark;
    marks.RecNumMark = prefs.RecNumMark;
    marks.NotePrefix = prefs.NotePrefix;
    marks.ExcludeEmpty = Common::CPrefBool("Preferences", "PrefsString(038)", true).GetValue();
    return ParseTemporaryCitationQV(text, citation, marks);
}

} // namespace penroost
