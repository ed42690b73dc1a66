// The search-attribute grid of a Z39.50 database: one row per field name of the caller's
// searches with the normaliser its term goes through and the six Bib-1 attribute values
// sent with it (use, relation, position, structure, truncation, completeness).
//
// Contract: the grid always has 100 rows; LoadAttributes shows the first 100 entries,
// StoreAttributes writes back every row with a name, in row order (rows without a name are
// left out wherever they are). A value of 0 shows as an empty cell and an empty cell reads
// as 0. Entries past the hundredth are kept by the page (see CHostDatabasePage).
// User-interface thread only.
#pragma once

#include "HostDefs.h"
#include "ui_gridwnd.h"

#include <string>
#include <vector>

class CSrchAttrGrid : public CGXGridWnd {
public:
    static constexpr ROWCOL kRows = 100;
    static constexpr ROWCOL kColName = 1, kColType = 2, kColFirstNumber = 3, kColLastNumber = 8;

    // Columns, headings, widths and cell kinds; clientWidth is the grid's width in pixels.
    void Setup(int clientWidth);
    void LoadAttributes(const std::vector<SrchAttrItem> &items);
    void StoreAttributes(std::vector<SrchAttrItem> &items);

    // "Generic", "Author (Last First M)", "Author (Last FM)", "Date", "Exclude Stop Words";
    // "Generic" for a kind outside 0..4.
    static std::string NormaliserName(int kind);
    // The kind of a name, case ignored; 0 for an unknown or empty text.
    static int NormaliserKind(const std::string &name);
};

// The search fields a database added by hand starts with: any word, author, title,
// subject, year, ISBN and ISSN with their Bib-1 use attributes.
std::vector<SrchAttrItem> DefaultSearchAttributes();
