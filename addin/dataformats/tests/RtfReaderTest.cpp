/*
 * Feeds small RTF strings to RtfToStyledString and compares the text, the style runs and the
 * return code that come back. Most tests go through Read, which supplies a default font and
 * returns the filled string, and several keep their inputs in a table with the RTF source printed
 * on failure. The last test runs StyledStringToRtf first, so that the writer and the reader are
 * checked against one another.
 */
#include "RtfReader.h"

#include <gtest/gtest.h>

#include <vector>

using namespace penroost;

namespace {

CFontSpec DefaultFont(std::u16string face = u"Times New Roman", int size = 12) {
    CFontSpec f;
    f.Set(face, 0, size, 0);
    return f;
}

// The string is returned whatever the reader reports, so a test can look at what was kept after an
// error. A caller that wants the result code passes rc; the others check the text alone.
CStyledString Read(const std::string &rtf, int *rc = nullptr, CFontSpec def = DefaultFont()) {
    CStyledString s;
    const int r = RtfToStyledString(rtf, 0, def, s);
    if (rc)
        *rc = r;
    return s;
}

TEST(RtfReader, RunsOfStyleChanges) {
    struct Case {
        const char *rtf;
        std::u16string text;
        std::vector<uint16_t> flags; // of each run
    } cases[] = {
        // The final paragraph mark is removed; unknown words are passed over.
        {"{\\rtf1\\unknownword a\\b b\\b0 c\\par}", u"abc", {0, kStyleBold, 0}},
        {"{a\\super b\\nosupersub c\\sub d\\sub0 e}",
         u"abcde",
         {0, kStyleSuperscript, 0, kStyleSubscript, 0}},
    };
    for (const Case &c : cases) {
        const CStyledString s = Read(c.rtf);
        EXPECT_EQ(s.Text(), c.text) << c.rtf;
        std::vector<uint16_t> flags;
        // Comparing whole vectors also checks the number of runs: "a", bold "b" and "c" must give
        // exactly three entries, with no empty or split run between them.
        for (size_t i = 0; i < s.Runs().GetSize(); ++i)
            flags.push_back(s.Runs()[i].flags);
        EXPECT_EQ(flags, c.flags) << c.rtf;
    }
}

TEST(RtfReader, CharactersFromEscapes) {
    struct Case {
        const char *rtf;
        std::u16string text;
    } cases[] = {
        {"{\\'e9}", u"\u00e9"},
        {"{\\'80 5}", u"\u20ac 5"},          // through the ANSI code page, not as a code point
        {"{\\ansicpg1251\\'c0}", u"\u0410"}, // the document's own code page
        {"{\\uc1\\u233?x}", u"\u00e9x"},     // the fallback character is skipped
        {"{\\u-3913?}", u"\uf0b7"},
        {"{\\uc2\\u233??y}", u"\u00e9y"},
        {"{a\\tab b\\~c\\emdash\\{\\}\\\\}", u"a\tb\u00a0c\u2014{}\\"},
        {"{\\bin3 xyzq}", u"q"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Read(c.rtf).Text(), c.text) << c.rtf;
}

// An unknown word marked with \* hides its whole group, while the same word without the mark is
// passed over and its group's text stays. \info needs no mark: its group is dropped along with the
// nested title.
TEST(RtfReader, SkippedDestinations) {
    EXPECT_EQ(Read("{a{\\*\\unknowndest hidden}b}").Text(), u"ab");
    EXPECT_EQ(Read("{a{\\unknowndest shown}b}").Text(), u"ashownb");
    EXPECT_EQ(Read("{a{\\info{\\title T}}b}").Text(), u"ab");
}

TEST(RtfReader, FontsSizesAndColours) {
    const std::string table = "{\\rtf1\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
                              "{\\f1\\fswiss\\fcharset0 Arial;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;}";
    // \plain and \fs19 each change the style between letters, so three letters give three runs.
    const CStyledString s = Read(table + "\\f1\\cf1 x\\plain y\\fs19 z}");
    ASSERT_EQ(s.Text(), u"xyz");
    ASSERT_EQ(s.Runs().GetSize(), 3u);
    EXPECT_EQ(s.Runs()[0].Face(), u"Arial");
    EXPECT_EQ(s.Runs()[1].Face(), u""); // back to the "\deff" font, which is the default face
    // \fs counts half points: 19 means 9.5 points, which is kept as the whole number 9.
    EXPECT_EQ(s.Runs()[2].size, 9);
    // Arial as the default face reads as an empty face.
    const CStyledString d = Read(table + "\\f1 x}", nullptr, DefaultFont(u"Arial"));
    EXPECT_EQ(d.Runs()[0].Face(), u"");
}

// An error stops the reading but does not clear the output. In the last case a colour word stands
// outside a colour table, so "a" is kept and "b" is never reached.
TEST(RtfReader, ErrorsKeepWhatWasRead) {
    struct Case {
        const char *rtf;
        int rc;
        std::u16string text;
    } cases[] = {
        {"{ab}}", kRtfStackUnderflow, u"ab"}, {"{ab", kRtfUnmatchedBrace, u"ab"},
        {"{a\\'zz}", kRtfInvalidHex, u"a"},   {"{a\\", kRtfEndOfFile, u"a"},
        {"{a\\red1 b}", kRtfBadTable, u"a"},
    };
    for (const Case &c : cases) {
        int rc = -1;
        EXPECT_EQ(Read(c.rtf, &rc).Text(), c.text) << c.rtf;
        EXPECT_EQ(rc, c.rc) << c.rtf;
    }
}

TEST(RtfReader, LongWordsAndFacesStayInBounds) {
    const std::string longWord(500, 'z');
    EXPECT_EQ(Read("{\\" + longWord + " x}").Text(), u"x");
    const std::string longFace(200, 'F');
    const CStyledString s = Read("{\\fonttbl{\\f1 " + longFace + ";}}\\f1 y}");
    // The 200-letter face name must be cut to at most 31 characters.
    EXPECT_LE(s.Runs()[0].Face().size(), 31u);
    std::string deep;
    // The reader has to follow 20000 nested groups and come back out of them with the innermost
    // text intact.
    for (int i = 0; i < 20000; ++i)
        deep += "{";
    deep += "q";
    for (int i = 0; i < 20000; ++i)
        deep += "}";
    EXPECT_EQ(Read(deep).Text(), u"q");
}

TEST(RtfReader, WriterOutputReadsBack) {
    CStyledString s;
    CWideStyleRun italic;
    italic.flags = kStyleItalic;
    s.AppendStyled(u"Journal \u00e9t\u00e9", 12, italic);
    CWideStyleRun sup;
    sup.flags = kStyleSuperscript;
    s.AppendStyled(u"2", 1, sup);
    CWideStyleRun arial;
    arial.SetFace(u"Arial");
    arial.size = 14;
    s.AppendStyled(u" {x}", 4, arial);
    // Writer and reader get the same default font, because a face equal to the default reads back
    // as an empty one. The first two runs name no face, so a different default here would make
    // them come back with one.
    const CFontSpec def = DefaultFont(u"Times New Roman", 10);
    const std::string rtf = StyledStringToRtf(s, def);
    CStyledString back;
    // Called directly and not through Read, because the second argument differs from the 0 that
    // Read passes.
    EXPECT_EQ(RtfToStyledString(rtf, 0xFDE90022, def, back), kRtfOk);
    EXPECT_EQ(back, s);
}

} // namespace
