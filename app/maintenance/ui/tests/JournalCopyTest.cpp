// Periodicals brought into a database's journal index: one periodical (new, present, merged,
// split), a synonym set of another database, a ".pst" term list and a whole database, and the
// conversion dialog's synonym step.
#include "MaintenanceDbFixture.h"

#include "database/model/TDBMSimpKey.h"
#include "maintenance/ui/CConvertDBDlg.h"
#include "maintenance/ui/JournalCopy.h"

#include <fstream>
#include <set>

namespace {

using journalcopy::Forms;

// Fixture around the journal index of one open database. Forms holds the four names of a
// periodical by slot; the helpers write such a set, find it again by any one of its names and
// count the entries, so a test can compare whole entries.
class JournalCopyTest : public MaintenanceDbTest {
protected:
    void SetUp() override {
        MaintenanceDbTest::SetUp();
        db = OpenDb(base);
        key = db->GetKey(TDBMDataBase::kKeyPeriodicals);
        // A failed assertion in SetUp keeps the test body from running, so the tests can use key
        // without checking it.
        ASSERT_NE(key, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has failed, when there may be no database to close.
        if (db)
            db->Close();
        MaintenanceDbTest::TearDown();
    }

    // The index of a form is the index of its slot, and an empty form leaves its slot unset. This
    // keeps the gaps between names, on which the merge tests depend.
    static void Fill(TDBMSimpSynonyms &set, const Forms &forms) {
        for (int f = 0; f < 4; ++f)
            if (!forms[size_t(f)].empty())
                set.GetSlot(f) = std::make_unique<TDBMBasicSimpKeyType>(TDBMString(forms[size_t(f)]));
    }
    // Adds an entry straight into the index.
    static void Seed(TDBMSimpKey &k, const Forms &forms) {
        TDBMSimpSynonyms set;
        Fill(set, forms);
        TDBMRecNum number;
        ASSERT_EQ(k.WriteTermNumberSynonyms(set, number, TDBMRecNum(), 0), 0);
    }
    // The forms of the entry that holds `name` (all empty when none does).
    static Forms EntryOf(TDBMSimpKey &k, const std::string &name) {
        TDBMString text(name);
        TDBMRecNum number;
        Forms forms;
        if (k.FindTermTextEqual(text, number) != 0)
            return forms;
        TDBMSimpSynonyms set;
        EXPECT_EQ(k.GetSynonymsOfNumber(number, set), 0);
        for (int f = 0; f < 4; ++f)
            if (auto &slot = set.GetSlot(f))
                forms[size_t(f)] = std::string(slot->GetText());
        return forms;
    }
    // Distinct entries of the index.
    static int EntryCount(TDBMSimpKey &k) {
        // Names of one entry share its number, so the set counts them once: an entry with "Annals"
        // and "Ann" gives two terms but one number.
        std::set<uint32_t> entries;
        for (int i = 0; i < k.GetTermCount(); ++i) {
            TDBMString text;
            TDBMRecNum number;
            EXPECT_EQ(k.GetTermTextAt(i, text, number), 0);
            entries.insert(number.Get());
        }
        return int(entries.size());
    }
    int Copy(CCopyJournalIndex &copy, const Forms &forms, std::string *name = nullptr) {
        TDBMSimpSynonyms set;
        Fill(set, forms);
        return copy.Run(set, key, 0, name);
    }

    std::unique_ptr<TZorlDataBase> db;
    TDBMSimpKey *key = nullptr;
};

TEST_F(JournalCopyTest, EachOutcomeLeavesTheIndexAsExpected) {
    // The cases run in order on the same index and build on each other. "held" expects the "Oth J"
    // that "merge" added, and "split" needs the "Fresh Journal" that "new" created, so they cannot
    // be reordered alone.
    Seed(*key, {"Journal of Tests", "J Tests", "", ""});
    Seed(*key, {"Other Journal", "", "", ""});
    Seed(*key, {"", "Abbr Elsewhere", "", ""});
    struct Case {
        const char *what;
        Forms incoming;
        CCopyJournalIndex::Outcome outcome;
        const char *lookup;
        Forms after;
    } cases[] = {
        {"new",
         {"Fresh Journal", "Fresh J", "", ""},
         CCopyJournalIndex::kNew,
         "Fresh J",
         {"Fresh Journal", "Fresh J", "", ""}},
        {"present",
         {"journal of tests", "J Tests", "", ""},
         CCopyJournalIndex::kPresent,
         "J Tests",
         {"Journal of Tests", "J Tests", "", ""}},
        // The missing form takes its own slot (2), not the first free one (1).
        {"merge",
         {"Other Journal", "", "Oth J", ""},
         CCopyJournalIndex::kMergeInto,
         "Oth J",
         {"Other Journal", "", "Oth J", ""}},
        // A known name in another slot changes nothing.
        {"held",
         {"", "", "", "Other Journal"},
         CCopyJournalIndex::kPresent,
         "Other Journal",
         {"Other Journal", "", "Oth J", ""}},
        // Names in two entries: each stays with its entry, the unknown one goes with the first.
        {"split",
         {"Fresh Journal", "Abbr Elsewhere", "", "Fr J Two"},
         CCopyJournalIndex::kSplit,
         "Fr J Two",
         {"Fresh Journal", "Fresh J", "", "Fr J Two"}},
    };
    // One object serves all cases, so LastOutcome must be renewed by every run and is read
    // straight after it.
    CCopyJournalIndex copy;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Copy(copy, c.incoming), 0);
        EXPECT_EQ(copy.LastOutcome(), c.outcome);
        EXPECT_EQ(EntryOf(*key, c.lookup), c.after);
    }
    // The split wrote only to the first entry; the entry that held the other known name is as it
    // was seeded.
    EXPECT_EQ(EntryOf(*key, "Abbr Elsewhere"), (Forms{"", "Abbr Elsewhere", "", ""}));
    // Three seeded entries and the one added by "new" make four. The other cases extend an entry
    // or leave the index alone.
    EXPECT_EQ(EntryCount(*key), 4);
}

