// Tests of the names of fields, reference types and parse methods, the default
// parse method of each field, the destination and parse-method questions, and
// the lists of fields and reference types.
#include <gtest/gtest.h>

#include "CapModel.h"
#include "OstrelLookups.h"
#include "OstrelTestEnv.h"
#include "ui_listctrls.h"
#include "ui_types.h"

using namespace ostreltest;

namespace {

// Compares the name lookups, the default parse methods, the confirmation functions and the list
// fillers with fixed values. A destination is a field number up to 37, -1 for the source or 0 for
// none. The confirmation functions return whether the change should go ahead, and where a test
// queues no message box it expects the answer without a question.
class Lookups : public OstrelTest {};

TEST_F(Lookups, FieldNamesWithNumbers) {
    std::string label;
    EXPECT_EQ(GetFieldName(7, label, 33, true), "Keywords [07]");
    EXPECT_EQ(GetFieldName(12, label, 33, true), "Volume [12]");
    EXPECT_EQ(GetFieldName(12, label, 33, false), "Volume");
    EXPECT_EQ(GetFieldName(-1, label, 33, true), "<Source>");
    EXPECT_EQ(GetFieldName(0, label, 33, true), "<None specified>");
    // One past the last field; like 36 for the reference types below, it gets the placeholder
    // name.
    EXPECT_EQ(GetFieldName(38, label, 33, true), "<None specified>");
    EXPECT_EQ(GetRefTypeName(1, label), "Journal");
    EXPECT_EQ(GetRefTypeName(36, label), "<None specified>");
    EXPECT_EQ(GetParseMethodName(kParseReprint), "Reprint");
    EXPECT_EQ(GetParseMethodName(9), "");
}

TEST_F(Lookups, DefaultParseMethods) {
    struct Case {
        int field, method;
    } cases[] = {{-1, kParseSource},     {3, kParseNormal},  {4, kParseAuthor},  {7, kParseMultiKey},
                 {5, kParseDate},        {8, kParseReprint}, {9, kParsePages},   {10, kParsePages},
                 {11, kParsePeriodical}, {12, kParseNormal}, {14, kParseAuthor}, {0, kParseNone}};
    for (const Case &c : cases)
        EXPECT_EQ(GetDefaultParseMethod(c.field), c.method) << c.field;
}

TEST_F(Lookups, SourceChangeQuestions) {
    EXPECT_TRUE(ConfirmSourceChange(0, 0, -1, kParseSource, 33));
    // False here means that there is nothing to change, since field and method are the same. A
    // move between two ordinary fields goes ahead unasked, while one to or from <Source> asks and
    // returns the user's answer.
    EXPECT_FALSE(ConfirmSourceChange(4, 3, 4, 3, 33));
    EXPECT_TRUE(ConfirmSourceChange(3, 1, 4, 3, 33));
    prompts->ExpectMessageBox("from Keywords [07] to <Source>?", IDYES);
    EXPECT_TRUE(ConfirmSourceChange(7, 2, -1, kParseSource, 33));
    prompts->ExpectMessageBox("from <Source> to Volume [12]?", IDNO);
    EXPECT_FALSE(ConfirmSourceChange(-1, kParseSource, 12, 1, 33));
}

TEST_F(Lookups, ParseMethodQuestions) {
    EXPECT_TRUE(ConfirmParseMethodChange(kParseNone, 4, kParseAuthor, 33));
    EXPECT_FALSE(ConfirmParseMethodChange(kParseAuthor, 4, kParseAuthor, 33));
    // Without a destination there is no default method to offer, so the current one stays.
    EXPECT_FALSE(ConfirmParseMethodChange(kParseNormal, 0, kParseNone, 33));
    EXPECT_TRUE(ConfirmParseMethodChange(kParseSource, 3, kParseNormal, 33));
    prompts->ExpectMessageBox("The default parse method for the Authors, primary [04] field is Author.  Do "
                              "you want to change the parse "
                              "method to Author?",
                              IDYES);
    EXPECT_TRUE(ConfirmParseMethodChange(kParseNormal, 4, kParseAuthor, 33));
}

TEST_F(Lookups, FieldAndReferenceTypeLists) {
    CComboBox fields;
    FillFieldList(fields, 33, true);
    // The rows hold 0, then -1, then the fields from 2 to 37, which makes 38. The source takes the
    // row where field 1 would be.
    ASSERT_EQ(fields.GetCount(), 38);
    EXPECT_EQ(static_cast<int>(fields.GetItemData(0)), 0);
    // Item data is an unsigned, pointer-sized value, so the source's -1 goes back through a signed
    // type.
    EXPECT_EQ(static_cast<int>(static_cast<intptr_t>(fields.GetItemData(1))), -1);
    EXPECT_EQ(static_cast<int>(fields.GetItemData(2)), 2);
    EXPECT_EQ(static_cast<int>(fields.GetItemData(37)), 37);
    FillFieldList(fields, 33, false);
    // Filling again replaces the old rows, and without the source entry one row fewer remains.
    EXPECT_EQ(fields.GetCount(), 37);
    CComboBox types;
    FillRefTypeList(types);
    ASSERT_EQ(types.GetCount(), 35);
    // This list has no placeholder row, so each type number is its row plus one.
    EXPECT_EQ(static_cast<int>(types.GetItemData(34)), 35);
}

} // namespace
