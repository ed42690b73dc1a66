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

protected:
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CGXGridView : public CView, public CGXGridCore {
    VL_DECLARE_DYNAMIC(CGXGridView)
public:
    CWnd *GridWnd() override { return this; }
    CRect GetGridClientRect() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObj) override { Redraw(); }
    void DumpState(std::string &out) const override;

protected:
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Mouse and key messages of a grid window, shared by both classes.
bool UiGridHandleMessage(CGXGridCore &grid, CWnd &wnd, UINT message, WPARAM wParam, LPARAM lParam);
