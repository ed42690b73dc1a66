/*
 * Tests the store that keeps byte records under ids, using a data file of 256-byte blocks and a
 * table whose 4-byte entries turn an id into a block and slot. Small records go into slots of one
 * size class, middle ones are packed together in a block, and those of 254 bytes or more run over
 * a chain of large blocks, with any rest stored as a smaller piece. Some tests close the store and
 * compare raw bytes of the files; others compare what read returns with what was added, after
 * random changes or deliberate damage.
 */
#include "LegacyTestSupport.h"

#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"
#include "foreign/legacy/Vl6RecordStore.h"

#include <fstream>
#include <map>
#include <random>

using namespace legacy;
using legacy::test::ScratchFolder;

namespace {

// Steps of 7 run through all 256 byte values before repeating, so the 249 data bytes of one large
// block differ from those of the next and a swapped piece shows. bytesOf(3, 0x40) is 40 47 4E.
std::vector<std::uint8_t> bytesOf(std::size_t length, std::uint8_t seed) {
    std::vector<std::uint8_t> v(length);
    for (std::size_t i = 0; i < length; ++i)
        v[i] = static_cast<std::uint8_t>(seed + i * 7);
    return v;
}

// Takes what is on disk, so the tests close the store before calling it. A file that cannot be
// opened gives an empty vector.
std::vector<std::uint8_t> fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A range past the end gives an empty vector, so a file that is too short fails the comparison
// instead of being read out of bounds.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t> &v, std::size_t at, std::size_t n) {
    if (at + n > v.size())
        return {};
    return {v.begin() + static_cast<std::ptrdiff_t>(at), v.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

std::vector<std::uint8_t> hex(std::initializer_list<int> b) {
    return {b.begin(), b.end()};
}

// store is declared after folder and so is destroyed before it. The constructor uses EXPECT
// because ASSERT needs a return, which a constructor does not allow.
struct Store {
    ScratchFolder folder;
    std::string data = folder.file("Vellicor1.Dat"), table = folder.file("Vellicor2.Dat");
    Vl6RecordStore store;
    Store() { EXPECT_EQ(store.create(data, table), kOk); }
    // id starts at 0, which stands for no record: the first id handed out is 1.
    std::uint32_t add(const std::vector<std::uint8_t> &v) {
        std::uint32_t id = 0;
        EXPECT_EQ(store.add(v, id), kOk);
        return id;
    }
    void reopen() {
        ASSERT_EQ(store.close(), kOk);
        ASSERT_EQ(store.open(data, table), kOk);
    }
};

} // namespace

// An id is stored as its upper 16 bits, low byte first, followed by its lowest byte. 0x123456
// splits into 0x1234 and 0x56 and becomes 34 12 56.
TEST(Vl6RecordIds, WordFirstEncoding) {
    struct Case {
        std::uint32_t id;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{1, hex({0, 0, 1})},
                 {256, hex({1, 0, 0})},
                 {0x123456, hex({0x34, 0x12, 0x56})},
                 {kNilId, hex({0xFF, 0xFF, 0xFF})}};
    for (const auto &c : cases) {
        std::uint8_t b[3];
        putId3(b, c.id);
        EXPECT_EQ(std::vector<std::uint8_t>(b, b + 3), c.bytes) << c.id;
        EXPECT_EQ(getId3(b), c.id);
    }
}

// The bytes each kind of record leaves in a fresh store, written out from the layout.
TEST(Vl6RecordStore, LayoutOfEachRecordKind) {
    // Six header blocks come first, so the first record lands in block 6, at 6 * 256 = 1536. The
    // free chain of class c has its head at 4 * (c - 1), which is 8 for class 3 and 56 for class
    // 15. The record takes slot 1, so the chain begins at slot 2. A free slot holds a 4-byte link,
    // which is why 3-byte records use chunks of 4.
    struct Case {
        const char *name;
        std::size_t length;
        // A packed block has 254 bytes after its type and free count; a 16-byte record and its
        // length byte leave 237, room for one of 236. A large block spends 7 bytes on type, total
        // length and link, leaving 249 for data: 498 fills exactly two, and 500 leaves 2 bytes for
        // a class-2 slot in block 8.
        std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> dataBytes;
    } cases[] = {
        {"3 bytes: class-3 block of 63 four-byte chunks",
         3,
         {{8, hex({0, 0, 6, 2})},                            // class-3 head: block 6, slot 2
          {1536, hex({3})},                                  // block type
          {1536 + 5, hex({0, 0, 6, 3})},                     // slot 2 chains to slot 3
          {1536 + 1 + 62 * 4, hex({0xFF, 0xFF, 0xFF, 0})}}}, // slot 63 ends the chain
        {"15 bytes: class-15 block of 17 slots",
         15,
         {{56, hex({0, 0, 6, 2})}, {1536, hex({15})}, {1536 + 1 + 16 * 15, hex({0xFF, 0xFF, 0xFF, 0})}}},
        {"16 bytes: packed block, 237 free, list of capacity 236",
         16,
         {{60 + 3 * (236 - 16), hex({0, 0, 6})},
          {1536, hex({0xFE, 237, 16})},
          {1536 + 0xFA, hex({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}}},
        {"498 bytes: two large blocks, no tail",
         498,
         {{1536, hex({0xFF, 0xF2, 0x01, 0, 0, 7, 0})},
          {1536 + 256, hex({0xFF, 0xF2, 0x01, 0xFF, 0xFF, 0xFF, 0})}}},
        {"500 bytes: two large blocks and a 2-byte tail",
         500,
         {{1536 + 256, hex({0xFF, 0xF4, 0x01, 0, 0, 8, 1})}, {1536 + 512, hex({2})}}},
    };
    for (const auto &c : cases) {
        Store s;
        auto rec = bytesOf(c.length, 0x40);
        ASSERT_EQ(s.add(rec), 1u) << c.name;
        ASSERT_EQ(s.store.close(), kOk);
        auto data = fileBytes(s.data);
        for (const auto &[at, want] : c.dataBytes)
            EXPECT_EQ(slice(data, at, want.size()), want) << c.name << " at " << at;
        // Entry 0 names no block. Entry 1 names block 6 with slot 1, or with 0xFF in place of a
        // slot when the record is large.
        EXPECT_EQ(slice(fileBytes(s.table), 0, 8),
                  hex({0xFF, 0xFF, 0xFF, 0, 0, 0, 6, c.length >= 254 ? 0xFF : 1}))
            << c.name;
        ASSERT_EQ(s.store.open(s.data, s.table), kOk);
        std::vector<std::uint8_t> back;
        ASSERT_EQ(s.store.read(1, back), kOk) << c.name;
        EXPECT_EQ(back, rec) << c.name;
    }
}

TEST(Vl6RecordStore, PackedSlotsAndFreedBlocksAreReused) {
    Store s;
    // The three items share one packed block as slots 1, 2 and 3, with their length bytes at 2, 2
    // + 21 and 2 + 21 + 31.
    std::uint32_t a = s.add(bytesOf(20, 1)), b = s.add(bytesOf(30, 2)), c = s.add(bytesOf(40, 3));
    ASSERT_EQ(s.store.remove(b), kOk);
    ASSERT_EQ(s.store.close(), kOk);
    auto data = fileBytes(s.data);
    // The middle item stays as a zero-length item between the other two.
    EXPECT_EQ(slice(data, 1536 + 2 + 21, 1), hex({0}));
    // The third item moves down by the 30 bytes set free but is still third in the count, so a
    // table entry that says slot 3 stays right. Dropping the empty item would break that.
    EXPECT_EQ(slice(data, 1536 + 2 + 22, 1), hex({40}));
    ASSERT_EQ(s.store.open(s.data, s.table), kOk);
    std::uint32_t d = s.add(bytesOf(25, 4));
    EXPECT_EQ(d, b) << "the freed id comes back first";
    ASSERT_EQ(s.store.close(), kOk);
    EXPECT_EQ(slice(fileBytes(s.table), 4 * d, 4), hex({0, 0, 6, 2})) << "slot 2 reused";
    ASSERT_EQ(s.store.open(s.data, s.table), kOk);
    for (auto [id, want] : {std::pair{a, bytesOf(20, 1)}, {c, bytesOf(40, 3)}, {d, bytesOf(25, 4)}}) {
        std::vector<std::uint8_t> back;
        ASSERT_EQ(s.store.read(id, back), kOk);
        EXPECT_EQ(back, want);
    }
    // Emptying the block frees it; the next record takes it before the file grows.
    for (auto id : {a, c, d})
        ASSERT_EQ(s.store.remove(id), kOk);
    const auto blocks = s.store.blockCount();
    // 600 bytes are two blocks of 249 and a tail of 102, three blocks in all, so growth by 2 means
    // that one was reused.
    std::uint32_t e = s.add(bytesOf(600, 5));
    EXPECT_EQ(s.store.blockCount(), blocks + 2) << "the first large block reuses the freed one";
    std::vector<std::uint8_t> back;
    ASSERT_EQ(s.store.read(e, back), kOk);
    EXPECT_EQ(back, bytesOf(600, 5));
}

TEST(Vl6RecordStore, DeletingTheOnlyRecordKeepsTheFileAndTheId) {
    Store s;
    std::uint32_t id = s.add(bytesOf(100, 9));
    ASSERT_EQ(s.store.remove(id), kOk);
    const auto size = std::filesystem::file_size(s.data);
    std::vector<std::uint8_t> back;
    EXPECT_EQ(s.store.read(id, back), kMalformed) << "a freed id names no record";
    EXPECT_EQ(s.store.remove(id), kMalformed);
    // The new record is as long as the removed one and fits into its freed block, so the data file
    // keeps its size.
    EXPECT_EQ(s.add(bytesOf(100, 8)), id);
    EXPECT_EQ(std::filesystem::file_size(s.data), size);
    // A record needs at least one byte, and 32768 is already too long.
    std::uint32_t none = 0;
    EXPECT_EQ(s.store.add({}, none), kMalformed);
    EXPECT_EQ(s.store.add(std::vector<std::uint8_t>(32768), none), kMalformed);
}

// Random adds, rewrites and deletes of every size class against a model, with reopens.
TEST(Vl6RecordStore, MatchesAModelAcrossReopens) {
    Store s;
    std::map<std::uint32_t, std::vector<std::uint8_t>> model;
    std::mt19937 rng(11);
    auto randomRecord = [&] {
        // The tops match the limits of small and packed records, with 1200 reaching into the large
        // ones. A higher top can still give a short record.
        static const std::size_t tops[] = {15, 253, 1200};
        std::size_t top = tops[rng() % 3];
        return bytesOf(1 + rng() % top, static_cast<std::uint8_t>(rng()));
    };
    for (int round = 0; round < 5; ++round) {
        for (int op = 0; op < 800; ++op) {
            // Of ten draws five add, three rewrite and two delete, so the store grows by about 240
            // records a round.
            unsigned what = rng() % 10;
            if (model.empty() || what < 5) {
                auto rec = randomRecord();
                std::uint32_t id = s.add(rec);
                // A freed id may come back, but one still in the model may not.
                ASSERT_TRUE(model.emplace(id, rec).second) << "id " << id << " handed out twice";
            } else {
                auto it = model.begin();
                std::advance(it, rng() % model.size());
                if (what < 8) {
                    auto rec = randomRecord();
                    // The new record may belong to another size class and so move to another
                    // block, yet it has to stay under the same id.
                    ASSERT_EQ(s.store.update(it->first, rec), kOk);
                    it->second = rec;
                } else {
                    ASSERT_EQ(s.store.remove(it->first), kOk);
                    model.erase(it);
                }
            }
        }
        s.reopen();
        for (const auto &[id, rec] : model) {
            std::vector<std::uint8_t> back;
            ASSERT_EQ(s.store.read(id, back), kOk) << id;
            ASSERT_EQ(back, rec) << id;
        }
    }
    // Everything freed and stored again fits in the blocks already there.
    std::vector<std::vector<std::uint8_t>> again;
    for (const auto &[id, rec] : model) {
        again.push_back(rec);
        ASSERT_EQ(s.store.remove(id), kOk);
    }
    const auto blocks = s.store.blockCount();
    for (const auto &rec : again)
        s.add(rec);
    // The records go back in id order, not in the order that built the blocks, so they may pack
    // differently. A tenth more blocks is allowed, such as 550 where there were 500.
    EXPECT_LE(s.store.blockCount(), blocks + blocks / 10);
}

TEST(Vl6RecordStore, DamagedFilesGiveErrors) {
    // The record has id 1, so its table entry starts at byte 4. Blocks 0 to 5 are the header, and
    // a class-3 block ends at slot 63. The link of a large block sits at its byte 3, so 0 0 6
    // there makes block 6 follow itself, a chain that read has to give up on.
    struct Case {
        const char *name;
        std::size_t length; // the one record stored first
        bool inTable;
        std::size_t at;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"entry names a block past the end", 20, true, 4, hex({0, 0, 99, 1})},
        {"entry names a header block", 20, true, 4, hex({0, 0, 2, 1})},
        {"entry is free", 20, true, 4, hex({0xFF, 0xFF, 0xFF, 0})},
        {"slot beyond the packed items", 20, true, 4, hex({0, 0, 6, 5})},
        {"small slot beyond the chunks", 3, true, 4, hex({0, 0, 6, 64})},
        {"packed item longer than the used bytes", 20, false, 1536 + 2, hex({250})},
        {"unknown block type", 20, false, 1536, hex({0x42})},
        {"large chain names itself", 600, false, 1536 + 3, hex({0, 0, 6, 0})},
        {"large length shorter than a block", 600, false, 1536 + 1, hex({10, 0})},
        {"large length longer than the chain", 600, false, 1536 + 256 + 1, hex({0xFF, 0x7F})},
    };
    for (const auto &c : cases) {
        Store s;
        ASSERT_EQ(s.add(bytesOf(c.length, 1)), 1u);
        ASSERT_EQ(s.store.close(), kOk);
        {
            std::fstream f(c.inTable ? s.table : s.data, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(c.at));
            f.write(reinterpret_cast<const char *>(c.bytes.data()),
                    static_cast<std::streamsize>(c.bytes.size()));
        }
        // Opening succeeds despite the damage, which has to be found when the record is read.
        ASSERT_EQ(s.store.open(s.data, s.table), kOk) << c.name;
        std::vector<std::uint8_t> back;
        EXPECT_EQ(s.store.read(1, back), kMalformed) << c.name;
        // A failed read must leave no partial data, even if the first block of a chain was good.
        EXPECT_TRUE(back.empty()) << c.name;
        EXPECT_NE(s.store.remove(1), kOk) << c.name;
    }
    // A data file shorter than its header does not open.
    Store s;
    ASSERT_EQ(s.store.close(), kOk);
    // The header takes 6 * 256 = 1536 bytes, so a length of 1000 cuts into it.
    std::filesystem::resize_file(s.data, 1000);
    EXPECT_EQ(s.store.open(s.data, s.table), kMalformed);
    EXPECT_FALSE(s.store.isOpen());
}
