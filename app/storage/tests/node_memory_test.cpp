// The node cache's memory: a walk over a whole index (KfVisitKeys) reuses the buffer of the
// leaf it passed instead of making one per leaf, a range walk (KfGetNextKey) keeps its leaves,
// and a memory bound (KfSetNodeMemoryLimit) holds the decoded nodes of a long run of additions
// to it, with every key written and read back whole. Under the bound, nodes whose decoded keys
// were given back keep their bytes as read: they are decoded again, not read again, and a
// change to one of them is neither lost nor undone.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kf_internal.h"
#include "kf_test_support.h"

namespace {

// Long blank-padded keys, compressed on disk: a 2 KB node of them decodes into tens of KB.
constexpr int kKeyLength = 200;

std::vector<uint8_t> WordKey(int n) {
    return NumberedKey('w', unsigned(n), 7, kKeyLength);
}

class NodeMemoryTest : public KfTest {
protected:
    void Fill(int keys) {
        ASSERT_EQ(KfCreateIndexFile(1, Path("m.idx").c_str(), kKeyLength, 12, 0, 0, 0, 0), 0);
        for (int i = 0; i < keys; ++i)
            ASSERT_EQ(KfAddKey(1, WordKey(i).data(), uint32_t(i + 1), 0), 0) << i;
    }
    static size_t BuffersInUse() {
        size_t n = 0;
        for (const KfNodeBuffer &b : KfCtx().nodes)
            n += b.position != 0;
        return n;
    }
    // Reopens the index so that the cache starts empty.
    void Reopen() {
        ASSERT_EQ(KfCloseFile(1, 0), 0);
        ASSERT_EQ(KfOpenFile(1, Path("m.idx").c_str(), 0), 0);
    }
    // Fills an index of large nodes under a memory bound, then reopens it and reads every
    // key back at its position.
    void FillBoundedAndReadBack(size_t limit, int keys) {
        Start(4000);
        KfSetNodeMemoryLimit(limit);
        Fill(keys);
        Reopen();
        for (int i = 0; i < keys; ++i)
            ASSERT_EQ(KfGetEqualKey(1, WordKey(i).data()), uint32_t(i + 1)) << i;
    }
};

struct Seen {
    std::vector<uint32_t> positions;
    bool keysInOrder = true;
    std::vector<uint8_t> last;
    size_t stopAfter = 0; // 0: never
};

bool Collect(void *context, const uint8_t *key, uint32_t position) {
    Seen &s = *static_cast<Seen *>(context);
    if (!s.last.empty() && std::memcmp(s.last.data(), key, kKeyLength) >= 0)
        s.keysInOrder = false;
    s.last.assign(key, key + kKeyLength);
    s.positions.push_back(position);
    return s.stopAfter == 0 || s.positions.size() < s.stopAfter;
}

TEST_F(NodeMemoryTest, VisitHandsOverEveryKeyOnceInOrderWithOneBufferForTheLeaves) {
    Start(400);
    Fill(3000);
    Reopen();
    Seen seen;
    ASSERT_EQ(KfVisitKeys(1, Collect, &seen), 0);
    ASSERT_EQ(seen.positions.size(), 3000u);
    EXPECT_TRUE(seen.keysInOrder);
    for (uint32_t i = 0; i < 3000; ++i)
        ASSERT_EQ(seen.positions[i], i + 1);
    // Hundreds of leaves were read; the walk kept the path to the first one and one more.
    EXPECT_LT(BuffersInUse(), 12u);
    // The current key is the last one: nothing follows it.
    uint8_t key[kKeyLength];
    EXPECT_EQ(KfGetNextKey(1, key), 0u);
    EXPECT_EQ(KfLastError(), 0);
}

TEST_F(NodeMemoryTest, VisitStopsWhereTheVisitorAsksAndTheNextKeyFollows) {
    Start(400);
    Fill(1000);
    Seen seen;
    seen.stopAfter = 517;
    ASSERT_EQ(KfVisitKeys(1, Collect, &seen), 0);
    ASSERT_EQ(seen.positions.size(), 517u);
    uint8_t key[kKeyLength];
    EXPECT_EQ(KfGetNextKey(1, key), 518u);
    EXPECT_EQ(0, std::memcmp(key, WordKey(517).data(), kKeyLength));
}

TEST_F(NodeMemoryTest, VisitOfAnEmptyIndexHandsOverNothing) {
    Start();
    ASSERT_EQ(KfCreateIndexFile(1, Path("e.idx").c_str(), kKeyLength, 12, 0, 0, 0, 0), 0);
    Seen seen;
    EXPECT_EQ(KfVisitKeys(1, Collect, &seen), 0);
    EXPECT_TRUE(seen.positions.empty());
}

TEST_F(NodeMemoryTest, NextKeyWalkKeepsItsLeavesForTheNextQuery) {
    // A range read by KfGetNextKey is read again by the next query: its leaves stay cached.
    Start(400);
    Fill(3000);
    Reopen();
    uint8_t key[kKeyLength];
    long n = 0;
    for (uint32_t pos = frskey(1, key); pos; pos = KfGetNextKey(1, key))
        ++n;
    EXPECT_EQ(n, 3000);
    const uint32_t reads = KfCtx().nodeRequests - KfCtx().nodeHits;
    for (uint32_t pos = frskey(1, key); pos; pos = KfGetNextKey(1, key))
        ;
    EXPECT_EQ(KfCtx().nodeRequests - KfCtx().nodeHits, reads);
}

TEST_F(NodeMemoryTest, MemoryBoundHoldsTheDecodedNodesOfALongRunOfAdditions) {
    constexpr size_t kLimit = 1 << 20;
    constexpr int kKeys = 30000; // about 6 MB of keys decoded, were every node kept
    Start(4000);
    KfSetNodeMemoryLimit(kLimit);
    Fill(kKeys);
    // A few buffers are always allowed, whatever they hold, and a node grows after it was
    // counted; nothing more.
    const size_t slack = 16 * size_t(KfFileByNumber(1)->hdr.maxKeys) * (kKeyLength + 16);
    EXPECT_LE(KfCtx().nodeBytes, kLimit + slack);
    size_t held = 0;
    for (const KfNodeBuffer &b : KfCtx().nodes)
        held += b.keys.capacity();
    EXPECT_LE(held, kLimit + slack);
    // Nodes written out early to stay within the bound lost nothing.
    EXPECT_EQ(CheckIndexInvariants(1), kKeys);
    Reopen();
    for (int i = 0; i < kKeys; i += 7)
        ASSERT_EQ(KfGetEqualKey(1, WordKey(i).data()), uint32_t(i + 1)) << i;
    EXPECT_EQ(CheckIndexInvariants(1), kKeys);
}

TEST_F(NodeMemoryTest, SmallBoundKeepsNodesAsReadAndDecodesThemAgainWithoutReading) {
    // 30,000 keys of 200 bytes: about 500 KB of nodes as stored, 6 MB decoded.
    constexpr size_t kLimit = 2 << 20;
    constexpr int kKeys = 30000;
    ASSERT_NO_FATAL_FAILURE(FillBoundedAndReadBack(kLimit, kKeys));
    const uint32_t reads = KfCtx().nodeRequests - KfCtx().nodeHits;
    for (int i = kKeys - 1; i >= 0; i -= 3)
        ASSERT_EQ(KfGetEqualKey(1, WordKey(i).data()), uint32_t(i + 1)) << i;
    EXPECT_EQ(KfCtx().nodeRequests - KfCtx().nodeHits, reads);
    const size_t slack = 16 * size_t(KfFileByNumber(1)->hdr.maxKeys) * (kKeyLength + 16);
    EXPECT_LE(KfCtx().nodeDecodedBytes, kLimit / 2 + slack);
    EXPECT_LE(KfCtx().nodeBytes, kLimit + slack);
}

TEST_F(NodeMemoryTest, ChangesToNodesGivenBackAndDecodedAgainStand) {
    constexpr size_t kLimit = 1 << 19;
    constexpr int kKeys = 20000;
    // Reads give back the decoded keys of most leaves; deletions and additions then change
    // leaves decoded again from their bytes, and reads in between give them back once more.
    ASSERT_NO_FATAL_FAILURE(FillBoundedAndReadBack(kLimit, kKeys));
    for (int i = 0; i < kKeys; i += 3) {
        ASSERT_EQ(KfDeleteKeyAt(1, WordKey(i).data(), uint32_t(i + 1)), 0) << i;
        ASSERT_EQ(KfAddKey(1, WordKey(kKeys + i).data(), uint32_t(kKeys + i + 1), 0), 0) << i;
        ASSERT_EQ(KfGetEqualKey(1, WordKey(kKeys - 1 - i).data()), uint32_t(kKeys - i)) << i;
    }
    auto expected = [](int i) -> uint32_t {
        if (i < kKeys)
            return i % 3 == 0 ? 0 : uint32_t(i + 1);
        return (i - kKeys) % 3 == 0 ? uint32_t(i + 1) : 0;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 2 * kKeys; ++i)
            ASSERT_EQ(KfGetEqualKey(1, WordKey(i).data()), expected(i)) << pass << " " << i;
        EXPECT_EQ(CheckIndexInvariants(1), kKeys);
        Reopen();
    }
}

