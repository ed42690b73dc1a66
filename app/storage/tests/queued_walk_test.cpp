// A walk from a key (KfVisitKeysFrom) over an index with queued additions hands over what it
// would if the queue were added first, and leaves the queue queued: each case is walked on
// an index whose queue waits and on a twin whose queue was added, and the two must agree key
// for key and position for position.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kf_test_support.h"

namespace {

using Key = std::vector<uint8_t>;
using Walk = std::vector<std::pair<Key, uint32_t>>;

struct Collector {
    size_t prefix; // bytes of the start that every key handed over must begin with
    const uint8_t *start;
    size_t k;
    Walk keys;
};

bool Collect(void *context, const uint8_t *key, uint32_t position) {
    Collector &c = *static_cast<Collector *>(context);
    if (std::memcmp(key, c.start, c.prefix) != 0)
        return false;
    c.keys.emplace_back(Key(key, key + c.k), position);
    return true;
}

// The keys from `start` on that begin with its first `prefix` bytes.
Walk WalkFrom(int fileNo, const Key &start, size_t prefix) {
    Collector c{prefix, start.data(), start.size(), {}};
    EXPECT_EQ(KfVisitKeysFrom(fileNo, start.data(), Collect, &c), 0);
    return c.keys;
}

size_t Queued(int fileNo) {
    for (const auto &f : KfCurrentContext()->files)
        if (f && f->fileNo == fileNo)
            return f->pendingAdds.size();
    return 0;
}

// File 1 keeps its queue; file 2 gets every key the same way and adds its queue at once.
class QueuedWalkTest : public KfTest {
protected:
    void Open(int keyLength, int keyType, int dups, int nodeBuffers = 120, int sectors = 16) {
        Start(nodeBuffers, 252, sectors);
        k = size_t(keyLength);
        for (int n : {1, 2})
            ASSERT_EQ(KfCreateIndexFile(n, Path("w" + std::to_string(n) + ".idx").c_str(), keyLength, keyType,
                                        dups, 0, 4096, 0),
                      0);
    }
    // Switching the queue on or off adds what it holds.
    void Defer(int fileNo, bool on) {
        bool &now = deferring[fileNo - 1];
        if (now != on)
            ASSERT_EQ(KfSetDeferredAdds(fileNo, on ? 1 : 0), 0);
        now = on;
    }
    void AddDirect(const Key &key, uint32_t pos) {
        for (int n : {1, 2}) {
            Defer(n, false);
            KfAddKey(n, key.data(), pos, 0); // a key present already is refused on both
        }
    }
    void Queue(const Key &key, uint32_t pos) {
        for (int n : {1, 2}) {
            Defer(n, true);
            ASSERT_EQ(KfAddKey(n, key.data(), pos, 0), 0);
        }
        Defer(2, false);
    }
    void ExpectSameWalk(const Key &start, size_t prefix, const char *what) {
        SCOPED_TRACE(what);
        const size_t before = Queued(1);
        ASSERT_GT(before, 0u) << "nothing queued";
        const Walk applied = WalkFrom(2, start, prefix), queued = WalkFrom(1, start, prefix);
        EXPECT_EQ(queued, applied);
        EXPECT_EQ(Queued(1), before) << "the walk added the queue";
    }
    size_t k = 0;
    bool deferring[2] = {false, false};
};

Key Name(const std::string &text) {
    return PaddedKey(text, 24);
}

// A posting key: a term number, then a record number, both big-endian.
Key Posting(uint32_t term, uint32_t record) {
    Key key(8);
    KfPutBE32(key.data(), term);
    KfPutBE32(key.data() + 4, record);
    return key;
}

} // namespace

TEST_F(QueuedWalkTest, NameWalksSeeTheTreeAndTheQueueAsOne) {
    Open(24, 12, 0);
    for (const char *name : {"JONES,B", "SMITH,J", "SMITH,J K", "SMITH,JOHN", "SMYTHE,A", "ZED,Q"})
        AddDirect(Name(name), uint32_t(100 + name[1] + name[5]));
    // Queued in two rounds with walks between them, so that the queue's view holds runs of
    // different ages: a key queued again in a later round keeps its first position.
    uint32_t pos = 1;
    for (const char *name :
         {"SMITH,J A", "SMITH,JOHN", "SMITH,J\x01", "SMITHSON,P", "SMITH,J B", "SMITH,J A"})
        Queue(Name(name), pos++);
    ExpectSameWalk(Name("SMITH,J"), 7, "after the first round");
    for (const char *name : {"SMITH,J B", "SMITH,J", "AARON,A", "SMITH,J AA", "ZZ"})
        Queue(Name(name), pos++);
    struct Case {
        const char *what;
        std::string start;
        size_t prefix;
    };
    const Case cases[] = {
        {"blank continuation of a prefix", "SMITH,J", 7},
        {"prefix of a name in the tree and the queue", "SMITH", 5},
        {"exact key in both", "SMITH,JOHN", 24},
        {"exact key only queued", "SMITH,J A", 24},
        {"exact key queued twice", "SMITH,J B", 24},
        {"key in neither", "SMITH,JA", 24},
        {"prefix only the queue holds", "AAR", 3},
        {"from before every key", "", 0},
        {"from the last queued key", "ZZ", 2},
        {"past every key", "\xff", 1},
    };
    for (const Case &c : cases)
        ExpectSameWalk(Name(c.start), c.prefix, c.what);
}

