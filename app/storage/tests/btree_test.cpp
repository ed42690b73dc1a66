// B-tree indexes: the search modes, insertion and deletion with splits and freed nodes, and
// large random workloads on plain, compressed, duplicate and unique indexes checked against
// an in-memory model and the structural invariants, before and after a reopen.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "kf_load.h"
#include "kf_test_support.h"

namespace {

using Key = std::vector<uint8_t>;

Key K(const std::string &s, size_t n = 8) {
    return PaddedKey(s, n);
}

std::string S(const uint8_t *p, size_t n) {
    return std::string(reinterpret_cast<const char *>(p), n);
}

class BTreeTest : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
    }
};

} // namespace

TEST_F(BTreeTest, EmptyIndexAnswersNothing) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("e.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    uint8_t buf[8];
    EXPECT_EQ(frskey(1, buf), 0u);
    EXPECT_EQ(lstkey(1, buf), 0u);
    EXPECT_EQ(KfGetEqualKey(1, K("a").data()), 0u);
    EXPECT_EQ(KfGetKeyGreaterOrEqual(1, K("a").data(), buf), 0u);
    EXPECT_EQ(KfGetNextKey(1, buf), 0u);
    EXPECT_EQ(KfLastError(), 0);
    EXPECT_EQ(KfCountKeyRange(1, K("a").data(), K("z").data()), 0);
}

TEST_F(BTreeTest, SearchModesOnUniqueIndex) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("u.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(KfAddKey(1, K("A").data(), 10, 0), 0);
    ASSERT_EQ(KfAddKey(1, K("B").data(), 20, 0), 0);
    ASSERT_EQ(KfAddKey(1, K("C").data(), 30, 0), 0);
    struct Case {
        char mode;
        std::string key;
        uint32_t expected;
    } cases[] = {
        {'E', "B", 20}, {'E', "BB", 0}, {'G', "BB", 30}, {'G', "B", 20},  {'H', "B", 30}, {'H', "C", 0},
        {'N', "B", 10}, {'N', "A", 0},  {'M', "B", 20},  {'M', "BB", 20}, {'G', "D", 0},  {'N', "Z", 30},
    };
    uint8_t buf[8];
    for (const Case &c : cases) {
        EXPECT_EQ(KfSearchKey(1, buf, K(c.key).data(), c.mode), c.expected) << c.mode << " " << c.key;
        EXPECT_EQ(KfLastError(), 0);
    }
    EXPECT_EQ(KfGetKeyLess(1, K("B").data(), buf), 10u);
    EXPECT_EQ(KfGetKeyGreater(1, K("C").data(), buf), 0u);
    EXPECT_EQ(KfGetKeyGreaterOrEqual(1, K("BB").data(), buf), 30u);
    EXPECT_EQ(S(buf, 8), S(K("C").data(), 8));

    // Walking: after the last key, next gives nothing and previous gives the one before.
    EXPECT_EQ(lstkey(1, buf), 30u);
    EXPECT_EQ(KfGetNextKey(1, buf), 0u);
    EXPECT_EQ(KfGetPreviousKey(1, buf), 20u);
    EXPECT_EQ(frskey(1, buf), 10u);
    EXPECT_EQ(KfGetPreviousKey(1, buf), 0u);
    EXPECT_EQ(KfGetNextKey(1, buf), 20u);

    EXPECT_EQ(KfGetKeyAtOffset(1, K("B").data(), 0, buf), 20u);
    EXPECT_EQ(KfGetKeyAtOffset(1, K("A").data(), 2, buf), 30u);
    EXPECT_EQ(KfGetKeyAtOffset(1, K("A").data(), 3, buf), 0u);
    EXPECT_EQ(KfCountKeyRange(1, K("A").data(), K("C").data()), 3);
    EXPECT_EQ(KfCountKeyRange(1, K("AA").data(), K("BB").data()), 1);
}

