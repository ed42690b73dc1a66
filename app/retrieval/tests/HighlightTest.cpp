// Hit highlighting: marked passages of texts and key values, flagged fields, and lines
// after the shown step left alone.
#include <gtest/gtest.h>

#include "TRTEResultType.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

// Collects at most eight ranges; count tells how many entries of the array were filled, and only
// those are returned.
std::vector<TDBMCodeRange> Marks(const TDBMString &text) {
    TDBMCodeRange ranges[8];
    int count = 0;
    text.FindCodeRanges(2, 4, ranges, 8, count);
    return std::vector<TDBMCodeRange>(ranges, ranges + count);
}

TEST(Highlight, PassagesValuesAndFlags) {
    // No database is set: highlighting works from the parsed lines and the reference it is given.
    TRTEResultType driver;
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 5, "mice", 1), 0);
    ASSERT_EQ(driver.Params().AddParameter(1, 1, 1, 1, "{Smith*} NOT {Brown, C.}", 2), 0);
    ASSERT_EQ(driver.Params().AddParameter(2, 1, 1, 4, "1990-1995", 3), 0);
    RefBuilder b;
    b.Title("Mice, more mice").Authors({"Smith, J.", "Brown, C.", "Jones, B."}).Year(1992);
    std::vector<uint8_t> flags;

    // Highlighting changes the reference in place, so each call gets its own copy and b.ref stays
    // as the unmarked text to compare with.
    TDBMReference first = b.ref;
    EXPECT_EQ(driver.HighlightHitsInText(first, flags, 1), 1);
    auto *title = static_cast<TDBMStrFieldType *>(first.GetField(3));
    EXPECT_EQ(Marks(title->GetText()).size(), 2u) << "both occurrences";
    EXPECT_EQ(TermsOf(first, 4), TermsOf(b.ref, 4)) << "later lines are not highlighted";

    TDBMReference all = b.ref;
    driver.HighlightHitsInText(all, flags, 3);
    const auto *authors = static_cast<TDBMRepeatingSimpKeyType *>(all.GetField(4));
    // Marks are put into the text itself, so a marked name no longer equals its plain form, while
    // Jones, B., which no line names, does.
    EXPECT_NE(authors->GetTerm(0)->GetText(), "Smith, J.");
    EXPECT_NE(authors->GetTerm(1)->GetText(), "Brown, C.") << "NOT terms are marked too";
    EXPECT_EQ(authors->GetTerm(2)->GetText(), "Jones, B.");
    // Entry 9 is read next, so the test must stop here if the list is shorter.
    ASSERT_GE(flags.size(), 10u);
    EXPECT_EQ(flags[5 + 4], 1) << "the year lies in the range";
}

} // namespace
