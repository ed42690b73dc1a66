/*
 * Checks the small helpers behind the dialogs and the citation text: measurement parsing, font
 * heights, path splitting, comparisons, style names and RTF building. Nearly all are called with
 * literal input and compared with exact results, so the tables double as a record of the rounding
 * and the refusals callers rely on. Two pieces need a setting: the font test changes the shared
 * screen metrics and must put them back, and the citation context test builds an in-memory
 * document because its helper works on a range.
 */
#include "DialogHelpers.h"
#include "TextHelpers.h"
#include "WordModel.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

// Results are in twips, 1440 to the inch, and a bare number means inches. Fractions are dropped,
// not rounded: 2 cm is 2 / 2.54 * 1440 = 1133.86 and gives 1133. Lines and picas are both 12
// points, 240 twips. An unknown unit, a missing number or one too large for a double gives -1.
TEST(DialogHelpers, MeasurementsTypedInEveryUnit) {
    struct Case {
        const char *text;
        int twips;
    } cases[] = {{"2.5cm", 1417}, {"2.5 cm", 1417}, {"1", 1440},   {"1 in", 1440}, {"1\"", 1440},
                 {"12pt", 240},   {"12 PT", 240},   {"1 li", 240}, {"1pica", 240}, {"2 cms", 1133},
                 {"3 mm", -1},    {"inches", -1},   {"", -1},      {"1e400", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(ParseMeasurement(c.text), c.twips) << c.text;
}

TEST(DialogHelpers, MeasurementShownAndRangeWarnedInInches) {
    EXPECT_EQ(FormatMeasurement(1440, true), "2.540 cm");
    EXPECT_EQ(FormatMeasurement(1440, false), "1.000 in");
    EXPECT_EQ(MeasurementRangeWarning(720, 0, 1440), "");
    EXPECT_EQ(MeasurementRangeWarning(-1, 0, 1440), "The value should be between 0.000 and 1.000 in.");
    EXPECT_EQ(MeasurementRangeWarning(-1, -1, 1440), ""); // unreadable input passes a range that allows it
}

TEST(DialogHelpers, FontHeightsAndScaling) {
    CScreenMetrics saved = ScreenMetrics();
    ScreenMetrics().pixelsPerInchX = ScreenMetrics().pixelsPerInchY = 96;
    LogFont f = MakeLogFont(u"Times New Roman", 12, true, false, true);
    // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels. The minus sign follows the Windows
    // convention for character height; a positive height means cell height, for which no point
    // size is derived and 0 comes back.
    EXPECT_EQ(f.height, -16);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(PointsFromLogicalHeight(f), 12);
    f.height = 16;
    EXPECT_EQ(PointsFromLogicalHeight(f), 0);
    EXPECT_EQ(ScaleFrom96(200), 200);
    ScreenMetrics().pixelsPerInchX = 144;
    EXPECT_EQ(ScaleFrom96(200), 300); // 96 to 144 dpi scales by 1.5
    // The metrics are shared by the whole process, so other tests would otherwise scale at 144
    // dpi.
    ScreenMetrics() = saved;
    std::u16string face;
    // A Windows font face name has room for 32 characters including the terminator, so 31 is the
    // longest that fits.
    EXPECT_FALSE(CopyFaceName(face, std::u16string(32, u'x')));
    EXPECT_TRUE(CopyFaceName(face, std::u16string(31, u'x')));
}

TEST(DialogHelpers, PathsAndNames) {
    CSplitPath p("/home/a/Styles/APA 6th.ens");
    EXPECT_EQ(p.folder, "/home/a/Styles/");
    EXPECT_EQ(p.fileName, "APA 6th");
    EXPECT_EQ(p.extension, ".ens");
    EXPECT_TRUE(CompareNoCaseLess(u"apa", u"Harvard"));
    // Names differing only in case are not less than each other, as a sort needs, whereas
    // StringEquals below still tells them apart.
    EXPECT_FALSE(CompareNoCaseLess(u"APA", u"apa"));
    EXPECT_TRUE(CompareNoCaseLess(u"Vancouver", u"vancouver2"));
    EXPECT_FALSE(StringEquals(u"APA", u"apa"));
}

// The two numbers decide first, in order, and the text only when both are equal; a prefix sorts
// before the longer text. Equal keys must yield false, or the function could not serve as a sort
// order.
TEST(TextHelpers, CitationKeysOrder) {
    EXPECT_TRUE(CompareCitationKeys({1, 2, u"b"}, {1, 3, u"a"}));
    EXPECT_TRUE(CompareCitationKeys({1, 2, u"a"}, {1, 2, u"ab"}));
    EXPECT_FALSE(CompareCitationKeys({1, 2, u"ab"}, {1, 2, u"a"}));
    EXPECT_FALSE(CompareCitationKeys({2, 0, u""}, {1, 9, u"z"}));
    EXPECT_FALSE(CompareCitationKeys({1, 2, u"a"}, {1, 2, u"a"}));
}

// A ".dot" ending goes in either case, as does a bracketed part with the space before it. A name
// that would become empty stays whole, and ".dotm" is not taken for ".dot".
TEST(TextHelpers, StyleNamesFromTemplates) {
    struct Case {
        std::u16string name, style;
    } cases[] = {{u"APA 6th.DOT", u"APA 6th"},
                 {u"Harvard (Author, Date).dot", u"Harvard"},
                 {u".dot", u".dot"},
                 {u"Vancouver", u"Vancouver"},
                 {u"Numbered.dotm", u"Numbered.dotm"}};
    for (const Case &c : cases)
        EXPECT_EQ(StyleNameFromTemplateName(c.name), c.style);
}

TEST(TextHelpers, ContextRtfEscapesAndHighlights) {
    std::u16string escaped;
    AppendRtfEscaped(escaped, u"a\\b{c}\td");
    EXPECT_EQ(escaped, u"a\\\\b\\{c\\} d");
    const std::u16string rtf = BuildContextRtf(u"before ", u" after", u"{Smith}");
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(rtf.rfind(u"{\\urtf1 {\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;", 0), 0u);
    EXPECT_NE(rtf.find(u"\\red192\\green192\\blue192;}before {\\cf6 \\{Smith\\}} after}"),
              std::u16string::npos);
}

TEST(TextHelpers, CitationContextTakesFiveWordsBeforeAndFiftyAfter) {
    auto app = wordproc::CreateFileApplication();
    auto doc = app->GetDocuments()->Add();
    doc->Content()->SetText(u"{Smith, 2001} starts it. one two three four five six {Jones} end of text");
    auto first = doc->GetRange(0, 13);
    const std::u16string atStart = BuildCitationContextRtf(*first);
    EXPECT_NE(atStart.find(u"}... {\\cf6 \\{Smith, 2001\\}} starts it."), std::u16string::npos);

    const std::u16string text = doc->Content()->Text();
    const int at = static_cast<int>(text.find(u"{Jones}"));
    auto second = doc->GetRange(at, at + 7);
    const std::u16string rtf = BuildCitationContextRtf(*second);
    // Six words stand between the previous sentence and the citation; "one" is the sixth back and
    // is dropped.
    EXPECT_NE(rtf.find(u"}... two three four five six {\\cf6 \\{Jones\\}} end of text"),
              std::u16string::npos);
}

} // namespace