TEST_F(BTreeTest, InsertAndDeleteCodes) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("u.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    KfFileControl *f = KfFileByNumber(1);
    ASSERT_EQ(KfAddKey(1, K("x").data(), 5, 0), 0);
    EXPECT_EQ(f->hdr.root, f->hdr.firstLeaf);
    EXPECT_EQ(KfAddKey(1, K("x").data(), 6, 0), KF_DUPLICATE_KEY);
    EXPECT_EQ(KfAddKey(1, K("x").data(), 6, 0x40), 0);
    EXPECT_EQ(f->hdr.entryCount, 1u);
    EXPECT_EQ(KfGetEqualKey(1, K("x").data()), 6u);
    EXPECT_EQ(KfAddKey(1, K("y").data(), 0, 0), KF_NO_RECORD_POSITION);
    EXPECT_EQ(KfDeleteKeyAt(1, K("x").data(), 7), KF_KEY_OTHER_POSITION);
    EXPECT_EQ(KfDeleteKeyAt(1, K("q").data(), 7), KF_KEY_NOT_FOUND);
    EXPECT_EQ(KfDeleteKey(1, K("x").data()), 6u);
    EXPECT_EQ(KfDeleteKey(1, K("x").data()), 0u);
    EXPECT_EQ(KfLastError(), KF_KEY_NOT_FOUND);

    ASSERT_EQ(KfCreateIndexFile(2, Path("d.idx").c_str(), 12, 0, 1, 0, 0, 0), 0);
    ASSERT_EQ(KfAddKey(2, K("x", 12).data(), 7, 0), 0);
    EXPECT_EQ(KfDeleteKey(2, K("x", 12).data()), 0u);
    EXPECT_EQ(KfLastError(), KF_DELETE_DUPLICATES);
}

TEST_F(BTreeTest, DuplicateKeysOrderByPosition) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("d.idx").c_str(), 12, 0, 1, 0, 0, 0), 0);
    ASSERT_EQ(KfAddKey(1, K("X", 12).data(), 7, 0), 0);
    ASSERT_EQ(KfAddKey(1, K("X", 12).data(), 3, 0), 0);
    ASSERT_EQ(KfAddKey(1, K("Y", 12).data(), 1, 0), 0);
    Key low = K("X", 12), high = K("X", 12);
    std::memset(low.data() + 8, 0, 4);
    std::memset(high.data() + 8, 0xFF, 4);
    uint8_t buf[12];
    EXPECT_EQ(KfGetKeyGreaterOrEqual(1, low.data(), buf), 3u);
    EXPECT_EQ(KfGetBE32(buf + 8), 3u);
    EXPECT_EQ(KfGetNextKey(1, buf), 7u);
    EXPECT_EQ(KfCountKeyRange(1, low.data(), high.data()), 2);
    EXPECT_EQ(KfCountKeyRange(1, low.data(), low.data()), 0);
    EXPECT_EQ(KfDeleteKeyAt(1, K("X", 12).data(), 3), 0);
    EXPECT_EQ(KfGetKeyGreaterOrEqual(1, low.data(), buf), 7u);
}

TEST_F(BTreeTest, FirstSplitMakesABranchRoot) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("s.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    KfFileControl *f = KfFileByNumber(1);
    // 2048-byte nodes with 12-byte entries: the leaf capacity is 169 entries.
    int cap = (2048 - 18) / 12;
    for (int i = 0; i <= cap; ++i) {
        char k[9];
        std::snprintf(k, sizeof k, "%08d", i);
        ASSERT_EQ(KfAddKey(1, reinterpret_cast<uint8_t *>(k), uint32_t(i + 1), 0), 0);
    }
    KfNodeBuffer *root = qzgetnod(0, f->hdr.root, f);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->leaf);
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->ptrs[0], f->hdr.firstLeaf);
    EXPECT_EQ(Key(KfKeyCopy(root, 2)), Key(8, 0xFF));
    KfNodeBuffer *left = qzgetnod(0, f->hdr.firstLeaf, f);
    EXPECT_EQ(left->Count(), (cap + 2) / 2);
    EXPECT_EQ(CheckIndexInvariants(1), cap + 1);
}

