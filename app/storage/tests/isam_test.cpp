// File sets, key building and record operations: keys transformed to sort by value, sets
// created and opened together, and records added, rewritten and deleted with every index kept
// in step, including when a step fails half-way.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "kf_isam.h"
#include "kf_test_support.h"

namespace {

class IsamTest : public KfTest {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start();
    }
};

// Record: serial (4) | id (8) | group (4, little-endian) | variable part "name\0note".
constexpr int kFixed = 16;

IFIL RecordSet(const std::string &base) {
    IFIL set;
    set.dataFileName = base;
    set.recordLength = kFixed;
    set.dataMode = KF_MODE_VARIABLE | KF_MODE_BIGEXT;
    set.dataExtension = int16_t(32767);
    set.indexExtension = int16_t(16384);
    KfIndexDesc byId;
    byId.keyLength = 8;
    byId.segments = {{4, 8, 0}};
    byId.indexName = "id";
    byId.fileName = base + ".idx";
    KfIndexDesc byGroup;
    byGroup.keyLength = 8;
    byGroup.duplicates = 1;
    byGroup.segments = {{12, 4, 1}};
    byGroup.indexName = "group";
    KfIndexDesc byName;
    byName.keyLength = 14;
    byName.keyType = 12;
    byName.duplicates = 1;
    byName.nullKeyMode = 1;
    byName.emptyChar = ' ';
    byName.segments = {{0, 10, 5}};
    byName.indexName = "name";
    KfIndexDesc bySerial;
    bySerial.keyLength = 4;
    bySerial.segments = {{0, 4, 3}};
    bySerial.indexName = "serial";
    bySerial.fileName = base + ".ser";
    // A fifth index shares the serial file; it becomes conditional when an expression is set.
    KfIndexDesc byGroupIf;
    byGroupIf.keyLength = 12;
    byGroupIf.duplicates = 1;
    byGroupIf.segments = {{12, 4, 1}, {4, 4, 0}};
    byGroupIf.indexName = "groupIf";
    set.indexes = {byId, byGroup, byName, bySerial, byGroupIf};
    return set;
}

std::vector<uint8_t> Record(const std::string &id, uint32_t group, const std::string &name,
                            size_t noteLength) {
    std::vector<uint8_t> r(kFixed, 0);
    std::memcpy(r.data() + 4, PaddedKey(id, 8).data(), 8);
    KfPut32(r.data() + 12, group);
    r.insert(r.end(), name.begin(), name.end());
    r.push_back(0);
    for (size_t i = 0; i < noteLength; ++i)
        r.push_back(uint8_t('a' + i % 26));
    return r;
}

} // namespace

