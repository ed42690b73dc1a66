// The bibliography layout of a document: the rules that read it off a paragraph, the clamp
// of the indents, and GetLayoutSpec choosing between what the document keeps, the library
// program's defaults and the formatting where the bibliography is or will go.
#include "LayoutSpec.h"

#include "BibliographyFields.h"
#include "DocumentHostFixture.h"
#include "DocumentXml.h"
#include "DocxPackage.h"
#include "FakeServer.h"
#include "FieldObjects.h"
#include "VlCodePage.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

using namespace wordproc;

// The paragraph is measured in points and the layout in twips, 20 to the point. The hanging value
// is the left indent, and the first-line value is the left indent plus the first-line indent: left
// 36 with first -36 gives 0 and 720, left 0 with first 18 gives 360 and 0. Fractions of a point
// are dropped, so 36.9 gives 720 and not 738.
TEST(LayoutRules, FromAPlaceholdersParagraph) {
    struct Case {
        const char *name;
        double left, first, line, after;
        ParagraphLayout want;
    };
    // Line spacing is a code: 24 points give 2, while 12, 18 and 36 give 0. Space after counts
    // whole steps of 12 points whatever the line spacing: 12 and 18 give 1, 24 gives 3, and 6 or
    // 36 give 0. Code 2 does not come from a paragraph here; 18 points fall to 1. The ten-inch
    // case keeps 14400, because limiting is left to ClampLayoutIndents.
    const Case cases[] = {
        {"hanging, double, one line after", 36, -36, 24, 12, {0, 720, 2, 1}},
        {"one and a half lines count as one", 0, 0, 18, 18, {0, 0, 0, 1}},
        {"single, nothing after", 0, 18, 12, 0, {360, 0, 0, 0}},
        {"two lines after", 0, 0, 12, 24, {0, 0, 0, 3}},
        {"three lines after is out of range", 0, 0, 12, 36, {0, 0, 0, 0}},
        {"less than a line after", 0, 0, 12, 6, {0, 0, 0, 0}},
        {"triple spacing is out of range", 0, 0, 36, 0, {0, 0, 0, 0}},
        {"whole points only", 36.9, -0.5, 12, 0, {720, 720, 0, 0}},
        {"ten inches", 720, 0, 12, 0, {14400, 14400, 0, 0}},
    };
    for (const Case &c : cases) {
        ParagraphFormat f;
        f.LeftIndent = c.left;
        f.FirstLineIndent = c.first;
        f.LineSpacing = c.line;
        f.SpaceAfter = c.after;
        EXPECT_EQ(LayoutFromParagraph(f), c.want) << c.name;
    }
}

// The two indents have different lower limits. The first-line indent is held to 0 through 11520
// twips (eight inches), so -20 becomes 0, while the hanging indent may be negative down to -11520,
// so -720 stays as it is.
TEST(LayoutRules, IndentsAreClamped) {
    struct Case {
        int32_t first, hanging, wantFirst, wantHanging;
    };
    const Case cases[] = {{14400, 14400, 11520, 11520},
                          {-20, -14400, 0, -11520},
                          {720, -720, 720, -720},
                          {11520, 11520, 11520, 11520}};
    for (const Case &c : cases) {
        WT::LayoutSpec l;
        l.FirstLineIndent = c.first;
        l.HangingIndent = c.hanging;
        ClampLayoutIndents(l);
        EXPECT_EQ(l.FirstLineIndent, c.wantFirst) << c.first;
        EXPECT_EQ(l.HangingIndent, c.wantHanging) << c.hanging;
    }
}

// The library program as GetLayoutSpec sees it: a current style and the styles it accepts.
struct LayoutServer : test::FakeServerBase {
    // The state is static because the server object is made through the factory and the tests have
    // no pointer to it. It therefore outlives a test, and SetUp has to put it back.
    static inline int asked = 0;
    static inline std::u16string current = u"Annals";
    static inline std::u16string valid;
    std::u16string GetCurrentStyle() override {
        ++asked;
        return current;
    }
    // An empty valid means that no style is accepted, not even an empty name, so a test that
    // leaves it alone gets no style from a template.
    bool ValidateStyle(const std::u16string &style) override { return !valid.empty() && style == valid; }
};
WT::IServer *NewLayoutServer() {
    return test::NewServer<LayoutServer>();
}

