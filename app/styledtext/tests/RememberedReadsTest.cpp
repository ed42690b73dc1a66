// Tests of what the string handlers remember between calls: codes read from a styled text are
// read again when the fonts or the default font changed, and the length of a text the handler
// wrote is the length a fresh reading gives.
#include <gtest/gtest.h>

#include <string>

#include "DBMStringHelper.h"

namespace {

const std::string kCourierText =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f3\\fmodern Courier;}}"
    "\\pard\\plain abc{\\f3 de}\\par}";

std::string Read(DBMStrHandler &h, const std::string &rtf, int dropTrailingBlanks = 0) {
    std::string text = rtf;
    return h.RTFToCodes(text, dropTrailingBlanks);
}

// The codes of abc in the default font, then "de" in font `index`.
std::string WithFont(int index) {
    return std::string("abc") + char(5) + char(index + 1) + "de" + char(6);
}

TEST(RememberedReads, ASecondReadGivesTheSameCodes) {
    DBMStrHandler h;
    const std::string first = Read(h, kCourierText);
    EXPECT_EQ(first, WithFont(2)); // Courier was added after Symbol and Arial
    EXPECT_EQ(Read(h, kCourierText), first);
    EXPECT_EQ(h.GetFontCount(), 3);
}

TEST(RememberedReads, ChangedFontsOrDefaultFontAreReadAgain) {
    DBMStrHandler h;
    ASSERT_EQ(Read(h, kCourierText), WithFont(2));

    // A table where Courier stands elsewhere: the text names a different index now.
    h.SetFontTable({RTFFontEntry{0, 0x30, 1, "Courier"}, RTFFontEntry{0, 0x20, 2, "Arial"}}, 1, 8);
    EXPECT_EQ(Read(h, kCourierText), WithFont(0));

    // The default font changes which runs need a font code (the final paragraph mark is in
    // Arial, so its line break stays).
    h.SetDefaultFont(0);
    std::string codes = Read(h, kCourierText);
    EXPECT_EQ(codes, std::string(1, char(5)) + char(2) + "abc" + char(6) + "de" + char(5) + char(2) + "\n" +
                         char(6));

    // Emptied and filled again with the same faces in another order.
    h.SetFontTable({RTFFontEntry{0, 0x20, 2, "Arial"}, RTFFontEntry{0, 0x30, 1, "Courier"}}, 0, 8);
    EXPECT_EQ(Read(h, kCourierText), WithFont(1));
}

TEST(RememberedReads, TrailingBlanksFollowTheRequest) {
    DBMStrHandler h;
    std::string rtf;
    h.CodesToRTF("abc  ", rtf);
    EXPECT_EQ(Read(h, rtf, 0), "abc  ");
    EXPECT_EQ(Read(h, rtf, 1), "abc");
    EXPECT_EQ(Read(h, rtf, 0), "abc  ");
}

TEST(RememberedReads, ADamagedTextKeepsItsStatus) {
    DBMStrHandler h;
    const std::string damaged = "{\\rtf1 abc\\'zz}";
    const std::string first = Read(h, damaged);
    const int status = h.GetLastParseStatus();
    ASSERT_NE(status, 0);
    Read(h, kCourierText);
    EXPECT_EQ(h.GetLastParseStatus(), 0);
    EXPECT_EQ(Read(h, damaged), first);
    EXPECT_EQ(h.GetLastParseStatus(), status);
}

// Codes that exercise everything the writer turns into RTF: styles, fonts, tabs, line
// breaks (also final ones), characters RTF escapes, stray control bytes and 8-bit text.
TEST(RememberedReads, WrittenLengthIsTheLengthReadBack) {
    const std::string cases[] = {
        "",
        "plain",
        std::string("a") + char(2) + "bold" + char(4) + " " + char(16) + "it" + char(17),
        std::string("x\ty\nz\n\n"),
        "\n",
        "back\\slash {braces} }{",
        std::string("ctl") + char(1) + char(8) + char(13) + char(31) + "end",
        std::string(1, char(5)) + char(1) + "abg" + char(6) + "text",
        std::string("caf\xE9 \xFC\xDF") + char(5) + char(99) + "unknown font" + char(6),
        std::string("cut") + char(5),
        std::string(1, char(21)) + char(20) + "12" + char(25) + char(23) + "  ",
    };
    DBMStringHelper writer;
    for (const std::string &codes : cases) {
        std::string rtf;
        writer.CodesToRTF(codes, rtf);
        DBMStringHelper fresh; // nothing remembered: reads the text
        EXPECT_EQ(writer.GetVisibleLength(rtf), fresh.GetVisibleLength(rtf)) << rtf;
    }
}