TEST_F(IsamTest, KeyTransformationsSortByValue) {
    IFIL set;
    set.dataFileName = Path("k");
    set.recordLength = 40;
    set.dataMode = KF_MODE_VARIABLE;
    auto index = [](int len, int mode, int dups = 0) {
        KfIndexDesc d;
        d.keyLength = int16_t(len + (dups ? 4 : 0));
        d.duplicates = int16_t(dups);
        d.segments = {{0, int16_t(len), int16_t(mode)}};
        d.fileName = "x";
        return d;
    };
    set.indexes = {index(4, 1), index(4, 8), index(8, 9), index(3, 2), index(3, 2 | 0x10), index(4, 1, 1)};
    for (size_t i = 0; i < set.indexes.size(); ++i)
        set.indexes[i].fileName = Path("k" + std::to_string(i) + ".idx");
    ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0) << KfIsamError();
    int base = set.openFileNumber + 1;
    auto key = [&](int i, const void *value, size_t n) {
        std::vector<uint8_t> rec(40, 0);
        std::memcpy(rec.data(), value, n);
        std::vector<uint8_t> k(size_t(set.indexes[size_t(i)].keyLength));
        EXPECT_GT(KfBuildKey(base + i, rec.data(), k.data(), 77, 40), 0);
        return k;
    };
    uint32_t one = 1, big = 256;
    EXPECT_LT(key(0, &one, 4), key(0, &big, 4));
    int32_t minus = -1, plus = 1;
    EXPECT_LT(key(1, &minus, 4), key(1, &plus, 4));
    double neg = -2.5, pos = 1.5, more = 3.25, less = -7.0;
    EXPECT_LT(key(2, &neg, 8), key(2, &pos, 8));
    EXPECT_LT(key(2, &pos, 8), key(2, &more, 8));
    EXPECT_LT(key(2, &less, 8), key(2, &neg, 8));
    EXPECT_EQ(key(3, "abc", 3), std::vector<uint8_t>({'A', 'B', 'C'}));
    EXPECT_LT(key(4, "abd", 3), key(4, "abc", 3));
    std::vector<uint8_t> dup = key(5, &one, 4);
    EXPECT_EQ(KfGetBE32(dup.data() + 4), 77u);
    // The short form leaves four zero bytes for a search from the first position.
    std::vector<uint8_t> probe = {1, 0, 0, 0, 9, 9, 9, 9};
    ASSERT_NE(KfTransformKey(base + 5, probe.data()), nullptr);
    EXPECT_EQ(probe, std::vector<uint8_t>({0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(IsamTest, VariablePartFieldsAndNullKeys) {
    IFIL set = RecordSet(Path("v"));
    ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0) << KfIsamError();
    int nameIdx = set.openFileNumber + 3;
    std::vector<uint8_t> k(14);
    std::vector<uint8_t> r = Record("a", 1, "smith", 3);
    ASSERT_EQ(KfBuildKey(nameIdx, r.data(), k.data(), 5, uint32_t(r.size())), 14);
    EXPECT_EQ(std::string(k.begin(), k.begin() + 10), "SMITH     ");
    // Field 0 of a record without a variable part lies beyond the record.
    std::vector<uint8_t> fixedOnly(r.begin(), r.begin() + kFixed);
    EXPECT_EQ(KfBuildKey(nameIdx, fixedOnly.data(), k.data(), 5, kFixed), 0);
    EXPECT_EQ(KfIsamError(), KF_FIELD_BEYOND_RECORD);
    // A blank name gives no key (null-key mode 1), without an error.
    std::vector<uint8_t> blank = Record("b", 1, "", 0);
    EXPECT_EQ(KfBuildKey(nameIdx, blank.data(), k.data(), 5, uint32_t(blank.size())), 0);
    EXPECT_EQ(KfIsamError(), 0);
}

TEST_F(IsamTest, FileSetGroupingAndErrors) {
    IFIL set = RecordSet(Path("g"));
    ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0) << KfIsamError();
    int dataNo = set.openFileNumber;
    // Three descriptions in g.idx (one host, two members) and one in g.ser.
    EXPECT_EQ(KfGetFileInfo(dataNo + 1, 13), 0);
    EXPECT_EQ(KfGetFileInfo(dataNo + 3, 13), 2);
    EXPECT_EQ(KfGetFileInfo(dataNo + 4, 13), 0);
    EXPECT_TRUE(std::filesystem::exists(Path("g.dat")));
    ASSERT_EQ(KfCloseFileSet(set), 0);
    EXPECT_EQ(set.openFileNumber, -1);
    EXPECT_EQ(KfCloseFileSet(set), KF_BAD_FILE_NUMBER);

    IFIL wrong = RecordSet(Path("g"));
    wrong.indexes[1].fileName = Path("g.idx");
    EXPECT_EQ(KfOpenFileSet(wrong, nullptr, nullptr), KF_MEMBER_COUNT);
    EXPECT_EQ(wrong.openFileNumber, -1);
    EXPECT_EQ(KfGetFileInfo(0, 0), -1); // nothing left open

    IFIL bad = RecordSet(Path("b"));
    bad.indexes[0].segments = {{4, 12, 0}};
    EXPECT_EQ(KfCreateFileSet(bad, nullptr, nullptr), KF_SEGMENT_LENGTHS);
    EXPECT_FALSE(std::filesystem::exists(Path("b.dat")));
    EXPECT_FALSE(std::filesystem::exists(Path("b.idx")));

    // The third index file cannot be created: everything made so far is removed again.
    IFIL third = RecordSet(Path("t"));
    third.indexes[3].fileName = Path("missing/dir/t.ser");
    EXPECT_NE(KfCreateFileSet(third, nullptr, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("t.dat")));
    EXPECT_FALSE(std::filesystem::exists(Path("t.idx")));

    // Reopen by the data file's name alone, through the stored description.
    int no = KfOpenFileSetByName(-1, Path("g.dat").c_str(), 0);
    ASSERT_GE(no, 0) << KfIsamError();
    EXPECT_EQ(KfBlock(KfCtx(), no)->indexList.size(), 5u);
    ASSERT_EQ(KfCloseFileSetByNumber(no), 0);

    IFIL plain = RecordSet(Path("n"));
    plain.dataMode |= KF_MODE_NO_RESOURCES;
    ASSERT_EQ(KfCreateFileSet(plain, nullptr, nullptr), 0);
    ASSERT_EQ(KfCloseFileSet(plain), 0);
    EXPECT_EQ(KfOpenFileSetByName(-1, Path("n.dat").c_str(), 0), -1);
}

TEST_F(IsamTest, DescriptionCodecRoundTrips) {
    IFIL set = RecordSet("dir/base");
    set.firstField = "first";
    set.indexes[0].altSequence.assign(256, 7);
    set.indexes[0].padding = '_';
    std::vector<uint8_t> bytes = KfEncodeFileSet(set, ".dat", ".idx");
    IFIL back;
    std::string de, ie;
    ASSERT_EQ(KfDecodeFileSet(bytes, true, back, de, ie), 0);
    EXPECT_EQ(back.dataFileName, "dir/base");
    EXPECT_EQ(back.firstField, "first");
    ASSERT_EQ(back.indexes.size(), 5u);
    EXPECT_EQ(back.indexes[2].segments[0].mode, 5);
    EXPECT_EQ(back.indexes[0].altSequence[9], 7);
    EXPECT_EQ(back.indexes[0].padding, '_');
    EXPECT_EQ(back.indexes[3].fileName, "dir/base.ser");
    EXPECT_EQ(de, ".dat");
    for (size_t cut = 0; cut + 16 < bytes.size(); cut += 7) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EXPECT_NE(KfDecodeFileSet(part, true, back, de, ie), 0) << cut;
    }
}

