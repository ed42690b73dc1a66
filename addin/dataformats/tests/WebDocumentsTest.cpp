/*
 * Builds format requests and parses format and search replies, comparing whole texts, so the order
 * of elements and attributes is part of what is checked. The writer takes a WT::FormatSpec; the
 * parsers fill a WT::FormatResult or a list of record texts owned by the caller. Their return
 * value is 0 for a document that breaks off and nonzero for one read to its end. A failed parse
 * can still leave results behind, so the two have to be looked at separately.
 */
#include "WebDocuments.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

// Author and RecNum get fixed values that appear in none of the expected requests, so a writer
// that began to send either would fail the comparisons.
WT::FormattedCitation Cite(std::u16string pages, std::u16string mdl, int excludeYear = 0) {
    WT::FormattedCitation c;
    c.Author = u"Smith"; // never sent
    c.RecNum = u"7";
    c.Pages = std::move(pages);
    c.MDL = std::move(mdl);
    c.ExcludeYear = excludeYear;
    return c;
}

// MDL is already XML and goes in as it stands; escaping it again would double the ampersand's
// entity. A plain member such as Prefix is escaped, as the next test shows.
TEST(FormatRequestXml, WritesTheSpecWithoutBlanksAndLeavesNotesOut) {
    WT::FormatSpec spec;
    spec.Style = u"Numbered";
    spec.StartingRefnum = 1;
    spec.Citations.push_back(Cite(u"12", u"<record><title>A &amp; B</title></record>", 1));
    // A citation with a Note is skipped whole and leaves not even an empty Cite element.
    WT::FormattedCitation note = Cite(u"", u"");
    note.Note = u"a note";
    spec.Citations.push_back(note);
    EXPECT_EQ(BuildFormatRequestXml(spec),
              "<REQUEST><Style>Numbered</Style><StartingRefnum>1</StartingRefnum><Citations>"
              "<Cite ExcludeYear=\"1\"><Pages>12</Pages><record><title>A &amp; B</title></record></Cite>"
              "</Citations></REQUEST>");
}

// Style and StartingRefnum are written even when empty or 0, and so is Citations without entries.
// Inside a Cite it is the other way round: the empty Pages and MDL and the zero ExcludeYear leave
// no trace.
TEST(FormatRequestXml, WritesEmptyStyleZeroRefnumAndEveryCiteMember) {
    WT::FormatSpec spec;
    spec.StartingRefnum = 0;
    WT::FormattedCitation c = Cite(u"", u"");
    c.ExcludeAuth = 1;
    c.Prefix = u"see <";
    c.Suffix = u"ff";
    c.Footnote = 2;
    c.NoteID = 5;
    spec.Citations.push_back(c);
    EXPECT_EQ(BuildFormatRequestXml(spec),
              "<REQUEST><Style></Style><StartingRefnum>0</StartingRefnum><Citations>"
              "<Cite ExcludeAuth=\"1\"><Prefix>see &lt;</Prefix><Suffix>ff</Suffix>"
              "<Footnote>2</Footnote><NoteID>5</NoteID></Cite></Citations></REQUEST>");
    spec.Citations.clear();
    EXPECT_EQ(BuildFormatRequestXml(spec),
              "<REQUEST><Style></Style><StartingRefnum>0</StartingRefnum><Citations></Citations></REQUEST>");
}

// A style holds from its start, counted from 0, to the next start or the end of the text. Smith
// 2001 has 10 characters and one style at 6, which gives a default run of 6 and an italic run of
// 4.
TEST(FormatResultXml, CitationTextRunsAndRecords) {
    WT::FormatResult r;
    ASSERT_NE(ParseFormatResultXml("<manuscript><citations><citation><display-text>Smith 2001</display-text>"
                                   "<styles><style face='2' start='6'/></styles></citation>"
                                   "<citation><display-text>Jones</display-text>"
                                   "<reference-data><record><title a=\"1\">T &amp; U</title></record>"
                                   "<other/><record/></reference-data><unknown><citation/></unknown>"
                                   "</citation></citations></manuscript>",
                                   r),
              0);
    ASSERT_EQ(r.Citations.size(), 2u);
    // Citations and ReferenceData run in step. The citation nested in the unknown element is not
    // counted, so both sizes are 2 and not 3.
    ASSERT_EQ(r.ReferenceData.size(), 2u);
    const CStyledString &first = r.Citations[0];
    EXPECT_EQ(first.Text(), u"Smith 2001");
    ASSERT_EQ(first.Runs().GetSize(), 2u);
    EXPECT_EQ(first.Runs()[0].length, 6);
    EXPECT_TRUE(first.Runs()[0].IsDefault());
    EXPECT_EQ(first.Runs()[1].length, 4);
    EXPECT_EQ(first.Runs()[1].flags, kStyleItalic);
    // Without reference data a citation still gets an empty entry; leaving it out would move later
    // records to the wrong index.
    EXPECT_EQ(r.ReferenceData[0], u"");
    EXPECT_EQ(r.Citations[1], CStyledString(u"Jones"));
    // Records are rebuilt from parsed pieces: attributes come back in single quotes, an empty
    // element gets its own end tag, and the records of one citation are joined into one string.
    EXPECT_EQ(r.ReferenceData[1], u"<record><title a='1'>T &amp; U</title></record><record></record>");
    EXPECT_TRUE(r.ExtraData.empty());
}