// Runs GetLayoutSpec against the fake library program. The factory and the defaults source are set
// globally, so what a test installs has to be taken out again in TearDown or the next test would
// see it.
class LayoutSpecTest : public DocumentHostTest {
protected:
    void SetUp() override {
        DocumentHostTest::SetUp();
        // Start values for the static members, set before the factory is installed so that a
        // server made later finds them in place.
        LayoutServer::asked = 0;
        LayoutServer::current = u"Annals";
        LayoutServer::valid.clear();
        SetCurrentServerFactory(&NewLayoutServer);
    }
    void TearDown() override {
        SetCurrentServerFactory(nullptr);
        // An empty function removes the source that DefaultsOfEachProduct installs; without this
        // its title and 360 twip indent would reach later tests.
        SetLayoutDefaultsSource({});
        DocumentHostTest::TearDown();
    }
    // A document with a bibliography placeholder in its own paragraph, laid out so.
    std::shared_ptr<Document> WithPlaceholder(const ParagraphFormatChange &format) {
        auto doc = NewDocument(u"Text.\r\rAfter.");
        // Position 6 is the empty second paragraph: "Text." fills 0 to 4 and the first paragraph
        // mark stands at 5. The placeholder has that paragraph to itself.
        auto at = doc->GetRange(6, 6);
        doc->GetFields()->Add(*at, wdFieldMacroButton, u"NoMacro [Insert Reference List here]");
        // The range is fetched afresh after the field was added. It still lies in the
        // placeholder's paragraph, so the format does not touch the text before or after.
        doc->GetRange(6, 6)->ChangeParagraphFormat(format);
        return Reopen(doc);
    }
};

TEST_P(LayoutSpecTest, AStoredLayoutWithAFontIsUsedAsItIs) {
    // These values differ from what the other sources would give (style Annals, Times New Roman,
    // hanging indent 720), so an equal result can come from the stored layout alone.
    WT::LayoutSpec stored;
    stored.Style = u"Kept Style";
    stored.FontName = u"Garamond";
    stored.FontSize = 12;
    stored.HangingIndent = 360;
    stored.SpaceAfter = 3;
    auto doc = NewDocument(u"Text.");
    // The layout is kept in the document as XML in a document variable. It is written before
    // Reopen and Object, so the object has to read it back from the document.
    doc->GetVariables()->Add(LayoutVariableName(), vl::os::Utf8ToWide(WriteLayoutXml(stored)));
    doc = Reopen(doc);
    auto obj = Object(doc);
    EXPECT_EQ(obj->GetLayoutSpec(), stored);
    EXPECT_EQ(LayoutServer::asked, 0) << "the library program is not asked";
}

TEST_P(LayoutSpecTest, WithoutAFontTheDefaultsAreAskedForAgain) {
    // A size of 0 or 1 counts as no font even though the name Garamond is there. The whole stored
    // layout is then passed over, its style included.
    for (int size : {0, 1}) {
        SCOPED_TRACE(size);
        WT::LayoutSpec stored;
        stored.Style = u"Old Style";
        stored.FontName = u"Garamond";
        stored.FontSize = size;
        auto doc = NewDocument(u"Text.");
        doc->GetVariables()->Add(LayoutVariableName(), vl::os::Utf8ToWide(WriteLayoutXml(stored)));
        doc = Reopen(doc);
        auto obj = Object(doc);
        // Cleared after the object is made and again in each round, so the count of 1 below covers
        // GetLayoutSpec and nothing that happened while the document was opened.
        LayoutServer::asked = 0;
        const WT::LayoutSpec &got = obj->GetLayoutSpec();
        EXPECT_EQ(got.Style, u"Annals");
        // The normal style's font, kept in the file's style sheet too.
        EXPECT_EQ(got.FontName, u"Times New Roman");
        EXPECT_EQ(got.FontSize, 12);
        EXPECT_EQ(LayoutServer::asked, 1);
        doc->Close();
    }
}