TEST_F(IsamTest, SchemaLayoutAndNames) {
    ASSERT_EQ(KfCreateDataFile(1, Path("s.dat").c_str(), 0, 0, KF_MODE_VARIABLE), 0);
    std::vector<KfSchemaField> fields = {{"count", 0x31, 0}, {"", 0, 0}, {"title", 0x92, 40}};
    ASSERT_EQ(KfWriteSchema(1, fields), 0);
    std::vector<uint8_t> layout, names;
    ASSERT_EQ(KfGetDefinition(1, 1, layout), 0);
    ASSERT_EQ(layout.size(), 28u);
    EXPECT_EQ(layout[3], 32);
    EXPECT_EQ(KfGet16(layout.data() + 8), 3);
    EXPECT_EQ(KfGet16(layout.data() + 16), 4); // natural length of type 0x31
    EXPECT_EQ(layout[16 + 4 + 2], 0x92);
    ASSERT_EQ(KfGetDefinition(1, 2, names), 0);
    EXPECT_EQ(names[0], 7);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(names.data()) + 1), "count");
    EXPECT_EQ(names[7], 1);
    long need = KfGetSchemaFields(1, 0, nullptr, -1, 3);
    EXPECT_EQ(need, long(layout.size() + names.size()));
    std::vector<uint8_t> both(static_cast<size_t>(need));
    EXPECT_EQ(KfGetSchemaFields(1, need, both.data(), -1, 3), need);
    EXPECT_EQ(std::vector<uint8_t>(both.begin(), both.begin() + 28), layout);
    EXPECT_EQ(KfGetSchemaFields(1, need, both.data(), -1, 7), 0);
    EXPECT_EQ(KfIsamError(), KF_BAD_SELECTOR);
    std::vector<KfSchemaField> needs = {{"x", 120, 0}};
    EXPECT_EQ(KfWriteSchema(1, needs), KF_TYPE_NEEDS_LENGTH);
}

// Field descriptions: repeat counts expanded, alignment padding by type, offsets unknown
// after a variable-length field, names reached through their offsets, the -1 terminator.
TEST_F(IsamTest, SchemaFieldDescriptions) {
    ASSERT_EQ(KfCreateDataFile(1, Path("d.dat").c_str(), 0, 0, KF_MODE_VARIABLE), 0);
    EXPECT_EQ(KfGetSchemaFields(1, 0, nullptr, -1, 4), 0);
    EXPECT_EQ(KfIsamError(), KF_NO_LAYOUT);

    // 1-byte, 2-byte, 1-byte, three 4-byte (one descriptor, repeat count 2), 8-byte, delimited
    // text, 2-byte.
    struct Desc {
        uint16_t length;
        uint8_t type, repeat;
    };
    const Desc descs[] = {{1, 16, 0},  {2, 33, 0},   {1, 24, 0}, {4, 51, 2},
                          {8, 103, 0}, {40, 146, 0}, {2, 33, 0}};
    std::vector<uint8_t> layout(16, 0);
    layout[0] = 2;
    layout[1] = 8;
    layout[3] = ' ';
    KfPut16(layout.data() + 8, 9);
    for (const Desc &d : descs) {
        layout.resize(layout.size() + 4);
        KfPut16(&layout[layout.size() - 4], d.length);
        layout[layout.size() - 2] = d.type;
        layout[layout.size() - 1] = d.repeat;
    }
    ASSERT_EQ(KfStoreDefinition(1, 1, layout.data(), uint32_t(layout.size()), 1), 0);
    std::vector<uint8_t> names;
    for (std::string n : {"tag", "count", "code", "r1", "", "r3", "value", "title", "year"}) {
        if (n.empty()) {
            names.push_back(1);
            continue;
        }
        names.push_back(uint8_t(n.size() + 2));
        names.insert(names.end(), n.begin(), n.end());
        names.push_back(0);
    }
    ASSERT_EQ(KfStoreDefinition(1, 2, names.data(), uint32_t(names.size()), 1), 0);

    constexpr uint32_t kUnknown = 0xFFFFFFFFu;
    struct Row {
        const char *name;
        uint32_t type, length;
        uint32_t offset8, padding8; // the layout's alignment 8
        uint32_t offset2, padding2; // alignment 2 asked for
    };
    const Row rows[] = {
        {"tag", 16, 1, 0, 0, 0, 0},
        {"count", 33, 2, 2, 1, 2, 1},
        {"code", 24, 1, 4, 0, 4, 0},
        {"r1", 51, 4, 8, 3, 6, 1},
        {"", 51, 4, 12, 0, 10, 0},
        {"r3", 51, 4, 16, 0, 14, 0},
        {"value", 103, 8, 24, 4, 18, 0},
        {"title", 146, 40, 32, 0, 26, 0},
        {"year", 33, 2, kUnknown, 0, kUnknown, 0},
    };
    const size_t n = std::size(rows);
    for (int alignment : {-1, 2}) {
        SCOPED_TRACE(alignment);
        long need = KfGetSchemaFields(1, 0, nullptr, alignment, 4);
        size_t block = 0;
        for (const Row &r : rows)
            block += std::strlen(r.name) + 1;
        ASSERT_EQ(need, long((n + 1) * KF_FIELD_DESCRIPTION_SIZE + block));

        // One byte short: the bytes needed, the buffer untouched.
        std::vector<uint8_t> out(size_t(need), 0xAB);
        EXPECT_EQ(KfGetSchemaFields(1, need - 1, out.data(), alignment, 4), need);
        EXPECT_EQ(out, std::vector<uint8_t>(size_t(need), 0xAB));
        ASSERT_EQ(KfGetSchemaFields(1, need, out.data(), alignment, 4), need);
        EXPECT_EQ(KfIsamError(), 0);

        const uint8_t *names0 = out.data() + (n + 1) * KF_FIELD_DESCRIPTION_SIZE;
        for (size_t i = 0; i < n; ++i) {
            const Row &r = rows[i];
            const uint8_t *e = out.data() + i * KF_FIELD_DESCRIPTION_SIZE;
            SCOPED_TRACE(i);
            ASSERT_LT(KfGet32(e), block);
            EXPECT_STREQ(reinterpret_cast<const char *>(names0 + KfGet32(e)), r.name);
            EXPECT_EQ(KfGet32(e + 4), alignment == 2 ? r.offset2 : r.offset8);
            EXPECT_EQ(KfGet32(e + 8), r.type);
            EXPECT_EQ(KfGet32(e + 12), r.length);
            EXPECT_EQ(KfGet32(e + 16), i);
            EXPECT_EQ(KfGet32(e + 20), alignment == 2 ? r.padding2 : r.padding8);
            EXPECT_EQ(KfGet32(e + 24), 0u);
        }
        const uint8_t *end = out.data() + n * KF_FIELD_DESCRIPTION_SIZE;
        EXPECT_EQ(int32_t(KfGet32(end + 12)), -1);
        EXPECT_EQ(KfGet32(end) | KfGet32(end + 4) | KfGet32(end + 8), 0u);
    }

    // Without stored names every field has an empty name.
    ASSERT_EQ(KfStoreDefinition(1, 2, nullptr, 0, 1), 0);
    long need = KfGetSchemaFields(1, 0, nullptr, -1, 4);
    ASSERT_EQ(need, long((n + 1) * KF_FIELD_DESCRIPTION_SIZE + n));
    std::vector<uint8_t> out(static_cast<size_t>(need));
    ASSERT_EQ(KfGetSchemaFields(1, need, out.data(), -1, 4), need);
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(
            out[(n + 1) * KF_FIELD_DESCRIPTION_SIZE + KfGet32(out.data() + i * KF_FIELD_DESCRIPTION_SIZE)],
            0);

    // A name too long for its length byte is refused and the stored schema kept.
    EXPECT_EQ(KfWriteSchema(1, {{"a", 16, 1}, {std::string(254, 'n'), 16, 1}}), KF_BAD_DESCRIPTION);
    EXPECT_EQ(KfGetSchemaFields(1, 0, nullptr, -1, 4), need);
}

