// Tests of database strings: the plain/styled test, comparison, visible-length
// positions and the editing operations through the shared helper.
#include <gtest/gtest.h>

#include "database/model/TDBMString.h"

namespace {

TDBMString Styled(const std::string &codes) {
    TDBMString s(codes);
    s.ConvertToRTF();
    return s;
}

// The handler rewrites the string it is given, so the conversion works on a copy and s keeps its
// styled form.
std::string CodesOf(const TDBMString &s) {
    std::string c = s;
    GetSharedStrHandler()->RTFToCodes(c, 0);
    return c;
}

TEST(TDBMString, StyledOnlyWithExactPrefix) {
    struct Case {
        const char *text;
        int styled;
    } cases[] = {{"{\\rtf1 x}", 1}, {"{\\RTF1 x}", 0}, {" {\\rtf1 x}", 0}, {"{\\rt", 0}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TDBMString(c.text).IsRTF(), c.styled) << c.text;
}

TEST(TDBMString, ComparisonLooksAtVisibleText) {
    TDBMString bold = Styled("a\2bc\4");
    TDBMString plainStyled = Styled("abc");
    EXPECT_EQ(TDBMString::CompareText(bold, plainStyled), 0) << "formatting does not count";
    EXPECT_NE(TDBMString::CompareText(TDBMString("abc"), plainStyled), 0)
        << "plain text is compared as it is";
    EXPECT_NE(TDBMString::CompareText(Styled("ABC"), plainStyled), 0);
    EXPECT_EQ(TDBMString::CompareTextNoCase(Styled("ABC"), plainStyled), 0);
    EXPECT_LT(TDBMString::CompareTextNoCase(Styled("abc"), Styled("abd")), 0);
    EXPECT_EQ(Styled("Word").IsEqual(Styled("WORD"), 0), 1);
    EXPECT_EQ(Styled("Word").IsEqual(Styled("WORD"), 1), 0);
}

TEST(TDBMString, LengthsMidAndFind) {
    EXPECT_EQ(Styled("\2word\4").GetTextLength(), 4);
    EXPECT_EQ(TDBMString("plain").GetTextLength(), 5);
    TDBMString s = Styled("abcdef");
    TDBMString mid;
    s.Mid(mid, 4, 100);
    EXPECT_EQ(CodesOf(mid), "ef") << "a count past the end copies to the end";
    // The second argument decides about case: 0 lets CD match cd at visible position 2, while 1
    // demands the same case and gives -1. The third argument is the position to start from.
    EXPECT_EQ(s.Find(TDBMString("CD"), 0, 0), 2);
    EXPECT_EQ(s.Find(TDBMString("CD"), 1, 0), -1);
    EXPECT_EQ(s.Find(TDBMString("c"), 0, 10), -1) << "a start past the end finds nothing";
}

TEST(TDBMString, EditingLeavesStyledText) {
    TDBMString plain("abcdef");
    plain.Delete(1, 2);
    // Editing turns plain text into styled text, so the result has to be read back through
    // CodesOf. Two characters from position 1, b and c, are gone.
    EXPECT_EQ(plain.IsRTF(), 1);
    EXPECT_EQ(CodesOf(plain), "adef");

    TDBMString s("word");
    s.Insert(Styled("\2B\4"), 0);
    EXPECT_EQ(CodesOf(s), "\2B\4word");
    s.Append(TDBMString("!"));
    EXPECT_EQ(CodesOf(s), "\2B\4word!");
    s.Surround('[', ']');
    EXPECT_EQ(CodesOf(s), "[\2B\4word!]");
    // Positions count visible characters only. In [Bword!] position 1 is B, so code 16 (\20 in
    // octal) goes in directly before B and code 17 (\21) after its closing \4; the codes \2 and \4
    // take up no position.
    s.MarkRange(16, 17, 1, 1);
    EXPECT_EQ(CodesOf(s), "[\2\20B\4\21word!]");

    TDBMCodeRange r[2];
    int n = 0;
    s.FindCodeRanges(16, 17, r, 2, n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(r[0], (TDBMCodeRange{1, 1}));
}

TEST(TDBMString, PlainTextAndConversions) {
    TDBMString s = Styled("line1\nline2");
    TDBMString out;
    s.GetPlainText(out, 0, 1);
    EXPECT_EQ(out.GetString(), "line1\r\nline2");
    TDBMString same("already plain");
    same.GetPlainText(out, 1, 0);
    EXPECT_EQ(out.GetString(), "already plain");

    TDBMString oem("\xE0 and \x82");
    oem.ConvertImportTextToRTF();
    EXPECT_EQ(CodesOf(oem), "\5\1a\6 and \xE9");
    // Text that is already styled must not be converted a second time, so the raw RTF is compared
    // here and not just its codes.
    TDBMString keep = Styled("x");
    std::string before = keep;
    keep.ConvertImportTextToRTF();
    EXPECT_EQ(keep.GetString(), before);
}

TEST(TDBMString, ValidateReportsDamagedRTF) {
    EXPECT_EQ(TDBMString("plain").ValidateRTF(), 0);
    EXPECT_EQ(Styled("ok").ValidateRTF(), 0);
    EXPECT_EQ(TDBMString("{\\rtf1 a\\'q0}").ValidateRTF(), RTFParse::kInvalidHex);
    // The string has the styled prefix, but q is no hex digit, so it cannot be parsed. The length
    // is then 13, the raw bytes, and not the number of visible characters.
    TDBMString damaged("{\\rtf1 a\\'q0}");
    EXPECT_EQ(damaged.GetTextLength(), static_cast<int>(damaged.size())) << "shown whole, as plain text";
}

} // namespace
