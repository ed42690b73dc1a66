// The result set over paged virtual memory: filling from a database, paging, ordered
// insertion, step walks and counters, and the display-record array.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "database/access/TRTERetrievalResults.h"
#include "database/model/TDBMDataBase.h"

namespace {

// A database model that lists chosen record numbers in the order given.
class ListedDatabase : public TDBMDataBase {
public:
    // The list is kept exactly as given, unsorted and with any repeats, so a test can feed the
    // result set awkward input.
    explicit ListedDatabase(std::vector<uint32_t> recs) : fRecs(std::move(recs)) {}
    uint32_t GetRecordCount() override { return uint32_t(fRecs.size()); }
    // Rewinds the cursor, counts the walk and hands over to GetNextRecNum, so an empty list
    // returns 1 from the very first call.
    int GetFirstRecNum(TDBMRecNum &rec, int) override {
        fAt = 0;
        ++walks;
        return GetNextRecNum(rec, 0);
    }
    int GetNextRecNum(TDBMRecNum &rec, int) override {
        // A nonzero code ends the walk, and rec then keeps its former value.
        if (fAt >= fRecs.size())
            return 1;
        rec = fRecs[fAt++];
        return 0;
    }

    int walks = 0; // walks over every record

private:
    std::vector<uint32_t> fRecs;
    // Index of the next number to hand out. There is one cursor per database object, so starting a
    // second walk restarts the first.
    size_t fAt = 0;
};

// Range(1, 513) gives 1 to 513, so the entry at index i is record i + 1.
std::vector<uint32_t> Range(uint32_t from, uint32_t count) {
    std::vector<uint32_t> v(count);
    for (uint32_t i = 0; i < count; ++i)
        v[i] = from + i;
    return v;
}

TEST(ResultSet, EmptyDatabaseGivesOnePageAndNoEntries) {
    ListedDatabase db({});
    TRTERetrievalResults rs;
    ASSERT_EQ(rs.SetDatabase(&db), 0);
    // One page is reported even though it holds no entry.
    EXPECT_EQ(rs.GetPageCount(), 1u);
    EXPECT_EQ(rs.GetHitCount(), 0u);
    uint32_t rec = 0;
    uint16_t steps = 0;
    EXPECT_EQ(rs.GetFirst(rec, steps), rte::kRecordNotPresent);
    EXPECT_EQ(rs.SetDatabase(nullptr), rte::kNoDatabase);
}

TEST(ResultSet, PagesOf512AndThePageIndex) {
    // A page holds 512 entries, so 513 records put exactly one entry on the second page.
    ListedDatabase db(Range(1, 513));
    TRTERetrievalResults rs;
    ASSERT_EQ(rs.SetDatabase(&db), 0);
    EXPECT_EQ(rs.GetPageCount(), 2u);
    // FindPage takes a record number while GetHit below takes an index from zero: record 513 sits
    // at index 512, the first place of page 1, and record 512 at index 511, the last of page 0.
    EXPECT_EQ(rs.FindPage(513), 1u);
    EXPECT_EQ(rs.FindPage(512), 0u);
    uint32_t rec = 0;
    ASSERT_EQ(rs.GetHit(512, rec), 0);
    EXPECT_EQ(rec, 513u);
    // Index 513 equals the number of entries and is therefore the first one refused.
    EXPECT_EQ(rs.GetHit(513, rec), rte::kHitPastEnd);
}

// A bound set lists the database's records only when something needs them all; the records
// searches named keep their step sets when it does.
TEST(ResultSet, RecordsAreListedWhenFirstNeeded) {
    ListedDatabase db(Range(1, 2000));
    TRTERetrievalResults rs;
    ASSERT_EQ(rs.SetDatabase(&db), 0);
    rs.IncludeRecords({700, 3, 1500});
    rs.IncludeRecords({3, 4});
    // Record 3 is named in both calls but held once: 700, 3, 1500 and 4 make four.
    EXPECT_EQ(rs.GetHeldCount(), 4u);
    EXPECT_EQ(rs.SetStepBit(700, 1), 0);
    EXPECT_EQ(rs.SetStepBit(4, 2), 0);
    rs.AddHit(5000); // a record the database does not list stays, as in a complete set
    EXPECT_EQ(rs.SetStepBit(5000, 1), 0);
    uint32_t count = 0, rec = 0;
    rs.CountStepHits(1, count);
    // Records 700 and 5000 carry step 1; record 4 carries step 2 and does not count.
    EXPECT_EQ(count, 2u);
    rs.SetLineCount(2);
    rs.SetCurrentStep(1);
    // Step hits are numbered from zero in record order, not in the order they were marked: 700 is
    // hit 0 and 5000 is hit 1.
    ASSERT_EQ(rs.GetStepHit(1, rec), 0);
    EXPECT_EQ(rec, 5000u);
    uint16_t steps = 0;
    // Record 9 is in the database but not yet held. The held lookup reports it absent instead of
    // walking the database to find it, which the walk count below relies on.
    EXPECT_EQ(rs.GetHeldStepSet(9, steps), rte::kRecordNotPresent);
    rs.Reset(false, false);
    // The reset took away the earlier marks, so this one on record 700 is the mark that has to
    // survive the completion.
    EXPECT_EQ(rs.SetStepBit(700, 1), 0);
    EXPECT_EQ(db.walks, 0);
    EXPECT_FALSE(rs.IsComplete());

    // The total needs every record, so this call runs the single walk: 2000 listed records plus
    // the added 5000.
    EXPECT_EQ(rs.GetHitCount(), 2001u);
    EXPECT_EQ(db.walks, 1);
    ASSERT_EQ(rs.GetStepSet(700, steps), 0);
    // Step n is bit n of the step set, so step 1 reads back as 2.
    EXPECT_EQ(steps, 2u);
    ASSERT_EQ(rs.GetStepSet(9, steps), 0);
    EXPECT_EQ(steps, 0u);
    uint32_t prev = 0;
    bool ascending = true;
    rs.ForEachEntry([&](uint32_t n, uint16_t &) {
        // The strict comparison also catches a record entered twice, once when it was included and
        // once when the database was listed.
        ascending = ascending && n > prev;
        prev = n;
        return 0;
    });
    EXPECT_TRUE(ascending);
    EXPECT_EQ(prev, 5000u);
    EXPECT_EQ(db.walks, 1);
}

// A walk over a step's hits goes on where it was when something completes the set under it.
TEST(ResultSet, WalkGoesOnAcrossTheCompletion) {
    ListedDatabase db(Range(1, 3000));
    TRTERetrievalResults rs;
    ASSERT_EQ(rs.SetDatabase(&db), 0);
    // Added out of order on purpose; the walk below has to return them by record number.
    for (uint32_t r : {2900u, 7u, 1500u})
        rs.AddHit(r);
    for (uint32_t r : {2900u, 7u, 1500u})
        ASSERT_EQ(rs.SetStepBit(r, 1), 0);
    ASSERT_FALSE(rs.IsComplete());
    uint32_t rec = 0;
    std::vector<uint32_t> seen;
    for (int rc = rs.GetFirstInSet(rec, 1); rc == 0; rc = rs.GetNextInSet(rec, 1)) {
        seen.push_back(rec);
        // The first round brings in the other 2997 records, which moves record 1500 from index 1
        // to index 1499. A walk that remembered an index would lose its place here.
        EXPECT_EQ(rs.GetHitCount(), 3000u); // completes the set during the walk
    }
    EXPECT_EQ(seen, std::vector<uint32_t>({7, 1500, 2900}));
}

// Each way of reaching every record completes a set that is not complete yet.
TEST(ResultSet, WhatNeedsEveryRecordCompletesTheSet) {
    struct Case {
        const char *name;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*use)(TRTERetrievalResults &);
    };
    const Case cases[] = {
        {"locate a record not held", [](TRTERetrievalResults &rs) { rs.SetStepBit(9, 1); }},
        {"fill with ones", [](TRTERetrievalResults &rs) { rs.Reset(true, false); }},
        {"first entry",
         [](TRTERetrievalResults &rs) {
             uint32_t r = 0;
             uint16_t s = 0;
             rs.GetFirst(r, s);
         }},
        {"n-th entry",
         [](TRTERetrievalResults &rs) {
             uint32_t r = 0;
             rs.GetHit(0, r);
         }},
        {"mark from a record", [](TRTERetrievalResults &rs) { rs.MarkHitsFrom(1, 5); }},
        {"every entry",
         [](TRTERetrievalResults &rs) { rs.ForEachEntry([](uint32_t, uint16_t &) { return 0; }); }},
    };
    for (const Case &c : cases) {
        // Each case gets its own database and set, because a set completed by one case would hide
        // a failure in the next. It starts with one held record, so reaching 20 proves the listing
        // took place.
        ListedDatabase db(Range(1, 20));
        TRTERetrievalResults rs;
        ASSERT_EQ(rs.SetDatabase(&db), 0);
        rs.IncludeRecords({2});
        c.use(rs);
        EXPECT_TRUE(rs.IsComplete()) << c.name;
        EXPECT_EQ(rs.GetHeldCount(), 20u) << c.name;
    }
}

