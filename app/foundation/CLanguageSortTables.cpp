// The weight tables of each sort language, computed from the character facts
// of SortCodePages by the language's rules, the two-letter contractions of
// Czech and Spanish, and the word-character classes.
//
// General tables give a letter the code of its upper-case ASCII base as primary
// weight (A = 0x41 .. Z = 0x5A); language tables space the letters two apart
// (A = 0x42 .. Z = 0x74) and put their own letters in the gaps or after Z.
// Secondary weight: the accent class (2 = none); tertiary: 2 upper case or no
// case, 3 lower case; tertiary 0x81 marks an expansion into two characters.
#include <mutex>
#include <vector>

#include "CLanguageSort.h"
#include "CLanguageSortInternal.h"
#include "SortCodePages.h"

namespace {

using namespace SortCodePages;

// A letter given its own primary weight (both cases), by upper-case Unicode value.
struct OwnLetter {
    uint16_t fUnicode;
    uint8_t fPrimary;
    uint8_t fSecondary; // 2 for a letter of its own; an accent class for a letter sorted with another
};

struct LanguageRules {
    bool fSpaced = false;
    uint8_t fBase[26] = {};        // primary weight of each base letter A..Z
    uint8_t fThorn = 0x5B;         // Þ þ
    uint8_t fEth = 0x5C;           // Ð ð
    uint8_t fAccentOrder[18] = {}; // secondary class by general class
    std::vector<OwnLetter> fOwn;
};

LanguageRules General() {
    LanguageRules r;
    for (int k = 0; k < 26; ++k)
        r.fBase[k] = static_cast<uint8_t>(0x41 + k);
    for (int k = 0; k < 18; ++k)
        r.fAccentOrder[k] = static_cast<uint8_t>(k);
    return r;
}

LanguageRules Spaced() {
    LanguageRules r = General();
    r.fSpaced = true;
    for (int k = 0; k < 26; ++k)
        r.fBase[k] = static_cast<uint8_t>(0x42 + 2 * k);
    r.fThorn = 0x75;
    r.fEth = 0x76;
    return r;
}

uint8_t &Base(LanguageRules &r, char letter) {
    return r.fBase[letter - 'A'];
}

// Builds one 256-entry table for a character set under a language's rules.
std::vector<TSortEntry> BuildTable(const TCodePageChar *cp, const LanguageRules &rules, bool western,
                                   bool cyrillic) {
    std::vector<TSortEntry> t(256);
    for (int c = 0; c < 256; ++c) {
        const TCodePageChar &ch = cp[c];
        const uint8_t tertiary = (ch.fFlags & kCharLower) ? 3 : 2;
        TSortEntry e{0, static_cast<uint8_t>(c), 2, tertiary};
        const uint16_t upper = cp[ch.fUpper].fUnicode;
        const OwnLetter *own = nullptr;
        for (const OwnLetter &o : rules.fOwn)
            if (o.fUnicode == upper && (ch.fFlags & kCharLetter))
                own = &o;
        if (western && (upper == 0x017D)) {
            // Ž and ž keep their own codes in the Western tables.
        } else if (own) {
            e.fPrimary = own->fPrimary;
            e.fSecondary = own->fSecondary;
        } else if (ch.fExpand1) {
            // Expansion: components from the table for index 0 (lead 0).
            e = TSortEntry{0, static_cast<uint8_t>(ch.fExpand1), static_cast<uint8_t>(ch.fExpand2), 0x81};
        } else if (upper == 0x00DE) {
            e.fPrimary = rules.fThorn;
        } else if (upper == 0x00D0 && cp == kWestern) {
            e.fPrimary = rules.fEth; // Icelandic eth (in 1250 this code is D with stroke)
        } else if (ch.fBase) {
            e.fPrimary = rules.fBase[ch.fBase - 'A'];
            e.fSecondary = rules.fAccentOrder[ch.fAccent < 18 ? ch.fAccent : 17];
        } else if (cyrillic && ch.fUnicode >= 0x400 && ch.fUnicode < 0x500 && (ch.fFlags & kCharLetter)) {
            e.fPrimary = ch.fUpper; // by the code of the upper-case letter
        }
        t[static_cast<size_t>(c)] = e;
    }
    return t;
}

struct Registry {
    CLanguageSortNull null;
    CLanguageSortDefaultRoman general;
    CLanguageSortCzech czech;
    CLanguageSortDanishNorwegian danish;
    CLanguageSortFinnishSwedish finnish;
    CLanguageSortFrench french;
    CLanguageSortPolish polish;
    CLanguageSortRussian russian;
    CLanguageSortSpanish spanish;
    struct Entry {
        const char *name;
        int number;
        CLanguageSortLow *table;
    };
    std::vector<Entry> entries;
};

Registry *gRegistry = nullptr;
std::once_flag gRegistryOnce;

uint8_t gClassLow[256], gClassWestern[256], gClassMac[256], gClassSymbol[256];

void BuildWordClasses() {
    for (int c = 0; c < 256; ++c) {
        const bool ascii = c < 128 && (kWestern[c].fFlags & (kCharLetter | kCharDigit));
        gClassLow[c] = ascii ? 1 : 0;
        gClassSymbol[c] = ascii ? 1 : 0; // Greek letters sit on the ASCII letter codes
        bool western = ascii || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
        for (int extra : {0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F})
            western = western || c == extra;
        gClassWestern[c] = western ? 1 : 0;
        gClassMac[c] = (kMacRoman[c].fFlags & (kCharLetter | kCharDigit)) && kMacRoman[c].fUnicode != 0xAA &&
                               kMacRoman[c].fUnicode != 0xBA
                           ? 1
                           : 0;
    }
    gWordCharClasses[0] = gClassLow;
    gWordCharClasses[0x81] = gClassWestern;
    gWordCharClasses[0x82] = gClassMac;
    gWordCharClasses[0x83] = gClassSymbol;
}

void BuildRegistry() {
    auto *reg = new Registry();
    // Fills a language's tables: Western (index 0 and 0x81), Macintosh Roman,
    // and the extra character sets it names.
    auto fill = [](CLanguageSortLow &low, uint16_t version, const LanguageRules &rules, bool eastEuropean,
                   bool cyrillic) {
        low.fVersion = version;
        auto &owned = LanguageSortAccess::Owned(low);
        owned.push_back(BuildTable(kWestern, rules, true, false));
        low.fTables[0] = low.fTables[0x81] = owned.back().data();
        owned.push_back(BuildTable(kMacRoman, rules, false, false));
        low.fTables[0x82] = owned.back().data();
        if (eastEuropean) {
            owned.push_back(BuildTable(kEastEuropean, rules, false, false));
            low.fTables[0x9B] = owned.back().data();
        }
        if (cyrillic) {
            owned.push_back(BuildTable(kCyrillic, rules, false, true));
            low.fTables[0x99] = owned.back().data();
        }
    };

    fill(reg->general, 1, General(), false, false);

    LanguageRules czech = Spaced();
    // Diaeresis sorts before acute, grave, circumflex and tilde.
    czech.fAccentOrder[6] = 3;
    czech.fAccentOrder[3] = 4;
    czech.fAccentOrder[4] = 5;
    czech.fAccentOrder[5] = 6;
    czech.fAccentOrder[7] = 7;
    czech.fThorn = 0x76;
    czech.fEth = 0x77;
    czech.fOwn = {{0x010C, 0x47, 2}, {0x0158, 0x65, 2}, {0x0160, 0x67, 2}, {0x017D, 0x75, 2}};
    fill(reg->czech, 4, czech, true, false);

    LanguageRules danish = Spaced();
    Base(danish, 'Y') = 0x71;
    Base(danish, 'Z') = 0x72;
    danish.fThorn = 0x78;
    danish.fEth = 0x79;
    danish.fOwn = {{0x00DC, 0x71, 6}, {0x00C6, 0x73, 2}, {0x00C4, 0x74, 2},
                   {0x00D8, 0x75, 2}, {0x00D6, 0x76, 2}, {0x00C5, 0x77, 2}};
    fill(reg->danish, 3, danish, false, false);

    LanguageRules finnish = Spaced();
    Base(finnish, 'V') = 0x6C;
    Base(finnish, 'W') = 0x6C;
    Base(finnish, 'X') = 0x6D;
    Base(finnish, 'Y') = 0x6E;
    Base(finnish, 'Z') = 0x6F;
    finnish.fThorn = 0x74;
    finnish.fEth = 0x75;
    finnish.fOwn = {
        {0x00DC, 0x6E, 6}, {0x00C5, 0x70, 2}, {0x00C4, 0x71, 2}, {0x00D6, 0x72, 2}, {0x00D8, 0x73, 2}};
    fill(reg->finnish, 2, finnish, false, false);

    fill(reg->french, 1, Spaced(), false, false);
    reg->french.fReverseSecondary = 1;

    LanguageRules polish = Spaced();
    polish.fThorn = 0x5B;
    polish.fEth = 0x77;
    polish.fOwn = {{0x0104, 0x43, 2}, {0x0106, 0x47, 2}, {0x0118, 0x4B, 2},
                   {0x0141, 0x59, 2}, {0x0143, 0x5D, 2}, {0x00D3, 0x5F, 2},
                   {0x015A, 0x67, 2}, {0x0179, 0x75, 2}, {0x017B, 0x76, 2}};
    fill(reg->polish, 3, polish, true, false);

    fill(reg->russian, 1, General(), false, true);

    LanguageRules spanish = Spaced();
    spanish.fOwn = {{0x00D1, 0x5D, 2}};
    fill(reg->spanish, 1, spanish, false, false);

    reg->entries = {{"General", 1, &reg->general},
                    {"Czech", 2, &reg->czech},
                    {"Danish and Norwegian", 3, &reg->danish},
                    {"Finnish and Swedish", 4, &reg->finnish},
                    {"French", 5, &reg->french},
                    {"Polish", 7, &reg->polish},
                    {"Russian (Cyrillic)", 9, &reg->russian},
                    {"Spanish (Traditional)", 8, &reg->spanish}};
    BuildWordClasses();
    gRegistry = reg;
}

bool IsLetter(char c, char lower) {
    return c == lower || c == lower - 32;
}

} // namespace

