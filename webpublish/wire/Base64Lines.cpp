// Base64 in the line form of the Web Publisher's binary values.
#include "Base64Lines.h"

namespace vl::wpwire {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kGroupsPerLine = 19; // 76 characters from 57 bytes

// Returns 0 to 63, or -1 for any other character. "=" also gives -1, so DecodeBase64 tests for
// padding before it calls this.
int Sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string EncodeBase64Lines(std::string_view bytes) {
    std::string out;
    size_t full = bytes.size() / 3;
    out.reserve((full + 1) * 4 + (full / kGroupsPerLine + 1) * 2);
    // The cast keeps bytes from 0x80 up from turning negative and setting the high bits of the
    // group.
    auto at = [&](size_t i) { return (unsigned char)bytes[i]; };
    for (size_t g = 0; g < full; ++g) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46: "TWFu".
        unsigned v = at(3 * g) << 16 | at(3 * g + 1) << 8 | at(3 * g + 2);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
        if ((g + 1) % kGroupsPerLine == 0)
            out += "\r\n";
    }
    size_t rest = bytes.size() - 3 * full;
    if (rest) {
        // Missing bytes count as zero bits: "Ma" gives 19, 22 and 4, then one "=".
        unsigned v = at(3 * full) << 16 | (rest == 2 ? at(3 * full + 1) << 8 : 0);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

bool DecodeBase64(std::string_view text, std::string &bytes) {
    bytes.clear();
    unsigned value = 0;
    int count = 0; // sextets of the current group
    bool padded = false;
    for (char ch : text) {
        if (ch == '\0')
            break;
        // Padding is noted but not required: "TWE" decodes to "Ma" just as "TWE=" does.
        if (ch == '=') {
            padded = true;
            continue;
        }
        int s = Sextet((unsigned char)ch);
        if (s < 0)
            continue;
        if (padded)
            return false;
        value = value << 6 | unsigned(s);
        if (++count == 4) {
            bytes += char(value >> 16 & 0xFF);
            bytes += char(value >> 8 & 0xFF);
            bytes += char(value & 0xFF);
            value = 0;
            count = 0;
        }
    }
    // Six bits cannot fill a byte. Groups decoded before the failure stay in bytes.
    if (count == 1)
        return false;
    // Twelve bits hold one byte and four spare bits, which are dropped: "TQ" is 1232, and 1232 >>
    // 4 is 77, "M".
    if (count == 2)
        bytes += char(value >> 4 & 0xFF);
    if (count == 3) {
        bytes += char(value >> 10 & 0xFF);
        bytes += char(value >> 2 & 0xFF);
    }
    return true;
}

} // namespace vl::wpwire
