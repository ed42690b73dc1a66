// Tasks of a search: which tasks the lines become, their runs against a fixture database
// (shared scans, index lines on hits, reference indexes), the duplicate-check mode with
// its similarity test and reported records, and the text comparisons.
#include <filesystem>

#include <gtest/gtest.h>

#include "RetrievalTestDb.h"
#include "TRTEMatching.h"
#include "TRTEResultType.h"
#include "database/access/TransferIdxSys.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

using Line = std::tuple<int, int, int, std::string>;
using Tags = std::vector<int>;

// Checks which tasks the lines of a search turn into and which records those tasks find. TaskTags
// loads lines into a driver and builds its tasks; tests compare the returned tags, or go on to
// execute the same driver. TaskFixture adds five references, and Run takes lines from parameters
// to the hits of the last line, given as places 1 to 5. The duplicate-check settings are shared by
// the whole program, so the fixture puts them back to their defaults after every test. Step
// combination and text comparison are also tested without a database.
Tags TaskTags(TRTEResultType &driver, const std::vector<Line> &lines, int *rc = nullptr) {
    driver.Params().ClearAll();
    int n = 0;
    for (const auto &[kind, code, connector, text] : lines) {
        ++n;
        // The tuple holds kind, code, connector, but AddParameter takes the connector first. Its
        // first argument counts from 0 and its last from 1.
        EXPECT_EQ(driver.Params().AddParameter(n - 1, connector, kind, code, text, n), 0);
    }
    const int built = driver.BuildTasks();
    if (rc)
        *rc = built;
    Tags tags;
    for (const TRTETaskNode *t : driver.Tasks().Tasks())
        tags.push_back(t->GetTag());
    return tags;
}

TEST(BuildTasks, LinesBecomeTasksInRunningOrder) {
    using T = TRTETaskNode;
    struct Case {
        const char *what;
        std::vector<Line> lines;
        Tags tags;
    };
    const Case cases[] = {
        {"indexed OR line", {{1, 1, 2, "smith"}}, {T::kIndexOnDB}},
        {"non-indexed OR line", {{1, 5, 2, "mice"}}, {T::kSeqOnDB}},
        {"authors, titles AND, keywords NOT",
         {{1, 1, 2, "smith"}, {1, 5, 1, "mice"}, {1, 2, 3, "cancer"}},
         {T::kIndexOnDB, T::kSeqOnHits, T::kIndexOnHits}},
        {"titles OR, year AND, titles AND share one scan",
         {{1, 5, 2, "mice"}, {1, 4, 1, "1990"}, {1, 5, 1, "men"}},
         {T::kSeqOnDB, T::kIndexOnHits}},
    };
    TRTEResultType driver;
    for (const Case &c : cases)
        EXPECT_EQ(TaskTags(driver, c.lines), c.tags) << c.what;
    TaskTags(driver, cases[3].lines);
    const TRTETaskNode &scan = *driver.Tasks().Tasks()[0];
    ASSERT_EQ(scan.GetInfoCount(), 2u);
    EXPECT_EQ(scan.GetInfo(0).target, 1);
    EXPECT_EQ(scan.GetInfo(1).target, 3);
}

