// Paragraph formatting in both hosts: indents, spacing, alignment and tab stops read through
// the style sheet and written back without disturbing what the change does not name;
// paragraphs of a range; fonts of styles with theme faces; the template's name and the
// page's text width of a `.docx`.
#include "DocxPackage.h"
#include "ParagraphProps.h"
#include "VlTestSupport.h"
#include "WordModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

using namespace wordproc;

namespace {

// These strings are joined to raw XML text without further separators: kW starts with a space so
// that it can follow an element name directly, kRel ends in a slash and kCt in a dot so that a
// relationship or content type name completes them.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
const std::string kW = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
                       " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const std::string kCt = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// A package with styles (theme faces, a style based on another), a theme, settings that
// attach a template, a section break inside a paragraph and a letter-sized last section.
std::vector<std::pair<std::string, std::optional<std::string>>> StyledPackage(const std::string &body) {
    // The body goes in unescaped ahead of the last section's properties, so it must be well-formed
    // XML that uses the w and r prefixes. The parts find each other by id: rId9 in settings.xml
    // must match the relationship in settings.xml.rels, or the template cannot be found. The theme
    // has no Override of its own and falls under the default type for xml.
    return {
        {"[Content_Types].xml",
         kDecl +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/word/document.xml\" ContentType=\"" +
             kCt + "document.main+xml\"/><Override PartName=\"/word/styles.xml\" ContentType=\"" + kCt +
             "styles+xml\"/><Override PartName=\"/word/settings.xml\" ContentType=\"" + kCt +
             "settings+xml\"/></Types>"},
        {"_rels/.rels",
         kDecl +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             kRel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         kDecl +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             kRel + "styles\" Target=\"styles.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRel +
             "theme\" Target=\"theme/theme1.xml\"/><Relationship Id=\"rId3\" Type=\"" + kRel +
             "settings\" Target=\"settings.xml\"/></Relationships>"},
        {"word/_rels/settings.xml.rels",
         kDecl +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId9\" Type=\"" +
             kRel +
             "attachedTemplate\" Target=\"file:///C:\\Styles\\Annals%20Bio.dotx\" TargetMode=\"External\"/>"
             "</Relationships>"},
        {"word/settings.xml",
         kDecl + "<w:settings" + kW + "><w:attachedTemplate r:id=\"rId9\"/></w:settings>"},
        {"word/theme/theme1.xml",
         kDecl +
             "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
             "<a:fontScheme name=\"x\"><a:majorFont><a:latin typeface=\"Cambria\"/></a:majorFont>"
             "<a:minorFont><a:latin typeface=\"Calibri\"/></a:minorFont></a:fontScheme>"
             "</a:themeElements></a:theme>"},
        {"word/styles.xml",
         kDecl + "<w:styles" + kW +
             "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\"/><w:sz "
             "w:val=\"22\"/>"
             "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"200\" w:line=\"276\" "
             "w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
             "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
             "w:val=\"Normal\"/></w:style>"
             "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
             "<w:basedOn w:val=\"Normal\"/><w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\"/><w:b/><w:sz "
             "w:val=\"28\"/>"
             "</w:rPr></w:style>"
             "<w:style w:type=\"paragraph\" w:styleId=\"Refs\"><w:name w:val=\"Refs\"/><w:basedOn "
             "w:val=\"Normal\"/>"
             "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"360\"/><w:tab w:val=\"right\" "
             "w:pos=\"9000\"/></w:tabs>"
             "<w:spacing w:after=\"0\" w:line=\"480\" w:lineRule=\"auto\"/><w:ind w:left=\"720\" "
             "w:hanging=\"720\"/>"
             "</w:pPr><w:rPr><w:rFonts w:ascii=\"Garamond\"/><w:sz "
             "w:val=\"24\"/></w:rPr></w:style></w:styles>"},
        {"word/document.xml",
         kDecl + "<w:document" + kW + "><w:body>" + body +
             "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" "
             "w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\"/></w:sectPr></w:body></w:document>"},
    };
}

// The bool parameter picks the host: false looks at the document as it stands in memory, true
// sends it through a saved file first. A TEST_P body is written once for both and calls Reopen
// between changing and checking.
class ParagraphFormatTest : public ::testing::TestWithParam<bool> {
protected:
    // Must stay ahead of dir, whose initializer calls folder.path(): members are initialised in
    // the order they are declared.
    vltest::TempDir folder;
    const std::filesystem::path dir{folder.path()};
    std::shared_ptr<Application> app = CreateFileApplication();
    // One counter serves both Write and Reopen, so the files of a test get different names, for
    // example styled1.docx and then re2.docx.
    int saved = 0;

