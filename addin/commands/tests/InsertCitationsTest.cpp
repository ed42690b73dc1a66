// How many selected references go into the group at the insertion point.
#include "InsertCitations.h"

#include "AddinTestEnv.h"
#include "AddinPrefs.h"
#include "ProductIdentity.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

// Builds n citations whose record numbers run from "1" to n in order, so a test can read from
// RecNum which ones were kept. Selected(3) gives "1", "2" and "3".
std::vector<WT::Citation> Selected(size_t n) {
    std::vector<WT::Citation> v(n);
    for (size_t i = 0; i < n; ++i)
        { const std::string n = std::to_string(i + 1); v[i].RecNum.assign(n.begin(), n.end()); }
    return v;
}

TEST(CitationCut, CountsTheGroupAlreadyThere) {
    struct Case {
        size_t selected, group, keep;
        bool cut, full;
    };
    // The room left is 50 less the group: 60 into 10 keeps 40 and is cut, while 5 into 44 makes 49
    // and fits whole. A group of 70 is already over the limit; keep must be 0 there, since 50 - 70
    // in size_t would wrap to a huge number.
    const Case cases[] = {
        {60, 0, 50, true, false},  {50, 0, 50, false, false}, {60, 10, 40, true, false},
        {5, 44, 5, false, false},  {7, 49, 1, true, false},   {1, 50, 0, true, true},
        {3, 70, 0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + " into " + std::to_string(c.group));
        const CitationCut plan = PlanCitationCut(c.selected, c.group);
        EXPECT_EQ(plan.keep, c.keep);
        EXPECT_EQ(plan.cut, c.cut);
        EXPECT_EQ(plan.groupFull, c.full);
    }
}

class TakeCitations : public AddinSettingsTest {};

TEST_F(TakeCitations, AsksWithTheRoomLeftAndKeepsTheLibraryOrder) {
    std::vector<std::u16string> asked;
    // The questions pile up in asked over the whole test, so the second call's question is
    // asked[1].
    const YesNoPrompt yes = [&](const std::u16string &q) {
        asked.push_back(q);
        return true;
    };
    // Record numbers 1 and 50 at the two ends show that the cut drops the tail of the selection
    // and does not reorder the rest.
    std::vector<WT::Citation> kept = TakeCitationsForGroup(Selected(60), 0, yes, {});
    ASSERT_EQ(kept.size(), 50u);
    EXPECT_EQ(kept.front().RecNum, u"1");
    EXPECT_EQ(kept.back().RecNum, u"50");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"Group citations are limited to 50 citations. Would you like to insert just the first 50 "
                        u"citations?");

    // Joining a group of 45: five go in, and the question says so.
    kept = TakeCitationsForGroup(Selected(60), 45, yes, {});
    EXPECT_EQ(kept.size(), 5u);
    EXPECT_EQ(asked[1], u"Group citations are limited to 50 citations. Would you like to insert just the first 5 "
                        u"citations?");

    // The automation request cuts without asking.
    EXPECT_EQ(TakeCitationsForGroup(Selected(60), 45, nullptr, {}).size(), 5u);
    // No: nothing goes in.
    EXPECT_TRUE(TakeCitationsForGroup(Selected(60), 0, [](const std::u16string &) { return false; }, {}).empty());
}

TEST_F(TakeCitations, FullGroupAndEmptySelectionTellTheUser) {
    // The text for an empty selection names the product's database, so the product has to be fixed
    // before told[1] can be compared.
    ScopedActiveApplication active(kThisProduct);
    std::vector<std::u16string> told;
    const NoticePrompt tell = [&](const std::u16string &m) { told.push_back(m); };
    // The question prompt is null in both calls: with no room or nothing selected there is nothing
    // to ask, only a notice to give.
    EXPECT_TRUE(TakeCitationsForGroup(Selected(3), 50, nullptr, tell).empty());
    EXPECT_TRUE(TakeCitationsForGroup({}, 0, nullptr, tell).empty());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], u"Group citations are limited to 50 citations. No more citations can be inserted into this "
                       u"group.");
    EXPECT_EQ(told[1], u"There are no marked references in the frontmost Vellicor database.");
}

} // namespace
} // namespace penroost
