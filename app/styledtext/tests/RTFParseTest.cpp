// Tests of the RTF reader: tokenising, groups, properties, fonts and errors,
// and of the text-level RTF rewriting helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RTFParse.h"
#include "RTFTextEdit.h"
#include "RTFValidChars.h"

namespace {

// Collects every reported character with the properties in force.
class Recorder : public RTFParse {
public:
    // A snapshot taken when the character is reported, so later property or font changes do not
    // alter what a test examines.
    struct Char {
        int ch;
        RTFCharProps props;
        std::string face;
    };
    // Clears the position and the recorded characters, so one recorder can read several texts in
    // turn.
    int Run(const std::string &rtf, bool direct) {
        fText = rtf;
        fPos = 0;
        fChars.clear();
        // The pointer is taken after fText is assigned, as the assignment may move the buffer. A
        // null source makes the parser read through GetChar and UngetChar instead.
        SetDirectSource(direct ? fText.c_str() : nullptr);
        return Parse();
    }
    // The cast keeps bytes from 0x80 up positive: 0xE9 is returned as 233. The end of the text is
    // reported as 0.
    int GetChar() override { return fPos < fText.size() ? static_cast<unsigned char>(fText[fPos++]) : 0; }
    void UngetChar() override {
        if (fPos > 0)
            --fPos;
    }
    void PutChar(int ch) override { fChars.push_back({ch, CharProps(), CurrentFontEntry().faceName}); }
    std::string Text() const {
        std::string s;
        for (const Char &c : fChars)
            s.push_back(static_cast<char>(c.ch));
        return s;
    }
    std::vector<Char> fChars;

private:
    std::string fText;
    size_t fPos = 0;
};

// One table row: the RTF text, the expected return value of Parse and the characters expected to
// be reported, including those before an error.
struct ParseCase {
    const char *name;
    const char *rtf;
    int result;
    const char *text;
};

// GoogleTest finds this overload through the namespace of ParseCase, so it must stay beside the
// type; failures then show the row's name.
void PrintTo(const ParseCase &c, std::ostream *os) {
    *os << c.name;
}

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

// Each row runs once from the direct buffer and once through the hooks, so a difference between
// the two reading paths shows up as a failure of one of them.
TEST_P(ParseTable, TextAndResultAgreeForBothSources) {
    const ParseCase &c = GetParam();
    for (bool direct : {true, false}) {
        Recorder r;
        EXPECT_EQ(r.Run(c.rtf, direct), c.result) << c.name << (direct ? " direct" : " hooks");
        EXPECT_EQ(r.Text(), std::string(c.text)) << c.name << (direct ? " direct" : " hooks");
    }
}

// Results used here are 1 for an extra group end, 3 for a missing one, 4 for a bad hex digit, 7
// for text ending inside a token and 8 for a refused \bin count. One blank after a control word is
// its delimiter, so of the two after \b0 one survives. In the row with a group inside a hex
// escape, the inner escape gives 0xAB and the outer one then takes "cd". Its expected literal is
// split because "ef" would otherwise extend the \xcd escape. Row names become test names, so they
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rtf, ParseTable,
    ::testing::Values(
        ParseCase{"plain", "{\\rtf1 Hello}", 0, "Hello"},
        ParseCase{"blankAfterWordIsDelimiter", "{\\rtf1\\b Hi\\b0  x}", 0, "Hi x"},
        ParseCase{"lineBreaksOfSourceDropped", "{\\rtf1 a\r\nb}", 0, "ab"},
        ParseCase{"characterWords", "{\\rtf1 a\\tab b\\par c\\line d\\{\\}\\\\}", 0, "a\tb\nc\nd{}\\"},
        ParseCase{"quotesAndDashes", "{\\rtf1 \\ldblquote x\\rdblquote \\lquote\\endash\\emdash\\bullet}", 0,
                  "\"x\"'\x96\x97\x95"},
        ParseCase{"hexEscape", "{\\rtf1 caf\\'e9}", 0, "caf\xe9"},
        ParseCase{"badHex", "{\\rtf1 x\\'g1}", 4, "x"},
        ParseCase{"hexEscapeResumesAfterGroupInsideIt", "{\\rtf1 \\'{\\'ab}cdef0123456789abcdef}", 0,
                  "\xab\xcd"
                  "ef0123456789abcdef"},
        ParseCase{"extraGroupEnd", "{\\rtf1 a}}b", 1, "a"},
        ParseCase{"missingGroupEnd", "{\\rtf1 abc", 3, "abc"},
        ParseCase{"starHidesUnknownDestination", "{\\rtf1 a{\\*\\unknowndest hidden}b}", 0, "ab"},
        ParseCase{"unknownWordWithoutStarKeepsText", "{\\rtf1 a{\\unknowndest shown}b}", 0, "ashownb"},
        ParseCase{"binSkipsBytes", "{\\rtf1 a\\bin3 xyzb}", 0, "ab"},
        ParseCase{"pictHidesGroup", "{\\rtf1 a{\\pict 0123abcd}b}", 0, "ab"},
        ParseCase{"colorTableSkipped", "{\\rtf1{\\colortbl;\\red255;}x}", 0, "x"},
        ParseCase{"endInsideControlWord", "{\\rtf1 a\\", 7, "a"},
        ParseCase{"endAfterMinus", "{\\rtf1 a\\li-", 7, "a"},
        ParseCase{"parAtVeryEnd", "{\\rtf1 a}\\par", 0, "a\n"},
        ParseCase{"unicodeFallbackIsText", "{\\rtf1 \\u8212?}", 0, "?"},
        ParseCase{"negativeBinIsAnError", "{\\rtf1 a\\bin-5 xyz}", 8, "a"},
        ParseCase{"hugeBinIsAnError", "{\\rtf1 a\\bin999999999 xyz}", 8, "a"},
        ParseCase{"binPastTheEndIsAnError", "{\\rtf1 a\\bin50 xyz}", 7, "a"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RTFParse, NestingDeeperThanTheLimitIsRefused) {
    Recorder r;
    // Exactly kMaxDepth open groups are still accepted, which fixes the limit as inclusive.
    std::string deep(RTFParse::kMaxDepth, '{');
    deep += "x" + std::string(RTFParse::kMaxDepth, '}');
    EXPECT_EQ(r.Run(deep, true), 0);
    EXPECT_EQ(r.Text(), "x");
    // The parser must give up with kStackOverflow before it reaches the "x", so nothing is
    // reported.
    std::string tooDeep(100000, '{');
    EXPECT_EQ(r.Run(tooDeep + "x", false), RTFParse::kStackOverflow);
    EXPECT_EQ(r.Text(), "");
}

TEST(RTFParse, CharacterPropertiesFollowControlWords) {
    Recorder r;
    ASSERT_EQ(
        r.Run(
            "{\\rtf1 a{\\b b\\i c}\\ul d\\ulnone\\super e\\nosupersub\\sub f\\dn0 g\\fs h\\fs30 i\\plain j}",
            true),
        0);
    // Each letter stands for its index, "a" for 0 to "j" for 9; the indexing below relies on all
    // ten being there.
    ASSERT_EQ(r.Text(), "abcdefghij");
    auto &c = r.fChars;
    EXPECT_EQ(c[0].props.bold, 0);
    EXPECT_EQ(c[1].props.bold, 1);
    EXPECT_EQ(c[2].props.italic, 1);
    EXPECT_EQ(c[3].props.bold, 0) << "group end restores";
    EXPECT_EQ(c[3].props.underline, 1);
    EXPECT_EQ(c[4].props.underline, 0);
    EXPECT_EQ(c[4].props.superscript, 1);
    EXPECT_EQ(c[5].props.superscript, 0);
    EXPECT_EQ(c[5].props.subscript, 1);
    // The \dn0 before "g" ends the subscript that \sub began.
    EXPECT_EQ(c[6].props.subscript, 0);
    EXPECT_EQ(c[7].props.fontSize, 24) << "fs without a number";
    // RTF counts font sizes in half points, so 30 is 15 points and the 24 above is 12.
    EXPECT_EQ(c[8].props.fontSize, 30);
    EXPECT_EQ(c[9].props.fontSize, 0) << "plain resets the size";
}

// A toggle word without a number switches on; the same word with 0 switches off.
TEST(RTFParse, BoldWithZeroParameterClearsBold) {
    Recorder r;
    ASSERT_EQ(r.Run("{\\rtf1\\b a\\b0 b}", true), 0);
    EXPECT_EQ(r.fChars[0].props.bold, 1);
    EXPECT_EQ(r.fChars[1].props.bold, 0);
}

TEST(RTFParse, DocumentFontsMapOntoTheFontTable) {
    Recorder r;
    const char *rtf =
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}\\f1 Hi\\f7 x}";
    ASSERT_EQ(r.Run(rtf, true), 0);
    ASSERT_EQ(r.Text(), "Hix");
    EXPECT_EQ(r.fChars[0].face, "Times New Roman");
    EXPECT_EQ(r.fChars[1].face, "Times New Roman");
    RTFFontEntry e;
    // The stored index is a position in the reader's font table, not the document's \f number, so
    // the entry is fetched with it directly.
    ASSERT_TRUE(r.GetFontEntry(r.fChars[0].props.fontIndex, e));
    EXPECT_EQ(e.family, 0x10);
    EXPECT_EQ(r.fChars[2].props.fontIndex, 0) << "an undeclared font number resolves to entry 0";
}

