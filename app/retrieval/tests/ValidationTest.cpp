// Validation: range lists, dates in the system's format (without lasting changes to the
// program's date settings) and terms checked against a key with author completion.
#include <gtest/gtest.h>

#include "CRTEParamCheck.h"
#include "TVuzDate.h"
#include "database/testsupport/ZorlTestReferences.h"

namespace {

// Checks what a user may type into a search line: number ranges, dates, and terms that must exist
// in the database. Text is first parsed into a CRTEParseParameter, which CRTEParamCheck then tests
// and, for author names, also rewrites. The range and date tests need no database; the TermCheck
// fixture writes two references whose authors and keywords the later tests look up. Errors come
// back as codes, and for a missing term the code also tells which term it was.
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
        // A refused text leaves no ranges, even where it begins well: "1990,,1991" gives 0, not 1.
        // A single number counts as a range, so "1990-1995, 2001" gives 2.
        EXPECT_EQ(r.Ranges().size(), c.ranges) << c.text;
    }
    CRTERange r;
    // Blanks around the hyphen are dropped from both ends of the range.
    ASSERT_TRUE(r.Set("7 - 9", CRTERange::kNumeric));
    std::string low, high;
    ASSERT_EQ(r.FirstRange(low, high), 0);
    EXPECT_EQ(low + "|" + high, "7|9");
    EXPECT_EQ(r.NextRange(low, high), rte::kNoFurtherRange);
}

TEST(Dates, SystemFormatIsUsedForTheParseOnly) {
    // These two settings are static and shared by the whole program, so they are noted here and
    // compared after each case, including those where the date is refused.
    const int16_t before = TVuzDate::sDateOrder;
    const int century = TVuzDate::sCenturyOption;
    struct Case {
        // The same day can pass or fail by format: "31/12/99" read as month first would need a
        // month 31.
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
        // Checking a date takes nothing from a database, so none is given.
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
        // Both references go into one write, which ends before any test reads the keys.
        ASSERT_EQ(fDb->BeginWrite(), 0);
        ASSERT_EQ(fDb->AddReference(rec, b.ref), 0);
        RefBuilder c;
        // "Hamel" begins "Hamelryck", which begins "Hamelryckx", so completion has to stop at the
        // end of a surname. The first name also has no blank after its comma.
        c.Authors({"Hamelryck,Thomas", "Hamel, Anna", "Hamelryckx, P"}).Keywords({"cancer"});
        ASSERT_EQ(fDb->AddReference(rec, c.ref), 0);
        ASSERT_EQ(fDb->EndWrite(), 0);
    }
};

TEST_F(TermCheck, TermsOfALineAreNumberedWhenMissing) {
    CRTEParamCheck check(fDb.get());
    CRTEParseParameter p;
    p.Parse("{cancer} AND {virus}", true);
    EXPECT_EQ(check.CheckTermsInKey(2, p), 0);
    p.Parse("{tumour}", true);
    // A missing term is reported as 10019 plus its place counted from 0, so the second term of the
    // next line gives 10020.
    EXPECT_EQ(check.CheckTermsInKey(2, p), 10019);
    p.Parse("{cancer} OR {tumour}", true);
    EXPECT_EQ(check.CheckTermsInKey(2, p), 10020);
    p.Parse("canc*", true);
    EXPECT_EQ(check.CheckTermsInKey(2, p), 0);
    // One term of 256 characters is beyond the permitted length and gets its own code instead of
    // counting as missing.
    p.Parse(std::string(256, 'x'), true);
    EXPECT_EQ(check.CheckTermsInKey(2, p), rte::kTermTooLong);
}

