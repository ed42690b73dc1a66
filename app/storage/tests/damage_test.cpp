// Damaged files: truncated, garbage and bit-flipped files give codes and never crash the
// process; structure checks report KF_FILE_DAMAGED, keep the file flagged for a rebuild and
// leave what was on disk alone. Run under AddressSanitizer in the sanitizer build.
#include <cstring>
#include <random>

#include "kf_test_support.h"

namespace {

class DamageTest : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
    }
    // An index of `count` keys, closed cleanly; returns the file's bytes.
    std::vector<uint8_t> MakeIndex(const std::string &name, int count, int keyType = 0) {
        EXPECT_EQ(KfCreateIndexFile(1, Path(name).c_str(), 12, keyType, 0, 0, 0, 0), 0);
        for (int i = 0; i < count; ++i) {
            char k[13];
            std::snprintf(k, sizeof k, "key%09d", i * 3);
            EXPECT_EQ(KfAddKey(1, reinterpret_cast<uint8_t *>(k), uint32_t(i + 1), 0), 0);
        }
        EXPECT_EQ(KfCloseFile(1, 0), 0);
        return ReadBytes(name);
    }
    // Runs every read and a few writes; they may fail, but only with codes.
    void Exercise(int fileNo) {
        uint8_t buf[16];
        long n = 0;
        for (uint32_t p = frskey(fileNo, buf); p && n < 100000; p = KfGetNextKey(fileNo, buf))
            ++n;
        n = 0;
        for (uint32_t p = lstkey(fileNo, buf); p && n < 100000; p = KfGetPreviousKey(fileNo, buf))
            ++n;
        for (int i = 0; i < 50; ++i) {
            char k[13];
            std::snprintf(k, sizeof k, "key%09d", i * 97);
            KfGetEqualKey(fileNo, reinterpret_cast<uint8_t *>(k));
            KfGetKeyGreaterOrEqual(fileNo, reinterpret_cast<uint8_t *>(k), buf);
            KfGetKeyLess(fileNo, reinterpret_cast<uint8_t *>(k), buf);
            KfCountKeyRange(fileNo, reinterpret_cast<const uint8_t *>("key000000000"),
                            reinterpret_cast<uint8_t *>(k));
            KfGetKeyAtOffset(fileNo, reinterpret_cast<const uint8_t *>("key000000000"), i * 13, buf);
            KfAddKey(fileNo, reinterpret_cast<uint8_t *>(k), 1, 0);
            KfDeleteKey(fileNo, reinterpret_cast<uint8_t *>(k));
        }
    }
};

} // namespace

TEST_F(DamageTest, TruncatedIndexFiles) {
    std::vector<uint8_t> good = MakeIndex("t.idx", 3000);
    ASSERT_GT(good.size(), 20000u);
    for (size_t len : {size_t(0), size_t(50), size_t(127), size_t(128), size_t(2048), size_t(2100),
                       good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(len);
        WriteBytes("t.idx", std::vector<uint8_t>(good.begin(), good.begin() + long(len)));
        int rc = KfOpenFile(1, Path("t.idx").c_str(), 0);
        if (len < 128) {
            EXPECT_EQ(rc, KF_BAD_HEADER);
            EXPECT_EQ(KfSystemError(), -539);
            continue;
        }
        // A file shorter than its header says is damaged: never read as a smaller index.
        EXPECT_EQ(rc, KF_FILE_DAMAGED);
        if (rc == 0)
            KfCloseFile(1, 0);
        // Shared opens leave the length to the reads, which must cope with the missing nodes.
        ASSERT_EQ(KfOpenFile(1, Path("t.idx").c_str(), KF_MODE_SHARED), 0);
        Exercise(1);
        KfCloseFile(1, 0);
    }
}

TEST_F(DamageTest, GarbageFilesAreRefused) {
    std::mt19937 rng(99);
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> junk(128 + rng() % 8000);
        for (auto &b : junk)
            b = uint8_t(rng());
        WriteBytes("g.idx", junk);
        int rc = KfOpenFile(1, Path("g.idx").c_str(), 0);
        EXPECT_NE(rc, 0);
        if (rc == 0)
            KfCloseFile(1, 0);
    }
    // A file of nothing but fill bytes is marked as an interrupted create.
    WriteBytes("f.idx", std::vector<uint8_t>(4096, 0xFF));
    EXPECT_EQ(KfOpenFile(1, Path("f.idx").c_str(), 0), KF_BAD_HEADER);
    EXPECT_EQ(KfSystemError(), -539);
}