TEST_F(BTreeTest, EmptiedMiddleLeafIsFreedAndReused) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("f.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    KfFileControl *f = KfFileByNumber(1);
    for (int i = 0; i < 600; ++i) {
        char k[9];
        std::snprintf(k, sizeof k, "%08d", i);
        ASSERT_EQ(KfAddKey(1, reinterpret_cast<uint8_t *>(k), uint32_t(i + 1), 0), 0);
    }
    // Empty the second leaf.
    KfNodeBuffer *first = qzgetnod(0, f->hdr.firstLeaf, f);
    uint32_t second = first->successor;
    KfNodeBuffer *mid = qzgetnod(0, second, f);
    ASSERT_NE(mid->successor, 0u);
    std::vector<Key> keys;
    for (int i = 1; i <= mid->Count(); ++i)
        keys.push_back(KfKeyCopy(mid, i));
    for (const Key &k : keys)
        ASSERT_NE(KfDeleteKey(1, k.data()), 0u);
    EXPECT_EQ(f->hdr.freeHead, second);
    KfNodeBuffer *freed = qzgetnod(0, second, f);
    EXPECT_TRUE(freed->Freed());
    CheckIndexInvariants(1);
    // The next node needed comes from the free chain.
    for (const Key &k : keys)
        ASSERT_EQ(KfAddKey(1, k.data(), 9, 0), 0);
    for (int i = 600; i < 800 && f->hdr.freeHead; ++i) {
        char k[9];
        std::snprintf(k, sizeof k, "%08d", i);
        ASSERT_EQ(KfAddKey(1, reinterpret_cast<uint8_t *>(k), uint32_t(i + 1), 0), 0);
    }
    EXPECT_EQ(f->hdr.freeHead, 0u);
    CheckIndexInvariants(1);
}

TEST_F(BTreeTest, NodeKeepIndexNeverFreesNodes) {
    ASSERT_EQ(KfCreateIndexFile(1, Path("k.idx").c_str(), 8, 16, 0, 0, 0, 0), 0);
    KfFileControl *f = KfFileByNumber(1);
    for (int i = 0; i < 600; ++i) {
        char k[9];
        std::snprintf(k, sizeof k, "%08d", i);
        ASSERT_EQ(KfAddKey(1, reinterpret_cast<uint8_t *>(k), uint32_t(i + 1), 0), 0);
    }
    for (int i = 100; i < 500; ++i) {
        char k[9];
        std::snprintf(k, sizeof k, "%08d", i);
        ASSERT_NE(KfDeleteKey(1, reinterpret_cast<uint8_t *>(k)), 0u);
    }
    EXPECT_EQ(f->hdr.freeHead, 0u);
    EXPECT_EQ(CheckIndexInvariants(1), 200);
}

namespace {

struct IndexKind {
    const char *name;
    int keyLength;
    int keyType;
    int dups;
};

// Keys with shared prefixes and blank tails, so that both compressions have work to do.
Key RandomValue(std::mt19937 &rng, int valueLength) {
    static const char *stems[] = {"SMITH", "SMITHERS", "JONES", "JOHNSON", "NGUYEN", "WANG", "MUELLER", "ZZ"};
    std::string s = stems[rng() % 8];
    s += std::to_string(rng() % 100000);
    if (rng() % 2)
        s += std::string(1, char('A' + rng() % 26));
    return PaddedKey(s, size_t(valueLength));
}

} // namespace

class BTreeWorkload : public BTreeTest, public ::testing::WithParamInterface<IndexKind> {};