// What a whole walk hands over, leaf by leaf: every key whole and its position.
struct Walked {
    std::vector<std::vector<uint8_t>> keys;
    std::vector<uint32_t> positions;
    int keyLength = 0;
    size_t stopAfter = 0; // 0: never
};

bool Take(void *context, const uint8_t *key, uint32_t position) {
    Walked &w = *static_cast<Walked *>(context);
    w.keys.emplace_back(key, key + w.keyLength);
    w.positions.push_back(position);
    return w.stopAfter == 0 || w.positions.size() < w.stopAfter;
}

// Keys of many lengths with long shared beginnings: a long key before a short one leaves
// bytes behind that the next must blank again, whatever the entry form.
std::vector<uint8_t> VariedKey(int n, int length) {
    std::string text = "common-beginning-" + std::to_string(n % 97) + "-" + std::to_string(n);
    text.append(size_t((n * 7) % 23), char('a' + n % 26));
    text.resize(std::min<size_t>(text.size(), size_t(length - 8)));
    return PaddedKey(text, size_t(length));
}

TEST_F(NodeMemoryTest, VisitHandsOverTheKeysOfCachedUncachedAndChangedLeavesAsTheyAreStored) {
    // Key types: plain, leading and trailing compression, both; with and without duplicates.
    struct Form {
        int keyType, duplicates;
    };
    constexpr int kLength = 60, kKeys = 1500;
    for (const Form form : {Form{0, 0}, Form{4, 0}, Form{8, 0}, Form{12, 0}, Form{0, 1}, Form{12, 1}}) {
        SCOPED_TRACE("key type " + std::to_string(form.keyType) + ", duplicates " +
                     std::to_string(form.duplicates));
        Start(400);
        const std::string name =
            Path("v" + std::to_string(form.keyType) + "-" + std::to_string(form.duplicates));
        ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), kLength, form.keyType, form.duplicates, 0, 0, 0), 0);
        for (int i = 0; i < kKeys; ++i)
            ASSERT_EQ(KfAddKey(1, VariedKey(i, kLength).data(), uint32_t(i + 1), 0), 0) << i;
        ASSERT_EQ(KfCloseFile(1, 0), 0);
        ASSERT_EQ(KfOpenFile(1, name.c_str(), 0), 0);
        // Some leaves cached, one changed and not yet written, the rest only on disk.
        uint8_t found[kLength];
        for (int i = 0; i < kKeys; i += 211)
            ASSERT_NE(KfSearchKey(1, found, VariedKey(i, kLength).data(), 'G'), 0u) << i;
        ASSERT_EQ(KfAddKey(1, VariedKey(kKeys, kLength).data(), uint32_t(kKeys + 1), 0), 0);

        Walked visited;
        visited.keyLength = kLength;
        ASSERT_EQ(KfVisitKeys(1, Take, &visited), 0);
        // The same index read key by key through the cache.
        Walked stepped;
        stepped.keyLength = kLength;
        uint8_t key[kLength];
        for (uint32_t pos = frskey(1, key); pos; pos = KfGetNextKey(1, key))
            Take(&stepped, key, pos);
        ASSERT_EQ(stepped.positions.size(), size_t(kKeys + 1));
        EXPECT_EQ(visited.positions, stepped.positions);
        EXPECT_TRUE(visited.keys == stepped.keys);

        // A walk stopped inside a leaf read from its bytes leaves the next key current.
        ASSERT_EQ(KfCloseFile(1, 0), 0);
        ASSERT_EQ(KfOpenFile(1, name.c_str(), 0), 0);
        Walked part;
        part.keyLength = kLength;
        part.stopAfter = 977;
        ASSERT_EQ(KfVisitKeys(1, Take, &part), 0);
        ASSERT_EQ(part.positions.size(), 977u);
        EXPECT_EQ(KfGetNextKey(1, key), stepped.positions[977]);
        EXPECT_EQ(0, std::memcmp(key, stepped.keys[977].data(), kLength));
        ASSERT_EQ(KfCloseFile(1, 0), 0);
        ASSERT_EQ(KfStopEngine(), 0);
    }
}

