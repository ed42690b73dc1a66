// A splitter for dialogs: divides a rectangle of a dialog into rows and columns of panes
// (ordinary child windows of the splitter) separated by bars a person drags with the
// mouse or moves with the arrow keys. Static: the grid is fixed at creation. The pane in
// row r, column c is the child with identifier 0xE900 + 16 r + c. Commands and
// notifications of the panes go on to the dialog unchanged.
//
// Thread: user-interface thread.
#pragma once

#include "ui_window.h"

#include <climits>
#include <vector>

namespace penroost {

inline constexpr UINT kFirstPaneId = 0xE900;
inline constexpr int kSplitterBar = 7;    // width of a bar, across and down
inline constexpr int kSplitterGap = 7;    // room between two panes
inline constexpr int kSplitterBorder = 2; // outer border on each side
inline constexpr int kDoubledBorder = 2;  // the system's doubled border width

// Hit codes: 101 + r the bar below row r, 201 + c the bar right of column c,
// 301 + 15 r + c their crossing.
inline constexpr int kHitNothing = 0;
inline constexpr int kHitRowBar = 101;
inline constexpr int kHitColumnBar = 201;
inline constexpr int kHitCrossing = 301;

struct SplitterRowColInfo {
    int minimum = 0;
    int ideal = 0;
    int current = -1; // -1: not laid out yet
};

// Lays out one direction: the records share `size` pixels with `gap` between them; a row
// below its minimum is hidden and its space goes to the one before it.
void LayoutSplitterRowCol(std::vector<SplitterRowColInfo> &info, int size, int gap);

class CDialogSplitterWnd : public CWnd {
    VL_DECLARE_DYNAMIC(CDialogSplitterWnd)
public:
    CDialogSplitterWnd() = default;

    BOOL CreateStatic(CWnd *parent, int rows, int columns, DWORD style, UINT id);
    static UINT IdFromRowCol(int row, int column) { return kFirstPaneId + 16 * row + column; }
    // The pane window in that cell, or null.
    CWnd *GetPane(int row, int column) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }

    void SetRowInfo(int row, int ideal, int minimum);
    void GetRowInfo(int row, int &current, int &minimum) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    void GetColumnInfo(int column, int &current, int &minimum) const;

    virtual void RecalcLayout();
    virtual int HitTest(CPoint pt) const;
    // Sets a row's ideal size from a tracker at y (client coordinates); below the row's
    // minimum the row is hidden at the next layout.
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int column);

    // The pane with the focus (its row and column), or null.
    CWnd *GetActivePane(int *row = nullptr, int *column = nullptr) const;
    void SetActivePane(int row, int column);
    bool CanActivateNext() const;
    void ActivateNext(bool backwards = false);

    // Moving a bar as a person does: press on it, move, release (or cancel).
    bool IsTracking() const { return m_hitTracked != kHitNothing; }
    void OnLButtonDown(CPoint pt);
    void OnMouseMove(CPoint pt);
    void OnLButtonUp(CPoint pt);
    // The pane rectangles of the last layout, as placed (client coordinates).
    CRect PaneRect(int row, int column) const;
    // Enter accepts, Escape cancels, arrows move the tracked bar by 16 (1 with Ctrl).
    void OnTrackingKey(UINT key, bool ctrl);
    void CancelTracking() { StopTracking(false); }
    // While a bar is tracked, Enter and Escape end the drag, not the dialog.
    BOOL WantsDialogKey(UINT vk) override { return IsTracking(); }
    const CRect &TrackerRect() const { return m_tracker; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint pt) override { OnLButtonDown(pt); }
    void OnLButtonUp(UINT flags, CPoint pt) override { OnLButtonUp(pt); }
    void OnLButtonDblClk(UINT flags, CPoint pt) override { StopTracking(false); }
    // The cursor shape over a hit code (UiCursorShape).
    static int CursorFor(int hit);

private:
    CRect InsideRect() const;
    void StartTracking(int hit);
    void StopTracking(bool accept);
    void MoveTracker(CPoint pt);

    std::vector<SplitterRowColInfo> m_rows, m_columns;
    int m_hitTracked = kHitNothing;
    CRect m_tracker, m_limit;
    int m_trackOffset = 0;
};

} // namespace penroost
