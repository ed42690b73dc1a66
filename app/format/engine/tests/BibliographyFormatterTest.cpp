/*
 * Checks how CBibliographyFormatter turns templates and records into citation text, and how
 * ClearFaceName treats the style runs of a text. Each formatter test puts a template into a
 * COutputStyleDoc under kGenericRefType, fills records in memory, builds a formatter on that
 * document and compares plain text. The formatter remembers which works it has cited, and that
 * decides between the primary and the alternate template until ResetInText clears it.
 * FormatCitations takes a document's entries at once and gives one text for each entry, so the
 * group tests spell out the empty ones too.
 */
#include <gtest/gtest.h>

#include "CBibliographyFormatter.h"
#include "COutputStyleDoc.h"
#include "RecordFeeding.h"
#include "StyleTemplates.h"
#include "database/model/VLDBRecord.h"

namespace {

// Bars part the pieces of a stored template, and FieldToken marks a field's place. With this name
// order the expected texts show the surname alone: "Smith, J." comes out as "Smith".
CCitationStyle Citation(const std::string &stored) {
    CCitationStyle c;
    c.m_template = CStyledString(stored);
    c.m_authors[0].m_names.m_firstOrder = 3;
    return c;
}

TEST(BibliographyFormatter, FirstAndSubsequentCitations) {
    COutputStyleDoc doc;
    ASSERT_EQ(doc.SetPrimaryCitationStyle(kGenericRefType,
                                          Citation("|" + FieldToken(4) + "|, " + FieldToken(3) + "|")),
              0);
    // Used from the second mention on: it has no title, and field 249 takes the cited pages or,
    // failing those, the record's field 9.
    ASSERT_EQ(doc.SetAlternateCitationStyle(kGenericRefType,
                                            Citation("|" + FieldToken(4) + "| " + FieldToken(249) + "|")),
              0);
    VLDBRecord r;
    r.SetRecNum(5);
    r.SetField(CStyledString("Smith, J."), 4);
    r.SetField(CStyledString("Long title"), 3);
    r.SetField(CStyledString("10"), 9);
    CBibliographyFormatter f(doc, nullptr);
    CCitationSpecifier plain, noAuthor, pages;
    noAuthor.excludeAuthor = 1;
    pages.citedPages = "12";
    EXPECT_EQ(f.FormatOneCitation(&r, 1, noAuthor).GetText(), "Long title"); // its separator goes too
    // The call before left out the author and did not use up the first mention, so the primary
    // template with its title still applies.
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain).GetText(), "Smith, Long title");
    EXPECT_EQ(f.FormatOneCitation(&r, 1, pages).GetText(), "Smith 12");
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain).GetText(), "Smith 10");
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain, true).GetText(), "");
    EXPECT_EQ(f.FormatOneCitation(nullptr, 1, plain).GetText(), "");
    f.ResetInText();
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain).GetText(), "Smith, Long title");
    // With cited-pages-only, a citation without pages prints none.
    doc.m_citationLayout.m_citedPagesOnly = 1;
    // The layout changes after f was built and still takes effect, so the formatter reads the
    // document when it is called. This is the second mention since the reset; with no pages to
    // print, the space before field 249 goes as well.
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain).GetText(), "Smith");
}

// An excluded author goes with the separator that joins it to what follows, whatever form
// the template gives it; a bracket stays, and an author in the middle takes its own prefix.
TEST(BibliographyFormatter, ExcludedAuthorTakesItsSeparator) {
    const std::string a = FieldToken(4), y = FieldToken(5);
    // In the first row the comma opens the second piece, in the third the semicolon is a piece of
    // its own; both go with the author. In the second only the space goes. In the last the author
    // ends the text and takes the comma in front of it.
    const struct {
        std::string templ;
        const char *plain, *excluded;
    } cases[] = {
        {"|" + a + "|, " + y + "|", "Smith, 1999", "1999"},
        {"|" + a + "| (" + y + ")|", "Smith (1999)", "(1999)"},
        {"|" + a + "|; |" + y + "|", "Smith; 1999", "1999"},
        {"|" + y + "|, " + a + "|", "1999, Smith", "1999"},
    };
    for (const auto &c : cases) {
        COutputStyleDoc doc;
        CCitationStyle citation = Citation(c.templ);
        for (STYLDLG_Date &d : citation.m_dates)
            d.m_yearFormat = 0;
        ASSERT_EQ(doc.SetPrimaryCitationStyle(kGenericRefType, citation), 0);
        VLDBRecord r;
        r.SetRecNum(1);
        r.SetField(CStyledString("Smith, J."), 4);
        r.SetField(CStyledString("1999"), 5);
        CCitationSpecifier plain, excluded;
        excluded.excludeAuthor = 1;
        // One formatter serves both calls, so the second is a later mention. This document has no
        // alternate template set, and the primary one is used again.
        CBibliographyFormatter f(doc, nullptr);
        EXPECT_EQ(f.FormatOneCitation(&r, 1, plain).GetText(), c.plain) << c.templ;
        EXPECT_EQ(f.FormatOneCitation(&r, 1, excluded).GetText(), c.excluded) << c.templ;
    }
}

