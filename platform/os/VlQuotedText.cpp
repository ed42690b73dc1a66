/*
 * Builds the quoted form in one pass, byte by byte, appending to whatever the caller's string
 * already holds.
 */
#include "VlQuotedText.h"

namespace vl::os {

void AppendQuotedText(std::string &out, std::string_view text, ControlEscape control) {
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and pass
    // the c < 0x20 test.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || (c == 0x7F && control == ControlEscape::Hex)) {
                out += control == ControlEscape::Hex ? "\\x" : "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

} // namespace vl::os
