// MARC-8 conversion, character folding, name comparison, the bit set and its stored
// form, the byte buffer, the countdown timer, tokens, counted text blocks and the string
// table.
#include "FrwgArchive.h"
#include "HostDefs.h"
#include "Marc8.h"
#include "RefCountedText.h"
#include "SmartBuf.h"
#include "StringTable.h"

#include <gtest/gtest.h>

namespace {

// Checks the library's text and storage helpers against fixed inputs and results, with no server
// or settings involved. The MARC-8 cases are table-driven: each Marc8Case becomes one test of
// ConvertMarcText, named after the case. The other tests stand alone and build their own objects.
// Where a stored form matters, a CArchiveWriter's bytes are compared or fed to a CArchiveReader.
struct Marc8Case {
    const char *name;
    std::string in;
    int charset;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the bytes of the structure.
void PrintTo(const Marc8Case &c, std::ostream *os) {
    *os << c.name;
}

class Marc8Conversion : public ::testing::TestWithParam<Marc8Case> {};

// Charset 1 passes the bytes through and 0 converts them, as the first two table entries show with
// the same input. The length is passed separately, so a mark at the very end has to be handled
// without looking at a following byte.
TEST_P(Marc8Conversion, ConvertsToWindows1252) {
    const auto &c = GetParam();
    EXPECT_EQ(ConvertMarcText(c.in.data(), c.in.size(), c.charset), c.out);
}

// Many literals are split because a hex escape takes every hex digit after it: E2 followed
// directly by e would be read as one escape. A mark precedes its letter, so E2 e becomes E9. In E2
// E2 e the first mark has no letter to join and leaves a blank, while the second composes. At the
// end of the text E2 leaves a blank and E5 leaves nothing. Each name becomes part of a test name,
// so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Marc8Conversion,
                         ::testing::Values(Marc8Case{"Latin1Unchanged",
                                                     "\xE2"
                                                     "e",
                                                     1,
                                                     "\xE2"
                                                     "e"},
                                           Marc8Case{"AcuteE",
                                                     "\xE2"
                                                     "e",
                                                     0, "\xE9"},
                                           Marc8Case{"GraveBlankGivesBacktick", "\xE1 x", 0, "`x"},
                                           Marc8Case{"TildeEHasNoComposedForm",
                                                     "\xE4"
                                                     "E",
                                                     0, " E"},
                                           Marc8Case{"MacronDropped",
                                                     "\xE5"
                                                     "a",
                                                     0, "a"},
                                           Marc8Case{"AfDisappears",
                                                     "ab\xAF"
                                                     "cd",
                                                     0, "abcd"},
                                           Marc8Case{"A7Blank",
                                                     "a\xA7"
                                                     "b",
                                                     0, "a b"},
                                           Marc8Case{"LineFeedBlank", "a\nb", 0, "a b"},
                                           Marc8Case{"SpacingTable", "\xA2\xA5\xB5\xB9\xC0\xC5\xC6", 0,
                                                     "\xD8\xC6\xE6\xA3\xB0\xBF\xA1"},
                                           Marc8Case{"DiaeresisAndCedilla",
                                                     "\xE8"
                                                     "u\xF0"
                                                     "c\xE8Y",
                                                     0, "\xFC\xE7\x9F"},
                                           Marc8Case{"TwoMarksInARow",
                                                     "\xE2\xE2"
                                                     "e",
                                                     0, " \xE9"},
                                           Marc8Case{"MarkAtEndDoesNotReadPast", "ab\xE2", 0, "ab "},
                                           Marc8Case{"OtherMarkAtEnd", "ab\xE5", 0, "ab"},
                                           Marc8Case{"UnlistedPairAcuteN",
                                                     "\xE2"
                                                     "n",
                                                     0, " n"}),
                         [](const auto &info) { return info.param.name; });

// One character can fold to several, as E6 gives ae and BD gives three characters. Case is kept:
// C9 gives a capital E.
TEST(FoldCharacter, TableEntries) {
    EXPECT_EQ(FoldCharacter('A'), "");
    EXPECT_EQ(FoldCharacter(0xC9), "E");
    EXPECT_EQ(FoldCharacter(0xE6), "ae");
    EXPECT_EQ(FoldCharacter(0x8C), "CE");
    EXPECT_EQ(FoldCharacter(0xBD), "2/4");
    EXPECT_EQ(FoldCharacter(0xD7), "");
}

// Names made of digits compare by value, so 12 comes after 9 although its first character is
// smaller, and 00012 equals 12. Other names compare without regard to case, accents or the choice
// of hyphen or blank, and a prefix sorts before the longer name.
TEST(CompareNames, NumericCaseAndPunctuation) {
    EXPECT_GT(CompareNames("12", "9"), 0);
    EXPECT_LT(CompareNames("9", "12"), 0);
    EXPECT_EQ(CompareNames("Main-Library", "main library"), 0);
    EXPECT_EQ(CompareNames("Caf\xE9", "cafe"), 0);
    EXPECT_LT(CompareNames("abc", "abcd"), 0);
    EXPECT_EQ(CompareNames("00012", "12"), 0);
    // Twenty nines exceed the largest unsigned 64-bit value, so the comparison cannot rest on
    // converting to an integer of that size.
    EXPECT_GT(CompareNames("99999999999999999999", "1"), 0); // no overflow
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits(""));
    EXPECT_FALSE(IsAllDigits("12a"));
}

