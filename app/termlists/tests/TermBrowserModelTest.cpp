/*
 * Checks the term browser's model directly, with no window and no open database. The tab test
 * takes one model through a chain of switches, so its calls depend on their order, while the
 * save-prompt test starts each case with a new model. The other tests call static functions that
 * turn terms, kinds and counts into field values, field numbers, a limit check and query text.
 */
#include <gtest/gtest.h>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMFieldValues.h"
#include "termlists/TTermBrowserModel.h"

namespace {

constexpr int kAuthors = TDBMDataBase::kKeyPrimaryAuthors;
constexpr int kKeywords = TDBMDataBase::kKeyKeywords;
constexpr int kJournals = TDBMDataBase::kKeyPeriodicals;

TEST(TermBrowserModel, EachTabRemembersItsRow) {
    TTermBrowserModel m;
    // The second argument is the row being left in the old tab, the third the length of the new
    // list. Leaving the authors at 7 and the keywords at 12 is what the third and fourth calls get
    // back.
    EXPECT_EQ(m.SwitchTab(kAuthors, -1, 10), 0); // first visit: first row
    EXPECT_EQ(m.SwitchTab(kKeywords, 7, 20), 0);
    EXPECT_EQ(m.SwitchTab(kAuthors, 12, 10), 7);
    EXPECT_EQ(m.SwitchTab(kKeywords, 3, 20), 12);
    EXPECT_EQ(m.SwitchTab(kAuthors, 12, 3), 0) << "a remembered row beyond a shrunken list gives the first";
    EXPECT_EQ(m.SwitchTab(kJournals, 0, 0), -1) << "an empty list has no row";
    EXPECT_EQ(m.GetKind(), kJournals);
}

TEST(TermBrowserModel, MovesWaitForTheSavePrompt) {
    struct {
        TTermBrowserModel::PromptAnswer answer;
        int rows, row;
    } cases[] = {
        {TTermBrowserModel::kSaved, 50, 40},
        {TTermBrowserModel::kDiscarded, 50, 40},
        {TTermBrowserModel::kCancelled, 50, 3},
        {TTermBrowserModel::kSaved, 30, 29}, // saving shrank the list: clamped
        {TTermBrowserModel::kSaved, 0, -1},
    };
    for (const auto &c : cases) {
        TTermBrowserModel m;
        EXPECT_TRUE(m.RequestMove(3, 4, false));
        EXPECT_FALSE(m.RequestMove(3, 4, true));
        // The second request changes the target from 4 to 40 but leaves the origin at 3.
        // Cancelling therefore answers 3, and saving answers 40 as long as the list still has that
        // row.
        EXPECT_FALSE(m.RequestMove(4, 40, true)) << "the starting row of the first held move is kept";
        EXPECT_TRUE(m.HasHeldMove());
        EXPECT_EQ(m.ResolveHeldMove(c.answer, c.rows), c.row);
        EXPECT_FALSE(m.HasHeldMove());
    }
}

TEST(TermBrowserModel, CopyFieldValues) {
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i)
        many.push_back("kw" + std::to_string(i));
    auto list = TTermBrowserModel::BuildCopyField(kKeywords, many);
    auto *terms = dynamic_cast<TDBMRepeatingSimpKeyType *>(list.get());
    ASSERT_NE(terms, nullptr);
    // With 300 terms the field stops at its last entry and the rest are dropped. Terms keep their
    // positions, so index 255 holds kw255.
    EXPECT_EQ(terms->GetLastIndex(), TTermBrowserModel::kFieldEntries - 1);
    EXPECT_EQ(std::string(terms->GetTerm(255)->GetText()), "kw255");

    auto journal = TTermBrowserModel::BuildCopyField(kJournals, {"Annals", "Nature"});
    ASSERT_NE(dynamic_cast<TDBMJournalType *>(journal.get()), nullptr);
    std::string text;
    // A field with room for one value takes the last term given, as the year below does with 2004.
    EXPECT_EQ(journal->GetPlainText(text), "Nature");

    auto year = TTermBrowserModel::BuildCopyField(TDBMDataBase::kKeyYears, {"1999", "2004"});
    auto *date = dynamic_cast<TDBMPubDateType *>(year.get());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->GetDate().GetYear(), 2004);
}

TEST(TermBrowserModel, CombineLimitAndFields) {
    EXPECT_TRUE(TTermBrowserModel::CanCombine(25));
    EXPECT_FALSE(TTermBrowserModel::CanCombine(26));
    // The position is the kind: kind 3 gives field 11, and kinds 1 and 8 share field 4.
    const int fields[] = {0, 4, 7, 11, 14, 24, 5, 2, 4, 0};
    for (int kind = 0; kind <= 9; ++kind)
        EXPECT_EQ(TTermBrowserModel::FieldOfKind(kind), fields[kind]) << kind;
}

TEST(TermBrowserModel, QuickRetrievalTextFindsEachTermExactly) {
    const std::string a = "C*-algebras", b = "{x}";
    // A null term still takes its place as empty braces. Characters with a meaning in the query,
    // here *, { and }, get a backslash so that they match as plain text.
    EXPECT_EQ(TTermBrowserModel::QuickRetrievalText({&a, nullptr, &b}, "OR"),
              "{C\\*-algebras} OR {} OR {\\{x\\}}");
    EXPECT_EQ(TTermBrowserModel::QuickRetrievalText({}, "AND"), "");
}

} // namespace