// \deff1 comes before the table that declares font 1, so it can be resolved only once the table
// has been read. "x" has no \f of its own, and \plain before "y" must return to this default
// rather than to entry 0.
TEST(RTFParse, DefaultFontBecomesCurrentAfterFontTable) {
    Recorder r;
    ASSERT_EQ(r.Run("{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1\\fmodern Courier New;}}x\\plain y}", true),
              0);
    EXPECT_EQ(r.fChars[0].face, "Courier New");
    EXPECT_EQ(r.fChars[1].face, "Courier New");
    EXPECT_EQ(r.GetDefaultFontIndex(), r.fChars[0].props.fontIndex);
}

TEST(RTFParse, FoundFontTakesMissingFamilyAndPitch) {
    Recorder r;
    int idx = r.LookupOrAddFont(RTFFontEntry{0, 0, 0, "Family Test Face"});
    // Asking for the same face again returns the same index and fills in the family and pitch that
    // were 0 in the stored entry.
    int again = r.LookupOrAddFont(RTFFontEntry{0, 0x30, 1, "Family Test Face"});
    EXPECT_EQ(idx, again);
    RTFFontEntry e;
    ASSERT_TRUE(r.GetFontEntry(idx, e));
    EXPECT_EQ(e.family, 0x30);
    EXPECT_EQ(e.pitch, 1);
    int sym = r.LookupOrAddFont(RTFFontEntry{0, 0x10, 2, "Symbol"});
    ASSERT_TRUE(r.GetFontEntry(sym, e));
    EXPECT_EQ(e.charSet, 2) << "character set comes from the installed-font registry";
}

