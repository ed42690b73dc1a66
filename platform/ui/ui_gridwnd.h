// The grid model in a window (CGXGridWnd) or in a document view (CGXGridView): mouse
// and key messages reach the grid's hooks, the client size gives the visible rows.
//
// Ownership as for windows and views. Thread: user-interface thread.
#pragma once

#include "ui_docview.h"
#include "ui_grid.h"

class CGXGridWnd : public CWnd, public CGXGridCore {
    VL_DECLARE_DYNAMIC(CGXGridWnd)
public:
    CWnd *GridWnd() override { return this; }
    CRect GetGridClientRect() override;
    void DumpState(std::string &out) const override;
    // The control of an edited cell may keep keys (Enter) from the dialog.
    BOOL WantsDialogKey(UINT vk) override;

protected:
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CGXGridView : public CView, public CGXGridCore {
    VL_DECLARE_DYNAMIC(CGXGridView)
public:
    CWnd *GridWnd() override { return this; }
    CRect GetGridClientRect() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override { Redraw(); }
    // Printing: pages of rows under the header row, columns scaled to the printer and
    // placed inside the parameter object's margins (in points).
    void OnBeginPrinting(CDC *dc, CPrintInfo *info) override;
    void OnPrepareDC(CDC *dc, CPrintInfo *info) override;
    void OnPrint(CDC *dc, CPrintInfo *info) override;
    ROWCOL GetRowsPerPage() const { return m_rowsPerPage; }
    void DumpState(std::string &out) const override;

protected:
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    ROWCOL m_rowsPerPage = 1;
    UINT m_pages = 1;
};

// Mouse and key messages of a grid window, shared by both classes.
bool UiGridHandleMessage(CGXGridCore &grid, CWnd &wnd, UINT message, WPARAM wParam, LPARAM lParam);
