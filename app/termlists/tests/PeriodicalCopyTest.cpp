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

TEST(PeriodicalTermLists, NamedByThePartBeforeTheFirstExtension) {
    ZorlScratch dir;
    for (const char *name : {"Medicine.pst", "Chemistry.pst.pst", "notes.txt", "Physics.pst"})
        WriteAll(dir.Path(name), {'x'});
    EXPECT_EQ(ListPeriodicalTermLists(dir.Dir()),
              (std::vector<std::string>{"Chemistry", "Medicine", "Physics"}));
    EXPECT_TRUE(ListPeriodicalTermLists(dir.Path("missing")).empty());
}

} // namespace
