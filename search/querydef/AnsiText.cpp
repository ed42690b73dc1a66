// Windows-1252 <-> UTF-16 and UTF-16 -> UTF-8 conversion for the query-definition
// library. The 1252 table differs from Latin-1 only in 0x80..0x9F; the five unused
// codes there map to the C1 control of the same value, as the platform does.

#include "AnsiText.h"

#include "XmlEscape.h"

namespace kelvane {
namespace {

// Unicode code points of the bytes 0x80..0x9F.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t ansi_to_unicode(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F)
        return kHigh[b - 0x80];
    return b;
}

char unicode_to_ansi(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

size_t length_of(const XMLCh *text) {
    size_t n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

void append_utf8(std::string &out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string to_ansi(const XMLCh *text) {
    return to_ansi(text, length_of(text));
}

std::string to_ansi(const XMLCh *text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char16_t c = text[i];
        // A surrogate pair is one character outside the code page: one "?".
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        out += unicode_to_ansi(c);
    }
    return out;
}

std::u16string from_ansi(const std::string &text) {
    std::u16string out;
    out.reserve(text.size());
    for (unsigned char b : text)
        out += ansi_to_unicode(b);
    return out;
}

std::string to_utf8(const XMLCh *text) {
    std::string out;
    size_t n = length_of(text);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        append_utf8(out, cp);
    }
    return out;
}

std::string ansi_byte_to_utf8(unsigned char byte) {
    std::string out;
    append_utf8(out, ansi_to_unicode(byte));
    return out;
}

std::string xml_escape(const std::string &utf8) { return vl::xml::EscapeXml(utf8); }

} // namespace kelvane
