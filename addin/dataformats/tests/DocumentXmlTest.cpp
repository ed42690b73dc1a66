/*
 * Writes and parses the XML documents kept for citations, layouts, settings and figures, and
 * checks what survives the trip. The parsers return non-zero for well-formed text, even when its
 * root is not the expected one, and fill a target the caller supplies. Citation and layout
 * documents depend on the active application, so tests that use them set it before writing or
 * parsing.
 */
#include "DocumentXml.h"
#include "AddinPrefs.h"
#include "AddinTestEnv.h"

namespace penroost {
namespace {

size_t Count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class DocumentXmlTest : public AddinSettingsTest {};

// The active application decides the root's name both when writing and when reading. ExcludeYear
// becomes an attribute of Cite, while Author and RecNum become child elements.
TEST_F(DocumentXmlTest, CitationDocumentFollowsTheActiveProduct) {
    WT::Citation c;
    c.Author = u"Smith";
    c.RecNum = u"12";
    c.ExcludeYear = 1;
    SetActiveApplication(kThisProduct);
    const std::string ours = WriteCitationXml({c});
    EXPECT_EQ(
        ours,
        "<Vellicor><Cite ExcludeYear=\"1\"><Author>Smith</Author><RecNum>12</RecNum></Cite></Vellicor>");
    std::vector<WT::Citation> read;
    ASSERT_NE(ParseCitationXml(ours, read), 0);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], c);

