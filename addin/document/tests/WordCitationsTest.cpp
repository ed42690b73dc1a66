/*
 * Checks how the word processor's own citation fields are turned into citations, working on plain
 * strings with no document open. A sources part is read into a map from tag to source XML, and
 * each source can be rewritten as a library record. A field's code is split into tags with their
 * switches, and the conversion joins these with the map to fill the citations. The last test
 * covers the cache that keeps such a map for as long as someone uses it. Most of the tests read
 * the same sample part, which repeats one tag on purpose.
 */
#include "WordCitations.h"
#include "CitationFieldCodes.h"

#include <gtest/gtest.h>

namespace penroost {
namespace {

// A sources part as the word processor writes it (customXml item).
const char kSources[] =
    "<?xml version=\"1.0\" standalone=\"yes\"?>\n"
    "<b:Sources SelectedStyle=\"\" "
    "xmlns:b=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\" "
    "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/bibliography\">"
    "<b:Source><b:Tag>Smi99</b:Tag><b:SourceType>JournalArticle</b:SourceType>"
    "<b:Author><b:Author><b:NameList><b:Person><b:Last>Smith</b:Last><b:First>John</b:First>"
    "<b:Middle>Q</b:Middle></b:Person><b:Person><b:Last>Brown</b:Last></b:Person></b:NameList></b:Author>"
    "</b:Author><b:Title>Fish &amp; chips</b:Title><b:JournalName>Food Journal</b:JournalName>"
    "<b:Year>1999</b:Year><b:Pages>1-10</b:Pages><b:Volume>4</b:Volume><b:Issue>2</b:Issue></b:Source>\n"
    "<b:Source><b:Tag>Org05</b:Tag><b:SourceType>Book</b:SourceType><b:Author><b:Author>"
    "<b:Corporate>World Health Organisation</b:Corporate></b:Author><b:Editor><b:NameList><b:Person>"
    "<b:Last>Jones</b:Last><b:First>Ann</b:First></b:Person></b:NameList></b:Editor></b:Author>"
    "<b:Title>Report on caf\xC3\xA9s</b:Title><b:Year>2005</b:Year><b:City>Geneva</b:City>"
    "<b:Publisher>WHO Press</b:Publisher></b:Source>"
    "<b:Source><b:Tag>Smi99</b:Tag><b:SourceType>Book</b:SourceType><b:Title>Duplicate</b:Title></b:Source>"
    "</b:Sources>";

TEST(WordCitations, CodesNameTheirSourcesInOrder) {
    struct Case {
        std::u16string code;
        std::vector<WordCitation> want;
    };
    // After the tag, each expected entry gives author left out (\n), year left out (\y) and the
    // pages (\p). \m starts a new source, and the switches after it are that source's: in the
    // third code \y goes to Smi99, while the pages and \n go to Org05. Keyword and switches match
    // in either case, but the tag keeps its own. The argument of \l is not mistaken for a tag, so
    // a code with only that switch names no source.
    const Case cases[] = {
        {u" CITATION Smi99 \\l 1033 ", {{u"Smi99", false, false, u""}}},
        {u" CITATION Smi99 \\p 12 \\n \\l 1033 ", {{u"Smi99", true, false, u"12"}}},
        {u" CITATION Smi99 \\y \\l 1033  \\m Org05 \\p \"3 - 4\" \\n",
         {{u"Smi99", false, true, u""}, {u"Org05", true, false, u"3 - 4"}}},
        {u"CITATION smi99 \\P 7 \\Y", {{u"smi99", false, true, u"7"}}},
        {u" citation Smi99 \\t \\f \"see\" \\s \"ff\" \\v 2", {{u"Smi99", false, false, u""}}},
        {u" CITATION \\l 1033 ", {}},
        {u" QUOTE Smi99", {}},
        {u"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code.begin(), c.code.end()));
        EXPECT_EQ(ParseCitationTags(c.code), c.want);
    }
}

TEST(WordCitations, SourcesPartGivesEachTagItsSource) {
    const WordSources sources = ReadSourcesPart(kSources);
    // The part has three sources but only two different tags.
    ASSERT_EQ(sources.size(), 2u);
    ASSERT_TRUE(sources.count(u"Smi99"));
    // The first source of a tag is kept.
    EXPECT_NE(sources.at(u"Smi99").find(u"Fish"), std::u16string::npos);
    // Neither XML that breaks off nor a source under another root is an error to the caller; both
    // give an empty map.
    EXPECT_TRUE(ReadSourcesPart("<b:Sources><b:Source>").empty());
    EXPECT_TRUE(ReadSourcesPart("<other><b:Source><b:Tag>x</b:Tag></b:Source></other>").empty());
}

TEST(WordCitations, SourceBecomesATravelingLibraryRecord) {
    const WordSources sources = ReadSourcesPart(kSources);
    // The comparison is character by character, so the order of the elements counts too.
    // JournalArticle becomes type 17, a person without a first name gets no comma, and the
    // journal's name is written twice, as secondary title and as periodical.
    EXPECT_EQ(
        Bibform2Kwxml(sources.at(u"Smi99")),
        u"<record><ref-type>17</ref-type><contributors><authors><author>Smith, John Q</author>"
        u"<author>Brown</author></authors></contributors><titles><title>Fish &amp; chips</title>"
        u"<secondary-title>Food Journal</secondary-title></titles><periodical><full-title>Food Journal"
        u"</full-title></periodical><pages>1-10</pages><volume>4</volume><number>2</number><dates><year>"
        u"1999</year></dates></record>");
    // A corporate author stays whole as one author, and the editor becomes a secondary author.
    // Elements the source lacks, such as pages, are left out instead of written empty. The two
    // UTF-8 bytes of the accented letter arrive as one character.
    EXPECT_EQ(
        Bibform2Kwxml(sources.at(u"Org05")),
        u"<record><ref-type>6</ref-type><contributors><authors><author>World Health Organisation</author>"
        u"</authors><secondary-authors><author>Jones, Ann</author></secondary-authors></contributors>"
        u"<titles><title>Report on caf\u00E9s</title></titles><dates><year>2005</year></dates>"
        u"<pub-location>Geneva</pub-location><publisher>WHO Press</publisher></record>");
    // A source that can't be parsed gives an empty string, not a partial record.
    EXPECT_EQ(Bibform2Kwxml(u"<b:Source><b:Tag>"), u"");
}

TEST(WordCitations, FieldCitationsCarryTheirSources) {
    const WordSources sources = ReadSourcesPart(kSources);
    std::vector<WT::Citation> out;
    // Three tags give three citations in the code's order: Smi99 with pages 12 and no author,
    // Org05 with no switches, and Gone01, which the map lacks, with \y.
    ASSERT_TRUE(ConvertWordCitationField(
        kFieldWordCitation, u" CITATION Smi99 \\p 12 \\n \\m Org05 \\m Gone01 \\y", sources, out));
    ASSERT_EQ(out.size(), 3u);
    // Only the first author counts, cut at the comma: "Smith, John Q" gives "Smith".
    EXPECT_EQ(out[0].Author, u"Smith");
    EXPECT_EQ(out[0].Year, u"1999");
    // The title is plain text here, while the record in MDL keeps the escaped &amp;.
    EXPECT_EQ(out[0].IDText, u"Fish & chips");
    EXPECT_EQ(out[0].ExcludeAuth, 1);
    EXPECT_EQ(out[0].Pages, u"12");
    EXPECT_EQ(out[0].MDL, Bibform2Kwxml(sources.at(u"Smi99")));
    EXPECT_TRUE(out[0].RecNum.empty());
    EXPECT_EQ(out[1].Author, u"World"); // no comma: up to the first blank
    EXPECT_EQ(out[1].Year, u"2005");
    // A tag the document does not hold keeps only the switches.
    WT::Citation gone;
    gone.ExcludeYear = 1;
    // Comparing whole citations shows that nothing else was filled in, not even the missing tag.
    EXPECT_EQ(out[2], gone);

    std::vector<WT::Citation> none;
    // The kind of field is checked as well as its code: an add-in field is refused even with a
    // valid CITATION code. A refusal adds nothing to the output.
    EXPECT_FALSE(ConvertWordCitationField(kFieldAddin, u" CITATION Smi99", sources, none));
    EXPECT_FALSE(ConvertWordCitationField(kFieldWordCitation, u" CITATION ", sources, none));
    EXPECT_TRUE(none.empty());
}

TEST(WordCitations, SourceMapIsBuiltOncePerUseAndDroppedAfterTheLast) {
    SourceCache cache;
    int loads = 0;
    WordSources current = {{u"A", u"<b:Source/>"}};
    // The loader reads current by reference at each call, so a later load sees the source added
    // further down.
    const auto load = [&] {
        ++loads;
        return current;
    };
    cache.AddUse();
    cache.AddUse();
    EXPECT_EQ(cache.GetSources(load).size(), 1u);
    EXPECT_EQ(cache.GetSources(load).size(), 1u);
    EXPECT_EQ(loads, 1);
    cache.ReleaseUse();
    // One of the two uses is still open, so the map stays; the second release drops it.
    EXPECT_TRUE(cache.IsBuilt());
    cache.ReleaseUse();
    EXPECT_FALSE(cache.IsBuilt());
    current[u"B"] = u"<b:Source/>";
    cache.AddUse();
    // Two sources show that the new use loaded the map afresh instead of getting the old one with
    // its single source.
    EXPECT_EQ(cache.GetSources(load).size(), 2u);
    EXPECT_EQ(loads, 2);
}

} // namespace
} // namespace penroost
