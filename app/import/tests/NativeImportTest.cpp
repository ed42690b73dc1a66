// Imports through the shipped filters into the real native database: a new
// database in a scratch folder receives the VUZ and MEDLINE samples, is
// closed and opened again, and every field is read back from the stored
// references (a UTF-8 MEDLINE file arrives in Windows-1252); a range import
// writes its log; a read-only database refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CapParse.h"
#include "CapShippedFilters.h"
#include "CapStatus.h"
#include "ImportTestEnv.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCodes.h"
#include "kf_engine.h"

using namespace importtest;

namespace {

std::string Plain(const TDBMString &s) {
    TDBMString plain;
    s.GetPlainText(plain, 1, 0);
    return plain;
}

// A field as text: term lists joined with "; ", dates as year/month/day/other.
std::string FieldText(const TDBMReference &ref, int field) {
    const TDBMBaseRefFieldType *value = ref.GetField(field);
    if (!value || value->IsEmpty())
        return std::string();
    if (auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(value)) {
        std::string out;
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *term = list->GetTerm(i))
                out += (out.empty() ? "" : "; ") + Plain(term->GetText());
        return out;
    }
    if (auto *date = dynamic_cast<const TDBMPubDateType *>(value))
        return importtest::DateText(date->GetDate());
    std::string out;
    value->GetPlainText(out);
    return out;
}

