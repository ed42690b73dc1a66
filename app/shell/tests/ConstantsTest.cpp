// The shared constant tables: field sets by bit, month names, line-end search order and the
// punctuation sets.
#include <gtest/gtest.h>

#include "RTFValidChars.h"
#include "ShellConstants.h"

namespace {

using namespace shellconst;

TEST(ConstantsTest, FieldSetsSetTheirBits) {
    // Field f sits in byte f / 8 at bit f % 8, lowest bit first: field 14 is byte 1, bit 6, hence
    // 0x40.
    EXPECT_EQ(kAuthorFields[0], 0x10); // field 4
    EXPECT_EQ(kAuthorFields[1], 0x40); // field 14
    EXPECT_EQ(kAuthorFields[3], 0x01); // field 24
    // Trying all 256 numbers also catches a stray bit outside the listed fields.
    for (int f = 0; f < 256; ++f) {
        EXPECT_EQ(FieldSetHas(kDateFields, f), f == 5 || f == 28) << f;
        EXPECT_EQ(FieldSetHas(kKeywordField, f), f == 7) << f;
        EXPECT_EQ(FieldSetHas(kTitleFields, f), f == 3 || f == 13 || f == 23) << f;
    }
}

TEST(ConstantsTest, MonthNamesByNumber) {
    EXPECT_STREQ(MonthName(1, true), "January");
    EXPECT_STREQ(MonthName(12, false), "Dec");
    // Numbers outside 1 to 12 give an empty string, not null, which EXPECT_STREQ would reject.
    EXPECT_STREQ(MonthName(0, true), "");
    EXPECT_STREQ(MonthName(13, false), "");
}

TEST(ConstantsTest, LineEndsAreSearchedLongestFirst) {
    const auto &seqs = LineEndSequences();
    ASSERT_EQ(seqs.size(), 7u);
    // The explicit length keeps the embedded NUL; without it the string would end after the first
    // "\r".
    EXPECT_EQ(seqs[0], std::string("\r\0\r\n", 4));
    EXPECT_EQ(seqs[3], std::string("\r\0", 2));
    EXPECT_EQ(seqs[6], "\n");
}

TEST(ConstantsTest, PunctuationSets) {
    EXPECT_TRUE(PunctuationSet(0).Contains('?'));
    EXPECT_FALSE(PunctuationSet(0).Contains('@'));
    EXPECT_TRUE(PunctuationSet(2).Contains('@'));
}

} // namespace
