// The first sibling product's libraries read through the read-only adapter.
#include <functional>
#include <set>

#include "ForeignTestSupport.h"
#include "QvlWriter.h"
#include "database/model/TDBMReference.h"
#include "foreign/ForeignDump.h"
#include "foreign/QuiverlyConverter.h"
#include "foreign/QvlRefTypes.h"
#include "foreign/SiblingConvert.h"
#include "foreign/TQuiverlyDatabase.h"

using foreigntest::Dump;
using foreigntest::DumpIndexedAnew;
using foreigntest::ExpectSecondDumpFromCache;
using foreigntest::OpenCode;
using foreigntest::TempFolder;
using qvltest::QvlWriter;

namespace {

std::string Fixture() {
    return foreigntest::ReadHexFixture(std::string(VL_SOURCE_DIR) + "/fixtures/one_record.qvl.hex");
}

// The record of the hand-written fixture, as the writer takes it.
qvltest::Record FixtureRecord() {
    return {1,
            0,
            {{2, "Smith, J.", {}},
             {3, "1999", {}},
             {4, "Tea and cake", {{0, 20, 0x01, 12}, {4, 0, 0, 0}}},
             {6, "Caf\x8e", {}},
             {15,
              "tea; \xd2"
              "cake\xd3",
              {}},
             {0, "x", {}},
             {29, "AJ", {}},
             {5, "10-20", {}}}};
}

const char *const kFixtureReferences = "%0 Journal\n"
                                       "%F 1\n"
                                       "%T Tea and cake\n"
                                       "%A Smith,J.\n"
                                       "%D 1999\n"
                                       "%Z Alternate Journal: AJ\n"
                                       "%K tea\n"
                                       "%K \x93"
                                       "cake\x94\n"
                                       "%W 2\n"
                                       "%P 10\n";

class QvlReaderTest : public TempFolder {};

TEST_F(QvlReaderTest, HandWrittenFixtureReadsIntoItsReference) {
    std::string bytes = Fixture();
    ASSERT_EQ(bytes.size(), 2048u);
    std::string dump = Dump(Write("one.qvl", bytes));
    EXPECT_EQ(dump.substr(0, dump.find("\n\n") + 2).substr(0, std::string(kFixtureReferences).size()),
              kFixtureReferences)
        << dump;
    EXPECT_NE(dump.find("%J Caf\xe9\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("# authors\nSmith,J.\t1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("# years\n1999\t1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("# journals\nCaf\xe9\t1\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("# reference IDs\n1\t1\n"), std::string::npos) << dump;
}

TEST_F(QvlReaderTest, WriterLaysOutTheFixtureByteForByte) {
    QvlWriter w;
    w.Add(FixtureRecord());
    std::string made = w.Build();
    EXPECT_EQ(made, Fixture());
    EXPECT_EQ(Dump(Write("made.qvl", made)), Dump(Write("one.qvl", Fixture())));
}

TEST_F(QvlReaderTest, StyleRunsBecomeRunsOfTheStyledText) {
    qvl::CQVReference ref;
    std::string bytes = qvltest::EncodeRecord(
        {1, 0, {{4, "Hello world!", {{0, 21, 0x02 | 0x20, 10}, {5, 23, 0x40, 9}}}, {2, "abc", {}}}});
    ASSERT_TRUE(qvl::ParseRecord(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), ref));
    const CStyledString &title = ref.slots[2];
    ASSERT_EQ(title.GetRunCount(), 2);
    EXPECT_EQ(title.GetRuns()[0].length, 5);
    EXPECT_EQ(title.GetRuns()[0].flags, kStyleItalic | kStyleSuperscript);
    EXPECT_EQ(title.GetRuns()[0].size, 10);
    EXPECT_EQ(title.GetRunFace(0), "Arial");
    EXPECT_EQ(title.GetRuns()[1].length, 7);
    EXPECT_EQ(title.GetRuns()[1].flags, kStyleSubscript);
    EXPECT_EQ(title.GetRunFace(1), "Symbol");
    // A field without runs gets one plain run.
    ASSERT_EQ(ref.slots[0].GetRunCount(), 1);
    EXPECT_TRUE(ref.slots[0].GetRuns()[0].IsPlain());
}

TEST_F(QvlReaderTest, DroppedTagsAndPaddingAfterOddTexts) {
    qvl::CQVReference ref;
    std::string bytes = qvltest::EncodeRecord(
        {1, 0, {{0, "a", {}}, {1, "bcd", {}}, {40, "e", {}}, {99, "f", {}}, {3, "g", {}}}});
    ASSERT_TRUE(qvl::ParseRecord(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), ref));
    for (int s = 0; s < qvl::kSlotCount; ++s)
        EXPECT_EQ(ref.slots[static_cast<size_t>(s)].GetText(), s == 1 ? "g" : "") << s;
}

TEST(QvlCharacters, MacRomanMapsOneToOne) {
    std::set<int> seen;
    for (int c = 0; c < 256; ++c)
        seen.insert(qvl::MacToAnsi(static_cast<uint8_t>(c)));
    EXPECT_EQ(seen.size(), 256u);
    const std::pair<int, int> cases[] = {{'A', 'A'},  {0xDB, 164},  {0xA5, 149}, {0xD2, 147},
                                         {0xD3, 148}, {0x8E, 0xE9}, {0xAD, 128}, {0xFF, 190}};
    for (auto [mac, ansi] : cases)
        EXPECT_EQ(qvl::MacToAnsi(static_cast<uint8_t>(mac)), ansi) << mac;
}

TEST(QvlTypes, LabelsOfTheDefaultTypes) {
    const auto &server = qvl::CQVRefTypeServer::Instance();
    EXPECT_EQ(server.GetRefType(0).name, "Journal Article");
    EXPECT_EQ(server.GetRefType(0).labels[4], "Journal");
    EXPECT_EQ(server.GetRefType(0).labels[3], "");
    EXPECT_EQ(server.GetRefType(0).labels[2], "Title");
    EXPECT_EQ(server.GetRefType(17).labels[6], " ");
    EXPECT_EQ(server.GetRefType(24).name, "Unused 3");
    EXPECT_EQ(server.GetRefType(24).labels[36], "Custom6");
    EXPECT_EQ(server.GetRefType(31).name, "Generic");
    EXPECT_EQ(server.GetRefType(27).name, "Generic");
    for (int t :
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 31})
        EXPECT_NE(CQVReferenceConverter::RowFor(t), nullptr) << t;
    EXPECT_EQ(CQVReferenceConverter::RowFor(25), nullptr);
}

