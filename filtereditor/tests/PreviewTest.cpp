// Tests of the filter preview: the two text operations, the sample value as a
// tag's parse settings adjust it, the preview of a reference type's tags, and
// the preview of the shipped VUZ filter against its expected text.
#include <gtest/gtest.h>

#include "CapModel.h"
#include "CapModelEdit.h"
#include "CapParseOptions.h"
#include "OstrelPreview.h"
#include "OstrelPreviewEdit.h"
#include "OstrelTestEnv.h"

using namespace ostreltest;

namespace {

CCapBuffer Text(const char *s) {
    CCapBuffer b;
    b.Assign(s);
    return b;
}

// The first table shows that ReplaceAll does not scan inserted text again ("aaa" with "a" made
// "aa" gives six letters, not an endless loop) and that an empty search text changes nothing. The
// second shows that AppendOverlapping writes the part shared by the text's end and the addition's
// start only once: "PY  - 19" plus "1997" share "19" and give "PY  - 1997".
TEST(PreviewText, ReplaceAllAndAppendOverlapping) {
    struct Case {
        std::string text, find, with, expected;
    } replaces[] = {{"a; b; c", "; ", " and ", "a and b and c"},
                    {"aaa", "a", "aa", "aaaaaa"},
                    {"abc", "", "x", "abc"},
                    {"abc", "b", "", "abc"}};
    for (const Case &c : replaces) {
        std::string text = c.text;
        ReplaceAll(text, c.find, c.with);
        EXPECT_EQ(text, c.expected) << c.text;
    }
    // Here find holds the text to append; with has no role and stays empty.
    Case appends[] = {{"line\r", "\r", "", "line\r"},
                      {"PY  - 19", "1997", "", "PY  - 1997"},
                      {"abc", "xyz", "", "abcxyz"},
                      {"", "x", "", "x"},
                      {"ab", "", "", "ab"}};
    for (const Case &c : appends) {
        std::string text = c.text;
        AppendOverlapping(text, c.find);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

class Preview : public OstrelTest {
protected:
    // One reference type with the given own tags (text, field, method).
    CCapRefTypeDefinition &Type() { return *service.GetRefType(0, 0); }
    // The parse method goes in last, through SetTagParseMethod, because that call also supplies
    // the fOptions object the tests then cast to the method's own class. The returned reference is
    // to the tag the type holds, so later changes to it show in the preview.
    CCapTagDefinition &AddTag(const char *text, int field, int method) {
        Type().AddTag();
        CCapTagDefinition &tag = *Type().fTags.back();
        tag.fTag = Text(text);
        tag.fDestination = field;
        SetTagParseMethod(tag, method);
        return tag;
    }
    // The base fixture comes first, so the private folders and prompts are in place before the
    // model is built. Database 0 with type 0 must exist before a test calls Type(), which
    // dereferences the result of GetRefType(0, 0).
    void SetUp() override {
        OstrelTest::SetUp();
        service.AddDatabase();
        service.fDatabases[0]->AddRefType(service);
    }
    std::string Show() { return GetTagListPreview(service, CTagPosition{false, 0, 0, 0}); }
    CCapService service;
};

// Both tags begin with a line end, and the list also puts one between tags. The preview shows a
// single "\r\n" there, while the one before the first tag is kept.
TEST_F(Preview, LineEndsOfTagsMergeWithTheOnesBetweenThem) {
    AddTag("\rAU", 4, kParseAuthor);
    AddTag("\rTI", 3, kParseNormal);
    EXPECT_EQ(Show(), "\r\nAUHartley,J.M.;Okafor,Ngozi;Lindqvist,Per\r\n"
                      "TIMarginal voices: what annotated copies tell us about readers of the past.");
}

TEST_F(Preview, ExcludedTagContributesNothing) {
    AddTag("AU ", 4, kParseNone);
    AddTag("XX ", 12, kParseNone);
    AddTag("VL ", 12, kParseNone);
    // Entry 1 belongs to the second tag, "XX ". Its line end goes with it, so no blank line is
    // left between AU and VL.
    Type().fTagInfos[1].fInclude = 0;
    EXPECT_EQ(Show(), "AU Hartley,J.M.; Okafor,Ngozi; Lindqvist,Per\r\nVL 17");
}

TEST_F(Preview, ParseSettingsAdjustTheSample) {
    // A cast to a reference throws std::bad_cast when the tag's options are of another class, so a
    // wrong parse method fails the test here and not in the comparison.
    auto &authors = dynamic_cast<CCapMultiKeyParse &>(*AddTag("AU ", 4, kParseAuthor).fOptions);
    authors.fKeySeparator = Text(" and ");
    auto &keys = dynamic_cast<CCapMultiKeyParse &>(*AddTag("KW ", 7, kParseMultiKey).fOptions);
    keys.fKeySeparator = Text("//");
    keys.fSpaceChar = Text("_");
    auto &full = dynamic_cast<CCapPeriodicalParse &>(*AddTag("JF ", 11, kParsePeriodical).fOptions);
    full.fSynonymType = 0;
    full.fPeriodChar = Text("");
    // The second periodical tag keeps its default settings and shows the abbreviated name, against
    // the full name that fSynonymType 0 gives above.
    AddTag("JO ", 11, kParsePeriodical);
    // The tag's "19" overlaps the start of the sample year 1997, so the year is completed and not
    // written as "191997".
    AddTag("PY  - 19", 5, kParseDate).fEndsAfter = Text("///");
    EXPECT_EQ(Show(), "AU Hartley,J.M. and Okafor,Ngozi and Lindqvist,Per\r\n"
                      "KW reading//marginal_notes//book_history//annotated_copies//university_libraries\r\n"
                      "JF Journal of the History of Reading and Libraries\r\n"
                      "JO J.Hist. Read. Libr.\r\n"
                      "PY  - 1997///");
}

TEST_F(Preview, SourceTagShowsItsSubfields) {
    CCapTagDefinition &source = AddTag("SO ", -1, kParseSource);
    source.fEndsBefore = Text(".");
    // With no subfields the source tag has no value to show, so only its own text and the "." of
    // fEndsBefore remain.
    EXPECT_EQ(Show(), "SO .");
    auto &parse = dynamic_cast<CCapSourceParse &>(*source.fOptions);
    AddSubfield(parse);
    parse.fSubfields[0]->fDestination = 12;
    AddSubfield(parse);
    // The second subfield brings its own brackets: field 15 shows "6" between "(" and ")",
    // directly after the "17" of field 12.
    parse.fSubfields[1]->fTag = Text("(");
    parse.fSubfields[1]->fDestination = 15;
    parse.fSubfields[1]->fEndsAfter = Text(")");
    EXPECT_EQ(Show(), "SO 17(6).");
    EXPECT_EQ(GetTagPreview(Type().fTagInfos[0]), "SO 17(6).");
}

TEST_F(Preview, EditShowsThePreviewInTheFixedFont) {
    AddTag("\rAU ", 4, kParseNone);
    CWnd parent;
    parent.CreateEx(0, "Parent", {}, WS_POPUP, CRect{0, 0, 300, 300}, nullptr, 0);
    CPreviewEdit edit;
    edit.Create(WS_CHILD | ES_MULTILINE | ES_READONLY, CRect{0, 0, 200, 100}, &parent, 2001);
    SetFixedFont(edit);
    EXPECT_EQ(edit.GetFont().face, "Courier");
    ShowTagListPreview(edit, service, CTagPosition{false, 0, 0, 0});
    EXPECT_EQ(edit.GetWindowText(), "\r\nAU Hartley,J.M.; Okafor,Ngozi; Lindqvist,Per");
    // The child goes before the window that holds it.
    edit.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(Preview, PositionThatNamesNothingIsEmpty) {
    // The fixture has one database with one type, so the indexes 3 and 4 below both lie past the
    // end. The tag is there so that an empty answer cannot come from an empty list.
    AddTag("AU ", 4, kParseNone);
    EXPECT_EQ(GetTagListPreview(service, CTagPosition{false, 3, 0, 0}), "");
    EXPECT_EQ(GetTagListPreview(service, CTagPosition{false, 0, 4, 0}), "");
}

TEST_F(Preview, ShippedFilterMatchesItsExpectedPreview) {
    auto doc = Open(Shipped("VUZ.cap"));
    std::string common = GetTagListPreview(*doc->GetService(), CTagPosition{});
    std::string type = GetTagListPreview(*doc->GetService(), CTagPosition{false, 0, 5, 0});
    const std::string preview = common + "\r\n--\r\n" + type;
    // With the variable set, the expected file is rewritten before it is read, so the comparison
    // below then passes by construction and the new file has to be read by eye.
    if (std::getenv("OSTREL_WRITE_EXPECTED"))
        WriteWholeFile(Expected("vuz-preview.txt"), preview);
    EXPECT_EQ(preview, ReadWholeFile(Expected("vuz-preview.txt")));
}

} // namespace
