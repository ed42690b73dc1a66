// Facts about the four 8-bit character sets the sort tables cover (Windows
// Western 1252, Macintosh Roman, Windows East European 1250, Windows Cyrillic
// 1251): each code's Unicode value, base Latin letter and accent, expansion,
// case partners and letter flags. The language tables are computed from them.
//
// Contract: constant data, safe from any thread.
#pragma once

#include <cstdint>

struct TCodePageChar {
    uint16_t fUnicode;
    char fBase;      // upper-case ASCII base letter, 0 when none
    uint8_t fAccent; // 2 none, 3 acute, 4 grave, 5 circumflex, 6 diaeresis, 7 tilde, 8 ring,
                     // 9 stroke, 10 caron, 11 cedilla, 12 ogonek, 13 dot above,
                     // 14 double acute, 15 breve, 16 macron, 17 other
    char fExpand1;   // expansion into two ASCII letters (ligatures), 0 when none
    char fExpand2;
    uint8_t fUpper; // code of the upper-case form in the same set (itself when none)
    uint8_t fLower; // code of the lower-case form in the same set (itself when none)
    uint8_t fFlags; // kCharLetter | kCharLower | kCharUpper | kCharDigit
};

enum { kCharLetter = 1, kCharLower = 2, kCharUpper = 4, kCharDigit = 8 };

namespace SortCodePages {
extern const TCodePageChar (&kWestern)[256];
extern const TCodePageChar (&kMacRoman)[256];
extern const TCodePageChar (&kEastEuropean)[256];
extern const TCodePageChar (&kCyrillic)[256];
} // namespace SortCodePages