TEST_F(TermCheck, AuthorCompletion) {
    CRTEParamCheck check(fDb.get());
    CRTEParseParameter p;
    p.Parse("Smith", true);
    ASSERT_EQ(check.CheckTermsInKey(8, p), 0);
    // The check changes the parsed parameter itself: a bare surname becomes a wildcard for all its
    // first names. A comma already typed is not doubled.
    EXPECT_EQ(p.Elements()[0].term.Display(), "Smith,*");
    p.Parse("Smith,", true);
    ASSERT_EQ(check.CheckTermsInKey(8, p), 0);
    EXPECT_EQ(p.Elements()[0].term.Display(), "Smith,*");
    // A surname stored without a blank after its comma, next to longer names that begin alike,
    // in each author key and typed in any case.
    for (int key : {1, 8})
        for (const char *typed : {"Hamelryck", "hamelryck", "HAMELRYCK"}) {
            p.Parse(typed, true);
            ASSERT_EQ(check.CheckTermsInKey(key, p), 0) << typed;
            // The surname keeps the case in which it was typed, though it is found in any case.
            EXPECT_EQ(p.Elements()[0].term.Display(), std::string(typed) + ",*") << key;
        }
    p.Parse("Hamel", true);
    ASSERT_EQ(check.CheckTermsInKey(8, p), 0);
    // "Hamel" is a full surname here and must not be drawn on to "Hamelryck".
    EXPECT_EQ(p.Elements()[0].term.Display(), "Hamel,*");
}

TEST_F(TermCheck, LinesAreCheckedByKindAndCode) {
    struct Case {
        int kind, code, keyKind;
        const char *text;
        int code_;
    };
    // The meaning of a code depends on the kind: code 5 is a title for kind 1 and takes any text,
    // but for kind 2 it is a range, where "0-5" is refused. For code 6 a lone asterisk counts as
    // an unknown term.
    const Case cases[] = {
        {1, 1, 8, "Smith", 0},
        {1, 1, 8, "{Smith, J.} OR {Nobody}", 10020},
        {1, 1, 99, "Smith, J.", 0}, // no such key: the author keys are tried
        {1, 1, 99, "Nobody", 10019},
        {1, 2, 2, "{cancer} AND {tumour}", 10020},
        {1, 4, 0, "1990-1995, 2001", 0},
        {1, 4, 0, "1995-1990", rte::kRangeError},
        {2, 5, 0, "0-5", rte::kRangeError},
        {1, 6, 0, "generic", 0},
        {1, 6, 0, "{Generic} OR {Nonsense}", 10020},
        {1, 6, 0, "*", 10019},
        {2, 1, 0, "GENERIC", 0},
        {1, 7, 0, "1/1/2000", 0},
        {1, 7, 0, "13/45/2000", rte::kBadDate},
        {1, 8, 0, "{in file} OR {On Request}", 0},
        {2, 8, 0, "Lost", 10019},
        {1, 9, 0, "topics", rte::kUnknownReferenceIndex},
        {1, 5, 0, "anything", 0}, // titles need no check
        {2, 3, 0, "anything", 0},
    };
    for (const Case &c : cases) {
        // A new checker and parameter for each row keep one case from affecting the next.
        CRTEParamCheck check(fDb.get());
        CRTEParseParameter p;
        ASSERT_TRUE(p.Parse(c.text, true)) << c.text;
        EXPECT_EQ(check.CheckParameter(c.kind, c.code, c.keyKind, p), c.code_)
            << c.kind << "/" << c.code << " " << c.text;
    }
    CRTEParamCheck check(fDb.get());
    // Index names have to be handed to the checker first; without them "topics" is refused, as in
    // the table above. The name is matched without regard to case.
    check.SetReferenceIndexes({"Topics", "Methods"});
    CRTEParseParameter p;
    p.Parse("{topics} OR {unknown}", true);
    EXPECT_EQ(check.CheckParameter(1, 9, 0, p), 0) << "only the first names an index";
}

TEST_F(TermCheck, CompiledValues) {
    CRTEParamCheck check(fDb.get());
    int value = 0;
    EXPECT_EQ(check.CompileReprintStatus("not in file", value), 0);
    // The text is turned into the number that stands for this status, with case ignored as in the
    // table above.
    EXPECT_EQ(value, 2);
    EXPECT_EQ(check.CompileReprintStatus("", value), rte::kUnknownReprintStatus);
    EXPECT_EQ(check.CompileRefType("generic", value), 0);
    EXPECT_EQ(value, TDBMDataBase::kGenericType);
    EXPECT_EQ(check.CompileRefType("Nothing", value), rte::kUnknownRefType);
    TVuzDate date;
    // Called without an object, so neither a checker nor a database is needed to turn text into a
    // date.
    EXPECT_EQ(CRTEParamCheck::CompileDate("31.12.1999", date, "dd.MM.yyyy", '.'), 0);
    EXPECT_EQ(date.GetYear(), 1999);
}

} // namespace
