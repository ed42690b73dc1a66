// Tests of the language sort keys: the key layout, the sort orders of each
// language, selection and archiving, the lead-byte encoders, the word-prefix
// measure, and the collation keys by sort method under a pinned locale.
#include "CLanguageSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Windows-1252 text to lead-byte form (every byte above 127 gets 0x81).
std::string Lead(const std::string &western) {
    std::string out;
    for (unsigned char c : western) {
        if (c > 127)
            out.push_back('\x81');
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string Key(int language, const std::string &text, int flags = 0, int n = 256) {
    CLanguageSort sort(language);
    std::vector<char> buf(static_cast<size_t>(n) + 8, '\x7F');
    sort.MakeSortKey(buf.data(), n, Lead(text).c_str(), flags);
    return std::string(buf.data());
}

std::string Hex(const std::string &s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

TEST(CLanguageSort, KeyLayout) {
    // No accents: primary, two separators, tertiary.
    EXPECT_EQ(Hex(Key(1, "abc")), "41 42 43 01 01 03 03 03 ");
    // All upper case as well: the trailing separators go, the primaries stay.
    EXPECT_EQ(Hex(Key(1, "ABC")), "41 42 43 ");
    // Abc and abc differ at the tertiary level only.
    EXPECT_EQ(Hex(Key(1, "Abc")), "41 42 43 01 01 02 03 03 ");
    EXPECT_EQ(Key(1, "Abc", 2), Key(1, "abc", 2));
    // M\xFCller and Muller differ at the secondary level only.
    EXPECT_EQ(Hex(Key(1, "M\xFCller")), "4D 55 4C 4C 45 52 01 02 06 02 02 02 02 01 02 03 03 03 03 03 ");
    EXPECT_LT(Key(1, "Muller"), Key(1, "M\xFCller"));
    EXPECT_EQ(Key(1, "M\xFCller", 1), Key(1, "Muller", 1));
    // Expansions: \xC6 is AE, \xDF is ss.
    EXPECT_EQ(Key(1, "\xC6", 3), "AE");
    EXPECT_EQ(Key(1,
                  "Stra\xDF"
                  "e",
                  3),
              "STRASSE");
    // Empty text gives an empty key.
    EXPECT_EQ(Key(1, ""), "");
}

TEST(CLanguageSort, KeysRespectTheSize) {
    for (int n : {1, 2, 3, 4, 5, 8, 13}) {
        std::vector<char> buf(64, '\x7F');
        CLanguageSort sort(1);
        sort.MakeSortKey(buf.data(), n, Lead("M\xFCller und S\xF6hne").c_str(), 0);
        EXPECT_LE(std::strlen(buf.data()), static_cast<size_t>(std::max(0, n - 2))) << n;
        for (int k = n; k < 64; ++k)
            ASSERT_EQ(buf[static_cast<size_t>(k)], '\x7F') << n; // nothing written past the size
    }
    // Plain copy: at most n - 1 bytes.
    EXPECT_EQ(Key(255, "0123456789", 0, 5), "0123");
}

TEST(CLanguageSort, SymbolAndUntabledTextKeepLeadAndCode) {
    CLanguageSort sort(1);
    char buf[32];
    sort.MakeSortKey(buf, sizeof buf,
                     "\x83"
                     "a\x83"
                     "b",
                     3);
    EXPECT_EQ(Hex(buf), "83 61 83 62 ");
    sort.MakeSortKey(buf, sizeof buf, "x\x83", 3); // a lead byte cut off at the end
    EXPECT_EQ(Hex(buf), "58 83 ");
}

// Each row lists texts in their expected order under one language.
TEST(CLanguageSort, SortOrdersPerLanguage) {
    struct Case {
        int language;
        std::vector<std::string> ordered;
    } cases[] = {
        {1,
         {"Apple", "apple", "\xE1pple", "Banana", "zebra", "\xDEorn",
          "\xD0"
          "ed"}},
        {1, {"Muller", "M\xFCller", "Mullers"}},
        {8, {"cuna", "chico", "dama"}}, // Spanish: CH after C
        {8, {"luz", "llama", "mano"}},  // LL after L
        {8,
         {"nube",
          "\xF1"
          "and\xFA",
          "oso"}},                      // \xD1 after N
        {2, {"hrad", "chata", "izba"}}, // Czech: CH after H
        {2,
         {"Sova",
          "\x8A"
          "ance",
          "Tma"}}, // \x8A after S in the Western table
        {3,
         {"Zurich", "Z\xFCrich",
          "\xC6"
          "ble",
          "\xC4"
          "ble",
          "\xD8"
          "l",
          "\xD6"
          "l",
          "\xC5rhus"}},
        {3,
         {"Xylo",
          "\xDC"
          "ber",
          "Yes", "Zoo"}},              // Danish: \xDC with Y
        {4, {"Vaxa", "Wbxa", "Vcxa"}}, // Finnish: V and W equal at first
        {4,
         {"Zoo",
          "\xC5"
          "bo",
          "\xC4"
          "ra",
          "\xD6"
          "rn",
          "\xD8"
          "y"}},
        {5, {"cote", "c\xF4te", "cot\xE9", "c\xF4t\xE9"}}, // French: accents from the end
        {7,
         {"Oz",
          "\xD3"
          "d",
          "Pa"}}, // Polish: \xD3 after O
        {9, {"Apple", "Zoo"}},
    };
    for (const Case &c : cases) {
        for (size_t k = 0; k + 1 < c.ordered.size(); ++k)
            EXPECT_LT(Key(c.language, c.ordered[k]), Key(c.language, c.ordered[k + 1]))
                << "language " << c.language << ": " << c.ordered[k] << " < " << c.ordered[k + 1];
    }
    // Danish: \xC5rhus sorts after Z\xFCrich; in the general order it does not.
    EXPECT_GT(Key(3, "\xC5rhus"), Key(3, "Z\xFCrich"));
    EXPECT_LT(Key(1, "\xC5rhus"), Key(1, "Z\xFCrich"));
}

TEST(CLanguageSort, EastEuropeanAndCyrillicTables) {
    CLanguageSort polish(7), czech(2), russian(9);
    const struct Case {
        const char *what;
        CLanguageSort &sort;
        const char *first, *second;
        int mode;
        int order; // of the first's key against the second's: -1, 0 or 1
    } cases[] = {
        // Polish in code page 1250: \xA3 (L with stroke) after L, before M.
        {"Polish L before L with stroke", polish, "Lata",
         "\x9B\xA3"
         "ata",
         1, -1},
        {"Polish M after L with stroke", polish, "Mata",
         "\x9B\xA3"
         "ata",
         1, 1},
        // Czech: \xC8 (C with caron) after C, \x8E (Z with caron) after Z.
        {"Czech C before C with caron", czech, "Cuk",
         "\x9B\xC8"
         "ap",
         1, -1},
        {"Czech Z before Z with caron", czech, "Zub",
         "\x9B\x8E"
         "aba",
         1, -1},
        // Russian in code page 1251: \xE0 (a) sorts with \xC0 (A), before \xE1 (b).
        {"Russian a with A", russian, "\x99\xE0", "\x99\xC0", 3, 0},
        {"Russian a before b", russian, "\x99\xE0", "\x99\xE1", 3, -1},
    };
    for (const Case &c : cases) {
        char a[64], b[64];
        c.sort.MakeSortKey(a, 64, c.first, c.mode);
        c.sort.MakeSortKey(b, 64, c.second, c.mode);
        const int order = std::string(a).compare(b);
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.what;
    }
}

TEST(CLanguageSort, SelectionVersionsAndArchive) {
    struct Case {
        int number;
        int result;
        int selected;
        int version;
    } cases[] = {{1, 1, 1, 1},     {2, 1, 2, 4},     {3, 1, 3, 3},   {4, 1, 4, 2},
                 {5, 1, 5, 1},     {7, 1, 7, 3},     {8, 1, 8, 1},   {9, 1, 9, 1},
                 {254, 1, 254, 2}, {255, 1, 255, 0}, {6, 0, 255, 0}, {77, 0, 255, 0}};
    for (const Case &c : cases) {
        CLanguageSort s(1);
        EXPECT_EQ(s.SetLanguage(c.number), c.result) << c.number;
        EXPECT_EQ(s.GetLanguage(), c.selected) << c.number;
        EXPECT_EQ(s.GetVersion(), c.version) << c.number;
    }
    const char *names[] = {"General", "Czech",  "Danish and Norwegian", "Finnish and Swedish",
                           "French",  "Polish", "Russian (Cyrillic)",   "Spanish (Traditional)"};
    const int numbers[] = {1, 2, 3, 4, 5, 7, 9, 8};
    ASSERT_EQ(CLanguageSort::GetLanguageCount(), 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_STREQ(CLanguageSort::GetLanguageName(k), names[k]);
        EXPECT_EQ(CLanguageSort::GetLanguageNumber(k), numbers[k]);
    }

    std::vector<uint8_t> bytes;
    CLanguageSort(2).Serialize(bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 0, 4, 0}));
    // A loaded object remembers the stored version and tells the current one.
    const uint8_t old[] = {2, 0, 3, 0};
    CLanguageSort loaded;
    ASSERT_TRUE(loaded.Serialize(old, sizeof old));
    EXPECT_EQ(loaded.GetLanguage(), 2);
    EXPECT_EQ(loaded.GetStoredVersion(), 3);
    EXPECT_EQ(loaded.GetVersion(), 4);
    EXPECT_FALSE(loaded.Serialize(old, 3));
}

TEST(CLanguageSort, FontEncoders) {
    char buf[64];
    EncodeFontCodesAsBytes(buf, sizeof buf,
                           "a\xE9\x05\x01"
                           "b\x06"
                           "c\x05\x02\xE9");
    EXPECT_EQ(Hex(buf), "61 81 E9 83 62 63 81 E9 ");
    // A lead byte is never left without its code at the size limit.
    EncodeFontCodesAsBytes(buf, 4, "a\xE9");
    EXPECT_EQ(Hex(buf), "61 ");

    TFontRun plain, symbol, central;
    plain.fLength = 2;
    std::strcpy(plain.fFaceName, "Times New Roman");
    symbol.fLength = 2;
    std::strcpy(symbol.fFaceName, "SYMBOL");
    central.fLength = 1;
    std::strcpy(central.fFaceName, "Arial CE");
    EncodeFontRunsAsBytes(buf, sizeof buf,
                          "a\xE9"
                          "ab\xA3"
                          "z",
                          {plain, symbol, central});
    EXPECT_EQ(Hex(buf), "61 81 E9 83 61 83 62 9B A3 7A ");

    EXPECT_EQ(GetFontCharset("Symbol"), 2);
    EXPECT_EQ(GetFontCharset("Arial CYR"), 204);
    EXPECT_EQ(GetFontCharset("Arial"), 0);
    EXPECT_EQ(GetFontCharset(""), 0);
    EXPECT_EQ(LeadByteForCharset(238), 0x9B);
    EXPECT_EQ(LeadByteForCharset(77), 0xFF);
}

TEST(CLanguageSort, SortablePrefix) {
    struct Case {
        std::string text;
        int start, end;
    } cases[] = {
        {"  \"Hello world", 3, 8},
        {"...", 3, 3},
        {"", 0, 0},
        {Lead("\xAB\xC9t\xE9\xBB"), 2, 7},    // guillemets skipped, accented letters kept
        {std::string("(\x81\xA0x", 4), 1, 4}, // a no-break space ends the skip and joins the word
        {std::string("-\x83"
                     "a\x83"
                     "b+",
                     6),
         1, 5},                                        // Symbol letters are word characters
        {std::string("-\x99\xC0\x99\xC1 x", 7), 1, 5}, // a set without a class table joins the word
    };
    for (const Case &c : cases) {
        int start = -1, end = -1;
        MeasureSortablePrefix(c.text.c_str(), &start, &end);
        EXPECT_EQ(start, c.start) << Hex(c.text);
        EXPECT_EQ(end, c.end) << Hex(c.text);
    }
}

class CollationKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SetSortLocale("C.UTF-8"));
        InitLanguageSorting();
    }
    void TearDown() override { FreeLanguageSorting(); }
};