TEST_F(DamageTest, GarbageNodesBehindAGoodHeader) {
    std::mt19937 rng(5);
    for (int keyType : {0, 12}) {
        std::string name = "n" + std::to_string(keyType) + ".idx";
        std::vector<uint8_t> good = MakeIndex(name, 2000, keyType);
        for (int round = 0; round < 25; ++round) {
            SCOPED_TRACE(round);
            std::vector<uint8_t> bad = good;
            if (round % 2) {
                for (size_t i = 2048; i < bad.size(); ++i)
                    bad[i] = uint8_t(rng());
            } else {
                for (int flips = 0; flips < 30; ++flips)
                    bad[2048 + rng() % (bad.size() - 2048)] ^= uint8_t(1 << (rng() % 8));
            }
            WriteBytes(name, bad);
            ASSERT_EQ(KfOpenFile(1, Path(name).c_str(), KF_MODE_OPEN_FLAGGED), 0);
            Exercise(1);
            KfCloseFile(1, 0);
        }
    }
}

TEST_F(DamageTest, BadCompressionCountsAreReportedAndTheFileLeftAlone) {
    std::vector<uint8_t> good = MakeIndex("c.idx", 10, 12);
    // The first leaf is the second node; entry 2's lead count (after its pointer) becomes 200.
    std::vector<uint8_t> bad = good;
    const uint8_t *node = bad.data() + 2048;
    ASSERT_EQ(node[17], 1);
    size_t entry2 = 2048 + 18 + 4 + 2 + (12 - 0 - 0); // entry 1: pointer, L, T, 12 stored bytes
    (void)node;
    bad[entry2 + 4] = 200;
    WriteBytes("c.idx", bad);
    ASSERT_EQ(KfOpenFile(1, Path("c.idx").c_str(), 0), 0);
    uint8_t buf[12];
    EXPECT_EQ(frskey(1, buf), 0u);
    EXPECT_EQ(KfLastError(), KF_FILE_DAMAGED);
    EXPECT_EQ(KfCurrentContext()->fatalNumber, 233);
    EXPECT_EQ(KfAddKey(1, reinterpret_cast<const uint8_t *>("zzzzzzzzzzzz"), 5, 0), KF_FILE_DAMAGED);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    EXPECT_EQ(ReadBytes("c.idx"), bad);
    EXPECT_NE(StatusLog().find("error #233"), std::string::npos);
}

TEST_F(DamageTest, ParentChildMismatchStopsTheSplit) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("p.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    KfFileControl *f = KfFileByNumber(1);
    int i = 0;
    auto key = [](int n) {
        char k[16];
        std::snprintf(k, sizeof k, "%08d", n);
        return std::string(k, 8);
    };
    while (true) {
        ASSERT_EQ(KfAddKey(1, reinterpret_cast<const uint8_t *>(key(i * 10).data()), uint32_t(i + 1), 0), 0);
        ++i;
        KfNodeBuffer *root = qzgetnod(0, f->hdr.root, f);
        if (!root->leaf && root->Count() == 3)
            break;
    }
    // Point the root's second entry at the first leaf: the tree's links now disagree.
    KfNodeBuffer *root = qzgetnod(0, f->hdr.root, f);
    root->ptrs[1] = root->ptrs[0];
    KfMarkDirty(root);
    // Keys that land in the second leaf until it splits and looks for its parent entry.
    int rc = 0;
    for (int n = 0; n < 400 && rc == 0; ++n) {
        std::string k = key(901 + n * 2); // odd numbers inside the second leaf's range
        rc = KfAddKey(1, reinterpret_cast<const uint8_t *>(k.data()), uint32_t(n + 1), 0);
    }
    EXPECT_EQ(rc, KF_FILE_DAMAGED);
    EXPECT_NE(StatusLog().find("Parent-Child branch error"), std::string::npos);
    EXPECT_EQ(KfAddKey(1, reinterpret_cast<const uint8_t *>("99999999"), 1, 0), KF_FILE_DAMAGED);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    // The file stays flagged: the next open asks for a rebuild.
    EXPECT_EQ(KfOpenFile(1, Path("p.idx").c_str(), 0), KF_NOT_CLOSED);
}

