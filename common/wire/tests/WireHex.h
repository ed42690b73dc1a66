// The test programs' picture of archived bytes: two capital hex digits a byte, a space
// between bytes ("FF FE 00"), so a golden image reads like the layout it stands for.
#pragma once

#include <string>

namespace wiretest {

inline std::string Hex(const std::string &bytes) {
    static const char *digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace wiretest
