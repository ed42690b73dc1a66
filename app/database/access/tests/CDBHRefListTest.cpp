// Marked and ordered reference lists: marks in database order and materialized, finding
// marked entries, sorting by text and by mark, store growth, deferred removal, progress
// display and cancellation, and interruption by a removal.
#include <gtest/gtest.h>

#include "database/access/CDBHRefList.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

namespace {

// A progress display that cancels at its n-th poll (never when n is 0).
struct ScriptedProgress : CDBHProgress {
    // Counts each dialog made through made, which points to a counter that outlives the dialog.
    explicit ScriptedProgress(int cancelAt, int *made) : cancelAt(cancelAt) { ++*made; }
    // With cancelAt 0 the test stops before the polls are counted. Otherwise each poll from the
    // n-th on answers true, not just the n-th.
    bool CheckCancel() override { return cancelAt != 0 && ++polls >= cancelAt; }
    int cancelAt;
    int polls = 0;
};

struct ListFixture : ::testing::Test {
    void SetUp() override {
        // The factory captures this fixture, so TearDown must clear it before the fixture is gone.
        // It reads cancelAt when a dialog is made, so a test can still set it after SetUp.
        SetRefListProgressFactory([this](const std::string &) {
            return std::make_unique<ScriptedProgress>(cancelAt, &dialogsMade);
        });
    }
    void TearDown() override { SetRefListProgressFactory({}); }
    void Fill(int n) {
        for (int i = 0; i < n; ++i) {
            char title[16];
            // 7919 is prime, so for the smaller counts used here each title occurs once. With n =
            // 20 the records get T00000, T00019, T00018 and so on.
            std::snprintf(title, sizeof title, "T%05d", (i * 7919) % n); // titles out of record order
            db.AddTitled(title);
        }
    }
    CDBHMemoryDatabase db{"list"};
    // The list is given the address of this pointer, not the database itself, so the pointer has
    // to live as long as the list and is declared before it.
    TDBMDataBase *dbPtr = &db;
    CEnhancedRefList list{&dbPtr};
    int cancelAt = 0;
    int dialogsMade = 0;
};

TEST_F(ListFixture, DatabaseOrderMarksUseThePolaritySet) {
    Fill(10);
    EXPECT_EQ(list.GetMarkedCount(1), 0);
    list.MarkAll(1);
    EXPECT_EQ(list.GetMarkedCount(1), 10);
    // Marking everything flips the polarity and leaves the set empty, instead of storing ten
    // numbers. From here on the set holds the exceptions.
    EXPECT_EQ(list.Marks().SetSize(), 0u);
    ASSERT_EQ(list.SetMarkAt(3, 0), 0);
    // The unmarked record is the one exception, so ten records less one gives 9 marked.
    EXPECT_EQ(list.Marks().SetSize(), 1u);
    EXPECT_EQ(list.GetMarkedCount(1), 9);
    EXPECT_EQ(list.GetMarkedCount(0), 1);
    EXPECT_EQ(list.IsMarkedAt(3), 0);
    EXPECT_EQ(list.IsMarkedAt(4), 1);
    // Past the end, reading a mark answers 0, while setting one returns an error code.
    EXPECT_EQ(list.IsMarkedAt(99), 0);
    EXPECT_NE(list.SetMarkAt(99, 1), 0);
}

TEST_F(ListFixture, FindWalksExactlyTheWantedEntriesInBothModes) {
    Fill(12);
    for (int pos : {2, 5, 9})
        list.SetMarkAt(pos, 1);
    // Both passes use the same list: the second one depends on the marks set above surviving
    // Rebuild.
    for (bool materialize : {false, true}) {
        if (materialize) {
            ASSERT_EQ(list.Rebuild(nullptr, 0), 0);
        }
        std::vector<int> found;
        int pos = 0;
        // Each call writes the position it found into pos, and FindNext goes on from there. A code
        // other than 0 ends the walk.
        for (int code = list.FindFirst(pos, 1); code == 0; code = list.FindNext(pos, 1))
            found.push_back(pos);
        std::vector<uint32_t> recs;
        for (int p : found) {
            int rec = 0;
            list.GetRecNum(p, &rec);
            recs.push_back(static_cast<uint32_t>(rec));
        }
        if (!materialize) {
            // In database order position p holds record p + 1, so positions 2, 5 and 9 are records
            // 3, 6 and 10.
            EXPECT_EQ(found, (std::vector<int>{2, 5, 9}));
            EXPECT_EQ(recs, (std::vector<uint32_t>{3, 6, 10}));
        } else {
            // The same three records, now in display-line order, and still marked.
            EXPECT_EQ(found.size(), 3u);
            // Sorted so that the check rests on which records were found, not on where they stand
            // in the list.
            std::sort(recs.begin(), recs.end());
            EXPECT_EQ(recs, (std::vector<uint32_t>{3, 6, 10}));
            EXPECT_EQ(list.GetMarkedCount(1), 3);
            EXPECT_EQ(list.Marks().SetSize(), 0u) << "the marks moved into the entries";
        }
    }
    int pos = 0;
    list.MarkAll(0);
    EXPECT_EQ(list.FindFirst(pos, 1), -1);
}

TEST_F(ListFixture, RebuildFollowsDatabaseOrderAndSortByTextOrdersLines) {
    Fill(20);
    ASSERT_EQ(list.Rebuild(nullptr, 0), 0);
    ASSERT_EQ(list.GetCount(), 20);
    EXPECT_EQ(list.GetEntry(0).recNum, 1u);
    EXPECT_TRUE(list.IsComplete());
    list.SortByText();
    // Each line must be strictly smaller than the next, which works because Fill gives the 20
    // records different titles.
    for (int i = 1; i < list.GetCount(); ++i)
        EXPECT_LT(std::memcmp(list.GetEntry(i - 1).line.data(), list.GetEntry(i).line.data(),
                              CEnhancedRefList::kLineSize),
                  0);
}

TEST_F(ListFixture, SortByMarksAlternatesMarkedFirstAndLast) {
    Fill(8);
    ASSERT_EQ(list.Rebuild(nullptr, 0), 0);
    for (int pos : {1, 6})
        list.SetMarkAt(pos, 1);
    list.SortByMarks();
    // A mark is 0 or 1, so a sum of 2 means that both entries are marked.
    EXPECT_EQ(list.GetEntry(0).mark + list.GetEntry(1).mark, 2);
    list.SortByMarks();
    // The second call turns the order round and puts the two marked entries at the end, 6 and 7 of
    // 8.
    EXPECT_EQ(list.GetEntry(6).mark + list.GetEntry(7).mark, 2);
    EXPECT_EQ(list.GetMarkedCount(1), 2);
}

TEST_F(ListFixture, TheStoreGrowsInStepsOfAThousandAndKeepsEntries) {
    list.ReserveForCount(999, nullptr);
    EXPECT_EQ(list.GetStoreCapacity(), 1000);
    // The 1001st entry no longer fits into 1000, so the store grows to 2000. Odd numbers are
    // marked, which makes 501 from 1 to 1001.
    for (uint32_t n = 1; n <= 1001; ++n)
        ASSERT_EQ(list.AddRecord(n, n % 2, 0), 1);
    EXPECT_EQ(list.GetStoreCapacity(), 2000);
    EXPECT_EQ(list.GetEntry(0).recNum, 1u);
    EXPECT_EQ(list.GetEntry(1000).recNum, 1001u);
    EXPECT_EQ(list.GetMarkedCount(1), 501);
}

TEST_F(ListFixture, DeferredRemovalKeepsTheCountUntilItEnds) {
    Fill(6);
    ASSERT_EQ(list.Rebuild(nullptr, 0), 0);
    EXPECT_EQ(list.BeginDeferredRemoval(), 0);
    // The result tells whether deferral was already on. The calls do not nest: a single
    // EndDeferredRemoval below closes both.
    EXPECT_EQ(list.BeginDeferredRemoval(), 1);
    list.RemoveRecord(2);
    list.RemoveRecord(5);
    // Both removals are only noted so far, so positions stay stable until the deferral ends.
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.EndDeferredRemoval(), 1);
    ASSERT_EQ(list.GetCount(), 4);
    std::vector<uint32_t> recs;
    for (int i = 0; i < 4; ++i)
        recs.push_back(list.GetEntry(i).recNum);
    // The survivors close up in their old order.
    EXPECT_EQ(recs, (std::vector<uint32_t>{1, 3, 4, 6}));
    EXPECT_EQ(list.EndDeferredRemoval(), 0);
}