TEST_F(QvlReaderTest, RecordsByIdAndTheirErrors) {
    QvlWriter w;
    for (uint32_t id : {1u, 2u, 4u, 7u})
        w.Add({id, 1, {{4, "Title " + std::to_string(id), {}}}});
    std::string path = Write("ids.qvl", w.Build());
    qvl::CQVLibrary lib;
    ASSERT_EQ(lib.Open(path), 0);
    EXPECT_EQ(lib.Open(path), foreign::kReaderNotOpen);
    EXPECT_EQ(lib.GetRecordCount(), 4u);
    EXPECT_EQ(lib.GetMaxId(), 7u);
    qvl::CQVReference ref;
    ASSERT_EQ(lib.ReadRecord(7, ref), 0);
    EXPECT_EQ(ref.id, 7);
    EXPECT_EQ(ref.slots[2].GetText(), "Title 7");
    EXPECT_EQ(lib.ReadRecord(0, ref), qvl::kIdOutOfRange);
    EXPECT_EQ(lib.ReadRecord(8, ref), qvl::kIdOutOfRange);
    EXPECT_EQ(lib.ReadRecord(3, ref), qvl::kNoSuchRecord);
    lib.Close();
    EXPECT_EQ(lib.ReadRecord(1, ref), foreign::kReaderNotOpen);
    EXPECT_EQ(lib.GetRecordCount(), 0u);
}

TEST_F(QvlReaderTest, RecordsComeInBlockMapOrderOverSplitIndexAndEmptyChunks) {
    QvlWriter w;
    w.recordsPerChunk = 3;
    w.idIndexChunks = 2;
    w.emptyChunkFirst = true;
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 600; ++id) // 601 index entries: more than one block
        if (id % 5 != 0) {
            w.Add({id, 0, {{2, "Author" + std::to_string(id % 7) + ", A.", {}}}});
            ids.push_back(id);
        }
    std::string path = Write("split.qvl", w.Build());
    TQuiverlyDatabase db;
    db.SetPath(path);
    ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
    ASSERT_EQ(db.GetRecordCount(), ids.size());
    for (uint32_t p = 1; p <= db.GetRecordCount(); ++p)
        EXPECT_EQ(db.NativeId(p), ids[p - 1]);
    EXPECT_EQ(db.GetKey(TDBMDataBase::kKeyAllAuthors)->GetTermCount(), 7);
    TDBMRecNum rec(ids.size());
    TDBMReference ref;
    ASSERT_EQ(db.ReadWholeReference(rec, ref), 0);
    std::string id;
    ref.GetField(2)->GetPlainText(id);
    EXPECT_EQ(id, "599");
}