TEST_P(BTreeWorkload, RandomKeysSurviveInsertDeleteAndReopen) {
    const IndexKind kind = GetParam();
    const int n = 200000;
    int valueLength = kind.dups ? kind.keyLength - 4 : kind.keyLength;
    std::string name = Path(std::string(kind.name) + ".idx");
    ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), kind.keyLength, kind.keyType, kind.dups, 0, 32768, 0), 0);
    std::mt19937 rng(12345);
    std::map<Key, uint32_t> model; // full key (with position suffix for duplicates) -> position
    for (int i = 0; i < n; ++i) {
        Key v = RandomValue(rng, valueLength);
        uint32_t pos = uint32_t(i + 1);
        Key full = v;
        if (kind.dups) {
            full.resize(size_t(kind.keyLength));
            KfPutBE32(full.data() + valueLength, pos);
        }
        int rc = KfAddKey(1, full.data(), pos, 0);
        if (!kind.dups && model.count(full)) {
            ASSERT_EQ(rc, KF_DUPLICATE_KEY);
            continue;
        }
        ASSERT_EQ(rc, 0) << i;
        model[full] = pos;
    }
    ASSERT_EQ(CheckIndexInvariants(1), long(model.size()));

    auto walkBothWays = [&]() {
        std::vector<uint8_t> buf(size_t(kind.keyLength));
        auto it = model.begin();
        for (uint32_t p = frskey(1, buf.data()); p; p = KfGetNextKey(1, buf.data()), ++it) {
            ASSERT_NE(it, model.end());
            ASSERT_EQ(buf, it->first);
            ASSERT_EQ(p, it->second);
        }
        ASSERT_EQ(it, model.end());
        auto rit = model.rbegin();
        for (uint32_t p = lstkey(1, buf.data()); p; p = KfGetPreviousKey(1, buf.data()), ++rit) {
            ASSERT_NE(rit, model.rend());
            ASSERT_EQ(buf, rit->first);
        }
        ASSERT_EQ(rit, model.rend());
    };
    walkBothWays();

    // Delete every other key.
    std::vector<Key> all;
    for (auto &[k, p] : model)
        all.push_back(k);
    std::shuffle(all.begin(), all.end(), rng);
    for (size_t i = 0; i < all.size(); i += 2) {
        ASSERT_EQ(KfDeleteKeyAt(1, all[i].data(), model[all[i]]), 0);
        model.erase(all[i]);
    }
    ASSERT_EQ(CheckIndexInvariants(1), long(model.size()));

    // Point searches agree with the model: first on the nodes the inserts and deletes changed
    // in the cache, then on nodes read back from the file.
    auto pointSearches = [&]() {
        std::vector<uint8_t> buf(size_t(kind.keyLength));
        for (int i = 0; i < 2000; ++i) {
            Key probe = RandomValue(rng, kind.keyLength);
            auto it = model.lower_bound(probe);
            uint32_t got = KfGetKeyGreaterOrEqual(1, probe.data(), buf.data());
            if (it == model.end()) {
                EXPECT_EQ(got, 0u);
            } else {
                EXPECT_EQ(got, it->second);
                EXPECT_EQ(buf, it->first);
            }
        }
        for (size_t i = 1; i < all.size(); i += 97)
            EXPECT_EQ(KfGetEqualKey(1, all[i].data()), model.count(all[i]) ? model[all[i]] : 0u);
    };
    pointSearches();

    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfOpenFile(1, name.c_str(), 0), 0);
    ASSERT_EQ(CheckIndexInvariants(1), long(model.size()));
    walkBothWays();
    pointSearches();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BTreeWorkload,
                         ::testing::Values(IndexKind{"plain", 16, 0, 0}, IndexKind{"compressed", 24, 12, 0},
                                           IndexKind{"duplicates", 20, 0, 1},
                                           IndexKind{"compressedDuplicates", 28, 12, 1},
                                           IndexKind{"leadOnly", 24, 4, 0}, IndexKind{"trailOnly", 24, 8, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BTreeTest, CompressedEntriesHoldTheirBytes) {
    // Leading and trailing compression: check the stored entry bytes of a small leaf.
    ASSERT_EQ(KfCreateIndexFile(1, Path("c.idx").c_str(), 8, 12, 0, 0, 0, 0), 0);
    ASSERT_EQ(KfAddKey(1, K("ABCD").data(), 1, 0), 0);
    ASSERT_EQ(KfAddKey(1, K("ABXY").data(), 2, 0), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    std::vector<uint8_t> file = ReadBytes("c.idx");
    ASSERT_GE(file.size(), 4096u);
    const uint8_t *node = file.data() + 2048;
    EXPECT_EQ(KfGet16(node + 8), 2);
    // entry 1: pointer 1, L 0, T 4, "ABCD"; entry 2: pointer 2, L 2, T 4, "XY"
    const uint8_t expected[] = {1, 0, 0, 0, 0, 4, 'A', 'B', 'C', 'D', 2, 0, 0, 0, 2, 4, 'X', 'Y'};
    EXPECT_EQ(KfGet16(node + 10), sizeof expected);
    EXPECT_EQ(0, std::memcmp(node + 18, expected, sizeof expected));
    EXPECT_EQ(node[17], 1);
}

TEST_F(BTreeTest, CompressionCountsAcrossWordEdges) {
    // The shared-prefix and blank-tail counts of a 40-byte key at lengths around multiples of
    // eight, read back from the stored second entry (pointer 4, L 1, T 1, rest).
    struct Case {
        std::string first, second;
        int lead, trail;
    };
    const std::string a7 = "ABCDEFG", a8 = "ABCDEFGH", a16 = "ABCDEFGHIJKLMNOP";
    const Case cases[] = {
        {"", a7 + "x", 0, 32},                // first key all blank: nothing shared
        {a7 + "a", a7 + "b", 7, 32},          // prefix ends one byte short of a word
        {a8 + "a", a8 + "b", 8, 31},          // prefix ends on a word
        {a8 + "Ia", a8 + "Ib", 9, 30},        // one byte past a word
        {a16 + "a", a16 + "b", 16, 23},       // two words
        {a16 + "Q", a16 + "Q" + "z", 17, 22}, // the first key ends where the second goes on
        {std::string(39, 'Z') + "a", std::string(39, 'Z') + "b", 39, 0}, // no blank tail at all
        {"ABC", "ABC" + std::string(32, 'Y'), 3, 5},                     // tail of five blanks
    };
    int file = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.second);
        std::string name = "w" + std::to_string(file) + ".idx";
        ASSERT_EQ(KfCreateIndexFile(file, Path(name).c_str(), 40, 12, 0, 0, 0, 0), 0);
        ASSERT_EQ(KfAddKey(file, K(c.first, 40).data(), 1, 0), 0);
        ASSERT_EQ(KfAddKey(file, K(c.second, 40).data(), 2, 0), 0);
        ASSERT_EQ(KfCloseFile(file, 0), 0);
        std::vector<uint8_t> bytes = ReadBytes(name);
        ASSERT_GE(bytes.size(), 4096u);
        const uint8_t *node = bytes.data() + 2048;
        ASSERT_EQ(KfGet16(node + 8), 2);
        const uint8_t *e = node + 18;
        uint32_t firstSize = 4 + 2 + 40 - e[5];
        const uint8_t *second = e + firstSize;
        EXPECT_EQ(KfGet32(second), 2u);
        EXPECT_EQ(second[4], c.lead);
        EXPECT_EQ(second[5], c.trail);
        std::string padded = S(K(c.second, 40).data(), 40);
        EXPECT_EQ(S(second + 6, 40 - c.lead - c.trail), padded.substr(c.lead, 40 - c.lead - c.trail));
        EXPECT_EQ(KfGet16(node + 10), firstSize + 6 + 40 - c.lead - c.trail);
        ++file;
    }
}

