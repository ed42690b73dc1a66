#include <gtest/gtest.h>

#include "TermListsFixture.h"
#include "termlists/TPeriodicalCopy.h"

namespace {

constexpr int kJournals = TDBMDataBase::kKeyPeriodicals;

TEST_F(TermListsTest, CopyPeriodicalsAddsAndCompletesJournals) {
    // The source: two journals with their forms, one of them unused by references.
    TZorlDataBase source;
    source.SetPath(fScratch.Path("Source"));
    ASSERT_EQ(source.Create(1), 0);
    TDBMRecNum rec;
    TDBMReference ref = RefBuilder().Id("1").Journal("Annals").ref;
    ASSERT_EQ(source.AddReference(rec, ref), 0);
    auto group = [](TDBMSimpKey &key, const std::vector<std::string> &forms) {
        TDBMRecNum n;
        TDBMString first(forms[0]);
        if (key.FindTermTextEqual(first, n) != 0) {
            ASSERT_EQ(key.AddTermText(TDBMString(forms[0]), n, 0, 0), 0);
        }
        TDBMSimpSynonyms g;
        for (size_t i = 0; i < forms.size(); ++i)
            if (!forms[i].empty())
                g.GetSlot(int(i)) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(forms[i]));
        ASSERT_EQ(key.SetSynonymsOfNumber(n, g), 0);
    };
    group(*source.GetKey(kJournals), {"Journal of Chemistry", "J Chem", "", "JC"});
    group(*source.GetKey(kJournals), {"Annals", "Ann", "Nature"});

    // The target knows Annals alone and Nature as a journal of its own.
    Add(RefBuilder().Id("1").Journal("Annals"));
    Add(RefBuilder().Id("2").Journal("Nature"));

    PeriodicalCopyResult result;
    ASSERT_EQ(CopyPeriodicals(source, *fDb, result), 0);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.extended, 1);
    // "Nature" stays the target's own journal; Annals gains only its free abbreviation.
    EXPECT_EQ(Dump(kJournals, 11),
              "Annals / Nature / # Annals|Ann:1 Journal of Chemistry|J Chem|JC:0 Nature:1");

    ASSERT_EQ(CopyPeriodicals(source, *fDb, result), 0);
    EXPECT_EQ(result.added + result.extended, 0) << "a second copy changes nothing";
    EXPECT_EQ(source.Close(), 0);
}

// Differing journal names go to the merger: its choice replaces the target's forms, Skip
// leaves the journal, Cancel All stops the copy with what was copied kept.
TEST_F(TermListsTest, CopyPeriodicalsAsksTheMergerAboutDifferingNames) {
    TZorlDataBase source;
    source.SetPath(fScratch.Path("Source"));
    ASSERT_EQ(source.Create(1), 0);
    auto group = [](TDBMSimpKey &key, const std::vector<std::string> &forms) {
        TDBMRecNum n;
        ASSERT_EQ(key.AddTermText(TDBMString(forms[0]), n, 0, 0), 0);
        TDBMSimpSynonyms g;
        for (size_t i = 0; i < forms.size(); ++i)
            if (!forms[i].empty())
                g.GetSlot(int(i)) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(forms[i]));
        ASSERT_EQ(key.SetSynonymsOfNumber(n, g), 0);
    };
    group(*source.GetKey(kJournals), {"Annals", "Ann."});
    group(*source.GetKey(kJournals), {"Botany", "Bot. J."});
    group(*source.GetKey(kJournals), {"Zoology"});

    struct Case {
        int answer;
        const char *dump;
        int merged;
    } cases[] = {
        {TJournalMerge::kMerge, "# Annals|Ann.:0 Botany|Bot.:0 Zoology:0", 2},
        {TJournalMerge::kSkip, "# Annals|An.:0 Botany|Bot.:0 Zoology:0", 0},
        {TJournalMerge::kCancelAll, "# Annals|An.:0 Botany|Bot.:0", 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        fDb = std::make_unique<FailingDatabase>();
        fDb->SetPath(fScratch.Path("Target" + std::to_string(n++)));
        ASSERT_EQ(fDb->Create(1), 0);
        Group(kJournals, {"Annals", "An."});
        Group(kJournals, {"Botany", "Bot."});
        std::vector<JournalForms> asked;
        PeriodicalCopyResult result;
        ASSERT_EQ(CopyPeriodicals(
                      source, *fDb, result,
                      [&](const JournalForms &existing, const JournalForms &incoming, JournalForms &merged) {
                          asked.push_back(existing);
                          merged = existing;
                          merged[1] = incoming[1];
                          if (existing[0] == "Botany")
                              merged[1] = "Ann."; // held by another journal: kept out
                          return c.answer;
                      }),
                  0);
        EXPECT_EQ(result.merged, c.merged) << c.answer;
        EXPECT_EQ(result.cancelled, c.answer == TJournalMerge::kCancelAll);
        EXPECT_EQ(asked.size(), c.answer == TJournalMerge::kCancelAll ? 1u : 2u);
        std::string dump = Dump(kJournals, 11);
        EXPECT_EQ(dump.substr(dump.find('#')), c.dump) << c.answer;
    }
    EXPECT_EQ(source.Close(), 0);
}

TEST(JournalMerge, ChoicesOfferTheExistingNameFirstAndChecksRefuseDuplicates) {
    TJournalMerge merge({"Annals", "Ann.", "", "A"}, {"annals", "An.", "AN", ""});
    EXPECT_EQ(merge.Choices(0), std::vector<std::string>{"Annals"}); // the same name once
    EXPECT_EQ(merge.Choices(1), (std::vector<std::string>{"Ann.", "An."}));
    EXPECT_EQ(merge.Choices(2), std::vector<std::string>{"AN"});
    EXPECT_EQ(merge.Proposed(1), "Ann.");
    EXPECT_EQ(merge.Proposed(2), "AN");
    EXPECT_TRUE(TJournalMerge::Differ({"Annals", "Ann."}, {"Annals", "An."}));
    EXPECT_FALSE(TJournalMerge::Differ({"Annals", "Ann."}, {"ANNALS", "", "X"}));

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
    for (const char *name : {"Medicine.pst", "Chemistry.pst.pst", "notes.txt", "Physics.pst"})
        WriteAll(dir.Path(name), {'x'});
    EXPECT_EQ(ListPeriodicalTermLists(dir.Dir()),
              (std::vector<std::string>{"Chemistry", "Medicine", "Physics"}));
    EXPECT_TRUE(ListPeriodicalTermLists(dir.Path("missing")).empty());
}

} // namespace