TEST_F(IsamTest, RecordOperationsBasics) {
    IFIL set = RecordSet(Path("r"));
    ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0);
    int d = set.openFileNumber;
    std::vector<uint8_t> small = Record("a", 1, "x", 0);
    small.resize(8);
    EXPECT_EQ(KfAddVarRecord(d, small.data(), 8), KF_VAR_RECORD_SHORT);
    std::vector<uint8_t> r1 = Record("id1", 5, "jones", 10);
    ASSERT_EQ(KfAddVarRecord(d, r1.data(), uint32_t(r1.size())), 0);
    EXPECT_NE(KfGet32(r1.data()), 0u); // serial number filled in
    std::vector<uint8_t> r2 = Record("id2", 5, "adams", 20);
    ASSERT_EQ(KfAddVarRecord(d, r2.data(), uint32_t(r2.size())), 0);
    EXPECT_EQ(KfGet32(r2.data()), KfGet32(r1.data()) + 1);

    uint8_t fixed[kFixed];
    std::vector<uint8_t> key = PaddedKey("id1", 8);
    ASSERT_EQ(KfReadRecordByKey(d + 1, key.data(), fixed), 0);
    EXPECT_EQ(std::memcmp(fixed, r1.data(), kFixed), 0);
    uint32_t current = KfCurrentRecordPosition(d);
    std::vector<uint8_t> none = PaddedKey("zzz", 8);
    EXPECT_EQ(KfReadRecordByKey(d + 1, none.data(), fixed), KF_NO_RECORD_FOUND);
    EXPECT_EQ(KfCurrentRecordPosition(d), current);
    ASSERT_EQ(KfGetVarRecordLength(d), r1.size());
    std::vector<uint8_t> whole(r1.size());
    EXPECT_EQ(KfReadVarRecord(d, whole.data(), uint32_t(whole.size() - 1)), KF_BUFFER_TOO_SHORT);
    ASSERT_EQ(KfReadVarRecord(d, whole.data(), uint32_t(whole.size())), 0);
    EXPECT_EQ(whole, r1);

    // Rewrite longer while the following chunk is in use: the record moves and every index
    // follows it.
    std::vector<uint8_t> grown = Record("id1", 6, "jonas", 400);
    std::memcpy(grown.data(), r1.data(), 4);
    ASSERT_EQ(KfRewriteVarRecord(d, grown.data(), uint32_t(grown.size())), 0);
    uint32_t moved = KfCurrentRecordPosition(d);
    EXPECT_NE(moved, current);
    std::vector<uint8_t> byName = PaddedKey("JONAS", 10);
    byName.resize(14, 0);
    ASSERT_EQ(KfReadRecordAfterKey(d + 3, PaddedKey("JONAR", 14).data(), fixed), 0);
    EXPECT_EQ(KfCurrentRecordPosition(d), moved);
    // Walk by key and by file order.
    int seen = 0;
    for (int rc = KfReadFirstRecord(d + 1, fixed); rc == 0; rc = KfReadNextRecord(d + 1, fixed))
        ++seen;
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(KfIsamError(), KF_NO_RECORD_FOUND);
    seen = 0;
    for (int rc = KfReadFirstRecord(d, fixed); rc == 0; rc = KfReadNextRecord(d, fixed))
        ++seen;
    EXPECT_EQ(seen, 2);
    // Delete the current record.
    ASSERT_EQ(KfReadRecordByKey(d + 1, key.data(), fixed), 0);
    whole.resize(4096);
    ASSERT_EQ(KfReadVarRecord(d, whole.data(), uint32_t(whole.size())), 0);
    ASSERT_EQ(KfDeleteVarRecord(d), 0);
    EXPECT_EQ(KfReadRecordByKey(d + 1, key.data(), fixed), KF_NO_RECORD_FOUND);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(CheckIndexInvariants(d + i), 1);
}