TEST_F(ListFixture, SmallMaterializedListsShowOnlyTheWaitCursor) {
    // One entry above the limit: 301 opens the dialog, and removing one record below brings the
    // list to 300.
    Fill(301);
    ASSERT_EQ(list.Rebuild(nullptr, 0), 0);
    const int made = dialogsMade;
    EXPECT_EQ(list.Resort(nullptr), 0);
    // BeginProgress returns a value that has to be handed back to the matching EndProgress.
    int previous = list.BeginProgress();
    EXPECT_EQ(dialogsMade, made + 1) << "301 entries open the progress dialog";
    list.EndProgress(previous);
    list.RemoveRecord(1);
    // Compared as a difference, so the check does not depend on the depth being 0 here.
    const int depth = GetRefListWaitCursorDepth();
    previous = list.BeginProgress();
    EXPECT_EQ(dialogsMade, made + 1) << "300 entries: the wait cursor only";
    EXPECT_EQ(GetRefListWaitCursorDepth(), depth + 1);
    list.EndProgress(previous);
    EXPECT_EQ(GetRefListWaitCursorDepth(), depth);
}

TEST_F(ListFixture, ACancelledRebuildLeavesTheListEmptyInDatabaseOrder) {
    Fill(50);
    cancelAt = 10;
    // The tenth poll cancels in the middle of the 50 records. Entries collected until then are
    // thrown away, and the code is 1.
    EXPECT_EQ(list.Rebuild(nullptr, 1), 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.IsMaterialized());
    EXPECT_FALSE(list.IsProgressShown()) << "the dialog closes at the end";
    int rec = 0;
    EXPECT_EQ(list.GetRecNum(0, &rec), 0);
    EXPECT_EQ(rec, 1) << "positions come from the database again";
}

