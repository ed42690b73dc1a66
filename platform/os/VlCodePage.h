// Code-page conversion between narrow byte text and wide UTF-16 text.
// Narrow text is the code-page byte string that files hold (Windows-1252 unless
// told otherwise); wide text is UTF-16 in char16_t. Conversion goes through iconv.
#pragma once

#include <string>
#include <string_view>

namespace vl::os {

// Code-page numbers as stored files and callers name them.
constexpr unsigned kCodePageAnsi = 1252; // the "ANSI code page" of this system
constexpr unsigned kCodePageOem = 437;   // the "OEM code page"
constexpr unsigned kCodePageMac = 10000; // Macintosh Roman
constexpr unsigned kCodePageSymbol = 42; // symbol fonts: bytes map to U+F000 + byte
constexpr unsigned kCodePageUtf8 = 65001;

// True when the code page can be converted here.
bool IsCodePageSupported(unsigned codePage);

// The value of a hexadecimal digit of either case; -1 for any other character (a negative
// char, a byte above 0x7F, is one).
constexpr int HexDigitValue(char32_t c) {
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Narrow to wide. The whole of `in` is converted (embedded NULs included; callers
// that stop at the first NUL cut the view themselves). Bytes that the code page
// does not define become U+FFFD, except the five holes of Windows-1252
// (0x81, 0x8D, 0x8F, 0x90, 0x9D), which map to the matching C1 controls so that
// every byte survives a round trip. Returns false only for an unsupported code
// page; `out` is then left empty.
bool NarrowToWide(unsigned codePage, std::string_view in, std::u16string &out);

// Wide to narrow. Characters the code page cannot hold become '?', unpaired
// surrogates become U+FFFD in UTF-8 and '?' elsewhere. Returns false only for an
// unsupported code page; `out` is then left empty. When `lossy` is given it is set
// to true when any character had to be replaced.
bool WideToNarrow(unsigned codePage, std::u16string_view in, std::string &out, bool *lossy = nullptr);

// Shorthands for the two conversions used at every file-system edge.
std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);

} // namespace vl::os