// Each field of `expected` holds its text in `ref` (as FieldText gives it).
void ExpectFieldTexts(const TDBMReference &ref,
                      std::initializer_list<std::pair<int, const char *>> expected) {
    for (const auto &[field, text] : expected)
        EXPECT_EQ(FieldText(ref, field), text) << "field " << field;
}
// The same, a failure naming the line of the call and the reference.
#define EXPECT_FIELDS(ref, ...)                                                                              \
    do {                                                                                                     \
        SCOPED_TRACE(#ref);                                                                                  \
        ExpectFieldTexts(ref, __VA_ARGS__);                                                                  \
    } while (0)

class NativeImport : public ImportEnv {
protected:
    void SetUp() override {
        ImportEnv::SetUp();
        SetSharingMode(1);
        base = Path("Refs");
    }

    // A new native database, open for exclusive use.
    std::unique_ptr<TZorlDataBase> CreateDatabase() {
        auto db = std::make_unique<TZorlDataBase>();
        db->SetPath(base);
        int rc = db->Create(TDBMDataBase::kReadWriteExclusive);
        EXPECT_EQ(rc, 0) << "the native database could not be created";
        return rc == 0 ? std::move(db) : nullptr;
    }

    std::unique_ptr<TZorlDataBase> OpenDatabase(int mode) {
        auto db = std::make_unique<TZorlDataBase>();
        db->SetPath(base);
        int rc = db->Open(mode);
        EXPECT_EQ(rc, 0) << "the native database could not be opened again";
        return rc == 0 ? std::move(db) : nullptr;
    }

    using Refs = std::map<std::string, std::unique_ptr<TDBMReference>>;

    // Every stored reference, by its title.
    Refs ReadBack(TZorlDataBase &db) {
        Refs refs;
        TDBMRecNum rec;
        for (int rc = db.GetFirstRecNum(rec, 0); rc == 0; rc = db.GetNextRecNum(rec, 0)) {
            auto ref = std::make_unique<TDBMReference>();
            TDBMRecNum r = rec;
            EXPECT_EQ(db.ReadWholeReference(r, *ref), 0) << "record " << rec.Get();
            std::string title = FieldText(*ref, 3);
            refs[title] = std::move(ref);
        }
        return refs;
    }

    // Imports test file `data` through a shipped filter into a new database with `parse`
    // (set up by the caller, read by it after), closes the database and reads every
    // reference back from it opened again.
    void ImportAndReopen(const char *filterFile, const char *data, CCapParse &parse,
                         std::unique_ptr<TZorlDataBase> &db, Refs &refs) {
        CCapService filter;
        ASSERT_EQ(filter.Load(Shipped(filterFile)), 0);
        {
            auto created = CreateDatabase();
            ASSERT_TRUE(created);
            ASSERT_EQ(parse.ImportFile(TestData(data), &filter, created.get()), 0);
            ASSERT_EQ(created->Close(), 0);
        }
        db = OpenDatabase(TDBMDataBase::kReadWriteExclusive);
        ASSERT_TRUE(db);
        refs = ReadBack(*db);
    }

    std::string base;
};

TEST_F(NativeImport, VuzFileStoredAndReadBackAfterReopening) {
    CCapParse parse;
    parse.fSortKeywords = 0;
    std::unique_ptr<TZorlDataBase> db;
    Refs refs;
    ASSERT_NO_FATAL_FAILURE(ImportAndReopen(kVuzFilterFile, "six.vuz", parse, db, refs));
    EXPECT_EQ(parse.Imported(), 6);
    EXPECT_EQ(parse.Processed(), 6);
    EXPECT_EQ(db->GetRecordCount(), 6u);
    ASSERT_EQ(refs.size(), 6u);

    ASSERT_TRUE(refs.count("THE EFFECT OF HEAT ON DNA"));
    const TDBMReference &first = *refs["THE EFFECT OF HEAT ON DNA"];
    EXPECT_EQ(first.GetRefType(), 1);
    EXPECT_FIELDS(first, {{2, "17"},
                          {4, "Smith,John R.; Doe,J."},
                          {5, "1998/5/12/"},
                          {7, "heart disease; Lung"},
                          {9, "1234"},
                          {10, "1256"}, // the end page completed from the start page
                          {11, "Journal of Thermal Biology"},
                          {12, "23"},
                          {15, "4"},
                          {25, "Heat changes DNA. The second line of the abstract."}});

    ASSERT_TRUE(refs.count("A whole book"));
    const TDBMReference &book = *refs["A whole book"];
    EXPECT_EQ(book.GetRefType(), 2);
    EXPECT_FIELDS(book, {{4, "Brown,Alice"}, {16, "Boston"}, {17, "Example Press"}, {26, "0-000-00000-0"}});

    ASSERT_TRUE(refs.count("A chapter"));
    const TDBMReference &chapter = *refs["A chapter"];
    EXPECT_EQ(chapter.GetRefType(), 3);
    EXPECT_FIELDS(
        chapter, {{4, "Green,Peter Paul"}, {13, "The edited book"}, {14, "White,W."}, {9, "45"}, {10, "67"}});

    ASSERT_TRUE(refs.count("Fourth reference"));
    const TDBMReference &fourth = *refs["Fourth reference"];
    EXPECT_FIELDS(fourth, {{5, "2001///"},
                           {10, "05"}, // an end page below the start page stays as it is
                           {33, "http://example.org/a;http://example.org/b"}});

    ASSERT_TRUE(refs.count("A report"));
    EXPECT_EQ(refs["A report"]->GetRefType(), 24);
    EXPECT_EQ(FieldText(*refs["A report"], 5), "2003/11//");
    ASSERT_TRUE(refs.count("Unknown type goes to the generic type"));
    EXPECT_EQ(refs["Unknown type goes to the generic type"]->GetRefType(), 33);

    // The keys find what the import posted.
    TDBMSimpKey *authors = db->GetKey(TDBMDataBase::kKeyAllAuthors);
    ASSERT_NE(authors, nullptr);
    TDBMBasicSimpKeyType smith(TDBMString("Smith,John R."));
    ASSERT_EQ(authors->FindTermEqual(smith), 0);
    EXPECT_EQ(authors->CountRecordsOfTerm(smith), 1);
    TDBMSimpKey *ids = db->GetRefIDKey();
    ASSERT_NE(ids, nullptr);
    TDBMString id("17");
    TDBMRecNum idRec;
    EXPECT_EQ(ids->FindTermTextEqual(id, idRec), 0);
}

TEST_F(NativeImport, MedlineFileStoredAndReadBackAfterReopening) {
    CCapParse parse;
    std::unique_ptr<TZorlDataBase> db;
    Refs refs;
    ASSERT_NO_FATAL_FAILURE(ImportAndReopen(kMedlineFilterFile, "two.medline", parse, db, refs));
    EXPECT_EQ(parse.Imported(), 2);
    ASSERT_EQ(refs.size(), 2u);

    const std::string heart = "Heart failure in adults: a review of current treatment options";
    ASSERT_TRUE(refs.count(heart));
    const TDBMReference &first = *refs[heart];
    EXPECT_EQ(first.GetRefType(), 1);
    EXPECT_FIELDS(first,
                  {
                      {18, "11111111"},
                      {4, "Smith,J.R.; van der Berg,A."},
                      {5, "2001/1/15/"},
                      {9, "123"},
                      {10, "127"},
                      {11, "N Engl J Med"},
                      {12, "344"},
                      {15, "3"},
                      // The import's default keyword sort is the database's own, without regard to case.
                      {7, "cardiology; Heart Failure/therapy; Humans"},
                      {25, "Heart failure is common. Treatment has improved over the last decade."},
                      {31, "10.1000/hf.2001.1"},
                      {32, "Department of Medicine, Example University"},
                  });

    ASSERT_TRUE(refs.count("Lung function in athletes"));
    const TDBMReference &second = *refs["Lung function in athletes"];
    EXPECT_FIELDS(second, {{18, "22222222"},
                           {4, "Doe,J."},
                           {5, "1999///Spring"},
                           {9, "45"},
                           {10, ""},
                           {11, "Chest"},
                           {7, "Lung/physiology"}});
}

// The keyword scan adds the stored keywords a reference's text names; the list is sorted
// after the scan. The file's second import finds its keywords stored by the first (the
// first reference's abstract names "Algorithms", a keyword of the third), so the scan adds
// them there, and the lists must still come out sorted.
TEST_F(NativeImport, KeywordsScannedInASecondImportAreSorted) {
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kMedlineFilterFile)), 0);
    auto db = CreateDatabase();
    ASSERT_TRUE(db);
    for (int pass = 0; pass < 2; ++pass) {
        CCapParse parse;
        ASSERT_EQ(parse.ImportFile(TestData("medline-2.txt"), &filter, db.get()), 0);
        ASSERT_EQ(parse.Imported(), 4);
    }
    ASSERT_EQ(db->Close(), 0);
    db = OpenDatabase(TDBMDataBase::kReadWriteExclusive);
    ASSERT_TRUE(db);
    size_t longer = 0, read = 0;
    std::map<std::string, size_t> firstCount;
    TDBMRecNum rec;
    for (int rc = db->GetFirstRecNum(rec, 0); rc == 0; rc = db->GetNextRecNum(rec, 0), ++read) {
        TDBMReference ref;
        TDBMRecNum r = rec;
        ASSERT_EQ(db->ReadWholeReference(r, ref), 0);
        const std::string title = FieldText(ref, 3);
        auto *list = dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(7));
        ASSERT_NE(list, nullptr) << title;
        std::vector<std::string> folded;
        for (int i = 0; i <= list->GetLastIndex(); ++i)
            if (const TDBMBasicSimpKeyType *term = list->GetTerm(i)) {
                std::string text = Plain(term->GetText());
                for (char &c : text)
                    c = char(std::tolower(uint8_t(c)));
                folded.push_back(text);
            }
        EXPECT_TRUE(std::is_sorted(folded.begin(), folded.end())) << title << ": " << FieldText(ref, 7);
        auto [known, isNew] = firstCount.emplace(title, folded.size());
        if (!isNew && folded.size() > known->second)
            ++longer;
    }
    EXPECT_EQ(read, 8u);
    EXPECT_GT(longer, 0u) << "the second import's scan added no keyword";
}