TEST(ResultSet, UnorderedPhysicalOrderIsSorted) {
    // Out of order and with 3 listed twice: the set must sort the five numbers and keep four.
    ListedDatabase db({9, 3, 7, 1, 3});
    TRTERetrievalResults rs;
    ASSERT_EQ(rs.SetDatabase(&db), 0);
    std::vector<uint32_t> seen;
    rs.ForEachEntry([&](uint32_t n, uint16_t &) {
        seen.push_back(n);
        return 0;
    });
    EXPECT_EQ(seen, std::vector<uint32_t>({1, 3, 7, 9}));
    EXPECT_EQ(rs.SetStepBit(7, 2), 0);
    // Record 8 falls between the held 7 and 9, so the lookup must not settle for a neighbour.
    EXPECT_EQ(rs.SetStepBit(8, 2), rte::kRecordNotPresent);
}

TEST(ResultSet, InsertionCarriesThroughFullPages) {
    std::vector<uint32_t> recs;
    // Even numbers from 10 to 2056 fill two pages of 512 exactly and leave odd gaps for insertion
    // in the middle.
    for (uint32_t i = 0; i < 1024; ++i)
        recs.push_back(10 + 2 * i);
    ListedDatabase db(recs);
    TRTERetrievalResults rs(16, 1024);
    ASSERT_EQ(rs.SetDatabase(&db), 0);
    ASSERT_EQ(rs.GetPageCount(), 2u);
    rs.AddHit(11); // page 0 is full: its last entry moves to page 1, page 1's to a new page
    rs.AddHit(5);
    rs.AddHit(5000);
    // 1024 entries and three insertions make 1027, which is two full pages and three entries on a
    // third.
    EXPECT_EQ(rs.GetHitCount(), 1027u);
    EXPECT_EQ(rs.GetPageCount(), 3u);
    uint32_t prev = 0, count = 0;
    bool ascending = true;
    rs.ForEachEntry([&](uint32_t n, uint16_t &) {
        ascending = ascending && n > prev;
        prev = n;
        ++count;
        return 0;
    });
    EXPECT_TRUE(ascending);
    EXPECT_EQ(count, 1027u);
    // The new first entry, the inserted one, the old first, the old last and the new last: the
    // places where a faulty shift between pages would lose or misplace a record.
    for (uint32_t r : {5u, 11u, 10u, 2056u, 5000u})
        EXPECT_EQ(rs.SetStepBit(r, 1), 0) << r;
    EXPECT_EQ(rs.FindPage(5), 0u);
}

