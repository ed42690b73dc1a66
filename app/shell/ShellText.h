// Small text helpers of the shell: ASCII case folding as the program's names and
// word lists compare them.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

inline std::string LowerAscii(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool EqualNoCaseAscii(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
