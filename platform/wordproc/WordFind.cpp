// Plain and wildcard text search for Range.Find.
#include "WordFind.h"

#include "TextModel.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <regex>

namespace wordproc {

namespace {

// One wchar_t per UTF-16 unit, surrogate halves included, so an offset or length found in the
// widened string holds for the original too.
std::wstring Widen(const std::u16string &s) {
    return std::wstring(s.begin(), s.end());
}

bool IsRegexSpecial(char16_t c) {
    return std::u16string_view(u"\\^$.|?*+()[]{}/-").find(c) != std::u16string_view::npos;
}

// Puts a backslash before a character that the regular expression would read as syntax, so that it
// matches itself.
void Literal(std::wstring &out, char16_t c) {
    if (IsRegexSpecial(c))
        out.push_back(L'\\');
    out.push_back(static_cast<wchar_t>(c));
}

} // namespace

// Translates from left to right without building a tree, so "@" and "{" bind to whatever was
// written just before them. For example, "<[A-Z]@>" becomes "\b[A-Z]+\b".
std::wstring WildcardToRegex(const std::u16string &p) {
    std::wstring out;
    for (size_t i = 0; i < p.size(); ++i) {
        const char16_t c = p[i];
        switch (c) {
        case u'?':
            // A dot would not match line terminators in ECMAScript, and the story text holds "\r"
            // as its paragraph mark.
            out += L"[\\s\\S]";
            break;
        case u'*':
            // Lazy, so a match ends as early as it can: "a*b" in "axbxb" finds "axb".
            out += L"[\\s\\S]*?";
            break;
        case u'@':
            out += L"+";
            break;
        case u'<':
        case u'>':
            out += L"\\b";
            break;
        case u'(':
        case u')':
            // Groups pass through as they are; an unbalanced one is reported only when the
            // expression is compiled.
            out.push_back(static_cast<wchar_t>(c));
            break;
        case u'\\':
            if (++i >= p.size())
                throw WordError(kErrInvalidArg, "a wildcard pattern ends in \\");
            Literal(out, p[i]);
            break;
        case u'[': {
            out.push_back(L'[');
            ++i;
            // "!" negates only directly after "["; further on it is an ordinary member of the set.
            if (i < p.size() && p[i] == u'!') {
                out.push_back(L'^');
                ++i;
            }
            bool closed = false;
            for (; i < p.size(); ++i) {
                if (p[i] == u']') {
                    closed = true;
                    break;
                }
                if (p[i] == u'\\' && i + 1 < p.size())
                    ++i;
                // "^" is escaped because it would negate the set if it came first: "[^a]" becomes
                // "[\^a]". "-" stays bare so that ranges such as a-z work.
                if (p[i] == u'\\' || p[i] == u'^' || p[i] == u'[')
                    out.push_back(L'\\');
                out.push_back(static_cast<wchar_t>(p[i]));
            }
            if (!closed)
                throw WordError(kErrInvalidArg, "a wildcard pattern has an open [");
            out.push_back(L']');
            break;
        }
        case u'{': {
            const size_t close = p.find(u'}', i);
            if (close == std::u16string::npos)
                throw WordError(kErrInvalidArg, "a wildcard pattern has an open {");
            out.push_back(L'{');
            for (size_t k = i + 1; k < close; ++k) {
                const char16_t d = p[k];
                // Both separators become the comma of the regular expression: "{2;5}" gives
                // "{2,5}".
                if (d == u';' || d == u',')
                    out.push_back(L',');
                else if (d >= u'0' && d <= u'9')
                    out.push_back(static_cast<wchar_t>(d));
                else
                    throw WordError(kErrInvalidArg, "a wildcard count holds more than digits");
            }
            out.push_back(L'}');
            // Leaves i on the closing brace; the loop's own increment then steps past it.
            i = close;
            break;
        }
        default:
            Literal(out, c);
        }
    }
    return out;
}

namespace {

// The characters of a story as Range.Text gives them, read in place.
class StoryChars {
public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = wchar_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const wchar_t *;
    using reference = wchar_t;