const uint8_t *gWordCharClasses[256];

int CLanguageSortCzech::GetContraction(const char *text, int *position) const {
    const char *p = text + *position;
    if (IsLetter(p[0], 'c') && IsLetter(p[1], 'h')) {
        *position += 2;
        return 81; // between H (80) and I (82)
    }
    return 0;
}

int CLanguageSortSpanish::GetContraction(const char *text, int *position) const {
    const char *p = text + *position;
    int weight = 0;
    if (IsLetter(p[0], 'c') && IsLetter(p[1], 'h'))
        weight = 71; // between C (70) and D (72)
    else if (IsLetter(p[0], 'l') && IsLetter(p[1], 'l'))
        weight = 89; // between L (88) and M (90)
    if (weight)
        *position += 2;
    return weight;
}

void CLanguageSort::InitStaticSorts() {
    std::call_once(gRegistryOnce, BuildRegistry);
}

int CLanguageSort::GetLanguageCount() {
    InitStaticSorts();
    return static_cast<int>(gRegistry->entries.size());
}

const char *CLanguageSort::GetLanguageName(int index) {
    InitStaticSorts();
    if (index < 0 || index >= GetLanguageCount())
        return "";
    return gRegistry->entries[static_cast<size_t>(index)].name;
}

int CLanguageSort::GetLanguageNumber(int index) {
    InitStaticSorts();
    if (index < 0 || index >= GetLanguageCount())
        return kPlainCopy;
    return gRegistry->entries[static_cast<size_t>(index)].number;
}

const CLanguageSortLow *LanguageSortAccess::Find(int number) {
    CLanguageSort::InitStaticSorts();
    if (number == CLanguageSort::kPlainCopy || number == CLanguageSort::kLocaleSort)
        return &gRegistry->null;
    for (const auto &e : gRegistry->entries)
        if (e.number == number)
            return e.table;
    return nullptr;
}