TEST_F(NativeImport, Utf8MedlineStoredInWindows1252) {
    CCapParse parse;
    std::unique_ptr<TZorlDataBase> db;
    Refs refs;
    ASSERT_NO_FATAL_FAILURE(ImportAndReopen(kMedlineFilterFile, "utf8.medline", parse, db, refs));
    ASSERT_EQ(refs.size(), 2u);
    const std::string title = "?-Synuclein and caf\xE9 ?-blockers";
    ASSERT_TRUE(refs.count(title));
    const TDBMReference &first = *refs[title];
    EXPECT_FIELDS(first, {{18, "33333333"}, // the file opens with "PMID- "
                          {4, "M\xFCller,H.J.; \xC5str\xF6m,K."},
                          {11, "Br\xFCn Med"},
                          {9, "101"},
                          {10, "109"},
                          {7, "\xC6sthetics"}});
    EXPECT_TRUE(refs.count("Na\xEFve models \x96 a review"));
    TDBMSimpKey *authors = db->GetKey(TDBMDataBase::kKeyAllAuthors);
    ASSERT_NE(authors, nullptr);
    TDBMBasicSimpKeyType mueller(TDBMString("M\xFCller,H.J."));
    EXPECT_EQ(authors->FindTermEqual(mueller), 0);
}

TEST_F(NativeImport, RangeImportWritesItsLog) {
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
    {
        auto db = CreateDatabase();
        ASSERT_TRUE(db);
        CCapLogFile log;
        CCapParse parse;
        parse.SetLog(&log);
        parse.SetRange(true, 3, 4);
        ASSERT_EQ(parse.ImportFile(TestData("six.vuz"), &filter, db.get()), 0);
        EXPECT_EQ(parse.Processed(), 4);
        EXPECT_EQ(parse.Imported(), 2);
        std::string text = ReadFile(CCapLogFile::GetPath());
        EXPECT_NE(text.find("\r\nDatabase: " + db->GetPathString() + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\r\n2 reference(s) imported out of 4\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\r\n*** Import successfully completed. ***\r\n"), std::string::npos) << text;
        ASSERT_EQ(db->Close(), 0);
    }
    auto db = OpenDatabase(TDBMDataBase::kReadWriteExclusive);
    ASSERT_TRUE(db);
    auto refs = ReadBack(*db);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_TRUE(refs.count("A chapter"));
    EXPECT_TRUE(refs.count("Fourth reference"));
}

TEST_F(NativeImport, ReadOnlyDatabaseIsRefusedWithoutLog) {
    {
        auto db = CreateDatabase();
        ASSERT_TRUE(db);
        ASSERT_EQ(db->Close(), 0);
    }
    auto db = OpenDatabase(TDBMDataBase::kReadOnly);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->IsReadOnly());
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
    CCapLogFile log;
    CCapParse parse;
    parse.SetLog(&log);
    EXPECT_EQ(parse.ImportFile(TestData("six.vuz"), &filter, db.get()), kCapDatabaseReadOnly);
    EXPECT_FALSE(std::filesystem::exists(CCapLogFile::GetPath()));
    EXPECT_FALSE(log.Written());
    EXPECT_EQ(db->GetRecordCount(), 0u);
}

} // namespace