TEST(MyBitmap, SizesAndBits) {
    // Fifteen bits need two bytes. A bitmap made with a size starts with its last bit, number 14,
    // set and the others clear.
    CMyBitmap b(15);
    EXPECT_EQ(b.BitCount(), 15u);
    EXPECT_EQ(b.Length(), 2u);
    EXPECT_TRUE(b.GetBit(14));
    for (uint32_t i = 0; i < 14; ++i)
        EXPECT_FALSE(b.GetBit(i)) << i;

    CMyBitmap e;
    // Writing a bit past the end grows the bitmap even when the value is 0: bit 20 makes 21 bits,
    // which take three bytes.
    e.SetBit(20, 0);
    EXPECT_EQ(e.BitCount(), 21u);
    EXPECT_EQ(e.Length(), 3u);
    for (uint32_t i = 0; i < 21; ++i)
        EXPECT_FALSE(e.GetBit(i));
}

TEST(MyBitmap, StoredFormRoundTrips) {
    CMyBitmap b(15);
    b.SetAll(1);
    const std::string expected = "\x80\x80\x87\x81\xFF\x81\xBF\x81";
    EXPECT_EQ(b.ToText(), expected);
    CArchiveWriter w;
    b.Store(w);
    // The stored form is the text with its length in front, here 8 for the eight bytes.
    EXPECT_EQ(w.Bytes(), std::string("\x08") + expected);
    CArchiveReader r(w.Bytes().data(), w.Bytes().size());
    CMyBitmap back;
    back.Load(r);
    // `back` started without a size, so the count of 15 must come from the stored text; two bytes
    // alone could mean up to 16 bits.
    EXPECT_EQ(back.BitCount(), 15u);
    EXPECT_EQ(back.ToText(), expected);
}

TEST(SmartBuf, GrowsZeroFilledAndCopies) {
    CSmartBuf a(4);
    EXPECT_EQ(a.Capacity(), 4u);
    for (int i = 0; i < 9; ++i)
        a.AppendByte(static_cast<unsigned char>('a' + i));
    EXPECT_EQ(a.Length(), 9u);
    // Nine bytes fit neither the initial 4 nor 8, so the capacity ends at 16, as doubling gives.
    EXPECT_EQ(a.Capacity(), 16u);
    // Index 12 is past the length of 9 but inside the capacity, where unused bytes must read as
    // zero.
    EXPECT_EQ(a.ByteAt(12), 0);
    CSmartBuf b;
    b.CopyFrom(a);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(b.Data()), b.Length()), "abcdefghi");
    a.Resize(0);
    EXPECT_EQ(a.Length(), 0u);
}