// Field 11 is written in the name form the template chooses and put back after.
TEST(BibliographyFormatter, CitationListWithPeriodicalForms) {
    COutputStyleDoc doc;
    CCitationStyle first = Citation("|" + FieldToken(251) + ". " + FieldToken(11) + "|");
    // The form wanted, then the one to take when a record lacks it. The record below has forms 0
    // and 1 but no form 2, so its first mention prints form 1.
    first.m_journal.m_synonym = 2;
    first.m_journal.m_secondChoice = 1;
    CCitationStyle later = Citation("|" + FieldToken(251) + ": " + FieldToken(11) + "|");
    later.m_journal.m_synonym = 0;
    ASSERT_EQ(doc.SetPrimaryCitationStyle(kGenericRefType, first), 0);
    ASSERT_EQ(doc.SetAlternateCitationStyle(kGenericRefType, later), 0);
    VLDBRecord withForms, plain;
    withForms.SetRecNum(1);
    withForms.SetField(CStyledString("J Hydrol"), 11);
    withForms.SetExtraText(CStyledString("J Hydrol"), -1);
    withForms.SetExtraText(CStyledString("Journal of Hydrology"), 0);
    withForms.SetExtraText(CStyledString("Jnl Hydrology"), 1);
    plain.SetRecNum(2);
    plain.SetField(CStyledString("Soil Science"), 11);

    CBibliographyFormatter f(doc, nullptr);
    std::vector<CBibliographyFormatter::Citation> list(3);
    list[0].record = &withForms;
    list[1].record = &plain;
    list[2].record = &withForms;
    f.FormatCitationList(list, false);
    EXPECT_EQ(list[0].text.GetText(), "1. Jnl Hydrology"); // form 2 empty: the second choice
    EXPECT_EQ(list[1].text.GetText(), "2. Soil Science");  // no forms: its own text
    // The record's second mention uses the later template and form 0. Its number is its place in
    // the list, 3, not the 1 of its first mention.
    EXPECT_EQ(list[2].text.GetText(), "3: Journal of Hydrology");
    // The formatter works on the caller's own record; a form left behind in field 11 would be read
    // as the stored name afterwards.
    EXPECT_EQ(withForms.GetField(11).GetText(), "J Hydrol");

    f.ResetInText();
    // With true even a first mention gets the alternate template, as the colons show, although
    // ResetInText has just cleared the history.
    f.FormatCitationList(list, true);
    EXPECT_EQ(list[0].text.GetText(), "1: Journal of Hydrology");
    EXPECT_EQ(list[1].text.GetText(), "2: Soil Science");
}

