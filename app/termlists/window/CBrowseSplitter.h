// The bar between the term list and the synonym pane of the term browser. A person drags
// it with the left button to share the width between the two panes; while the bar is
// fixed (not sizable) a press, a drag and the pointer over it do nothing, and its wheel
// answers 0. With the second pane hidden the browser has one column and the bar is
// hidden too.
//
// Ownership: a member of the browser frame. User-interface thread only.
#pragma once

#include <functional>

#include "ui_window.h"

class CBrowseSplitter : public CWnd {
    VL_DECLARE_DYNAMIC(CBrowseSplitter)
public:
    static constexpr int kBarWidth = 5;

    BOOL Create(CWnd *parent, UINT id);
    void SetSizable(bool sizable) { m_sizable = sizable; }
    bool IsSizable() const { return m_sizable; }
    // 2 while the synonym pane is shown, 1 while it is hidden.
    int GetColumnCount() const { return m_columns; }
    void HideSecondPane();
    void ShowSecondPane();
    // The frame lays the panes out again: with the bar's new left edge in the parent's
    // coordinates while it is dragged, and after the column count changed.
    std::function<void(int barLeft)> onDrag;
    std::function<void()> onLayout;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_sizable = true;
    bool m_dragging = false;
    int m_grab = 0;
    int m_columns = 2;
};