TEST(CountdownTimer, ExpiryAndRemaining) {
    CountdownTimer t(30);
    // Puts the start 31 units in the past, one more than the limit of 30, so the test needs no
    // waiting. Remaining stops at 0 and does not go to -1.
    t.StartedAgo(31);
    EXPECT_TRUE(t.IsExpired());
    EXPECT_EQ(t.Remaining(), 0);
    CountdownTimer n;
    n.Start(30);
    // Reset stops the timer but keeps its duration, so the full 30 remain.
    n.Reset();
    EXPECT_FALSE(n.IsStarted());
    EXPECT_EQ(n.Remaining(), 30);
    EXPECT_EQ(n.Elapsed(), 0);
}

TEST(TextHelpers, NextTokenHonoursBackQuotes) {
    std::string text = "a`b:c`:d";
    // The token and its separator are removed from `text`. The colon between back quotes does not
    // split, and the quotes stay in the token.
    EXPECT_EQ(NextToken(text, ":"), "a`b:c`");
    EXPECT_EQ(text, "d");
    EXPECT_EQ(NextToken(text, ":"), "d");
    // The last token has no separator after it and leaves the text empty, which lets a caller loop
    // until nothing is left.
    EXPECT_EQ(text, "");
    // A leading blank is skipped and reading stops at the first character that is not a digit;
    // without any digits the result is 0.
    EXPECT_EQ(ParseNumber(" 42abc", 4), 42);
    EXPECT_EQ(ParseNumber("ABC", 3), 0);
}

TEST(RefCountedText, BlockLayoutAndRelease) {
    CRefCountedText t = CRefCountedText::Make("hello");
    ASSERT_NE(t.m_block, nullptr);
    EXPECT_EQ(t.Count(), 1);
    // The characters start four bytes into the block, so m_block itself must not be used as the
    // text.
    EXPECT_STREQ(t.m_block + 4, "hello");
    t.Release();
    EXPECT_EQ(t.m_block, nullptr);
    // An empty text still gets a block of its own, with a count of 1 and a terminator, so it
    // differs from a released one, whose pointer is null.
    CRefCountedText e = CRefCountedText::Make("");
    EXPECT_EQ(e.Count(), 1);
    EXPECT_EQ(e.m_block[4], '\0');
    e.Release();
}

TEST(Archive, StringPrefixesAndUtf16) {
    // The sizes lie on both sides of the points where the length prefix becomes wider, 255 and
    // 0xFFFE, and 70000 does not fit in 16 bits. AtEnd shows that the reader used exactly what the
    // writer produced.
    for (size_t n : {0u, 254u, 255u, 0xFFFDu, 0xFFFEu, 70000u}) {
        CArchiveWriter w;
        w.Text(std::string(n, 'x'));
        CArchiveReader r(w.Bytes().data(), w.Bytes().size());
        EXPECT_EQ(r.Text().size(), n);
        EXPECT_TRUE(r.AtEnd());
    }
    // FF FE FF announces UTF-16 text and 02 counts its units, not bytes; each unit follows with
    // its low byte first. The size less one leaves out the literal's own terminator.
    const char wide[] = "\xFF\xFE\xFF\x02h\0\xE9\0";
    CArchiveReader r(wide, sizeof wide - 1);
    EXPECT_EQ(r.Text(), "h\xE9");
    // The prefix promises five characters and only two follow, so the reader must throw rather
    // than return a shortened text.
    const char shortText[] = "\x05"
                             "ab";
    CArchiveReader s(shortText, 3);
    EXPECT_THROW(s.Text(), CArchiveError);
}

// A text the library words its own way is its own; one it words as the web-database
// library does comes from the table both share; a number neither knows gives "".
TEST(StringTable, OwnTextsFirstThenTheSharedOnes) {
    struct {
        int id;
        const char *text;
    } const cases[] = {
        {20021, "Idle timeout after %d minute(s), quitting..."},
        {20031, "%d record matches."},
        {20012, "Internet Hosts"},
        {20067, "Test &All"},
        {10004, "Title"},
        {20005, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoadResourceString(c.id), c.text) << c.id;
    EXPECT_EQ(FormatResource(20008, "host", 210), "Connecting to host:210...");
}

} // namespace
