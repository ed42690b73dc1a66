// The native definition: the built-in image, parsing and writing images, export and import
// files, malformed images, the upgrade of old names, default field definitions and the
// shared valid-character tables.
#include <gtest/gtest.h>

#include "RTFValidChars.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDataBase.h"
#include "database/testsupport/ZorlTestSupport.h"

namespace {

std::string FieldLabel(const TDBMDatabaseDef &def, int type, int field) {
    const TDBMRefDefType *t = def.GetRefType(type);
    const TDBMFieldDefType *f = t ? t->GetField(field) : nullptr;
    return f ? f->GetLabel() : std::string("<none>");
}

TEST(ZorlDefinitionTest, BuiltInImageParsesToThirtyFiveTypes) {
    const std::vector<uint8_t> &image = ZorlBuiltInDefinitionImage();
    // The exact byte count is pinned because the parser refuses an image that is one byte longer
    // or shorter.
    EXPECT_EQ(image.size(), 32861u);
    TZorlDBMDbDef def(nullptr, nullptr);
    ASSERT_EQ(def.LoadBuiltIn(), 0);
    for (int t = 1; t <= 35; ++t) {
        const TDBMRefDefType *type = def.GetRefType(t);
        ASSERT_NE(type, nullptr) << t;
        EXPECT_EQ(type->GetInUse(), 1);
        // Fields 1 to 37 exist in all 35 types, also where a type does not use them: field 11 of
        // type 2 is present here although its in-use flag is 0 below.
        for (int f = 1; f <= 37; ++f)
            EXPECT_TRUE(type->HasField(f)) << t << "/" << f;
    }
    std::string text;
    EXPECT_EQ(def.GetRefType(1)->GetLabel(), "Journal");
    EXPECT_EQ(def.GetRefType(33)->GetLabel(), "Generic");
    EXPECT_EQ(FieldLabel(def, 33, 35), "Link to Full-text ");
    EXPECT_EQ(FieldLabel(def, 27, 30), "Playing Time");
    // The caller's string is passed in for the text and the result is compared directly. Status 0
    // has no wording and gives an empty string.
    EXPECT_EQ(def.GetReprintStatusText(text, 2), "Not in File");
    EXPECT_EQ(def.GetReprintStatusText(text, 0), "");
    EXPECT_EQ(def.GetPeriodicalFormName(text, 1, 1), "Std. Abrev.");
    EXPECT_EQ(def.GetPeriodicalFormName(text, 3, 0), "User Abbreviation Two");
    EXPECT_EQ(def.GetKeyListLabel(6), "Pub. Dates");
    // Field members from the field number, the type's exceptions.
    const TDBMFieldDefType *refId = def.GetRefType(1)->GetField(2);
    // 234 is the built-in definition's limit for field 2. A default field definition made by
    // MakeDefaultFieldDef gives the same field 255, so the two must not be mixed up.
    EXPECT_EQ(refId->GetMaxLength(), 234);
    EXPECT_EQ(refId->GetKeyKind(), 7);
    EXPECT_EQ(def.GetRefType(1)->GetField(4)->GetIsAuthorField(), 1);
    // Whether a field is required depends on the type as well as the number: field 5 is required
    // in type 2 but not in type 33, and field 11 in type 16 but not in type 2.
    EXPECT_EQ(def.GetRefType(33)->GetField(5)->GetIsRequired(), 0);
    EXPECT_EQ(def.GetRefType(2)->GetField(5)->GetIsRequired(), 1);
    EXPECT_EQ(def.GetRefType(16)->GetField(11)->GetIsRequired(), 1);
    EXPECT_EQ(def.GetRefType(2)->GetField(11)->GetIsRequired(), 0);
    EXPECT_EQ(def.GetRefType(2)->GetField(11)->GetInUse(), 0);
    // GetFieldAt turns a position into a field number, and the order differs by type: position 6
    // holds field 33 in type 2, but field 6 in type 33.
    EXPECT_EQ(def.GetRefType(2)->GetFieldAt(6), 33);
    EXPECT_EQ(def.GetRefType(33)->GetFieldAt(6), 6);
    // These compare pointers, not contents: a field refers to one of the shared tables and has no
    // copy of its own.
    EXPECT_EQ(def.GetRefType(1)->GetField(1)->GetCharSet(), TZorlDBMDbDef::GetValidCharTable(3));
    EXPECT_EQ(def.GetRefType(1)->GetField(2)->GetCharSet(), TZorlDBMDbDef::GetValidCharTable(2));
}

TEST(ZorlDefinitionTest, WritingTheBuiltInDefinitionGivesTheSameBytes) {
    TZorlDBMDbDef def(nullptr, nullptr);
    ASSERT_EQ(def.LoadBuiltIn(), 0);
    std::vector<uint8_t> image;
    // Starts at -1 so that the 0 checked below must have been set by WriteImage.
    int code = -1;
    def.WriteImage(image, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(image, ZorlBuiltInDefinitionImage());
}

TEST(ZorlDefinitionTest, ExportThenImportIsByteIdentical) {
    ZorlScratch scratch;
    TZorlDBMDbDef def(nullptr, nullptr);
    ASSERT_EQ(def.LoadBuiltIn(), 0);
    // One type label and one field label are changed, so the import cannot pass by merely giving
    // back the built-in names.
    def.GetRefType(5)->SetLabel("My Own Type");
    def.GetRefType(5)->GetField(18)->SetLabel("Shelf");
    ASSERT_EQ(def.ExportToFile(scratch.Path("one.def")), 0);

    TZorlDBMDbDef other(nullptr, nullptr);
    ASSERT_EQ(other.ImportFromFile(scratch.Path("one.def")), 0);
    EXPECT_EQ(other.GetRefType(5)->GetLabel(), "My Own Type");
    EXPECT_EQ(FieldLabel(other, 5, 18), "Shelf");
    // Exporting what was imported and comparing the files also covers the members that the two
    // label checks above do not look at.
    ASSERT_EQ(other.ExportToFile(scratch.Path("two.def")), 0);
    EXPECT_EQ(ReadAll(scratch.Path("one.def")), ReadAll(scratch.Path("two.def")));

    // Reading and writing fail with codes of their own: 12039 for a file that is not there, 12040
    // for a target whose folders do not exist.
    EXPECT_EQ(other.ImportFromFile(scratch.Path("missing.def")), 12039);
    EXPECT_EQ(other.ExportToFile(scratch.Path("no/such/folder.def")), 12040);
}

TEST(ZorlDefinitionTest, MalformedImagesAreRefused) {
    const std::vector<uint8_t> &good = ZorlBuiltInDefinitionImage();
    struct Case {
        const char *name;
        std::vector<uint8_t> image;
    };
    // The length must match exactly. A trailing byte after an otherwise good image is refused just
    // like a missing last byte.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> wrongKind = good;
    // Only the byte at offset 4 changes and the length stays right, so the refusal has to come
    // from the value itself.
    wrongKind[4] = 5;
    // The data pointer of an empty vector may be null, so this case hands ParseImage a size of 0
    // and possibly no buffer at all.
    std::vector<uint8_t> empty;
    const Case cases[] = {
        {"one byte more", longer}, {"one byte less", shorter}, {"wrong kind", wrongKind}, {"empty", empty}};
    for (const Case &c : cases) {
        // A new definition for each case keeps one refused image from influencing the next.
        TZorlDBMDbDef def(nullptr, nullptr);
        int code = 0;
        def.ParseImage(c.image.data(), c.image.size(), code);
        EXPECT_EQ(code, 12001) << c.name;
    }
}

TEST(ZorlDefinitionTest, ATypeTwiceIsRefusedAndTheFirstStays) {
    TZorlDBMDbDef def(nullptr, nullptr);
    ASSERT_EQ(def.LoadBuiltIn(), 0);
    // Type 8 becomes a second type 7.
    def.GetRefType(7)->SetLabel("First Seven");
    std::vector<uint8_t> image;
    int code = 0;
    def.WriteImage(image, code);
    ASSERT_EQ(code, 0);
    // Find type 8's record: its number byte is followed by inUse 1 and its label.
    const std::string label = "Audiovisual Material";
    // The iterator lands on the first letter of the label, so at - 1 is the inUse byte and at - 2
    // the type number. This relies on the label's text not occurring earlier in the image.
    auto at = std::search(image.begin(), image.end(), label.begin(), label.end());
    ASSERT_NE(at, image.end());
    *(at - 2) = 7;
    // Parsing into a fresh definition matters: type 8 can then be absent only because no record
    // with that number was read.
    TZorlDBMDbDef parsed(nullptr, nullptr);
    parsed.ParseImage(image.data(), image.size(), code);
    EXPECT_EQ(code, 12001);
    // A refusal does not empty the definition. What was parsed before the bad record stays, so a
    // caller has to look at the code and not at whether types are present.
    ASSERT_NE(parsed.GetRefType(7), nullptr);
    EXPECT_EQ(parsed.GetRefType(7)->GetLabel(), "First Seven");
    EXPECT_EQ(parsed.GetRefType(8), nullptr);
}

TEST(ZorlDefinitionTest, FieldTwoAlwaysReadsWithLength234) {
    TZorlDBMDbDef def(nullptr, nullptr);
    ASSERT_EQ(def.LoadBuiltIn(), 0);
    // 17 is a value that field 2 must not keep. After writing and parsing, it has to be 234 again.
    def.GetRefType(3)->GetField(2)->SetMaxLength(17);
    std::vector<uint8_t> image;
    int code = 0;
    def.WriteImage(image, code);
    // The image is parsed into the same object that still holds 17, so parsing must replace the
    // members already there.
    def.ParseImage(image.data(), image.size(), code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(def.GetRefType(3)->GetField(2)->GetMaxLength(), 234);
}

TEST(ZorlDefinitionTest, OldNamesAreUpgradedOnceAndUserLabelsKeptAfterwards) {
    ZorlScratch scratch;
    TZorlDBMDbDef old(nullptr, nullptr);
    ASSERT_EQ(old.LoadBuiltIn(), 0);
    old.GetRefType(13)->SetLabel("Data File");
    old.GetRefType(13)->GetField(4)->SetLabel("Owner");
    // The old name goes into field 34 of every type, and type 2 is checked later, so the upgrade
    // is seen to reach beyond type 13.
    for (int t = 1; t <= 35; ++t)
        old.GetRefType(t)->GetField(34)->SetLabel("Link to PDF");
    ASSERT_EQ(old.ExportToFile(scratch.Path("old.def")), 0);

    // Reading the old definition upgrades it.
    TZorlDBMDbDef def(nullptr, nullptr);
    ASSERT_EQ(def.ImportFromFile(scratch.Path("old.def")), 0);
    // ImportFromFile has done the upgrade by the time it returns; no further call is needed.
    EXPECT_EQ(def.GetRefType(13)->GetLabel(), "Grant");
    EXPECT_EQ(FieldLabel(def, 13, 4), "Investigators");
    EXPECT_EQ(FieldLabel(def, 2, 34), "File Attachments");

    // Once upgraded, what the user chooses is written and read as it is.
    def.GetRefType(13)->GetField(4)->SetLabel("Principal Investigator");
    // These labels differ from the upgraded names on purpose. If the upgrade ran again on the new
    // file, "Principal Investigator" could fall back to "Investigators".
    def.GetRefType(1)->GetField(13)->SetLabel("Meeting");
    def.GetRefType(6)->GetField(34)->SetLabel("Scans");
    ASSERT_EQ(def.ExportToFile(scratch.Path("new.def")), 0);
    TZorlDBMDbDef again(nullptr, nullptr);
    ASSERT_EQ(again.ImportFromFile(scratch.Path("new.def")), 0);
    EXPECT_EQ(FieldLabel(again, 13, 4), "Principal Investigator");
    EXPECT_EQ(FieldLabel(again, 1, 13), "Meeting");
    EXPECT_EQ(FieldLabel(again, 6, 34), "Scans");
    EXPECT_FALSE(again.NeedsUpgrade());
}

TEST(ZorlDefinitionTest, DefaultFieldDefinitionsFollowTheFieldNumber) {
    TZorlDBMDbDef holder(nullptr, nullptr); // keeps the shared tables alive
    struct Case {
        int field;
        int kind;
        int keyKind;
        int maxLength;
        int table;
        const char *label;
    };
    // Fields of one value kind can differ in their key: 4 and 7 are both kind 3 but have key kinds
    // 8 and 2, and of the two year fields 5 and 28 only 5 has a key. Kinds 1, 5 and 9 have length
    // 0, the others here 255.
    const Case cases[] = {
        {1, 1, 0, 0, 3, "Field 1 (RefType)"},     {2, 2, 7, 255, 2, "Field 2 (RefLabel)"},
        {4, 3, 8, 255, 0, "Field 4 (SimpKey)"},   {7, 3, 2, 255, 0, "Field 7 (SimpKey)"},
        {5, 6, 6, 255, 1, "Field 5 (Pub Year)"},  {28, 6, 0, 255, 1, "Field 28 (Pub Year)"},
        {8, 9, 0, 0, 3, "Field 8 (Reprint)"},     {11, 8, 3, 255, 0, "Field 11 (Periodical)"},
        {13, 5, 0, 0, 0, "Field 13 (Free Text)"}, {20, 4, 0, 255, 1, "Field 20 (String)"},
    };
    for (const Case &c : cases) {
        TDBMFieldDefType def;
        MakeDefaultFieldDef(&def, c.field);
        EXPECT_EQ(def.GetValueKind(), c.kind) << c.field;
        EXPECT_EQ(def.GetKeyKind(), c.keyKind) << c.field;
        EXPECT_EQ(def.GetMaxLength(), c.maxLength) << c.field;
        EXPECT_EQ(def.GetCharSet(), TZorlDBMDbDef::GetValidCharTable(c.table)) << c.field;
        EXPECT_EQ(def.GetLabel(), c.label);
        EXPECT_EQ(def.GetInUse(), 1);
    }
}

TEST(ZorlDefinitionTest, SharedTablesLiveWhileAnyDefinitionDoes) {
    // A default definition left over from earlier use in this process would keep the tables alive
    // and make the null check below fail.
    DeleteDefaultDatabaseDef();
    {
        TZorlDBMDbDef def(nullptr, nullptr);
        const CRTFValidChars *any = TZorlDBMDbDef::GetValidCharTable(0);
        // Constructing a definition is enough to create the tables; LoadBuiltIn has not been
        // called here.
        ASSERT_NE(any, nullptr);
        EXPECT_EQ(any->GetCount(), 14);
        EXPECT_EQ(TZorlDBMDbDef::GetValidCharTable(1)->GetCount(), 1);
        EXPECT_EQ(TZorlDBMDbDef::GetValidCharTable(3)->GetCount(), 0);
        // A table number outside the range, such as 9, falls back to table 3 instead of giving
        // null.
        EXPECT_EQ(TZorlDBMDbDef::GetValidCharTable(9), TZorlDBMDbDef::GetValidCharTable(3));
    }
    // The tables went with the last definition, so a pointer taken from GetValidCharTable, like
    // the one above, must not be used after that.
    EXPECT_EQ(TZorlDBMDbDef::GetValidCharTable(0), nullptr);
    // The first call creates the shared definition and the second returns the same object. It
    // counts as a living definition, so the tables are back until it is deleted.
    TZorlDBMDbDef *shared = GetDefaultDatabaseDef();
    EXPECT_EQ(GetDefaultDatabaseDef(), shared);
    EXPECT_NE(TZorlDBMDbDef::GetValidCharTable(0), nullptr);
    DeleteDefaultDatabaseDef();
}

} // namespace

namespace {

TEST(ZorlDefinitionTest, BuiltInImageMatchesTheStoredFixture) {
    std::string fixture = std::string(VL_TESTDATA) + "/database/builtin-definition.bin";
    // The stored file is a reference that does not change with the code. The round trip tests
    // alone would still pass if the image and its reader and writer changed together.
    EXPECT_EQ(ReadAll(fixture), ZorlBuiltInDefinitionImage());
    ZorlScratch scratch;
    TZorlDBMDbDef def(nullptr, nullptr);
    ASSERT_EQ(def.ImportFromFile(fixture), 0);
    ASSERT_EQ(def.ExportToFile(scratch.Path("again.bin")), 0);
    // The import upgrades old names, so equal bytes also show that the built-in definition has
    // nothing for the upgrade to alter.
    EXPECT_EQ(ReadAll(scratch.Path("again.bin")), ReadAll(fixture));
}

} // namespace