// Decoded keys take the room their text needs, not the key length: 30,000 keys of eight
// letters in a 200-byte index decode into a fraction of the 6 MB that full-length keys took.
TEST_F(NodeMemoryTest, DecodedKeysTakeTheRoomOfTheirTextNotOfTheKeyLength) {
    constexpr int kKeys = 30000;
    Start(4000);
    Fill(kKeys);
    Reopen();
    for (int i = 0; i < kKeys; ++i)
        ASSERT_EQ(KfGetEqualKey(1, WordKey(i).data()), uint32_t(i + 1)) << i;
    size_t held = 0;
    for (const KfNodeBuffer &b : KfCtx().nodes)
        held += b.keys.capacity();
    EXPECT_LT(held, size_t(kKeys) * 24);
    EXPECT_EQ(CheckIndexInvariants(1), kKeys);
}

// Keys of every length in one node: blank, short, with blanks inside, ending in a byte either
// side of the blank, and of the whole length; a node that took short keys first widens for
// the long ones. Every key is found, walked in order and removed as stored, with and without
// duplicates.
TEST_F(NodeMemoryTest, KeysOfEveryLengthShareANodeInOrder) {
    const std::string whole(kKeyLength, 'Z');
    const std::vector<std::string> texts = {"",
                                            "A",
                                            "A\x1f",
                                            "A!",
                                            "A B",
                                            "AB",
                                            "B",
                                            "B   C",
                                            "C",
                                            "C\x7f",
                                            whole,
                                            whole.substr(1),
                                            "Q  Q",
                                            "!",
                                            "  A",
                                            "Z\x01 ",
                                            std::string(100, 'M'),
                                            "ABCDEFGH",
                                            "ABCDEFGH\x1f",
                                            "ABCDEFGH!",
                                            "ABCDEFGH \x1f"};
    Start(400);
    for (int dups : {0, 1}) {
        SCOPED_TRACE(dups ? "duplicates" : "unique");
        const std::string name = Path(dups ? "d.idx" : "u.idx");
        ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), kKeyLength, 12, dups, 0, 0, 0), 0);
        std::vector<std::vector<uint8_t>> keys;
        for (const std::string &t : texts) {
            std::vector<uint8_t> key = PaddedKey(t, kKeyLength);
            if (dups)
                KfPutBE32(key.data() + kKeyLength - 4, uint32_t(keys.size() + 1));
            keys.push_back(key);
        }
        // Short keys first, so that the node's slots widen as longer ones come.
        std::vector<size_t> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return texts[a].size() < texts[b].size(); });
        for (size_t i : order) {
            const uint32_t position = dups ? uint32_t(i + 1) : uint32_t(100 + i);
            ASSERT_EQ(KfAddKey(1, keys[i].data(), position, 0), 0) << i;
        }
        auto sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::vector<uint8_t>> walked;
            ASSERT_EQ(KfVisitKeys(
                          1,
                          [](void *context, const uint8_t *key, uint32_t) {
                              static_cast<std::vector<std::vector<uint8_t>> *>(context)->emplace_back(
                                  key, key + kKeyLength);
                              return true;
                          },
                          &walked),
                      0);
            EXPECT_EQ(walked, sorted) << "pass " << pass;
            for (size_t i = 0; i < keys.size(); ++i)
                EXPECT_EQ(KfGetEqualKey(1, keys[i].data()), dups ? uint32_t(i + 1) : uint32_t(100 + i)) << i;
            EXPECT_EQ(CheckIndexInvariants(1), long(keys.size()));
            ASSERT_EQ(KfCloseFile(1, 0), 0);
            ASSERT_EQ(KfOpenFile(1, name.c_str(), 0), 0);
        }
        for (size_t i = 0; i < keys.size(); i += 2)
            ASSERT_EQ(KfDeleteKeyAt(1, keys[i].data(), dups ? uint32_t(i + 1) : uint32_t(100 + i)), 0) << i;
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(KfGetEqualKey(1, keys[i].data()),
                      i % 2 ? (dups ? uint32_t(i + 1) : uint32_t(100 + i)) : 0u)
                << i;
        EXPECT_EQ(CheckIndexInvariants(1), long(keys.size() / 2));
        ASSERT_EQ(KfCloseFile(1, 0), 0);
    }
}