TEST_F(JournalCopyTest, ADifferingFormIsPutToThePerson) {
    Seed(*key, {"Journal of Tests", "J Tests", "", ""});
    const Forms incoming{"Journal of Tests", "J of Tests", "", ""};
    int asked = 0;
    // The callback returns this variable by reference, so the test changes the person's answer
    // between runs without building a new copier.
    int answer = journalcopy::kSkip;
    bool cancelAll = false;
    CCopyJournalIndex copy(
        [&](const Forms &existing, const Forms &theirs, Forms &merged) {
            ++asked;
            EXPECT_EQ(existing, (Forms{"Journal of Tests", "J Tests", "", ""}));
            EXPECT_EQ(theirs, incoming);
            // A merged set is handed back whatever the answer is. The unchanged entry after the
            // skip shows that the set counts only when the answer is to merge.
            merged = {"Journal of Tests", "J of Tests", "J Tests", ""};
            return answer;
        },
        &cancelAll);
    EXPECT_EQ(Copy(copy, incoming), 0);
    EXPECT_EQ(EntryOf(*key, "Journal of Tests"), (Forms{"Journal of Tests", "J Tests", "", ""}));

    answer = journalcopy::kCancelAll;
    // Cancelling everything is not an error: the run still returns 0 and reports the wish through
    // cancelAll.
    EXPECT_EQ(Copy(copy, incoming), 0);
    EXPECT_TRUE(cancelAll);

    answer = journalcopy::kMerge;
    std::string name;
    EXPECT_EQ(Copy(copy, incoming, &name), 0);
    // "J Tests" has moved from slot 1 to slot 2 and still finds the entry, so the merged set
    // replaced the old one and its names stayed searchable.
    EXPECT_EQ(EntryOf(*key, "J Tests"), (Forms{"Journal of Tests", "J of Tests", "J Tests", ""}));
    EXPECT_EQ(name, "Journal of Tests");
    EXPECT_EQ(asked, 3);
}