    // Only puts the file on disk and returns its path; the test opens it through app.
    std::string Write(const std::string &body) {
        const std::string path = (dir / ("styled" + std::to_string(++saved) + ".docx")).string();
        WritePackage(path, nullptr, StyledPackage(body));
        return path;
    }
    // On the `.docx` side the document is saved and opened again before it is looked at.
    std::shared_ptr<Document> Reopen(std::shared_ptr<Document> doc) {
        // In memory the same document comes back. Otherwise the one passed in is closed, so a
        // caller must go on with the returned pointer and take its ranges again from that.
        if (!GetParam())
            return doc;
        // Saving under a new number keeps the target apart from the file a document may have been
        // opened from.
        const std::string path = (dir / ("re" + std::to_string(++saved) + ".docx")).string();
        doc->SaveAs(path);
        doc->Close();
        return app->GetDocuments()->Open(path);
    }
};

// Each case formats the middle one of three paragraphs and compares all three, so a change that
// spreads to a neighbour fails as well as one that is lost.
TEST_P(ParagraphFormatTest, ChangesAreReadBack) {
    // The wanted format is compared as a whole, so a field left at its default here also asserts
    // that the change did not touch it.
    struct Case {
        const char *name;
        ParagraphFormatChange change;
        ParagraphFormat want;
    };
    // Lets a table row build a change in one expression. Fields that the lambda does not assign
    // stay unset, which means leave as it is, not set to zero.
    auto change = [](auto f) {
        ParagraphFormatChange c;
        f(c);
        return c;
    };
    // Starts from the default format, which is also what the untouched paragraphs of a new
    // document must read as.
    auto format = [](auto f) {
        ParagraphFormat p;
        f(p);
        return p;
    };
    const Case cases[] = {
        {"hanging indent", change([](auto &c) { c.LeftIndent = 54, c.FirstLineIndent = -54; }),
         format([](auto &p) { p.LeftIndent = 54, p.FirstLineIndent = -54; })},
        {"first-line indent", change([](auto &c) { c.FirstLineIndent = 36; }),
         format([](auto &p) { p.FirstLineIndent = 36; })},
        {"centred, double, space after",
         change([](auto &c) { c.Alignment = wdAlignParagraphCenter, c.LineSpacing = 24, c.SpaceAfter = 18; }),
         format([](auto &p) {
             // The change gives only LineSpacing; the rule follows from it, with 12 points to a
             // line: 24 reads back as double and 18, in the next row, as one and a half. A row
             // that names the exact rule keeps its 15 points as given.
             p.Alignment = wdAlignParagraphCenter, p.LineSpacing = 24, p.LineSpacingRule = wdLineSpaceDouble,
             p.SpaceAfter = 18;
         })},
        {"one and a half lines", change([](auto &c) { c.LineSpacing = 18; }),
         format([](auto &p) { p.LineSpacing = 18, p.LineSpacingRule = wdLineSpace1pt5; })},
        {"exactly", change([](auto &c) { c.LineSpacingRule = wdLineSpaceExactly, c.LineSpacing = 15; }),
         format([](auto &p) { p.LineSpacing = 15, p.LineSpacingRule = wdLineSpaceExactly; })},
        {"tab stops sorted, same place replaced", change([](auto &c) {
             // The two stops at 72 collide and the later one, decimal, wins. The stop at 18 was
             // given second but must come back first.
             c.AddTabStops = {{72, wdAlignTabLeft}, {18, wdAlignTabRight}, {72, wdAlignTabDecimal}};
         }),
         format([](auto &p) {
             p.TabStops = {{18, wdAlignTabRight}, {72, wdAlignTabDecimal}};
         })},
    };
    // A new document for each case keeps one case's formatting out of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = app->GetDocuments()->Add();
        // A new document already has its closing paragraph mark, so two carriage returns make
        // three paragraphs. One and its mark take positions 0 to 3, Two and its mark 4 to 7.
        doc->Content()->InsertBefore(u"One\rTwo\rThree");
        auto second = doc->GetRange(5, 5); // inside "Two"
        // The range is collapsed, yet the change applies to the whole paragraph that holds it.
        second->ChangeParagraphFormat(c.change);
        // From here second may belong to a closed document, so the checks start from a fresh
        // Content range.
        doc = Reopen(doc);
        auto paras = doc->Content();
        // Stops the test here on a wrong count, before paragraphs are fetched by number.
        ASSERT_EQ(paras->ParagraphsCount(), 3);
        EXPECT_EQ(paras->ParagraphsItem(2)->GetParagraphFormat(), c.want);
        EXPECT_EQ(paras->ParagraphsItem(1)->GetParagraphFormat(), ParagraphFormat{});
        EXPECT_EQ(paras->ParagraphsItem(3)->GetParagraphFormat(), ParagraphFormat{});
        doc->Close();
    }
}

