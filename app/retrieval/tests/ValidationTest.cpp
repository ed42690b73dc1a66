// Validation: range lists, dates in the system's format (without lasting changes to the
// program's date settings) and terms checked against a key with author completion.
#include <gtest/gtest.h>

#include "../../database/tests/ZorlTestReferences.h"
#include "CRTEParamCheck.h"
#include "TVuzDate.h"

namespace {

TEST(Ranges, TextSyntaxTable) {
    struct Case {
        const char *text;
        int mode;
        bool valid;
        size_t ranges;
    } cases[] = {
        {"1990-1995, 2001", CRTERange::kNumeric, true, 2},
        {"1995-1990", CRTERange::kNumeric, false, 0},
        {"0-5", CRTERange::kNumeric, false, 0},
        {"1990-", CRTERange::kNumeric, false, 0},
        {"1990,,1991", CRTERange::kNumeric, false, 0},
        {"", CRTERange::kNumeric, true, 0},
        {"abc", CRTERange::kNumeric, false, 0},
        {"A1-A9", CRTERange::kRefIDs, true, 1},
        {"1-2-3", CRTERange::kNumeric, false, 0},
    };
    for (const Case &c : cases) {
        CRTERange r;
        EXPECT_EQ(r.Set(c.text, c.mode), c.valid) << c.text;
        EXPECT_EQ(r.Ranges().size(), c.ranges) << c.text;
    }
    CRTERange r;
    ASSERT_TRUE(r.Set("7 - 9", CRTERange::kNumeric));
    std::string low, high;
    ASSERT_EQ(r.FirstRange(low, high), 0);
    EXPECT_EQ(low + "|" + high, "7|9");
    EXPECT_EQ(r.NextRange(low, high), rte::kNoFurtherRange);
}

TEST(Dates, SystemFormatIsUsedForTheParseOnly) {
    const int16_t before = TVuzDate::sDateOrder;
    const int century = TVuzDate::sCenturyOption;
    struct Case {
        const char *text, *format;
        char sep;
        int code;
    } cases[] = {
        {"31.12.1999", "dd.MM.yyyy", '.', 0},         {"12/31/99", "MM/dd/yy", '/', 0},
        {"31/12/99", "MM/dd/yy", '/', rte::kBadDate}, {"1999-12-31", "yyyy-MM-dd", '-', 0},
        {"soon", "MM/dd/yy", '/', rte::kBadDate},
    };
    for (const Case &c : cases) {
        CRTEParseParameter p;
        p.Parse(c.text, false);
        EXPECT_EQ(CRTEParamCheck(nullptr).CheckDate(p, c.format, c.sep), c.code) << c.text;
        EXPECT_EQ(TVuzDate::sDateOrder, before) << "the program's date order is left as it was";
        EXPECT_EQ(TVuzDate::sCenturyOption, century);
    }
}

class TermCheck : public ZorlOpenDatabase {
protected:
    void SetUp() override {
        ZorlOpenDatabase::SetUp();
        TDBMRecNum rec;
        RefBuilder b;
        b.Authors({"Smith, J."}).Keywords({"cancer", "virus"});
        ASSERT_EQ(fDb->BeginWrite(), 0);
        ASSERT_EQ(fDb->AddReference(rec, b.ref), 0);
        ASSERT_EQ(fDb->EndWrite(), 0);
    }
};

TEST_F(TermCheck, TermsOfALineAreNumberedWhenMissing) {
    CRTEParamCheck check(fDb.get());
    CRTEParseParameter p;
    p.Parse("{cancer} AND {virus}", true);
    EXPECT_EQ(check.CheckTermsInKey(2, p), 0);
    p.Parse("{tumour}", true);
    EXPECT_EQ(check.CheckTermsInKey(2, p), 10019);
    p.Parse("{cancer} OR {tumour}", true);
    EXPECT_EQ(check.CheckTermsInKey(2, p), 10020);
    p.Parse("canc*", true);
    EXPECT_EQ(check.CheckTermsInKey(2, p), 0);
    p.Parse(std::string(256, 'x'), true);
    EXPECT_EQ(check.CheckTermsInKey(2, p), rte::kTermTooLong);
}

TEST_F(TermCheck, AuthorCompletion) {
    CRTEParamCheck check(fDb.get());
    CRTEParseParameter p;
    p.Parse("Smith", true);
    ASSERT_EQ(check.CheckTermsInKey(8, p), 0);
    EXPECT_EQ(p.Elements()[0].term.Display(), "Smith,*");
    p.Parse("Smith,", true);
    ASSERT_EQ(check.CheckTermsInKey(8, p), 0);
    EXPECT_EQ(p.Elements()[0].term.Display(), "Smith,*");
}

} // namespace