// Reading a record whole by key in one pass gives what a find followed by a whole read
// gives: the same bytes, the same current record, the same refusals.
TEST_F(IsamTest, WholeReadByKeyMatchesFindThenRead) {
    IFIL set = RecordSet(Path("w"));
    ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0);
    int d = set.openFileNumber;
    std::vector<uint8_t> r1 = Record("id1", 5, "jones", 10);
    std::vector<uint8_t> r2 = Record("id2", 7, "adams", 900);
    ASSERT_EQ(KfAddVarRecord(d, r1.data(), uint32_t(r1.size())), 0);
    ASSERT_EQ(KfAddVarRecord(d, r2.data(), uint32_t(r2.size())), 0);

    std::vector<uint8_t> whole;
    for (const auto *r : {&r1, &r2}) {
        std::vector<uint8_t> id(r->begin() + 4, r->begin() + 12);
        ASSERT_EQ(KfReadWholeRecordByKey(d + 1, id.data(), whole), 0);
        EXPECT_EQ(whole, *r);
        uint32_t current = KfCurrentRecordPosition(d);
        uint8_t fixed[kFixed];
        ASSERT_EQ(KfReadRecordByKey(d + 1, id.data(), fixed), 0);
        EXPECT_EQ(KfCurrentRecordPosition(d), current);
        // The record is current for what follows, as after a find.
        EXPECT_EQ(KfGetVarRecordLength(d), r->size());
    }

    // Through the record-number index: the key is the serial number the add filled in.
    for (const auto *r : {&r1, &r2}) {
        std::vector<uint8_t> serial(r->begin(), r->begin() + 4);
        ASSERT_NE(KfTransformKey(d + 4, serial.data()), nullptr);
        ASSERT_EQ(KfReadWholeRecordByKey(d + 4, serial.data(), whole), 0);
        EXPECT_EQ(whole, *r);
        EXPECT_EQ(KfGetVarRecordLength(d), r->size());
    }

    uint32_t current = KfCurrentRecordPosition(d);
    std::vector<uint8_t> none = PaddedKey("zzz", 8);
    EXPECT_EQ(KfReadWholeRecordByKey(d + 1, none.data(), whole), KF_NO_RECORD_FOUND);
    EXPECT_TRUE(whole.empty());
    EXPECT_EQ(KfCurrentRecordPosition(d), current);
    std::vector<uint8_t> id1 = PaddedKey("id1", 8);
    EXPECT_EQ(KfReadWholeRecordByKey(d, id1.data(), whole), KF_WRONG_FILE_TYPE) << "a data file is no index";

    ASSERT_EQ(KfReadWholeRecordByKey(d + 1, id1.data(), whole), 0);
    ASSERT_EQ(KfDeleteVarRecord(d), 0);
    EXPECT_EQ(KfReadWholeRecordByKey(d + 1, id1.data(), whole), KF_NO_RECORD_FOUND);
    EXPECT_TRUE(whole.empty());
}