TEST(RTFParse, FullFontTableMapsNewFacesToEntryZero) {
    // Room for three entries: Arial takes 0, "B" and "C" take 1 and 2, and "D" finds no place, so
    // it gets 0 and the count stays 3.
    RTFFontTable table(3);
    table.Add(RTFFontEntry{0, 0x20, 2, "Arial"});
    // Deriving gives the constructor access to UseFontTable. The table is declared first, so it
    // outlives the reader that points to it.
    class Private : public Recorder {
    public:
        explicit Private(RTFFontTable *t) { UseFontTable(t); }
    } r(&table);
    EXPECT_EQ(r.LookupOrAddFont(RTFFontEntry{0, 0, 0, "B"}), 1);
    EXPECT_EQ(r.LookupOrAddFont(RTFFontEntry{0, 0, 0, "C"}), 2);
    EXPECT_EQ(r.LookupOrAddFont(RTFFontEntry{0, 0, 0, "D"}), 0);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Find("C"), 2);
}

TEST(RTFParse, LongControlWordsAndFaceNamesAreCut) {
    Recorder r;
    std::string longWord(100, 'q');
    std::string longFace(300, 'F');
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0 " + longFace + ";}}\\" + longWord + " ok}";
    ASSERT_EQ(r.Run(rtf, true), 0);
    // The surplus letters of the overlong word are dropped with it and do not leak into the text.
    EXPECT_EQ(r.Text(), "ok");
    EXPECT_EQ(r.fChars[0].face.size(), 127u);
}

// Sizes are given in points, whereas the \fs tokens in the texts hold twice that number.
struct FontSizeCase {
    const char *in;
    int points;
    const char *out;
};