TEST(ResultSet, StepWalksAndHitsPastSixtyFiveThousandRecords) {
    ListedDatabase db(Range(1, 70000));
    TRTERetrievalResults rs;
    ASSERT_EQ(rs.SetDatabase(&db), 0);
    EXPECT_GE(rs.GetCapacity(), 70000u);
    rs.SetLineCount(2);
    // Marks 1, 8, 15 and so on up to 69994, which is 10,000 records. The last ones lie above
    // 65,535, so a 16-bit count or number would show up as a wrong answer.
    for (uint32_t r = 1; r <= 70000; r += 7)
        rs.SetStepBit(r, 2);
    ASSERT_EQ(rs.SetCurrentStep(2), 0);
    uint32_t rec = 0;
    ASSERT_EQ(rs.GetStepHit(0, rec), 0);
    EXPECT_EQ(rec, 1u);
    ASSERT_EQ(rs.GetStepHit(9999, rec), 0);
    EXPECT_EQ(rec, 1u + 7 * 9999);
    EXPECT_EQ(rs.GetStepHit(10000, rec), rte::kPastLastEntry);
    uint32_t count = 0;
    rs.CountStepHits(2, count);
    EXPECT_EQ(count, 10000u);
    ASSERT_EQ(rs.GetFirstInSet(rec, 2), 0);
    ASSERT_EQ(rs.GetNextInSet(rec, 2), 0);
    EXPECT_EQ(rec, 8u);
    // With two lines set, step 5 has no line, and reading a hit of it reports that.
    rs.SetCurrentStep(5);
    EXPECT_EQ(rs.GetStepHit(0, rec), rte::kNoSuchLine);
}