TEST_F(BTreeTest, KeyAtOffsetFollowsEveryChange) {
    // Far positional reads go through a directory of the leaves kept in memory; each kind of
    // change to the index (insertion with splits, deletion that frees leaves, an ordered load
    // at the end) must show in the next read, which is checked against a model.
    ASSERT_EQ(KfCreateIndexFile(1, Path("pos.idx").c_str(), 16, 0, 0, 0, 32768, 0), 0);
    std::mt19937 rng(77);
    std::set<Key> model;
    auto text = [](uint32_t v) { return NumberedKey('k', v, 8, 16); };
    auto add = [&](uint32_t v) {
        Key key = text(v);
        if (model.insert(key).second) {
            ASSERT_EQ(KfAddKey(1, key.data(), v + 1, 0), 0);
        }
    };
    auto check = [&](const char *stage) {
        SCOPED_TRACE(stage);
        std::vector<Key> all(model.begin(), model.end());
        const long n = long(all.size());
        Key zero(16, 0);
        uint8_t buf[16];
        const long offsets[] = {0, 1, 999, 1000, 5000, n / 2, n - 2, n - 1, n, n + 5};
        for (long offset : offsets) {
            uint32_t got = KfGetKeyAtOffset(1, zero.data(), offset, buf);
            if (offset < 0 || offset >= n) {
                EXPECT_EQ(got, 0u) << offset;
                continue;
            }
            ASSERT_NE(got, 0u) << offset;
            EXPECT_EQ(Key(buf, buf + 16), all[size_t(offset)]) << offset;
            // The position is the current one: the next key follows it.
            if (offset + 1 < n) {
                ASSERT_NE(KfGetNextKey(1, buf), 0u);
                EXPECT_EQ(Key(buf, buf + 16), all[size_t(offset + 1)]) << offset;
            }
        }
        // From a start key in the middle, and far from it.
        for (int i = 0; i < 20; ++i) {
            size_t from = rng() % all.size();
            long count = long(rng() % (all.size() - from));
            ASSERT_NE(KfGetKeyAtOffset(1, all[from].data(), count, buf), 0u);
            EXPECT_EQ(Key(buf, buf + 16), all[from + size_t(count)]) << from << "+" << count;
        }
        // Range counts, with ends on keys, between keys, before the first and past the last.
        for (int i = 0; i < 20; ++i) {
            Key low = text(rng() % 1000000), high = text(rng() % 1000000);
            if (i % 4 == 0)
                low = all[rng() % all.size()];
            if (i % 4 == 1)
                high = all[rng() % all.size()];
            if (i == 2)
                low = zero;
            if (i == 3)
                high = Key(16, 0xFF);
            long expected =
                low > high ? 0 : long(std::distance(model.lower_bound(low), model.upper_bound(high)));
            EXPECT_EQ(KfCountKeyRange(1, low.data(), high.data()), expected) << i;
        }
    };

    for (int i = 0; i < 20000; ++i)
        add(rng() % 1000000);
    check("filled");
    add(0); // a new first key shifts every position by one
    check("one key in front");
    std::vector<Key> all(model.begin(), model.end());
    for (size_t i = 100; i < 9000; ++i) { // a run of leaves emptied and freed
        ASSERT_NE(KfDeleteKey(1, all[i].data()), 0u);
        model.erase(all[i]);
    }
    check("run deleted");
    for (int i = 0; i < 3000; ++i)
        add(rng() % 1000000);
    check("refilled");
    ASSERT_EQ(KfLoadKey(1, text(2000000).data(), 1, 0, nullptr), 0);
    model.insert(text(2000000));
    for (uint32_t v = 2000001; v < 2005000; ++v) {
        ASSERT_EQ(KfLoadKey(1, text(v).data(), v, 1, nullptr), 0);
        model.insert(text(v));
    }
    long loaded = 0;
    ASSERT_EQ(KfLoadKey(1, nullptr, 0, 2, &loaded), 0);
    check("loaded at the end");
    ASSERT_EQ(CheckIndexInvariants(1), long(model.size()));
}

