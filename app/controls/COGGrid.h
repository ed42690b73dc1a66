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

// A grid base of the program: its drag-and-drop hooks go through the mix-in, and a mouse
// selection may not span columns.
template <class Base> class TProgramGrid : public Base, public CRISGXGridCoreExt {
public:
    TProgramGrid() { SetGrid(this); }
    // Registers with the program's drag-and-drop flags.
    using CRISGXGridCoreExt::RegisterDropTarget;
    DWORD OnGridDragOver(COleDataObject *data, DWORD keys, CPoint pt) override {
        return RouteDragOver<Base>(*this, data, keys, pt);
    }
    BOOL CacheDragData(COleDataSource &source, const CGXRangeList &ranges) override {
        return RouteCacheDragData<Base>(*this, source, ranges);
    }
    BOOL OnGridDrop(COleDataObject *data, DWORD effect, CPoint pt) override {
        return RouteDrop<Base>(*this, data, effect, pt);
    }
    void OnGridDragLeave() override { RouteDragLeave<Base>(*this); }
    BOOL CanChangeSelection(const CGXRange &range, BOOL mouse) override {
        return ProgramGridAllowsSelection(range, mouse);
    }
};

class COGGridView : public TProgramGrid<CGXGridView> {
    VL_DECLARE_DYNAMIC(COGGridView)
public:
    BOOL OnLButtonHitRowCol(ROWCOL row, ROWCOL col, UINT flags) override;
    void OnInitialUpdate() override;
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode = gxCopy) override;
    // Clears the selection and selects the item's row from the remembered column on.
    void SelectSingleRow(int item);

protected:
    virtual std::string GetItemText(int item, ROWCOL col) { return {}; }
    virtual std::string GetColumnTitle(ROWCOL col) { return {}; }
    ROWCOL m_nCurrentCol = 1;
};

class COGVListView : public TProgramGrid<CGXGridView> {
    VL_DECLARE_DYNAMIC(COGVListView)
public:
    void OnInitialUpdate() override;
    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle &style, GXModifyType mode = gxCopy) override;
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

class COGGridWnd : public TProgramGrid<CGXGridWnd> {
    VL_DECLARE_DYNAMIC(COGGridWnd)
public:
    BOOL SetRowCount(ROWCOL rows) override;
};