TEST_F(CollationKeyTest, LocaleTables) {
    EXPECT_EQ(gLocaleUpperCase[0], 0);
    EXPECT_EQ(gLocaleUpperCase[static_cast<uint8_t>('a')], 'A');
    EXPECT_EQ(gLocaleUpperCase[0xE9], 0xC9); // \xE9 to \xC9
    EXPECT_EQ(gLocaleUpperCase[static_cast<uint8_t>('1')], '1');
    EXPECT_EQ(gLocaleCollationRanks[5], 255);
    // Under C.UTF-8 letters rank in code point order.
    EXPECT_LT(gLocaleCollationRanks[static_cast<uint8_t>('A')],
              gLocaleCollationRanks[static_cast<uint8_t>('B')]);
    EXPECT_LT(gLocaleCollationRanks[static_cast<uint8_t>('Z')], gLocaleCollationRanks[0xC9]);
}

TEST_F(CollationKeyTest, Methods) {
    char text[64];
    // Method 0: rank of the upper-case form, byte for byte.
    std::strcpy(text, "ab");
    EXPECT_EQ(MakeCollationKey(text, sizeof text, 0, 0, gLocaleCollationRanks, gLocaleUpperCase), 2);
    EXPECT_EQ(static_cast<uint8_t>(text[0]), gLocaleCollationRanks[static_cast<uint8_t>('A')]);
    EXPECT_EQ(static_cast<uint8_t>(text[1]), gLocaleCollationRanks[static_cast<uint8_t>('B')]);
    // Method 1: the locale transform of the upper-cased text, within the buffer.
    std::strcpy(text, "abc");
    EXPECT_EQ(MakeCollationKey(text, sizeof text, 1, 0, gLocaleCollationRanks, gLocaleUpperCase), 0);
    char other[64] = "ABC";
    MakeCollationKey(other, sizeof other, 1, 0, gLocaleCollationRanks, gLocaleUpperCase);
    EXPECT_STREQ(text, other);
    char small[8] = "abcdefg";
    MakeCollationKey(small, sizeof small, 1, 0, gLocaleCollationRanks, gLocaleUpperCase);
    EXPECT_LT(std::strlen(small), sizeof small);
    // Method 2: the general language key, primary and secondary levels.
    std::strcpy(text, "M\xFCller");
    EXPECT_EQ(MakeCollationKey(text, sizeof text, 2, 1, gLocaleCollationRanks, gLocaleUpperCase), 0);
    EXPECT_EQ(Hex(text), "4D 55 4C 4C 45 52 01 02 06 02 02 02 02 ");
    // Other methods do nothing.
    std::strcpy(text, "abc");
    EXPECT_EQ(MakeCollationKey(text, sizeof text, 7, 0, gLocaleCollationRanks, gLocaleUpperCase), 5);
    EXPECT_STREQ(text, "abc");
}

TEST_F(CollationKeyTest, LocaleSortKey) {
    CLanguageSort locale(254);
    char a[64], b[64];
    locale.MakeSortKey(a, sizeof a, "abc", 0);
    locale.MakeSortKey(b, sizeof b, "abd", 0);
    EXPECT_LT(std::string(a), std::string(b));
    locale.MakeSortKey(a, sizeof a, "ABC", 2);
    locale.MakeSortKey(b, sizeof b, "abc", 2);
    EXPECT_STREQ(a, b); // case does not count with flag bit 1
    locale.MakeSortKey(a, 3, "abcdef", 0);
    EXPECT_LE(std::strlen(a), 2u);
}

} // namespace
