// Text rules of the parameter aids, apart from any window.
#include "RetrieveTextAids.h"

#include <algorithm>

// Edits parameter text as plain strings and character positions. Braces enclose one term each, as
// in "{mice} OR {rats}". Two of the functions work out the range around a caret that a caller may
// replace, and two insert text and report where the caret goes next. No state is kept between
// calls, so each result depends on the arguments alone.
void InsertConnectorText(std::string &t, size_t &caret, const std::string &connector, bool braces) {
    const size_t s = std::min(caret, t.size());
    std::string ins = " " + connector + " ";
    if (!braces) {
        // Starts one character before the caret, so a blank just left of it is the one replaced:
        // "mice rats" with the caret at 5 becomes "mice AND rats", caret 9.
        const size_t from = s == 0 ? 0 : s - 1;
        const size_t blank = t.find(' ', from);
        if (blank == std::string::npos) {
            t += ins;
            caret = t.size();
        } else {
            t.replace(blank, 1, ins);
            caret = blank + ins.size();
        }
        return;
    }
    ins += "{}";
    size_t pos = 0;
    // The walk stops short of index 0, so pos 0 means either no brace found or a leading "{"; the
    // test of t[0] below tells the two apart.
    for (size_t p = s == 0 ? 0 : s - 1; p >= 1; --p)
        if (t[p] == '{' || t[p] == '}') {
            pos = p;
            break;
        }
    if (pos == 0 && (t.empty() || t[0] != '{')) {
        // No braces yet: the text so far becomes the first sub-parameter.
        t = "{" + t + "}" + ins;
        caret = t.size() - 1;
        return;
    }
    size_t close = pos;
    if (t[pos] == '{') {
        close = t.find('}', s == 0 ? 0 : s - 1);
        if (close == std::string::npos) {
            t += "}" + ins;
            caret = t.size();
            return;
        }
    }
    t.insert(close + 1, ins);
    // Lands between the new braces: in "{mice}" the group closes at 5, and the seven characters of
    // " AND {}" put the caret at 12.
    caret = close + ins.size();
}

void FindBraceRange(const std::string &text, size_t &start, bool multiple, size_t &end) {
    if (text.empty()) {
        end = start;
        return;
    }
    size_t k = 0;
    bool found = false;
    // The caret in start is not clamped here, so it must not lie beyond the end of the text.
    for (size_t p = start < 1 ? 0 : start; p-- > 0;)
        if (text[p] == '{') {
            k = p;
            found = true;
            break;
        }
    start = found ? k : 0;
    if (text[start] == '{' && !multiple)
        ++start;
    const size_t close = text.find('}', start);
    // Without a closing brace the last character stands in and is then stepped over. For "{mice}"
    // and caret 3 the range is [1, 5) for one value, [0, 6) for several.
    end = close == std::string::npos ? text.size() - 1 : close;
    if (end < text.size() && (text[end] != '}' || multiple))
        ++end;
    if (end > text.size())
        end = text.size();
}

void TermRange(const std::string &text, size_t caret, bool rangeDelimiters, size_t &start, size_t &end) {
    caret = std::min(caret, text.size());
    // For "{1990-1995}" with the caret at 8 the range is [6, 10) with rangeDelimiters and [1, 10)
    // without.
    auto stops = [&](char c, bool left) {
        if (rangeDelimiters && (c == ',' || c == '-'))
            return true;
        return left ? c == '{' : c == '}';
    };
    start = caret;
    while (start > 0 && !stops(text[start - 1], true))
        --start;
    end = caret;
    while (end < text.size() && !stops(text[end], false))
        ++end;
}

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

size_t InsertTermText(std::string &text, size_t caret, const std::string &inserted) {
    size_t at = std::min(caret, text.size());
    // Inside a braced term (a "\" keeps the character after it literal): behind its
    // closing brace, or at the end when the brace is still missing.
    bool inside = false;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '{')
            inside = true;
        else if (text[i] == '}')
            inside = false;
    }
    if (inside) {
        while (at < text.size() && text[at] != '}')
            at += text[at] == '\\' ? 2 : 1;
        // The min is needed because a backslash as last character makes the loop step past the
        // end.
        at = std::min(text.size(), at + 1);
    } else if (at > 0 && at < text.size() && !IsBlank(text[at - 1]) && !IsBlank(text[at]) &&
               text[at - 1] != '}' && text[at] != '{') {
        // Inside a word: behind it.
        while (at < text.size() && !IsBlank(text[at]) && text[at] != '{')
            ++at;
    }
    const std::string before = at > 0 && !IsBlank(text[at - 1]) ? " " : "";
    const std::string after = at < text.size() && !IsBlank(text[at]) ? " " : "";
    text.insert(at, before + inserted + after);
    return at + before.size() + inserted.size();
}