// A node read back from its file whose keys are all padding (one blank key, then two blank
// duplicates) has no lead and no key text: it decodes without copying through an empty
// buffer, and its keys are found again.
TEST_F(NodeMemoryTest, ANodeOfBlankKeysReadsBackFromItsFile) {
    Start(400);
    for (int dups : {0, 1}) {
        SCOPED_TRACE(dups ? "duplicates" : "unique");
        ASSERT_EQ(KfCreateIndexFile(1, Path("m.idx").c_str(), kKeyLength, 12, dups, 0, 0, 0), 0);
        const int count = dups ? 2 : 1;
        std::vector<std::vector<uint8_t>> keys;
        for (int i = 0; i < count; ++i) {
            keys.push_back(PaddedKey("", kKeyLength));
            if (dups)
                KfPutBE32(keys.back().data() + kKeyLength - 4, uint32_t(i + 1));
            ASSERT_EQ(KfAddKey(1, keys.back().data(), uint32_t(i + 1), 0), 0) << i;
        }
        Reopen();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(KfGetEqualKey(1, keys[size_t(i)].data()), uint32_t(i + 1)) << i;
        EXPECT_EQ(CheckIndexInvariants(1), count);
        ASSERT_EQ(KfCloseFile(1, 0), 0);
        std::remove(Path("m.idx").c_str());
    }
}
} // namespace
