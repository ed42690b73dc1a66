// The second sibling product's database read through the read-only adapter.
#include <random>

#include "ForeignTestSupport.h"
#include "TdtWriter.h"
#include "foreign/ForeignDump.h"
#include "foreign/TTandrelDatabase.h"

using foreigntest::Dump;
using foreigntest::DumpIndexedAnew;
using foreigntest::ExpectSecondDumpFromCache;
using foreigntest::OpenCode;
using foreigntest::TempFolder;
using tdttest::ArchiveRecord;
using tdttest::TdtWriter;

namespace {

const char *const kOneRecordDump = "%0 Journal\n"
                                   "%F 6\n"
                                   "%T Tea\n"
                                   "%A Smith,J.\n"
                                   "%D 1999\n"
                                   "%K 42\n"
                                   "%W 2\n"
                                   "\n"
                                   "# authors\nSmith,J.\t1\n"
                                   "# keywords\n42\t1\n"
                                   "# journals\n"
                                   "# years\n1999\t1\n"
                                   "# reference IDs\n6\t1\n";

class TdtReaderTest : public TempFolder {};

TEST_F(TdtReaderTest, HandWrittenFixtureReadsIntoItsReference) {
    std::string bytes =
        foreigntest::ReadHexFixture(std::string(VL_SOURCE_DIR) + "/fixtures/one_record.tdt.hex");
    ASSERT_EQ(bytes.size(), 5120u);
    EXPECT_EQ(Dump(Write("one.tdt", bytes)), kOneRecordDump);
}

TEST_F(TdtReaderTest, WriterMadeFileMatchesTheHandWrittenOne) {
    TdtWriter w;
    w.AddRecord(5, ArchiveRecord(2, 42, {{1, "Smith, J."}, {4, "Tea"}, {20, "1999"}}));
    w.AddRecordSet(0, {5});
    EXPECT_EQ(Dump(Write("made.tdt", w.Build())), kOneRecordDump);
}

TEST_F(TdtReaderTest, RecordsComeInRecordSetOrderWithIdPlusOneAsReferenceId) {
    TdtWriter w;
    for (uint32_t id : {1030u, 0u, 5u})
        w.AddRecord(id, ArchiveRecord(3, id, {{4, CStyledString(("T" + std::to_string(id)).c_str())}}));
    w.AddRecordSet(0, {0, 5, 1030});
    std::string dump = Dump(Write("order.tdt", w.Build()));
    size_t a = dump.find("%F 1\n"), b = dump.find("%F 6\n"), c = dump.find("%F 1031\n");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

TEST_F(TdtReaderTest, OlderRecordFormReadsTheSameFields) {
    auto dumpOf = [&](bool older) {
        TdtWriter w;
        w.AddRecord(0, ArchiveRecord(2, 7, {{1, "Doe, A."}, {4, "Old"}}, older));
        w.AddRecordSet(0, {0});
        return Dump(Write(older ? "older.tdt" : "newer.tdt", w.Build()));
    };
    EXPECT_EQ(dumpOf(true), dumpOf(false));
    EXPECT_NE(dumpOf(true).find("%T Old"), std::string::npos);
}

TEST_F(TdtReaderTest, ManyRecordsSpreadOverLeavesAndIndexLevels) {
    TdtWriter w;
    std::vector<uint32_t> ids;
    std::string longTitle(450, 'x'); // three pieces: 200, 200 and the rest
    for (uint32_t id = 0; id < 3000; ++id) {
        std::string author = "Author" + std::to_string(id % 50) + ", B.";
        std::string title = id == 1234 ? longTitle : "Title " + std::to_string(id);
        w.AddRecord(id, ArchiveRecord(
                            2, id, {{1, CStyledString(author.c_str())}, {4, CStyledString(title.c_str())}}));
        ids.push_back(id);
    }
    w.AddRecordSet(0, ids);
    std::string path = Write("many.tdt", w.Build());
    TTandrelDatabase db;
    db.SetPath(path);
    ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
    EXPECT_GE(db.Reader().File().Tree(0).height, 2);
    EXPECT_EQ(db.GetRecordCount(), 3000u);
    EXPECT_EQ(db.GetKey(TDBMDataBase::kKeyAllAuthors)->GetTermCount(), 50);
    TDBMRecNum rec(1235);
    TDBMReference ref;
    ASSERT_EQ(db.ReadWholeReference(rec, ref), 0);
    std::string title;
    ref.GetField(3)->GetPlainText(title);
    EXPECT_EQ(title, longTitle);
    // Every record of one author, in record order.
    TDBMString text("Author7, B.");
    TDBMRecNum handle, hit;
    ASSERT_EQ(db.GetKey(TDBMDataBase::kKeyAllAuthors)->FindTermTextEqual(text, handle), 0)
        << foreign::DumpKeys(db).substr(0, 300);
    std::vector<uint32_t> hits;
    TDBMSimpKey *key = db.GetKey(TDBMDataBase::kKeyAllAuthors);
    for (int rc = key->GetFirstRecordOfTermNumber(handle, hit); rc == 0;
         rc = key->GetNextRecordOfTermNumber(handle, hit))
        hits.push_back(hit.Get());
    ASSERT_EQ(hits.size(), 60u);
    EXPECT_EQ(hits.front(), 8u);
    EXPECT_EQ(hits.back(), 2958u);
}

TEST_F(TdtReaderTest, KeyCacheGivesTheSameOutputAndAChangedSourceInvalidatesIt) {
    TdtWriter w;
    w.AddRecord(5, ArchiveRecord(2, 42, {{1, "Smith, J."}, {4, "Tea"}, {20, "1999"}}));
    w.AddRecordSet(0, {5});
    std::string path = Write("cached.tdt", w.Build());
    ExpectSecondDumpFromCache(path);

    // A changed source (new size and time) is indexed anew.
    TdtWriter w2;
    w2.AddRecord(5, ArchiveRecord(2, 42, {{1, "Jones, K."}, {4, "Tea"}}));
    w2.AddRecordSet(0, {5});
    Write("cached.tdt", w2.Build() + std::string(2048, '\0'));
    std::string changed = DumpIndexedAnew(path);
    EXPECT_NE(changed.find("Jones,K.\t1"), std::string::npos);
    EXPECT_EQ(changed.find("Smith"), std::string::npos);
}

TEST_F(TdtReaderTest, KeyCacheLivesInTheUserCacheFolderNamedByTheFullPath) {
    TdtWriter w;
    w.AddRecord(0, ArchiveRecord(2, 1, {{1, "A, B."}}));
    w.AddRecordSet(0, {0});
    std::string bytes = w.Build();
    TTandrelDatabase a, b;
    a.SetPath(Write("one/db.tdt", bytes));
    b.SetPath(Write("two/db.tdt", bytes));
    EXPECT_NE(a.GetCacheFileName(), b.GetCacheFileName());
    EXPECT_EQ(a.GetCacheFileName().rfind(fDir + "/cache/Vellicor/", 0), 0u);
}

TEST_F(TdtReaderTest, DamagedKeyCacheIsDeletedAndRebuilt) {
    TdtWriter w;
    w.AddRecord(0, ArchiveRecord(2, 1, {{1, "A, B."}, {4, "T"}}));
    w.AddRecordSet(0, {0});
    std::string path = Write("c.tdt", w.Build());
    std::string expected = Dump(path);
    TTandrelDatabase probe;
    probe.SetPath(path);
    std::string cache = probe.GetCacheFileName();
    std::string good;
    {
        std::ifstream in(cache, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(good.size(), 40u);
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string bad = good;
        if (round % 3 == 0)
            bad.resize(rng() % bad.size());
        else
            for (int k = 0; k < 3; ++k)
                bad[rng() % bad.size()] = static_cast<char>(rng());
        std::ofstream(cache, std::ios::binary | std::ios::trunc)
            .write(bad.data(), static_cast<std::streamsize>(bad.size()));
        bool fromCache = false;
        std::string out = Dump(path, &fromCache);
        if (!fromCache) {
            EXPECT_EQ(out, expected) << round;
        }
    }
}

struct DamageCase {
    const char *name;
    std::function<std::string(std::string)> damage;
    int expected;
};

void Put32(std::string &s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// Damages that set bytes from `at` on, set a 32-bit word, or cut the file short.
std::function<std::string(std::string)> Poke(size_t at, std::vector<uint8_t> bytes) {
    return [at, bytes](std::string s) {
        for (size_t i = 0; i < bytes.size(); ++i)
            s.at(at + i) = static_cast<char>(bytes[i]);
        return s;
    };
}
std::function<std::string(std::string)> Poke32(size_t at, uint32_t v) {
    return [at, v](std::string s) {
        Put32(s, at, v);
        return s;
    };
}
std::function<std::string(std::string)> Truncate(size_t size) {
    return [size](std::string s) {
        s.resize(size);
        return s;
    };
}

TEST_F(TdtReaderTest, DamagedFilesGiveAnError) {
    std::string good =
        foreigntest::ReadHexFixture(std::string(VL_SOURCE_DIR) + "/fixtures/one_record.tdt.hex");
    const DamageCase cases[] = {
        {"empty file", [](std::string) { return std::string(); }, foreign::kBadHeader},
        {"first magic", Poke(0, {0}), foreign::kBadHeader},
        {"reserved word", Poke(8, {1}), foreign::kBadHeader},
        {"other file kind", Poke(12, {3}), foreign::kBadHeader},
        {"newer version", Poke(14, {7}), foreign::kBadHeader},
        {"root past the end", Poke32(0x46, 0x10000), foreign::kDamagedFile},
        {"root not on a page", Poke32(0x46, 0xC01), foreign::kDamagedFile},
        {"tree too high", Poke(0x5A, {40}), foreign::kDamagedFile},
        {"height and page kind disagree", Poke(0x5A, {2}), foreign::kDamagedFile},
        {"truncated pages", Truncate(4000), foreign::kDamagedFile},
        {"page kind", Poke(0xC00, {0x80}), foreign::kDamagedFile},
        {"entry count past the page", Poke(0xC03, {0x40}), foreign::kDamagedFile},
        {"slot past the slot area", Poke(0x13FC, {0xF0, 7}), foreign::kDamagedFile},
        {"data length past its entry", Poke(0xC18, {0x40}), foreign::kDamagedFile},
        {"run past the block end", Poke(0xC2B, {0x7F}), foreign::kDamagedFile},
        {"packed length over 127", Poke(0xC27, {0x90}), foreign::kDamagedFile},
        {"no record set", Poke(0xC0E, {'X'}), foreign::kDamagedFile},
        {"field index over 44", Poke(0x428, {45}), foreign::kDamagedFile},
        {"record without end", Poke(0x447, {0x13}), foreign::kDamagedFile},
        {"listed record missing", Poke(0x40E, {6}), foreign::kMissingRecord},
    };
    for (const DamageCase &c : cases)
        EXPECT_EQ(OpenCode<TTandrelDatabase>(Write("bad.tdt", c.damage(good))), c.expected) << c.name;
    EXPECT_EQ(OpenCode<TTandrelDatabase>(fDir + "/absent.tdt"), foreign::kFileNotFound);
}

// Random damage of a small database never crashes, hangs or reads out of
// bounds (the sanitizer build runs this too); it opens or gives an error.
TEST_F(TdtReaderTest, RandomlyDamagedFilesOpenOrFailCleanly) {
    TdtWriter w;
    for (uint32_t id = 0; id < 40; ++id)
        w.AddRecord(id, ArchiveRecord(static_cast<uint16_t>(id % 30), id,
                                      {{1, "Smith, J.; Doe, A."},
                                       {4, CStyledString(std::string(150, 't'))},
                                       {20, "1999=x"},
                                       {45, "k1; k2"}}));
    w.AddRecordSet(0, {0, 3, 7, 11, 39});
    OpenRandomlyDamagedCopies<TTandrelDatabase>(w.Build(), "fuzz.tdt", 1234);
}

TEST(TdtBlocks, RunLengthForms) {
    std::array<uint8_t, 128> zeros{};
    EXPECT_EQ(tdttest::CompressBlock(zeros.data()), std::string("\0\0\x7f", 3));
    std::array<uint8_t, 128> out{};
    const uint8_t packed[] = {0, 0, 127};
    ASSERT_TRUE(tdt::ExpandBlock(packed, 3, out));
    EXPECT_EQ(out, zeros);
    std::array<uint8_t, 128> mixed{};
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(tdttest::CompressBlock(mixed.data()), ""); // stored raw
    const uint8_t tooLong[] = {1, 1, 200};
    EXPECT_FALSE(tdt::ExpandBlock(tooLong, 3, out));
    const uint8_t noCount[] = {1, 1};
    EXPECT_FALSE(tdt::ExpandBlock(noCount, 2, out));
    const uint8_t tooShort[] = {1, 2, 3};
    EXPECT_FALSE(tdt::ExpandBlock(tooShort, 3, out));
}

TEST(TdtBlocks, NextRecordIdWalksBitsAndBlocks) {
    tdt::RecordSet set;
    ASSERT_TRUE(tdt::ParseRecordSet(tdttest::ArchiveRecordSet({0, 5, 1030, 2047}), set));
    std::vector<int64_t> ids;
    for (int64_t id = set.NextRecordId(-1); id >= 0; id = set.NextRecordId(id))
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int64_t>{0, 5, 1030, 2047}));
}

} // namespace
