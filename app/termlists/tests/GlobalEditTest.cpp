/*
 * Runs TGlobalEdit's Replace and Delete on three small references and compares the database,
 * written out as one string by Dump, with the expected text. The table cases cover actions that
 * succeed; the separate tests cover refused actions, a write that fails midway and progress
 * reports. The last test checks the escaping of retrieval text and needs no database.
 */
#include <gtest/gtest.h>

#include "TermListsFixture.h"
#include "termlists/TGlobalEdit.h"
#include "termlists/TermListsCodes.h"
#include "termlists/TermRetrievalText.h"

namespace {

constexpr int kAuthors = TDBMDataBase::kKeyPrimaryAuthors;
constexpr int kKeywords = TDBMDataBase::kKeyKeywords;
constexpr int kJournals = TDBMDataBase::kKeyPeriodicals;

// Starting state for the edits: "dogs" is in references 1 and 2, the group cats|felines is in 1
// and 3, and "Smi*" matches an author in all three.
class GlobalEditTest : public TermListsTest {
protected:
    void SetUp() override {
        TermListsTest::SetUp();
        Add(RefBuilder()
                .Id("1")
                .Authors({"Smith, A.", "Smyth, B."})
                .Keywords({"cats", "dogs"})
                .Journal("J Chem"));
        Add(RefBuilder().Id("2").Authors({"Jones, C.", "Smith, A."}).Keywords({"dogs"}).Journal("J Chem"));
        Group(kKeywords, {"cats", "felines"});
        // Added after the group exists, so its "felines" counts for the group and the dumps show
        // it as "cats".
        Add(RefBuilder().Id("3").Authors({"Smithers, D."}).Keywords({"birds", "felines"}).Journal("Nature"));
    }
};

// One action and the state it should leave; `kind` selects the key to edit and `field` the
// reference field that Dump reads.
struct EditCase {
    const char *name;
    int kind;
    int field;
    const char *source;
    const char *destination; // null: delete
    // References in order, parted by " / " with their terms joined by ";", then after "#" each
    // group, its forms joined by "|", with its reference count.
    const char *dump;
};

void PrintTo(const EditCase &c, std::ostream *os) {
    *os << c.name;
}

// The references' terms and the key's groups after one action on the fixture above. The
// database reads a reference's synonym back as its group's first form and stores author
// names in their normal form ("Smith,A.").
const EditCase kEdits[] = {
    {"ReplaceByNewTerm", kKeywords, 7, "dogs", "canines",
     "cats;canines / canines / birds;cats / # birds:1 canines:2 cats|felines:2"},
    {"CombineWithStoredTerm", kKeywords, 7, "birds", "dogs",
     "cats;dogs / dogs / dogs;cats / # cats|felines:2 dogs:3"},
    {"CombineIntoGroup", kKeywords, 7, "dogs", "cats", "cats / cats / birds;cats / # birds:1 cats|felines:3"},
    {"RenameSynonymIntoNewTerm", kKeywords, 7, "felines", "Felidae",
     "cats;dogs / dogs / birds;cats / # birds:1 cats:2 dogs:2 Felidae:0"},
    {"MoveWithinGroup", kKeywords, 7, "felines", "cats",
     "cats;dogs / dogs / birds;cats / # birds:1 cats:2 dogs:2"},
    {"NewSpellingOfSameForm", kKeywords, 7, "dogs", "Dogs",
     "cats;Dogs / Dogs / birds;cats / # birds:1 cats|felines:2 Dogs:2"},
    {"PatternReplaceSkipsDestination", kAuthors, 4, "Smi*", "Smith, A.",
     "Smith,A.;Smyth,B. / Jones,C.;Smith,A. / Smith,A. / # Jones,C.:1 Smith,A.:3 Smyth,B.:1"},
    {"PatternIgnoresCase", kAuthors, 4, "sm*", "Anon",
     "Anon;Anon / Jones,C.;Anon / Anon / # Anon:3 Jones,C.:1"},
    {"DeleteTerm", kKeywords, 7, "dogs", nullptr, "cats /  / birds;cats / # birds:1 cats|felines:2"},
    {"DeleteRemovesWholeGroup", kKeywords, 7, "felines", nullptr, "dogs / dogs / birds / # birds:1 dogs:2"},
    {"DeletePattern", kAuthors, 4, "Smi*", nullptr, "Smyth,B. / Jones,C. /  / # Jones,C.:1 Smyth,B.:1"},
    {"ReplaceJournal", kJournals, 11, "J Chem", "Nature", "Nature / Nature / Nature / # Nature:3"},
    {"RenameJournal", kJournals, 11, "J Chem", "J Chemistry",
     "J Chemistry / J Chemistry / Nature / # J Chemistry:2 Nature:1"},
};

class GlobalEditCases : public GlobalEditTest, public ::testing::WithParamInterface<EditCase> {};

// Replacing "dogs" by "cats", for example, leaves reference 1 with a single "cats" although it
// held both terms, and raises the group's count from 2 to 3.
TEST_P(GlobalEditCases, LeavesReferencesAndGroupsAsExpected) {
    const EditCase &c = GetParam();
    TGlobalEdit edit(*fDb, c.kind);
    int rc = c.destination ? edit.Replace(c.source, c.destination) : edit.Delete(c.source);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(Dump(c.kind, c.field), c.dump);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Actions, GlobalEditCases, ::testing::ValuesIn(kEdits),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GlobalEditTest, RefusedActionsChangeNothing) {
    // Taken before the first attempt and compared after the last, so a change made by any of the
    // refused keyword or journal calls shows up.
    const std::string keywords = Dump(kKeywords, 7), journals = Dump(kJournals, 11);
    TGlobalEdit kw(*fDb, kKeywords);
    EXPECT_EQ(kw.Replace("mice", "rats"), termlists::kSourceNotFound);
    EXPECT_EQ(kw.Delete("mice"), termlists::kSourceNotFound);
    EXPECT_EQ(kw.Replace("dogs", ""), termlists::kNoDestination);
    TGlobalEdit j(*fDb, kJournals);
    // Reference 3 uses "Nature"; a keyword in use can be deleted, a periodical in use cannot.
    EXPECT_EQ(j.Delete("Nature"), termlists::kJournalInUse);
    // "J*" matches a stored periodical, but "Brand New" is not one, and a pattern may only lead to
    // a stored periodical.
    EXPECT_EQ(j.Replace("J*", "Brand New"), termlists::kPatternToNewJournal);
    EXPECT_EQ(TGlobalEdit(*fDb, TDBMDataBase::kKeyYears).Delete("2001"), termlists::kNoKey);
    EXPECT_EQ(Dump(kKeywords, 7), keywords);
    EXPECT_EQ(Dump(kJournals, 11), journals);
}

// A write that fails in the middle of an action leaves the database as it was before it.
TEST_F(GlobalEditTest, FailureInTheMiddleTakesTheActionBack) {
    struct {
        int kind, field;
        const char *source, *destination;
    } cases[] = {
        {kKeywords, 7, "dogs", "canines"},    {kKeywords, 7, "dogs", "cats"},  {kAuthors, 4, "Smi*", "Anon"},
        {kKeywords, 7, "felines", "Felidae"}, {kKeywords, 7, "dogs", nullptr}, {kAuthors, 4, "Smi*", nullptr},
        {kKeywords, 7, "dogs", "Dogs"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + (c.destination ? c.destination : "(delete)"));
        // Taken anew for each case, because an action that ran whole leaves its change in place
        // for the cases after it.
        const std::string before = Dump(c.kind, c.field);
        fDb->updates = 0;
        // Lets the second reference write fail, so that one write has already been made and has to
        // be undone.
        fDb->failAt = 2;
        TGlobalEdit edit(*fDb, c.kind);
        int rc = c.destination ? edit.Replace(c.source, c.destination) : edit.Delete(c.source);
        // Switched off before the checks, so that the next case starts without a pending failure.
        fDb->failAt = 0;
        if (fDb->updates < 2) {
            // The action needed one reference write only: it ran whole.
            EXPECT_EQ(rc, 0);
            continue;
        }
        // 11035 lies outside the termlists codes (13501 to 13508), so a refused action cannot pass
        // for the failed write.
        EXPECT_EQ(rc, 11035);
        // The write that succeeded before the failure must not stay in the count once it is taken
        // back.
        EXPECT_EQ(edit.GetChangedCount(), 0u);
        EXPECT_EQ(Dump(c.kind, c.field), before);
    }
}

TEST_F(GlobalEditTest, ReportsProgressOverEveryReference) {
    TGlobalEdit edit(*fDb, kAuthors);
    std::vector<size_t> steps;
    edit.SetProgress([&](size_t done, size_t) { steps.push_back(done); });
    ASSERT_EQ(edit.Replace("Smith, A.", "Smith, Anne"), 0);
    // References 1 and 2 hold "Smith, A."; reference 3, with "Smithers, D.", adds no step.
    EXPECT_EQ(steps, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(edit.GetChangedCount(), 2u);
}

// The literals are escaped for C++ as well: "C\\*-algebras" stands for the search text
// C\*-algebras. A term without special characters, or an empty one, comes back unchanged.
TEST(TermRetrievalText, EscapesEveryRetrievalMetacharacter) {
    struct {
        const char *term, *search;
    } cases[] = {
        {"Smith, A.", "Smith, A."},
        {"C*-algebras", "C\\*-algebras"},
        {"{braced}", "\\{braced\\}"},
        {"back\\slash", "back\\\\slash"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapeRetrievalText(c.term), c.search) << c.term;
}

} // namespace
