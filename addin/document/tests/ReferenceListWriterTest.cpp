// The reference list written into the bibliography field: the layout arithmetic, then the
// field's paragraphs on both hosts (title, alignment, indents, tab stops, spacing, styled
// runs, continuation paragraphs, hyperlinks), and a written file as LibreOffice shows it.
#include "ReferenceListWriter.h"

#include "BibliographyFields.h"
#include "DocumentHostFixture.h"
#include "FieldObjects.h"
#include "VlCodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace penroost {
namespace {

using namespace wordproc;

// The layout and the tabs come in twips and leave in points, 20 twips to the point. The first-line
// indent is relative to the left indent, so a hanging paragraph has a negative one.
TEST(ReferenceLayout, IndentsAndTabStops) {
    struct Case {
        const char *name;
        int32_t first, hanging, tab1, tab2;
        bool thisProduct;
        ReferenceParagraphLayout want;
    };
    // Hanging 720 and tab 360 give 36 + 18 = 54 for the left indent and the tab stop, and 0 - 54
    // for the first line. With two tabs, 200 and 400 stand at 36 + 10 = 46 and 36 + 20 = 56, and
    // the second sets the left indent. In the sibling form the tab is ignored. 730 twips are 36.5
    // points and lose the half towards zero, on the negative side as well.
    const Case cases[] = {
        // Hanging: the text after the number stands at the other lines' indent (the tab
        // counts from the hanging indent), the number left of it.
        {"hanging by the tab", 0, 720, 360, 0, true, {-54, 54, {{54, wdAlignTabLeft}}}},
        {"first line right of the rest", 720, 0, 360, 0, true, {36, 0, {{18, wdAlignTabLeft}}}},
        {"two tabs: right then left, the second widens",
         0,
         720,
         200,
         400,
         true,
         {-56, 56, {{46, wdAlignTabRight}, {56, wdAlignTabLeft}}}},
        {"sibling: by the layout alone", 0, 720, 360, 0, false, {-36, 36, {}}},
        {"730 twips are 36 points", 730, 0, 0, 0, false, {36, 0, {}}},
        {"-730 twips are -36 points", 0, 730, 0, 0, false, {-36, 36, {}}},
    };
    for (const Case &c : cases) {
        WT::LayoutSpec l;
        l.FirstLineIndent = c.first;
        l.HangingIndent = c.hanging;
        EXPECT_EQ(ReferenceIndents(l, c.tab1, c.tab2, c.thisProduct), c.want) << c.name;
    }
}

TEST(ReferenceLayout, LineSpacingAndSpaceBetweenReferences) {
    // Codes for the lines within a reference: 0 is single, 1 one and a half, 2 double, in points
    // for 12-point lines.
    const std::pair<int32_t, double> lines[] = {{0, 12}, {1, 18}, {2, 24}};
    for (auto [value, points] : lines)
        EXPECT_EQ(ReferenceLineSpacing(value), points) << value;
    // These codes are one step off from those for line spacing, since 0 means no gap: 1 is 12
    // points, where line spacing code 1 is 18.
    const std::pair<int32_t, int> gaps[] = {{0, 0}, {1, 12}, {2, 18}, {3, 24}};
    for (auto [value, points] : gaps)
        EXPECT_EQ(SpaceBetweenReferences(value), points) << value;
}

// The numbers are offsets in the text at which a paragraph begins a reference. The default of 0
// marks just the first paragraph, so later ones count as continuations.
WT::RefListItem Item(std::u16string text, std::vector<int32_t> indents = {0}) {
    return {CStyledString(std::move(text)), std::move(indents)};
}

// The tests write through GetReferenceList()->Write, reopen, and then read the result back from
// the document, so what they compare is what the document holds.
class ReferenceListWriterTest : public DocumentHostTest {
protected:
    // A document with body text and a bibliography field, reopened on the file side.
    std::shared_ptr<Document> WithBibliography() {
        auto doc = NewDocument(u"Body text.");
        // Asking for the list is what puts the bibliography field into the document. The object is
        // a temporary and is gone before the document is reopened.
        Object(doc)->GetReferenceList();
        return Reopen(doc);
    }
    // The paragraphs of the bibliography's result, each with its format.
    std::vector<std::pair<std::u16string, ParagraphFormat>> Paragraphs(WTDocumentImp &obj) {
        auto r = obj.GetReferenceList()->GetField()->Result();
        std::vector<std::pair<std::u16string, ParagraphFormat>> out;
        // Paragraphs are numbered from 1, as in the word processor's object model.
        for (int k = 1; k <= r->ParagraphsCount(); ++k) {
            auto p = r->ParagraphsItem(k);
            p->SetStart(std::max(p->Start(), r->Start())); // the first one holds the field's code
            out.emplace_back(p->Text(), p->GetParagraphFormat());
        }
        return out;
    }
};

TEST_P(ReferenceListWriterTest, NoItemsLeaveOneEmptyParagraph) {
    auto doc = WithBibliography();
    auto obj = Object(doc);
    auto list = obj->GetReferenceList();
    WT::FormatResult earlier;
    earlier.References = {Item(u"Old entry.\r")};
    WT::LayoutSpec layout;
    layout.ReflistTitle = CStyledString(u"References");
    // The first write leaves a title and an entry behind, so the second has something to remove.
    // An empty field from the start would not show that old text and formatting go away.
    list->Write(earlier, layout);
    list->Write(WT::FormatResult{}, layout);
    // Takes both variables because the object belongs to the document; after this, obj works on
    // the reopened one and list must not be used for reading.
    Reopen(doc, obj);
    const auto paras = Paragraphs(*obj);
    ASSERT_EQ(paras.size(), 1u);
    EXPECT_EQ(paras[0].first, u"\r");
    EXPECT_EQ(paras[0].second, ParagraphFormat{}) << "paragraph formatting is reset";
    EXPECT_EQ(doc->Content()->Text().find(u"References"), std::u16string::npos) << "no title";
}

TEST_P(ReferenceListWriterTest, TitleReferencesAndTheirLayout) {
    auto doc = WithBibliography();
    auto obj = Object(doc);
    auto list = obj->GetReferenceList();
    // The old result stood right-aligned: the references keep that.
    ParagraphFormatChange right;
    right.Alignment = wdAlignParagraphRight;
    // Set on the result before the first write, since the references take their alignment from
    // what stands there.
    list->GetField()->Result()->ChangeParagraphFormat(right);

    WT::FormatResult result;
    // The third reference has no paragraph mark at its end, unlike the others. It is expected back
    // with one, so the writer has to close it.
    result.References = {Item(u"Adams, A. 2001. One.\r"), Item(u"Brown, B. 2002. Two.\r"),
                         Item(u"Clark, C. 2003. Three.")};
    // The first tab in twips. Its 18 points are added to the 36 of the hanging indent, which gives
    // the 54 expected below.
    result.ExtraValue1 = 360;
    WT::LayoutSpec layout;
    layout.ReflistTitle = CStyledString(u"References");
    layout.FontName = u"Garamond";
    layout.FontSize = 11;
    layout.FirstLineIndent = 0;
    layout.HangingIndent = 720;
    layout.LineSpacing = 2;
    layout.SpaceAfter = 2;
    list->Write(result, layout);
    // Written again, the references keep their alignment, not the title's.
    list->Write(result, layout);
    Reopen(doc, obj);

    const auto paras = Paragraphs(*obj);
    // The title, an empty line, the three references and one closing paragraph, which is not
    // compared. The count is asserted because the lines below index into the list.
    ASSERT_EQ(paras.size(), 6u);
    // The title and the empty line under it are centred and otherwise plain: the layout's indents,
    // tabs and spacing belong to the references.
    ParagraphFormat centred;
    centred.Alignment = wdAlignParagraphCenter;
    EXPECT_EQ(paras[0], std::make_pair(std::u16string(u"References\r"), centred));
    EXPECT_EQ(paras[1], std::make_pair(std::u16string(u"\r"), centred));
    ParagraphFormat ref;
    ref.Alignment = wdAlignParagraphRight;
    ref.FirstLineIndent = -54;
    ref.LeftIndent = 54;
    // Line spacing code 2 is 24 points, with the rule that goes with it. The formats are compared
    // whole, so a value set here by mistake or left out fails the test.
    ref.LineSpacing = 24;
    ref.LineSpacingRule = wdLineSpaceDouble;
    ref.TabStops = {{54, wdAlignTabLeft}}; // at the other lines' indent
    const std::u16string texts[] = {u"Adams, A. 2001. One.\r", u"Brown, B. 2002. Two.\r",
                                    u"Clark, C. 2003. Three.\r"};
    for (int i = 0; i < 3; ++i) {
        ParagraphFormat want = ref;
        // Code 2 for the space after is 18 points. The last reference gets 0, since the gap stands
        // between references.
        want.SpaceAfter = i < 2 ? 18 : 0; // every reference but the last
        EXPECT_EQ(paras[2 + i].first, texts[i]);
        EXPECT_EQ(paras[2 + i].second, want) << i;
    }
    // The font of the layout over title and references.
    auto r = obj->GetReferenceList()->GetField()->Result();
    for (const FormattedRun &run : r->FormattedText()) {
        // Runs made of paragraph marks alone are passed over; the font is checked on visible text.
        if (run.Text.find_first_not_of(u"\r") == std::u16string::npos)
            continue;
        EXPECT_EQ(run.Format.Name, u"Garamond") << vl::os::WideToUtf8(run.Text);
        EXPECT_EQ(run.Format.Size, 11);
    }
}

TEST_P(ReferenceListWriterTest, StyledRunsKeepTheirFormatting) {
    auto doc = WithBibliography();
    auto obj = Object(doc);
    CStyledString text;
    // The pieces join to "Smith, J. Fish 122 end", so neighbouring runs differ in style with no
    // break between them, and one run carries two styles at once.
    const std::pair<std::u16string, uint16_t> pieces[] = {{u"Smith, J. ", 0},
                                                          {u"Fish", kStyleItalic},
                                                          {u" 12", kStyleBold},
                                                          {u"2", kStyleSuperscript},
                                                          {u" end", kStyleSmallCaps | kStyleUnderline},
                                                          {u"\r", 0}};
    for (const auto &[piece, flags] : pieces) {
        CWideStyleRun run;
        run.flags = flags;
        text.AppendStyled(piece, static_cast<int32_t>(piece.size()), run);
    }
    WT::FormatResult result;
    result.References = {{text, {0}}};
    obj->GetReferenceList()->Write(result, WT::LayoutSpec{});
    Reopen(doc, obj);
    auto r = obj->GetReferenceList()->GetField()->Result();
    // Looks up a piece in the written text and returns the font of its first character. The index
    // is added to the start of the result to get a document position.
    auto at = [&](const std::u16string &piece) {
        const std::u16string all = r->Text();
        auto p = r->Duplicate();
        const int s = r->Start() + static_cast<int>(all.find(piece));
        p->SetRange(s, s + 1);
        return p->GetFont();
    };
    EXPECT_FALSE(at(u"Smith").Italic);
    EXPECT_TRUE(at(u"Fish").Italic);
    EXPECT_TRUE(at(u" 12").Bold);
    // The search is for "2 end" because "2" alone would be found first in the bold " 12".
    EXPECT_TRUE(at(u"2 end").Superscript);
    EXPECT_TRUE(at(u" end").SmallCaps);
    EXPECT_TRUE(at(u" end").Underline);
    EXPECT_FALSE(at(u" end").Bold);
}

TEST_P(ReferenceListWriterTest, SiblingContinuationParagraphsSitFlush) {
    // Switched before the documents are made, as the layout and the field's keywords depend on the
    // product in use.
    SetActiveApplication(kSiblingDesktop);
    ResetFieldKeywords();
    struct Case {
        const char *name;
        std::vector<int32_t> indents;
        std::vector<double> firstLine, left; // of the three written paragraphs
    };
    const Case cases[] = {
        {"an abstract paragraph", {0}, {-36, 18, -36}, {54, 0, 54}},
        {"every paragraph begins a reference", {0, 9}, {-36, -36, -36}, {54, 54, 54}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = WithBibliography();
        auto obj = Object(doc);
        WT::FormatResult result;
        result.References = {Item(u"Ref one.\rAbstract.\r", c.indents), Item(u"Ref two.\r")};
        WT::LayoutSpec layout;
        layout.FirstLineIndent = 360;
        layout.HangingIndent = 1080;
        obj->GetReferenceList()->Write(result, layout);
        Reopen(doc, obj);
        const auto paras = Paragraphs(*obj);
        // At least three are needed because the loop below indexes three; a closing paragraph may
        // follow them.
        ASSERT_GE(paras.size(), 3u);
        EXPECT_EQ(paras[0].first, u"Ref one.\r") << "without a title the references come first";
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(paras[k].second.FirstLineIndent, c.firstLine[k]) << k;
            EXPECT_EQ(paras[k].second.LeftIndent, c.left[k]) << k;
            // Sibling products set no tab stops, whatever the layout says.
            EXPECT_TRUE(paras[k].second.TabStops.empty());
        }
        doc->Close();
    }
}

TEST_P(ReferenceListWriterTest, AddressesAreLinkedWhenTheWordProcessorDoesSo) {
    for (bool link : {true, false}) {
        SCOPED_TRACE(link);
        // Set before the write, because the links are made, or left out, while the list is
        // written.
        app->GetOptions().AutoFormatAsYouTypeReplaceHyperlinks = link;
        auto doc = WithBibliography();
        auto obj = Object(doc);
        WT::FormatResult result;
        result.References = {Item(u"Smith, J. 1999. Fish. www.example.org/fish\r")};
        obj->GetReferenceList()->Write(result, WT::LayoutSpec{});
        doc = Reopen(doc);
        auto fields = Object(doc)->GetReferenceList()->GetField()->Result()->GetFields();
        int links = 0;
        for (int i = 1; i <= fields->Count(); ++i)
            links += fields->Item(i)->Type() == wdFieldHyperlink;
        EXPECT_EQ(links, link ? 1 : 0);
        doc->Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ReferenceListWriterTest, ::testing::Values(Backend::Memory, Backend::Docx),
                         BackendName);

// A bibliography written at its placeholder, title and references in order, as LibreOffice
// shows the file.
TEST_F(ReferenceListWriterTest, LibreOfficeShowsTheTitledBibliographyAtItsPlaceholder) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice is not installed (scripts/deps installs it)";
    auto doc = NewDocument(u"Fish are food.\r\rAppendix A.");
    // Position 15 is the empty paragraph: "Fish are food." takes 0 to 13 and its paragraph mark is
    // 14.
    doc->GetFields()->Add(*doc->GetRange(15, 15), wdFieldMacroButton,
                          u"NoMacro [Insert Reference List here]");
    auto obj = Object(doc);
    // Read while the placeholder is still there, so the indents and spacing come from its
    // paragraph. That also leaves the title empty, so it is set by hand afterwards.
    WT::LayoutSpec layout = obj->GetLayoutSpec();
    layout.ReflistTitle = CStyledString(u"Works Cited");
    WT::FormatResult result;
    result.References = {Item(u"Adams, A. 2001. Shoals.\r"),
                         Item(u"Brown, B. 2002. Reefs. www.example.org\r")};
    result.ExtraValue1 = 360;
    obj->GetReferenceList()->Write(result, layout);
    const std::string file = DocPath("written.docx");
    doc->SaveAs(file);

    const std::string out = DocPath("out"), profile = DocPath("profile");
    // The profile folder of its own keeps the run apart from the settings of the person running
    // the tests. The time limit ends a conversion that hangs; the exit status is then not 0 and
    // the assertion below stops the test.
    const std::string cmd = "timeout 180 soffice -env:UserInstallation=file://" + profile +
                            " --headless --norestore --convert-to txt:Text --outdir '" + out + "' '" + file +
                            "' >'" + DocPath("soffice.log") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out + "/written.txt", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // Drops the UTF-8 byte order mark if the converter wrote one, so the text starts with the
    // document's first word.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    // The line break is part of the search, so the title has to end its own line and not run into
    // the first reference.
    const size_t title = text.find("Works Cited\n");
    const size_t first = text.find("Adams, A. 2001. Shoals.\n");
    const size_t second = text.find("Brown, B. 2002. Reefs. www.example.org\n");
    const size_t appendix = text.find("Appendix A.");
    ASSERT_NE(title, std::string::npos) << text;
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(text.find("Fish are food."), title) << text;
    EXPECT_LT(title, first) << text;
    EXPECT_LT(first, second) << text;
    EXPECT_LT(second, appendix) << text;
    // Neither the placeholder's prompt nor the code of the field that replaced it may show up as
    // text in another program.
    EXPECT_EQ(text.find("Insert Reference List"), std::string::npos) << text;
    EXPECT_EQ(text.find("TOLVEX"), std::string::npos) << text;
}

} // namespace
} // namespace penroost
