// Template filling and MARC subfield splitting for the online sessions.
#include "OnlineText.h"

#include "CAuthor.h"
#include "TRTETerm.h"

#include <cctype>
#include <cstring>

namespace online {

// The result is built in a local string, so a mismatch found halfway leaves nothing in out. For
// example "%d of %d" with "3" and "10" gives "3 of 10". Because out is cleared first, it must not
// be the same object as pattern or one of the values.
bool FillPlaceholders(const std::string &pattern, const std::vector<std::string> &values, std::string &out) {
    out.clear();
    std::string result;
    size_t used = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A percent sign at the very end has no letter after it and is copied as plain text.
        if (c != '%' || i + 1 >= pattern.size()) {
            result += c;
            continue;
        }
        const char next = pattern[i + 1];
        if (next == '%') {
            result += '%';
            ++i;
        } else if (next == 's' || next == 'd') {
            if (used >= values.size())
                return false;
            result += values[used++];
            ++i;
        } else {
            result += c;
        }
    }
    if (used != values.size())
        return false;
    out = std::move(result);
    return true;
}

std::string FilledText(const std::string &pattern, const std::vector<std::string> &values) {
    std::string out;
    FillPlaceholders(pattern, values, out);
    return out;
}

// For tag 245, code a and the value "  [Title] /" the result is "245a", a tab and "Title".
std::string ConvertMarcLine(const std::string &tag, char code, const std::string &value) {
    size_t begin = value.find_first_not_of(" \t");
    std::string v = begin == std::string::npos ? std::string() : value.substr(begin);
    // The trailing marks go before the bracket test: "[London] :" must first become "[London]" for
    // its brackets to be seen as enclosing.
    while (!v.empty() && std::strchr(".,; :\\/", v.back()) != nullptr)
        v.pop_back();
    if (v.size() >= 2 && v.front() == '[' && v.back() == ']')
        v = v.substr(1, v.size() - 2);
    // The step above takes off just the outer pair: "[London?], 1990 [1991]" is then "London?],
    // 1990 [1991", and this loop removes the two brackets left inside.
    if (tag == "260") {
        std::string kept;
        for (char c : v)
            if (c != '[' && c != ']')
                kept += c;
        v = std::move(kept);
    }
    return tag + code + '\t' + v;
}

namespace {

// One line of the record: its tag ends at the first blank or tab; the subfields follow.
void SplitLine(const std::string &line, std::string &out) {
    size_t pos = 0;
    std::string tag;
    const size_t blank = line.find_first_of(" \t");
    const size_t mark = line.find(kMarcSubfieldMark);
    // A blank after the first mark belongs to subfield text, so it does not end a tag.
    if (blank != std::string::npos && (mark == std::string::npos || blank < mark)) {
        tag = line.substr(0, blank);
        pos = blank + 1;
    }
    if (mark == std::string::npos) {
        if (!tag.empty())
            out += tag + '\t';
        out += line.substr(pos);
        out += '\n';
        return;
    }
    // Text between the tag and the first mark holds the indicators: dropped.
    size_t at = mark;
    bool first = true;
    // A mark that is the last byte of the line has no code after it and ends the loop.
    while (at != std::string::npos && at + 1 < line.size()) {
        const char code = line[at + 1];
        const size_t end = line.find(kMarcSubfieldMark, at + 2);
        const std::string value =
            line.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
        if (!first)
            out += '\n';
        out += ConvertMarcLine(tag, code, value);
        first = false;
        at = end;
    }
    out += '\n';
}

} // namespace

std::string SplitMarcSubfields(const std::string &text) {
    if (text.find(kMarcSubfieldMark) == std::string::npos)
        return text;
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        // Skipping a whole run of line ends keeps CR LF pairs and empty lines from producing empty
        // output lines.
        pos = text.find_first_not_of("\r\n", pos);
        if (pos == std::string::npos)
            break;
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        SplitLine(text.substr(pos, end - pos), out);
        pos = end;
    }
    return out;
}

std::string Trimmed(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string TermText(const TRTETerm &term) {
    std::string out;
    size_t w = 0;
    // The loop runs one step past the text so that a wildcard after the last character is written:
    // "comput" with position 6 gives "comput*". The positions must ascend, because one that lies
    // behind i blocks those after it.
    for (size_t i = 0; i <= term.text.size(); ++i) {
        while (w < term.wild.size() && term.wild[w] == i) {
            out += '*';
            ++w;
        }
        if (i < term.text.size())
            out += term.text[i];
    }
    return out;
}

// The name is written only at the end, so each failure leaves it as it was. Other names count only
// when there is a first name.
bool NormaliseAuthor(std::string &name) {
    CAuthor author;
    author.Parse(CStyledString(name));
    const std::string last = Trimmed(author.m_lastName.GetText());
    if (last.empty())
        return false;
    std::string out = last;
    const std::string first = Trimmed(author.m_firstName.GetText());
    if (!first.empty()) {
        out += ' ';
        out += first[0];
        for (const CStyledString &other : author.m_otherNames) {
            const std::string part = Trimmed(other.GetText());
            if (!part.empty())
                out += part[0];
        }
    }
    name = out;
    return true;
}

} // namespace online