TEST_F(BTreeTest, UncompressedEntriesHoldTheirBytes) {
    // A leaf of a unique index stores pointer and key; a leaf of an index with duplicates
    // stores only the key, whose last four bytes are the record position, big-endian.
    struct Case {
        const char *name;
        int dups;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {"unique.idx", 0, {1, 0, 0, 0, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                           2, 0, 0, 0, 'A', 'B', 'X', 'Y', ' ', ' ', ' ', ' '}},
        {"dups.idx", 1, {'A', 'B', 'X', 'Y', 0, 0, 0, 1, 'A', 'B', 'X', 'Y', 0, 0, 1, 2}},
    };
    int file = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(KfCreateIndexFile(file, Path(c.name).c_str(), 8, 0, c.dups, 0, 0, 0), 0);
        if (c.dups) {
            Key a = K("ABXY");
            KfPutBE32(a.data() + 4, 0x102);
            ASSERT_EQ(KfAddKey(file, a.data(), 0x102, 0), 0);
            KfPutBE32(a.data() + 4, 1);
            ASSERT_EQ(KfAddKey(file, a.data(), 1, 0), 0);
        } else {
            ASSERT_EQ(KfAddKey(file, K("ABXY").data(), 2, 0), 0);
            ASSERT_EQ(KfAddKey(file, K("ABCDEFGH").data(), 1, 0), 0);
        }
        ASSERT_EQ(KfCloseFile(file, 0), 0);
        std::vector<uint8_t> bytes = ReadBytes(c.name);
        ASSERT_GE(bytes.size(), 4096u);
        const uint8_t *node = bytes.data() + 2048;
        EXPECT_EQ(KfGet16(node + 8), 2);
        EXPECT_EQ(KfGet16(node + 10), c.expected.size());
        EXPECT_EQ(std::vector<uint8_t>(node + 18, node + 18 + c.expected.size()), c.expected);
        // Read back through a fresh open: the decoder gives the same keys and positions.
        ASSERT_EQ(KfOpenFile(file, Path(c.name).c_str(), 0), 0);
        uint8_t buf[8];
        EXPECT_EQ(frskey(file, buf), 1u);
        EXPECT_EQ(KfGetNextKey(file, buf), c.dups ? 0x102u : 2u);
        EXPECT_EQ(KfGetNextKey(file, buf), 0u);
        ++file;
    }
}

