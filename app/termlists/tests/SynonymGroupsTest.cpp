#include <gtest/gtest.h>

#include "TermListsFixture.h"
#include "termlists/TGlobalEdit.h"
#include "termlists/TermListsCodes.h"

namespace {

constexpr int kKeywords = TDBMDataBase::kKeyKeywords;

class SynonymGroupsTest : public TermListsTest {
protected:
    void SetUp() override {
        TermListsTest::SetUp();
        Add(RefBuilder().Id("1").Keywords({"cats", "dogs"}));
        Add(RefBuilder().Id("2").Keywords({"felines"}));
        Add(RefBuilder().Id("3").Keywords({"hounds", "birds"}));
        Group(kKeywords, {"dogs", "canines"});
    }
    std::vector<std::string> GroupOf(const std::string &term) {
        std::vector<std::string> forms;
        EXPECT_EQ(TGlobalEdit(*fDb, kKeywords).ReadGroup(term, forms), 0);
        return forms;
    }
    void Reopen() {
        ASSERT_EQ(fDb->Close(), 0);
        fDb = std::make_unique<FailingDatabase>();
        fDb->SetPath(fScratch.Path("Refs"));
        ASSERT_EQ(fDb->Open(1), 0);
    }
};

TEST_F(SynonymGroupsTest, GroupsAreSavedAndReadBackAfterReopening) {
    TGlobalEdit edit(*fDb, kKeywords);
    ASSERT_EQ(edit.AddSynonym("cats", "kitties"), 0);
    ASSERT_EQ(edit.Combine("cats", "felines"), 0);
    ASSERT_EQ(edit.Combine("dogs", "hounds"), 0);
    EXPECT_EQ(edit.GetChangedCount(), 1u);
    ASSERT_EQ(edit.Extract("canines"), 0);
    Reopen();
    EXPECT_EQ(GroupOf("felines"), (std::vector<std::string>{"cats", "kitties", "felines"}));
    EXPECT_EQ(GroupOf("dogs"), (std::vector<std::string>{"dogs", "hounds"}));
    EXPECT_EQ(GroupOf("canines"), (std::vector<std::string>{"canines"}));
    // The references of merged groups are now counted with the group they joined.
    EXPECT_EQ(Dump(kKeywords, 7),
              "cats;dogs / cats / dogs;birds / # birds:1 canines:0 cats|kitties|felines:2 dogs|hounds:2");
}

TEST_F(SynonymGroupsTest, RefusedChangesLeaveTheGroups) {
    const std::string before = Dump(kKeywords, 7);
    TGlobalEdit edit(*fDb, kKeywords);
    EXPECT_EQ(edit.AddSynonym("cats", "hounds"), termlists::kTextInUse);
    EXPECT_EQ(edit.AddSynonym("mice", "rats"), termlists::kSourceNotFound);
    EXPECT_EQ(edit.Combine("dogs", "canines"), termlists::kNothingToCombine);
    EXPECT_EQ(TGlobalEdit(*fDb, TDBMDataBase::kKeyPeriodicals).Combine("a", "b"),
              termlists::kNothingToCombine);
    EXPECT_EQ(edit.Extract("cats"), 0) << "a form alone in its group stays";
    EXPECT_EQ(Dump(kKeywords, 7), before);
}

TEST_F(SynonymGroupsTest, CombineBeyond255FormsIsRefused) {
    std::vector<std::string> forms{"cats"};
    for (int i = 0; i < 253; ++i)
        forms.push_back("cat" + std::to_string(i));
    Group(kKeywords, forms);
    TGlobalEdit edit(*fDb, kKeywords);
    ASSERT_EQ(edit.AddSynonym("cats", "the last"), 0) << "255 forms fit";
    EXPECT_EQ(edit.AddSynonym("cats", "one too many"), termlists::kSynonymLimit);
    const std::string before = Dump(kKeywords, 7);
    EXPECT_EQ(edit.Combine("cats", "dogs"), termlists::kSynonymLimit);
    EXPECT_EQ(Dump(kKeywords, 7), before);
}

TEST_F(SynonymGroupsTest, FailedCombineRestoresBothGroups) {
    Add(RefBuilder().Id("4").Keywords({"felines", "birds"}));
    const std::string before = Dump(kKeywords, 7);
    fDb->updates = 0;
    fDb->failAt = 2;
    EXPECT_EQ(TGlobalEdit(*fDb, kKeywords).Combine("cats", "felines"), 11035);
    fDb->failAt = 0;
    EXPECT_EQ(Dump(kKeywords, 7), before);
}

} // namespace

