// The two-generation memo: bounded, and what is asked often outlives a full generation.
#include <gtest/gtest.h>

#include <string>

#include "database/native/ZorlTwoGenerationMemo.h"

namespace {

TEST(ZorlTwoGenerationMemoTest, AskedEntriesOutliveRotationsAndTheSizeStaysBounded) {
    ZorlTwoGenerationMemo<int> memo;
    memo.SetLimit(4);
    memo.Emplace("common", 1);
    for (int i = 0; i < 100; ++i) {
        memo.Emplace("rare" + std::to_string(i), i);
        ASSERT_NE(memo.Find("common"), nullptr) << "after " << i << " rare entries";
        EXPECT_LE(memo.size(), 8u);
    }
    EXPECT_GT(memo.Rotations(), 10u);
    EXPECT_EQ(*memo.Find("common"), 1);
    // A rare entry is gone two generations later; the newest is there.
    EXPECT_EQ(memo.Find("rare0"), nullptr);
    ASSERT_NE(memo.Find("rare99"), nullptr);
    EXPECT_EQ(*memo.Find("rare99"), 99);
}

TEST(ZorlTwoGenerationMemoTest, EmplaceReplacesEraseAndClearForget) {
    ZorlTwoGenerationMemo<int> memo;
    memo.SetLimit(2);
    memo.Emplace("a", 1);
    memo.Emplace("b", 2);
    memo.Emplace("c", 3); // "a" and "b" are now the old generation
    memo.Emplace("a", 10);
    EXPECT_EQ(memo.size(), 3u);
    EXPECT_EQ(*memo.Peek("a"), 10);
    memo.Erase("b");
    EXPECT_EQ(memo.Peek("b"), nullptr);
    memo.Erase("c");
    EXPECT_EQ(memo.Peek("c"), nullptr);
    memo.Clear();
    EXPECT_TRUE(memo.empty());
    EXPECT_EQ(memo.Find("a"), nullptr);
}

} // namespace
