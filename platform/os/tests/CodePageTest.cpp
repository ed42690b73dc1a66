// Code-page conversion: the tables of the code pages callers use, the
// replacement rules and the round trip of every Windows-1252 byte.
#include "VlCodePage.h"

#include <gtest/gtest.h>

using namespace vl::os;

namespace {

// One pair of equal texts; the test converts it in both directions, so a case must be reversible
// without loss.
struct NarrowCase {
    unsigned codePage;
    std::string narrow;
    std::u16string wide;
};

class NarrowToWideTable : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowToWideTable, ConvertsBothWays) {
    const NarrowCase &c = GetParam();
    std::u16string wide;
    ASSERT_TRUE(NarrowToWide(c.codePage, c.narrow, wide));
    EXPECT_EQ(wide, c.wide);
    std::string back;
    // Starts as true, so the check below passes only if WideToNarrow itself clears the flag.
    bool lossy = true;
    ASSERT_TRUE(WideToNarrow(c.codePage, c.wide, back, &lossy));
    EXPECT_EQ(back, c.narrow);
    EXPECT_FALSE(lossy);
}

// Cases that need care: the five bytes Windows-1252 leaves undefined map to the control characters
// of the same value; the text with a NUL is built with its length, as a plain literal would end at
// the NUL; in the symbol code page 0x41 becomes U+F041 while the control byte 0x05 keeps its
// value.
INSTANTIATE_TEST_SUITE_P(
    CodePages, NarrowToWideTable,
    ::testing::Values(NarrowCase{kCodePageAnsi, "abc", u"abc"},
                      NarrowCase{kCodePageAnsi, "\x80\x9F\xE9\xFF", u"\u20AC\u0178\u00E9\u00FF"},
                      NarrowCase{kCodePageAnsi, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
                      NarrowCase{kCodePageAnsi, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      NarrowCase{kCodePageUtf8, "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
                      NarrowCase{kCodePageUtf8, "\xF0\x9F\x98\x80", u"\U0001F600"},
                      NarrowCase{kCodePageOem, "\x82\xB3", u"\u00E9\u2502"},
                      NarrowCase{kCodePageMac, "\x8E\xA5", u"\u00E9\u2022"},
                      NarrowCase{kCodePageSymbol, "\x05\x41\xFF", u"\u0005\uF041\uF0FF"},
                      NarrowCase{1251, "\xC0\xFF", u"\u0410\u044F"}, NarrowCase{kCodePageAnsi, "", u""}),
    [](const ::testing::TestParamInfo<NarrowCase> &info) {
        // Test names must be unique and several cases share a code page, so the index is added:
        // the 1251 case is "cp1251_9".
        return "cp" + std::to_string(info.param.codePage) + "_" + std::to_string(info.index);
    });

TEST(CodePage, EveryAnsiByteSurvivesARoundTrip) {
    std::string all;
    // Starts at 1; the NUL byte is covered by the "a\0b" case of the table above.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::u16string wide;
    ASSERT_TRUE(NarrowToWide(kCodePageAnsi, all, wide));
    // One UTF-16 unit per byte: 255 bytes, 255 units.
    ASSERT_EQ(wide.size(), all.size());
    std::string back;
    ASSERT_TRUE(WideToNarrow(kCodePageAnsi, wide, back));
    EXPECT_EQ(back, all);
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    std::string out;
    // Starts as false, the opposite of the table test, so the flag has to be set by the
    // conversion.
    bool lossy = false;
    ASSERT_TRUE(WideToNarrow(kCodePageAnsi, u"a\u4E2Db\U0001F600c", out, &lossy));
    EXPECT_EQ(out, "a?b?c"); // a surrogate pair is one character
    EXPECT_TRUE(lossy);
}

TEST(CodePage, BrokenInputIsReplacedNotDropped) {
    std::u16string wide;
    // The literal is split because "\xFFb" would be read as one hex escape. 0xFF can never occur
    // in UTF-8, and 0xC3 starts a two-byte character that the end of the text cuts off; each
    // becomes one U+FFFD.
    ASSERT_TRUE(NarrowToWide(kCodePageUtf8,
                             "a\xFF"
                             "b\xC3",
                             wide));
    EXPECT_EQ(wide, u"a\uFFFDb\uFFFD");

    std::string narrow;
    ASSERT_TRUE(WideToNarrow(kCodePageUtf8, std::u16string(u"x") + char16_t(0xD800) + u"y", narrow));
    EXPECT_EQ(narrow, "x\xEF\xBF\xBDy");
}

TEST(CodePage, UnknownCodePageFails) {
    // Filled beforehand to show that a failed conversion empties the output and does not leave old
    // text in it.
    std::u16string wide = u"keep";
    EXPECT_FALSE(IsCodePageSupported(99999));
    EXPECT_FALSE(NarrowToWide(99999, "abc", wide));
    EXPECT_TRUE(wide.empty());
    EXPECT_TRUE(IsCodePageSupported(kCodePageAnsi));
    EXPECT_TRUE(IsCodePageSupported(kCodePageSymbol));
}

TEST(CodePage, LongTextCrossesBufferBoundaries) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "\xC3\xA9x"; // é spread over many iconv buffers
    std::u16string wide = Utf8ToWide(text);
    // 5000 times two characters: 15000 bytes of UTF-8 in, 10000 UTF-16 units out.
    EXPECT_EQ(wide.size(), 10000u);
    EXPECT_EQ(WideToUtf8(wide), text);
}

} // namespace