    // While the sibling is active, this product's root is not taken.
    SetActiveApplication(kSiblingDesktop);
    std::vector<WT::Citation> none;
    // A foreign root is skipped like an unknown element, so the call succeeds with no citations. A
    // caller has to look at the vector as well as at the return value.
    EXPECT_NE(ParseCitationXml(ours, none), 0);
    EXPECT_TRUE(none.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // without scanning the document.
    EXPECT_EQ(WriteCitationXml({c}).rfind("<Quiverly>", 0), 0u);
}

TEST_F(DocumentXmlTest, EmbeddedRecordSurvivesAReadAndAWrite) {
    SetActiveApplication(kThisProduct);
    const std::string field =
        "<Vellicor><Cite><Author>A &amp; B</Author><Year>2001</Year>"
        "<MDL kind=\"ref\"><REFERENCE_TYPE>0</REFERENCE_TYPE><AUTHORS><AUTHOR>A</AUTHOR>"
        "</AUTHORS></MDL><unknown>x</unknown></Cite><Cite><Note>see p. 4</Note></Cite></Vellicor>";
    std::vector<WT::Citation> cites;
    ASSERT_NE(ParseCitationXml(field, cites), 0);
    ASSERT_EQ(cites.size(), 2u);
    EXPECT_EQ(cites[0].Author, u"A & B");
    // The embedded record is kept as rebuilt XML text, which is why the attribute's quotes come
    // back as apostrophes.
    EXPECT_EQ(cites[0].MDL, u"<MDL kind='ref'><REFERENCE_TYPE>0</REFERENCE_TYPE><AUTHORS><AUTHOR>A</AUTHOR>"
                            u"</AUTHORS></MDL>");
    EXPECT_EQ(cites[1].Note, u"see p. 4");
    const std::string again = WriteCitationXml(cites);
    std::vector<WT::Citation> twice;
    // The second reading is compared with the first, not the new text with the old: the quotes
    // differ and the unknown element is gone, yet the citations are equal.
    ASSERT_NE(ParseCitationXml(again, twice), 0);
    EXPECT_EQ(twice, cites);
}

TEST_F(DocumentXmlTest, LayoutHoldsItsProductsValues) {
    WT::LayoutSpec layout;
    layout.Style = u"Author-Date";
    layout.ReflistTitle = CStyledString(u"References");
    layout.ShowAbstract = 1;
    SetActiveApplication(kSiblingDesktop);
    const std::string sibling = WriteLayoutXml(layout);
    SetActiveApplication(kThisProduct);
    const std::string ours = WriteLayoutXml(layout);
    // Children of the root: closing tags one level down (none of the values nest).
    EXPECT_EQ(Count(sibling, "</") - 1, 11u);
    // Counting "</" works because the writer gives even an empty element its closing tag. The one
    // subtracted is the root's.
    EXPECT_EQ(Count(ours, "</") - 1, 19u);
    WT::LayoutSpec back;
    ASSERT_NE(ParseLayoutXml(ours, back), 0);
    EXPECT_EQ(back, layout);

    // A missing element keeps the field; an empty one empties it.
    WT::LayoutSpec kept;
    kept.Style = u"Numbered";
    kept.ReflistTitle = CStyledString(u"Bibliography");
    // The line breaks around 12 are trimmed before the number is read. Style and title have no
    // element here and keep their values.
    ASSERT_NE(ParseLayoutXml("<QVLayout><FontSize>\n12\n</FontSize></QVLayout>", kept), 0);
    EXPECT_EQ(kept.Style, u"Numbered");
    EXPECT_EQ(kept.ReflistTitle.Text(), u"Bibliography");
    EXPECT_EQ(kept.FontSize, 12);
    ASSERT_NE(ParseLayoutXml("<QVLayout><Style></Style></QVLayout>", kept), 0);
    EXPECT_EQ(kept.Style, u"");
}

TEST_F(DocumentXmlTest, SettingsDocumentsRoundTrip) {
    WT::InstantFormatSpec f{1, 0, 1};
    WT::InstantFormatSpec fBack;
    ASSERT_NE(ParseInstantFormatXml(WriteInstantFormatXml(f), fBack), 0);
    EXPECT_EQ(fBack, f);
    // The 0 is written out as an element, unlike with WriteIntElement, which leaves a 0 out.
    EXPECT_EQ(WriteInstantFormatXml(f),
              "<QVInstantFormat><Enabled>1</Enabled><ScanUnformatted>0</ScanUnformatted>"
              "<ScanChanges>1</ScanChanges></QVInstantFormat>");

    WT::LibrariesUsedSpec libs{{u"Refs", u"Th\u00e8se"}};
    WT::LibrariesUsedSpec libsBack;
    ASSERT_NE(ParseLibrariesXml(WriteLibrariesXml(libs), libsBack), 0);
    EXPECT_EQ(libsBack, libs);

    WT::LayoutDefaultsSpec d;
    CWideStyleRun bold;
    bold.flags = kStyleBold;
    d.ReflistTitle.AppendStyled(u"Works cited", 11, bold);
    WT::LayoutDefaultsSpec dBack;
    // The target starts with another title, so equality shows that reading replaces it; an append
    // would give "oldWorks cited".
    dBack.ReflistTitle = CStyledString(u"old");
    ASSERT_NE(ParseLayoutDefaultsXml(WriteLayoutDefaultsXml(d), dBack), 0);
    EXPECT_EQ(dBack, d);
}

// The caption comes from an attribute, so it is plain text in a single run; the attribute and the
// child that are not expected are passed over. An empty caption gives no run at all, not one empty
// run.
TEST_F(DocumentXmlTest, FigureAttributes) {
    WT::Figure f;
    ASSERT_NE(ParseFigureXml("<FIGURE CAPTION=\"Fig. 1\" IMAGE=\"a.png\" OTHER=\"x\"><kid/></FIGURE>", f), 0);
    EXPECT_EQ(f.Caption.Text(), u"Fig. 1");
    EXPECT_EQ(f.Caption.Runs().GetSize(), 1u);
    EXPECT_EQ(f.ImageFile, u"a.png");
    WT::Figure empty;
    ASSERT_NE(ParseFigureXml("<FIGURE CAPTION=\"\"/>", empty), 0);
    EXPECT_TRUE(empty.Caption.Runs().IsEmpty());
}

TEST_F(DocumentXmlTest, MalformedDocumentsKeepWhatWasRead) {
    SetActiveApplication(kThisProduct);
    std::vector<WT::Citation> cites;
    // The text ends inside the second author, so the parser returns 0. The second citation already
    // exists, because room for it is made at its start tag; its author is left unchecked.
    EXPECT_EQ(ParseCitationXml("<Vellicor><Cite><Author>A</Author></Cite><Cite><Author>B", cites), 0);
    ASSERT_EQ(cites.size(), 2u);
    EXPECT_EQ(cites[0].Author, u"A");
}

// Only a citation root turned into capitals counts as a lost case. A null pointer and text that
// holds no citation document both give true.
TEST_F(DocumentXmlTest, CaseOfTheCitationRoot) {
    SetActiveApplication(kThisProduct);
    const std::u16string asWritten = u"<Vellicor><Cite/></Vellicor>";
    const std::u16string capitals = u"<VELLICOR><CITE/></VELLICOR>";
    const std::u16string plain = u"Smith 1999";
    EXPECT_TRUE(IsCitationXmlCasePreserved(nullptr));
    EXPECT_TRUE(IsCitationXmlCasePreserved(&asWritten));
    EXPECT_FALSE(IsCitationXmlCasePreserved(&capitals));
    EXPECT_TRUE(IsCitationXmlCasePreserved(&plain));
}

} // namespace
} // namespace penroost
