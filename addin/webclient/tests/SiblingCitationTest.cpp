#include "SiblingCitation.h"

#include "AddinPrefs.h"

#include "AddinTestEnv.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

std::string Narrow(const std::u16string &s) {
    return std::string(s.begin(), s.end());
}

struct Case {
    const char16_t *text;
    bool ok;
    const char16_t *author, *year, *id, *recNum, *prefix, *suffix, *pages, *note;
};

// The default marks: "}" right delimiter, "\" prefix mark, "#" record-number mark, "NOTE:".
const Case kCases[] = {
    {u"   NOTE: see  page 4", true, u"", u"", u"", u"", u"", u"", u"", u" see  page 4"},
    {u"Smith, 2001 #12", true, u"Smith", u"2001", u"", u"12", u"", u"", u"", u""},
    {u"see also \\Smith, 2001", true, u"Smith", u"2001", u"", u"", u"see also ", u"", u"", u""},
    {u"Smith, 2001 #12   @34-36", true, u"Smith", u"2001", u"", u"12", u"", u"", u"34-36", u""},
    {u"Smith, 2001 #12 ff.@34", true, u"Smith", u"2001", u"", u"12", u"", u" ff.", u"34", u""},
    {u"Smith`, Jr, 2001", true, u"Smith, Jr", u"2001", u"", u"", u"", u"", u"", u""},
    {u"Smith, 2001, Cells #7", true, u"Smith", u"2001", u"Cells", u"7", u"", u"", u"", u""},
    {u"#45", true, u"", u"", u"", u"45", u"", u"", u"", u""},
    {u"Smith, 2001}", true, u"Smith", u"2001", u"", u"", u"", u"", u"", u""},
    {u"Smith; Jones", true, u"Smith", u"", u"", u"", u"", u"", u"", u""},
    {u"   ", false, u"", u"", u"", u"", u"", u"", u"", u""},
    {u"@12", false, u"", u"", u"", u"", u"", u"", u"", u""},
    {u"#", false, u"", u"", u"", u"", u"", u"", u"", u""},
};

TEST(SiblingCitation, ReadsTheFieldsOfTheSyntax) {
    for (const Case &c : kCases) {
        penroost::WT::Citation got;
        EXPECT_EQ(ParseTemporaryCitationQV(c.text, got, SiblingCitationMarks()), c.ok);
        if (!c.ok)
            continue;
        const std::u16string where(c.text);
        EXPECT_EQ(got.Author, c.author) << Narrow(where);
        EXPECT_EQ(got.Year, c.year) << Narrow(where);
        EXPECT_EQ(got.IDText, c.id) << Narrow(where);
        EXPECT_EQ(got.RecNum, c.recNum) << Narrow(where);
        EXPECT_EQ(got.Prefix, c.prefix) << Narrow(where);
        EXPECT_EQ(got.Suffix, c.suffix) << Narrow(where);
        EXPECT_EQ(got.Pages, c.pages) << Narrow(where);
        EXPECT_EQ(got.Note, c.note) << Narrow(where);
    }
}

TEST(SiblingCitation, AppendsExtrasAndLeavesAbsentFields) {
    penroost::WT::Citation c;
    c.Prefix = u"old ";
    c.MDL = u"<record/>";
    ASSERT_TRUE(ParseTemporaryCitationQV(u"new\\#3", c, SiblingCitationMarks()));
    EXPECT_EQ(c.Prefix, u"old new");
    EXPECT_EQ(c.MDL, u"<record/>");
    EXPECT_EQ(c.RecNum, u"3");
}

TEST(SiblingCitation, ExcludesEmptyAuthorAndYearOnlyWhenSwitchedOn) {
    SiblingCitationMarks marks;
    penroost::WT::Citation on;
    ASSERT_TRUE(ParseTemporaryCitationQV(u"#9", on, marks));
    EXPECT_EQ(on.ExcludeAuth, 1);
    EXPECT_EQ(on.ExcludeYear, 1);
    marks.ExcludeEmpty = false;
    penroost::WT::Citation off;
    ASSERT_TRUE(ParseTemporaryCitationQV(u"#9", off, marks));
    EXPECT_EQ(off.ExcludeAuth, 0);
    EXPECT_EQ(off.ExcludeYear, 0);
}

TEST(SiblingCitation, HonoursOtherMarks) {
    SiblingCitationMarks marks;
    marks.RightDelimiter = u"]]";
    marks.RecNumMark = u"%";
    marks.PrefixMark = u"|";
    penroost::WT::Citation c;
    ASSERT_TRUE(ParseTemporaryCitationQV(u"cf.|Smith, 2001 %5]]", c, marks));
    EXPECT_EQ(c.Prefix, u"cf.");
    EXPECT_EQ(c.Author, u"Smith");
    EXPECT_EQ(c.RecNum, u"5");
}

using SiblingCitationPrefs = AddinSettingsTest;

TEST_F(SiblingCitationPrefs, ReadsTheSiblingsStoredMarks) {
    ASSERT_TRUE(Common::CPrefString("Preferences", "PrefsString(032)", u"#").SetValue(u"~"));
    ASSERT_TRUE(Common::CPrefBool("Preferences", "PrefsString(038)", true).SetValue(false));
    penroost::WT::Citation c;
    ASSERT_TRUE(ParseTemporaryCitationQV(u"~17", c));
    EXPECT_EQ(c.RecNum, u"17");
    EXPECT_EQ(c.ExcludeAuth, 0);
}

} // namespace