// A database that deletes a record through the list while the list is being rebuilt.
struct DeletingDb : CDBHMemoryDatabase {
    // Rebuild asks for a line per record, so this removes record 1 from the list while the rebuild
    // has reached record 3.
    char *GetListLine(uint32_t recNum, char *buffer) override {
        if (list && recNum == 3)
            list->RemoveRecord(1);
        // Still delivers the normal line, so the removal is the one thing that can stop the
        // rebuild.
        return CDBHMemoryDatabase::GetListLine(recNum, buffer);
    }
    CEnhancedRefList *list = nullptr;
};

TEST(CDBHRefListInterruption, ADeletionDuringARebuildLeavesTheListEmpty) {
    DeletingDb db;
    for (int i = 0; i < 5; ++i)
        db.AddTitled("t");
    TDBMDataBase *ptr = &db;
    CEnhancedRefList list(&ptr);
    db.list = &list;
    // The same code as for a cancelled rebuild: the half-built list is dropped, not repaired.
    EXPECT_EQ(list.Rebuild(nullptr, 0), 1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.IsMaterialized());
}

TEST_F(ListFixture, ResortAppliesTheSpecificationAndKeepsItsOwn) {
    Fill(5);
    ASSERT_EQ(list.Rebuild(nullptr, 0), 0);
    const int32_t sortOrder[6] = {3, 0, 0, 0, 0, 0};
    EXPECT_EQ(list.Resort(sortOrder), 0);
    // The specification passed in reaches the database for this one sort and is not taken over by
    // the list.
    EXPECT_EQ(db.lastSpec[0], 3);
    EXPECT_EQ(list.GetSortOrder()[0], 4) << "the list's own sort order is unchanged";
}

} // namespace
