// Test support: per-test engine instances and the tree and chunk invariant checkers.
#include "kf_test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

// Creates a scratch folder whose name joins process id, counter and test name, so parallel
// processes and repeated tests don't share files. The counter has already moved on when the
// instance name is built: the first test in a process gets folder number 0 and instance "t1".
void KfTest::SetUp() {
    static std::atomic<int> counter{0};
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info->name();
    std::replace(name.begin(), name.end(), '/', '_'); // parameterised names hold a slash
    dir = fs::temp_directory_path() /
          ("vlkf-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    instance = std::string("t") + std::to_string(counter.load());
    ASSERT_EQ(KfRegisterInstance(instance.c_str()), 0);
    KfEngineContext *c = KfCurrentContext();
    c->statusLogPath = Path("QZSTATUS.DWS");
    // The sink captures this, so the context must not outlive the fixture; TearDown unregisters
    // the instance for that reason too.
    c->messageSink = [this](const std::string &m) { messages.push_back(m); };
}

// Kept apart from SetUp so that a test can choose its own pool sizes. A failed ASSERT here returns
// from Start alone, and the caller carries on.
void KfTest::Start(int nodeBuffers, int fileCount, int sectors, int dataBuffers) {
    ASSERT_EQ(KfInitEngine(nodeBuffers, fileCount, sectors, dataBuffers, 641), 0);
}

void KfTest::TearDown() {
    // The lookup skips the shutdown when the instance is no longer registered. KfStopEngine takes
    // no argument, so the test's instance has to be made current first.
    if (KfFindInstance(instance.c_str())) {
        KfSwitchInstance(instance.c_str());
        KfStopEngine();
        KfUnregisterInstance(instance.c_str());
    }
    // With an error code, a failed removal doesn't throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string KfTest::StatusLog() const {
    std::ifstream in(Path("QZSTATUS.DWS"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> KfTest::ReadBytes(const std::string &name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void KfTest::WriteBytes(const std::string &name, const std::vector<uint8_t> &bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Zero padding makes byte order equal numeric order as long as n fits in digits. NumberedKey('K',
// 42, 5, 8) gives "K00042" and two blanks.
std::vector<uint8_t> NumberedKey(char lead, unsigned n, int digits, size_t length) {
    char text[32];
    std::snprintf(text, sizeof text, "%c%0*u", lead, digits, n);
    return PaddedKey(text, length);
}

// Text longer than length is cut, shorter text is filled with pad: "abcdef" at length 4 becomes
// "abcd".
std::vector<uint8_t> PaddedKey(const std::string &text, size_t length, char pad) {
    std::vector<uint8_t> k(length, uint8_t(pad));
    std::memcpy(k.data(), text.data(), std::min(length, text.size()));
    return k;
}

namespace {

// Carried by reference through the whole recursion of CheckNode; leafKeys adds up across the
// leaves and is compared with the header at the end.
struct LevelCheck {
    int fileNo;
    KfFileControl *index;
    int k;
    long leafKeys = 0;
};

// Checks one subtree; returns the high key of the node (leaf high key or last entry key).
std::vector<uint8_t> CheckNode(LevelCheck &lc, uint32_t pos, const std::vector<uint8_t> *lowExclusive,
                               int depth, int &leafDepth) {
    KfNodeBuffer *n = qzgetnod(0, pos, lc.index);
    EXPECT_NE(n, nullptr) << "node " << pos;
    if (!n)
        return {};
    // The pin lasts until this call returns, recursion into the children included, so one buffer
    // per level of the current path stays held.
    KfPin pin(n);
    EXPECT_FALSE(n->Freed()) << "reachable node is freed: " << pos;
    int k = lc.k;
    EXPECT_LE(KfEncodedSize(lc.index, n), KfNodeCapacity(lc.index, n));
    EXPECT_LE(n->Count(), lc.index->hdr.maxKeys);
    // Entries are numbered from 1. The comparison is strict, so two equal keys in a node fail as
    // well.
    for (int i = 2; i <= n->Count(); ++i)
        EXPECT_LT(std::memcmp(KfKeyCopy(n, i - 1).data(), KfKeyCopy(n, i).data(), k), 0)
            << "order in node " << pos;
    // Keys ascend within the node, so testing the first against the exclusive lower bound covers
    // the rest. A null bound marks the left edge of the tree.
    if (n->Count() && lowExclusive) {
        EXPECT_GT(std::memcmp(KfKeyCopy(n, 1).data(), lowExclusive->data(), k), 0)
            << "node " << pos << " below its range";
    }
    if (n->leaf) {
        // The first leaf reached sets the depth that the later ones must share; -1 means none has
        // been seen.
        if (leafDepth < 0)
            leafDepth = depth;
        EXPECT_EQ(leafDepth, depth) << "leaves at different depths";
        if (n->Count()) {
            EXPECT_LE(std::memcmp(KfKeyCopy(n, n->Count()).data(), n->high.data(), k), 0);
        }
        lc.leafKeys += n->Count();
        // With duplicates allowed, the last four key bytes hold the entry's pointer in big-endian
        // form, which keeps equal user keys distinct. For a 12-byte key these are bytes 8 to 11.
        if (lc.index->hdr.duplicates) {
            for (int i = 1; i <= n->Count(); ++i)
                EXPECT_EQ(n->ptrs[i - 1], KfGetBE32(KfKeyCopy(n, i).data() + k - 4));
        }
        return n->high;
    }
    EXPECT_GT(n->Count(), 0) << "empty branch " << pos;
    std::vector<uint8_t> low = lowExclusive ? *lowExclusive : std::vector<uint8_t>();
    // Pointers and keys are copied before descending, so the loop doesn't read the node buffer
    // again.
    std::vector<uint32_t> ptrs = n->ptrs;
    std::vector<uint8_t> keys;
    for (int i = 1; i <= n->Count(); ++i) {
        const std::vector<uint8_t> key = KfKeyCopy(n, i);
        keys.insert(keys.end(), key.begin(), key.end());
    }
    // Child i covers the range above the previous separator up to and including its own. With
    // separators "d" and "m", the second child's keys must exceed "d" and its high key must equal
    // "m".
    for (size_t i = 0; i < ptrs.size(); ++i) {
        std::vector<uint8_t> sep(keys.begin() + i * k, keys.begin() + (i + 1) * k);
        std::vector<uint8_t> childHigh =
            CheckNode(lc, ptrs[i], low.empty() ? nullptr : &low, depth + 1, leafDepth);
        EXPECT_EQ(childHigh, sep) << "separator differs from the child's high key in node " << pos;
        low = sep;
    }
    // The last entry key serves as the branch's high key, which the parent compares with its own
    // separator.
    return std::vector<uint8_t>(keys.end() - k, keys.end());
}

} // namespace

long CheckIndexInvariants(int fileNo) {
    KfFileControl *f = KfFileByNumber(fileNo);
    EXPECT_NE(f, nullptr);
    if (!f)
        return -1;
    LevelCheck lc{fileNo, f, f->hdr.keyLength};
    // An index without a root has no nodes to walk, so an entry count of zero is the whole check.
    if (!f->hdr.root) {
        EXPECT_EQ(f->hdr.entryCount, 0u);
        return 0;
    }
    int leafDepth = -1;
    std::vector<uint8_t> top = CheckNode(lc, f->hdr.root, nullptr, 0, leafDepth);
    // This top bound on the right edge means no key value can lie beyond the last child.
    EXPECT_EQ(top, std::vector<uint8_t>(size_t(lc.k), 0xFF)) << "root does not end with the all-0xFF key";
    EXPECT_EQ(uint32_t(lc.leafKeys), f->hdr.entryCount);
    // The leaf chain from the first leaf holds every key in order and links both ways.
    uint32_t pos = f->hdr.firstLeaf, prev = 0;
    long chained = 0;
    std::vector<uint8_t> last;
    while (pos) {
        KfNodeBuffer *n = qzgetnod(0, pos, f);
        if (!n)
            break;
        EXPECT_TRUE(n->leaf);
        // prev starts at 0, so the first leaf must have no predecessor.
        EXPECT_EQ(n->predecessor, prev) << "leaf " << pos << " does not link back";
        for (int i = 1; i <= n->Count(); ++i) {
            std::vector<uint8_t> key = KfKeyCopy(n, i);
            // last is carried over leaf borders, so order is also checked between neighbouring
            // leaves; an empty leaf leaves it unchanged.
            if (!last.empty()) {
                EXPECT_LT(last, key);
            }
            last = key;
            ++chained;
        }
        prev = pos;
        pos = n->successor;
    }
    // A leaf reachable from the root but missing from the chain, or the reverse, shows up as a
    // difference here.
    EXPECT_EQ(chained, lc.leafKeys);
    return lc.leafKeys;
}

long CheckChunkInvariants(int fileNo) {
    KfFileControl *f = KfFileByNumber(fileNo);
    EXPECT_NE(f, nullptr);
    if (!f)
        return -1;
    int hs = KfChunkHeaderSize(f);
    // The chunks start right after the header node. logicalEnd is the offset of the last byte,
    // hence the + 1, and 64 bits keep the sum from wrapping near the 4 GB limit.
    uint64_t pos = f->hdr.nodeSize, end = uint64_t(f->hdr.logicalEnd) + 1;
    long active = 0;
    std::set<uint32_t> freeChunks;
    while (pos < end) {
        KfChunkHeader h;
        EXPECT_EQ(KfReadChunkHeader(f, uint32_t(pos), h), 0);
        EXPECT_EQ(KfCheckMark(h), 0) << "bad mark at " << pos;
        EXPECT_GE(h.total, uint32_t(hs)) << "chunk at " << pos;
        // The walk steps by h.total, so a bad header ends it: a length of zero would loop forever.
        if (KfCheckMark(h) || h.total < uint32_t(hs))
            return -1;
        if (h.mark == KF_MARK_ACTIVE) {
            EXPECT_LE(h.used + hs, h.total);
            ++active;
        }
        if (h.mark == KF_MARK_FREE || h.mark == KF_MARK_MEMBER_FREE)
            freeChunks.insert(uint32_t(pos));
        pos += h.total;
    }
    EXPECT_EQ(pos, end) << "chunks do not end at the logical end";
    // Every key of the free-space index names a free chunk with its length.
    uint8_t key[12];
    std::set<uint32_t> indexed;
    for (uint32_t p = frskey(fileNo, key); p; p = KfGetNextKey(fileNo, key)) {
        KfChunkHeader h;
        EXPECT_EQ(KfReadChunkHeader(f, p, h), 0);
        EXPECT_TRUE(h.mark == KF_MARK_FREE || h.mark == KF_MARK_MEMBER_FREE)
            << "indexed chunk not free: " << p;
        // Bytes 4 to 7 of the 12-byte key hold the chunk length; the chunk's position is the key's
        // pointer, returned as p.
        EXPECT_EQ(KfGetBE32(key + 4), h.total);
        EXPECT_TRUE(freeChunks.count(p)) << "indexed chunk outside the walk: " << p;
        indexed.insert(p);
    }
    // Two keys naming the same chunk collapse into one set member, leaving the set smaller than
    // the entry count.
    EXPECT_EQ(indexed.size(), f->hdr.entryCount);
    return active;
}
