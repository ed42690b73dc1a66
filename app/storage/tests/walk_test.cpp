// Walks of a damaged tree end: a node whose successor leads back to itself or to an earlier
// node on its level, met by a search, an insertion, a range count or the structure check,
// gives KF_FILE_DAMAGED (check 249) instead of a walk that never ends.
#include <cstdio>
#include <cstring>

#include "kf_internal.h"
#include "kf_test_support.h"

namespace {

std::string KeyText(int n) {
    char k[16];
    std::snprintf(k, sizeof k, "%08d", n);
    return std::string(k, 8);
}

const uint8_t *Bytes(const std::string &s) {
    return reinterpret_cast<const uint8_t *>(s.data());
}

class WalkTest : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
        ASSERT_EQ(KfCreateIndexFile(1, Path("w.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
        for (int i = 0; i < 800; ++i)
            ASSERT_EQ(KfAddKey(1, Bytes(KeyText(i)), uint32_t(i + 1), 0), 0);
        f = KfFileByNumber(1);
        first = qzgetnod(0, f->hdr.firstLeaf, f);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->successor, 0u);
    }
    // The last leaf of the chain.
    KfNodeBuffer *LastLeaf() {
        KfNodeBuffer *n = first;
        while (n && n->successor)
            n = qzgetnod(0, n->successor, f);
        return n;
    }

    KfFileControl *f = nullptr;
    KfNodeBuffer *first = nullptr;
};

TEST_F(WalkTest, HealthyTreePassesTheCheck) {
    std::string problem;
    EXPECT_EQ(KfVerifyIndex(1, &problem), 0) << problem;
    EXPECT_EQ(KfCountKeyRange(1, Bytes(KeyText(0)), Bytes(std::string(8, '\xFF'))), 800);
}

TEST_F(WalkTest, LeafWhoseSuccessorIsItselfEndsSearchAndInsert) {
    // A high key below the leaf's keys sends every search right, onto the leaf itself.
    first->high.assign(8, 0);
    first->successor = first->position;
    ASSERT_EQ(KfMarkDirty(first), 0);
    EXPECT_EQ(KfGetEqualKey(1, Bytes(KeyText(3))), 0u);
    EXPECT_EQ(KfLastError(), KF_FILE_DAMAGED);
    EXPECT_EQ(KfCurrentContext()->fatalNumber, 249);
    EXPECT_EQ(KfAddKey(1, Bytes(KeyText(3) + "x"), 9, 0), KF_FILE_DAMAGED);
    std::string problem;
    EXPECT_EQ(KfVerifyIndex(1, &problem), KF_FILE_DAMAGED);
    EXPECT_FALSE(problem.empty());
}

TEST_F(WalkTest, LevelRunningInACircleEndsCountAndCheck) {
    KfNodeBuffer *last = LastLeaf();
    ASSERT_NE(last, nullptr);
    last->successor = first->position;
    ASSERT_EQ(KfMarkDirty(last), 0);
    EXPECT_EQ(KfCountKeyRange(1, Bytes(KeyText(0)), Bytes(std::string(8, '\xFF'))), 0);
    EXPECT_EQ(KfLastError(), KF_FILE_DAMAGED);
    EXPECT_EQ(KfCurrentContext()->fatalNumber, 249);
    std::string problem;
    EXPECT_EQ(KfVerifyIndex(1, &problem), KF_FILE_DAMAGED);
    EXPECT_FALSE(problem.empty());
}

} // namespace