TEST_F(JournalCopyTest, ASynonymSetExtendsTheEntryThatKnowsIt) {
    // A target without a database is refused with -1.
    SynonymCopyTarget none;
    TDBMSimpSynonyms empty;
    EXPECT_EQ(CopySynonymSet(none, empty), -1);

    SynonymCopyTarget target{TDBMDataBase::kKeyPeriodicals, db.get()};
    TDBMSimpSynonyms fresh;
    Fill(fresh, {"Annals", "Ann", "", ""});
    EXPECT_EQ(CopySynonymSet(target, fresh), 0);
    EXPECT_EQ(EntryOf(*key, "Ann"), (Forms{"Annals", "Ann", "", ""}));

    TDBMSimpSynonyms more;
    Fill(more, {"Annals", "", "An.", "Annls"});
    EXPECT_EQ(CopySynonymSet(target, more), 0);
    // The second copy of the same set finds its names already there, succeeds and adds nothing.
    EXPECT_EQ(CopySynonymSet(target, more), 0);
    // The shared name "Annals" leads to the entry, whose empty slots 2 and 3 are filled while
    // "Ann" in slot 1 stays, since the new set has nothing for that slot.
    EXPECT_EQ(EntryOf(*key, "Annals"), (Forms{"Annals", "Ann", "An.", "Annls"}));

    // The slot of this form is taken: the name becomes an entry of its own.
    TDBMSimpSynonyms clash;
    Fill(clash, {"Annals", "Ann X", "", ""});
    EXPECT_EQ(CopySynonymSet(target, clash), 0);
    EXPECT_EQ(EntryOf(*key, "Annals"), (Forms{"Annals", "Ann", "An.", "Annls"}));
    EXPECT_EQ(EntryOf(*key, "Ann X"), (Forms{"", "Ann X", "", ""}));
    // One entry is the extended "Annals" and the other is "Ann X", split off by the clash.
    EXPECT_EQ(EntryCount(*key), 2);
}

