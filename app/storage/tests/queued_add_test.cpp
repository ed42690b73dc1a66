// Additions that wait (KfSetDeferredAdds): queued keys join their index in key order before
// the index is next read or changed, committed or closed; a key already present or queued
// twice is dropped without a report; the update flag is on disk from the first queued key.
#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "kf_test_support.h"

namespace {

using Key = std::vector<uint8_t>;

class QueuedAddTest : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
    }
};

struct Kind {
    const char *name;
    int keyLength;
    int keyType;
    int dups;
    // Small nodes make deep trees whose branches split too; few buffers make the nodes of a
    // path leave the cache while a run of queued keys is added.
    int sectors = 16;
    int nodeBuffers = 120;
};

class QueuedAddKinds : public KfTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start(GetParam().nodeBuffers, 252, GetParam().sectors);
    }
    using Keys = std::vector<std::pair<Key, uint32_t>>;
    void ExpectQueuedFileIsDirectFile(const Keys &first, const Keys &later);
};

// A key of the kind's length from a number; with duplicates the position ends the key.
Key MakeKey(const Kind &kind, uint32_t value, uint32_t position) {
    Key key =
        PaddedKey("T" + std::to_string(value % 3000) + "/" + std::to_string(value), size_t(kind.keyLength));
    if (kind.dups)
        KfPutBE32(key.data() + kind.keyLength - 4, position);
    return key;
}

void ExpectIndexIs(int fileNo, int keyLength, const std::map<Key, uint32_t> &model) {
    ASSERT_EQ(CheckIndexInvariants(fileNo), long(model.size()));
    Key buf(static_cast<size_t>(keyLength), 0);
    auto it = model.begin();
    for (uint32_t p = frskey(fileNo, buf.data()); p; p = KfGetNextKey(fileNo, buf.data()), ++it) {
        ASSERT_NE(it, model.end());
        ASSERT_EQ(buf, it->first);
        ASSERT_EQ(p, it->second);
    }
    EXPECT_EQ(it, model.end());
}

} // namespace

TEST_P(QueuedAddKinds, QueuedKeysJoinBetweenTheDirectOnesOnNextUse) {
    const Kind kind = GetParam();
    std::string name = Path(std::string(kind.name) + ".idx");
    ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), kind.keyLength, kind.keyType, kind.dups, 0, 4096, 0), 0);
    std::mt19937 rng(7);
    std::map<Key, uint32_t> model;
    // Keys added directly first, so that the queued ones land among them and split leaves.
    for (uint32_t i = 1; i <= 6000; ++i) {
        uint32_t value = rng() % 40000;
        Key key = MakeKey(kind, value, i);
        if (KfAddKey(1, key.data(), i, 0) == 0)
            model.emplace(key, i);
    }
    ASSERT_EQ(KfSetDeferredAdds(1, 1), 0);
    for (uint32_t i = 6001; i <= 30000; ++i) {
        uint32_t value = rng() % 40000;
        Key key = MakeKey(kind, value, i);
        // Present already or queued before: the queue answers as if added, the first stays.
        ASSERT_EQ(KfAddKey(1, key.data(), i, 0), 0);
        model.emplace(key, i);
    }
    EXPECT_EQ(KfGetEntryCount(1), model.size());
    ExpectIndexIs(1, kind.keyLength, model);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfOpenFile(1, name.c_str(), 0), 0);
    ExpectIndexIs(1, kind.keyLength, model);
}

// Keys joining a leaf together take the places and sizes they would one at a time: the file
// holds the same bytes as one where the same keys were added directly in key order.
void QueuedAddKinds::ExpectQueuedFileIsDirectFile(const Keys &first, const Keys &later) {
    const Kind kind = GetParam();
    auto build = [&](const std::string &file, bool queued) {
        const std::string name = Path(file);
        ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), kind.keyLength, kind.keyType, kind.dups, 0, 4096, 0), 0);
        for (const auto &[key, pos] : first)
            KfAddKey(1, key.data(), pos, 0); // a repeated key is refused here
        if (queued) {
            ASSERT_EQ(KfSetDeferredAdds(1, 1), 0);
            for (const auto &[key, pos] : later)
                ASSERT_EQ(KfAddKey(1, key.data(), pos, 0), 0);
        } else {
            // In key order, the first of two equal keys first, each added at once.
            Keys ordered = later;
            std::stable_sort(ordered.begin(), ordered.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            for (const auto &[key, pos] : ordered)
                KfAddKey(1, key.data(), pos, 0);
        }
        ASSERT_EQ(KfCloseFile(1, 0), 0);
    };
    build("direct.idx", false);
    build("queued.idx", true);
    std::vector<uint8_t> direct = ReadBytes("direct.idx"), queued = ReadBytes("queued.idx");
    ASSERT_EQ(direct.size(), queued.size());
    // The header's time of the last close differs when the two closes fall in two seconds.
    constexpr size_t kCloseTime = 112;
    ASSERT_GE(direct.size(), kCloseTime + 4);
    std::fill_n(direct.begin() + kCloseTime, 4, 0);
    std::fill_n(queued.begin() + kCloseTime, 4, 0);
    size_t differ = 0;
    while (differ < direct.size() && direct[differ] == queued[differ])
        ++differ;
    EXPECT_EQ(differ, direct.size()) << "first difference at byte " << differ;
    EXPECT_EQ(KfDecodeHeader(direct.data()).entryCount, KfDecodeHeader(queued.data()).entryCount);
}

