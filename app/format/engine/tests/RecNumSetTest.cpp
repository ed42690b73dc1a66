/*
 * Checks that a set of record numbers stays sorted and free of duplicates wherever its current
 * index points, and that a list can be cut down to the numbers in the set.
 */
#include <gtest/gtest.h>

#include "CVlDbRecNumSet.h"

TEST(RecNumSet, AddKeepsOrderAndHint) {
    CVlDbRecNumSet set;
    EXPECT_EQ(set.Add(7), 1);
    EXPECT_EQ(set.Add(7), 0);
    EXPECT_EQ(set.GetCurrentIndex(), 0);
    set.Add(5);
    set.Add(9);
    EXPECT_EQ(set.Add(6), 1);
    EXPECT_EQ(set.GetCurrentIndex(), 1);
    EXPECT_EQ(set.Numbers(), (std::vector<uint32_t>{5, 6, 7, 9}));
    // The current index is a hint for where to look; values outside the set, such as -4 and 99,
    // must not misplace a number.
    set.SetCurrentIndex(-4);
    EXPECT_EQ(set.Add(8), 1);
    set.SetCurrentIndex(99);
    EXPECT_EQ(set.Add(1), 1);
    // Numbers compare as unsigned: read as signed, this one would be negative and sort first.
    EXPECT_EQ(set.Add(0x80000000u), 1);
    EXPECT_EQ(set.GetAt(set.GetSize() - 1), 0x80000000u);
}

TEST(RecNumSet, FindAndKeep) {
    CVlDbRecNumSet set;
    int found = 1;
    EXPECT_EQ(set.Find(3, &found), 0);
    EXPECT_EQ(found, 0);
    set.Add(10);
    set.Add(20);
    // For a missing number Find returns the place where it would go: 15 belongs at index 1,
    // between 10 and 20.
    EXPECT_EQ(set.Find(15, &found), 1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(set.Contains(20), 1);
    std::vector<uint32_t> numbers = {5, 10, 15, 20, 25};
    KeepRecNumsInSet(numbers, set);
    EXPECT_EQ(numbers, (std::vector<uint32_t>{10, 20}));
    CVlDbRecNumSet empty;
    KeepRecNumsInSet(numbers, empty);
    EXPECT_TRUE(numbers.empty());
}
