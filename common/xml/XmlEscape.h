// XmlEscape.h: the one escaping of text written into XML.
//
// "&", "<" and ">" are always written as entities. The options add what a writer needs for
// its own form: '"' (on by default, so one form serves element text and double-quoted
// attributes), "'" (for single-quoted attributes) and the C0 controls, TAB, LF and CR among
// them, as numeric references (so that they survive a reader's line-end and attribute
// normalisation). Everything else, UTF-8 or UTF-16 sequences included, is copied unchanged.
// The same code serves narrow and wide strings.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace vl::xml {

struct XmlEscapeOptions {
    bool quot = true;      // '"' as "&quot;"
    bool apos = false;     // "'" as "&apos;"
    bool controls = false; // code points below 0x20 as "&#xN;" (upper-case hex)
};

template <class Char>
void AppendEscapedXml(std::basic_string<Char> &out, std::basic_string_view<Char> text,
                      XmlEscapeOptions options = {}) {
    auto append = [&out](const char *ascii) {
        for (; *ascii; ++ascii)
            out.push_back(static_cast<Char>(*ascii));
    };
    for (Char c : text) {
        if (c == Char('&')) {
            append("&amp;");
        } else if (c == Char('<')) {
            append("&lt;");
        } else if (c == Char('>')) {
            append("&gt;");
        } else if (c == Char('"') && options.quot) {
            append("&quot;");
        } else if (c == Char('\'') && options.apos) {
            append("&apos;");
        } else if (const unsigned code = static_cast<std::make_unsigned_t<Char>>(c); options.controls && code < 0x20) {
            const char digits[] = "0123456789ABCDEF";
            append("&#x");
            if (code >= 0x10)
                out.push_back(static_cast<Char>(digits[code >> 4]));
            out.push_back(static_cast<Char>(digits[code & 0xF]));
            out.push_back(Char(';'));
        } else {
            out.push_back(c);
        }
    }
}

inline void AppendEscapedXml(std::string &out, std::string_view text, XmlEscapeOptions options = {}) {
    AppendEscapedXml<char>(out, text, options);
}

inline void AppendEscapedXml(std::u16string &out, std::u16string_view text, XmlEscapeOptions options = {}) {
    AppendEscapedXml<char16_t>(out, text, options);
}

inline std::string EscapeXml(std::string_view text, XmlEscapeOptions options = {}) {
    std::string out;
    out.reserve(text.size());
    AppendEscapedXml(out, text, options);
    return out;
}

inline std::u16string EscapeXml(std::u16string_view text, XmlEscapeOptions options = {}) {
    std::u16string out;
    out.reserve(text.size());
    AppendEscapedXml(out, text, options);
    return out;
}

} // namespace vl::xml
