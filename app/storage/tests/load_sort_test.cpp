// External merge sort and ordered key loading.
#include <algorithm>
#include <cstring>
#include <random>

#include "kf_load.h"
#include "kf_test_support.h"

namespace {

class LoadSortTest : public KfTest {
protected:
    // The base SetUp must run first, because Start initialises the engine for the instance
    // registered there.
    void SetUp() override {
        KfTest::SetUp();
        Start();
    }
};

// A fixed seed gives the same records on each run. A nonzero distinct yields blank-padded decimal
// text below that number, which forces repeats: distinct 10 and length 4 can give "7" and three
// blanks. Zero fills the records with random bytes.
std::vector<std::vector<uint8_t>> RandomRecords(int n, int length, uint32_t seed, int distinct = 0) {
    std::mt19937 rng(seed);
    std::vector<std::vector<uint8_t>> out(static_cast<size_t>(n),
                                          std::vector<uint8_t>(static_cast<size_t>(length)));
    for (auto &r : out) {
        if (distinct) {
            std::string s = std::to_string(rng() % distinct);
            std::fill(r.begin(), r.end(), ' ');
            std::memcpy(r.data(), s.data(), std::min<size_t>(s.size(), r.size()));
        } else {
            for (auto &b : r)
                b = uint8_t(rng());
        }
    }
    return out;
}

// A missing folder counts as empty; without the test, the directory iterator would throw.
size_t FilesIn(const std::string &folder) {
    if (folder.empty() || !std::filesystem::exists(folder))
        return 0;
    return size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

} // namespace

TEST_F(LoadSortTest, SmallSortStaysInMemory) {
    KfSort *s = KfSortOpen(20, 9);
    ASSERT_NE(s, nullptr);
    auto recs = RandomRecords(500, 20, 1);
    for (auto &r : recs)
        ASSERT_EQ(KfSortAdd(s, r.data()), 0);
    // The name is copied out while the sort is still open, since the handle isn't used again after
    // the end of data.
    std::string folder = KfSortFolder(s);
    EXPECT_EQ(KfSortRunsWritten(s), 0);
    EXPECT_EQ(FilesIn(folder), 0u);
    // Vectors of uint8_t compare as unsigned bytes, the order the sort has to deliver.
    std::sort(recs.begin(), recs.end());
    std::vector<uint8_t> buf(20);
    for (auto &r : recs) {
        ASSERT_EQ(KfSortNext(s, buf.data()), 0);
        ASSERT_EQ(buf, r);
    }
    // Result 1 means end of data. The work folder is gone at that point without a call to
    // KfSortClose.
    EXPECT_EQ(KfSortNext(s, buf.data()), 1);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// Two records are added so that one is still unread when the late add is refused. The error sticks
// to the sort: KfSortClose returns the same 109.
TEST_F(LoadSortTest, AddAfterReadingIs109) {
    KfSort *s = KfSortOpen(8, 5);
    uint8_t r[8] = {1};
    ASSERT_EQ(KfSortAdd(s, r), 0);
    ASSERT_EQ(KfSortAdd(s, r), 0);
    uint8_t buf[8];
    ASSERT_EQ(KfSortNext(s, buf), 0);
    EXPECT_EQ(KfSortAdd(s, r), 109);
    EXPECT_EQ(KfLastError(), 479);
    EXPECT_EQ(KfSortClose(s), 109);
}

TEST_F(LoadSortTest, MillionRecordsThroughWorkFiles) {
    const int n = 1000000;
    KfSort *s = KfSortOpen(20, 5);
    ASSERT_NE(s, nullptr);
    std::string folder = KfSortFolder(s);
    std::mt19937 rng(3);
    std::vector<uint8_t> rec(20);
    // The sum needs 64 bits: a million values averaging about 25,000 come to some 25 billion.
    uint64_t sumIn = 0;
    for (int i = 0; i < n; ++i) {
        // Many equal records: 50,000 distinct values.
        uint32_t v = rng() % 50000;
        std::memset(rec.data(), 0, 20);
        // Big-endian storage makes byte order follow the numeric order of v. The tail is derived
        // from v, so records with equal v are equal in full.
        KfPutBE32(rec.data(), v);
        KfPutBE32(rec.data() + 16, v * 7);
        sumIn += v;
        ASSERT_EQ(KfSortAdd(s, rec.data()), 0) << i;
    }
    EXPECT_GT(KfSortRunsWritten(s), 4);
    EXPECT_LE(FilesIn(folder), 4u); // early merges keep at most order - 1 runs on disk
    // Twenty zero bytes are the lowest possible record, so the first comparison holds. Order,
    // count and sum together expose lost or altered records without keeping a million of them in
    // memory.
    std::vector<uint8_t> prev(20, 0), buf(20);
    uint64_t sumOut = 0;
    int count = 0, rc;
    while ((rc = KfSortNext(s, buf.data())) == 0) {
        ASSERT_LE(prev, buf);
        sumOut += KfGetBE32(buf.data());
        prev = buf;
        ++count;
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(count, n);
    EXPECT_EQ(sumOut, sumIn);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// 5000 records of 100 bytes are enough to spill to disk here; closing without reading a single
// record must still remove the folder.
TEST_F(LoadSortTest, AbandonedSortLeavesNoFiles) {
    KfSort *s = KfSortOpen(100, 3);
    auto recs = RandomRecords(5000, 100, 8);
    for (auto &r : recs)
        ASSERT_EQ(KfSortAdd(s, r.data()), 0);
    std::string folder = KfSortFolder(s);
    EXPECT_GT(FilesIn(folder), 0u);
    EXPECT_EQ(KfSortClose(s), 0);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(LoadSortTest, LoadBuildsACompactTree) {
    struct Case {
        const char *name;
        int keyLength, keyType, dups, count;
    } cases[] = {{"one", 8, 0, 0, 1},
                 {"leafPlusOne", 8, 0, 0, 170},
                 {"many", 8, 0, 0, 50000},
                 {"compressed", 16, 12, 0, 20000},
                 {"duplicates", 12, 0, 1, 30000}};
    int no = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(KfCreateIndexFile(no, Path(std::string(c.name) + ".idx").c_str(), c.keyLength, c.keyType,
                                    c.dups, 0, 32768, 0),
                  0);
        std::vector<uint8_t> key(size_t(c.keyLength), ' ');
        for (int i = 0; i < c.count; ++i) {
            char text[16];
            // With duplicates, three consecutive entries share their first eight bytes: i = 3, 4
            // and 5 all give "00000001". Their pointers 4, 5 and 6 still ascend.
            std::snprintf(text, sizeof text, "%08d", c.dups ? i / 3 : i);
            std::memcpy(key.data(), text, 8);
            // Mode 0 starts a load, 1 continues it, and 2 with a null key finishes it.
            ASSERT_EQ(KfLoadKey(no, key.data(), uint32_t(i + 1), i == 0 ? 0 : 1, nullptr), 0) << i;
        }
        // Starts at -1 so that the value 1 expected for the one-key load must have been written by
        // the call.
        long single = -1;
        ASSERT_EQ(KfLoadKey(no, nullptr, 0, 2, &single), 0);
        EXPECT_EQ(CheckIndexInvariants(no), c.count);
        KfFileControl *f = KfFileByNumber(no);
        if (c.count == 1) {
            EXPECT_EQ(single, 1);
        }
        // 170 keys must spill into a second leaf, giving a branch root with two entries.
        if (c.count == 170) {
            KfNodeBuffer *root = qzgetnod(0, f->hdr.root, f);
            EXPECT_FALSE(root->leaf);
            EXPECT_EQ(root->Count(), 2);
        }
        // The tree answers searches like one built key by key.
        std::memcpy(key.data(), "00000100", 8);
        // Key "00000100" was loaded at i = 100 with pointer 101; the one-key index lacks it and
        // returns 0. Duplicates are left out because their stored keys end in the pointer.
        if (!c.dups) {
            EXPECT_EQ(KfGetEqualKey(no, key.data()), c.count > 100 ? 101u : 0u);
        }
        // The indexes stay open, so the next case needs a new file number.
        no += 2;
    }
}

TEST_F(LoadSortTest, LoadOrderAndExtension) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("o.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(KfLoadKey(1, PaddedKey("b", 8).data(), 1, 0, nullptr), 0);
    // A lower key and an equal key are both refused, yet the load remains usable, as the keys from
    // "c" on show.
    EXPECT_EQ(KfLoadKey(1, PaddedKey("a", 8).data(), 2, 1, nullptr), KF_LOAD_ORDER);
    EXPECT_EQ(KfLoadKey(1, PaddedKey("b", 8).data(), 2, 1, nullptr), KF_LOAD_ORDER);
    EXPECT_EQ(KfLoadKey(3, PaddedKey("c", 8).data(), 2, 1, nullptr), KF_FILE_NOT_OPEN);
    for (char ch = 'c'; ch <= 'm'; ++ch)
        ASSERT_EQ(KfLoadKey(1, PaddedKey(std::string(1, ch), 8).data(), 3, 1, nullptr), 0);
    ASSERT_EQ(KfLoadKey(1, nullptr, 0, 2, nullptr), 0);
    // Extending with keys after the last one keeps the old keys.
    EXPECT_EQ(KfLoadKey(1, PaddedKey("a", 8).data(), 9, 0, nullptr), KF_LOAD_ORDER);
    for (int i = 0; i < 2000; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "n%06d", i);
        ASSERT_EQ(KfLoadKey(1, PaddedKey(text, 8).data(), uint32_t(i + 10), i == 0 ? 0 : 1, nullptr), 0);
    }
    ASSERT_EQ(KfLoadKey(1, nullptr, 0, 2, nullptr), 0);
    // The first load left "b" and the eleven keys "c" to "m", which makes 12.
    EXPECT_EQ(CheckIndexInvariants(1), 12 + 2000);
    EXPECT_EQ(KfGetEqualKey(1, PaddedKey("c", 8).data()), 3u);
    // Reopening shows that the extended tree and its header counts survive a close.
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfOpenFile(1, Path("o.idx").c_str(), 0), 0);
    EXPECT_EQ(CheckIndexInvariants(1), 2012);
    // Ordinary inserts work on a loaded tree.
    ASSERT_EQ(KfAddKey(1, PaddedKey("bb", 8).data(), 77, 0), 0);
    EXPECT_EQ(CheckIndexInvariants(1), 2013);
}
