/*
 * Checks how subject terms are cleaned, merged and sorted, and what text a subject bibliography
 * writes from them. Small in-memory records go into a controller through CollectTerms, terms are
 * then selected, and a streaming run writes them to a styled-string stream. The output tests
 * compare that whole text, with paragraph ends turned into bars.
 */
#include <gtest/gtest.h>

#include "COutputStyleDoc.h"
#include "StyleTemplates.h"
#include "SubjectBibliography.h"
#include "EngineTestSupport.h"
#include "database/model/VLDBRecord.h"

namespace {

using formattest::MakeRecord;

TEST(SubjectTerms, NormalisingAndMerging) {
    std::string display, key;
    NormalizeTerm("  --Soil   science ", display, key);
    EXPECT_EQ(display, "Soil science");
    EXPECT_EQ(key, "SOIL SCIENCE");
    // A number's key is padded to ten digits so that text order equals numeric order; unpadded,
    // "10" would sort before "9".
    NormalizeTerm("9", display, key);
    EXPECT_EQ(key, "0000000009");
    NormalizeTerm(" ,; ", display, key);
    EXPECT_EQ(key, "");

    // Terms merge by key and keep the first spelling, so "SMITH, J." only adds record 1 to "Smith,
    // J."; the gap in ";;" makes no term, which leaves four.
    SubjectBibController c;
    c.CollectTerms({MakeRecord({{4, "Smith, J.;;Jones, K."}, {7, "soil"}}),
                    MakeRecord({{4, "SMITH, J."}, {7, "Soil\nwater"}})},
                   {4, 7});
    ASSERT_EQ(c.Terms().size(), 4u);
    EXPECT_EQ(c.Terms()[0].display, "Jones, K.");
    EXPECT_EQ(c.Terms()[1].display, "Smith, J.");
    EXPECT_EQ(c.Terms()[1].records, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(c.Terms()[2].display, "soil");
    EXPECT_EQ(c.Terms()[2].Count(), 2);

    // Without splitting, the whole author field is one term. The count of 1 also shows that a new
    // collection replaces the earlier terms.
    c.m_splitAuthors = false;
    c.CollectTerms({MakeRecord({{4, "Smith, J.;;Jones, K."}})}, {4});
    EXPECT_EQ(c.Terms().size(), 1u);

    c.CollectTerms(
        {MakeRecord({{3, "100"}}), MakeRecord({{3, "9"}}), MakeRecord({{3, "10"}}), MakeRecord({{3, "9"}})},
        {3});
    ASSERT_EQ(c.Terms().size(), 3u);
    EXPECT_EQ(c.Terms()[0].display, "9");
    EXPECT_EQ(c.Terms()[2].display, "100");
    // Sorts by count: "9" occurs twice and the others once, so it comes last. Repeating the same
    // sort reverses the direction and brings it first.
    c.SortTerms(1);
    EXPECT_EQ(c.Terms()[2].display, "9");
    c.SortTerms(1);
    EXPECT_EQ(c.Terms()[0].display, "9");
}

struct TitleStyle {
    TitleStyle() {
        CWorkformStyle templ;
        templ.m_template = CStyledString("|" + FieldToken(3) + "|");
        doc.SetWorkformStyle(kGenericRefType, templ);
        bibliography.m_referenceLayout.m_title = "Subjects";
        bibliography.m_referenceLayout.m_numbering = 1;
        bibliography.m_referenceLayout.m_numberAlignment = 2;
    }
    COutputStyleDoc doc;
    OSBibliographySpec bibliography;
};

// A bar already in the text would look the same as a paragraph end here, so test data should hold
// none.
std::string Bars(const CStyledStringStream &stream) {
    std::string out = stream.m_text.GetText();
    for (char &ch : out)
        if (ch == '\r')
            ch = '|';
    return out;
}

// The options stay set on the caller's controller, as do its selection and termsOnly, while style
// and stream are new for each call. Both are declared before the run and so outlive it.
std::string Write(SubjectBibController &c, bool recycle) {
    TitleStyle style;
    c.m_options.recycleNumbers = recycle;
    c.m_options.textBefore = "";
    c.m_options.textAfter = "^p";
    CStyledStringStream stream;
    StreamingSubjectBibliography run(c, style.doc, stream, style.bibliography);
    run.WriteAll();
    return Bars(stream);
}

TEST(SubjectBibliographyOutput, HeadingsCountsAndNumbering) {
    SubjectBibController c;
    c.CollectTerms({MakeRecord({{3, "Rivers"}, {4, "Kohl, P."}, {7, "water"}}),
                    MakeRecord({{3, "Soils"}, {4, "Adams, C."}, {7, "water;soil"}})},
                   {4, 7});
    c.SelectAll();
    // Recycled numbers restart under each term; otherwise they run on from 1 to 5, and Soils
    // appears as 1, 3 and 5.
    EXPECT_EQ(Write(c, true), "Subjects||Adams, C.\t(1)|1. Soils|Kohl, P.\t(1)|1. Rivers|soil\t(1)|1. Soils|"
                              "water\t(2)|1. Rivers|2. Soils|");
    EXPECT_EQ(Write(c, false), "Subjects||Adams, C.\t(1)|1. Soils|Kohl, P.\t(1)|2. Rivers|soil\t(1)|3. Soils|"
                               "water\t(2)|4. Rivers|5. Soils|");
    c.m_options.termsOnly = true;
    // Selection goes by index in the sorted terms, where 3 is "water". An empty selection writes
    // nothing, not even the title.
    c.SelectTerms({3});
    EXPECT_EQ(Write(c, true), "Subjects||water\t(2)|");
    c.SelectTerms({});
    EXPECT_EQ(Write(c, true), "");
}

// Input handled between two references may write a newer output; the older
// entry then stops after the reference it was writing.
TEST(SubjectBibliographyOutput, ANewerOutputStopsTheOlderEntry) {
    SubjectBibController c;
    c.CollectTerms({MakeRecord({{3, "Rivers"}, {7, "water"}}), MakeRecord({{3, "Soils"}, {7, "water"}})},
                   {7});
    c.SelectAll();
    c.m_options.textBefore = "";
    c.m_options.textAfter = "^p";
    TitleStyle style;
    CStyledStringStream older, newer;
    int pumps = 0;
    c.m_pumpMessages = [&] {
        // Both runs share this hook, so the counter lets only the first call start a newer run;
        // without it, calls made during that run could nest further.
        if (pumps++ == 0) {
            StreamingSubjectBibliography run(c, style.doc, newer, style.bibliography);
            run.WriteAll();
        }
    };
    StreamingSubjectBibliography run(c, style.doc, older, style.bibliography);
    run.WriteAll();
    EXPECT_EQ(Bars(newer), "Subjects||water\t(2)|1. Rivers|2. Soils|");
    EXPECT_EQ(Bars(older), "Subjects||water\t(2)|1. Rivers|");
}

} // namespace
