// The result lists of the search dialogs: an owner-data list (the list asks for each
// cell it shows) over a server's record set, which may hold thousands of records. Only a
// window of 50 rows is kept, fetched in ranges; a header click sorts the record set.
//
// Contract: the list holds one reference to its record set. Record-set failures are
// exceptions and pass through. Thread: the word processor's user-interface thread.
#pragma once

#include "ServerInterfaces.h"
#include "ui_window.h"

#include <array>
#include <string>

namespace penroost {

// The owner-data list view base: the item count, the focused and selected row, and the
// questions the view asks of its owner. Derived lists answer them from their data.
class CVirtualListCtrl : public CWnd {
    VL_DECLARE_DYNAMIC(CVirtualListCtrl)
public:
    BOOL Create(DWORD style, const CRect &rect, CWnd *parent, UINT id) {
        return CreateEx(0, "SysListView32", {}, style, rect, parent, id);
    }

    virtual int GetRowCount() = 0;
    virtual std::u16string GetCellText(int row, int column) = 0;
    // The view's hint that it is about to show rows first..last.
    virtual void PrepareRows(int first, int last) = 0;
    virtual int FindRow(int start, const std::u16string &text) = 0;
    virtual void OnColumnClick(int column) = 0;

    // The number of rows the view shows (set by the owner).
    void SetItemCount(int count) { m_itemCount = count < 0 ? 0 : count; }
    int GetItemCount() const { return m_itemCount; }
    // Selects and focuses one row (-1: none).
    void SelectRow(int row);
    int GetSelectedRow() const { return m_selected; }
    int GetTopRow() const { return m_top; }
    void EnsureVisible(int row) {
        if (row >= 0)
            m_top = row;
    }
    void DeleteAllItems() {
        m_itemCount = 0;
        m_selected = m_top = -1;
    }

private:
    int m_itemCount = 0;
    int m_selected = -1;
    int m_top = -1;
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

} // namespace penroost
