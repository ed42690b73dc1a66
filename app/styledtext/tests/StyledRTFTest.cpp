// Tests of the conversion between RTF and styled strings.
#include <gtest/gtest.h>

#include "CSStrRTFConverter.h"

namespace {

// Builds the expected opening from the converter's own font table, so the expectations hold
// whatever fonts it lists. \deff appears only for a nonzero default font number.
std::string Header(const CSStrRTFConverter &c) {
    std::string s = "{\\rtf1\\ansi ";
    if (c.GetDefaultFontNumber() != 0)
        s += "\\deff" + std::to_string(c.GetDefaultFontNumber());
    s += "{\\fonttbl";
    for (int i = 0; i < c.FontTable().Count(); ++i) {
        const RTFFontEntry &e = c.FontTable().At(i);
        s += "{\\f" + std::to_string(i) + RTFFamilyWord(e.family) + "\\fcharset" + std::to_string(e.charSet) +
             "\\fprq" + std::to_string(e.pitch) + " " + e.faceName + ";}";
    }
    return s + "}\\pard\\plain\\fs20 ";
}

CStyleRun Styled(uint16_t flags, int16_t size = 0, const char *face = "") {
    CStyleRun r;
    r.Set(flags, size, face, 0);
    return r;
}

TEST(StyledRTF, WritesTheDocumentTheRunsDescribe) {
    CSStrRTFConverter c;
    std::string out;
    // A string without runs still gives a complete document: the header, one \par and the closing
    // brace.
    c.WriteStyledString(out, CStyledString());
    EXPECT_EQ(out, Header(c) + "\\par}");

    CStyledString s("a\\{}\n");
    s.AppendStyled("xy", 2, Styled(kStyleBold));
    // The face is not in the font table, so this run is written with the default font's number.
    s.AppendStyled("z", 1, Styled(kStyleItalic | kStyleSuperscript, 16, "No Such Face"));
    c.WriteStyledString(out, s);
    std::string deff = std::to_string(c.GetDefaultFontNumber());
    // The plain run stands outside any group, and its "\n" becomes "\par ". Each styled run gets a
    // group of its own that names its font; \fs appears only where the run has a size, as with 16
    // here.
    EXPECT_EQ(out, Header(c) + "a\\\\\\{\\}\\par {\\f" + deff + "\\b xy}{\\f" + deff +
                       "\\fs16\\i\\super z}\\par}");
}

TEST(StyledRTF, RoundTripKeepsTextAndStyles) {
    CSStrRTFConverter c;
    CStyledString s("plain ");
    s.AppendStyled("bold", 4, Styled(kStyleBold));
    s.AppendStyled(" under", 6, Styled(kStyleUnderline));
    s.AppendStyled("2", 1, Styled(kStyleSubscript));
    s.AppendStyled("big", 3, Styled(0, 28));
    s.AppendStyled("ar", 2, Styled(0, 0, "Arial"));
    std::string rtf;
    c.WriteStyledString(rtf, s);
    CStyledString back;
    // The 1 drops the final \par that the writer adds. With 0 the text read back would end in an
    // extra "\n" and differ from s.
    EXPECT_EQ(c.ParseToStyledString(back, rtf, 1), 0);
    EXPECT_EQ(back, s);
}

TEST(StyledRTF, TrimAndSuperscriptSize) {
    CSStrRTFConverter c;
    CStyledString out;
    const char *rtf = "{\\rtf1 abc\\par}";
    EXPECT_EQ(c.ParseToStyledString(out, rtf, 1), 0);
    EXPECT_EQ(out.GetText(), "abc");
    EXPECT_EQ(c.ParseToStyledString(out, rtf, 0), 0);
    EXPECT_EQ(out.GetText(), "abc\n");
    // Text made up of line breaks alone is trimmed to nothing, and no empty run is left behind.
    EXPECT_EQ(c.ParseToStyledString(out, "{\\rtf1 \\par\\par}", 1), 0);
    EXPECT_EQ(out.GetRunCount(), 0);

    EXPECT_EQ(c.ParseToStyledString(out, "{\\rtf1 x{\\fs30\\super 2}}", 1), 0);
    ASSERT_EQ(out.GetRunCount(), 2);
    // The \fs30 given along with \super is not kept: the run reports size 0 and only the
    // superscript flag.
    EXPECT_EQ(out.GetRuns()[1].size, 0);
    EXPECT_EQ(out.GetRuns()[1].flags, kStyleSuperscript);
}

TEST(StyledRTF, DamagedRTFNeverLosesText) {
    CSStrRTFConverter c;
    CStyledString out;
    // Missing final group end: everything read is kept, and the status says so.
    EXPECT_EQ(c.ParseToStyledString(out, "{\\rtf1 ab{\\b cd}ef", 1), RTFParse::kUnmatchedBrace);
    EXPECT_EQ(out.GetText(), "abcdef");
    // The reader stops inside the text: the original comes back as plain text.
    const char *broken = "{\\rtf1 ab\\'zz cd}";
    EXPECT_EQ(c.ParseToStyledString(out, broken, 1), RTFParse::kInvalidHex);
    EXPECT_EQ(out.GetText(), broken);
    // The second closing brace has no group to end, so the whole source comes back as text, "tail"
    // included.
    EXPECT_EQ(c.ParseToStyledString(out, "{\\rtf1 a}}tail", 1), RTFParse::kStackUnderflow);
    EXPECT_EQ(out.GetText(), "{\\rtf1 a}}tail");
}

TEST(StyledRTF, ADamagedTextDoesNotFormatTheNextOne) {
    // Both texts must go through the same converter, or bold left over from the first could not
    // show in the second.
    CSStrRTFConverter c;
    CStyledString out;
    EXPECT_EQ(c.ParseToStyledString(out, "{\\rtf1\\b abc", 1), RTFParse::kUnmatchedBrace);
    EXPECT_EQ(out.GetRuns()[0].flags, kStyleBold);
    EXPECT_EQ(c.ParseToStyledString(out, "{\\rtf1 xyz}", 1), 0);
    // Stops the test here if the count is wrong, since the next line indexes the first run.
    ASSERT_EQ(out.GetRunCount(), 1);
    EXPECT_EQ(out.GetRuns()[0].flags, 0);
}

TEST(StyledRTF, SharedConverterAndDefaults) {
    CStyledString out;
    EXPECT_EQ(RTFToStyledString(out, "{\\rtf1\\b hi}", 1), 0);
    EXPECT_EQ(out.GetRuns()[0].flags, kStyleBold);
    std::string rtf;
    EXPECT_EQ(StyledStringToRTF(rtf, out), 0);
    // Only the end of the group is matched, so the test does not depend on the shared converter's
    // font numbers.
    EXPECT_NE(rtf.find("\\b hi}"), std::string::npos);

    CSStrRTFConverter c;
    EXPECT_EQ(c.SetDefaultFontAndSize("Garamond", 0), 1);
    EXPECT_EQ(c.FontTable().At(c.GetDefaultFontNumber()).faceName, "Garamond");
    // Size 0 leaves the default size alone: 20 half-points, the \fs20 that Header expects.
    EXPECT_EQ(c.GetDefaultSize(), 20);
}

} // namespace