namespace {

class RenamedTermTest : public TermListsTest {};

// A term renamed by global edit and then combined with another, as a person does it in
// the term manager: the renamed author is the first author of a reference, whose sort
// entry was made with the text the group gives up.
TEST_F(RenamedTermTest, ARenamedFirstAuthorCombinesWithAnother) {
    Add(RefBuilder().Id("1").Authors({"Marwick,A.", "Tolland,B."}));
    Add(RefBuilder().Id("2").Authors({"Penhale,C."}));
    Add(RefBuilder().Id("3").Authors({"Ostrow,D.", "Marwick,A."}));
    Add(RefBuilder().Id("4").Authors({"Tolland,B."}));
    // The author list the term manager shows.
    const int authors = fDb->HasKey(TDBMDataBase::kKeyAllAuthors) ? TDBMDataBase::kKeyAllAuthors
                                                                  : TDBMDataBase::kKeyPrimaryAuthors;
    TGlobalEdit edit(*fDb, authors);
    ASSERT_EQ(edit.Replace("Ostrow,D.", "Ostrow,Dana"), 0);
    ASSERT_EQ(edit.Combine("Marwick,A.", "Ostrow,Dana"), 0);
    std::vector<std::string> forms;
    ASSERT_EQ(edit.ReadGroup("Marwick,A.", forms), 0);
    EXPECT_EQ(forms, (std::vector<std::string>{"Marwick,A.", "Ostrow,Dana"}));
    // The reference whose first author joined the group is counted with it.
    EXPECT_EQ(Dump(authors, 4).substr(Dump(authors, 4).find('#')),
              "# Marwick,A.|Ostrow,Dana:2 Penhale,C.:1 Tolland,B.:2");
}

} // namespace

namespace {

class FirstAuthorSynonymTest : public TermListsTest {
protected:
    int Authors() const {
        return fDb->HasKey(TDBMDataBase::kKeyAllAuthors) ? TDBMDataBase::kKeyAllAuthors
                                                         : TDBMDataBase::kKeyPrimaryAuthors;
    }
};

// The first author of a reference decides its sort entry, which was made with the text the
// author had when the reference was last stored (here the text it had before the combine);
// taking a form out of its group stores the reference again all the same. A reference keeps
// the form it reads back.
TEST_F(FirstAuthorSynonymTest, ExtractingAFirstAuthorKeepsItsReferences) {
    for (const char *form : {"Marwick,Anne", "Marwick,A."}) {
        SCOPED_TRACE(form);
        Add(RefBuilder().Id(std::string("1") + form).Authors({"Marwick,A.", "Tolland,B."}));
        Add(RefBuilder().Id(std::string("2") + form).Authors({"Penhale,C.", "Marwick,A."}));
        Add(RefBuilder().Id(std::string("3") + form).Authors({"Marwick,Anne"}));
        TGlobalEdit edit(*fDb, Authors());
        ASSERT_EQ(edit.Combine("Marwick,A.", "Marwick,Anne"), 0);
        const std::string references = Dump(Authors(), 4).substr(0, Dump(Authors(), 4).find('#'));
        ASSERT_EQ(edit.Extract(form), 0);
        const std::string dump = Dump(Authors(), 4);
        EXPECT_EQ(dump.substr(0, dump.find('#')), references);
        std::vector<std::string> group;
        ASSERT_EQ(edit.ReadGroup(form, group), 0);
        EXPECT_EQ(group, std::vector<std::string>{form});
    }
}

TEST_F(FirstAuthorSynonymTest, AFailedExtractLeavesTheGroupAndItsReferences) {
    Add(RefBuilder().Id("1").Authors({"Marwick,A.", "Tolland,B."}));
    Add(RefBuilder().Id("2").Authors({"Marwick,Anne"}));
    Add(RefBuilder().Id("3").Authors({"Penhale,C.", "Marwick,Anne"}));
    TGlobalEdit edit(*fDb, Authors());
    ASSERT_EQ(edit.Combine("Marwick,A.", "Marwick,Anne"), 0);
    const std::string before = Dump(Authors(), 4);
    fDb->updates = 0;
    fDb->failAt = 2;
    EXPECT_EQ(edit.Extract("Marwick,Anne"), 11035);
    fDb->failAt = 0;
    EXPECT_EQ(Dump(Authors(), 4), before);
    // And the form can still be taken out afterwards.
    EXPECT_EQ(edit.Extract("Marwick,Anne"), 0);
}

} // namespace
