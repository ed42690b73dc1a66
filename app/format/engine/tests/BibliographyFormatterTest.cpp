#include <gtest/gtest.h>

#include "CBibliographyFormatter.h"
#include "COutputStyleDoc.h"
#include "RecordFeeding.h"
#include "StyleTemplates.h"
#include "database/model/VLDBRecord.h"

namespace {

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
    EXPECT_EQ(f.FormatOneCitation(&r, 1, noAuthor).GetText(), ", Long title");
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain).GetText(), "Smith, Long title");
    EXPECT_EQ(f.FormatOneCitation(&r, 1, pages).GetText(), "Smith 12");
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain).GetText(), "Smith 10");
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain, true).GetText(), "");
    EXPECT_EQ(f.FormatOneCitation(nullptr, 1, plain).GetText(), "");
    f.ResetInText();
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain).GetText(), "Smith, Long title");
    // With cited-pages-only, a citation without pages prints none.
    doc.m_citationLayout.m_citedPagesOnly = 1;
    EXPECT_EQ(f.FormatOneCitation(&r, 1, plain).GetText(), "Smith");
}

// Field 11 is written in the name form the template chooses and put back after.
TEST(BibliographyFormatter, CitationListWithPeriodicalForms) {
    COutputStyleDoc doc;
    CCitationStyle first = Citation("|" + FieldToken(251) + ". " + FieldToken(11) + "|");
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
    EXPECT_EQ(list[2].text.GetText(), "3: Journal of Hydrology");
    EXPECT_EQ(withForms.GetField(11).GetText(), "J Hydrol");

    f.ResetInText();
    f.FormatCitationList(list, true);
    EXPECT_EQ(list[0].text.GetText(), "1: Journal of Hydrology");
    EXPECT_EQ(list[1].text.GetText(), "2: Soil Science");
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
