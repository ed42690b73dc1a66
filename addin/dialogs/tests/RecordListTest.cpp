/*
 * Checks a list control that holds no rows of its own but reads them from a record set, in ranges
 * or singly, through a cache of fifty slots. The fake record set logs each range, single-row and
 * sort request, so the tests can tell a cached row from a fetched one. Sorting goes through the
 * record set too, and the list carries its sort over to the next set it is given.
 */
#include "RecordList.h"

#include "FakeRecordSet.h"

#include <gtest/gtest.h>

using namespace penroost;
using penroost::fakes::FakeRecordSet;

namespace {

class RecordListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, "#32770", "Find", WS_POPUP, CRect{0, 0, 300, 300}, nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect{0, 0, 280, 200}, &parent, 1001));
        records = new FakeRecordSet(500);
        // SetRecordSet takes over the reference that new created. This second one keeps the
        // counters readable whatever the list does, and TearDown gives it back.
        records->Retain();
    }
    void TearDown() override { records->Release(); }

    CWnd parent;
    CRecordListCtrl list;
    FakeRecordSet *records = nullptr;
};

TEST_F(RecordListTest, ARecordSetShowsItsFirstRowsFromOneRange) {
    list.SetRecordSet(records);
    EXPECT_EQ(list.GetItemCount(), 500);
    EXPECT_EQ(list.GetSelectedRow(), 0);
    // Both ends of a range are inclusive, so 0 to 49 is fifty rows. Rows 3 and 49 below then come
    // from the cache, which is why no single row is requested.
    ASSERT_EQ(records->ranges, (std::vector<std::pair<int, int>>{{0, 49}}));
    EXPECT_EQ(list.GetCellText(49, 0), u"Author 49");
    EXPECT_EQ(list.GetRowRecord(3).ID, 1003);
    EXPECT_EQ(records->rowRequests, 0);
    EXPECT_EQ(list.GetCellText(3, 7), u""); // no such column
}

TEST_F(RecordListTest, AnEmptyRecordSetShowsNothing) {
    auto *none = new FakeRecordSet(0);
    list.SetRecordSet(none);
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetSelectedRow(), -1);
    EXPECT_EQ(none->rangeRequests, 0);
    list.SetRecordSet(nullptr); // releases (and so deletes) it
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.GetCellText(0, 0), u"");
}

// Row 0 arrives with the first range. Reading row 50 costs one request and overwrites row 0's
// slot, so going back to row 0 costs a second.
TEST_F(RecordListTest, RowsFiftyApartShareASlot) {
    list.SetRecordSet(records);
    EXPECT_EQ(list.GetCellText(0, 1), u"Year 0");
    EXPECT_EQ(list.GetCellText(50, 1), u"Year 50");
    EXPECT_EQ(records->rowRequests, 1);
    EXPECT_EQ(list.GetCellText(0, 1), u"Year 0");
    EXPECT_EQ(records->rowRequests, 2);
}

TEST_F(RecordListTest, HintsFetchAtMostFiftyRowsOnce) {
    list.SetRecordSet(records);
    records->ranges.clear();
    struct Case {
        int first, last;
        std::pair<int, int> fetched;
    };
    // 10 to 200 is cut to fifty rows, ending at 10 + 49 = 59. The 21 rows from 300 to 320 fit as
    // they are. A last row before the first asks for a full fifty: 120 to 169.
    const Case cases[] = {
        {10, 200, {10, 59}},
        {300, 320, {300, 320}},
        {120, 100, {120, 169}}, // last before first
    };
    for (const Case &c : cases) {
        records->ranges.clear();
        list.PrepareRows(c.first, c.last);
        ASSERT_EQ(records->ranges.size(), 1u) << c.first;
        EXPECT_EQ(records->ranges.front(), c.fetched) << c.first;
    }
    records->ranges.clear();
    // The last case left rows 120 to 169 in the cache, and 125 to 160 lies inside them.
    list.PrepareRows(125, 160); // all cached
    EXPECT_TRUE(records->ranges.empty());
}

TEST_F(RecordListTest, AShortRangeKeepsTheRowsItReturned) {
    list.SetRecordSet(records);
    // The fake now returns at most five rows for a range, so of 200 to 249 only 200 to 204 reach
    // the cache.
    records->rangeLimit = 5;
    list.PrepareRows(200, 249);
    const int before = records->rowRequests;
    EXPECT_EQ(list.GetCellText(204, 0), u"Author 204");
    EXPECT_EQ(records->rowRequests, before);
    EXPECT_EQ(list.GetCellText(205, 0), u"Author 205"); // not returned: fetched alone
    EXPECT_EQ(records->rowRequests, before + 1);
}

TEST_F(RecordListTest, HeaderClicksSortAndResetTheView) {
    list.SetRecordSet(records);
    list.SelectRow(30);
    records->sorts.clear();
    list.OnColumnClick(0);
    list.OnColumnClick(0);
    list.OnColumnClick(2);
    // The second number is 1 for ascending. The list starts ascending on column 0, so the first
    // click reverses it, the second turns it back, and a click on another column starts ascending.
    EXPECT_EQ(records->sorts, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {2, 1}}));
    int column = -1;
    bool ascending = false;
    list.GetSortState(column, ascending);
    EXPECT_EQ(column, 2);
    EXPECT_TRUE(ascending);
    EXPECT_EQ(list.GetSelectedRow(), 0);
    EXPECT_EQ(list.GetTopRow(), 0);
}

TEST_F(RecordListTest, ANewRecordSetGetsTheRememberedSortBeforeItsRows) {
    list.SetRecordSet(records);
    list.SortByColumn(1, false);
    auto *next = new FakeRecordSet(20);
    list.SetRecordSet(next);
    ASSERT_EQ(next->sorts, (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(next->ranges, (std::vector<std::pair<int, int>>{{0, 19}}));
    EXPECT_EQ(list.GetRowRecord(0).ID, 1000); // the row was made after the sort
    // Under the descending sort the fake's IDs count down from 1000. Row 2 would be 1002 if its
    // range had been fetched before the sort was applied.
    EXPECT_EQ(list.GetRowRecord(2).ID, 998);
    EXPECT_EQ(list.FindRow(0, u"Author 7"), 7);
    // The search starts at the given row and does not wrap round, so row 7 is not found from row
    // 8.
    EXPECT_EQ(list.FindRow(8, u"Author 7"), -1);
}

} // namespace