// Whole reads with a data block cache larger than the file, with one far smaller (whose
// blocks are given up and loaded again all the time), and with one between, where a read that
// misses loads the blocks of a record (and the one after its header) in one transfer.
class WholeReadTest : public KfTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        KfTest::SetUp();
        Start(120, 252, 16, GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(DataBlocks, WholeReadTest, ::testing::Values(200, 2, 24));

// Reads by record number go straight to the records' places once a search has passed their
// leaf: at random over many leaves, and again after records moved (grown in place of a
// shorter one) or went, every read gives its own record or none. Some records are longer
// than one transfer.
TEST_P(WholeReadTest, ReadsByNumberFollowMovedAndDeletedRecords) {
    IFIL set = RecordSet(Path("n"));
    ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0);
    int d = set.openFileNumber;
    std::map<uint32_t, std::vector<uint8_t>> stored; // by serial number
    for (int i = 0; i < 1500; ++i) {
        std::vector<uint8_t> r =
            Record("r" + std::to_string(i), uint32_t(i), "n" + std::to_string(i), i % 50 == 3 ? 5000 : 8);
        ASSERT_EQ(KfAddVarRecord(d, r.data(), uint32_t(r.size())), 0);
        stored[KfGet32(r.data())] = r; // the add filled the serial in
    }
    ASSERT_EQ(stored.size(), 1500u);
    std::mt19937 random(5);
    std::vector<uint32_t> serials;
    for (const auto &[serial, r] : stored)
        serials.push_back(serial);
    auto readAll = [&](const char *when) {
        std::shuffle(serials.begin(), serials.end(), random);
        for (uint32_t serial : serials) {
            uint8_t key[4];
            KfPut32(key, serial);
            ASSERT_NE(KfTransformKey(d + 4, key), nullptr);
            std::vector<uint8_t> whole;
            auto it = stored.find(serial);
            const int rc = KfReadWholeRecordByKey(d + 4, key, whole);
            if (it == stored.end()) {
                EXPECT_EQ(rc, KF_NO_RECORD_FOUND) << serial << " " << when;
                continue;
            }
            ASSERT_EQ(rc, 0) << serial << " " << when;
            ASSERT_EQ(whole, it->second) << serial << " " << when;
        }
    };
    readAll("first");
    readAll("again");
    // Grow every tenth record (it moves) and delete every seventh.
    int changed = 0;
    for (auto it = stored.begin(); it != stored.end(); ++changed) {
        std::vector<uint8_t> id(it->second.begin() + 4, it->second.begin() + 12);
        std::vector<uint8_t> whole;
        ASSERT_EQ(KfReadWholeRecordByKey(d + 1, id.data(), whole), 0);
        if (changed % 7 == 0) {
            ASSERT_EQ(KfDeleteVarRecord(d), 0);
            it = stored.erase(it);
            continue;
        }
        if (changed % 10 == 0) {
            std::vector<uint8_t> grown = it->second;
            grown.insert(grown.end(), 300, uint8_t('z'));
            ASSERT_EQ(KfRewriteVarRecord(d, grown.data(), uint32_t(grown.size())), 0);
            it->second = grown;
        }
        ++it;
    }
    readAll("after the changes");
}

// The places read by number stay known while records are added, and each change forgets
// just its own record's place: read at once after a delete, a move or an add (with the
// serial index's additions made at once and queued), every read gives the record as it is
// now or none, also for numbers read before the change.
TEST_P(WholeReadTest, ReadsByNumberRightAfterEachChange) {
    for (const bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "queued additions" : "additions made at once");
        IFIL set = RecordSet(Path(queued ? "q" : "i"));
        ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0);
        const int d = set.openFileNumber;
        if (queued) {
            ASSERT_EQ(KfSetDeferredAdds(d + 4, 1), 0);
        }
        std::map<uint32_t, std::vector<uint8_t>> stored; // by serial number, as stored now
        std::set<uint32_t> gone;
        auto read = [&](uint32_t serial) {
            uint8_t key[4];
            KfPut32(key, serial);
            ASSERT_NE(KfTransformKey(d + 4, key), nullptr);
            std::vector<uint8_t> whole;
            const int rc = KfReadWholeRecordByKey(d + 4, key, whole);
            if (auto it = stored.find(serial); it != stored.end()) {
                ASSERT_EQ(rc, 0) << serial;
                ASSERT_EQ(whole, it->second) << serial;
            } else {
                EXPECT_EQ(rc, KF_NO_RECORD_FOUND) << serial;
            }
        };
        auto add = [&](int i, size_t note) {
            std::vector<uint8_t> r = Record("r" + std::to_string(i), uint32_t(i), "n", note);
            ASSERT_EQ(KfAddVarRecord(d, r.data(), uint32_t(r.size())), 0);
            stored[KfGet32(r.data())] = r;
        };
        auto current = [&](uint32_t serial) {
            // Makes the record current through its ID, as a change needs.
            const std::vector<uint8_t> &r = stored.at(serial);
            std::vector<uint8_t> whole;
            ASSERT_EQ(KfReadWholeRecordByKey(d + 1, const_cast<uint8_t *>(r.data() + 4), whole), 0);
        };
        for (int i = 0; i < 600; ++i)
            add(i, i % 40 == 1 ? 3000 : 12);
        std::vector<uint32_t> serials;
        for (const auto &[serial, r] : stored)
            serials.push_back(serial);
        for (uint32_t serial : serials)
            read(serial); // every place known
        std::mt19937 random(queued ? 17 : 19);
        int next = 600;
        for (int step = 0; step < 900; ++step) {
            const uint32_t serial = serials[random() % serials.size()];
            switch (step % 4) {
            case 0: // a new record: read it and one known before
                add(next++, 20);
                read(stored.rbegin()->first);
                break;
            case 1: // moved: grown past its room
                if (stored.count(serial)) {
                    current(serial);
                    std::vector<uint8_t> grown = stored[serial];
                    grown.insert(grown.end(), 200 + random() % 400, uint8_t('g'));
                    ASSERT_EQ(KfRewriteVarRecord(d, grown.data(), uint32_t(grown.size())), 0);
                    stored[serial] = grown;
                }
                break;
            case 2: // deleted: its number reads as none, its room may take the next record
                if (stored.count(serial)) {
                    current(serial);
                    ASSERT_EQ(KfDeleteVarRecord(d), 0);
                    stored.erase(serial);
                    gone.insert(serial);
                }
                break;
            case 3: // rewritten in its own room
                if (stored.count(serial)) {
                    current(serial);
                    std::vector<uint8_t> same = stored[serial];
                    same.back() = uint8_t('A' + step % 26);
                    ASSERT_EQ(KfRewriteVarRecord(d, same.data(), uint32_t(same.size())), 0);
                    stored[serial] = same;
                }
                break;
            }
            read(serial);
            read(serials[random() % serials.size()]);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        ASSERT_FALSE(gone.empty());
        for (uint32_t serial : gone)
            read(serial);
        for (const auto &[serial, r] : stored)
            read(serial);
        ASSERT_EQ(KfCloseFileSetByNumber(d), 0);
    }
}