TEST(JournalTermListLine, SplitsAndTrimsBothForms) {
    struct Case {
        const char *line;
        bool named;
        const char *full, *abbreviation;
    } cases[] = {
        {"Journal of Tests\tJ Tests", true, "Journal of Tests", "J Tests"},
        {"  Spaced Journal \t  Sp J  \r", true, "Spaced Journal", "Sp J"},
        {"No Tab Here", true, "", "No Tab Here"},
        {"", false, "", ""},
        {" \t \r", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Both strings start empty for every row, so nothing is left over from the row before.
        std::string full, abbreviation;
        EXPECT_EQ(SplitTermListLine(c.line, full, abbreviation), c.named);
        EXPECT_EQ(full, c.full);
        EXPECT_EQ(abbreviation, c.abbreviation);
    }
}

TEST_F(JournalCopyTest, ATermListIsImportedWithSplitMergeAndAnAnsweredConflict) {
    Seed(*key, {"Alpha Journal", "", "", ""});
    Seed(*key, {"", "Beta J", "", ""});
    Seed(*key, {"Gamma Journal", "Gamma J", "", ""});
    const std::string list = scratch.Path("journals.pst");
    {
        // The inner block closes the stream and so writes out its buffer before the import opens
        // the file.
        std::ofstream out(list);
        out << "Alpha Journal\tBeta J\n"          // split over two entries
            << "\n"                               // nothing: passed over
            << "Delta Journal\tDelta Journal\r\n" // one form only
            << "Only Abbrev\n"                    // no full name
            << "Gamma Journal\tGamma Jrnl\n"      // conflict, merged by the person
            << "Never Read\tNR\n";
    }
    int asked = 0;
    // Only the "Gamma Journal" line offers a different name for a slot that is already filled, so
    // the merger is asked once. It keeps the existing names and puts the new one into slot 2.
    auto merger = [&](const Forms &existing, const Forms &, Forms &merged) {
        ++asked;
        merged = existing;
        merged[2] = "Gamma Jrnl";
        return journalcopy::kMerge;
    };
    int steps = 0;
    // The total counts the blank line as well, which makes six. Progress is told before the line
    // is handled: the false given at 6 stops the import before "Never Read" is added.
    auto progress = [&](int done, int total) {
        EXPECT_EQ(total, 6);
        steps = done;
        return done < 6; // stop before the last line
    };
    // Starting at -1 shows that the import really sets the count, as a 0 could otherwise be left
    // over.
    int failed = -1;
    EXPECT_EQ(ImportJournalTermList(list, *db, merger, progress, nullptr, &failed), 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(asked, 1);
    // Its two names belong to two different entries, so the line joins nothing and both entries
    // stay as they were seeded.
    EXPECT_EQ(EntryOf(*key, "Alpha Journal"), (Forms{"Alpha Journal", "", "", ""}));
    EXPECT_EQ(EntryOf(*key, "Beta J"), (Forms{"", "Beta J", "", ""}));
    // Full name and abbreviation were the same text, so it is stored once, in the slot of the full
    // name.
    EXPECT_EQ(EntryOf(*key, "Delta Journal"), (Forms{"Delta Journal", "", "", ""}));
    EXPECT_EQ(EntryOf(*key, "Only Abbrev"), (Forms{"", "Only Abbrev", "", ""}));
    EXPECT_EQ(EntryOf(*key, "Gamma J"), (Forms{"Gamma Journal", "Gamma J", "Gamma Jrnl", ""}));
    EXPECT_EQ(EntryOf(*key, "NR"), Forms{});
    // Three seeded entries plus "Delta Journal" and "Only Abbrev" make five.
    EXPECT_EQ(EntryCount(*key), 5);
}

TEST_F(JournalCopyTest, MissingSourcesAreToldAndChangeNothing) {
    prompts->ExpectMessageBox("cannot be found", IDOK);
    // The ending decides how the source is read. A path not ending in ".pst" is looked for as a
    // database and not found, while a missing ".pst" list fails at opening, each with its own
    // message and result.
    EXPECT_EQ(ImportJournalTermList(scratch.Path("nowhere.txt"), *db), journalcopy::kSourceNotFound);
    prompts->ExpectMessageBox("cannot be opened", IDOK);
    EXPECT_EQ(ImportJournalTermList(scratch.Path("missing.pst"), *db), journalcopy::kSourceNotOpened);
    EXPECT_EQ(key->GetTermCount(), 0);
}

TEST_F(JournalCopyTest, AnotherDatabasesPeriodicalsAndTheConversionsSynonymStep) {
    const std::string other = scratch.Path("Other");
    MakeDatabase(other, {{"T", "A", 2000}});
    {
        auto source = OpenDb(other);
        TDBMSimpKey *theirs = source->GetKey(TDBMDataBase::kKeyPeriodicals);
        Seed(*theirs, {"Shared Journal", "Sh J", "", ""});
        Seed(*theirs, {"Their Journal", "Th J", "ThJ", ""});
        ASSERT_EQ(source->Close(), 0);
    }
    // This entry has only the full name, so the import must add "Sh J" to it and also create an
    // entry for the periodical that is new here.
    Seed(*key, {"Shared Journal", "", "", ""});
    // The path has no ending, so the source is read as a database and its periodicals are brought
    // over.
    EXPECT_EQ(ImportJournalTermList(other, *db), 0);
    EXPECT_EQ(EntryOf(*key, "Sh J"), (Forms{"Shared Journal", "Sh J", "", ""}));
    EXPECT_EQ(EntryOf(*key, "ThJ"), (Forms{"Their Journal", "Th J", "ThJ", ""}));

    // The conversion copies the same periodicals into the new database.
    const std::string target = scratch.Path("Converted");
    CConvertDBDlg dlg(std::make_unique<TZorlDataBase>(), other, target);
    prompts->ExpectDialog(CConvertDBDlg::kTemplateId, [](CDialog &d) { d.ClickButton(IDOK); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The synonym step keeps its own count of failures, since DoModal returning IDOK says nothing
    // about single synonym sets.
    EXPECT_EQ(dlg.LastSynonymFailures(), 0);
    auto converted = OpenDb(target);
    TDBMSimpKey *copied = converted->GetKey(TDBMDataBase::kKeyPeriodicals);
    EXPECT_EQ(EntryOf(*copied, "Sh J"), (Forms{"Shared Journal", "Sh J", "", ""}));
    EXPECT_EQ(EntryOf(*copied, "ThJ"), (Forms{"Their Journal", "Th J", "ThJ", ""}));
    // The new database holds just the two periodicals of its source.
    EXPECT_EQ(EntryCount(*copied), 2);
}

TEST(ConversionTimeRemaining, FormatsHoursMinutesAndSeconds) {
    // The time left is the elapsed time times what remains, divided by what is done. With 10 of
    // 100 done in 10 seconds, 90 remain at one second each, which is 1 minute and 30 seconds. With
    // 10 of 10000 done, 9990 seconds remain, shown as 2 hours and 46 minutes without the last 30
    // seconds. With nothing done there is no rate to go by, and the answer is 0 seconds.
    struct Case {
        long total, done;
        std::uint64_t elapsedMs;
        const char *text;
    } cases[] = {
        {100, 50, 10000, "Estimated Time Remaining :  10 seconds"},
        {100, 10, 10000, "Estimated Time Remaining : 1 minutes, 30 seconds"},
        {10000, 10, 10000, "Estimated Time Remaining : 2 hours, 46 minutes"},
        {100, 0, 5000, "Estimated Time Remaining :  0 seconds"},
        {100, 100, 5000, "Estimated Time Remaining :  0 seconds"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CConvertDBDlg::FormatTimeRemaining(c.total, c.done, c.elapsedMs), c.text);
}

} // namespace
