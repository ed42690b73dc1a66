// Text-level rewriting of RTF: the helpers that change a document's default
// font, its font size and its indents without a full parse.
#include "RTFTextEdit.h"

#include <cctype>

namespace {
bool IsDigitAt(const std::string &s, size_t pos) {
    return pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]));
}
} // namespace

void SetRTFDefaultFontAndSize(std::string &rtf, const std::string &faceName, int points) {
    SetRTFDefaultFontName(rtf, faceName);
    SetRTFFontSize(rtf, points);
}

void SetRTFDefaultFontName(std::string &rtf, const std::string &faceName) {
    size_t deff = rtf.find("\\deff");
    if (deff == std::string::npos)
        return;
    size_t digits = deff + 5;
    while (digits < rtf.size() && !IsDigitAt(rtf, digits))
        ++digits;
    size_t end = digits;
    while (IsDigitAt(rtf, end))
        ++end;
    if (faceName.empty()) {
        // Only "\deff" and the digits right behind it go.
        size_t cut = deff + 5;
        while (IsDigitAt(rtf, cut))
            ++cut;
        rtf.erase(deff, cut - deff);
        return;
    }
    if (digits >= rtf.size())
        return;
    int number = std::stoi(rtf.substr(digits, end - digits));
    ReplaceRTFFontName(rtf, faceName, number);

    size_t sheet = rtf.find("{\\stylesheet");
    if (sheet == std::string::npos)
        return;
    size_t normal = rtf.find("Normal;}", sheet);
    if (normal == std::string::npos)
        return;
    size_t f = rtf.find(" \\f", sheet);
    if (f == std::string::npos || f > normal)
        return;
    size_t d = f + 3;
    if (!IsDigitAt(rtf, d))
        return;
    size_t e = d;
    while (IsDigitAt(rtf, e))
        ++e;
    int styleFont = std::stoi(rtf.substr(d, e - d));
    ReplaceRTFFontName(rtf, faceName, styleFont);
}

void ReplaceRTFFontName(std::string &rtf, const std::string &faceName, int number) {
    size_t table = rtf.find("{\\fonttbl");
    if (table == std::string::npos)
        return;
    std::string tag = "\\f" + std::to_string(number);
    size_t entry = rtf.find(tag + "\\", table);
    if (entry == std::string::npos)
        entry = rtf.find(tag + " ", table);
    if (entry == std::string::npos)
        return;
    size_t pos = entry + tag.size();
    size_t semi = std::string::npos;
    while (pos < rtf.size()) {
        char c = rtf[pos];
        if (c == '{') {
            size_t close = rtf.find('}', pos);
            if (close == std::string::npos)
                return;
            pos = close + 1;
            continue;
        }
        if (c == ';') {
            semi = pos;
            break;
        }
        ++pos;
    }
    if (semi == std::string::npos)
        return;
    rtf = rtf.substr(0, entry) + tag + " " + faceName + rtf.substr(semi);
}

void SetRTFFontSize(std::string &rtf, int points) {
    size_t pos = rtf.find("\\fs");
    while (pos != std::string::npos && !IsDigitAt(rtf, pos + 3))
        pos = rtf.find("\\fs", pos + 3);
    if (pos == std::string::npos)
        return;
    size_t end = pos + 3;
    while (IsDigitAt(rtf, end))
        ++end;
    std::string oldToken = rtf.substr(pos, end - pos);
    std::string newToken = points == 0 ? std::string() : "\\fs" + std::to_string(points * 2);
    if (oldToken == newToken)
        return;
    size_t from = 0;
    for (size_t at = rtf.find(oldToken, from); at != std::string::npos; at = rtf.find(oldToken, from)) {
        // Only whole tokens: "\fs2" must not match the start of "\fs24".
        if (IsDigitAt(rtf, at + oldToken.size())) {
            from = at + oldToken.size();
            continue;
        }
        rtf.replace(at, oldToken.size(), newToken);
        from = at + newToken.size();
    }
}

void ClearRTFIndents(std::string &rtf) {
    for (const char *word : {"\\li", "\\ri", "\\fi"}) {
        for (size_t at = rtf.find(word); at != std::string::npos; at = rtf.find(word, at + 3)) {
            for (size_t d = at + 3; IsDigitAt(rtf, d); ++d)
                rtf[d] = '0';
        }
    }
}