// Runs that land between the present keys, at a leaf's end and across splits, leaves skipped.
TEST_P(QueuedAddKinds, QueuedKeysLeaveTheFileDirectAdditionsInKeyOrderLeave) {
    const Kind kind = GetParam();
    std::mt19937 rng(3);
    Keys first, later;
    for (uint32_t i = 1; i <= 4000; ++i)
        first.emplace_back(MakeKey(kind, rng() % 40000, i), i);
    for (uint32_t i = 4001; i <= 20000; ++i)
        later.emplace_back(MakeKey(kind, (i % 7 == 0 ? rng() % 300 : rng()) % 40000, i), i);
    // The same keys again: queued twice, present already.
    for (uint32_t i = 1; i <= 2000; ++i)
        later.push_back(later[rng() % later.size()]);
    ExpectQueuedFileIsDirectFile(first, later);
}

// A queue that arrives in key order already, with keys queued twice in a row and keys
// present already among it, joins as the same keys added one at a time.
TEST_P(QueuedAddKinds, KeysQueuedInKeyOrderLeaveTheFileDirectAdditionsLeave) {
    const Kind kind = GetParam();
    std::mt19937 rng(5);
    Keys first, later;
    for (uint32_t i = 1; i <= 3000; ++i)
        first.emplace_back(MakeKey(kind, rng() % 40000, i), i);
    for (uint32_t i = 3001; i <= 15000; ++i)
        later.emplace_back(MakeKey(kind, rng() % 40000, i), i);
    for (uint32_t i = 0; i < 1000; ++i)
        later.push_back(first[rng() % first.size()]);
    std::stable_sort(later.begin(), later.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i + 1 < later.size(); i += 97)
        later.insert(later.begin() + long(i) + 1, later[i]);
    ExpectQueuedFileIsDirectFile(first, later);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QueuedAddKinds,
                         ::testing::Values(Kind{"plain", 12, 0, 0}, Kind{"compressed", 24, 12, 0},
                                           Kind{"duplicates", 20, 0, 1}, Kind{"postings", 8, 12, 0},
                                           Kind{"smallNodes", 12, 0, 0, 4, 20},
                                           Kind{"smallCompressedNodes", 24, 12, 0, 4, 20}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(QueuedAddTest, EveryWayOfUsingTheIndexSeesTheQueue) {
    const std::string name = Path("q.idx");
    struct Case {
        const char *what;
        std::function<void()> use; // after keys "B" (2) and "D" (4) were queued
    };
    const Key a = PaddedKey("A", 8), b = PaddedKey("B", 8), c = PaddedKey("C", 8), d = PaddedKey("D", 8);
    Key buf(8);
    const Case cases[] = {
        {"equal key", [&] { EXPECT_EQ(KfGetEqualKey(1, d.data()), 4u); }},
        {"first key", [&] { EXPECT_EQ(frskey(1, buf.data()), 1u); }},
        {"entry count", [&] { EXPECT_EQ(KfGetEntryCount(1), 4u); }},
        {"delete", [&] { EXPECT_EQ(KfDeleteKey(1, b.data()), 2u); }},
        {"direct add of a queued key", [&] { EXPECT_EQ(KfAddKey(1, d.data(), 9, 0x40), 0); }},
        {"commit", [&] { EXPECT_EQ(KfCommitFiles(std::vector<int>{1}.data(), 1), 0); }},
        {"close",
         [&] {
             ASSERT_EQ(KfCloseFile(1, 0), 0);
             ASSERT_EQ(KfOpenFile(1, name.c_str(), 0), 0);
         }},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        std::filesystem::remove(name);
        ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), 8, 12, 0, 0, 4096, 0), 0);
        ASSERT_EQ(KfAddKey(1, a.data(), 1, 0), 0);
        ASSERT_EQ(KfAddKey(1, c.data(), 3, 0), 0);
        ASSERT_EQ(KfSetDeferredAdds(1, 1), 0);
        ASSERT_EQ(KfAddKey(1, d.data(), 4, 0), 0);
        ASSERT_EQ(KfAddKey(1, b.data(), 2, 0), 0);
        t.use();
        std::map<Key, uint32_t> model{{a, 1}, {b, 2}, {c, 3}, {d, 4}};
        if (std::string(t.what) == "delete")
            model.erase(b);
        if (std::string(t.what) == "direct add of a queued key")
            model[d] = 9;
        ExpectIndexIs(1, 8, model);
        ASSERT_EQ(KfCloseFile(1, 0), 0);
    }
}

