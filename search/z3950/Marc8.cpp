// ANSEL conversion: spacing characters map through a table, the seven common
// combining marks compose with the letter after them, other marks are dropped.
#include "Marc8.h"

namespace {

// Output of ANSEL spacing characters 0xA1-0xC6; nullptr entries become a blank.
struct Spacing {
    unsigned char in;
    const char *out;
};
const Spacing kSpacing[] = {
    {0xA1, "L"},    {0xA2, "\xD8"}, {0xA3, "\xD0"}, {0xA4, "\xDE"}, {0xA5, "\xC6"}, {0xA6, "\x8C"},
    {0xA8, "\xB7"}, {0xAA, "\xAE"}, {0xAB, "\xB1"}, {0xAC, "O"},    {0xAD, "U"},    {0xAE, "'"},
    {0xAF, ""},     {0xB0, "`"},    {0xB1, "l"},    {0xB2, "\xF8"}, {0xB3, "\xF0"}, {0xB4, "\xFE"},
    {0xB5, "\xE6"}, {0xB6, "\x9C"}, {0xB9, "\xA3"}, {0xBA, "\xF0"}, {0xBC, "o"},    {0xBD, "u"},
    {0xC0, "\xB0"}, {0xC3, "\xA9"}, {0xC5, "\xBF"}, {0xC6, "\xA1"},
};

struct Compose {
    unsigned char mark;
    const char *letters; // letters the mark composes with
    const char *results; // the Windows-1252 result of each letter, same order
};
const Compose kCompose[] = {
    {0xE1, "AEIOUaeiou ", "\xC0\xC8\xCC\xD2\xD9\xE0\xE8\xEC\xF2\xF9`"},
    {0xE2, "AEIOUYaeiouy", "\xC1\xC9\xCD\xD3\xDA\xDD\xE1\xE9\xED\xF3\xFA\xFD"},
    {0xE3, "AEIOUaeiou", "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB"},
    {0xE4, "ANOano", "\xC3\xD1\xD5\xE3\xF1\xF5"},
    {0xE8, "AEIOUYaeiouy", "\xC4\xCB\xCF\xD6\xDC\x9F\xE4\xEB\xEF\xF6\xFC\xFF"},
    {0xEA, "Aa", "\xC5\xE5"},
    {0xF0, "Cc", "\xC7\xE7"},
};

const char *const kFold[128] = {
    // 0x80
    "",
    "",
    ",",
    "",
    "",
    "...",
    "",
    "",
    "^",
    "%",
    "S",
    "",
    "CE",
    "",
    "",
    "",
    // 0x90
    "",
    "'",
    "'",
    "\"",
    "\"",
    ".",
    "-",
    "--",
    "~",
    "TM",
    "s",
    ">",
    "ce",
    "",
    "",
    "Y",
    // 0xA0
    " ",
    "!",
    "",
    "",
    "",
    "Y",
    "|",
    "",
    "\"",
    "C",
    "a",
    "<<",
    "",
    "-",
    "R",
    "",
    // 0xB0
    "",
    "",
    "2",
    "3",
    "'",
    "u",
    "",
    ".",
    ",",
    "1",
    "0",
    ">>",
    "1/4",
    "2/4",
    "3/4",
    "?",
    // 0xC0
    "A",
    "A",
    "A",
    "A",
    "A",
    "A",
    "AE",
    "C",
    "E",
    "E",
    "E",
    "E",
    "I",
    "I",
    "I",
    "I",
    // 0xD0
    "D",
    "N",
    "O",
    "O",
    "O",
    "O",
    "O",
    "",
    "O",
    "U",
    "U",
    "U",
    "U",
    "Y",
    "P",
    "B",
    // 0xE0
    "a",
    "a",
    "a",
    "a",
    "a",
    "a",
    "ae",
    "c",
    "e",
    "e",
    "e",
    "e",
    "i",
    "i",
    "i",
    "i",
    // 0xF0
    "d",
    "n",
    "o",
    "o",
    "o",
    "o",
    "o",
    "",
    "o",
    "u",
    "u",
    "u",
    "u",
    "y",
    "p",
    "y",
};

const Compose *FindMark(unsigned char c) {
    for (const Compose &m : kCompose)
        if (m.mark == c)
            return &m;
    return nullptr;
}

} // namespace

std::string ConvertMarcText(const char *bytes, size_t length, int characterSet) {
    if (!bytes || length == 0)
        return {};
    if (characterSet == kCharsetLatin1)
        return std::string(bytes, length);
    std::string out;
    out.reserve(length);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    size_t i = 0;
    while (i < length) {
        unsigned char c = p[i];
        if (c >= 0x20 && c <= 0x7E) {
            out += static_cast<char>(c);
            ++i;
        } else if (c >= 0xA1 && c <= 0xC6) {
            const char *r = " ";
            for (const Spacing &s : kSpacing)
                if (s.in == c)
                    r = s.out;
            out += r;
            ++i;
        } else if (const Compose *m = FindMark(c)) {
            // A mark at the end of the range has no letter to compose with.
            if (i + 1 < length) {
                for (size_t k = 0; m->letters[k]; ++k) {
                    if (static_cast<unsigned char>(m->letters[k]) == p[i + 1]) {
                        out += m->results[k];
                        i += 2;
                        goto next;
                    }
                }
            }
            out += ' ';
            ++i;
        } else if (c >= 0xE0) {
            // Other combining marks are dropped; the next byte is written unconverted.
            if (i + 1 < length)
                out += static_cast<char>(p[i + 1]);
            i += 2;
        } else {
            out += ' ';
            ++i;
        }
    next:;
    }
    return out;
}

std::string FoldCharacter(unsigned char c) {
    if (c < 0x80)
        return {};
    return kFold[c - 0x80];
}
