#include <gtest/gtest.h>

#include "CBibliographyFormatter.h"
#include "COutputStyleDoc.h"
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

} // namespace
