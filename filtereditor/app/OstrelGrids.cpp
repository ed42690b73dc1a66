// The filter editor's grids over the filter document.
#include "OstrelGrids.h"

#include <cstdlib>

#include "OstrelStrings.h"

namespace {
int ToInt(const std::string &s) {
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}
} // namespace

void COstrelGrid::Load() {
    if (!m_doc)
        return;
    m_loading = true;
    SetReadOnly(m_doc->IsEditable() ? FALSE : TRUE);
    GetParam()->SetLockReadOnly(false); // the grid fills itself even when a person may not
    SetRowCount(static_cast<ROWCOL>(RowCount()));
    for (ROWCOL r = 1; r <= GetRowCount(); ++r)
        LoadRow(r);
    GetParam()->SetLockReadOnly(true);
    m_loading = false;
}

void COstrelGrid::Put(ROWCOL row, ROWCOL col, const std::string &value) {
    SetValueRange(CGXRange::Cell(row, col), value);
}

void COstrelGrid::MoveRow(ROWCOL from, ROWCOL to) {
    if (!m_doc || !m_doc->IsEditable() || from == to || from < 1 || to < 1 || from > GetRowCount() ||
        to > GetRowCount())
        return;
    MoveInDocument(from, to);
    Load();
}

BOOL COstrelGrid::StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle &style, GXModifyType mode) {
    if (!m_loading && m_doc && row > 0 && col > 0 && style.GetIncludeValue()) {
        if (!m_doc->IsEditable())
            return FALSE;
        StoreCell(row, col, style.GetValue());
    }
    return CGXGridWnd::StoreStyleRowCol(row, col, style, mode);
}

int CDatabasesGrid::RowCount() {
    return Doc()->GetDatabaseCount();
}

void CDatabasesGrid::LoadRow(ROWCOL row) {
    std::string id, description;
    Doc()->GetDatabase(static_cast<int>(row), id, description);
    SetColCount(2);
    Put(row, 1, id);
    Put(row, 2, description);
}

void CDatabasesGrid::StoreCell(ROWCOL row, ROWCOL col, const std::string &value) {
    if (col == 1)
        Doc()->SetDatabaseIdentifier(static_cast<int>(row), value);
    else if (col == 2)
        Doc()->SetDatabaseDescription(static_cast<int>(row), value);
}

void CDatabasesGrid::MoveInDocument(ROWCOL from, ROWCOL to) {
    Doc()->MoveDatabase(static_cast<int>(from), static_cast<int>(to));
}

int CRefTypesGrid::RowCount() {
    return Doc()->GetRefTypeCount(m_database);
}

void CRefTypesGrid::LoadRow(ROWCOL row) {
    std::string id;
    int number = 0;
    Doc()->GetRefType(m_database, static_cast<int>(row), id, number);
    SetColCount(2);
    Put(row, 1, id);
    Put(row, 2, std::to_string(number));
}

void CRefTypesGrid::StoreCell(ROWCOL row, ROWCOL col, const std::string &value) {
    if (col == 1)
        Doc()->SetRefTypeIdentifier(m_database, static_cast<int>(row), value);
    else if (col == 2 && ToInt(value) > 0)
        Doc()->SetRefTypeNumber(m_database, static_cast<int>(row), ToInt(value));
}

void CRefTypesGrid::MoveInDocument(ROWCOL from, ROWCOL to) {
    Doc()->MoveRefType(m_database, static_cast<int>(from), static_cast<int>(to));
    // The database's windows rebuild their tags pages in the new order.
    COstrelHintValue value(m_database);
    Doc()->UpdateAllViews(nullptr, kHintRefTypeMove, &value);
}

CTagPosition CTagsGrid::At(ROWCOL row) const {
    CTagPosition pos = m_pos;
    pos.fTag = static_cast<int>(row) - 1;
    return pos;
}

int CTagsGrid::RowCount() {
    return Doc()->GetTagCount(m_pos);
}

void CTagsGrid::LoadRow(ROWCOL row) {
    int include = 0, field = 0;
    std::string text;
    Doc()->GetTag(At(row), include, text, field);
    SetColCount(3);
    Put(row, 1, std::to_string(include));
    Put(row, 2, text);
    Put(row, 3, std::to_string(field));
}

void CTagsGrid::StoreCell(ROWCOL row, ROWCOL col, const std::string &value) {
    if (col == 1)
        Doc()->SetTagInclude(At(row), ToInt(value));
    else if (col == 2)
        Doc()->SetTagText(At(row), value);
    else if (col == 3)
        Doc()->SetTagField(At(row), ToInt(value));
}

void CTagsGrid::MoveInDocument(ROWCOL from, ROWCOL to) {
    Doc()->MoveTag(At(from), static_cast<int>(to) - 1);
}
