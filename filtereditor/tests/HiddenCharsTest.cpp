// Tests of the hidden-character convention and the pattern conversion: the
// visible and stored forms of every byte, and pattern texts against the runs
// they stand for, both ways.
#include <gtest/gtest.h>

#include "CapModel.h"
#include "OstrelHiddenChars.h"

namespace {

std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s;
}

TEST(HiddenChars, EveryStoredByteComesBackFromItsDisplayForm) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    std::string shown = DisplayText(all);
    EXPECT_EQ(StoredText(shown), all);
    // Hidden characters never show as themselves.
    for (char c : shown)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 32) << int(c);
}

TEST(HiddenChars, DisplayAndStoredFormsTable) {
    struct Case {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"\r", "\xB6"},
        {"\x14", "\xAC"},
        {" ", "\xB7"},
        {"A1  -", "A1\xB7\xB7-"},
        // Line feed and form feed keep their own bytes.
        {"\n", "\xA4"
               "0A"},
        {"\f", "\xA4"
               "0C"},
        {"\r\n", "\xB6\xA4"
                 "0A"},
        // The glyphs as literals and the escape mark itself.
        {"\xB6", "\xA4\xB6"},
        {"\xAC", "\xA4\xAC"},
        {"\xB7", "\xA4\xB7"},
        {"\xA4", "\xA4\xA4"},
        {"\xA4"
         "0A",
         "\xA4\xA4"
         "0A"},
        {std::string("\0", 1), "\xA4"
                               "00"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DisplayText(c.stored), c.shown);
        EXPECT_EQ(StoredText(c.shown), c.stored);
    }
}

TEST(HiddenChars, TypedGlyphsBecomeTheirCharacters) {
    EXPECT_EQ(StoredText("\xB6TI\xB7-\xAC"), "\rTI -\x14");
    // A mark that starts no escape is a plain character.
    EXPECT_EQ(StoredText("\xA4x"), "\xA4x");
    EXPECT_EQ(StoredText("\xA4"), "\xA4");
    EXPECT_EQ(StoredText("\xA4"
                         "7F"),
              "\xA4"
              "7F");
    EXPECT_TRUE(IsHiddenChar('\n'));
    EXPECT_TRUE(IsHiddenChar(' '));
    EXPECT_FALSE(IsHiddenChar('\t'));
    EXPECT_EQ(ToDisplayChar('\f'), '\xB6');
}

std::string Describe(const CCapCharRun &run) {
    std::string out;
    for (const CCapCharSet &set : run.fSets)
        out += "[" + std::to_string(set.fKind) + ":" + std::to_string(set.fCount) + ":" +
               (set.fKind == 0 || set.fKind == 9 ? std::string(set.fChars.View()) : std::string()) + "]";
    return out;
}

TEST(Patterns, TextAndRunsTable) {
    const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Case {
        std::string text;  // visible form as typed
        std::string runs;  // kind:count:members of each run
        std::string shown; // the text shown again ("" = the same)
    } cases[] = {
        {"\\u\\u\xB7\xB7-\xB7", "[1:2:][0:4:  - ]", ""},
        {"\\[abc\\u]", "[9:1:abc" + upper + "]", "\\[abc" + upper + "]"},
        {"\\[aab]", "[9:1:ab]", "\\[ab]"},
        {"\\*", "[4:1:]", ""},
        {"\\[\\*]", "[9:1:\\*]", ""},
        {"\\\\u", "[0:2:\\u]", ""},
        {"\\$", "[0:1:\\$]", ""},
        {"\\0", "[0:1:" + std::string("\0", 1) + "]", ""},
        {"]", "[0:1:]]", ""},
        {"\\[\\]x]", "[9:1:]x]", ""},
        {"$*#", "[0:3:$*#]", ""},
        {"\\n\\n\\n\\n", "[3:4:]", ""},
        {"\\a\\b\\c\\d\\l", "[5:1:][6:1:][7:1:][8:1:][2:1:]", ""},
        {"\xB6TY\xB7\xB7-\xB7", "[0:7:\rTY  - ]", ""},
        {"\\[ab", "[9:1:ab]", "\\[ab]"},
        // Literal glyphs and line feeds written with the escape mark stay literal.
        {"\xA4\xB6\xA4\xAC\xA4\xB7", "[0:3:\xB6\xAC\xB7]", ""},
        {"x\xA4"
         "0Ay",
         "[0:3:x\ny]", ""},
        {"\\[\xA4\xB6]", "[9:1:\xB6]", ""},
    };
    for (const Case &c : cases) {
        CCapCharRun run;
        ASSERT_TRUE(TextToPattern(c.text, run)) << c.text;
        EXPECT_EQ(Describe(run), c.runs) << c.text;
        EXPECT_EQ(PatternToText(run), c.shown.empty() ? c.text : c.shown) << c.text;
    }
}

TEST(Patterns, ClassRunsMatchLikeLoadedOnes) {
    // The engine matches a class run by its members, as a loaded filter has them.
    CCapCharRun run;
    TextToPattern("\\u", run);
    ASSERT_EQ(run.fSets.size(), 1u);
    EXPECT_EQ(run.fSets[0].fChars.View(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST(Patterns, EscapeItems) {
    EXPECT_EQ(MatchEscapeItem("\\*", 0, true), 19);
    EXPECT_EQ(MatchEscapeItem("\\\\", 0, true), 4);
    EXPECT_EQ(MatchEscapeItem("\\$", 0, false), 9);
    EXPECT_EQ(MatchEscapeItem("x", 0, true), 0);
    EXPECT_EQ(EscapeLiteral("a\\b]", false), "a\\\\b]");
    EXPECT_EQ(EscapeLiteral("a]", true), "a\\]");
    EXPECT_EQ(GetEscapeItem(12).command, 32803);
    EXPECT_EQ(GetEscapeSubmenu(2), (std::vector<int>{1, 2}));
}

} // namespace
