// Windows-1252 host text and UTF-8 message text.
#include "HostText.h"

#include "VlCodePage.h"

namespace vl::wpwire {

namespace {

// Plain ASCII reads the same in both encodings and is passed through as it is.
bool IsAscii(std::string_view text) {
    for (char c : text)
        if ((unsigned char)c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string HostToUtf8(std::string_view host) {
    if (IsAscii(host))
        return std::string(host);
    std::u16string wide;
    vl::os::NarrowToWide(vl::os::kCodePageAnsi, host, wide);
    return vl::os::WideToUtf8(wide);
}

// The text goes through UTF-16, since the code page conversion works between wide and narrow text.
std::string Utf8ToHost(std::string_view utf8) {
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    vl::os::WideToNarrow(vl::os::kCodePageAnsi, vl::os::Utf8ToWide(utf8), out);
    return out;
}

bool IsUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = bytes[i];
        // The lead byte gives the number of continuation bytes: 0xC3 >> 5 is 6, so one follows. A
        // stray continuation byte or 0xF8 and above gives -1.
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The length test must precede the loop below, which reads bytes[i + k] unchecked. 0xC0
        // and 0xC1 could only start overlong forms.
        if (more < 0 || (more == 1 && c < 0xC2) || (more > 0 && i + size_t(more) >= bytes.size()))
            return false;
        unsigned long cp = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            unsigned char d = bytes[i + k];
            if ((d & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (d & 0x3F);
        }
        // Refuses overlong forms, surrogates and values past the Unicode range: ED A0 80 decodes
        // to 0xD800 and fails.
        if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += size_t(more) + 1;
    }
    return true;
}

} // namespace vl::wpwire
