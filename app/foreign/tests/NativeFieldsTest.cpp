// What the adapter over the second sibling's databases gives beyond references:
// the record's own fields with their workform labels, and field RTF in the
// default font that the list of open databases hands to every database.
#include "ForeignTestSupport.h"
#include "QvlWriter.h"
#include "TdtWriter.h"
#include "database/access/CDBHDatabaseList.h"
#include "foreign/TQuiverlyDatabase.h"
#include "foreign/TTandrelDatabase.h"
#include "foreign/TdtWorkforms.h"

using foreigntest::TempFolder;
using tdttest::ArchiveRecord;
using tdttest::TdtWriter;

namespace {

// The tests share one small file, written afresh into the temporary folder by each test that needs
// it. WriteOneRecord needs the folder made by SetUp, so it can be called only from a running test.
class NativeFieldsTest : public TempFolder {
protected:
    // One record (id 7) of workform type 2: authors, a captioned field, the
    // title, the year; field 3 stays empty.
    std::string WriteOneRecord(const CStyledString &title = CStyledString("Tea")) {
        TdtWriter w;
        w.AddRecord(7, ArchiveRecord(2, 42, {{1, "Smith, J."}, {2, "editor"}, {4, title}, {20, "1999"}}));
        // The record set refers to the record by its id, 7. The adapter numbers records by
        // position, so the tests read it as record 1.
        w.AddRecordSet(0, {7});
        return Write("one.tdt", w.Build());
    }
};

// Native fields are listed in ascending order of their own numbers, each with the reference field
// it is converted to. The two numberings differ: authors go from 1 to 4, the title from 4 to 3.
TEST_F(NativeFieldsTest, WrittenFieldsReadBackWithTheirLabelsAndTargets) {
    TTandrelDatabase db;
    db.SetPath(WriteOneRecord());
    ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
    TAlienNativeFieldList list;
    TDBMRecNum rec(1);
    ASSERT_EQ(db.ReadNativeFields(rec, list), 0);
    EXPECT_EQ(list.kind, 6);
    EXPECT_EQ(list.typeCode, 2);
    EXPECT_EQ(list.refType, 1) << "workform 2 becomes a journal article";
    // The name, like the labels below, is compared with the workform tables themselves, so
    // rewording a table entry does not break the test.
    EXPECT_EQ(list.name, tdt::LoadAllWorkforms().Find(2).name);
    struct Expected {
        int field, target;
        const char *value;
    } expected[] = {
        {1, 4, "Smith, J."}, // authors
        {2, 6, "editor"},    // kept in the notes under its label: given as the notes field
        {4, 3, "Tea"},       // title
        {20, 5, "1999"},     // year
    };
    // An ASSERT, because the loop indexes the list by the expected count and would read past a
    // shorter one.
    ASSERT_EQ(list.fields.size(), std::size(expected)) << "empty fields are not listed";
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TAlienNativeFieldType &f = list.fields[i];
        EXPECT_EQ(f.field, expected[i].field);
        EXPECT_EQ(f.target, expected[i].target) << f.field;
        EXPECT_EQ(f.label, tdt::GetWorkformLabel(2, expected[i].field)) << f.field;
        EXPECT_EQ(f.value, expected[i].value) << f.field << ": plain in the text mode the keys were built in";
    }
}

// The text mode is state kept in the adapter between calls. Right after Open the values are plain;
// once a whole reference has been read they come out as RTF.
TEST_F(NativeFieldsTest, ValuesFollowTheConvertersTextModeAndBadPositionsFail) {
    TTandrelDatabase db;
    db.SetPath(WriteOneRecord());
    ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0);
    TDBMRecNum rec(1);
    TDBMReference ref;
    // This read has to come first, as it is what switches the mode. Without it the values would be
    // plain, as in the test above.
    ASSERT_EQ(db.ReadWholeReference(rec, ref), 0); // an RTF read
    TAlienNativeFieldList list;
    ASSERT_EQ(db.ReadNativeFields(rec, list), 0);
    ASSERT_FALSE(list.fields.empty());
    EXPECT_EQ(list.fields[0].value.rfind("{\\rtf", 0), 0u) << list.fields[0].value;

    // The file has one record, so 2 is just past the end. The list still holds the fields of the
    // read before, so finding it empty shows that the failed call cleared it.
    TDBMRecNum past(2);
    EXPECT_EQ(db.ReadNativeFields(past, list), foreign::kBadRecordPosition);
    EXPECT_EQ(list.kind, 6) << "the list is emptied and marked even when the read fails";
    EXPECT_TRUE(list.fields.empty());
}