// A document's citations joined group by group: adjacent citations give one text at the
// group's first place, inside the delimiters, with their own pages, prefixes and suffixes.
struct GroupFixture {
    COutputStyleDoc doc;
    std::vector<VLDBRecord> records{4};
    // Uses EXPECT_EQ because gtest's ASSERT macros return from the function and do not compile in
    // a constructor. No record here has a field 9, so field 249 prints pages only when the
    // citation brings them.
    GroupFixture(bool numeric) {
        const std::string templ = numeric ? "|" + FieldToken(251) + "|"
                                          : "|" + FieldToken(4) + "|, " + FieldToken(5) + "|, " +
                                                FieldToken(249) + "|";
        CCitationStyle citation = Citation(templ);
        for (STYLDLG_Date &d : citation.m_dates)
            d.m_yearFormat = 0; // the full year
        EXPECT_EQ(doc.SetPrimaryCitationStyle(kGenericRefType, citation), 0);
        doc.m_citationLayout.m_leftDelimiter = numeric ? "[" : "(";
        doc.m_citationLayout.m_rightDelimiter = numeric ? "]" : ")";
        doc.m_citationLayout.m_citationSeparator = numeric ? ", " : "; ";
        doc.m_citationLayout.m_rangeSeparator = "-";
        doc.m_citationLayout.m_numberRanges = 1;
        // Order 0 leaves an author-date group as given. A numeric group is sorted all the same: 3,
        // 1, 2, 4 comes out as [1-4].
        doc.m_citationLayout.m_citationOrder = 0;
        doc.m_numericCitation = numeric;
        const char *authors[] = {"Smith, J.", "Adams, K.", "Jones, L.", "Brown, M."};
        const char *years[] = {"1999", "2004", "2001", "1987"};
        for (int i = 0; i < 4; ++i) {
            records[i].SetRecNum(i + 1);
            records[i].SetField(CStyledString(authors[i]), 4);
            records[i].SetField(CStyledString(years[i]), 5);
        }
    }
};

TEST(BibliographyFormatter, CitationGroups) {
    struct Cite {
        int record; // index into the fixture's records, -1 a note
        bool joins;
        const char *pages = "";
        const char *prefix = "";
        const char *suffix = "";
        bool hidden = false;
        int exclude = 0; // 1 the author, 2 the year
    };
    // expected has one text for each citation: the group's at its first entry, empty ones for the
    // rest. A hidden first entry still carries "(Adams, 2004)" for the one that joins it, while a
    // group with nothing visible gets no delimiters. In the suffix case 2 keeps its own text,
    // which leaves 1 and 3 without a neighbour to form a range.
    struct Case {
        const char *name;
        bool numeric;
        std::vector<Cite> cites;
        std::vector<std::string> expected;
    } cases[] = {
        {"author-date alone and grouped",
         false,
         {{0, false, "12"}, {1, false}, {2, true}},
         {"(Smith, 1999, 12)", "(Adams, 2004; Jones, 2001)", ""}},
        {"prefix and suffix inside the group",
         false,
         {{0, false, "", "see ", " for a review"}, {1, true}},
         {"(see Smith, 1999 for a review; Adams, 2004)", ""}},
        {"a hidden citation adds nothing; all hidden writes nothing",
         false,
         {{0, false, "", "", "", true}, {1, true}, {2, false, "", "", "", true}},
         {"(Adams, 2004)", "", ""}},
        {"an excluded author takes its separator along, with pages, prefix and suffix",
         false,
         {{0, false, "", "", "", false, 1},
          {0, false, "12", "", "", false, 1},
          {1, false, "", "see ", ", fig. 2", false, 1},
          {2, true, "", "", "", false, 1}},
         {"(1999)", "(1999, 12)", "(see 2004, fig. 2; 2001)", ""}},
        {"an excluded year keeps the author and the pages",
         false,
         {{0, false, "", "", "", false, 2}, {1, false, "7", "", "", false, 2}},
         {"(Smith)", "(Adams, 7)"}},
        {"numbers sorted with a range of three",
         true,
         {{2, false}, {0, true}, {1, true}, {3, true}},
         {"[1-4]", "", "", ""}},
        {"a suffix keeps a number out of a range",
         true,
         {{0, false}, {1, true, "", "", " p. 5"}, {2, true}},
         {"[1, 2 p. 5, 3]", "", ""}},
        {"a note alone is its own text; with citations it keeps its place",
         false,
         {{-1, false}, {-1, false}, {0, true}},
         {"A note", "(A note; Smith, 1999)", ""}},
        {"groups apart",
         true,
         {{0, false}, {1, false}, {2, true}},
         {"[1]", "[2, 3]", ""}},
    };
    for (const Case &c : cases) {
        GroupFixture f(c.numeric);
        // Sized in full before the loop, since the entries keep pointers into specs and growing it
        // would leave them dangling.
        std::vector<CCitationSpecifier> specs(c.cites.size());
        std::vector<CBibliographyFormatter::Entry> list(c.cites.size());
        for (size_t i = 0; i < c.cites.size(); ++i) {
            specs[i].citedPages = c.cites[i].pages;
            specs[i].prefix = c.cites[i].prefix;
            specs[i].suffix = c.cites[i].suffix;
            specs[i].excludeAuthor = c.cites[i].exclude == 1;
            specs[i].excludeDate = c.cites[i].exclude == 2;
            list[i].cited = &specs[i];
            list[i].hidden = c.cites[i].hidden;
            list[i].continuesGroup = c.cites[i].joins;
            // A note takes its text from the specifier and gets no record; its number works out as
            // -1 + 1 = 0.
            if (c.cites[i].record < 0)
                specs[i].note = "A note";
            else
                list[i].record = &f.records[static_cast<size_t>(c.cites[i].record)];
            list[i].number = c.cites[i].record + 1;
        }
        CBibliographyFormatter formatter(f.doc, nullptr);
        std::vector<CStyledString> out;
        std::vector<int> told;
        formatter.FormatCitations(list, out, [&told](int i) { told.push_back(i); });
        ASSERT_EQ(out.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i].GetText(), c.expected[i]) << c.name << " #" << i;
        // The callback runs once for each citation, hidden and joined ones included, not once for
        // each text written.
        EXPECT_EQ(told.size(), c.cites.size()) << c.name;
    }
}