TEST(BuildTasks, TermsWithinALineBecomeSearchAndCombiningSteps) {
    TRTEResultType driver;
    TaskTags(driver, {{1, 1, 2, "x"}, {1, 1, 1, "{smith} AND {jones} NOT {brown}"}});
    const TRTETaskNode &task = *driver.Tasks().Tasks()[1];
    struct Step {
        int slot, connector, target, enabled;
        const char *text;
    };
    const Step want[] = {
        {255, 2, 2, 1, "smith"}, {255, 2, 0, 1, "jones"}, {0, 1, 2, 0, "jones"},
        {255, 3, 2, 1, "brown"}, {1, 1, 2, 0, ""},
    };
    ASSERT_EQ(task.GetInfoCount(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const TRTETaskSearchInfo &info = task.GetInfo(i);
        EXPECT_EQ(info.slot, want[i].slot) << i;
        EXPECT_EQ(info.connector, want[i].connector) << i;
        EXPECT_EQ(info.target, want[i].target) << i;
        EXPECT_EQ(info.enabled, want[i].enabled) << i;
        EXPECT_EQ(info.term.text, want[i].text) << i;
        EXPECT_EQ(info.element, 1) << i;
    }
}

TEST(BuildTasks, MoreSearchInfosThanATaskHoldsAreRefused) {
    // Two non-indexed lines gathered into one scan: 1 + 48 * 2 + 1 infos, then 4 more.
    std::string many = "{t0}";
    // Gives 49 terms, t0 to t48, joined by AND.
    for (int i = 1; i < 49; ++i)
        many += " AND {t" + std::to_string(i) + "}";
    TRTEResultType driver;
    int rc = 0;
    EXPECT_EQ(TaskTags(driver, {{1, 5, 2, many}}, &rc), Tags{TRTETaskNode::kSeqOnDB});
    EXPECT_EQ(rc, 0);
    // By the count above, 98 entries fit and 102 do not. A refused build leaves no task at all,
    // not even the one that fitted before.
    EXPECT_TRUE(TaskTags(driver, {{1, 5, 2, many}, {1, 12, 2, "{a} OR {b}"}}, &rc).empty());
    EXPECT_EQ(rc, rte::kTooManySearchInfos);
}

TEST(TaskList, RunWithMinimum) {
    TRTEResultType driver;
    TRTETaskProcessType list;
    // An empty list answers 1 even with a minimum of 0.
    EXPECT_EQ(list.RunWithMinimum(0), 1) << "no task";
    // A task without search entries finds nothing, which meets a minimum of 0 but not of 1.
    TRTETaskNode idle(driver, rte::kModeRetrieval);
    list.Append(&idle);
    EXPECT_EQ(list.RunWithMinimum(0), 0);
    EXPECT_EQ(list.RunWithMinimum(1), 1) << "a task found fewer records";
    EXPECT_EQ(list.RunAll(), 0);
}

TEST(LineOperations, AndOrNotOnStepSets) {
    const TRTEOperList ops{{rte::kAnd, 2, 1}, {rte::kOr, 3, 2}, {rte::kNot, 4, 3}};
    // Bit n holds line n as evaluated; each operation sees the lines combined before it.
    EXPECT_EQ(ApplyOperations(ops, 0b00110), 0b11110) << "2 stays, 3 = 3 or 2, 4 = 3 and not 4";
    EXPECT_EQ(ApplyOperations(ops, 0b00100), 0b00000) << "2 without 1 is dropped";
    EXPECT_EQ(ApplyOperations(ops, 0b10110), 0b01110) << "line 4 NOT: 3 without 4";
    EXPECT_EQ(ApplyOperations({{rte::kNot, 2, 1}}, 0b00110), 0b00010);
}

class TaskFixture : public RetrievalDbTest {
protected:
    void SetUp() override {
        // The base opens the database that Add writes to, so it has to run first.
        ZorlOpenDatabase::SetUp();
        // Records 1 and 5 share title and year for the duplicate check. The authors of 1 and 3
        // begin alike once punctuation is ignored, and "Obst" begins like them up to the second
        // letter.
        Add(RefBuilder().Id("1").Authors({"O'Brien, P."}).Title("Cancer in mice").Year(1990));
        Add(RefBuilder().Id("2").Authors({"Smith, J."}).Title("Virus and cancer").Year(1994));
        Add(RefBuilder().Id("3").Authors({"O-Brien, K."}).Title("Plant growth").Year(1999));
        Add(RefBuilder().Id("4").Authors({"Obst, C."}).Title("Mice and men").Year(2001));
        Add(RefBuilder().Id("5").Authors({"Smith, J."}).Title("Cancer in mice").Year(1990));
    }
    void TearDown() override {
        // The settings outlive a test; without this reset a changed threshold or punctuation flag
        // would carry over into the next one.
        DupCheckSettings() = TRTEDupCheckSettings();
        ZorlOpenDatabase::TearDown();
    }
    std::vector<int> Run(const std::vector<Line> &lines, int mode = rte::kModeRetrieval) {
        TRTEResultType driver(mode);
        EXPECT_EQ(driver.SetDatabase(fDb.get()), 0);
        TaskTags(driver, lines);
        EXPECT_EQ(driver.Execute(), 0);
        // The last line holds the combined result of the lines before it.
        return Hits(driver, int(lines.size()));
    }
};

using V = std::vector<int>;

TEST_F(TaskFixture, SharedScansAndLinesOnHitsCombineInLineOrder) {
    struct Case {
        std::vector<Line> lines;
        V hits;
    };
    const Case cases[] = {
        // One scan for lines 1 and 3, the year line between them.
        {{{1, 5, 2, "mice"}, {1, 4, 1, "1990"}, {1, 5, 1, "cancer"}}, {1, 5}},
        {{{1, 5, 2, "mice"}, {1, 4, 3, "1990"}, {1, 5, 2, "virus"}}, {2, 4}},
        // Scans of the operand hits only.
        {{{1, 1, 2, "Smith, J."}, {1, 5, 1, "virus"}}, {2}},
        {{{1, 1, 2, "Smith, J."}, {1, 5, 3, "virus"}}, {5}},
        {{{1, 1, 2, "Smith, J."}, {1, 5, 3, "{virus} OR {plant}"}, {1, 4, 1, "1990"}}, {5}},
        // A lone asterisk in a text line: every record with a title.
        {{{1, 5, 2, "*"}, {1, 4, 3, "1990"}}, {2, 3, 4}},
        {{{1, 12, 2, "nothing like it"}}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Run(c.lines), c.hits) << std::get<3>(c.lines[0]) << " / " << c.lines.size() << " lines";
}

// A result set holds at first only the records searches name; every line finds what it finds
// with every record listed, and searches of the indexes alone never list them all.
TEST_F(TaskFixture, ResultSetOfNamedRecordsFindsWhatTheFullSetFinds) {
    struct Case {
        std::vector<Line> lines;
        bool indexesOnly;
    };
    // In the fourth case the years name 1, 2, 3 and 5 and "Obst*" names 4. All five records are
    // then named, and the set must still not report itself as complete.
    const Case cases[] = {
        {{{1, 1, 2, "Smith, J."}}, true},
        {{{1, 1, 2, "Smith, J."}, {1, 4, 1, "1990"}}, true},
        {{{1, 1, 2, "Smith, J."}, {1, 4, 3, "1990"}}, true},
        {{{1, 4, 2, "1990-1999"}, {1, 1, 2, "Obst*"}, {1, 1, 3, "O'Brien*"}}, true},
        {{{1, 1, 2, "Smith, J."}, {1, 5, 1, "virus"}}, false},
        {{{1, 1, 2, "Smith, J."}, {1, 5, 3, "virus"}}, false},
        {{{1, 5, 2, "mice"}, {1, 4, 3, "1990"}, {1, 5, 2, "virus"}}, false},
        {{{1, 5, 2, "*"}, {1, 4, 3, "1990"}}, false},
    };
    for (const Case &c : cases) {
        TRTEResultType named, full;
        ASSERT_EQ(named.SetDatabase(fDb.get()), 0);
        ASSERT_EQ(full.SetDatabase(fDb.get()), 0);
        // Lists every record before the search starts, which gives the reference result to compare
        // with.
        ASSERT_EQ(full.Results().Fill(), 0);
        TaskTags(named, c.lines);
        TaskTags(full, c.lines);
        ASSERT_EQ(named.Execute(), 0);
        ASSERT_EQ(full.Execute(), 0);
        const std::string what = std::get<3>(c.lines[0]) + " / " + std::to_string(c.lines.size()) + " lines";
        // Comparing each line, not just the last, shows a difference that a later line would hide.
        for (int line = 1; line <= int(c.lines.size()); ++line)
            EXPECT_EQ(Hits(named, line), Hits(full, line)) << what << ", line " << line;
        if (c.indexesOnly)
            EXPECT_FALSE(named.Results().IsComplete()) << what;
    }
}

TEST_F(TaskFixture, CancelledScanReturnsTheCode) {
    TRTEResultType driver;
    ASSERT_EQ(driver.SetDatabase(fDb.get()), 0);
    // Code 12 has no index, so this line needs a scan, which the cancel check can stop.
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 12, "x", 1), 0);
    driver.SetCancelCheck([] { return true; });
    EXPECT_EQ(driver.Execute(), rte::kCancelled);
}

