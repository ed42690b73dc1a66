/*
 * Maps 1-based grid cells to index positions and reads text and counts from the key on each
 * request. The constructor fixes the items and, for periodicals, the journal numbers; a layout
 * call then sets the rows and columns that GetCellText calculates with, so the layout has to come
 * before the cells are read.
 */
#include "termlists/TTermListGrid.h"

#include <algorithm>

#include "database/model/TDBMSimpKey.h"

TTermListGrid::TTermListGrid(TDBMSimpKey &key, int keyKind, bool withCounts, std::vector<int> highlighted)
    : fKey(key), fKind(keyKind), fCounts(withCounts), fHighlighted(std::move(highlighted)) {
    fItems = fHighlighted.empty() ? std::max(0, fKey.GetTermCount()) : int(fHighlighted.size());
    fRows = fItems;
    if (fKind == kPeriodicals)
        CollectJournals();
}

void TTermListGrid::CollectJournals() {
    fJournals.clear();
    for (int i = 0; i < fItems; ++i) {
        uint32_t number = 0;
        TermAt(Position(i), &number);
        // The names of one journal share its number, so later ones add no row; 0 means the term
        // could not be read.
        if (number && std::find(fJournals.begin(), fJournals.end(), number) == fJournals.end())
            fJournals.push_back(number);
    }
    fRows = int(fJournals.size());
}

int TTermListGrid::Position(int item) const {
    // Highlighted rows are 1-based and index positions 0-based; a row 0 would become -1, which
    // TermAt answers with an empty text.
    return fHighlighted.empty() ? item : fHighlighted[size_t(item)] - 1;
}

// When the read fails `number` keeps its old value, so callers set it to 0 beforehand.
std::string TTermListGrid::TermAt(int position, uint32_t *number) {
    TDBMString text;
    TDBMRecNum n;
    if (position < 0 || fKey.GetTermTextAt(position, text, n) != 0)
        return {};
    if (number)
        *number = n.Get();
    std::string plain;
    return TDBMBasicSimpKeyType(text).GetPlainText(plain);
}

std::string TTermListGrid::CountOf(uint32_t number) {
    return std::to_string(number ? fKey.CountRecordsOfTermNumber(TDBMRecNum(number)) : 0);
}

void TTermListGrid::LayoutForFile() {
    if (fKind == kPeriodicals) {
        fColumns = fCounts ? 5 : 4;
        fRows = int(fJournals.size());
        return;
    }
    fColumns = fCounts ? 2 : 1;
    fRows = fItems;
}

int TTermListGrid::LayoutForPrint(int rowsPerPage, bool allRowsFit) {
    if (fKind == kPeriodicals) {
        LayoutForFile();
        return 1;
    }
    fRows = fItems;
    fColumns = 1;
    if (rowsPerPage < 0 && !allRowsFit)
        return 0;
    // One page row goes to the page header; the rest are the rows of each term column.
    if (rowsPerPage > 1 && fItems > 0) {
        fRows = rowsPerPage - 1;
        // Rounded up so that the last, partly filled column counts: 25 items at 11 rows a page
        // give 10 rows and 3 columns, doubled to 6 with counts.
        fColumns = (fItems + fRows - 1) / fRows;
    }
    if (fCounts)
        fColumns *= 2;
    return 1;
}

std::string TTermListGrid::GetHeaderText(int column) const {
    if (fKind != kPeriodicals)
        return {};
    static const char *const kForms[] = {"Full Journal Name", "Standard Abrev.", "User One", "User Two"};
    // With counts the first column holds the count and has no header; column 2 then becomes form
    // 1.
    if (fCounts)
        --column;
    return column >= 1 && column <= 4 ? kForms[column - 1] : "";
}

std::string TTermListGrid::GetCellText(int row, int column) {
    if (row < 1 || column < 1 || row > fRows || column > fColumns)
        return {};
    if (fKind == kPeriodicals) {
        const uint32_t number = fJournals[size_t(row - 1)];
        // The decrement also takes effect when the test fails, which turns columns 2 to 5 into
        // forms 1 to 4.
        if (fCounts && column-- == 1)
            return CountOf(number);
        TDBMSimpSynonyms forms;
        if (fKey.GetSynonymsOfNumber(TDBMRecNum(number), forms) != 0)
            return {};
        auto &slot = forms.GetSlot(column - 1);
        std::string plain;
        return slot ? slot->GetPlainText(plain) : plain;
    }
    const bool countCell = fCounts && column % 2 == 0;
    const int termColumn = fCounts ? (column - 1) / 2 : column - 1;
    // Items run down each term column. With 10 rows and counts, row 2 of column 3 lies in term
    // column 1 and is item 11; column 4 counts that same item.
    const int item = termColumn * fRows + row - 1;
    if (item >= fItems)
        return {};
    uint32_t number = 0;
    std::string text = TermAt(Position(item), &number);
    return countCell ? CountOf(number) : text;
}
