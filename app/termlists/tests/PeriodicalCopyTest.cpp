// The periodical merge question's choices and checks, and the term lists a folder offers.
#include <gtest/gtest.h>

#include "TermListsFixture.h"
#include "termlists/TPeriodicalCopy.h"

namespace {

// Covers all three static or stored parts of the merge question: the choices per form, whether two
// journals differ, and the check of the chosen set.
TEST(JournalMerge, ChoicesOfferTheExistingNameFirstAndChecksRefuseDuplicates) {
    TJournalMerge merge({"Annals", "Ann.", "", "A"}, {"annals", "An.", "AN", ""});
    EXPECT_EQ(merge.Choices(0), std::vector<std::string>{"Annals"}); // the same name once
    EXPECT_EQ(merge.Choices(1), (std::vector<std::string>{"Ann.", "An."}));
    // The existing journal has no name here, so the incoming one moves up to first choice and is
    // also the proposal.
    EXPECT_EQ(merge.Choices(2), std::vector<std::string>{"AN"});
    EXPECT_EQ(merge.Proposed(1), "Ann.");
    EXPECT_EQ(merge.Proposed(2), "AN");
    EXPECT_TRUE(TJournalMerge::Differ({"Annals", "Ann."}, {"Annals", "An."}));
    // No form differs: the first matches apart from case, and each of the next two is empty on one
    // side.
    EXPECT_FALSE(TJournalMerge::Differ({"Annals", "Ann."}, {"ANNALS", "", "X"}));

    // `duplicate` expects the later spelling: "Ann." followed by "ann." reports "ann.". Empty
    // forms do not count as duplicates of each other.
    struct Case {
        JournalForms chosen;
        TJournalMerge::Check check;
        const char *duplicate;
    } cases[] = {
        {{"Annals", "Ann.", "An.", ""}, TJournalMerge::kOk, ""},
        {{"Annals", "Ann.", "ann.", ""}, TJournalMerge::kDuplicate, "ann."},
        {{"Annals", "", "", "ANNALS"}, TJournalMerge::kDuplicate, "ANNALS"},
        {{"", "Ann.", "", ""}, TJournalMerge::kOk, ""},
        {{"", "", "", ""}, TJournalMerge::kNothingChosen, ""},
    };
    for (const Case &c : cases) {
        std::string duplicate;
        EXPECT_EQ(TJournalMerge::Validate(c.chosen, duplicate), c.check) << c.chosen[2];
        EXPECT_EQ(duplicate, c.duplicate);
    }
}

TEST(PeriodicalTermLists, NamedByThePartBeforeTheFirstExtension) {
    ZorlScratch dir;
    // Created out of name order, so the sorted result is not just the order of creation;
    // "Chemistry.pst.pst" is cut at its first ".pst".
    for (const char *name : {"Medicine.pst", "Chemistry.pst.pst", "notes.txt", "Physics.pst"})
        WriteAll(dir.Path(name), {'x'});
    EXPECT_EQ(ListPeriodicalTermLists(dir.Dir()),
              (std::vector<std::string>{"Chemistry", "Medicine", "Physics"}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListPeriodicalTermLists(dir.Path("missing")).empty());
}

} // namespace