TEST_F(QvlReaderTest, EmptyLibraryOpensWithNoRecords) {
    std::string bytes = Fixture();
    bytes[19] = 1; // subtracted number 1: the header's count is 0
    TQuiverlyDatabase db;
    db.SetPath(Write("empty.qvl", bytes));
    ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
    EXPECT_EQ(db.GetRecordCount(), 0u);
    TDBMRecNum rec;
    EXPECT_EQ(db.GetFirstRecNum(rec, 0), foreign::kNoFirstRecord);
}

// More records than 16 bits count: every one is read, the last keeps its own text.
TEST_F(QvlReaderTest, SeventyThousandRecords) {
    QvlWriter w;
    constexpr uint32_t kCount = 70000;
    for (uint32_t id = 1; id <= kCount; ++id)
        w.Add({id,
               0,
               {{2, "Author" + std::to_string(id % 1000) + ", B.", {}},
                {3, std::to_string(1900 + id % 100), {}},
                {4, "T" + std::to_string(id), {}}}});
    std::string path = Write("big.qvl", w.Build());
    for (bool cached : {false, true}) {
        TQuiverlyDatabase db;
        db.SetPath(path);
        ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
        EXPECT_EQ(db.KeysFromCache(), cached);
        ASSERT_EQ(db.GetRecordCount(), kCount);
        EXPECT_EQ(db.Reader().GetRecordCount(), kCount);
        TDBMSimpKey *ids = db.GetKey(TDBMDataBase::kKeyRefIDs);
        ASSERT_EQ(ids->GetTermCount(), static_cast<int>(kCount));
        // The last term was first fed by a record past 65,535: its text is its own.
        TDBMString text;
        TDBMRecNum handle, hit;
        ASSERT_EQ(ids->GetTermTextAt(static_cast<int>(kCount) - 1, text, handle), 0);
        EXPECT_EQ(text.GetString(), "70000");
        ASSERT_EQ(ids->GetFirstRecordOfTermNumber(handle, hit), 0);
        EXPECT_EQ(hit.Get(), kCount);
        TDBMRecNum last(kCount);
        TDBMReference ref;
        ASSERT_EQ(db.ReadWholeReference(last, ref), 0);
        std::string title;
        ref.GetField(3)->GetPlainText(title);
        EXPECT_EQ(title, "T70000");
        EXPECT_EQ(db.GetKey(TDBMDataBase::kKeyAllAuthors)->GetTermCount(), 1000);
        db.Close();
    }
}

TEST_F(QvlReaderTest, KeyCacheGivesTheSameOutputAndAChangedSourceInvalidatesIt) {
    std::string path = Write("cached.qvl", Fixture());
    ExpectSecondDumpFromCache(path);
    QvlWriter w;
    w.Add({1, 0, {{2, "Jones, K.", {}}}});
    Write("cached.qvl", w.Build() + std::string(512, '\0'));
    std::string changed = DumpIndexedAnew(path);
    EXPECT_NE(changed.find("Jones,K.\t1"), std::string::npos);
    EXPECT_EQ(changed.find("Smith"), std::string::npos);
}

struct DamageCase {
    const char *name;
    std::function<void(std::string &)> damage;
    int expected;
};

TEST_F(QvlReaderTest, DamagedFilesGiveAnError) {
    const DamageCase cases[] = {
        {"empty file", [](std::string &s) { s.clear(); }, foreign::kDamagedFile},
        {"header only", [](std::string &s) { s.resize(512); }, foreign::kDamagedFile},
        {"map past the end", [](std::string &s) { s[3] = 9; }, foreign::kDamagedFile},
        {"map too long", [](std::string &s) { s[5] = 40; }, foreign::kDamagedFile},
        {"count above the highest id", [](std::string &s) { s[19] = 2; }, foreign::kDamagedFile},
        {"highest id past the file", [](std::string &s) { s[12] = 0x7F; }, foreign::kDamagedFile},
        {"index chunk too short for its ids",
         [](std::string &s) {
             s[15] = 0x02;
             s[14] = 0x01;
         },
         foreign::kDamagedFile},
        {"index names a map entry past the map", [](std::string &s) { s[0x403] = 0x60; },
         foreign::kDamagedFile},
        {"index names a chunk of another kind", [](std::string &s) { s[0x403] = 2; }, foreign::kDamagedFile},
        {"data chunk past the end", [](std::string &s) { s[0x213] = 9; }, foreign::kDamagedFile},
        {"data chunk without blocks", [](std::string &s) { s[0x215] = 0; }, foreign::kDamagedFile},
        {"more than 85 records", [](std::string &s) { s[0x601] = 86; }, foreign::kDamagedFile},
        {"records into the directory", [](std::string &s) { s[0x606] = 2; }, foreign::kDamagedFile},
        {"index entry with no record in its chunk", [](std::string &s) { s[0x605] = 2; },
         foreign::kDamagedFile},
        {"field length past the record", [](std::string &s) { s[0x774] = 1; }, foreign::kDamagedFile},
        {"field length below its text", [](std::string &s) { s[0x775] = 0x08; }, foreign::kDamagedFile},
        {"text length past the field", [](std::string &s) { s[0x777] = 0x40; }, foreign::kDamagedFile},
        {"run count past the field", [](std::string &s) { s[0x79F] = 9; }, foreign::kDamagedFile},
        {"truncated record", [](std::string &s) { s.resize(0x7F0); }, foreign::kDamagedFile},
    };
    for (const DamageCase &c : cases) {
        std::string bytes = Fixture();
        c.damage(bytes);
        EXPECT_EQ(OpenCode<TQuiverlyDatabase>(Write("bad.qvl", bytes)), c.expected) << c.name;
    }
    EXPECT_EQ(OpenCode<TQuiverlyDatabase>(fDir + "/absent.qvl"), foreign::kFileNotFound);
}

