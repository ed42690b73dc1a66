/*
 * Checks SetJournalForms, which gives a periodical a new set of four names, against four
 * references to two periodicals. Each test looks at the result twice: Places shows which name
 * stands in which of the four slots, and Dump shows the name each reference keeps and the counts.
 * Refused and failed changes must leave both as they were.
 */
#include <gtest/gtest.h>

#include "TermListsFixture.h"
#include "termlists/TGlobalEdit.h"
#include "termlists/TermListsCodes.h"

namespace {

constexpr int kJournals = TDBMDataBase::kKeyPeriodicals;
using Forms = std::array<std::string, 4>;

// Two references name the periodical by its full name, one by its abbreviation; a second
// periodical has a reference of its own.
class JournalFormsTest : public TermListsTest {
protected:
    void SetUp() override {
        TermListsTest::SetUp();
        Add(RefBuilder().Id("1").Journal("Journal of Chemistry"));
        // Grouping comes before reference 2 is added, so its "J Chem" counts for the same
        // periodical; the group ends with 3 references.
        Group(kJournals, {"Journal of Chemistry", "J Chem"});
        Add(RefBuilder().Id("2").Journal("J Chem"));
        Add(RefBuilder().Id("3").Journal("Journal of Chemistry"));
        Add(RefBuilder().Id("4").Journal("Nature"));
    }
    // The four places of a periodical's record ("a|b||").
    std::string Places(const std::string &term) {
        TDBMSimpKey *key = fDb->GetKey(kJournals);
        TDBMString text(term);
        TDBMRecNum n;
        // Any of the periodical's names finds its record; "(none)" keeps a failed search apart
        // from a record with empty places, "|||".
        if (key->FindTermTextEqual(text, n) != 0)
            return "(none)";
        TDBMSimpSynonyms group;
        EXPECT_EQ(key->GetSynonymsOfNumber(n, group), 0);
        std::string out;
        // Always writes four places. A group may end before slot 4 or have a gap, so the end is
        // tested before the slot is read, and both cases give an empty place.
        for (int s = 0; s < 4; ++s)
            out += (s ? "|" : "") + (s < group.GetSlotEnd() && group.GetSlot(s)
                                         ? std::string(group.GetSlot(s)->GetText())
                                         : std::string());
        return out;
    }
};

struct FormsCase {
    const char *name;
    Forms forms;
    const char *shown;  // the first name afterwards
    // Unlike the dump, this keeps empty places: "Journal of Chemistry||J Chem|" appears in the
    // dump as "Journal of Chemistry|J Chem", so only this text shows a name that moved.
    const char *places; // the places of the shown periodical
    const char *dump;   // each reference's periodical, then the periodicals with their counts
};

const FormsCase kCases[] = {
    {"NameAdded",
     {"Journal of Chemistry", "J Chem", "JOC", ""},
     "Journal of Chemistry",
     "Journal of Chemistry|J Chem|JOC|",
     "Journal of Chemistry / J Chem / Journal of Chemistry / Nature / # Journal of Chemistry|J Chem|JOC:3 "
     "Nature:1"},
    {"NameMovedKeepsItsReference",
     {"Journal of Chemistry", "", "J Chem", ""},
     "Journal of Chemistry",
     "Journal of Chemistry||J Chem|",
     "Journal of Chemistry / J Chem / Journal of Chemistry / Nature / # Journal of Chemistry|J Chem:3 Nature:1"},
    {"NamesSwapped",
     {"J Chem", "Journal of Chemistry", "", ""},
     "J Chem",
     "J Chem|Journal of Chemistry||",
     "Journal of Chemistry / J Chem / Journal of Chemistry / Nature / # J Chem|Journal of Chemistry:3 Nature:1"},
    {"NameGivenUpStaysWithItsReference",
     {"Journal of Chemistry", "J. Chem.", "", ""},
     "Journal of Chemistry",
     "Journal of Chemistry|J.Chem.||",
     "Journal of Chemistry / J Chem / Journal of Chemistry / Nature / # J Chem:1 Journal of Chemistry|J.Chem.:2 "
     "Nature:1"},
    {"OnlyNameReplacedMakesANewPeriodical",
     {"", "", "", "Nat"},
     "Nat",
     "|||Nat",
     "Journal of Chemistry / J Chem / Journal of Chemistry / Nature / # Journal of Chemistry|J Chem:3 Nat:0 "
     "Nature:1"},
    {"SpellingOfANameChanged",
     {"Journal of chemistry", "J Chem", "", ""},
     "Journal of chemistry",
     "Journal of chemistry|J Chem||",
     "Journal of chemistry / J Chem / Journal of chemistry / Nature / # Journal of chemistry|J Chem:3 Nature:1"},
};

class JournalFormsCases : public JournalFormsTest, public ::testing::WithParamInterface<FormsCase> {};

// A name that is given up stays with the references that use it. When "J. Chem." takes the place
// of "J Chem", reference 2 keeps "J Chem" as a periodical of its own with count 1, and the edited
// one drops from 3 to 2.
TEST_P(JournalFormsCases, ReferencesFollowTheirNames) {
    const FormsCase &c = GetParam();
    // The case's name selects the periodical to edit: names beginning with "OnlyName" start from
    // "Nature", which has a single form. Renaming such a case would change what it tests.
    const std::string term = std::string(c.name).rfind("OnlyName", 0) == 0 ? "Nature" : "Journal of Chemistry";
    std::string shown;
    ASSERT_EQ(TGlobalEdit(*fDb, kJournals).SetJournalForms(term, c.forms, shown), 0);
    EXPECT_EQ(shown, c.shown);
    // Looked up by the name just returned, since the old one may no longer lead to the edited
    // record.
    EXPECT_EQ(Places(shown), c.places);
    EXPECT_EQ(Dump(kJournals, 11), c.dump);
}

INSTANTIATE_TEST_SUITE_P(Forms, JournalFormsCases, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(JournalFormsTest, RefusedFormsChangeNothing) {
    const std::string before = Dump(kJournals, 11);
    TGlobalEdit edit(*fDb, kJournals);
    std::string shown;
    // "Nature" belongs to the periodical of reference 4, so it cannot become a form of this one.
    EXPECT_EQ(edit.SetJournalForms("Journal of Chemistry", {"Journal of Chemistry", "Nature", "", ""}, shown),
              termlists::kTextInUse)
        << "another periodical's name";
    // "JOC" and "joc" count as one name, because case is ignored.
    EXPECT_EQ(edit.SetJournalForms("Journal of Chemistry", {"Journal of Chemistry", "JOC", "joc", ""}, shown),
              termlists::kTextInUse)
        << "one name in two places";
    EXPECT_EQ(edit.SetJournalForms("Journal of Chemistry", {"", "", "", ""}, shown), termlists::kNoDestination);
    EXPECT_EQ(edit.SetJournalForms("Science", {"Science", "", "", ""}, shown), termlists::kSourceNotFound);
    // Even a refused call fills `shown`, here with the name it was asked to edit.
    EXPECT_EQ(shown, "Science");
    EXPECT_EQ(Dump(kJournals, 11), before);
}

// Uses the change that splits off "J Chem", which needs more than one reference write; the second
// one fails and the first has to be undone.
TEST_F(JournalFormsTest, FailedWriteTakesTheChangeBack) {
    const std::string before = Dump(kJournals, 11);
    fDb->updates = 0;
    fDb->failAt = 2;
    std::string shown;
    EXPECT_EQ(TGlobalEdit(*fDb, kJournals)
                  .SetJournalForms("Journal of Chemistry", {"Journal of Chemistry", "J. Chem.", "", ""}, shown),
              11035);
    fDb->failAt = 0;
    // After the failure the name to show is the old one, not one from the rejected set.
    EXPECT_EQ(shown, "Journal of Chemistry");
    EXPECT_EQ(Dump(kJournals, 11), before);
    // The dump leaves out empty places, so the slots are compared separately.
    EXPECT_EQ(Places("Journal of Chemistry"), "Journal of Chemistry|J Chem||");
}

} // namespace