namespace {

struct Model {
    std::map<std::string, std::vector<uint8_t>> byId;
};

// Makes index 5 conditional: only records of group 50 and above.
void MakeConditional(int d) {
    ASSERT_EQ(KfWriteSchema(
                  d, {{"serial", 51, 4}, {"id", 144, 8}, {"grp", 51, 4}, {"name", 146, 0}, {"note", 146, 0}}),
              0);
    ASSERT_EQ(KfStoreCondExprs(d, {{4, "grp >= 50"}}), 0) << KfExprCompileResult();
}

// Compares every index and every record of the set with the model.
void CheckAgainstModel(int d, const Model &m, bool conditional = false) {
    // Index 1 (id): walking in key order visits the ids in order.
    uint8_t fixed[kFixed];
    auto it = m.byId.begin();
    for (int rc = KfReadFirstRecord(d + 1, fixed); rc == 0; rc = KfReadNextRecord(d + 1, fixed), ++it) {
        ASSERT_NE(it, m.byId.end());
        ASSERT_EQ(std::string(reinterpret_cast<char *>(fixed) + 4, 8), it->first);
        uint32_t len = KfGetVarRecordLength(d);
        ASSERT_EQ(len, it->second.size());
        std::vector<uint8_t> rec(len);
        ASSERT_EQ(KfReadVarRecord(d, rec.data(), len), 0);
        ASSERT_EQ(rec, it->second);
    }
    ASSERT_EQ(it, m.byId.end());
    // The other indexes hold one key per record (the name index skips blank names).
    size_t named = 0;
    for (auto &[id, rec] : m.byId)
        if (rec[kFixed] != 0)
            ++named;
    EXPECT_EQ(CheckIndexInvariants(d + 1), long(m.byId.size()));
    EXPECT_EQ(CheckIndexInvariants(d + 2), long(m.byId.size()));
    EXPECT_EQ(CheckIndexInvariants(d + 3), long(named));
    EXPECT_EQ(CheckIndexInvariants(d + 4), long(m.byId.size()));
    size_t admitted = 0;
    for (auto &[id, rec] : m.byId)
        if (!conditional || KfGet32(rec.data() + 12) >= 50)
            ++admitted;
    EXPECT_EQ(CheckIndexInvariants(d + 5), long(admitted));
    EXPECT_EQ(CheckChunkInvariants(d), long(m.byId.size()));
}

} // namespace

