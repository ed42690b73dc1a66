// A document's record stored back as a database reference: each field as its definition's
// value kind, and a Ref ID the database already uses left for the database to replace.
#include "RecordBuilder.h"
#include "AutomationFixture.h"
#include "database/model/TDBMFieldValues.h"

namespace {

using RecordBuilderTest = AutomationTest;

// Items separated by "\r" in the record are separate values in the database, and their text form
// joins them with "; ".
TEST_F(RecordBuilderTest, FieldsBecomeValuesOfTheirKinds) {
    VLDBRecord r;
    r.SetRefType(1);
    r.SetField(CStyledString("77"), 2);
    r.SetField(CStyledString("Rivers"), 3);
    r.SetField(CStyledString("Smith, J.\rJones, A."), 4);
    r.SetField(CStyledString("water\rsoil"), 7);
    r.SetField(CStyledString("1999"), 5);
    ASSERT_EQ(StoreRecordAsReference(r, *db), 0);
    ASSERT_EQ(db->References().size(), 1u);
    const TDBMReference &ref = *db->References()[0];
    EXPECT_EQ(CDBHMemoryDatabase::TitleOf(ref), "Rivers");
    EXPECT_EQ(db->FieldText(0, 4), "Smith, J.; Jones, A.");
    EXPECT_EQ(db->FieldText(0, 7), "water; soil");
    EXPECT_EQ(db->FieldText(0, 5), "1999///");
    // The text of a field does not tell its kind, so the cast checks that the Ref ID was stored as
    // a label value.
    EXPECT_NE(dynamic_cast<const TDBMRefLabelType *>(ref.GetField(2)), nullptr);
}

// The stored form has the year first and any other words after the third slash. "May 1999" is
// split into both parts; "In Press" has no year and goes to the end whole.
TEST_F(RecordBuilderTest, DatesKeepTheirText) {
    struct Case {
        const char *text, *stored;
    } cases[] = {{"May 1999", "1999///May"}, {"In Press", "///In Press"}};
    for (const Case &c : cases) {
        VLDBRecord r;
        r.SetField(CStyledString(c.text), 5);
        ASSERT_EQ(StoreRecordAsReference(r, *db), 0);
        // The references of both cases pile up in one database, so the last one is the one just
        // stored.
        EXPECT_EQ(db->FieldText(db->References().size() - 1, 5), c.stored) << c.text;
    }
}

TEST_F(RecordBuilderTest, ARefIdInUseIsNotCopied) {
    Add({{2, "12"}, {3, "Already here"}});
    VLDBRecord r;
    r.SetField(CStyledString("12"), 2);
    r.SetField(CStyledString("Newcomer"), 3);
    ASSERT_EQ(StoreRecordAsReference(r, *db), 0);
    ASSERT_EQ(db->References().size(), 2u);
    // The new reference is stored without a Ref ID rather than refused.
    EXPECT_EQ(db->References()[1]->GetField(2), nullptr);
    // A write error of the database comes back as the return value, unchanged.
    db->failWrites = 12345;
    EXPECT_EQ(StoreRecordAsReference(r, *db), 12345);
}

} // namespace
