// Tests of the printed filter report: the report of the shipped VUZ filter and
// of a small filter that uses every kind of parse setting, against their
// expected texts, the version number's form, and the page layout.
#include <gtest/gtest.h>

#include "CapModel.h"
#include "CapParseOptions.h"
#include "OstrelReport.h"
#include "OstrelScript.h"
#include "OstrelTestEnv.h"

using namespace ostreltest;

namespace {

class Report : public OstrelTest {
protected:
    // Under OSTREL_WRITE_EXPECTED the text replaces the expected file first, and the comparison
    // then reads back what was just written.
    void Compare(const std::string &text, const std::string &expected) {
        if (std::getenv("OSTREL_WRITE_EXPECTED"))
            WriteWholeFile(Expected(expected), text);
        EXPECT_EQ(text, ReadWholeFile(Expected(expected)));
    }
};

TEST_F(Report, ShippedFilter) {
    auto doc = Open(Shipped("VUZ.cap"));
    // The bare name replaces the full path, so the report cannot depend on the folder the tests
    // run from.
    doc->SetPathName("VUZ.cap", FALSE);
    Compare(RenderFilterReport(BuildFilterReport(*doc, 0), 80), "vuz-report.txt");
    std::string withDatabase = RenderFilterReport(BuildFilterReport(*doc, 1), 80);
    // The title is centred: 12 characters in 80 columns start after (80 - 12) / 2 = 34 spaces.
    EXPECT_NE(withDatabase.find("                                  VUZ Database"), std::string::npos);
    // A tag whose field the journal type does not use is kept in the notes, behind its name.
    EXPECT_NE(withDatabase.find("Journal Tags\n   *   A3"), std::string::npos) << withDatabase;
}

TEST_F(Report, EveryKindOfParseSetting) {
    auto doc = std::make_unique<COstrelCapDoc>();
    // The unique_ptr owns the document, so the framework must not delete it as well.
    doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetPathName("small.cap", FALSE);
    std::string error;
    // RunEditScript answers 0 on success, otherwise the number of the line that failed. The script
    // counts databases, types and tags from 1, the model from 0: "tag 1 1 4" is type.fTags[3]
    // below. The \xB6 and \xB7 bytes are single characters of the ANSI code page, not UTF-8.
    ASSERT_EQ(RunEditScript(*doc,
                            "name \"Small\" \"\"\n"
                            "separator 2 \"\xB6\xB6\xB6\"\n"
                            "style superscript \"^{\" \"}\"\n"
                            "tag-text common 1 \"TI\xB7\"\n"
                            "tag-field common 1 3\n"
                            "parse-method common 1 1\n"
                            "add-tag common\n"
                            "tag-text common 2 \"XX\xB7\"\n"
                            "database-identifier 1 \"DB\"\n"
                            "add-reftype 1\n"
                            "reftype-number 1 2 17\n"
                            "tag-include entry 1 1 2 0\n"
                            "add-tag 1 1\n"
                            "tag-text tag 1 1 1 \"AU\xB7\"\n"
                            "tag-field tag 1 1 1 4\n"
                            "parse-method tag 1 1 1 3\n"
                            "add-tag 1 1\n"
                            "tag-text tag 1 1 2 \"RP\xB7\"\n"
                            "tag-field tag 1 1 2 8\n"
                            "parse-method tag 1 1 2 5\n"
                            "add-tag 1 1\n"
                            "tag-text tag 1 1 3 \"JO\xB7\"\n"
                            "tag-field tag 1 1 3 11\n"
                            "parse-method tag 1 1 3 4\n"
                            "add-tag 1 1\n"
                            "tag-text tag 1 1 4 \"SO\xB7\"\n"
                            "tag-field tag 1 1 4 -1\n"
                            "parse-method tag 1 1 4 6\n"
                            "add-subfield tag 1 1 4 \"(\" 15\n"
                            "add-replace tag 1 1 4 \"a\" \"b\" \"\" 3\n"
                            "add-tag 1 1\n"
                            "tag-include tag 1 1 5 0\n"
                            "tag-field tag 1 1 5 12\n",
                            error),
              0)
        << error;
    CCapService &s = *doc->GetService();
    s.fProperties.fModifiedVersion = 1203;
    // A fixed number of seconds (365 days) together with the fixture's UTC zone keeps the printed
    // time the same on every run and machine.
    s.fProperties.fModified = 86400 * 365;
    s.fProperties.fModifiedBy = "Ada";
    CCapRefTypeDefinition &type = *s.GetRefType(0, 0);
    // These casts rely on the parse-method lines of the script: method 1 gave the common tag
    // normal options, 5 gave the second tag reprint options and 6 gave the fourth tag source
    // options. Changing a method there makes the cast here throw.
    dynamic_cast<CCapNormalParse &>(*s.fCommonTags[0]->fOptions).fCase = 4;
    dynamic_cast<CCapReprintParse &>(*type.fTags[1]->fOptions).fStatus = 0;
    auto &source = dynamic_cast<CCapSourceParse &>(*type.fTags[3]->fOptions);
    source.fInOrder = 0;
    // Item 0 is the one that the script's add-replace line put on the fourth tag.
    CCapReplace &replace = type.fTags[3]->fReplaceList.fItems[0];
    replace.fForward = 2;
    replace.fToFieldEnd = 1;
    source.fSubfields[0]->fEndsAfter.Assign(")");
    source.fSubfields[0]->fRemoveTag = 0;
    type.fTags[4]->fRemoveTag = 0;
    Compare(RenderFilterReport(BuildFilterReport(*doc, 1), 80), "small-report.txt");
}

TEST_F(Report, PageLayout) {
    std::vector<OstrelReportLine> lines;
    // With the wrapped line below, 25 lines fill 26 rows, so pages of 10 rows hold 10, 10 and 6.
    for (int i = 1; i <= 25; ++i)
        lines.push_back({"line " + std::to_string(i), false, 0});
    lines[3].text = std::string(30, 'w') + " " + std::string(30, 'w'); // wraps into two rows at 40
    int last = -1;
    std::vector<std::string> page1 = LayoutReportPage(lines, 1, 40, 10, last);
    EXPECT_EQ(page1.size(), 10u);
    EXPECT_EQ(page1[3], std::string(30, 'w'));
    // Page 1 does not reach the end of the report, so the number of the last page is still unknown
    // and the caller's value stays as it was.
    EXPECT_EQ(last, -1);
    std::vector<std::string> page3 = LayoutReportPage(lines, 3, 40, 10, last);
    EXPECT_EQ(page3,
              (std::vector<std::string>{"line 20", "line 21", "line 22", "line 23", "line 24", "line 25"}));
    EXPECT_EQ(last, 3);
    EXPECT_TRUE(LayoutReportPage(lines, 4, 40, 10, last).empty());
    OstrelReportLine centred{"Title", true, 0};
    // Five letters in 11 columns leave six, and half of them go in front.
    EXPECT_EQ(RenderReportLine(centred, 11), "   Title");
    OstrelReportLine tabbed{"   a\tb\tc", false, 20};
    // Tab stops lie at every multiple of 20 columns: "b" starts at column 20 and "c" at column 40,
    // counted from 0.
    EXPECT_EQ(RenderReportLine(tabbed, 80), "   a                b                   c");
}

} // namespace