TEST_F(TaskFixture, AuthorsWithoutPunctuationWhenTheDuplicateCheckSaysSo) {
    EXPECT_EQ(Run({{1, 1, 2, "OBrien"}}), V({}));
    // With punctuation ignored, "O'Brien" and "O-Brien" both compare as "OBrien", which brings in
    // records 1 and 3.
    DupCheckSettings().fields[14].ignorePunctuation = true;
    EXPECT_EQ(Run({{1, 1, 2, "OBrien"}}), V({1, 3}));
    EXPECT_EQ(Run({{1, 1, 2, "O'Brien, K"}}), V({3}));
    // Were the names stripped here too, "Ob*" would also reach records 1 and 3.
    EXPECT_EQ(Run({{1, 1, 2, "Ob*"}}), V({4})) << "wildcard forms stay as they are";
}

TEST_F(TaskFixture, ReferenceIndexLists) {
    const std::filesystem::path folder = fScratch.Path("user");
    std::filesystem::create_directories(folder);
    CTransferIdxSys &indexes = GetTransferIdxSys();
    // The index system is shared, so it is emptied before use and again at the end.
    indexes.Clear();
    indexes.SetUserDataFolder(folder.string());
    // The entries added below refer to their database by this number, so it is set before the
    // database is registered.
    fDb->SetId(3);
    indexes.RegisterDatabase(fDb.get());
    ASSERT_TRUE(indexes.CreateIndex("Reading"));
    ASSERT_TRUE(indexes.SelectIndex("Reading"));
    ASSERT_TRUE(indexes.AddRecord(3, fRecs[1]));
    ASSERT_TRUE(indexes.AddRecord(3, fRecs[3]));
    ASSERT_TRUE(indexes.Save());
    // Index names are matched without regard to case; places 2 and 4 are fRecs[1] and fRecs[3].
    EXPECT_EQ(Run({{1, 9, 2, "reading"}}), V({2, 4}));
    EXPECT_EQ(Run({{1, 9, 2, "Reading"}, {1, 5, 1, "mice"}}), V({4}));
    // An unknown index name gives no hits and no error, since Run also expects Execute to return
    // 0.
    EXPECT_EQ(Run({{1, 9, 2, "elsewhere"}}), V({}));
    // The index system was given a plain pointer to the database, so it is taken out before the
    // fixture closes it.
    indexes.UnregisterDatabase(3);
    indexes.Clear();
}