    // Bidirectional iterators must be default constructible, and the end value of
    // std::regex_iterator relies on it.
    StoryChars() = default;
    StoryChars(const Model &m, const Story &s, int i) : m_model(&m), m_story(&s), m_i(i) {}
    wchar_t operator*() const { return static_cast<wchar_t>(m_model->CharAt(*m_story, m_i)); }
    StoryChars &operator++() {
        ++m_i;
        return *this;
    }
    StoryChars operator++(int) {
        StoryChars old = *this;
        ++m_i;
        return old;
    }
    StoryChars &operator--() {
        --m_i;
        return *this;
    }
    StoryChars operator--(int) {
        StoryChars old = *this;
        --m_i;
        return old;
    }
    // Compares positions only, so both iterators must run over the same story.
    bool operator==(const StoryChars &o) const { return m_i == o.m_i; }
    int Index() const { return m_i; }

private:
    // Not owned: the model and the story must outlive the iterator.
    const Model *m_model = nullptr;
    const Story *m_story = nullptr;
    int m_i = 0;
};

// Lower case for a search without case, with a quick path for ASCII.
wchar_t Fold(wchar_t c) {
    if (c < 0x80)
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

// The regular expression of a wildcard pattern, compiled once for a run of searches with
// the same pattern (a finder searches with one pattern again and again).
const std::wregex &CompiledPattern(const std::u16string &pattern) {
    // The returned reference is to this per-thread slot, so a call with another pattern on the
    // same thread replaces what it refers to.
    thread_local std::u16string last;
    thread_local std::wregex re;
    thread_local bool ready = false;
    if (!ready || pattern != last) {
        // If translation or compiling throws, this stays false and the next call compiles again,
        // whatever `last` holds.
        ready = false;
        try {
            // The breadth-first matcher: a depth-first one recurses once per character of
            // a match, and "*" between two delimiters far apart overflows the stack.
            re = std::wregex(WildcardToRegex(pattern),
                             std::regex::ECMAScript | std::regex_constants::__polynomial);
        } catch (const std::regex_error &) {
            throw WordError(kErrInvalidArg, "the wildcard pattern does not parse");
        }
        last = pattern;
        ready = true;
    }
    return re;
}

// `at` counts from `first`; `at` and `length` are written only when there is a match.
template <class It> bool FindIn(It first, It last, const FindOptions &o, int &at, int &length) {
    // std::search would report an empty needle as found at the start.
    if (o.Text.empty())
        return false;
    // MatchCase is not consulted here; wildcard searches compare in exact case.
    if (o.MatchWildcards) {
        const std::wregex &re = CompiledPattern(o.Text);
        bool found = false;
        for (auto it = std::regex_iterator<It, wchar_t>(first, last, re);
             it != std::regex_iterator<It, wchar_t>(); ++it) {
            // A pattern such as "<" alone matches only empty positions, which would select
            // nothing.
            if (it->length(0) == 0)
                continue;
            at = static_cast<int>(it->position(0));
            length = static_cast<int>(it->length(0));
            found = true;
            // A backward search walks all matches from the left and keeps the last. They do not
            // overlap: "a?" in "aaa" gives 0, while plain "aa" gives 1.
            if (o.Forward)
                break;
        }
        return found;
    }
    std::wstring needle = Widen(o.Text);
    if (!o.MatchCase)
        for (wchar_t &c : needle)
            c = Fold(c);
    // Folds only the story's character; the needle was folded once above. The algorithms pass the
    // searched text first, so the order of a and b matters.
    auto same = [&](wchar_t a, wchar_t b) { return (o.MatchCase ? a : Fold(a)) == b; };
    const It hit = o.Forward ? std::search(first, last, needle.begin(), needle.end(), same)
                             : std::find_end(first, last, needle.begin(), needle.end(), same);
    if (hit == last)
        return false;
    at = static_cast<int>(std::distance(first, hit));
    // Characters are compared one to one, so a match is as long as the needle.
    length = static_cast<int>(needle.size());
    return true;
}

} // namespace

bool FindInText(const std::u16string &text, const FindOptions &o, int &at, int &length) {
    const std::wstring hay = Widen(text);
    return FindIn(hay.begin(), hay.end(), o, at, length);
}

bool FindInStory(const Model &model, const Story &story, int from, int to, const FindOptions &o, int &at,
                 int &length) {
    // The search sees nothing outside [from, to), so "<" and ">" treat its two ends as the edges
    // of the text.
    return FindIn(StoryChars(model, story, from), StoryChars(model, story, to), o, at, length);
}

} // namespace wordproc