TEST_F(IsamTest, ManyRecordsMatchAModelAfterReopen) {
    IFIL set = RecordSet(Path("m"));
    ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0);
    int d = set.openFileNumber;
    MakeConditional(d);
    std::mt19937 rng(11);
    Model m;
    const int adds = 100000, rewrites = 10000, deletes = 10000;
    auto name = [&]() {
        static const char *names[] = {"smith", "jones", "", "adams", "ng", "wang", "mueller"};
        return std::string(names[rng() % 7]) + std::to_string(rng() % 50);
    };
    for (int i = 0; i < adds; ++i) {
        char id[9];
        std::snprintf(id, sizeof id, "%08u", unsigned(rng() % 100000000));
        // Records of 5 to 5,000 bytes, most of them short, so that the file stays near 50 MB.
        size_t note = rng() % 20 ? rng() % 450 : rng() % 4960;
        std::vector<uint8_t> r = Record(id, rng() % 100, rng() % 10 ? name() : "", note);
        r.resize(std::max<size_t>(r.size(), 5));
        int rc = KfAddVarRecord(d, r.data(), uint32_t(r.size()));
        if (m.byId.count(id)) {
            ASSERT_EQ(rc, KF_DUPLICATE_KEY);
            continue;
        }
        ASSERT_EQ(rc, 0) << i;
        m.byId[id] = r;
    }
    std::vector<std::string> ids;
    for (auto &[id, r] : m.byId)
        ids.push_back(id);
    uint8_t fixed[kFixed];
    std::vector<uint8_t> buf(16384);
    for (int i = 0; i < rewrites; ++i) {
        const std::string &id = ids[rng() % ids.size()];
        std::vector<uint8_t> key(id.begin(), id.end());
        ASSERT_EQ(KfReadRecordByKey(d + 1, key.data(), fixed), 0);
        ASSERT_EQ(KfReadVarRecord(d, buf.data(), uint32_t(buf.size())), 0);
        std::vector<uint8_t> &old = m.byId[id];
        // Every rewrite grows the record; some find free space behind them, others move.
        std::vector<uint8_t> r = Record(id, rng() % 100, name(), (old.size() - kFixed) + 1 + rng() % 600);
        std::memcpy(r.data(), old.data(), 4);
        ASSERT_EQ(KfRewriteVarRecord(d, r.data(), uint32_t(r.size())), 0) << KfIsamError();
        old = r;
    }
    std::shuffle(ids.begin(), ids.end(), rng);
    for (int i = 0; i < deletes; ++i) {
        std::vector<uint8_t> key(ids[size_t(i)].begin(), ids[size_t(i)].end());
        ASSERT_EQ(KfReadRecordByKey(d + 1, key.data(), fixed), 0);
        ASSERT_EQ(KfReadVarRecord(d, buf.data(), uint32_t(buf.size())), 0);
        ASSERT_EQ(KfDeleteVarRecord(d), 0);
        m.byId.erase(ids[size_t(i)]);
    }
    ASSERT_EQ(KfCloseFileSet(set), 0);
    ASSERT_EQ(KfOpenFileSet(set, nullptr, nullptr), 0);
    d = set.openFileNumber;
    EXPECT_EQ(KfHasCondExpr(d, 4), 16);
    CheckAgainstModel(d, m, true);
}

TEST_F(IsamTest, FailedStepsLeaveEveryIndexAsItWas) {
    IFIL set = RecordSet(Path("f"));
    ASSERT_EQ(KfCreateFileSet(set, nullptr, nullptr), 0);
    int d = set.openFileNumber;
    Model m;
    for (int i = 0; i < 300; ++i) {
        char id[9];
        std::snprintf(id, sizeof id, "%08d", i * 3);
        std::vector<uint8_t> r = Record(id, uint32_t(i % 7), "name" + std::to_string(i % 13), size_t(i % 50));
        ASSERT_EQ(KfAddVarRecord(d, r.data(), uint32_t(r.size())), 0);
        m.byId[id] = r;
    }
    // A duplicate id: the earlier indexes took nothing, the record's space is given back.
    uint32_t entriesBefore = KfGetEntryCount(d);
    std::vector<uint8_t> dup = Record("00000003", 1, "zed", 10);
    EXPECT_EQ(KfAddVarRecord(d, dup.data(), uint32_t(dup.size())), KF_DUPLICATE_KEY);
    EXPECT_EQ(KfIsamFile(), d + 1);
    (void)entriesBefore;
    CheckAgainstModel(d, m);

    // Faults injected at each step of an add, a rewrite and a delete.
    uint8_t fixed[kFixed];
    std::vector<uint8_t> buf(4096);
    for (int at = 1; at <= 8; ++at) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> r = Record("99999999", 3, "fault", 30);
        KfInjectKeyFault(at, 777);
        int rc = KfAddVarRecord(d, r.data(), uint32_t(r.size()));
        KfInjectKeyFault(0, 0);
        if (rc == 0) {
            m.byId["99999999"] = r;
            CheckAgainstModel(d, m);
            ASSERT_EQ(KfReadRecordByKey(d + 1, PaddedKey("99999999", 8).data(), fixed), 0);
            ASSERT_EQ(KfReadVarRecord(d, buf.data(), 4096), 0);
            ASSERT_EQ(KfDeleteVarRecord(d), 0);
            m.byId.erase("99999999");
            continue;
        }
        EXPECT_EQ(rc, 777);
        CheckAgainstModel(d, m);

        std::vector<uint8_t> key = PaddedKey("00000030", 8);
        ASSERT_EQ(KfReadRecordByKey(d + 1, key.data(), fixed), 0);
        ASSERT_EQ(KfReadVarRecord(d, buf.data(), 4096), 0);
        std::vector<uint8_t> changed = Record("00000030", 6, "other", 2000);
        std::memcpy(changed.data(), m.byId["00000030"].data(), 4);
        KfInjectKeyFault(at, 777);
        EXPECT_EQ(KfRewriteVarRecord(d, changed.data(), uint32_t(changed.size())), 777);
        KfInjectKeyFault(0, 0);
        CheckAgainstModel(d, m);

        ASSERT_EQ(KfReadRecordByKey(d + 1, key.data(), fixed), 0);
        ASSERT_EQ(KfReadVarRecord(d, buf.data(), 4096), 0);
        KfInjectKeyFault(at, 777);
        rc = KfDeleteVarRecord(d);
        KfInjectKeyFault(0, 0);
        if (at <= 4) {
            EXPECT_EQ(rc, 777);
        }
        if (rc == 0)
            m.byId.erase("00000030");
        CheckAgainstModel(d, m);
        if (rc == 0)
            break;
    }
}