TEST_F(TaskFixture, DuplicateCheckReportsTheFirstMatchOnce) {
    TRTEResultType driver(rte::kModeDupCheck);
    ASSERT_EQ(driver.SetDatabase(fDb.get()), 0);
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 5, "Cancer in mice", 1), 0);
    ASSERT_EQ(driver.Params().AddParameter(1, 1, 1, 4, "1990", 2), 0);
    // Without this flag the test could not count on the list of reported records checked below.
    DupCheckSettings().collect = true;
    uint32_t count = 0;
    ASSERT_EQ(driver.ExecuteWithCount(1, count, 1), 0);
    EXPECT_EQ(count, 2u) << "both records alike in title and year";
    // Two records match, but the list takes the first one alone; the bit checked next is set on
    // both.
    EXPECT_EQ(DupCheckSettings().reported, std::vector<uint32_t>({fRecs[0]}));
    for (size_t i = 0; i < fRecs.size(); ++i) {
        uint16_t steps = 0;
        ASSERT_EQ(driver.Results().GetStepSet(fRecs[i], steps), 0);
        EXPECT_EQ(bool(steps & rte::kReportedBit), i == 0 || i == 4) << "record " << i + 1;
    }
    // Reported records stay out of a search that does not restart.
    EXPECT_EQ(driver.ExecuteWithCount(0, count, 1), 1) << "nothing left to find";
    // A first argument of 1 starts afresh, so the records marked before are found again.
    ASSERT_EQ(driver.ExecuteWithCount(1, count, 1), 0);
    EXPECT_EQ(count, 2u);
    driver.Params().ClearAll();
    ASSERT_EQ(driver.Params().AddParameter(0, 2, 1, 1, "Nobody", 1), 0);
    // The 1 says that too little was found; it is a result, not a failure.
    EXPECT_EQ(driver.ExecuteWithCount(1, count, 1), 1) << "a task found nothing";
}

TEST_F(TaskFixture, DuplicateCheckComparesTitlesBySimilarity) {
    // "Cancer in mouse" is alike to "Cancer in mice" under a low threshold only.
    EXPECT_EQ(Run({{1, 5, 2, "Cancer in mouse"}}, rte::kModeDupCheck), V({}));
    // Titles have line code 5 but take their threshold from entry 3 of the settings.
    DupCheckSettings().fields[3].threshold = 0.6f;
    EXPECT_EQ(Run({{1, 5, 2, "Cancer in mouse"}}, rte::kModeDupCheck), V({1, 5}));
    // The lower threshold is still set here, but a retrieval looks for the text inside the title
    // and doesn't compare whole titles.
    EXPECT_EQ(Run({{1, 5, 2, "mice"}}), V({1, 4, 5})) << "a retrieval finds the word inside the title";
}

TEST(TextComparisons, SimilarityAndPunctuation) {
    struct Case {
        const char *a, *b;
        float threshold;
        bool alike;
    };
    // "Smith" and "Smyth" agree in four of five letters, a share of 0.8, which lies between the
    // thresholds 0.6 and 0.87. "abc" and "cba" are alike even at 1.0, so the order of letters
    // doesn't count.
    const Case cases[] = {
        {"Smith", "Smyth", 0.87f, false}, {"Smith", "smith", 0.87f, true}, {"Smith", "Smyth", 0.6f, true},
        {"abc", "cba", 1.0f, true},       {"ab", "abcd", 0.87f, false},    {"", "", 0.87f, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SimilarText(c.a, c.b, c.threshold), c.alike) << c.a << " / " << c.b;
    // Apostrophe, hyphen, blanks, periods and brackets go, but the comma stays and keeps surname
    // and initials apart.
    EXPECT_EQ(StripAuthorPunctuation("O'Brien-Smith, J. (ed.)"), "OBrienSmith,Jed");
    EXPECT_TRUE(ContainsText("CANCER IN MICE", "IN M"));
    // A field number without a setting of its own gets the default threshold.
    EXPECT_EQ(DupCheckSettings().Threshold(99), TRTEDupFieldSetting::kDefaultThreshold);
}

} // namespace