TEST_P(ParagraphFormatTest, ParagraphsOfARange) {
    auto doc = app->GetDocuments()->Add();
    // Positions count the marks too: Ab has 0 to 2, Cd 3 to 5 and Ef 6 to 8. The ranges in the
    // table below rest on these numbers.
    doc->Content()->InsertBefore(u"Ab\rCd\rEf");
    doc = Reopen(doc);
    // The texts hold whole paragraphs with their marks, even where the range covers only part of
    // one.
    struct Case {
        int start, end;
        std::vector<std::u16string> texts;
    };
    // The end of a range is exclusive: 3 to 6 stops where Ef begins and takes nothing of it, so
    // only Cd counts. 1 to 4 starts inside Ab and ends inside Cd, and gives both in full. 0 to 8
    // leaves out the last mark but still gives Ef with it.
    const Case cases[] = {
        {0, 0, {u"Ab\r"}},                   // collapsed: the paragraph that holds it
        {1, 4, {u"Ab\r", u"Cd\r"}},          // across a mark
        {3, 6, {u"Cd\r"}},                   // ends right after a mark
        {0, 8, {u"Ab\r", u"Cd\r", u"Ef\r"}}, // the whole text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        auto r = doc->GetRange(c.start, c.end);
        ASSERT_EQ(r->ParagraphsCount(), static_cast<int>(c.texts.size()));
        for (size_t k = 0; k < c.texts.size(); ++k)
            EXPECT_EQ(r->ParagraphsItem(static_cast<int>(k) + 1)->Text(), c.texts[k]);
        // Numbers run from 1 to the range's own count. For the range 0 to 0, item 2 must throw
        // although the document has three paragraphs.
        EXPECT_THROW(r->ParagraphsItem(0), WordError);
        EXPECT_THROW(r->ParagraphsItem(r->ParagraphsCount() + 1), WordError);
    }
}

// Splitting a paragraph by inserted marks must copy its properties to each piece, while the
// paragraph before it stays as it was.
TEST_P(ParagraphFormatTest, InsertedParagraphsTakeTheFormatOfTheirParagraph) {
    auto doc = app->GetDocuments()->Add();
    doc->Content()->InsertBefore(u"Head\rBody");
    ParagraphFormatChange c;
    c.Alignment = wdAlignParagraphRight;
    // Head and its mark take 0 to 4, so 6 lies in Body, after the B.
    doc->GetRange(6, 6)->ChangeParagraphFormat(c);
    // The text goes between o and d, which turns Body into the three paragraphs Box, y and dy.
    // With Head that makes four.
    doc->GetRange(7, 7)->InsertBefore(u"x\ry\r");
    doc = Reopen(doc);
    auto all = doc->Content();
    ASSERT_EQ(all->ParagraphsCount(), 4);
    EXPECT_EQ(all->ParagraphsItem(1)->GetParagraphFormat().Alignment, wdAlignParagraphLeft);
    // Box, y and dy all come from the right-aligned Body, so each must be right-aligned whichever
    // piece kept the original mark.
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(all->ParagraphsItem(k)->GetParagraphFormat().Alignment, wdAlignParagraphRight) << k;
}

