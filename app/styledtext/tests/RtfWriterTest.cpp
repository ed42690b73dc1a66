// The RTF writer for styled strings.
#include <gtest/gtest.h>

#include "CRTFFromStyledString.h"

namespace {

// Converts styled strings to RTF and compares the result with literal text. The expected output of
// the table test is the shared head, which embeds these seven faces, followed by the row's own
// body. The later tests convert twice with one writer to show what it keeps between calls, the
// font table, and what it starts anew, the character styles.
const std::string kFonts =
    "{\\f1\\fswiss Arial;}{\\f2\\fmodern Courier New;}{\\f3\\froman MS Serif;}"
    "{\\f4\\fswiss MS Sans Serif;}{\\f5\\fdecor Symbol;}{\\f6\\froman Times New Roman;}"
    "{\\f7\\fdecor Wingdings;}";
// Opens the document group but does not close it; the last brace of each body does.
const std::string kHead = "{\\rtf1\\ansi\\deff1\\deflang1033{\\fonttbl" + kFonts +
                          "}\r\n\r\n\\sectd\r\n\\widowctrl\r\n\\pard\\plain\r\n\r\n";

CStyledString Styled(const std::vector<std::pair<std::string, CStyleRun>> &pieces) {
    CStyledString s;
    for (const auto &[text, run] : pieces)
        s.AppendStyled(text.data(), static_cast<int>(text.size()), run);
    return s;
}

// With no face and size 0 the run is written in font 1 without an \fs word.
CStyleRun MakeRun(uint16_t flags, const char *face = "", int16_t size = 0) {
    CStyleRun r;
    r.Set(flags, size, face, 0);
    return r;
}

TEST(RtfWriter, Cases) {
    struct Case {
        const char *what;
        CStyledString text;
        std::string body;
    } cases[] = {
        {"plain", CStyledString("plain text"), "plain text}"},
        {"bold arial 12", Styled({{"B", MakeRun(0x001, "Arial", 12)}}), "{\\f1\\fs24\\b B}}"},
        {"escapes", CStyledString("a{b}c\\d"), "a\\{b\\}c\\\\d}"},
        {"high byte", CStyledString("caf\xe9"), "caf\\'e9}"},
        {"super and sub", Styled({{"x", MakeRun(0x300)}}), "{\\f1\\super x}}"},
        {"tab and form feed", CStyledString("a\tb\fc"), "a\\tab b\\page \r\nc}"},
        {"CR LF is one paragraph", CStyledString("a\r\nb\rc\nd"), "a\r\n\\par b\r\n\\par c\r\n\\par d}"},
    };
    // One writer serves all rows; none brings a new face, so the head stays the same.
    CRTFFromStyledString writer;
    for (const Case &c : cases) {
        std::string out;
        EXPECT_EQ(writer.Convert(out, c.text), 0);
        EXPECT_EQ(out, kHead + c.body) << c.what;
    }
}

// Garamond takes the next number, 8, and is still listed when the second text does not use it.
TEST(RtfWriter, NewFaceStaysInLaterTables) {
    CRTFFromStyledString writer;
    std::string out;
    writer.Convert(out, Styled({{"x", MakeRun(0, "Garamond")}}));
    EXPECT_NE(out.find("{\\f8\\fnil Garamond;}"), std::string::npos);
    EXPECT_NE(out.find("{\\f8 x}"), std::string::npos);
    writer.Convert(out, CStyledString("y"));
    EXPECT_NE(out.find("{\\f8\\fnil Garamond;}"), std::string::npos);
}

TEST(RtfWriter, EachConversionStartsPlain) {
    CRTFFromStyledString writer;
    std::string first, second;
    writer.Convert(first, Styled({{"b", MakeRun(0x001)}}));
    writer.Convert(second, Styled({{"b", MakeRun(0x001)}}));
    EXPECT_EQ(first, second);
    // Equality alone would also hold if both outputs lacked the bold word.
    EXPECT_NE(second.find("{\\f1\\b b}"), std::string::npos);
}

} // namespace