TEST_P(LayoutSpecTest, APlaceholdersParagraphGivesIndentsAndSpacing) {
    struct Case {
        const char *name;
        ParagraphFormatChange format;
        int32_t first, hanging, line, after;
    };
    // In twips the left indent is 36 * 20 = 720 and the first line stands at (36 - 36) * 20 = 0.
    // The 24 points become line spacing code 2 and the 12 points after become code 1.
    ParagraphFormatChange hanging;
    hanging.LeftIndent = 36;
    hanging.FirstLineIndent = -36;
    hanging.LineSpacing = 24;
    hanging.SpaceAfter = 12;
    ParagraphFormatChange wide;
    // 720 points are 14400 twips, above the limit of 11520. The first line has no indent of its
    // own and so starts at the same place, which is why both values come out clamped.
    wide.LeftIndent = 720; // ten inches
    ParagraphFormatChange oneAndHalf;
    // Set by rule and not by points, this shows that the rule's 18 points also end up as code 0.
    oneAndHalf.LineSpacingRule = wdLineSpace1pt5;
    const Case cases[] = {
        {"hanging, double, 12 points after", hanging, 0, 720, 2, 1},
        {"ten inches are clamped", wide, 11520, 11520, 0, 0},
        {"one and a half lines count as single", oneAndHalf, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = WithPlaceholder(c.format);
        auto obj = Object(doc);
        const WT::LayoutSpec &got = obj->GetLayoutSpec();
        EXPECT_EQ(got.FirstLineIndent, c.first);
        EXPECT_EQ(got.HangingIndent, c.hanging);
        EXPECT_EQ(got.LineSpacing, c.line);
        EXPECT_EQ(got.SpaceAfter, c.after);
        // A paragraph says nothing about these three: numbering starts at 1, the title stays empty
        // and the style is the library program's current one.
        EXPECT_EQ(got.StartingRefnum, 1);
        EXPECT_TRUE(got.ReflistTitle.IsEmpty());
        EXPECT_EQ(got.Style, u"Annals");
        doc->Close();
    }
}

TEST_P(LayoutSpecTest, ATemplateNamedLikeAStyleBecomesTheStyle) {
    struct Case {
        std::u16string valid, want;
    };
    // The template's file name is offered to ValidateStyle whole, extension included. When it is
    // refused, the style falls back to the current one, Annals.
    const Case cases[] = {{u"Nature.dotx", u"Nature.dotx"}, {u"", u"Annals"}};
    for (const Case &c : cases) {
        LayoutServer::valid = c.valid;
        auto doc = WithPlaceholder({});
        // Attached after WithPlaceholder has reopened the document and before the object is made,
        // so GetLayoutSpec finds the template in place.
        doc->SetAttachedTemplate(u"Nature.dotx");
        auto obj = Object(doc);
        EXPECT_EQ(obj->GetLayoutSpec().Style, c.want);
        doc->Close();
    }
}

TEST_P(LayoutSpecTest, DefaultsOfEachProduct) {
    // This product: what the library program gives for the style, the title included.
    SetLayoutDefaultsSource([](const std::u16string &style, WT::LayoutSpec &layout) {
        // The source is handed the style already chosen, so the style has to be settled before the
        // defaults are asked for.
        EXPECT_EQ(style, u"Annals");
        layout.ReflistTitle = CStyledString(u"Works Cited");
        layout.HangingIndent = 360;
    });
    {
        auto obj = Object(Reopen(NewDocument(u"Text.")));
        EXPECT_EQ(obj->GetLayoutSpec().ReflistTitle.Text(), u"Works Cited");
        EXPECT_EQ(obj->GetLayoutSpec().HangingIndent, 360);
    }
    // ... but a placeholder's paragraph has the last word on indents and title.
    {
        // The source above is still installed. The empty title and the indent of 0 show that the
        // placeholder's paragraph replaces its "Works Cited" and 360.
        auto obj = Object(WithPlaceholder({}));
        EXPECT_TRUE(obj->GetLayoutSpec().ReflistTitle.IsEmpty());
        EXPECT_EQ(obj->GetLayoutSpec().HangingIndent, 0);
    }
    // The sibling products: the title kept in the add-in's preference.
    SetActiveApplication(kSiblingDesktop);
    // The product is switched and the keywords are reset before the next document and its object
    // are made.
    ResetFieldKeywords();
    WT::LayoutDefaultsSpec defaults;
    defaults.ReflistTitle = CStyledString(u"Literature");
    CProfileWString("Penroost", "DefaultLayout", u"")
        .SetValue(vl::os::Utf8ToWide(WriteLayoutDefaultsXml(defaults)));
    auto obj = Object(Reopen(NewDocument(u"Text.")));
    EXPECT_EQ(obj->GetLayoutSpec().ReflistTitle.Text(), u"Literature");
    // The installed source would have given 360, so 720 proves that it was not called for a
    // sibling product.
    EXPECT_EQ(obj->GetLayoutSpec().HangingIndent, 720) << "this product's defaults are not asked";
}

INSTANTIATE_TEST_SUITE_P(Backends, LayoutSpecTest, ::testing::Values(Backend::Memory, Backend::Docx),
                         BackendName);

// The font comes from the paragraph style where the bibliography stands.
TEST_F(LayoutSpecTest, TheFontIsThatOfTheBibliographysParagraphStyle) {
    // The package is written part by part, so the paragraph style and the field are exactly those
    // given here and not the work of the document host.
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string ct = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    // Sizes in the style sheet are half points: 20 is 10 points for Normal and 23 is 11.5 for
    // Bibliography. The field stands in a Bibliography paragraph, so getting Arial at 10 would
    // mean that the wrong style was read.
    const std::vector<std::pair<std::string, std::optional<std::string>>> parts{
        {"[Content_Types].xml",
         decl +
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/word/document.xml\" ContentType=\"" +
             ct + "document.main+xml\"/><Override PartName=\"/word/styles.xml\" ContentType=\"" + ct +
             "styles+xml\"/></Types>"},
        {"_rels/.rels",
         decl +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             rel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         decl +
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" +
             rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"word/styles.xml",
         decl + "<w:styles " + w +
             "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
             "<w:name w:val=\"Normal\"/><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz w:val=\"20\"/>"
             "</w:rPr></w:style><w:style w:type=\"paragraph\" w:styleId=\"Bibliography\">"
             "<w:name w:val=\"Bibliography\"/><w:basedOn w:val=\"Normal\"/><w:rPr>"
             "<w:rFonts w:ascii=\"Garamond\"/><w:sz w:val=\"23\"/></w:rPr></w:style></w:styles>"},
        {"word/document.xml",
         decl + "<w:document " + w +
             "><w:body><w:p><w:r><w:t>Text.</w:t></w:r></w:p>"
             "<w:p><w:pPr><w:pStyle w:val=\"Bibliography\"/></w:pPr><w:r><w:fldChar w:fldCharType=\"begin\"/>"
             "</w:r><w:r><w:instrText xml:space=\"preserve\"> ADDIN TOLVEX.REFLIST </w:instrText></w:r><w:r>"
             "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>Old list.</w:t></w:r><w:r>"
             "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p><w:sectPr/></w:body></w:document>"},
    };
    const std::string path = DocPath("styled.docx");
    WritePackage(path, nullptr, parts);
    auto obj = Object(app->GetDocuments()->Open(path));
    const WT::LayoutSpec &got = obj->GetLayoutSpec();
    EXPECT_EQ(got.FontName, u"Garamond");
    EXPECT_EQ(got.FontSize, 11); // 11.5 points, whole points taken
    EXPECT_EQ(got.HangingIndent, 720) << "the paragraph's indents are read only at a placeholder";
}

} // namespace
} // namespace penroost
