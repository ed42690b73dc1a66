// The program's grid bases: COGGridView and COGVListView take their cells from
// virtual item texts (row r shows item r - 1; row 0 the column titles), COGGridWnd is
// a grid window. All refuse a selection that a mouse drags across columns. The
// single-column list view keeps its column as wide as its client area, shows no
// headers and is read-only; its row count changes with the read-only lock lifted.
// Each carries the drag-and-drop and clipboard mix-in (CRISGridExt.h); windows switch
// it on from their initial update (RegisterDropTarget, InstallOleDataSource). With
// Ctrl held, a click on a selected cell of a COGGridView deselects its row (its
// column when only one row is selected).
//
// Ownership: as the window layer's grid views and windows. Thread: UI thread.
#pragma once

#include "CRISGridExt.h"
#include "ui_gridctrl.h"
#include "ui_gridwnd.h"

#include <string>

inline constexpr UINT kFileAttachmentsButton = 20000;
inline constexpr UINT kFileAttachmentsBitmap = 20001;

// Whether a program grid allows a selection change (a mouse may not span columns).
bool ProgramGridAllowsSelection(const CGXRange &range, BOOL mouse);

class COGGridView : public CGXGridView, public CRISGXGridCoreExt {
    VL_DECLARE_DYNAMIC(COGGridView)
public:
    COGGridView() { SetGrid(this); }
    // Registers with the program's drag-and-drop flags.
    using CRISGXGridCoreExt::RegisterDropTarget;
    DWORD OnGridDragOver(COleDataObject *data, DWORD keys, CPoint pt) override {
        return RouteDragOver<CGXGridView>(*this, data, keys, pt);
    }
    BOOL CacheDragData(COleDataSource &source, const CGXRangeList &ranges) override {
        return RouteCacheDragData<CGXGridView>(*this, source, ranges);
    }
    BOOL OnGridDrop(COleDataObject *data, DWORD effect, CPoint pt) override {
        return RouteDrop<CGXGridView>(*this, data, effect, pt);
    }
    void OnGridDragLeave() override { RouteDragLeave<CGXGridView>(*this); }
    BOOL OnLButtonHitRowCol(ROWCOL row, ROWCOL col, UINT flags) override;
    void OnInitialUpdate() override;
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode = gxCopy) override;
    BOOL CanChangeSelection(const CGXRange &range, BOOL mouse) override {
        return ProgramGridAllowsSelection(range, mouse);
    }
    // Clears the selection and selects the item's row from the remembered column on.
    void SelectSingleRow(int item);

protected:
    virtual std::string GetItemText(int item, ROWCOL col) { return {}; }
    virtual std::string GetColumnTitle(ROWCOL col) { return {}; }
    ROWCOL m_nCurrentCol = 1;
};

class COGVListView : public CGXGridView, public CRISGXGridCoreExt {
    VL_DECLARE_DYNAMIC(COGVListView)
public:
    COGVListView() { SetGrid(this); }
    // Registers with the program's drag-and-drop flags.
    using CRISGXGridCoreExt::RegisterDropTarget;
    DWORD OnGridDragOver(COleDataObject *data, DWORD keys, CPoint pt) override {
        return RouteDragOver<CGXGridView>(*this, data, keys, pt);
    }
    BOOL CacheDragData(COleDataSource &source, const CGXRangeList &ranges) override {
        return RouteCacheDragData<CGXGridView>(*this, source, ranges);
    }
    BOOL OnGridDrop(COleDataObject *data, DWORD effect, CPoint pt) override {
        return RouteDrop<CGXGridView>(*this, data, effect, pt);
    }
    void OnGridDragLeave() override { RouteDragLeave<CGXGridView>(*this); }
    void OnInitialUpdate() override;
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode = gxCopy) override;
    BOOL CanChangeSelection(const CGXRange &range, BOOL mouse) override {
        return ProgramGridAllowsSelection(range, mouse);
    }
    BOOL SetRowCount(ROWCOL rows) override;
    void SetSelectionMode(bool wholeRows);
    int GetCurrentItem() const;
    void SelectSingleRow(int item);
    void SelectCurrentRow();

protected:
    void OnSize(UINT type, int cx, int cy) override;
    virtual std::string GetItemText(int item) { return {}; }
    virtual std::string GetColumnTitle(ROWCOL col) { return {}; }
};

class COGGridWnd : public CGXGridWnd, public CRISGXGridCoreExt {
    VL_DECLARE_DYNAMIC(COGGridWnd)
public:
    COGGridWnd() { SetGrid(this); }
    // Registers with the program's drag-and-drop flags.
    using CRISGXGridCoreExt::RegisterDropTarget;
    DWORD OnGridDragOver(COleDataObject *data, DWORD keys, CPoint pt) override {
        return RouteDragOver<CGXGridWnd>(*this, data, keys, pt);
    }
    BOOL CacheDragData(COleDataSource &source, const CGXRangeList &ranges) override {
        return RouteCacheDragData<CGXGridWnd>(*this, source, ranges);
    }
    BOOL OnGridDrop(COleDataObject *data, DWORD effect, CPoint pt) override {
        return RouteDrop<CGXGridWnd>(*this, data, effect, pt);
    }
    void OnGridDragLeave() override { RouteDragLeave<CGXGridWnd>(*this); }
    BOOL CanChangeSelection(const CGXRange &range, BOOL mouse) override {
        return ProgramGridAllowsSelection(range, mouse);
    }
    BOOL SetRowCount(ROWCOL rows) override;
};
