// The program's grid bases: COGGridView and COGVListView take their cells from
// virtual item texts (row r shows item r - 1; row 0 the column titles), COGGridWnd is
// a grid window. All refuse a selection that a mouse drags across columns. The
// single-column list view keeps its column as wide as its client area, shows no
// headers and is read-only; its row count changes with the read-only lock lifted.
//
// Ownership: as the window layer's grid views and windows. Thread: UI thread.
#pragma once

#include "ui_gridctrl.h"
#include "ui_gridwnd.h"

#include <string>

inline constexpr UINT kFileAttachmentsButton = 20000;
inline constexpr UINT kFileAttachmentsBitmap = 20001;

// Whether a program grid allows a selection change (a mouse may not span columns).
bool ProgramGridAllowsSelection(const CGXRange &range, BOOL mouse);

class COGGridView : public CGXGridView {
    VL_DECLARE_DYNAMIC(COGGridView)
public:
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

class COGVListView : public CGXGridView {
    VL_DECLARE_DYNAMIC(COGVListView)
public:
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

class COGGridWnd : public CGXGridWnd {
    VL_DECLARE_DYNAMIC(COGGridWnd)
public:
    BOOL CanChangeSelection(const CGXRange &range, BOOL mouse) override {
        return ProgramGridAllowsSelection(range, mouse);
    }
    BOOL SetRowCount(ROWCOL rows) override;
};