TEST_F(QueuedWalkTest, AWalkOverAnEmptyTreeHandsOverTheQueue) {
    Open(24, 12, 0);
    Queue(Name("B"), 2);
    Queue(Name("A"), 1);
    ExpectSameWalk(Name(""), 0, "empty tree");
    ExpectSameWalk(Name("B"), 1, "empty tree, from a queued key");
}

TEST_F(QueuedWalkTest, AStoppingVisitorStopsInTheQueueToo) {
    Open(24, 12, 0);
    AddDirect(Name("C"), 3);
    Queue(Name("A"), 1);
    Queue(Name("B"), 2);
    Queue(Name("D"), 4);
    for (size_t stopAfter = 1; stopAfter <= 4; ++stopAfter) {
        struct Seen {
            size_t left;
            std::vector<uint32_t> positions;
        } seen{stopAfter, {}};
        auto take = [](void *context, const uint8_t *, uint32_t position) {
            Seen &s = *static_cast<Seen *>(context);
            s.positions.push_back(position);
            return --s.left > 0;
        };
        ASSERT_EQ(KfVisitKeysFrom(1, Name("").data(), take, &seen), 0);
        std::vector<uint32_t> want{1, 2, 3, 4};
        want.resize(stopAfter);
        EXPECT_EQ(seen.positions, want) << stopAfter;
    }
}

// The duplicate check's use: postings of many terms in a deep tree, a reference's postings
// queued between lookups of random terms, keys deleted on the way (which adds the queue),
// the queue as large as a whole import's. Small nodes and few buffers make the walks cross
// leaves that leave the cache.
TEST_F(QueuedWalkTest, PostingLookupsBetweenQueuedReferencesMatchTheAddedQueue) {
    Open(8, 12, 0, 40, 4);
    std::mt19937 rng(17);
    constexpr uint32_t kTerms = 400;
    for (uint32_t record = 1; record <= 3000; ++record)
        for (int t = 0; t < 3; ++t)
            AddDirect(Posting(rng() % kTerms, record), record);
    for (uint32_t record = 3001; record <= 4500; ++record) {
        for (int t = 0; t < 4; ++t) {
            // Now and then a posting that is present already or was queued before.
            const Key key = rng() % 16 == 0 ? Posting(rng() % kTerms, record - 1 - rng() % 2000)
                                            : Posting(rng() % kTerms, record);
            Queue(key, record);
        }
        const uint32_t term = rng() % (kTerms + 2);
        const Key start = Posting(term, 0);
        ExpectSameWalk(start, 4, "postings of a term");
        if (record % 500 == 250) {
            const Key gone = Posting(rng() % kTerms, rng() % record + 1);
            for (int n : {1, 2})
                KfDeleteKey(n, gone.data());
            EXPECT_EQ(Queued(1), 0u);
        }
        if (HasFailure())
            return;
    }
    ExpectSameWalk(Posting(0, 0), 0, "the whole index");
    Defer(1, false);
    EXPECT_EQ(CheckIndexInvariants(1), CheckIndexInvariants(2));
}

// Keys of a duplicates index end with their record position: the same name queued for two
// records is two keys, both handed over in position order.
TEST_F(QueuedWalkTest, DuplicatesIndexWalksKeepEveryRecord) {
    Open(20, 0, 1);
    AddDirect(PaddedKey("SMITH", 20), 5);
    AddDirect(PaddedKey("SMITH", 20), 9);
    Queue(PaddedKey("SMITH", 20), 7);
    Queue(PaddedKey("SMITH", 20), 2);
    Queue(PaddedKey("SMITHS", 20), 3);
    Queue(PaddedKey("SMITH", 20), 9); // present already
    ExpectSameWalk(PaddedKey("SMITH", 20), 5, "duplicates");
    Key none = PaddedKey("SMITH", 20);
    KfPutBE32(none.data() + 16, 0);
    ExpectSameWalk(none, 16, "duplicates from the name with no position");
}