TEST_F(DamageTest, NodeRequestsOutsideTheFile) {
    MakeIndex("o.idx", 500);
    ASSERT_EQ(KfOpenFile(1, Path("o.idx").c_str(), 0), 0);
    KfFileControl *f = KfFileByNumber(1);
    EXPECT_EQ(qzgetnod(0, 0, f), nullptr);
    EXPECT_EQ(KfLastError(), KF_NO_LEAF);
    EXPECT_NE(StatusLog().find("Zero node request (qzgetnod)..."), std::string::npos);
    EXPECT_EQ(qzgetnod(0, f->hdr.logicalEnd + 1, f), nullptr);
    EXPECT_EQ(KfLastError(), KF_NODE_PAST_END);
    // A node of another member is read three times, then refused with the E69 line.
    std::vector<uint8_t> b = ReadBytes("o.idx");
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    b[2048 + 16] = 3;
    WriteBytes("o.idx", b);
    ASSERT_EQ(KfOpenFile(1, Path("o.idx").c_str(), 0), 0);
    uint32_t reads = KfCurrentContext()->directReads;
    EXPECT_EQ(qzgetnod(0, 2048, KfFileByNumber(1)), nullptr);
    EXPECT_EQ(KfLastError(), KF_BAD_NODE);
    EXPECT_EQ(KfCurrentContext()->directReads - reads, 3u);
    EXPECT_NE(StatusLog().find("E69: f#=1 km=0 bm=3 node=800x"), std::string::npos) << StatusLog();
}

TEST_F(DamageTest, DirtyNodesAreWrittenWhenEvicted) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("e.idx").c_str(), 8, 0, 0, 0, 32768, 0), 0);
    for (int n = 0; n < 30000; ++n) {
        char k[9];
        std::snprintf(k, sizeof k, "%08d", (n * 7919) % 30000);
        ASSERT_EQ(KfAddKey(1, reinterpret_cast<uint8_t *>(k), uint32_t(n + 1), 0), 0);
    }
    KfEngineContext *c = KfCurrentContext();
    EXPECT_GT(c->nodeRequests, c->nodeHits);
    EXPECT_EQ(CheckIndexInvariants(1), 30000);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    for (auto &b : c->nodes)
        EXPECT_NE(b.fileNo, 1);
    ASSERT_EQ(KfOpenFile(1, Path("e.idx").c_str(), 0), 0);
    EXPECT_EQ(CheckIndexInvariants(1), 30000);
}

TEST_F(DamageTest, GarbageBetweenChunks) {
    ASSERT_EQ(KfCreateDataFile(1, Path("v.dat").c_str(), 0, 0, KF_MODE_VARIABLE), 0);
    std::vector<uint32_t> pos;
    for (int i = 0; i < 200; ++i) {
        std::string t(20 + i, 'x');
        uint32_t p = KfAllocRecordSpace(1, uint32_t(t.size()));
        ASSERT_EQ(KfWriteVarRecord(1, p, t.data(), uint32_t(t.size())), 0);
        pos.push_back(p);
    }
    for (int i = 0; i < 200; i += 3)
        ASSERT_EQ(KfFreeRecordSpace(1, pos[i]), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    std::vector<uint8_t> good = ReadBytes("v.dat");
    std::mt19937 rng(3);
    for (int round = 0; round < 30; ++round) {
        std::vector<uint8_t> bad = good;
        for (int flips = 0; flips < 40; ++flips)
            bad[512 + rng() % (bad.size() - 512)] = uint8_t(rng());
        WriteBytes("v.dat", bad);
        // A damaged resource chain refuses the open; anything else opens and answers codes.
        if (KfOpenFile(1, Path("v.dat").c_str(), 0) != 0)
            continue;
        std::vector<char> buf(400);
        for (uint32_t p : pos)
            KfReadVarRecordAt(1, p, buf.data(), int32_t(buf.size()), false);
        for (int i = 0; i < 50; ++i) {
            uint32_t p = KfAllocRecordSpace(1, 10 + rng() % 300);
            if (p)
                KfWriteVarRecord(1, p, buf.data(), 10);
            KfFreeRecordSpace(1, pos[rng() % pos.size()]);
        }
        KfCloseFile(1, 0);
    }
}
