// The columns of a list view: heading, format and width by 0-based index. An index out of
// range finds nothing: the defaults come back and changes are refused.
#pragma once

#include "ui_codes.h"

#include <algorithm>
#include <string>
#include <vector>

class UiListColumns {
public:
    int Count() const { return static_cast<int>(m_columns.size()); }
    bool Has(int col) const { return col >= 0 && col < Count(); }
    // Inserts at col (kept within 0..Count()); a negative width takes 100. Returns the index.
    int Insert(int col, const std::string &heading, int format, int width) {
        col = std::clamp(col, 0, Count());
        m_columns.insert(m_columns.begin() + col, Column{heading, format, width < 0 ? 100 : width});
        return col;
    }
    bool Erase(int col) {
        if (!Has(col))
            return false;
        m_columns.erase(m_columns.begin() + col);
        return true;
    }
    std::string Text(int col) const { return Has(col) ? At(col).text : std::string(); }
    int Format(int col) const { return Has(col) ? At(col).format : LVCFMT_LEFT; }
    int Width(int col) const { return Has(col) ? At(col).width : 0; }
    // The width of a column in range; false for one out of range.
    bool SetWidth(int col, int width) {
        if (!Has(col))
            return false;
        m_columns[static_cast<size_t>(col)].width = width;
        return true;
    }

private:
    struct Column {
        std::string text;
        int format, width;
    };
    const Column &At(int col) const { return m_columns[static_cast<size_t>(col)]; }
    std::vector<Column> m_columns;
};
