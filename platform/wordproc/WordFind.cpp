// Plain and wildcard text search for Range.Find.
#include "WordFind.h"

#include <cwctype>
#include <regex>

namespace wordproc {

namespace {

std::wstring Widen(const std::u16string &s) {
    return std::wstring(s.begin(), s.end());
}

bool IsRegexSpecial(char16_t c) {
    return std::u16string_view(u"\\^$.|?*+()[]{}/-").find(c) != std::u16string_view::npos;
}

void Literal(std::wstring &out, char16_t c) {
    if (IsRegexSpecial(c))
        out.push_back(L'\\');
    out.push_back(static_cast<wchar_t>(c));
}

} // namespace

std::wstring WildcardToRegex(const std::u16string &p) {
    std::wstring out;
    for (size_t i = 0; i < p.size(); ++i) {
        const char16_t c = p[i];
        switch (c) {
        case u'?':
            out += L"[\\s\\S]";
            break;
        case u'*':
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
                if (d == u';' || d == u',')
                    out.push_back(L',');
                else if (d >= u'0' && d <= u'9')
                    out.push_back(static_cast<wchar_t>(d));
                else
                    throw WordError(kErrInvalidArg, "a wildcard count holds more than digits");
            }
            out.push_back(L'}');
            i = close;
            break;
        }
        default:
            Literal(out, c);
        }
    }
    return out;
}

bool FindInText(const std::u16string &text, const FindOptions &o, int &at, int &length) {
    if (o.Text.empty())
        return false;
    const std::wstring hay = Widen(text);
    if (o.MatchWildcards) {
        std::wregex re;
        try {
            // The breadth-first matcher: a depth-first one recurses once per character of
            // a match, and "*" between two delimiters far apart overflows the stack.
            re = std::wregex(WildcardToRegex(o.Text),
                             std::regex::ECMAScript | std::regex_constants::__polynomial);
        } catch (const std::regex_error &) {
            throw WordError(kErrInvalidArg, "the wildcard pattern does not parse");
        }
        bool found = false;
        for (auto it = std::wsregex_iterator(hay.begin(), hay.end(), re); it != std::wsregex_iterator();
             ++it) {
            if (it->length(0) == 0)
                continue;
            at = static_cast<int>(it->position(0));
            length = static_cast<int>(it->length(0));
            found = true;
            if (o.Forward)
                break;
        }
        return found;
    }
    std::wstring needle = Widen(o.Text);
    std::wstring h = hay;
    if (!o.MatchCase) {
        for (auto &c : h)
            c = static_cast<wchar_t>(std::towlower(c));
        for (auto &c : needle)
            c = static_cast<wchar_t>(std::towlower(c));
    }
    const size_t pos = o.Forward ? h.find(needle) : h.rfind(needle);
    if (pos == std::wstring::npos)
        return false;
    at = static_cast<int>(pos);
    length = static_cast<int>(needle.size());
    return true;
}

} // namespace wordproc