TEST(FormatResultXml, StyleTables) {
    struct Case {
        const char *styles;
        std::vector<std::pair<int, uint16_t>> runs; // length, flags
        std::u16string face;
        uint8_t charset;
        uint16_t size;
    };
    // The face number is a sum of bits: 129 is 128 + 1, small caps with bold. A face that is no
    // number counts as 0. Font 99 has no known name, so the face stays empty while the italic flag
    // is kept. Symbol and Wingdings also bring charset 2.
    const Case cases[] = {
        {"<style face='1' start='0'/>", {{10, kStyleBold}}, u"", 0, 0},
        {"<style face='128' start='0'/>", {{10, kStyleSmallCaps}}, u"", 0, 0},
        {"<style face='129' start='0' size='12'/>", {{10, kStyleSmallCaps | kStyleBold}}, u"", 0, 12},
        {"<style font='23' start='0'/>", {{10, 0}}, u"Symbol", 2, 0},
        {"<style font='11125' start='0'/>", {{10, 0}}, u"Wingdings", 2, 0},
        {"<style font='21' face='x' start='0'/>", {{10, 0}}, u"Arial", 0, 0},
        {"<style font='99' face='2' start='0'/>", {{10, kStyleItalic}}, u"", 0, 0},
        // Starts out of order or past the text: one default run.
        {"<style face='1' start='5'/><style face='2' start='3'/>", {{10, 0}}, u"", 0, 0},
        {"<style face='1' start='0'/><style face='2' start='12'/>", {{10, 0}}, u"", 0, 0},
        {"", {{10, 0}}, u"", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.styles);
        WT::FormatResult r;
        const std::string xml = std::string("<manuscript><reference-list><reference><display-text>0123456789"
                                            "</display-text><styles>") +
                                c.styles + "</styles></reference></reference-list></manuscript>";
        ASSERT_NE(ParseFormatResultXml(xml, r), 0);
        ASSERT_EQ(r.References.size(), 1u);
        const CWideStyleRunArray &runs = r.References[0].Text.Runs();
        ASSERT_EQ(runs.GetSize(), c.runs.size());
        for (size_t i = 0; i < c.runs.size(); ++i) {
            EXPECT_EQ(runs[i].length, c.runs[i].first);
            EXPECT_EQ(runs[i].flags, c.runs[i].second);
        }
        EXPECT_EQ(runs[0].Face(), c.face);
        EXPECT_EQ(runs[0].charset, c.charset);
        EXPECT_EQ(runs[0].size, c.size);
    }
}

// Blanks and line breaks around an indent's digits are ignored, so the second one reads as 57.
TEST(FormatResultXml, IndentsAndStylesBeforeText) {
    WT::FormatResult r;
    ASSERT_NE(
        ParseFormatResultXml("<manuscript><reference-list><reference><styles><style face='1' start='2'/>"
                             "</styles><display-text>Entry</display-text><indents><indent>0</indent>"
                             "<indent>\n 57 </indent></indents></reference></reference-list></manuscript>",
                             r),
        0);
    ASSERT_EQ(r.References.size(), 1u);
    EXPECT_EQ(r.References[0].Indents, (std::vector<int32_t>{0, 57}));
    // Styles read before the text end as one default run over it.
    EXPECT_EQ(r.References[0].Text, CStyledString(u"Entry"));
}

// Results are stored while parsing, so the finished first citation survives the failure. The size
// check is a lower bound and leaves open whether the half-read B is kept.
TEST(FormatResultXml, BrokenDocumentKeepsWhatWasRead) {
    WT::FormatResult r;
    EXPECT_EQ(
        ParseFormatResultXml("<manuscript><citations><citation><display-text>A</display-text></citation>"
                             "<citation><display-text>B</oops>",
                             r),
        0);
    ASSERT_GE(r.Citations.size(), 1u);
    EXPECT_EQ(r.Citations[0].Text(), u"A");
}

TEST(SearchResponseXml, EachRecordBecomesOneText) {
    const char *const docs[] = {
        "<xml><records><record><title>A</title></record><record/></records></xml>",
        "<records><record><title>A</title></record><skip><record/></skip><record></record></records>",
    };
    for (const char *doc : docs) {
        SCOPED_TRACE(doc);
        std::vector<std::u16string> records;
        ASSERT_NE(ParseSearchResponseXml(doc, records), 0);
        EXPECT_EQ(records,
                  (std::vector<std::u16string>{u"<record><title>A</title></record>", u"<record></record>"}));
    }
    // A foreign root is no syntax error: the call succeeds and the list stays empty. The unclosed
    // document after it gives 0.
    std::vector<std::u16string> none;
    EXPECT_NE(ParseSearchResponseXml("<other><records><record/></records></other>", none), 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(ParseSearchResponseXml("<records><record>", none), 0);
}

// A break goes, together with the blanks after it, when a tag follows. In the fourth case the
// first break is followed by a closing bracket and stays, while the second is followed by a blank
// and an opening bracket and goes. A break at the very end stays too.
TEST(CompactXmlLineBreaks, JoinsOnlyBreaksBeforeATag) {
    const std::pair<const char *, const char *> cases[] = {
        {">&#xA;    <b>", "><b>"},
        {">&#xA;  x<", ">&#xA;  x<"},
        {"<a>&#xA;<b>&#xA;  </b>&#xA;", "<a><b></b>&#xA;"},
        {">&#xA;>&#xA; <", ">&#xA;><"},
        {"", ""},
    };
    for (const auto &[in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(CompactXmlLineBreaks(std::string_view(in)), out);
        const std::u16string win(in, in + std::char_traits<char>::length(in));
        const std::u16string wout(out, out + std::char_traits<char>::length(out));
        EXPECT_EQ(CompactXmlLineBreaks(std::u16string_view(win)), wout);
    }
}

} // namespace
} // namespace penroost