TEST(RememberedReads, FilteredTextLengthMatchesAFreshReading) {
    CRTFValidChars table;
    table.AddEntry(CSetOfChar("abcdefghijklmnopqrstuvwxyz \t\n"), 0, nullptr);
    DBMStringHelper h;
    std::string text = "keep THIS\nand\tthat\n\n";
    h.FilterCharacters(text, &table);
    DBMStringHelper fresh;
    EXPECT_EQ(h.GetVisibleLength(text), fresh.GetVisibleLength(text));
    EXPECT_EQ(h.GetVisibleLength(text), 14); // "keep \nand\tthat"
}

// Plain text that the filter keeps whole takes a shorter way; it must end as the styled form
// of the same text does, which is read character by character.
TEST(FilterCharacters, PlainTextEndsAsItsStyledForm) {
    CRTFValidChars letters;
    letters.AddEntry(CSetOfChar("abcdefghijklmnopqrstuvwxyz \t\n{}\\\xE9"), 0, nullptr);
    CRTFValidChars noLineBreak;
    noLineBreak.AddEntry(CSetOfChar("abc"), 0, nullptr);
    CRTFValidChars otherCharSet;
    otherCharSet.AddEntry(CSetOfChar("abc\n"), 2, nullptr);
    struct Case {
        const char *text;
        const CRTFValidChars *table;
    } cases[] = {
        {"abc def", &letters},
        {"", &letters},
        {"tab\tand\nbreak\n\n", &letters},
        {"{braces} and \\ caf\xE9", &letters},
        {"abc", &noLineBreak},
        {"", &noLineBreak},
        {"ab\nc", &noLineBreak},
        {"abc\n", &noLineBreak},
        {"ab c\t", &noLineBreak},
        {"abc", &otherCharSet},
        {"ab\x01c", &letters},
        {"drop THIS", &letters},
        {"any text at all\n", nullptr},
    };
    for (const Case &c : cases) {
        DBMStringHelper h;
        std::string plain = c.text;
        std::string styled;
        h.CodesToRTF(plain, styled);
        int droppedPlain = h.FilterCharacters(plain, c.table);
        int droppedStyled = h.FilterCharacters(styled, c.table);
        EXPECT_EQ(plain, styled) << c.text;
        EXPECT_EQ(droppedPlain, droppedStyled) << c.text;
        DBMStringHelper fresh;
        EXPECT_EQ(h.GetVisibleLength(plain), fresh.GetVisibleLength(plain)) << c.text;
    }
}

} // namespace

// A font table read before is taken from memory when the next text carries the same one:
// whatever the table holds (properties, a default font, skipped groups, escaped names, a
// font left without its semicolon, a number given twice, binary data, a second table), a
// text reads exactly as it does when its font table is read afresh.
TEST(RememberedReads, ARememberedFontTableReadsAsAFreshOne) {
    const std::string heads[] = {
        "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman\\fcharset2\\fprq2 "
        "Symbol;}{\\f1\\fswiss\\fcharset0\\fprq2 "
        "Arial;}}\\pard\\plain\\fs16 ",
        "{\\rtf1{\\fonttbl\\b{\\f0\\fnil Courier New;}\\i\\fs30}",
        "{\\rtf1{\\fonttbl\\deff2{\\f2 Times;}{\\f3\\fcharset2 Wingdings;}}",
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\froman{\\*\\panose 02020603050405020304}Times New "
        "Roman;}{\\f1\\fswiss "
        "Arial;}}",
        "{\\rtf1{\\fonttbl{\\f0 Odd\\{Name\\};}{\\f1 Caf\\'e9;}}",
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f4 Unfinished}}",
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f0 Courier;}}",
        "{\\rtf1{\\fonttbl{\\f0 A\\bin1 ;}}",
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\fonttbl{\\f1 Courier;}}",
        "{\\rtf1{\\fonttbl{\\f0 Arial;}",
    };
    const std::string bodies[] = {
        "plain text\\par}",
        "{\\f1 one}{\\f0 zero} \\b bold\\b0 and {\\f3 three} \\'e9\\par}",
        "\\f2 x{\\f4 y}}",
    };
    // Reads a text whose font table adds nothing to the handler's: the next table is read.
    const std::string other = "{\\rtf1{\\fonttbl{\\f0 Arial;}}x}";
    for (const std::string &head : heads)
        for (const std::string &first : bodies)
            for (const std::string &body : bodies) {
                if (&first == &body)
                    continue;
                DBMStrHandler warm, fresh;
                Read(warm, head + first);
                const std::string remembered = Read(warm, head + body);
                const int rememberedStatus = warm.GetLastParseStatus();
                Read(fresh, head + first);
                Read(fresh, other);
                EXPECT_EQ(Read(fresh, head + body), remembered) << head << body;
                EXPECT_EQ(fresh.GetLastParseStatus(), rememberedStatus) << head << body;
                EXPECT_EQ(fresh.GetFontCount(), warm.GetFontCount()) << head << body;
            }
}
