// A walk from a key (KfVisitKeysFrom): every key from the first one not below the start,
// in order across many leaves, until the visitor stops it; the index's current key stays
// where the caller left it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kf_internal.h"
#include "kf_test_support.h"

namespace {

constexpr int kKeyLength = 12;

std::vector<uint8_t> NumberKey(int n) {
    return NumberedKey('k', unsigned(n), 7, kKeyLength);
}

struct Seen {
    std::vector<uint32_t> positions;
    size_t stopAfter = 0; // 0: never
};

bool Collect(void *context, const uint8_t *, uint32_t position) {
    Seen &s = *static_cast<Seen *>(context);
    s.positions.push_back(position);
    return s.stopAfter == 0 || s.positions.size() < s.stopAfter;
}

class RangeVisitTest : public KfTest {
protected:
    // Keys k0000000, k0000002, ... (even numbers), key n at position n + 1.
    void Fill(int keys) {
        ASSERT_EQ(KfCreateIndexFile(1, Path("r.idx").c_str(), kKeyLength, 12, 0, 0, 0, 0), 0);
        for (int i = 0; i < keys; ++i)
            ASSERT_EQ(KfAddKey(1, NumberKey(2 * i).data(), uint32_t(2 * i + 1), 0), 0) << i;
    }
};

TEST_F(RangeVisitTest, HandsOverTheKeysFromTheStartInOrder) {
    Start(400);
    Fill(5000); // hundreds of leaves
    struct Case {
        const char *what;
        int start;      // number of the start key
        size_t stop;    // visitor stops after this many (0: never)
        uint32_t first; // position of the first key handed over (0: none)
        size_t count;
    };
    const Case cases[] = {
        {"from the first key", 0, 0, 1, 5000},          {"from a key present", 3000, 0, 3001, 3500},
        {"from between two keys", 3001, 0, 3003, 3499}, {"from before every key", -1, 0, 1, 5000},
        {"past the last key", 10001, 0, 0, 0},          {"stopped by the visitor", 20, 700, 21, 700},
    };
    for (const Case &c : cases) {
        Seen seen;
        seen.stopAfter = c.stop;
        const std::vector<uint8_t> start =
            c.start < 0 ? std::vector<uint8_t>(kKeyLength, ' ') : NumberKey(c.start);
        ASSERT_EQ(KfVisitKeysFrom(1, start.data(), Collect, &seen), 0) << c.what;
        ASSERT_EQ(seen.positions.size(), c.count) << c.what;
        if (c.count == 0)
            continue;
        EXPECT_EQ(seen.positions.front(), c.first) << c.what;
        bool ascending = true;
        for (size_t i = 1; i < seen.positions.size(); ++i)
            ascending = ascending && seen.positions[i] == seen.positions[i - 1] + 2;
        EXPECT_TRUE(ascending) << c.what;
    }
}

TEST_F(RangeVisitTest, LeavesTheCurrentKeyWhereItWas) {
    Start(400);
    Fill(2000);
    uint8_t key[kKeyLength];
    ASSERT_EQ(KfGetKeyGreaterOrEqual(1, NumberKey(100).data(), key), 101u);
    Seen seen;
    ASSERT_EQ(KfVisitKeysFrom(1, NumberKey(3000).data(), Collect, &seen), 0);
    ASSERT_EQ(seen.positions.size(), 500u);
    EXPECT_EQ(KfGetNextKey(1, key), 103u);
}

TEST_F(RangeVisitTest, KeepsItsLeavesForTheNextQuery) {
    Start(400);
    Fill(3000);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfOpenFile(1, Path("r.idx").c_str(), 0), 0);
    Seen first, again;
    ASSERT_EQ(KfVisitKeysFrom(1, NumberKey(1000).data(), Collect, &first), 0);
    ASSERT_EQ(first.positions.size(), 2500u);
    const uint32_t reads = KfCtx().nodeRequests - KfCtx().nodeHits;
    ASSERT_EQ(KfVisitKeysFrom(1, NumberKey(1000).data(), Collect, &again), 0);
    EXPECT_EQ(again.positions, first.positions);
    EXPECT_EQ(KfCtx().nodeRequests - KfCtx().nodeHits, reads);
}

TEST_F(RangeVisitTest, RefusesAFileThatIsNoIndex) {
    Start();
    Seen seen;
    const std::vector<uint8_t> start = NumberKey(0);
    EXPECT_NE(KfVisitKeysFrom(7, start.data(), Collect, &seen), 0);
    EXPECT_TRUE(seen.positions.empty());
}

} // namespace
