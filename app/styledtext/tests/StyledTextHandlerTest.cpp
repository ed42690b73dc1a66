// Tests of the styled-text handlers: style codes <-> RTF, comparison forms, the
// hooked string operations, damaged RTF, and OEM text conversion.
#include <gtest/gtest.h>

#include <string>

#include "DBMStringHelper.h"
#include "VUZStrHandler.h"

namespace {

// The opening a handler with default settings writes: font 0 is Symbol, font 1 is Arial and the
// default, and \fs16 is 8 points. The tests compare whole documents, so any change to these
// defaults shows up here.
const std::string kHeader = "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman\\fcharset2\\fprq2 Symbol;}"
                            "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}}\\pard\\plain\\fs16 ";

std::string Codes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

// What RTFToCodes makes of `rtf`; `dropTrailingBlanks` as it takes it.
std::string CodesOf(DBMStrHandler &h, std::string rtf, int dropTrailingBlanks = 0) {
    // The conversion overwrites its argument. Since rtf is a copy, the caller's string stays
    // usable for further checks.
    h.RTFToCodes(rtf, dropTrailingBlanks);
    return rtf;
}

struct CodeCase {
    const char *name;
    std::string codes;
    std::string body; // RTF after the header and size
};

class CodesToRTFTable : public ::testing::TestWithParam<CodeCase> {};

// Googletest calls this to show a parameter, so a failure prints the case name and not the raw
// contents of the struct.
void PrintTo(const CodeCase &c, std::ostream *os) {
    *os << c.name;
}

// Checks both directions from one table row. The final \par in each body is written by the handler
// and dropped again on reading, so it does not appear in the codes.
TEST_P(CodesToRTFTable, WritesExactRTFAndReadsBack) {
    const CodeCase &c = GetParam();
    DBMStrHandler h;
    std::string rtf;
    h.CodesToRTF(c.codes, rtf);
    EXPECT_EQ(rtf, kHeader + c.body);
    EXPECT_EQ(CodesOf(h, rtf), c.codes) << "codes survive the round trip";
}

// Each format has an on and an off byte, such as 2 and 4 for bold. Byte 5 is followed by the font
// index plus one, so 5, 1 selects \f0, and 6 returns to the default font. Any change of format
// closes the group and opens a new one with everything still in force, which leaves empty groups
// where codes follow each other directly.
INSTANTIATE_TEST_SUITE_P(
    Handler, CodesToRTFTable,
    ::testing::Values(CodeCase{"boldGroup", Codes({'A', 'B', 2, 'C', 4, 'D'}), "AB{\\b C}D\\par}"},
                      CodeCase{"plain", "Hello", "Hello\\par}"},
                      CodeCase{"escapes", "a\\b{c}d\te\nf", "a\\\\b\\{c\\}d\\tab e\\par f\\par}"},
                      CodeCase{"eachOnCommandRewritesTheGroup", Codes({2, 21, 16, 'x', 4, 23, 17}),
                               "{\\b }{\\b\\ul }{\\b\\ul\\i x}\\par}"},
                      CodeCase{"superSub", Codes({20, '2', 25, 'x', 22, '3', 19}),
                               "{\\super 2}x{\\sub 3}\\par}"},
                      CodeCase{"protect", Codes({3, 'p', 7}), "{\\protect p}\\par}"},
                      CodeCase{"symbolFont", Codes({5, 1, 'a', 6, 'b'}), "{\\f0 a}b\\par}"},
                      CodeCase{"symbolBold", Codes({5, 1, 2, 'a', 4, 6}), "{\\f0 }{\\f0\\b a}\\par}"},
                      CodeCase{"highBytes", "caf\xe9", "caf\xe9\\par}"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DBMStrHandler, CodesOutsideTheTableAndStrayBytes) {
    DBMStrHandler h;
    std::string rtf;
    // Byte 99 would mean font index 98, far past the two fonts in the table.
    h.CodesToRTF(Codes({5, 99, 'a', 1, 'b', 13}), rtf);
    EXPECT_EQ(rtf, kHeader + "ab\\par}")
        << "a font past the table is the default; bytes 1 and 13 are ignored";
}

TEST(DBMStrHandler, ReadingDropsFinalLineBreaksAndOptionallyBlanks) {
    DBMStrHandler h;
    // Both line breaks at the end go, but the blank before them stays unless the flag asks for its
    // removal.
    EXPECT_EQ(CodesOf(h, "{\\rtf1 text \\par\\par}"), "text ");
    EXPECT_EQ(CodesOf(h, "{\\rtf1 text \\par\\par}", 1), "text");
    // An RTF opening in the middle does not make the text RTF, so it comes back unchanged.
    EXPECT_EQ(CodesOf(h, "not {\\rtf", 1), "not {\\rtf");
}

TEST(DBMStrHandler, ForeignRTFWithoutFontTableUsesTheDefaultFont) {
    DBMStrHandler h;
    EXPECT_EQ(CodesOf(h, "{\\rtf1 abc}"), "abc");
    std::string t = "{\\rtf1{\\fonttbl{\\f0\\froman Times New Roman;}}\\f0 x}";
    h.RTFToCodes(t, 0);
    // Font 0 of this document is Times New Roman, while the handler's own font 0 is Symbol.
    // Numbers are therefore matched through the font tables: the new font gets index 2 and is
    // written as 5, 3.
    EXPECT_EQ(t, Codes({5, 3, 'x', 6})) << "a new font is added to the table";
    RTFFontEntry e;
    ASSERT_TRUE(h.GetFontEntry(2, e));
    EXPECT_EQ(e.faceName, "Times New Roman");
}

TEST(DBMStrHandler, EscapedControlBytesNeverBecomeCommands) {
    DBMStrHandler h;
    // Byte 2 would mean bold on in the codes, so the escaped byte is dropped, as is the escaped
    // zero.
    std::string s = "{\\rtf1 a\\'02b\\'00c}";
    h.RTFToCodes(s, 0);
    EXPECT_EQ(s, "abc");
}

TEST(DBMStrHandler, DamagedRTFIsKeptWholeAsPlainText) {
    DBMStrHandler h;
    // Only the final brace is missing, so the text is still converted, with the bold part intact.
    EXPECT_EQ(CodesOf(h, "{\\rtf1 ab{\\b cd}ef"), Codes({'a', 'b', 2, 'c', 'd', 4, 'e', 'f'}));
    EXPECT_EQ(h.GetLastParseStatus(), RTFParse::kUnmatchedBrace);

    const std::string broken = "{\\rtf1 ab\\'zz cd}";
    std::string s = broken;
    h.RTFToCodes(s, 0);
    EXPECT_EQ(s, broken) << "nothing of the field is lost";
    EXPECT_EQ(h.GetLastParseStatus(), RTFParse::kInvalidHex);
    std::string rtf;
    h.CodesToRTF(s, rtf);
    // The kept text is full of braces and backslashes. Writing escapes them, so reading it back
    // gives the same characters and does not parse them as RTF again.
    EXPECT_EQ(CodesOf(h, rtf), broken) << "the kept text round-trips as plain text";
}

TEST(DBMStrHandler, ADamagedTextDoesNotFormatTheNextOne) {
    DBMStrHandler h;
    // Formats still open where the text ends get their off codes, so the result is balanced even
    // though the group never closed.
    EXPECT_EQ(CodesOf(h, "{\\rtf1\\b\\i abc"), Codes({2, 16, 'a', 'b', 'c', 4, 17}));
    EXPECT_EQ(CodesOf(h, "{\\rtf1 xyz}"), "xyz");
}

TEST(DBMStrHandler, CompareFormFromCodes) {
    DBMStrHandler h;
    std::string form;
    h.CodesToCompareForm(Codes({'a', 2, 'b', 4, ' ', 5, 1, 'c', 6, 'd'}), form);
    // Each visible character becomes two bytes, a class and the upper-case letter. The class is 2
    // for the default font and 4 for Symbol, so "c" in Symbol differs from a plain "c". The format
    // codes themselves leave nothing behind.
    EXPECT_EQ(form, Codes({2, 'A', 2, 'B', 2, ' ', 4, 'C', 2, 'D'}));
}

// ---- the hooked helper ----

class Helper : public ::testing::Test {
protected:
    std::string Rtf(const std::string &codes) {
        std::string r;
        h.CodesToRTF(codes, r);
        return r;
    }
    // This name hides the free function inside the fixture, hence the :: in the call.
    std::string CodesOf(const std::string &rtf) { return ::CodesOf(h, rtf); }
    // Writing and reading share one handler, so font numbers mean the same in both directions.
    // Googletest builds a new fixture for each test, so fonts added in one test do not reach the
    // next.
    DBMStringHelper h;
};

TEST_F(Helper, CompareFormsFoldAndClassify) {
    std::string a = Rtf("aA1");
    h.MakeCompareForm(a, 1);
    EXPECT_EQ(a, Codes({2, 'A', 2, 'A', 2, '1'}));
    std::string b = Rtf("aA1");
    h.MakeCompareForm(b, 0);
    // With 0 the case is kept, so "a" and "A" stay different.
    EXPECT_EQ(b, Codes({2, 'a', 2, 'A', 2, '1'}));
    std::string sym = Rtf(Codes({5, 1, 'a', 6}));
    h.MakeCompareForm(sym, 1);
    EXPECT_EQ(sym, Codes({4, 'A'})) << "Symbol font has charset 2";
    std::string empty = Rtf("");
    h.MakeCompareForm(empty, 1);
    EXPECT_EQ(empty, Codes({2, 10})) << "the final line break stays when it is all there is";
    std::string plain = "plain";
    // Text that is not RTF is left as it is, without class bytes.
    h.MakeCompareForm(plain, 1);
    EXPECT_EQ(plain, "plain");
}

TEST_F(Helper, VisibleLengthAndRanges) {
    EXPECT_EQ(h.GetVisibleLength(Rtf(Codes({2, 'w', 'o', 'r', 'd', 4}))), 4);
    // In plain text the line break counts: 5 letters and the break make 6. In RTF the final \par
    // is not counted.
    EXPECT_EQ(h.GetVisibleLength("plain\n"), 6);

    std::string s = Rtf(Codes({'a', 'b', 2, 'c', 'd', 4, 'e'}));
    std::string cut = s;
    // Keeps 3 characters from position 1, counted without codes: "b", "c" and "d". The bold part
    // is closed again at the cut.
    h.CutRange(cut, 1, 3);
    EXPECT_EQ(CodesOf(cut), Codes({'b', 2, 'c', 'd', 4}));
    std::string del = s;
    h.DeleteRange(del, 3, 100);
    EXPECT_EQ(CodesOf(del), Codes({'a', 'b', 2, 'c', 4})) << "a count past the end removes to the end";
    std::string ins = s;
    h.InsertText(ins, "XY", 3);
    // Position 3 lies inside the bold part. The new text is not bold, so bold ends before it and
    // starts again for "d".
    EXPECT_EQ(CodesOf(ins), Codes({'a', 'b', 2, 'c', 4, 'X', 'Y', 2, 'd', 4, 'e'}));
    std::string atEnd = s;
    h.InsertText(atEnd, "Z", h.GetVisibleLength(atEnd));
    EXPECT_EQ(CodesOf(atEnd), Codes({'a', 'b', 2, 'c', 'd', 4, 'e', 'Z'}));
    std::string past = s;
    h.InsertText(past, "Q", 50);
    EXPECT_EQ(CodesOf(past), Codes({'a', 'b', 2, 'c', 'd', 4, 'e', 'Q'}))
        << "a position past the end appends";
}

TEST_F(Helper, InsertInsideAnotherFontRestoresIt) {
    std::string s = Rtf(Codes({5, 1, 'a', 'b', 6}));
    h.InsertText(s, "x", 1);
    // The inserted letter takes the default font. Without the font codes around it, "x" would show
    // as a Symbol character.
    EXPECT_EQ(CodesOf(s), Codes({5, 1, 'a', 6, 'x', 5, 1, 'b', 6}));
}

TEST_F(Helper, MarkRangeAndFindCodeRanges) {
    std::string s = Rtf("abcdef");
    // The arguments after the text are the on code, the off code, the start and the count, so two
    // characters from position 1 become bold.
    h.MarkRange(s, 2, 4, 1, 2);
    EXPECT_EQ(CodesOf(s), Codes({'a', 2, 'b', 'c', 4, 'd', 'e', 'f'}));
    std::string past = Rtf("abc");
    h.MarkRange(past, 21, 23, 1, 10);
    EXPECT_EQ(CodesOf(past), Codes({'a', 21, 'b', 'c', 23})) << "the range is closed at the end";

    TDBMCodeRange ranges[4];
    int count = 0;
    h.FindCodeRanges(Rtf(Codes({'a', 2, 'b', 'c', 4, 'd', 2, 'e', 4})), 2, 4, ranges, 4, count);
    ASSERT_EQ(count, 2);
    // A range holds its first and last visible positions, both inclusive. The codes do not count:
    // "b" and "c" are at 1 and 2, "e" is at 4.
    EXPECT_EQ(ranges[0], (TDBMCodeRange{1, 2}));
    EXPECT_EQ(ranges[1], (TDBMCodeRange{4, 4}));
    h.FindCodeRanges(Rtf(Codes({'a', 2, 'b', 4, 2, 'c', 4})), 2, 4, ranges, 1, count);
    EXPECT_EQ(count, 1) << "stops at the capacity";
}

TEST_F(Helper, FindText) {
    std::string s = Rtf(Codes({'H', 'e', 'l', 2, 'l', 'o', 4, ' ', 'w', 'o', 'r', 'l', 'd'}));
    // The match runs across the start of the bold part, so formatting does not split the searched
    // text.
    EXPECT_EQ(h.FindText("LLO", s, 1, 0), 2);
    EXPECT_EQ(h.FindText("LLO", s, 0, 0), -1);
    // The "o" at 4 lies before the start position, so the one in "world" is found.
    EXPECT_EQ(h.FindText("o", s, 1, 5), 7);
    EXPECT_EQ(h.FindText("o", s, 1, 40), -1);
    EXPECT_EQ(h.FindText("", s, 1, 0), -1) << "an empty text finds a line break; the final one is not kept";
    EXPECT_EQ(h.FindText("", Rtf("ab\ncd"), 1, 0), 2);
}

TEST_F(Helper, PlainTextSurroundAppendFilter) {
    std::string s = Rtf(Codes({'a', '\n', 2, 'b', 4}));
    std::string p1 = s;
    h.ToPlainText(p1, 0, 1);
    // With these flags a line break becomes "\r\n"; with the opposite pair below it is removed.
    // The bold codes go in both cases.
    EXPECT_EQ(p1, "a\r\nb");
    std::string p2 = s;
    h.ToPlainText(p2, 1, 0);
    EXPECT_EQ(p2, "ab");

    std::string sur = "mid";
    h.SurroundText(sur, '(', ')');
    EXPECT_EQ(CodesOf(sur), "(mid)");
    std::string app = Rtf(Codes({2, 'x', 4}));
    h.AppendText(app, "y");
    // The added text comes after the bold part has been closed, so it does not take on its format.
    EXPECT_EQ(CodesOf(app), Codes({2, 'x', 4, 'y'}));

    CRTFValidChars table;
    table.AddEntry(CSetOfChar("abc\n"), 0, nullptr);
    std::string f = Rtf(Codes({'a', 'x', 'b', 5, 1, 'c', 6}));
    // The return value is the number of characters removed.
    EXPECT_EQ(h.FilterCharacters(f, &table), 2) << "x, and c in a font no entry allows";
    EXPECT_EQ(CodesOf(f), "ab");
    std::string g = Rtf("abc");
    CRTFValidChars noLineBreak;
    noLineBreak.AddEntry(CSetOfChar("abc"), 0, nullptr);
    EXPECT_EQ(h.FilterCharacters(g, &noLineBreak), 0) << "the final line break is not counted";
}

TEST(SharedHandlers, DefaultFontAppliesToBoth) {
    SetSharedDefaultFont("Garamond", 11, 0);
    DBMStringHelper *h = GetSharedStrHandler();
    RTFFontEntry e;
    ASSERT_TRUE(h->GetFontEntry(h->GetDefaultFont(), e));
    EXPECT_EQ(e.faceName, "Garamond");
    EXPECT_EQ(h->GetFontSize(), 11);
    ASSERT_TRUE(GetSharedVuzHandler()->GetFontEntry(GetSharedVuzHandler()->GetDefaultFont(), e));
    EXPECT_EQ(e.faceName, "Garamond");
    SetSharedDefaultFont("Arial", 8, 0);
    // The shared handlers outlive this test, so Arial at 8 points has to be set again for whatever
    // uses them next. Font number 1 shows that the existing Arial entry was found and used.
    EXPECT_EQ(h->GetDefaultFont(), 1);
}

TEST(VUZStrHandler, CompareFormOfOemText) {
    VUZStrHandler v;
    std::string form = "a\xE0\x82";
    v.ToCompareForm(form);
    // The input is OEM text, not RTF. 0x82 is first converted to 0xE9 and then folded to its
    // capital 0xC9; 0xE0 becomes the Symbol letter "a", hence class 4.
    EXPECT_EQ(form, Codes({2, 'A', 4, 'A', 2, 0xC9})) << "alpha becomes a Symbol letter, e-acute is folded";
}

TEST(VUZStrHandler, OemTextBecomesStyledAndBack) {
    VUZStrHandler v;
    // 0x82 is e-acute in the OEM page, 0xE0 alpha (a Symbol letter), 0x0D a line end.
    std::string oem = "caf\x82 \xE0\r";
    std::string rtf = oem;
    v.ToRTF(rtf);
    DBMStrHandler plain;
    // A plain handler shows what was really stored: 0xE9 for the accented letter and a Symbol "a"
    // for alpha. The line end is dropped as the final one.
    EXPECT_EQ(CodesOf(plain, rtf), Codes({'c', 'a', 'f', 0xE9, ' ', 5, 1, 'a', 6}));
    // The OEM handler turns the same RTF back into the original bytes, so alpha needs no font
    // codes there.
    EXPECT_EQ(CodesOf(v, rtf), "caf\x82 \xE0");

    plain.CodesToRTF(Codes({5, 1, 'Q', 6}), rtf);
    std::string out = rtf;
    v.RTFToCodes(out, 0);
    // In the OEM form no font number follows the 5; the letter comes directly after it. Converting
    // back to RTF restores font index 0, which the plain handler reads as 5, 1.
    EXPECT_EQ(out, Codes({5, 'Q', 6})) << "a Symbol letter without an OEM partner keeps its font";
    std::string rtf2 = out;
    v.ToRTF(rtf2);
    EXPECT_EQ(CodesOf(plain, rtf2), Codes({5, 1, 'Q', 6}));
}

} // namespace
