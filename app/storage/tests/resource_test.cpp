// Resource records and the definition resource.
#include <cstring>

#include "kf_test_support.h"

namespace {

// Packs a resource body as the calls here take it: type at offset 0, number at 4, the name with
// its closing zero byte at 8, then the data. Body(5, 1, "x", "") is 8 + 1 + 1 = 10 bytes.
std::vector<uint8_t> Body(uint32_t type, uint32_t number, const std::string &name, const std::string &data) {
    std::vector<uint8_t> b(8 + name.size() + 1 + data.size());
    KfPut32(b.data(), type);
    KfPut32(b.data() + 4, number);
    std::memcpy(b.data() + 8, name.c_str(), name.size() + 1);
    std::memcpy(b.data() + 9 + name.size(), data.data(), data.size());
    return b;
}

// Runs each TEST_P below once per kind of file. Whatever the kind, the file under test has number
// 1, so the test bodies need no branches to address it.
class ResourceTest : public KfTest, public ::testing::WithParamInterface<int> {
protected:
    // Each kind of file keeps its resources in its own kind of space.
    void SetUp() override {
        KfTest::SetUp();
        Start();
        switch (GetParam()) {
        // The two data file kinds have resources from creation, as their mode lacks
        // KF_MODE_NO_RESOURCES. The index kinds have to call KfEnableResources themselves.
        case 0:
            ASSERT_EQ(KfCreateDataFile(1, Path("v.dat").c_str(), 0, 0, KF_MODE_VARIABLE), 0);
            break;
        case 1:
            ASSERT_EQ(KfCreateDataFile(1, Path("f.dat").c_str(), 64, 0, 0), 0);
            break;
        case 2:
            ASSERT_EQ(KfCreateIndexFile(1, Path("i.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
            ASSERT_EQ(KfEnableResources(1), 0);
            break;
        case 3:
            // The host superfile takes number 5, which leaves number 1 for the member named after
            // "!".
            ASSERT_EQ(KfCreateDataFile(5, Path("s.vlx").c_str(), 0, 0, SUPERFILE), 0);
            ASSERT_EQ(KfCreateIndexFile(1, (Path("s.vlx") + "!ix").c_str(), 8, 0, 0, 0, 0, 0), 0);
            ASSERT_EQ(KfEnableResources(1), 0);
            break;
        }
    }
    // Lists the type and number of each resource in chain order. The walk has no cursor of its
    // own: the key carries the position from one call to the next.
    std::vector<std::pair<uint32_t, uint32_t>> Chain() {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        KfResourceKey key;
        uint8_t id[12];
        while (KfFindResource(1, key, id, sizeof id, KF_RES_NEXT | KF_RES_IDENTITY)) {
            // Moves the key to the resource just found. With an unchanged key the next call would
            // start from the same place again and the loop would not end.
            key.type = KfGet32(id);
            key.number = KfGet32(id + 4);
            out.emplace_back(key.type, key.number);
        }
        return out;
    }
};

} // namespace

TEST_P(ResourceTest, ChainOrderAndSearches) {
    EXPECT_EQ(KfEnableResources(1), KF_RESOURCES_ENABLED);
    // Added out of order on purpose: the chain is expected sorted by type, then by number,
    // whatever the order of insertion.
    for (auto [t, n] : {std::pair<uint32_t, uint32_t>{5, 2}, {5, 1}, {3, 7}}) {
        auto b = Body(t, n, "r" + std::to_string(t) + std::to_string(n), "payload");
        ASSERT_NE(KfAddResource(1, b.data(), uint32_t(b.size())), 0u) << KfLastError();
    }
    // Type and number alone make a resource unique. This one has a new name and no data and is
    // still refused.
    auto again = Body(5, 1, "x", "");
    EXPECT_EQ(KfAddResource(1, again.data(), uint32_t(again.size())), 0u);
    EXPECT_EQ(KfLastError(), KF_RESOURCE_EXISTS);
    std::vector<std::pair<uint32_t, uint32_t>> expected{{3, 7}, {5, 1}, {5, 2}};
    EXPECT_EQ(Chain(), expected);

    KfResourceKey key;
    key.type = 5;
    uint8_t buf[64];
    // The number is left unset in the key; the search returns the lowest number of type 5, which
    // is 1 although 2 was added first.
    ASSERT_NE(KfFindResource(1, key, buf, sizeof buf, KF_RES_FIRST_OF_TYPE), 0u);
    EXPECT_EQ(KfGet32(buf + 4), 1u);
    key.name = "r52";
    ASSERT_NE(KfFindResource(1, key, buf, sizeof buf, KF_RES_BY_NAME), 0u);
    EXPECT_EQ(KfGet32(buf + 4), 2u);
    // A 70-character name is refused as an unusable key, not reported as a resource that was not
    // found.
    key.name = std::string(70, 'n');
    EXPECT_EQ(KfFindResource(1, key, buf, sizeof buf, KF_RES_BY_NAME), 0u);
    EXPECT_EQ(KfLastError(), KF_RESOURCE_KEY_INCOMPLETE);
    key = KfResourceKey();
    EXPECT_EQ(KfFindResource(1, key, buf, sizeof buf, KF_RES_EXACT), 0u);
    EXPECT_EQ(KfLastError(), KF_RESOURCE_KEY_INCOMPLETE);
    EXPECT_EQ(KfFindResource(1, key, buf, sizeof buf, 512), 0u);
    EXPECT_EQ(KfLastError(), KF_BAD_RESOURCE_MODE);
    // Now the key is complete, so the error changes from an incomplete key to a resource that does
    // not exist.
    key.type = 9;
    key.number = 9;
    EXPECT_EQ(KfFindResource(1, key, buf, sizeof buf, KF_RES_EXACT), 0u);
    EXPECT_EQ(KfLastError(), KF_RESOURCE_NOT_FOUND);

    // A short buffer gets the first bytes, the position and 404.
    key.type = 3;
    key.number = 7;
    // The stored body is 8 + 4 + 7 = 19 bytes and the buffer holds 10. The return value is still a
    // position, so a caller must also look at KfLastError to learn that the body was cut.
    uint32_t pos = KfFindResource(1, key, buf, 10, KF_RES_EXACT);
    EXPECT_NE(pos, 0u);
    EXPECT_EQ(KfLastError(), KF_RESOURCE_BUFFER_SHORT);
    EXPECT_EQ(KfGet32(buf), 3u);

    // Numbers handed out: one after the last of the type, 0 for a new type.
    auto next = Body(5, 0xFFFFFFFFu, "n", "");
    ASSERT_NE(KfAddResource(1, next.data(), uint32_t(next.size())), 0u);
    EXPECT_EQ(KfGet32(next.data() + 4), 3u);
    auto fresh = Body(8, 0xFFFFFFFFu, "n", "");
    ASSERT_NE(KfAddResource(1, fresh.data(), uint32_t(fresh.size())), 0u);
    EXPECT_EQ(KfGet32(fresh.data() + 4), 0u);
}

TEST_P(ResourceTest, UpdateGrowsWithOneCopyInTheChain) {
    auto b = Body(4, 4, "grow", "small");
    ASSERT_NE(KfAddResource(1, b.data(), uint32_t(b.size())), 0u);
    // The body grows from 18 to 5013 bytes, far more than one 64-byte record of the fixed-length
    // kind, and must still come back whole.
    auto big = Body(4, 4, "grow", std::string(5000, 'g'));
    ASSERT_EQ(KfUpdateResource(1, big.data(), uint32_t(big.size())), 0);
    std::vector<std::pair<uint32_t, uint32_t>> expected{{0, 0}, {4, 4}};
    // A copy of the old body left behind by the update would show up here as a second {4, 4}.
    auto chain = Chain();
    chain.insert(chain.begin(), {0, 0});
    EXPECT_EQ(chain, expected);
    std::vector<uint8_t> out(big.size());
    KfResourceKey key;
    key.type = 4;
    key.number = 4;
    ASSERT_NE(KfFindResource(1, key, out.data(), uint32_t(out.size()), KF_RES_EXACT), 0u);
    EXPECT_EQ(out, big);
    // An update does not create: type 4 exists, but number 5 of that type does not.
    auto missing = Body(4, 5, "", "");
    EXPECT_EQ(KfUpdateResource(1, missing.data(), uint32_t(missing.size())), KF_RESOURCE_NOT_FOUND);
}

TEST_P(ResourceTest, DefinitionSlots) {
    // The definition resource has number 1 in data files and 3 in index files; the last two kinds
    // are index files.
    uint32_t number = GetParam() >= 2 ? 3 : 1;
    std::string forty(40, 'a'), hundred(100, 'b');
    ASSERT_EQ(KfStoreDefinition(1, 4, forty.data(), 40, number), 0);
    ASSERT_EQ(KfStoreDefinition(1, 5, forty.data(), 40, number), 0);
    std::vector<uint8_t> out;
    ASSERT_EQ(KfGetDefinition(1, 4, out), 0);
    EXPECT_EQ(std::string(out.begin(), out.end()), forty);
    // Only the number is set. The definition resource is found under the default type of the key.
    KfResourceKey key;
    key.number = number;
    std::vector<uint8_t> body(4096);
    ASSERT_NE(KfFindResource(1, key, body.data(), uint32_t(body.size()), KF_RES_EXACT), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(body.data()) + 8), "DW!DEF");
    // The slot table starts at byte 24 with 8 bytes per slot: the offset in the first four, the
    // length in the last two. With 32 slots it ends at 24 + 32 * 8 = 280, where the first stored
    // slot begins.
    uint32_t offset40 = KfGet32(body.data() + 24 + 4 * 8);
    EXPECT_EQ(offset40, 280u);
    // Growing moves the slot behind the bytes in use; shrinking keeps it there.
    ASSERT_EQ(KfStoreDefinition(1, 4, hundred.data(), 100, number), 0);
    ASSERT_NE(KfFindResource(1, key, body.data(), uint32_t(body.size()), KF_RES_EXACT), 0u);
    uint32_t moved = KfGet32(body.data() + 24 + 4 * 8);
    // Slot 4 held bytes 280 to 319 and slot 5 holds 320 to 359, so the 100 bytes go to 360.
    EXPECT_EQ(moved, 280u + 40 + 40);
    ASSERT_EQ(KfStoreDefinition(1, 4, forty.data(), 40, number), 0);
    ASSERT_NE(KfFindResource(1, key, body.data(), uint32_t(body.size()), KF_RES_EXACT), 0u);
    EXPECT_EQ(KfGet32(body.data() + 24 + 4 * 8), moved);
    EXPECT_EQ(KfGet16(body.data() + 24 + 4 * 8 + 6), 40);
    // Slots run from 0 to 31, so 32 is the first one refused.
    EXPECT_EQ(KfStoreDefinition(1, 32, forty.data(), 40, number), KF_BAD_SLOT);
    EXPECT_EQ(KfStoreDefinition(1, 4, forty.data(), 40, number == 1 ? 3 : 1), KF_WRONG_FILE_TYPE);
    EXPECT_EQ(KfGetDefinition(1, 9, out), KF_EMPTY_SLOT);
    char small[10];
    EXPECT_EQ(KfLoadDefinition(1, 4, small, sizeof small), KF_DEFINITION_TOO_LARGE);
    EXPECT_EQ(KfLoadDefinition(1, 4, nullptr, 100), KF_NO_SLOT_BUFFER);
}

// The names are indexed by the parameter, so their order must match the switch in SetUp.
// GoogleTest accepts only letters, digits and underscores here, hence no blank in the last name.
std::string KindName(const ::testing::TestParamInfo<int> &info) {
    static const char *names[] = {"variable", "fixed", "index", "superfileMember"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(FileKinds, ResourceTest, ::testing::Values(0, 1, 2, 3), KindName);

using ResourceLayout = KfTest;

TEST_F(ResourceLayout, LayoutAndCollatingTableReloadAtOpen) {
    Start();
    ASSERT_EQ(KfCreateDataFile(1, Path("v.dat").c_str(), 0, 0, KF_MODE_VARIABLE), 0);
    // Layout: 16-byte head, then fields (length, type, repeat).
    std::vector<uint8_t> layout(16 + 8, 0);
    layout[0] = 2;
    layout[1] = 8;
    KfPut16(layout.data() + 8, 3);
    // Each field entry takes four bytes: a 16-bit length, then one byte each for type and repeat.
    // The second entry therefore starts at 20.
    KfPut16(layout.data() + 16, 10);
    layout[18] = 1;
    layout[19] = 1; // repeats once: two fields of 10
    KfPut16(layout.data() + 20, 0);
    layout[22] = 0x92;
    ASSERT_EQ(KfStoreDefinition(1, 1, layout.data(), uint32_t(layout.size()), 1), 0);
    ASSERT_EQ(KfSetPadding(1, " |"), 0);
    EXPECT_EQ(KfGetFileInfo(1, 16), '|');
    // The repeat makes three fields, numbered 0 to 2. Field 3 is out of range, and errors come
    // back negated to keep them apart from results.
    EXPECT_EQ(KfFieldsBeyondFixed(1, 2, 0), 1); // record length 0 < 20
    EXPECT_EQ(KfFieldsBeyondFixed(1, 3, 0), -KF_FIELD_NUMBER);
    ASSERT_EQ(KfCreateIndexFile(3, Path("i.idx").c_str(), 8, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(KfEnableResources(3), 0);
    std::vector<uint8_t> table(512);
    // The cast keeps the low eight bits, so entry 37 is 259 - 256 = 3.
    for (int i = 0; i < 512; ++i)
        table[i] = uint8_t(i * 7);
    ASSERT_EQ(KfSetCollatingTable(3, table.data()), 0);
    // Closing both files drops the state in memory, so the checks after reopening see what was
    // stored in the files.
    ASSERT_EQ(KfCloseFile(1, 0), 0);
    ASSERT_EQ(KfCloseFile(3, 0), 0);
    ASSERT_EQ(KfOpenFile(1, Path("v.dat").c_str(), 0), 0);
    ASSERT_EQ(KfOpenFile(3, Path("i.idx").c_str(), 0), 0);
    EXPECT_EQ(KfFileByNumber(1)->layout.size(), layout.size());
    EXPECT_EQ(KfGetFileInfo(1, 16), '|');
    EXPECT_EQ(KfFileByNumber(3)->collating, table);
    // A file without a layout opens normally.
    ASSERT_EQ(KfCreateDataFile(5, Path("w.dat").c_str(), 0, 0, KF_MODE_VARIABLE), 0);
    ASSERT_EQ(KfCloseFile(5, 0), 0);
    ASSERT_EQ(KfOpenFile(5, Path("w.dat").c_str(), 0), 0);
    EXPECT_TRUE(KfFileByNumber(5)->layout.empty());
    EXPECT_EQ(KfFieldsBeyondFixed(5, 1, 0), -KF_NO_LAYOUT);
}