// The in-text citation order sorts a group; the numbers of a numeric group keep the
// template's character format, the delimiters their own.
TEST(BibliographyFormatter, GroupOrderAndStyles) {
    GroupFixture f(false);
    f.doc.m_citationLayout.m_citationOrder = 1; // author, year
    CCitationSpecifier none;
    std::vector<CBibliographyFormatter::Entry> list(3);
    for (int i = 0; i < 3; ++i) {
        list[i].cited = &none;
        list[i].record = &f.records[static_cast<size_t>(i)];
        list[i].continuesGroup = i > 0;
    }
    CBibliographyFormatter formatter(f.doc, nullptr);
    std::vector<CStyledString> out;
    formatter.FormatCitations(list, out);
    EXPECT_EQ(out[0].GetText(), "(Adams, 2004; Jones, 2001; Smith, 1999)");

    GroupFixture n(true);
    CCitationStyle superscript = Citation("|" + FieldToken(251) + "|");
    CStyleRun sup;
    // The last argument is the run's length, here the whole template. The runs already present are
    // removed below, so this one alone sets the format.
    sup.Set(kStyleSuperscript, 0, "", static_cast<int16_t>(superscript.m_template.GetLength()));
    superscript.m_template.GetRuns().RemoveAll();
    superscript.m_template.GetRuns().Add(sup);
    ASSERT_EQ(n.doc.SetPrimaryCitationStyle(kGenericRefType, superscript), 0);
    for (int i = 0; i < 3; ++i) {
        list[i].record = &n.records[static_cast<size_t>(i)];
        list[i].number = i + 1;
    }
    CBibliographyFormatter numeric(n.doc, nullptr);
    numeric.FormatCitations(list, out);
    // out still held the author-date texts, so this also shows that FormatCitations replaces what
    // is in the vector.
    ASSERT_EQ(out[0].GetText(), "[1-3]");
    bool superscriptSeen = false;
    // One run with the flag is enough, since the brackets may have runs without it.
    for (int r = 0; r < out[0].GetRunCount(); ++r)
        superscriptSeen |= (out[0].GetRuns().GetAt(r).flags & kStyleSuperscript) != 0;
    EXPECT_TRUE(superscriptSeen);
}

TEST(RecordLoading, StandInFacesGiveWayToTheOutputFont) {
    CStyledString text("ab");
    CStyleRun system, times;
    system.Set(kStyleBold, 20, "SYSTEM", 1);
    times.Set(0, 20, "Times New Roman", 1);
    text.GetRuns().RemoveAll();
    text.GetRuns().Add(system);
    text.GetRuns().Add(times);
    ClearFaceName(text, kStandInFace);
    EXPECT_EQ(text.GetRuns()[0].GetFace(), "");
    EXPECT_EQ(text.GetRuns()[0].flags, kStyleBold);
    EXPECT_EQ(text.GetRuns()[1].GetFace(), "Times New Roman");
}

} // namespace