TEST_F(BTreeTest, AWalkByNextKeysFollowsChangesMadeBetweenItsSteps) {
    // A search for the key after the last one found starts in the leaf the last search ended
    // in; keys added (splitting that leaf) and deleted (emptying and freeing leaves) between
    // the steps must show in the next step, checked against a model.
    ASSERT_EQ(KfCreateIndexFile(1, Path("walk.idx").c_str(), 16, 0, 0, 0, 32768, 0), 0);
    std::mt19937 rng(91);
    std::set<Key> model;
    auto text = [](uint32_t v) { return NumberedKey('w', v, 8, 16); };
    for (int i = 0; i < 6000; ++i) {
        Key k = text(uint32_t(rng() % 1000000));
        if (model.insert(k).second)
            ASSERT_EQ(KfAddKey(1, k.data(), uint32_t(i + 1), 0), 0);
    }
    for (int round = 0; round < 3; ++round) {
        std::vector<uint8_t> buf(16);
        Key at = *model.begin();
        ASSERT_NE(KfGetKeyGreaterOrEqual(1, at.data(), buf.data()), 0u);
        for (int step = 0; step < 4000; ++step) {
            if (step % 5 == 0) {
                // Near the walk (often in its leaf), or anywhere.
                const uint32_t base = uint32_t(std::atoi(reinterpret_cast<const char *>(at.data()) + 1));
                Key added = text(step % 2 ? base + 1 + uint32_t(rng() % 40) : uint32_t(rng() % 1000000));
                if (model.insert(added).second)
                    ASSERT_EQ(KfAddKey(1, added.data(), 7, 0), 0);
                auto gone = model.upper_bound(at);
                for (int skip = int(rng() % 3); skip > 0 && gone != model.end(); --skip)
                    ++gone;
                if (gone != model.end() && rng() % 2) {
                    ASSERT_NE(KfDeleteKey(1, gone->data()), 0u);
                    model.erase(gone);
                }
            }
            auto expected = model.upper_bound(at);
            const uint32_t got = KfGetKeyGreater(1, at.data(), buf.data());
            if (expected == model.end()) {
                ASSERT_EQ(got, 0u) << "round " << round << " step " << step;
                break;
            }
            ASSERT_NE(got, 0u) << "round " << round << " step " << step;
            ASSERT_EQ(buf, *expected) << "round " << round << " step " << step;
            at = *expected;
        }
    }
    ASSERT_EQ(CheckIndexInvariants(1), long(model.size()));
}

namespace {

// A key of a 255-byte index as long numbers are written: the value with leading zeros to 230
// digits, so that the keys of a leaf share a long start; `first` replaces the first digit.
Key LongNumber(uint32_t value, char first = '0') {
    std::string digits = std::to_string(value);
    std::string s = std::string(230 - digits.size(), '0') + digits;
    s[0] = first;
    return PaddedKey(s, 255);
}

} // namespace