// The title's RTF as the adapter writes it.
std::string TitleRTF(TDBMDataBase &db) {
    TDBMRecNum rec(1);
    TDBMReference ref;
    EXPECT_EQ(db.ReadWholeReference(rec, ref), 0);
    auto *title = dynamic_cast<TDBMStrFieldType *>(ref.GetField(3));
    // A missing title or one of another type gives an empty string, so the caller's search for RTF
    // words fails with a message and nothing is dereferenced.
    return title ? title->GetText() : std::string();
}

TEST_F(NativeFieldsTest, DefaultFontOfTheDatabaseGoesIntoTheWrittenRTF) {
    qvltest::QvlWriter qvl;
    qvl.Add({1, 1, {{4, "Tea", {}}}}); // a book whose title is "Tea"
    struct Case {
        const char *what;
        std::unique_ptr<TAlienFrame> db;
        std::string path;
    } cases[] = {
        {"second sibling", std::make_unique<TTandrelDatabase>(), WriteOneRecord()},
        {"first sibling", std::make_unique<TQuiverlyDatabase>(), Write("one.qvl", qvl.Build())},
    };
    // Taken by reference, since a Case owns its adapter through a unique_ptr and cannot be copied.
    for (Case &c : cases) {
        TAlienFrame &db = *c.db;
        db.SetPath(c.path);
        ASSERT_EQ(db.Open(TDBMDataBase::kReadOnly), 0) << c.what;
        std::string before = TitleRTF(db);
        EXPECT_NE(before.find("\\deff1\\"), std::string::npos) << c.what << ": " << before;

        RTFFontEntry courier;
        courier.faceName = "Courier New";
        const int index = db.AddFont(courier, 0);
        ASSERT_GE(index, 0) << c.what;
        EXPECT_EQ(db.AddFont(courier, 0), index) << c.what << ": a known face is found, not added again";
        // Font and size are changed while the database is open. The next read already uses them,
        // without reopening the file.
        db.SetDefaultFont(index, 0);
        db.SetFontSize(14, 0);
        EXPECT_EQ(db.GetDefaultFont(), index) << c.what;
        EXPECT_EQ(db.GetFontSize(), 14) << c.what;
        RTFFontEntry got;
        db.GetFont(index, got);
        EXPECT_EQ(got.faceName, "Courier New") << c.what;

        std::string after = TitleRTF(db);
        EXPECT_NE(after.find("\\deff2\\"), std::string::npos) << c.what << ": Courier New is font 2: " << after;
        // RTF counts font sizes in half points, so 14 points is written as \fs28. It must follow
        // \plain, which resets the character formatting.
        EXPECT_NE(after.find("\\pard\\plain\r\n\\fs28\r\n"), std::string::npos) << c.what << ": " << after;
        db.Close();
    }
}

TEST_F(NativeFieldsTest, ListOfOpenDatabasesHandsItsDefaultFontToTheAdapter) {
    CDBHDatabaseList list(fDir);
    // Set before any database is in the list, so the font can reach the adapter only by being
    // handed over when it is added.
    list.ChangeDefaultFont("Times New Roman", 11);
    auto owned = std::make_unique<TTandrelDatabase>();
    // The plain pointer is taken before ownership moves away, as owned is empty afterwards. It
    // stays usable because both the engine pointer and the list live to the end of the test.
    TTandrelDatabase *db = owned.get();
    db->SetPath(WriteOneRecord());
    std::unique_ptr<TDBMDataBase> engine = std::move(owned);
    WORD_ID id = CDBHDatabaseList::kNoId;
    // The test never calls Open itself; after this call the adapter can be read. The 11 points set
    // earlier appear as \fs22.
    ASSERT_EQ(list.AddEngineDatabase(engine, id), 0);
    std::string rtf = TitleRTF(*db);
    EXPECT_NE(rtf.find("\\deff6\\"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\fs22"), std::string::npos) << rtf;

    // Now the database is already in the list, so the change has to be passed on to it: 9 points
    // become \fs18.
    list.ChangeDefaultFont("Courier New", 9);
    rtf = TitleRTF(*db);
    EXPECT_NE(rtf.find("\\deff2\\"), std::string::npos) << "a changed font reaches the open database: " << rtf;
    EXPECT_NE(rtf.find("\\fs18"), std::string::npos) << rtf;
}

} // namespace
