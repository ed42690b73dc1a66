/*
 * Checks the record set behind a search list and the helpers that turn typed text into searches.
 * Records enter as XML with a flag that tells the document's own records from web ones; the set
 * then serves rows and citations, sorts, finds by prefix and drops duplicates. Later tests cover
 * the tokenizer, the query text and the local matcher that picks document records for a set.
 */
#include "WebRecordSet.h"

#include "WebTestDocument.h"

#include <gtest/gtest.h>

using namespace penroost;

namespace {

using webtest::Record;
using webtest::TestDocument;

struct SetHolder {
    penroost::WT::TCounted<CQVWebRecordSet> set =
        penroost::WT::TCounted<CQVWebRecordSet>::Adopt(NewWebRecordSet());
    CQVWebRecordSet *operator->() const { return set.Get(); }
    // Reads a column in the set's current order, which is how the tests see what Sort did.
    std::vector<std::u16string> Column(int column) const {
        std::vector<std::u16string> out;
        for (int i = 0; i < set->GetCount(); ++i) {
            penroost::WT::RecordSetRow row;
            set->GetRow(i, row);
            out.push_back(row.Columns[size_t(column)]);
        }
        return out;
    }
};

TEST(WebRecordSet, EntriesCarryColumnsAndRecords) {
    SetHolder s;
    s->AddRecordXml(
        "<record>&#xA;  <ref-type>17</ref-type>&#xA;  <contributors><authors><author>Smith, J.</author>"
        "</authors></contributors><titles><title>A study\rsecond line</title></titles>"
        "<dates><year>2001</year></dates></record>",
        false);
    s->AddRecordXml("<record><broken>", true);
    ASSERT_EQ(s->GetCount(), 2);
    penroost::WT::RecordSetRow row;
    s->GetRow(0, row);
    EXPECT_EQ(row.Columns[0], u"Smith");
    EXPECT_EQ(row.Columns[1], u"2001");
    EXPECT_EQ(row.Columns[2], u"A study");
    penroost::WT::Citation c;
    // The leftover value shows that GetCitation clears fields the record does not fill.
    c.Note = u"stale";
    s->GetCitation({0}, c);
    EXPECT_EQ(c.Author, u"Smith");
    EXPECT_TRUE(c.Note.empty());
    EXPECT_EQ(c.MDL.substr(0, 20), u"<record><ref-type>17"); // line breaks between tags removed
    EXPECT_EQ(s->GetDatabase({0}), kWebLibraryName);
    EXPECT_EQ(s->GetDatabase({1}), kTravelingLibraryName);
    s->GetRow(1, row);
    EXPECT_EQ(row.ID.ID, 1);
    EXPECT_EQ(row.Columns[0], u""); // a record that does not parse is listed with empty columns

    std::vector<penroost::WT::RecordSetRow> rows(5);
    // Both bounds are inclusive, so 0 to 1 gives two rows. An inverted range or an end past the
    // last row empties the vector instead of being clipped.
    s->GetRange(1, 0, rows);
    EXPECT_TRUE(rows.empty());
    s->GetRange(0, 1, rows);
    EXPECT_EQ(rows.size(), 2u);
    s->GetRange(0, 7, rows);
    EXPECT_TRUE(rows.empty());
}

TEST(WebRecordSet, SortsByColumn) {
    SetHolder s;
    s->AddRecordXml(Record("Brown", "2001", "The Zebra"), false);
    s->AddRecordXml(Record("Adams", "1999", "L'Amour"), false);
    s->AddRecordXml(Record("Cole", "n.d.", "Apple"), false);
    s->AddRecordXml(Record("Dunn", "1999", "Beta"), false);

    s->Sort(1, true);
    // "n.d." comes before the years, although plain text order would put digits first.
    EXPECT_EQ(s.Column(1), (std::vector<std::u16string>{u"n.d.", u"1999", u"1999", u"2001"}));
    EXPECT_EQ(s.Column(0)[1], u"Adams"); // equal years keep their order
    EXPECT_EQ(s.Column(0)[2], u"Dunn");

    s->Sort(2, true);
    // Titles compare by their keys: amour, apple, beta, zebra.
    EXPECT_EQ(s.Column(2), (std::vector<std::u16string>{u"L'Amour", u"Apple", u"Beta", u"The Zebra"}));
    s->Sort(2, false);
    EXPECT_EQ(s.Column(2).front(), u"The Zebra");

    s->Sort(0, true);
    // The authors now run Adams, Brown, Cole, Dunn. A prefix in either case is enough, so COL
    // gives 2; zz lies behind them all and gives the count, 4.
    EXPECT_EQ(s->Find(0, 0, u"COL"), 2);
    EXPECT_EQ(s->Find(0, 0, u"zz"), 4);
    s->Sort(1, true);
    // No row holds 2000, so the answer is the place of the next later year, after n.d. and both
    // 1999 rows.
    EXPECT_EQ(s->Find(0, 1, u"2000"), 3);
}

TEST(WebRecordSet, FindBeforeAnySortSeesEmptyKeys) {
    SetHolder s;
    s->AddRecordXml(Record("Smith", "2001", "A"), false);
    s->AddRecordXml(Record("Adams", "2001", "B"), false);
    // Without a sort the keys are empty, so the matching first row is passed over and the count
    // comes back.
    EXPECT_EQ(s->Find(0, 0, u"smi"), 2);
}

TEST(WebRecordSet, TitleSortKeys) {
    EXPECT_EQ(MakeTitleSortKey(u"  The Zebra"), u"zebra");
    EXPECT_EQ(MakeTitleSortKey(u"L'Amour"), u"amour");
    EXPECT_EQ(MakeTitleSortKey(u"A An apple"), u"an apple"); // one article only
    EXPECT_EQ(MakeTitleSortKey(u"Theory"), u"theory");
}

TEST(WebRecordSet, TravelingLibraryDuplicatesOfWebRecordsGo) {
    // With type 17 the third record repeats the first; with 6 only the reference type differs,
    // which is enough to keep both.
    for (int type : {17, 6}) {
        SetHolder s;
        s->AddRecordXml(Record("Smith", "2001", "A study", 17), false);
        s->AddRecordXml(Record("Adams", "1990", "Other", 17), false);
        s->AddRecordXml(Record("Smith", "2001", "A study", type), true);
        SortAndRemoveDuplicates(*s.set.Get());
        const int expected = type == 17 ? 2 : 3;
        ASSERT_EQ(s->GetCount(), expected) << type;
        EXPECT_EQ(s.Column(0).front(), u"Adams");
        EXPECT_EQ(s->GetDatabase({1}), kWebLibraryName); // the web record is the one kept
    }
}

TEST(WebSearchTerms, Query) {
    // The prefix form is expected for true, the exact form for false. Numbers marked with # yield
    // no term, and phrases get no star, even when their quote is never closed.
    struct Case {
        const char16_t *text;
        const char *prefix, *exact;
    } cases[] = {
        {u"smith 2001", "+smith* +2001*", "+smith +2001"},
        {u"\u201Ccell cycle\u201D #12", "+\"cell cycle\"", "+\"cell cycle\""},
        {u"\"cell cycle", "+\"cell cycle", "+\"cell cycle"},
        {u" ,\tM\u00FCller\n", "+M\xC3\xBCller*", "+M\xC3\xBCller"},
        {u"#1 #2", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BuildWebSearchQuery(c.text, true), c.prefix);
        EXPECT_EQ(BuildWebSearchQuery(c.text, false), c.exact);
    }
}

TEST(WebSearchTerms, TokensAndQuotes) {
    // Single and curly quotes come out as straight double ones; an unclosed quote runs to the end
    // and stays unclosed.
    CSearchTermTokenizer t(u"a 'b c' \u2018d e\u2019 \"f");
    EXPECT_EQ(*t.NextToken(), u"a");
    EXPECT_EQ(*t.NextToken(), u"\"b c\"");
    EXPECT_EQ(*t.NextToken(), u"\"d e\"");
    EXPECT_EQ(*t.NextToken(), u"\"f");
    EXPECT_FALSE(t.NextToken());
    EXPECT_EQ(StripTermQuotes(u"\"b c\""), u"b c");
    EXPECT_EQ(StripTermQuotes(u"\"f"), u"\"f");
}

TEST(WebSearchTerms, LocalMatching) {
    const std::string rec =
        "<record><ref-type>17</ref-type><titles><title>Immunology today</title></titles>"
        "<contributors><authors><author>O'Neil, K.</author></authors></contributors></record>";
    // Terms match whole words in any case unless a star follows; an apostrophe splits words, so
    // neil finds O'Neil. One missing term fails the whole search.
    struct Case {
        const char16_t *text;
        bool match;
    } cases[] = {
        {u"immun*", true},
        {u"immun", false},
        {u"today", true},
        {u"day", false},
        {u"IMMUNOLOGY", true},
        {u"neil", true},
        {u"immunology yesterday", false},
        {u"\"immunology today\"", true},
        {u"#3", true},
        {u"", true},
    };
    for (const Case &c : cases) {
        const std::u16string text(c.text);
        EXPECT_EQ(RecordMatchesSearchText(c.text, rec), c.match) << std::string(text.begin(), text.end());
    }
    EXPECT_FALSE(RecordMatchesSearchText(u"", "<record><oops>"));
}

TEST(WebSearchTerms, DocumentRecordsJoinTheSet) {
    TestDocument doc;
    for (const char *title : {"Cells", "Bones", "Cells"})
        doc.Cite(Record("Smith", "2001", title));
    SetHolder s;
    EXPECT_TRUE(AddMatchingTravelingLibraryRecords(u"cells", *s.set.Get(), &doc));
    EXPECT_EQ(s->GetCount(), 2); // a record cited twice is added twice
    // The result tells whether this call added records, not whether the set holds some: it already
    // has two.
    EXPECT_FALSE(AddMatchingTravelingLibraryRecords(u"nerves", *s.set.Get(), &doc));
    EXPECT_FALSE(AddMatchingTravelingLibraryRecords(u"cells", *s.set.Get(), nullptr));
}

} // namespace
