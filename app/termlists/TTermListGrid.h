// The printed and exported form of a term list: the terms (all, or the highlighted rows)
// flow down columns of a fixed number of rows; with reference counts every term column has a
// count column beside it. The periodical list instead has one row per journal with its four
// name forms (full name, standard abbreviation, two user abbreviations), each journal once in
// the order its first name appears in the index. Texts are read from the key when asked for.
//
// Contract: row and column numbers are 1-based; a cell beyond the items is empty; an
// unreadable term gives an empty cell (a count "0"). The key must outlive the grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDBMSimpKey;

class TTermListGrid {
public:
    // The file a term list is written to is plain text.
    static constexpr const char *kExportExtension = ".txt";
    static constexpr const char *kExportFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

    // `highlighted`: 1-based rows of the list to print; empty prints every term.
    TTermListGrid(TDBMSimpKey &key, int keyKind, bool withCounts, std::vector<int> highlighted = {});

    int GetItemCount() const { return fItems; }
    // Column set-up for a file: one row per item (periodicals: per journal).
    void LayoutForFile();
    // Column set-up for pages holding `rowsPerPage` rows, one of them the header (-1 when
    // unknown: `allRowsFit` tells whether the whole list fits one page). 0 when the list cannot be laid out
    // ("Not enough Room"), else 1.
    int LayoutForPrint(int rowsPerPage, bool allRowsFit = true);
    int GetRowCount() const { return fRows; }
    int GetColumnCount() const { return fColumns; }

    std::string GetHeaderText(int column) const;
    std::string GetCellText(int row, int column);
    // The whole list as text: for periodicals a header line first; cells joined by tabs,
    // lines by line feeds. `step` is called per row and answers false to stop.
    template <class Step> std::string ExportText(Step step) {
        LayoutForFile();
        std::string out;
        auto line = [&](auto cell) {
            std::string text;
            for (int c = 1; c <= fColumns; ++c)
                text += (c > 1 ? "\t" : "") + cell(c);
            return text;
        };
        bool first = true;
        if (fKind == kPeriodicals) {
            out += line([&](int c) { return GetHeaderText(c); });
            first = false;
        }
        for (int r = 1; r <= fRows; ++r) {
            if (!step(r))
                break;
            out += (first ? "" : "\n") + line([&](int c) { return GetCellText(r, c); });
            first = false;
        }
        return out;
    }
    std::string ExportText() {
        return ExportText([](int) { return true; });
    }

private:
    static constexpr int kPeriodicals = 3;

    int Position(int item) const; // index position of an item
    std::string TermAt(int position, uint32_t *number = nullptr);
    std::string CountOf(uint32_t number);
    void CollectJournals();

    TDBMSimpKey &fKey;
    int fKind;
    bool fCounts;
    std::vector<int> fHighlighted;
    int fItems = 0;
    int fRows = 0;
    int fColumns = 1;
    std::vector<uint32_t> fJournals; // one row per journal record
};