// The first token decides which value is replaced: with \fs20 first, a later \fs20 changes too but
// \fs30 stays. Tokens are compared whole, so replacing \fs2 leaves \fs24 alone although it begins
// the same way.
TEST(RTFTextEdit, SetFontSizeReplacesTheFirstSizeToken) {
    const FontSizeCase cases[] = {
        {"{\\rtf1\\fs20 a{\\fs20 b}}", 10, "{\\rtf1\\fs20 a{\\fs20 b}}"},
        {"{\\rtf1\\fs20 a{\\fs20 b}}", 12, "{\\rtf1\\fs24 a{\\fs24 b}}"},
        {"{\\rtf1\\fs20 a{\\fs30 b}}", 12, "{\\rtf1\\fs24 a{\\fs30 b}}"},
        {"{\\rtf1\\fs20 a{\\fs20 b}}", 0, "{\\rtf1 a{ b}}"},
        {"{\\rtf1\\fs2 a\\fs24 b}", 6, "{\\rtf1\\fs12 a\\fs24 b}"},
        {"{\\rtf1 no size}", 12, "{\\rtf1 no size}"},
    };
    for (const auto &c : cases) {
        std::string s = c.in;
        SetRTFFontSize(s, c.points);
        EXPECT_EQ(s, c.out) << c.in << " " << c.points;
    }
}

TEST(RTFTextEdit, DefaultFontNameRewritesTheFontTableEntry) {
    std::string s = "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman Symbol;}{\\f1\\fswiss\\fcharset0 Arial;}}x}";
    // \deff1 picks entry 1, whose family and character set words go along with the old name; entry
    // 0 is untouched.
    SetRTFDefaultFontName(s, "Times New Roman");
    EXPECT_EQ(s, "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman Symbol;}{\\f1 Times New Roman;}}x}");

    std::string e = "{\\rtf1\\ansi\\deff12{\\fonttbl{\\f12 Arial;}}x}";
    SetRTFDefaultFontName(e, "");
    EXPECT_EQ(e, "{\\rtf1\\ansi{\\fonttbl{\\f12 Arial;}}x}");

    // Two entries are renamed: font 0, because \deff names it, and font 1, because the normal
    // style uses it. The style keeps its \f1, and 11 points become \fs22.
    std::string both =
        "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\stylesheet{ \\f1 Normal;}}\\fs20 x}";
    SetRTFDefaultFontAndSize(both, "Garamond", 11);
    EXPECT_EQ(
        both,
        "{\\rtf1\\deff0{\\fonttbl{\\f0 Garamond;}{\\f1 Garamond;}}{\\stylesheet{ \\f1 Normal;}}\\fs22 x}");
}

// Digits are overwritten one for one, so 720 becomes 000 and the text keeps its length. In \ri-30
// the minus sign stands before the digits, and that value stays.
TEST(RTFTextEdit, ClearIndentsZeroesDigits) {
    std::string s = "\\li720\\ri-30\\fi360 x";
    ClearRTFIndents(s);
    EXPECT_EQ(s, "\\li000\\ri-30\\fi000 x");
}

TEST(RTFValidChars, SetsKeepInsertionOrderAndTablesStopAtFifteen) {
    CSetOfChar set("");
    set.AddRange('a', 'c');
    EXPECT_EQ(set.Text(), "abc");
    CSetOfChar b("b");
    // "b" is already a member and keeps its place in front; only "a" and "c" are appended.
    b.AddRange('a', 'c');
    EXPECT_EQ(b.Text(), "bac");
    CSetOfChar all;
    EXPECT_EQ(all.Text().size(), 256u);
    EXPECT_TRUE(all.Contains('\0'));

    CRTFValidChars table;
    // Twenty additions leave the first fifteen, so index 14 holds kind 14 and later ones replaced
    // nothing.
    for (int i = 0; i < 20; ++i)
        table.AddEntry(set, i, nullptr);
    EXPECT_EQ(table.GetCount(), 15);
    // A value that no entry has, so an unchanged output can be told from a stored kind.
    int kind = -5;
    table.GetEntry(15, nullptr, &kind, nullptr);
    EXPECT_EQ(kind, -5);
    table.GetEntry(14, nullptr, &kind, nullptr);
    EXPECT_EQ(kind, 14);
}

} // namespace