TEST(ResultSet, ResetKeepsBit15OnlyWhenAsked) {
    ListedDatabase db(Range(1, 3));
    TRTERetrievalResults rs;
    rs.SetDatabase(&db);
    // 0x8006 is bits 15, 2 and 1. The first reset drops bits 2 and 1 and leaves 0x8000; the second
    // drops bit 15 as well.
    rs.SetStepSet(2, 0x8006);
    rs.Reset(false, true);
    uint16_t s = 0;
    rs.GetStepSet(2, s);
    EXPECT_EQ(s, 0x8000);
    rs.Reset(false, false);
    rs.GetStepSet(2, s);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(rs.SetStepBit(2, 16), rte::kNoSuchLine) << "bits above 15 are refused";
}

TEST(ResultSet, CountersAndMarkHitsFrom) {
    ListedDatabase db(Range(1, 10));
    TRTERetrievalResults rs;
    rs.SetDatabase(&db);
    // Marks from record 6 to the end of the set, so 6 to 10 give five hits.
    rs.MarkHitsFrom(15, 6);
    uint32_t n = 0;
    rs.GetStepHitCount(15, n);
    EXPECT_EQ(n, 5u);
    rs.ClearCurrentStep();
    rs.GetCurrentStepHitCount(n);
    EXPECT_EQ(n, 0u);
}

TEST(ResultSet, LargeSetCommitsOnlyThePagesItTouches) {
    ListedDatabase small(Range(1, 10));
    TRTERetrievalResults rs(16, 500000);
    ASSERT_EQ(rs.SetDatabase(&small), 0);
    EXPECT_LE(rs.GetCommittedPages(), 2u) << "500,000 reserved, ten records used";
}

TEST(DisplayRecords, FivePerPageAndIndexesChecked) {
    TRTEVirtArraySys a;
    // Eleven records at five to a page need three pages, and index 10 is the sole record on the
    // last.
    ASSERT_TRUE(a.SetCount(11));
    EXPECT_EQ(a.GetPageCount(), 3u);
    TSortRecType *r = a.GetAt(10);
    ASSERT_NE(r, nullptr);
    r->recNum = 42;
    // A second GetAt must reach the same stored record and not a fresh copy.
    EXPECT_EQ(a.GetAt(10)->recNum, 42u);
    EXPECT_EQ(a.GetAt(11), nullptr);
    EXPECT_EQ(a.GetAt(1u << 30), nullptr);
    TRTEVirtArray raw(4, 4096);
    EXPECT_NE(raw.GetPage(3), nullptr);
    EXPECT_EQ(raw.GetPage(4), nullptr);
    // Of four pages just page 3 was touched; the refused request for page 4 commits nothing.
    EXPECT_EQ(raw.GetCommittedPages(), 1u);
}

} // namespace