// An import that fills the disk stops at the first refusal and says the disk is full; it
// counts only the references stored (whole batches before the refused one), and the database
// opens at once afterwards holding exactly those. A file at its largest size is named so.
TEST_F(NativeImport, AnImportThatFillsTheDiskCountsWhatWasStored) {
    std::string text, firstBatch;
    for (int i = 1; i <= 3000; ++i) {
        if (i == 1001)
            firstBatch = text;
        text += "TY  - JOUR\r\nID  - " + std::to_string(i) + "\r\nA1  - Author" + std::to_string(i) +
                ", A.\r\nT1  - Title " + std::to_string(i) + "\r\nN2  - ";
        for (int k = 0; k < 60; ++k)
            text += "abstract words " + std::to_string(i * 100 + k) + " ";
        text += "\r\nER  - \r\n\r\n";
    }
    const std::string data = Path("many.vuz"), probe = Path("probe.vuz");
    std::ofstream(data, std::ios::binary) << text;
    std::ofstream(probe, std::ios::binary) << firstBatch;
    auto sizes = [&] {
        return std::make_pair(std::filesystem::file_size(base + ".vld"),
                              std::filesystem::file_size(base + ".vlx"));
    };
    // What one batch of a thousand takes, so that the room left holds one and a half.
    uint64_t growth = 0, total = 0, largest = 0;
    {
        CCapService filter;
        ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
        CCapParse parse;
        auto db = CreateDatabase();
        ASSERT_TRUE(db);
        auto before = sizes();
        ASSERT_EQ(parse.ImportFile(probe, &filter, db.get()), 0);
        ASSERT_EQ(parse.Imported(), 1000);
        ASSERT_EQ(db->Close(), 0);
        auto after = sizes();
        growth = std::max(after.first - before.first, after.second - before.second);
        total = after.first - before.first + after.second - before.second;
        largest = std::max(before.first, before.second);
    }
    struct Case {
        const char *name;
        bool fileLimit;
        bool outer; // inside a write bracket of its own, as the import dialog holds one
        int expected;
        int imported;
    };
    const Case cases[] = {
        {"disk full", false, false, kCapDiskFull, 1000},
        {"file limit", true, false, kCapDatabaseFull, 1000},
        {"disk full, one outer bracket", false, true, kCapDiskFull, 0},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        std::filesystem::remove(base + ".vld");
        std::filesystem::remove(base + ".vlx");
        CCapService filter;
        ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
        CCapParse parse;
        {
            auto db = CreateDatabase();
            ASSERT_TRUE(db);
            if (t.fileLimit)
                KfSetFileEndLimit(uint32_t(largest + growth * 3 / 2));
            else
                KfSetWriteRoom(int64_t(total * 3 / 2));
            if (t.outer) {
                ASSERT_EQ(db->BeginWrite(), 0);
            }
            const int result = parse.ImportFile(data, &filter, db.get());
            if (t.outer) {
                EXPECT_EQ(db->EndWrite(), kZorlNoWriteRoom);
            }
            KfSetWriteRoom(-1);
            KfSetFileEndLimit(0);
            EXPECT_EQ(result, t.expected);
            EXPECT_EQ(parse.Imported(), t.imported);
            EXPECT_EQ(db->GetRecordCount(), uint32_t(t.imported));
            ASSERT_EQ(db->Close(), 0);
        }
        auto db = OpenDatabase(TDBMDataBase::kReadWriteExclusive);
        ASSERT_TRUE(db);
        EXPECT_EQ(db->GetRecordCount(), uint32_t(parse.Imported()));
        Refs refs = ReadBack(*db);
        EXPECT_EQ(refs.size(), size_t(parse.Imported()));
        EXPECT_EQ(refs.count("Title 1000"), size_t(t.imported >= 1000));
        EXPECT_FALSE(refs.count("Title 1001"));
        EXPECT_EQ(db->Close(), 0);
    }
}
