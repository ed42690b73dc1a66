/*
 * Finds the type and pixel size of an image by matching its first bytes against known signatures
 * and reading the size fields of that format. PNG, GIF and BMP keep the size at fixed offsets,
 * while JPEG and TIFF need a walk through segments or directory entries. The length is checked
 * before each read, since the byte helpers do not check it themselves.
 */
#include "ImageHeader.h"

#include <climits>
#include <cstdint>

namespace wordproc {

namespace {

// Most significant byte first: the bytes 02 80 give 2 * 256 + 128 = 640. The cast matters where
// char is signed, as a byte of 0x80 or more would otherwise spread its sign bits over v.
uint32_t Be(std::string_view b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
uint32_t Le(std::string_view b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

bool Jpeg(std::string_view b, ImageHeader &out) {
    // Starts after the two signature bytes that the caller has matched.
    size_t i = 2;
    while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF)
            return false;
        const unsigned marker = static_cast<unsigned char>(b[i + 1]);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // These markers stand alone, with no length field after them, so only the marker itself is
        // skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const uint32_t length = Be(b, i + 2, 2);
        // Start of frame: every SOFn but the DHT (C4), JPG (C8) and DAC (CC) markers.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // The frame header holds marker (2), length (2), precision (1), height (2) and width
            // (2), which makes 9 bytes with the height before the width.
            if (i + 9 > b.size())
                return false;
            out.height = static_cast<int>(Be(b, i + 5, 2));
            out.width = static_cast<int>(Be(b, i + 7, 2));
            return true;
        }
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2)
            return false;
        i += 2 + length;
    }
    return false;
}

bool Tiff(std::string_view b, ImageHeader &out) {
    const bool le = b[0] == 'I';
    auto rd = [&](size_t at, int n) { return le ? Le(b, at, n) : Be(b, at, n); };
    const size_t ifd = rd(4, 4);
    if (ifd + 2 > b.size())
        return false;
    const uint32_t count = rd(ifd, 2);
    for (uint32_t k = 0; k < count; ++k) {
        const size_t e = ifd + 2 + 12 * size_t{k};
        if (e + 12 > b.size())
            return false;
        const uint32_t tag = rd(e, 2), type = rd(e + 2, 2);
        // A 16-bit value fills the first two bytes of the four-byte field. Read as four bytes in a
        // big-endian file, a width of 640 would come out as 640 * 65536.
        const uint32_t value = type == 3 ? rd(e + 8, 2) : rd(e + 8, 4);
        if (tag == 256)
            out.width = static_cast<int>(value);
        else if (tag == 257)
            out.height = static_cast<int>(value);
    }
    return true;
}

} // namespace

bool ReadImageHeader(std::string_view b, ImageHeader &out) {
    out = {};
    if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && b.substr(12, 4) == "IHDR") {
        out.type = "png";
        out.width = static_cast<int>(Be(b, 16, 4));
        out.height = static_cast<int>(Be(b, 20, 4));
    } else if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF &&
               static_cast<unsigned char>(b[1]) == 0xD8) {
        out.type = "jpeg";
        if (!Jpeg(b, out))
            return false;
    } else if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
        out.type = "gif";
        out.width = static_cast<int>(Le(b, 6, 2));
        out.height = static_cast<int>(Le(b, 8, 2));
    } else if (b.size() >= 26 && b.substr(0, 2) == "BM") {
        out.type = "bmp";
        const uint32_t headerSize = Le(b, 14, 4);
        if (headerSize == 12) {
            out.width = static_cast<int>(Le(b, 18, 2));
            out.height = static_cast<int>(Le(b, 20, 2));
        } else {
            out.width = static_cast<int>(static_cast<int32_t>(Le(b, 18, 4)));
            const auto h = static_cast<int32_t>(Le(b, 22, 4));
            // This value has no positive counterpart in an int, so negating it would overflow.
            if (h == INT32_MIN)
                return false;
            out.height = h < 0 ? -h : h; // a negative height is a top-down bitmap
        }
    } else if (b.size() >= 8 && (b.substr(0, 4) == std::string_view("II*\0", 4) ||
                                 b.substr(0, 4) == std::string_view("MM\0*", 4))) {
        out.type = "tiff";
        if (!Tiff(b, out))
            return false;
    } else {
        return false;
    }
    // Also catches a TIFF without size entries, which leaves 0, and sizes above INT_MAX, which
    // turn negative in the cast. On failure the type may still be set, so callers must go by the
    // result.
    return out.width > 0 && out.height > 0;
}

} // namespace wordproc
