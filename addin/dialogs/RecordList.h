// The result lists of the search dialogs: an owner-data list (the list asks for each
// cell it shows) over a server's record set, which may hold thousands of records. Only a
// window of 50 rows is kept, fetched in ranges; a header click sorts the record set.
//
// Contract: the list holds one reference to its record set. Record-set failures are
// exceptions and pass through. Thread: the word processor's user-interface thread.
#pragma once

#include "ServerInterfaces.h"
#include "ui_ownerdata.h"

#include <array>
#include <string>

namespace penroost {

// The owner-data list view base: the list view of the window layer, whose questions
// (cell texts, the rows about to be shown, type-ahead, header clicks) derived lists
// answer from their data.
class CVirtualListCtrl : public COwnerDataListCtrl {
    VL_DECLARE_DYNAMIC(CVirtualListCtrl)
public:
    virtual int GetRowCount() = 0;
    virtual std::u16string GetCellText(int row, int column) = 0;
    // The view's hint that it is about to show rows first..last.
    virtual void PrepareRows(int first, int last) = 0;
    virtual int FindRow(int start, const std::u16string &text) = 0;
    void OnColumnClick(int column) override = 0;

    // The number of rows the view shows (set by the owner); the top row stays.
    void SetItemCount(int count) { SetItemCountEx(count, LVSICF_NOINVALIDATEALL); }
    // Selects and focuses one row alone (-1: none).
    void SelectRow(int row);
    // The focused row when it is selected, else the first selected row, or -1.
    int GetSelectedRow() const;
    int GetTopRow() const { return GetItemCount() > 0 ? GetTopIndex() : -1; }

protected:
    std::u16string OnGetItemText(int row, int column) final { return GetCellText(row, column); }
    void OnCacheHint(int first, int last) final { PrepareRows(first, last); }
    int OnFindItem(int start, const std::u16string &text) final { return FindRow(start, text); }
};

class CRecordListCtrl : public CVirtualListCtrl {
    VL_DECLARE_DYNAMIC(CRecordListCtrl)
public:
    static constexpr int kCacheRows = 50;

    CRecordListCtrl();
    ~CRecordListCtrl() override;

    int GetRowCount() override;
    std::u16string GetCellText(int row, int column) override;
    void PrepareRows(int first, int last) override;
    int FindRow(int start, const std::u16string &text) override;
    // A second click on the sorted column reverses it; another column sorts ascending.
    void OnColumnClick(int column) override;

    // Gives the list its records (null: none); the remembered sort applies to them first.
    virtual void SetRecordSet(WT::IRecordSet *recordSet);
    virtual void SortByColumn(int column, bool ascending);
    virtual void GetSortState(int &column, bool &ascending) const;
    virtual WT::RecordID GetRowRecord(int row);

    WT::IRecordSet *RecordSet() const { return m_recordSet; }

private:
    struct Slot {
        int row = -1;
        WT::RecordSetRow data;
    };
    const WT::RecordSetRow &FetchRow(int row);
    void ClearCache();

    WT::IRecordSet *m_recordSet = nullptr;
    std::array<Slot, kCacheRows> m_cache;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
};

struct ColumnLayout;
// The list's sort column and direction as a stored grid layout keeps them.
void StoreSortState(const CRecordListCtrl &list, ColumnLayout &layout);

} // namespace penroost