// Runs every TEST_P of the fixture twice, under names such as
// Hosts/ParagraphFormatTest.ParagraphsOfARange/Docx. The TEST_F cases of StyledDocx are not part
// of it.
INSTANTIATE_TEST_SUITE_P(Hosts, ParagraphFormatTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Docx" : "Memory"; });

// A separate fixture for tests that open a written package and need no host parameter. They run
// through TEST_F, where GetParam has no value to give, so they must not call Reopen.
class StyledDocx : public ParagraphFormatTest {};

// Covers the layers a value can come from, nearest first: the paragraph itself, its style, the
// styles that one is based on, and the document defaults.
TEST_F(StyledDocx, FormatAndFontsComeThroughTheStyles) {
    // The first paragraph changes the tab stops of its style and sets its own alignment, the
    // second names no style, and the third takes its look from a heading style.
    const std::string path =
        Write("<w:p><w:pPr><w:pStyle w:val=\"Refs\"/><w:tabs><w:tab w:val=\"clear\" w:pos=\"9000\"/>"
              "<w:tab w:val=\"center\" w:pos=\"4320\"/></w:tabs><w:jc w:val=\"both\"/></w:pPr>"
              "<w:r><w:t>Listed</w:t></w:r></w:p><w:p><w:r><w:t>Plain</w:t></w:r></w:p>"
              "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Head</w:t></w:r></w:p>");
    auto doc = app->GetDocuments()->Open(path);
    auto all = doc->Content();
    ASSERT_EQ(all->ParagraphsCount(), 3);

    // Files hold twentieths of a point: the style's 720 left and 720 hanging become 36 and -36,
    // and the tab at 4320 becomes 216. A line value of 480 counts 240 to a line, so two lines or
    // 24 points. SpaceAfter is not set here because the style's 0 overrides the 200 of the
    // defaults.
    ParagraphFormat refs;
    refs.Alignment = wdAlignParagraphJustify;
    refs.LeftIndent = 36;
    refs.FirstLineIndent = -36;
    refs.LineSpacing = 24;
    refs.LineSpacingRule = wdLineSpaceDouble;
    refs.TabStops = {{18, wdAlignTabLeft}, {216, wdAlignTabCenter}}; // the style's right stop is cleared
    EXPECT_EQ(all->ParagraphsItem(1)->GetParagraphFormat(), refs);

    ParagraphFormat plain; // the document defaults: 10 points after, 1.15 lines
    plain.SpaceAfter = 10;
    // 276 of 240 to a line is 1.15 lines, times 12 points gives 13.8. That is none of the named
    // spacings, so the rule is multiple.
    plain.LineSpacing = 13.8;
    plain.LineSpacingRule = wdLineSpaceMultiple;
    EXPECT_EQ(all->ParagraphsItem(2)->GetParagraphFormat(), plain);

    // Style is the name a user sees, not the id in the file: the id Heading1 reads as heading 1.
    struct StyleCase {
        int paragraph;
        std::u16string style, face;
        double size;
        bool bold;
    };
    // Sizes are stored in half points, so 24, 22 and 28 become 12, 11 and 14. Paragraph 2 names no
    // style and gets the default one, Normal, which sets no font itself and so shows the document
    // defaults.
    const StyleCase styles[] = {
        {1, u"Refs", u"Garamond", 12, false},
        {2, u"Normal", u"Calibri", 11, false},   // the theme's minor face
        {3, u"heading 1", u"Cambria", 14, true}, // the major face
    };
    for (const StyleCase &s : styles) {
        // The name is fed straight into StyleFont, so the two must agree on how a style is called.
        const std::u16string name = all->ParagraphsItem(s.paragraph)->Style();
        EXPECT_EQ(name, s.style);
        const Font f = doc->StyleFont(name);
        EXPECT_EQ(f.Name, s.face);
        EXPECT_EQ(f.Size, s.size);
        EXPECT_EQ(f.Bold, s.bold);
    }
    // An unknown name is an error, not a quiet fall back to the default font.
    EXPECT_THROW(doc->StyleFont(u"No such style"), WordError);
    // Found through settings.xml and its relationship. The folder is dropped at the backslash and
    // %20 is decoded to a space.
    EXPECT_EQ(doc->AttachedTemplate(), u"Annals Bio.dotx");
    // The page width less the two side margins of 1800, from twentieths to points: 8640 / 20 =
    // 432.
    EXPECT_EQ(doc->PageTextWidth(), (12240 - 3600) / 20.0);
}

TEST_F(StyledDocx, ChangesKeepWhatTheyDoNotNameAndSectionsStayPut) {
    // The first paragraph ends a section; the second carries properties nothing here reads.
    const std::string sect = "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    // The first text has 15 characters and its mark is at 15, so the second paragraph starts at
    // 16. The positions used below count on this.
    const std::string path =
        Write("<w:p><w:pPr><w:pStyle w:val=\"Refs\"/><w:keepNext/>" + sect +
              "</w:pPr><w:r><w:t>End of part one</w:t></w:r></w:p>"
              "<w:p><w:pPr><w:keepLines/><w:spacing w:before=\"120\" w:after=\"60\"/><w:ind w:right=\"144\"/>"
              "<w:outlineLvl w:val=\"1\"/></w:pPr><w:r><w:t>Second</w:t></w:r></w:p>");
    auto doc = app->GetDocuments()->Open(path);
    ParagraphFormatChange c;
    // A change to zero differs from no change: it must be written as an after value of 0, not
    // dropped.
    c.SpaceAfter = 0;
    // A negative first line is written as w:hanging with a positive number: -18 points becomes
    // 360.
    c.FirstLineIndent = -18;
    c.LeftIndent = 18;
    c.AddTabStops = {{9, wdAlignTabLeft}};
    doc->GetRange(17, 17)->ChangeParagraphFormat(c); // the second paragraph
    // Leaves End in one paragraph and the rest, which now starts at 4, in the next. The reset from
    // 0 to 5 therefore reaches into both.
    doc->GetRange(3, 3)->InsertBefore(u"\r");        // splits the first
    doc->GetRange(0, 5)->ResetParagraphFormat();     // both halves
    const std::string out = (dir / "changed.docx").string();
    doc->SaveAs(out);

    DocxPackage p;
    std::string error;
    // The part is dereferenced next, so a package that cannot be read has to end the test here.
    ASSERT_TRUE(p.Read(out, error)) << error;
    const std::string xml = *p.Part("word/document.xml");
    // Tab stops go where the schema puts them (after keepLines, before spacing), the
    // attributes of spacing and indents nothing asked to change stay.
    EXPECT_NE(xml.find("<w:pPr><w:keepLines/><w:tabs><w:tab w:val=\"left\" w:pos=\"180\"/></w:tabs>"
                       "<w:spacing w:before=\"120\" w:after=\"0\"/><w:ind w:right=\"144\" w:left=\"360\" "
                       "w:hanging=\"360\"/><w:outlineLvl w:val=\"1\"/></w:pPr>"),
              std::string::npos)
        << xml;
    // Two section properties still: the split-off paragraph does not take the break, and
    // the reset keeps the style and the break of the paragraph that ends the section.
    size_t count = 0;
    // Counts opening tags only, since a closing tag has a slash after its bracket. One belongs to
    // the first paragraph's section, the other to the last section that StyledPackage adds.
    for (size_t at = xml.find("<w:sectPr>"); at != std::string::npos; at = xml.find("<w:sectPr>", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << xml;
    // The first half has lost w:keepNext to the reset and has no section break: the break must
    // stay on the last paragraph of its section, or the words after End would move into the next
    // one.
    EXPECT_NE(xml.find("<w:pPr><w:pStyle w:val=\"Refs\"/></w:pPr><w:r><w:t xml:space=\"preserve\">End</w:t>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<w:pPr><w:pStyle w:val=\"Refs\"/>" + sect + "</w:pPr>"), std::string::npos) << xml;
}

// Works on the property element as text, without a document, so rules about element order and
// inherited values can be checked one by one.
TEST(ParagraphProps, ChangeRulesOnTheElement) {
    // The result is compared as exact text, so the order of elements and attributes counts.
    // Inherited is the format the paragraph gets from its style, which some changes need to know.
    struct Case {
        const char *name;
        std::string pPr;
        ParagraphFormatChange change;
        ParagraphFormat inherited;
        std::string want;
    };
    ParagraphFormatChange tabs;
    tabs.AddTabStops = {{18, wdAlignTabLeft}};
    ParagraphFormatChange clear;
    clear.ClearTabStops = true;
    ParagraphFormat styled;
    styled.TabStops = {{36, wdAlignTabRight}};
    ParagraphFormatChange start;
    start.LeftIndent = 10;
    // Gives a spacing without a rule, so the outcome depends on the inherited one: under the exact
    // rule, 20 points is written as 400 twentieths and not as a number of lines.
    ParagraphFormatChange rule;
    rule.LineSpacing = 20;
    ParagraphFormat exact;
    exact.LineSpacingRule = wdLineSpaceExactly;
    // When stops are cleared, the paragraph's own stop at 100 is simply removed, but the style's
    // stop at 36 points would still show through. It needs a clear entry at its place, 720. The jc
    // row also shows that elements found out of order are put back in schema order.
    const Case cases[] = {
        {"empty element gets a tab",
         "",
         tabs,
         {},
         "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"360\"/></w:tabs></w:pPr>"},
        {"tabs after keepNext, before jc",
         "<w:pPr><w:jc w:val=\"left\"/><w:keepNext/></w:pPr>",
         tabs,
         {},
         "<w:pPr><w:keepNext/><w:tabs><w:tab w:val=\"left\" w:pos=\"360\"/></w:tabs><w:jc "
         "w:val=\"left\"/></w:pPr>"},
        {"clearing hides the style's stops",
         "<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"100\"/></w:tabs></w:pPr>", clear, styled,
         "<w:pPr><w:tabs><w:tab w:val=\"clear\" w:pos=\"720\"/></w:tabs></w:pPr>"},
        {"w:start becomes w:left",
         "<w:pPr><w:ind w:start=\"50\" w:end=\"5\"/></w:pPr>",
         start,
         {},
         "<w:pPr><w:ind w:end=\"5\" w:left=\"200\"/></w:pPr>"},
        {"an exact rule is kept", "", rule, exact,
         "<w:pPr><w:spacing w:line=\"400\" w:lineRule=\"exact\"/></w:pPr>"},
        {"auto spacing gives way",
         "<w:pPr><w:spacing w:afterAutospacing=\"1\" w:after=\"100\"/></w:pPr>",
         [] {
             // The automatic spacing flag has to go together with the old value, because a reader
             // that honours it would ignore the 120 written for 6 points.
             ParagraphFormatChange c;
             c.SpaceAfter = 6;
             return c;
         }(),
         {},
         "<w:pPr><w:spacing w:after=\"120\"/></w:pPr>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplyParagraphChange(c.pPr, c.change, c.inherited), c.want) << c.name;
    // A reset drops direct paragraph formatting such as the indent, but keeps the style and the
    // run properties of the paragraph mark, which are not paragraph formatting.
    EXPECT_EQ(
        ResetParagraphProperties("<w:pPr><w:pStyle w:val=\"A\"/><w:ind w:left=\"1\"/><w:rPr><w:b/></w:rPr>"
                                 "</w:pPr>"),
        "<w:pPr><w:pStyle w:val=\"A\"/><w:rPr><w:b/></w:rPr></w:pPr>");
    EXPECT_EQ(ResetParagraphProperties("<w:pPr><w:jc w:val=\"center\"/></w:pPr>"), "");
}

// The names of the alignments in w:jc and w:tab: each is written by its own name, and the
// other names a file may use are read as the nearest alignment.
TEST(ParagraphProps, AlignmentNamesBothWays) {
    struct Case {
        const char *val;
        int paragraph, tab;
    };
    // One name is tried in both places. Where it has no meaning it reads as left: both and
    // distribute are no tab alignments, and decimal is no paragraph alignment.
    const Case cases[] = {
        {"left", wdAlignParagraphLeft, wdAlignTabLeft},
        {"start", wdAlignParagraphLeft, wdAlignTabLeft},
        {"center", wdAlignParagraphCenter, wdAlignTabCenter},
        {"right", wdAlignParagraphRight, wdAlignTabRight},
        {"end", wdAlignParagraphRight, wdAlignTabRight},
        {"both", wdAlignParagraphJustify, wdAlignTabLeft},
        {"distribute", wdAlignParagraphJustify, wdAlignTabLeft},
        {"decimal", wdAlignParagraphLeft, wdAlignTabDecimal},
        {"Center", wdAlignParagraphLeft, wdAlignTabLeft}, // values are in exact case
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.val);
        const std::string val = std::string("w:val=\"") + c.val + "\"";
        ParagraphFormat read;
        ReadParagraphProperties(
            "<w:pPr><w:tabs><w:tab " + val + " w:pos=\"720\"/></w:tabs><w:jc " + val + "/></w:pPr>", read);
        EXPECT_EQ(read.Alignment, c.paragraph);
        // A tab with an unknown alignment name still counts as a stop; the check also guards the
        // index below.
        ASSERT_EQ(read.TabStops.size(), 1u);
        EXPECT_EQ(read.TabStops[0].Alignment, c.tab);
    }
    // Written, each by its own name.
    struct Written {
        const char *val;
        // Unset where the name belongs to only one of the two elements; the loop then leaves that
        // element out.
        std::optional<int> paragraph, tab;
    };
    const Written written[] = {
        {"left", wdAlignParagraphLeft, wdAlignTabLeft},
        {"center", wdAlignParagraphCenter, wdAlignTabCenter},
        {"right", wdAlignParagraphRight, wdAlignTabRight},
        {"both", wdAlignParagraphJustify, {}},
        {"decimal", {}, wdAlignTabDecimal},
    };
    for (const Written &w : written) {
        SCOPED_TRACE(w.val);
        const std::string val = std::string("w:val=\"") + w.val + "\"";
        ParagraphFormatChange change;
        // Built in schema order, tabs before jc, as the comparison is on exact text.
        std::string want = "<w:pPr>";
        if (w.tab) {
            change.AddTabStops = {{36, *w.tab}};
            want += "<w:tabs><w:tab " + val + " w:pos=\"720\"/></w:tabs>";
        }
        if (w.paragraph) {
            // Left is written out too, although it is the default: an alignment that was asked for
            // must be able to override a style's.
            change.Alignment = *w.paragraph;
            want += "<w:jc " + val + "/>";
        }
        EXPECT_EQ(ApplyParagraphChange("", change, {}), want + "</w:pPr>");
    }
}

} // namespace

namespace {

// Damaged style sheets give defaults and never hang: a loop of based-on styles is cut.
TEST(StyleSheetRead, DamagedSheetsGiveDefaults) {
    // Has no leading space, unlike kW, so the strings below carry their own after the element
    // name.
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    struct Case {
        const char *name;
        std::string xml;
        std::u16string face;
        double size;
    };
    // In the loop, A gives 30 half points, so size 15, and B gives the face: each style still adds
    // its share before the loop is cut. Where nothing usable is found, the result is Times New
    // Roman at 10 points.
    const Case cases[] = {
        {"not XML", "<w:styles", u"Times New Roman", 10},
        {"empty", "", u"Times New Roman", 10},
        {"a loop of based-on styles",
         "<w:styles " + w +
             "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"A\"><w:name w:val=\"A\"/>"
             "<w:basedOn w:val=\"B\"/><w:rPr><w:sz w:val=\"30\"/></w:rPr></w:style>"
             "<w:style w:type=\"paragraph\" w:styleId=\"B\"><w:name w:val=\"B\"/><w:basedOn w:val=\"A\"/>"
             "<w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr></w:style></w:styles>",
         u"Arial", 15},
        {"a theme face without a theme",
         "<w:styles " + w +
             "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\"/></w:rPr>"
             "</w:rPrDefault></w:docDefaults></w:styles>",
         u"Times New Roman", 10},
    };
    for (const Case &c : cases) {
        StyleSheet sheet;
        // The theme text is cut off in every case, so a theme face has nothing to resolve to.
        sheet.Read(c.xml, "<a:theme");
        // No style is named here; the loop case shows that the sheet's default style, A, is then
        // used.
        const Font f = sheet.FontOf({});
        EXPECT_EQ(f.Name, c.face) << c.name;
        EXPECT_EQ(f.Size, c.size) << c.name;
        EXPECT_EQ(sheet.ParagraphFormatOf({}), ParagraphFormat{}) << c.name;
    }
}

} // namespace
