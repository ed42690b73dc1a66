/*
 * Shows a record set through a virtual list that holds no texts of its own. The view announces the
 * rows it is about to draw, PrepareRows fetches them as one range, and the cell requests are then
 * answered from the cache. FetchRow fills in single rows that the range didn't supply. Sorting
 * happens in the record set and changes what each row number means, so the cached rows are
 * discarded after it.
 */
#include "RecordList.h"

#include "DialogState.h"

#include <algorithm>

VL_IMPLEMENT_DYNAMIC(penroost::CVirtualListCtrl, COwnerDataListCtrl)
VL_IMPLEMENT_DYNAMIC(penroost::CRecordListCtrl, penroost::CVirtualListCtrl)

namespace penroost {

// Index -1 addresses all rows, so the old selection and focus are cleared before the new row is
// marked.
void CVirtualListCtrl::SelectRow(int row) {
    SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0 && row < GetItemCount())
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Invalidate(FALSE);
}

int CVirtualListCtrl::GetSelectedRow() const {
    const int focus = GetFocusedRow();
    if (focus >= 0 && GetItemState(focus, LVIS_SELECTED))
        return focus;
    return GetNextItem(-1, LVNI_SELECTED);
}

CRecordListCtrl::CRecordListCtrl() = default;

CRecordListCtrl::~CRecordListCtrl() {
    if (m_recordSet)
        m_recordSet->Release();
}

int CRecordListCtrl::GetRowCount() {
    return m_recordSet ? m_recordSet->GetCount() : 0;
}

// A row lives in the slot given by its number modulo 50, so rows 3 and 53 displace each other. The
// returned reference holds only until that slot is refilled, and callers copy from it at once.
// They must also have checked for a record set and a row that isn't negative.
const WT::RecordSetRow &CRecordListCtrl::FetchRow(int row) {
    Slot &slot = m_cache[static_cast<size_t>(row) % kCacheRows];
    if (slot.row != row) {
        slot.row = -1; // stays empty if the record set throws
        slot.data = WT::RecordSetRow{};
        m_recordSet->GetRow(row, slot.data);
        slot.row = row;
    }
    return slot.data;
}

std::u16string CRecordListCtrl::GetCellText(int row, int column) {
    if (!m_recordSet || row < 0 || column < 0 || column >= 4)
        return {};
    return FetchRow(row).Columns[static_cast<size_t>(column)];
}

WT::RecordID CRecordListCtrl::GetRowRecord(int row) {
    if (!m_recordSet || row < 0)
        return WT::RecordID{};
    return FetchRow(row).ID;
}

void CRecordListCtrl::PrepareRows(int first, int last) {
    if (!m_recordSet || first < 0)
        return;
    // At most 50 rows from first; a last before first (unsigned difference) gives 50 too.
    const unsigned span = std::min(static_cast<unsigned>(last) - static_cast<unsigned>(first), 49u);
    last = first + static_cast<int>(span);
    bool cached = true;
    // One missing row causes the whole range to be fetched again. At most 50 consecutive rows
    // never share a slot, so they can't displace each other.
    for (int row = first; row <= last && cached; ++row)
        cached = m_cache[static_cast<size_t>(row) % kCacheRows].row == row;
    if (cached)
        return;
    std::vector<WT::RecordSetRow> rows;
    m_recordSet->GetRange(first, last, rows);
    // A short answer keeps the rows it holds; the others are fetched one by one when shown.
    const size_t count = std::min(rows.size(), static_cast<size_t>(span) + 1);
    for (size_t i = 0; i < count; ++i) {
        Slot &slot = m_cache[static_cast<size_t>(first + static_cast<int>(i)) % kCacheRows];
        slot.row = first + static_cast<int>(i);
        slot.data = std::move(rows[i]);
    }
}

int CRecordListCtrl::FindRow(int start, const std::u16string &text) {
    return m_recordSet ? m_recordSet->Find(start, 0, text) : -1;
}

void CRecordListCtrl::OnColumnClick(int column) {
    SortByColumn(column, column != m_sortColumn || !m_sortAscending);
}

void CRecordListCtrl::ClearCache() {
    for (Slot &slot : m_cache) {
        slot.row = -1;
        slot.data = WT::RecordSetRow{};
    }
    if (m_recordSet) {
        const int count = m_recordSet->GetCount();
        if (count > 0)
            PrepareRows(0, std::min(count, kCacheRows) - 1);
    }
}

// The record set is sorted first because ClearCache reads the top rows again in the new order. If
// sorting throws, the remembered column and direction stay as they were.
void CRecordListCtrl::SortByColumn(int column, bool ascending) {
    if (m_recordSet)
        m_recordSet->Sort(static_cast<int16_t>(column), ascending);
    m_sortColumn = column;
    m_sortAscending = ascending;
    ClearCache();
    Invalidate(TRUE);
    SelectRow(0);
    EnsureVisible(0);
}

void CRecordListCtrl::GetSortState(int &column, bool &ascending) const {
    column = m_sortColumn;
    ascending = m_sortAscending;
}

void StoreSortState(const CRecordListCtrl &list, ColumnLayout &layout) {
    int column = 0;
    bool ascending = true;
    list.GetSortState(column, ascending);
    layout.sortColumn = column;
    layout.sortAscending = ascending ? 1 : 0;
}

void CRecordListCtrl::SetRecordSet(WT::IRecordSet *recordSet) {
    if (recordSet != m_recordSet) {
        // The new set is retained before the old one is released, in case the old one holds the
        // last reference to it.
        if (recordSet)
            recordSet->Retain();
        if (m_recordSet)
            m_recordSet->Release();
        m_recordSet = recordSet;
    }
    if (m_recordSet)
        m_recordSet->Sort(static_cast<int16_t>(m_sortColumn), m_sortAscending);
    for (Slot &slot : m_cache)
        slot.row = -1;
    // The cache is filled before the new count is set, so the view's first questions find their
    // rows. SelectRow checks the item count and therefore has to come last.
    DeleteAllItems();
    const int count = GetRowCount();
    if (count > 0)
        PrepareRows(0, std::min(count, kCacheRows) - 1);
    SetItemCount(count);
    if (count > 0)
        SelectRow(0);
}

} // namespace penroost
