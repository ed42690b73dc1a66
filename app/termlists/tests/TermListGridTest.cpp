/*
 * Fills a scratch database with references and checks how TTermListGrid lays out their terms as
 * cells for printing and as tab-separated text for export. Every test adds its references before
 * it builds a grid on the key. The expected cells and lines follow the order of the index, not the
 * order in which the references were added.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "TermListsFixture.h"
#include "termlists/TTermListGrid.h"

namespace {

constexpr int kKeywords = TDBMDataBase::kKeyKeywords;
constexpr int kJournals = TDBMDataBase::kKeyPeriodicals;

class TermListGridTest : public TermListsTest {
protected:
    TDBMSimpKey &Key(int kind) { return *fDb->GetKey(kind); }
    void AddKeywords(int count) {
        for (int i = 0; i < count; ++i) {
            char name[16];
            // The leading zero keeps text order the same as number order up to k99, so term n of
            // the list is k(n-1). Each keyword is in one reference, which makes its count 1.
            std::snprintf(name, sizeof name, "k%02d", i);
            Add(RefBuilder().Id(std::to_string(i + 1)).Keywords({name}));
        }
    }
};

// 95 terms at 40 rows a column flow down three columns: 40, 40 and 15 terms.
TEST_F(TermListGridTest, TermsFlowDownColumns) {
    AddKeywords(95);
    struct {
        bool counts;
        int columns;
    } cases[] = {{false, 3}, {true, 6}};
    for (const auto &c : cases) {
        TTermListGrid grid(Key(kKeywords), kKeywords, c.counts);
        // Of the 41 rows a page, 40 hold terms. The third column starts after 80 terms, so k94,
        // the 95th, stands in its row 15.
        ASSERT_EQ(grid.LayoutForPrint(41), 1);
        EXPECT_EQ(grid.GetRowCount(), 40);
        ASSERT_EQ(grid.GetColumnCount(), c.columns);
        // With counts on, a count column follows each term column: terms are in 1, 3 and 5, and
        // the counts of the third run are in 6.
        const int third = c.counts ? 5 : 3;
        EXPECT_EQ(grid.GetCellText(1, 1), "k00");
        EXPECT_EQ(grid.GetCellText(40, 1), "k39");
        EXPECT_EQ(grid.GetCellText(1, c.counts ? 3 : 2), "k40");
        EXPECT_EQ(grid.GetCellText(15, third), "k94");
        EXPECT_EQ(grid.GetCellText(16, third), "");
        if (c.counts) {
            EXPECT_EQ(grid.GetCellText(15, 6), "1");
            EXPECT_EQ(grid.GetCellText(16, 6), "");
        }
    }
}

TEST_F(TermListGridTest, PageLayoutFallbacks) {
    AddKeywords(5);
    TTermListGrid grid(Key(kKeywords), kKeywords, false);
    EXPECT_EQ(grid.LayoutForPrint(1), 1); // one row a page: one long column
    EXPECT_EQ(grid.GetColumnCount(), 1);
    // When the page has no usable height, the second argument decides: true puts all 5 terms in
    // rows regardless, false makes the layout fail with 0.
    EXPECT_EQ(grid.LayoutForPrint(-1, true), 1);
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.LayoutForPrint(-1, false), 0); // "Not enough Room"
}

TEST_F(TermListGridTest, HighlightedRowsOnly) {
    AddKeywords(30);
    // The chosen rows count from 1, so 2, 7 and 30 pick k01, k06 and k29.
    TTermListGrid grid(Key(kKeywords), kKeywords, false, {2, 7, 30});
    EXPECT_EQ(grid.GetItemCount(), 3);
    EXPECT_EQ(grid.ExportText(), "k01\nk06\nk29");
}

// The periodical list has one row per journal, whichever of its forms comes first in the
// index, under a header line of the four form names.
TEST_F(TermListGridTest, PeriodicalExportHasHeaderAndOneRowPerJournal) {
    Add(RefBuilder().Id("1").Journal("Journal of Chemistry"));
    Add(RefBuilder().Id("2").Journal("Annals"));
    Add(RefBuilder().Id("3").Journal("Annals"));
    // The position of a form in the group decides its column. The empty third form keeps User One
    // blank instead of moving JC into it.
    Group(kJournals, {"Journal of Chemistry", "J Chem", "", "JC"});
    Group(kJournals, {"Annals", "Ann"});
    TTermListGrid grid(Key(kJournals), kJournals, true);
    // For journals the count comes before the name, so the header starts with a tab over the count
    // column. Keywords have their count after the term.
    EXPECT_EQ(grid.ExportText(), "\tFull Journal Name\tStandard Abrev.\tUser One\tUser Two\n"
                                 "2\tAnnals\tAnn\t\t\n"
                                 "1\tJournal of Chemistry\tJ Chem\t\tJC");
    int rows = 0;
    TTermListGrid plain(Key(kJournals), kJournals, false);
    // The callback answers true once and false from its second call on, which ends the export
    // early. The text gathered so far, the header and Annals, is still returned.
    EXPECT_EQ(plain.ExportText([&](int) { return ++rows < 2; }),
              "Full Journal Name\tStandard Abrev.\tUser One\tUser Two\nAnnals\tAnn\t\t");
}

TEST_F(TermListGridTest, KeywordExportWithCountsHasNoHeader) {
    Add(RefBuilder().Id("1").Keywords({"alpha", "beta"}));
    Add(RefBuilder().Id("2").Keywords({"beta"}));
    TTermListGrid grid(Key(kKeywords), kKeywords, true);
    EXPECT_EQ(grid.ExportText(), "alpha\t1\nbeta\t2");
    EXPECT_STREQ(TTermListGrid::kExportExtension, ".txt");
}

} // namespace