// Random damage never crashes, hangs or reads out of bounds (the sanitizer
// build runs this too): the library opens or gives an error.
TEST_F(QvlReaderTest, RandomlyDamagedFilesOpenOrFailCleanly) {
    QvlWriter w;
    w.recordsPerChunk = 4;
    for (uint32_t id = 1; id <= 30; ++id)
        w.Add({id,
               static_cast<uint16_t>(id % 33),
               {{2, "Smith, J.\rDoe, A.", {}},
                {4, std::string(150, 't'), {{0, 20, 1, 12}, {70, 0, 0, 0}}},
                {3, "1999", {}},
                {15, "k1; k2/k3", {}}}});
    OpenRandomlyDamagedCopies<TQuiverlyDatabase>(w.Build(), "fuzz.qvl", 99);
}

// ---- conversion ----

std::string FieldText(const TDBMReference &ref, int field, int term = -1) {
    const TDBMBaseRefFieldType *value = ref.GetField(field);
    if (!value)
        return "<none>";
    if (term >= 0) {
        const auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value);
        const TDBMBasicSimpKeyType *t = list ? list->GetTerm(term) : nullptr;
        return t ? t->GetText() : "<none>";
    }
    std::string text;
    value->GetPlainText(text);
    return text;
}

TDBMReference Converted(const qvltest::Record &r) {
    std::string bytes = qvltest::EncodeRecord(r);
    qvl::CQVReference native;
    EXPECT_TRUE(qvl::ParseRecord(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), native));
    native.id = r.id;
    TDBMRefRequest all;
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
        all.Set(f, 255);
    TDBMReference out;
    CQVReferenceConverter().Convert(native, out, all, foreign::kTextPlainUnlessStyled, 2);
    return out;
}

TEST(QvlConverter, AuthorsKeywordsPagesAndIds) {
    TDBMReference ref = Converted(
        {7,
         0,
         {{2, "John Smith\rAcme Corp,\rDoe, Jane Q\r*Star, A.", {}}, {15, "one;two/three\\four,five", {}}}});
    EXPECT_EQ(FieldText(ref, 2), "7");
    EXPECT_EQ(FieldText(ref, 4, 0), "Smith,John");
    EXPECT_EQ(FieldText(ref, 4, 1), "=Acme Corp");
    EXPECT_EQ(FieldText(ref, 4, 2), "Doe,Jane Q.");
    EXPECT_EQ(FieldText(ref, 4, 3), "Star,A.");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FieldText(ref, 7, i), (std::vector<std::string>{"one", "two", "three", "four", "five"})[i]);
}

TEST(QvlConverter, UnknownTypeKeepsNoFieldsAndGenericKeepsTheRest) {
    TDBMReference unknown = Converted({3, 27, {{4, "Lost", {}}}});
    EXPECT_EQ(unknown.GetRefType(), 33);
    EXPECT_EQ(FieldText(unknown, 3), "<none>");
    TDBMReference generic = Converted({3, 31, {{4, "Kept", {}}, {29, "Other", {}}}});
    EXPECT_EQ(generic.GetRefType(), 33);
    EXPECT_EQ(FieldText(generic, 3), "Kept");
    EXPECT_EQ(FieldText(generic, 6), "Alternate Title: Other");
}

} // namespace