TEST_F(QueuedAddTest, TheFirstQueuedKeySetsTheUpdateFlagOnDisk) {
    const std::string name = Path("flag.idx");
    ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), 8, 12, 0, 0, 4096, 0), 0);
    ASSERT_EQ(KfCommitFiles(std::vector<int>{1}.data(), 1), 0);
    EXPECT_EQ(KfDecodeHeader(ReadBytes("flag.idx").data()).updateFlag, KF_FLAG_CLEAN);
    ASSERT_EQ(KfSetDeferredAdds(1, 1), 0);
    ASSERT_EQ(KfAddKey(1, PaddedKey("K", 8).data(), 1, 0), 0);
    // A writer killed now leaves the flag: the next open rebuilds the index.
    EXPECT_EQ(KfDecodeHeader(ReadBytes("flag.idx").data()).updateFlag, KF_FLAG_UPDATING);
    ASSERT_EQ(KfCommitFiles(std::vector<int>{1}.data(), 1), 0);
    EXPECT_EQ(KfDecodeHeader(ReadBytes("flag.idx").data()).updateFlag, KF_FLAG_CLEAN);
    EXPECT_EQ(KfGetEqualKey(1, PaddedKey("K", 8).data()), 1u);
}

TEST_F(QueuedAddTest, AReadOnlyIndexRefusesTheQueue) {
    const std::string name = Path("ro.idx");
    ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), 8, 12, 0, 0, 4096, 0), 0);
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfOpenFile(1, name.c_str(), KF_MODE_READONLY), 0);
    ASSERT_EQ(KfSetDeferredAdds(1, 1), 0);
    EXPECT_NE(KfAddKey(1, PaddedKey("K", 8).data(), 1, 0), 0);
    EXPECT_EQ(KfGetEntryCount(1), 0u);
}

TEST_F(QueuedAddTest, AQueueHeldToItsLimitAddsAsItFills) {
    const std::string name = Path("limit.idx");
    ASSERT_EQ(KfCreateIndexFile(1, name.c_str(), 12, 12, 0, 0, 4096, 0), 0);
    constexpr size_t kLimit = 1024; // about 64 keys of 12 bytes with their positions
    KfSetQueuedAddLimit(kLimit);
    ASSERT_EQ(KfSetDeferredAdds(1, 1), 0);
    const KfFileControl *index = nullptr;
    for (const auto &f : KfCurrentContext()->files)
        if (f->fileNo == 1)
            index = f.get();
    ASSERT_NE(index, nullptr);
    std::mt19937 rng(11);
    std::map<Key, uint32_t> model;
    size_t largest = 0;
    for (uint32_t i = 1; i <= 3000; ++i) {
        Key key = PaddedKey("W" + std::to_string(rng() % 100000), 12);
        ASSERT_EQ(KfAddKey(1, key.data(), i, 0), 0);
        model.emplace(key, i);
        largest = std::max(largest, index->pendingAdds.size());
    }
    EXPECT_LT(largest, kLimit);
    ExpectIndexIs(1, 12, model);
    KfSetQueuedAddLimit(size_t(32) << 20);
}

TEST_F(QueuedAddTest, TheQueuesOfSeveralIndexesAreHeldToTheLimitTogether) {
    // One limit for the engine: three indexes filling at once do not hold three times it.
    constexpr size_t kLimit = 8192;
    KfSetQueuedAddLimit(kLimit);
    std::vector<std::map<Key, uint32_t>> models(3);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_EQ(KfCreateIndexFile(n, Path("q" + std::to_string(n) + ".idx").c_str(), 12, 12, 0, 0, 4096, 0), 0);
        ASSERT_EQ(KfSetDeferredAdds(n, 1), 0);
    }
    auto queued = [] {
        size_t total = 0;
        for (const auto &f : KfCurrentContext()->files)
            if (f)
                total += f->pendingAdds.size();
        return total;
    };
    std::mt19937 rng(5);
    size_t most = 0;
    for (uint32_t i = 1; i <= 6000; ++i) {
        const int n = 1 + int(i % 3);
        Key key = PaddedKey("W" + std::to_string(rng() % 100000), 12);
        ASSERT_EQ(KfAddKey(n, key.data(), i, 0), 0);
        models[size_t(n - 1)].emplace(key, i);
        most = std::max(most, queued());
    }
    // Each queue may grow by one step (an eighth of the limit) between two counts.
    EXPECT_LE(most, kLimit + 3 * (kLimit / 8 + 16));
    for (int n = 1; n <= 3; ++n) {
        ASSERT_EQ(KfSetDeferredAdds(n, 0), 0);
        std::map<Key, uint32_t> found;
        uint8_t key[12];
        for (uint32_t pos = frskey(n, key); pos; pos = KfGetNextKey(n, key))
            found.emplace(Key(key, key + 12), pos);
        EXPECT_EQ(found, models[size_t(n - 1)]) << n;
    }
    KfSetQueuedAddLimit(size_t(32) << 20);
}