// Leaves read back from the file hold their keys' shared start once; keys that do not share
// it (other first digits, shorter numbers) land among them afterwards, and the file is the
// same as the one the same changes make in a tree that was never read back.
TEST_F(BTreeTest, KeysSharingALongStartChangeAsWellAfterTheyAreReadBack) {
    std::mt19937 rng(29);
    std::vector<std::pair<Key, uint32_t>> first, later;
    for (uint32_t v = 0; v < 12000; ++v)
        first.emplace_back(LongNumber(2 * v), v + 1);
    for (uint32_t v = 0; v < 6000; ++v) {
        const uint32_t pick = rng() % 4;
        Key key = pick == 0   ? LongNumber(2 * (rng() % 12000) + 1)
                  : pick == 1 ? LongNumber(rng() % 24000, char('1' + rng() % 3))
                  : pick == 2 ? PaddedKey(std::string(rng() % 229, '0') + std::to_string(rng() % 24000), 255)
                              : PaddedKey(std::to_string(rng() % 90), 255);
        later.emplace_back(key, 20000 + v);
    }
    std::map<Key, uint32_t> model;
    auto build = [&](const std::string &file, bool readBack) {
        model.clear();
        const std::string name = Path(file);
        ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), 255, 12, 0, 0, 0, 0), 0);
        for (const auto &[key, pos] : first) {
            ASSERT_EQ(KfAddKey(1, key.data(), pos, 0), 0);
            model.emplace(key, pos);
        }
        if (readBack) {
            ASSERT_EQ(KfCloseFile(1, 0), 0);
            ASSERT_EQ(KfOpenFile(1, name.c_str(), 0), 0);
            KfFileControl *f = KfFileByNumber(1);
            ASSERT_NE(f, nullptr);
            KfNodeBuffer *leaf = qzgetnod(0, f->hdr.firstLeaf, f);
            ASSERT_NE(leaf, nullptr);
            EXPECT_GE(leaf->keyLead, 200);
            EXPECT_LE(leaf->keyWidth, 16);
        }
        for (size_t i = 0; i < later.size(); ++i) {
            const auto &[key, pos] = later[i];
            if (model.emplace(key, pos).second)
                ASSERT_EQ(KfAddKey(1, key.data(), pos, 0), 0);
            if (i % 3 == 0) {
                const Key gone = first[rng() % first.size()].first;
                if (model.erase(gone))
                    ASSERT_NE(KfDeleteKey(1, gone.data()), 0u);
            }
        }
        ASSERT_EQ(CheckIndexInvariants(1), long(model.size()));
        std::vector<uint8_t> buf(255);
        auto it = model.begin();
        for (uint32_t p = frskey(1, buf.data()); p; p = KfGetNextKey(1, buf.data()), ++it) {
            ASSERT_NE(it, model.end());
            ASSERT_EQ(buf, it->first);
            ASSERT_EQ(p, it->second);
        }
        EXPECT_EQ(it, model.end());
        for (const auto &[key, pos] : later)
            EXPECT_EQ(KfGetEqualKey(1, key.data()), model.count(key) ? model[key] : 0u);
        ASSERT_EQ(KfCloseFile(1, 0), 0);
    };
    const uint32_t seed = uint32_t(rng());
    rng.seed(seed);
    build("kept.idx", false);
    rng.seed(seed);
    build("readback.idx", true);
    std::vector<uint8_t> kept = ReadBytes("kept.idx"), readBack = ReadBytes("readback.idx");
    ASSERT_EQ(kept.size(), readBack.size());
    // The header's write counter counts the extra close, and the time of the last close
    // differs when the closes fall in two seconds.
    constexpr size_t kWriteCounter = 108, kCloseTime = 112;
    for (std::vector<uint8_t> *bytes : {&kept, &readBack}) {
        std::fill_n(bytes->begin() + kWriteCounter, 4, 0);
        std::fill_n(bytes->begin() + kCloseTime, 4, 0);
    }
    size_t differ = 0;
    while (differ < kept.size() && kept[differ] == readBack[differ])
        ++differ;
    EXPECT_EQ(differ, kept.size()) << "first difference at byte " << differ;
}
