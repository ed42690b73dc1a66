// Control bars and splitters of frame windows: tool bars whose buttons run commands
// and follow the frame's update state, status bars with text panes, and static
// splitters that hold a view or window per pane.
//
// Ownership: bars are usually frame members; a splitter's pane views belong to the
// framework (views delete themselves). Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_frame.h"

#include <memory>
#include <string>
#include <vector>

class CFrameWnd;

class CToolBar : public CWnd {
    VL_DECLARE_DYNAMIC(CToolBar)
public:
    BOOL Create(CWnd *parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = 0xE800) {
        return CreateEx(0, "ToolbarWindow32", {}, style, CRect{}, parent, id);
    }
    // Command ids of the buttons in order; ID_SEPARATOR for a gap.
    BOOL SetButtons(const std::vector<UINT> &ids);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    BOOL IsButtonEnabled(int index) const;
    BOOL IsButtonChecked(int index) const;
    void SetButtonState(int index, bool enabled, bool checked);
    // The button's picture: a name of the desktop icon theme; else a bitmap the
    // program ships (UiRegisterBitmap); else a short glyph text the program draws.
    void SetButtonIcon(int index, const std::string &themeName, const std::string &glyph, UINT bitmapId = 0);
    const std::string &GetButtonIconName(int index) const;
    const std::string &GetButtonGlyph(int index) const;
    UINT GetButtonBitmap(int index) const;
    // --- Docking ---
    // The sides the bar may dock on (CBRS_ALIGN_...); 0 keeps it where it is.
    void EnableDocking(DWORD sides);
    DWORD GetDockingSides() const { return m_dockSides; }
    // Docks the bar on one side, after the bars docked there before it. FALSE when
    // the side is not one the bar may dock on.
    BOOL Dock(DWORD side);
    // Floats the bar in a small window of its own at a screen point.
    void Float(CPoint at);
    BOOL IsFloating() const { return m_floating; }
    // The side the bar is docked on (top for a new bar); kept while it floats.
    DWORD GetDockSide() const { return m_dockSide; }
    CPoint GetFloatPos() const { return m_floatPos; }
    // Where the bar stands among the bars docked on the same side (0 first).
    int GetDockOrder() const { return m_dockOrder; }
    // A person moved the bar on screen; the screen backend reports where it is now.
    void PlacedByPerson(DWORD side, bool floating, CPoint at);

    // Takes each button's state from the target's command route (idle-time update).
    virtual void UpdateButtons(CCmdTarget &target);
    void OnFrameIdle(CCmdTarget &route) override {
        if (IsWindowVisible())
            UpdateButtons(route);
    }
    // A person's click: the command goes to the owning frame when the button is enabled.
    virtual BOOL ClickButton(int index);

    void DumpState(std::string &out) const override;

private:
    struct Button {
        UINT id;
        bool enabled = true;
        bool checked = false;
        std::string icon, glyph;
        UINT bitmap = 0;
    };
    std::vector<Button> m_buttons;
    DWORD m_dockSides = 0;
    DWORD m_dockSide = CBRS_ALIGN_TOP;
    bool m_floating = false;
    CPoint m_floatPos;
    int m_dockOrder = 0;
};

class CStatusBar : public CWnd {
    VL_DECLARE_DYNAMIC(CStatusBar)
public:
    BOOL Create(CWnd *parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_STATUS_BAR) {
        return CreateEx(0, "msctls_statusbar32", {}, style, CRect{}, parent, id);
    }
    // One pane per id; a pane's first text is the id's string resource.
    BOOL SetIndicators(const std::vector<UINT> &ids);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT id) const;
    BOOL SetPaneText(int index, const std::string &text);
    std::string GetPaneText(int index) const;

    void DumpState(std::string &out) const override;

private:
    struct Pane {
        UINT id;
        std::string text;
    };
    std::vector<Pane> m_panes;
};

// Rows of panes one above the other; between two shown rows a bar that a person drags
// with the left button to give the row above it another height (the outline of the bar
// follows the pointer; the rows take their new heights at the release).
class CSplitterWnd : public CWnd {
    VL_DECLARE_DYNAMIC(CSplitterWnd)
public:
    // Height of the bar between two rows, in pixels.
    static constexpr int kBarHeight = 6;

    BOOL CreateStatic(CWnd *parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    // Creates the pane's view (or window) of the class, bound to the context's document.
    BOOL CreateView(int row, int col, const CRuntimeClass *viewClass, CSize size, CCreateContext *context);
    CWnd *GetPane(int row, int col) const;
    UINT IdFromRowCol(int row, int col) const {
        return AFX_IDW_PANE_FIRST + static_cast<UINT>(row * 16 + col);
    }
    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_cols; }
    void SetRowInfo(int row, int ideal, int minimum);
    void GetRowInfo(int row, int &current, int &minimum) const;
    // The height a row is laid out at (what SetRowInfo or a drag of its bar gave it).
    int GetIdealRowHeight(int row) const {
        return row >= 0 && row < m_rows ? m_ideal[static_cast<size_t>(row)] : 0;
    }
    void SetActivePane(int row, int col);
    CWnd *GetActivePane(int *row = nullptr, int *col = nullptr) const;
    // Lays the visible rows out top to bottom at their ideal heights, a bar between two
    // (the last row takes what is left). Runs again whenever the splitter is sized.
    void RecalcLayout();
    // The bar below a shown row, in client coordinates; empty for the last shown row.
    CRect GetBarRect(int row) const;
    bool IsTracking() const { return m_trackRow >= 0; }

protected:
    void OnSize(UINT type, int cx, int cy) override { RecalcLayout(); }
    void OnPaint(CDC *dc) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<int> VisibleRows() const;
    // A row's pane in client coordinates.
    CRect PaneRect(int row) const;
    // The shown row whose bar holds the point, or -1.
    int HitTestBar(CPoint pt) const;
    void MoveTracker(CPoint pt);
    void StopTracking(bool accept);

    int m_rows = 0, m_cols = 0;
    std::vector<int> m_ideal, m_min;
    int m_activeRow = -1, m_activeCol = -1;
    // While a bar is dragged: the row above it, the pointer's distance from the bar's top
    // and where the bar's outline stands.
    int m_trackRow = -1;
    int m_trackOffset = 0;
    CRect m_tracker;
    // Panes that are plain windows belong to the splitter and go with it; views delete
    // themselves when their window is destroyed.
    std::vector<std::unique_ptr<CWnd>> m_plainPanes;
};
