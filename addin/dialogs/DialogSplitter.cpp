/*
 * Divides a dialog's rectangle into a fixed grid of panes and lets a person move the bars between
 * them. CreateStatic sizes the two record lists, the setters store ideal and minimum sizes, and
 * RecalcLayout turns these into current sizes and places the pane windows. Positions are not
 * stored: pane rectangles, hit tests and tracking add up the current sizes again, so they hold
 * only after a layout. A drag runs from StartTracking through MoveTracker to StopTracking and
 * touches only the tracker rectangle until it is accepted; then ideal sizes change and the grid is
 * laid out anew.
 */
#include "DialogSplitter.h"

#include "ui_pointer.h"

#include "ui_context.h"
#include "ui_system.h"

#include <algorithm>

VL_IMPLEMENT_DYNAMIC(penroost::CDialogSplitterWnd, CWnd)

namespace penroost {

namespace {

constexpr DWORD kExControlParent = 0x00010000; // dialog keyboard navigation enters the panes
constexpr DWORD kExClientEdge = 0x00000200;
constexpr int kTrackerSize = kSplitterBar - (2 * kSplitterBorder - 1); // 4 of the bar's 7 pixels

// Where each record starts along one direction.
int Start(const std::vector<SplitterRowColInfo> &info, int index, int origin, int gap) {
    // A size of -1, not laid out yet, counts as 0, but the gap is added even after a hidden
    // record. With origin 2, sizes 80 and 0 and a gap of 7, the third record starts at 2 + 87 + 7
    // = 96.
    int at = origin;
    for (int i = 0; i < index; ++i)
        at += std::max(info[i].current, 0) + gap;
    return at;
}

// Rows and columns keep the same settings: `lines` is the one or the other; an index outside
// them sets nothing and reads 0.
void SetLineInfo(std::vector<SplitterRowColInfo> &lines, int index, int ideal, int minimum) {
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return;
    // The current size stays as it was until the next RecalcLayout, so setting sizes alone moves
    // nothing.
    lines[index].ideal = ideal;
    lines[index].minimum = minimum;
}

void GetLineInfo(const std::vector<SplitterRowColInfo> &lines, int index, int &current, int &minimum) {
    current = minimum = 0;
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return;
    // This is the laid-out size, not the ideal one: 0 for a hidden record, -1 before the first
    // layout.
    current = lines[index].current;
    minimum = lines[index].minimum;
}

} // namespace

// Hands out the size from front to back: a record takes its ideal size, then a gap, and the last
// takes the rest. With size 200, gap 7 and a first ideal of 80, two records get 80 and 200 - 80 -
// 7 = 113. If the last one's minimum is 120, it is hidden instead and the first grows to 80 + 113
// + 2 = 195.
void LayoutSplitterRowCol(std::vector<SplitterRowColInfo> &info, int size, int gap) {
    if (info.empty())
        return;
    // InsideRect takes 4 pixels off each direction, so a client area 3 pixels high arrives here as
    // -1.
    if (size < 0)
        size = 0;
    const size_t n = info.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The 0 is written back to the ideal, so the record stays hidden at later layouts, even in
        // a larger window, until its ideal is set again.
        if (info[i].ideal < info[i].minimum)
            info[i].ideal = 0;
        info[i].current = info[i].ideal;
    }
    info[n - 1].current = INT_MAX; // the last takes what is left
    for (size_t i = 0; i < n; ++i) {
        SplitterRowColInfo &r = info[i];
        if (size == 0) {
            r.current = 0; // hidden, and no gap taken for it
            continue;
        }
        // The first record has none before it to take over its space, so it is not hidden for
        // falling short of its minimum.
        if (size < r.minimum && i > 0) {
            r.current = 0;
            info[i - 1].current += size + kDoubledBorder;
            size = 0;
            continue;
        }
        if (r.current == 0 && i > 0) {
            // stays hidden
        } else if (size < r.current) {
            r.current = size;
            size = 0;
        } else {
            size -= r.current;
        }
        if (i + 1 < n) {
            if (size > gap) {
                size -= gap;
            } else {
                // Too little is left for a gap and another record, so this one takes the rest less
                // 5 pixels (gap - 2) and the later ones get 0. With size 85 and an ideal of 80, 5
                // are left, and 80 + 5 - 5 gives 80 again.
                r.current += size;
                if (r.current > gap - 2)
                    r.current -= gap - 2;
                size = 0;
            }
        }
    }
}

BOOL CDialogSplitterWnd::CreateStatic(CWnd *parent, int rows, int columns, DWORD style, UINT id) {
    // The limit of 16 keeps the codes unique: a pane identifier has 16 places per row, and 16
    // columns have 15 bars between them, which is what the factor 15 in the crossing codes allows.
    if (!parent || rows < 1 || columns < 1 || rows > 16 || columns > 16)
        return FALSE;
    m_rows.assign(rows, SplitterRowColInfo{});
    m_columns.assign(columns, SplitterRowColInfo{});
    // A frame or scroll bars would take room from the client area that the layout divides.
    style &= ~(WS_BORDER | WS_HSCROLL | WS_VSCROLL);
    if (!CreateEx(kExControlParent, "AfxMDIFrame80u", {}, style | WS_CHILD, CRect{}, parent, id))
        return FALSE;
    // The parent loses its sunken edge only once the splitter window exists; after a failed
    // creation its style is untouched.
    parent->ModifyStyleEx(kExClientEdge, 0);
    return TRUE;
}

CWnd *CDialogSplitterWnd::GetPane(int row, int column) const {
    // The check must come before the identifier is formed: row 0, column 16 would yield the
    // identifier of row 1, column 0.
    if (row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount())
        return nullptr;
    return GetDlgItem(IdFromRowCol(row, column));
}

void CDialogSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    SetLineInfo(m_rows, row, ideal, minimum);
}

void CDialogSplitterWnd::GetRowInfo(int row, int &current, int &minimum) const {
    GetLineInfo(m_rows, row, current, minimum);
}

void CDialogSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
    SetLineInfo(m_columns, column, ideal, minimum);
}

void CDialogSplitterWnd::GetColumnInfo(int column, int &current, int &minimum) const {
    GetLineInfo(m_columns, column, current, minimum);
}

CRect CDialogSplitterWnd::InsideRect() const {
    CRect r;
    GetClientRect(&r);
    r.left += kSplitterBorder;
    r.top += kSplitterBorder;
    r.right -= kSplitterBorder;
    r.bottom -= kSplitterBorder;
    return r;
}

// Row and column must lie within the grid, as the records are indexed directly. Before the first
// layout the result has no width or height, because -1 is raised to 0.
CRect CDialogSplitterWnd::PaneRect(int row, int column) const {
    const CRect inside = InsideRect();
    const int x = Start(m_columns, column, inside.left, kSplitterGap);
    const int y = Start(m_rows, row, inside.top, kSplitterGap);
    return CRect{x, y, x + std::max(m_columns[column].current, 0), y + std::max(m_rows[row].current, 0)};
}

void CDialogSplitterWnd::RecalcLayout() {
    if (m_rows.empty() || m_columns.empty())
        return;
    const CRect inside = InsideRect();
    LayoutSplitterRowCol(m_rows, inside.Height(), kSplitterGap);
    LayoutSplitterRowCol(m_columns, inside.Width(), kSplitterGap);
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c) {
            CWnd *pane = GetPane(r, c);
            if (!pane)
                continue;
            CRect rect = PaneRect(r, c);
            // A pane with its own edge covers the bar's border.
            if ((pane->GetExStyle() & kExClientEdge) || DynamicDowncast<CDialogSplitterWnd>(pane)) {
                // Growing by 2 on each side cancels the splitter's own border: a pane in the first
                // column starts at x 0 instead of 2.
                rect.left -= kDoubledBorder;
                rect.top -= kDoubledBorder;
                rect.right += kDoubledBorder;
                rect.bottom += kDoubledBorder;
            }
            CRect now;
            pane->GetWindowRect(&now);
            CPoint a{now.left, now.top}, b{now.right, now.bottom};
            ScreenToClient(&a);
            ScreenToClient(&b);
            // GetWindowRect answers in screen coordinates, hence the two conversions before
            // comparing. A pane already in place is not moved again.
            if (CRect{a.x, a.y, b.x, b.y} != rect)
                pane->MoveWindow(rect, FALSE);
        }
    Invalidate(TRUE);
}

// A bar starts where its record ends and, with bar and gap both 7 wide, fills the room between two
// panes. Only the coordinate across the bar is compared. With a first row of 80 the bar covers y
// 82 to 88, and 89 belongs to the next row. The last row and column have no bar.
int CDialogSplitterWnd::HitTest(CPoint pt) const {
    const CRect inside = InsideRect();
    int row = -1, column = -1;
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        const int x = Start(m_columns, c, inside.left, kSplitterGap) + std::max(m_columns[c].current, 0);
        if (pt.x >= x && pt.x < x + kSplitterBar) {
            column = c;
            break;
        }
    }
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        const int y = Start(m_rows, r, inside.top, kSplitterGap) + std::max(m_rows[r].current, 0);
        if (pt.y >= y && pt.y < y + kSplitterBar) {
            row = r;
            break;
        }
    }
    // Row 1 and column 2 give 301 + 15 + 2 = 318, which is taken apart again as 17 / 15 = 1 and 17
    // % 15 = 2.
    if (row >= 0 && column >= 0)
        return kHitCrossing + 15 * row + column;
    if (row >= 0)
        return kHitRowBar + row;
    if (column >= 0)
        return kHitColumnBar + column;
    return kHitNothing;
}

// Only the ideal size changes here; the caller must lay out afterwards, as StopTracking does.
void CDialogSplitterWnd::TrackRowSize(int y, int row) {
    if (row < 0 || row >= GetRowCount())
        return;
    // y in the pane's client coordinates: from the top of its row.
    const int ideal = y - Start(m_rows, row, InsideRect().top, kSplitterGap);
    m_rows[row].ideal = ideal < m_rows[row].minimum ? 0 : ideal;
}

void CDialogSplitterWnd::TrackColumnSize(int x, int column) {
    if (column < 0 || column >= GetColumnCount())
        return;
    const int ideal = x - Start(m_columns, column, InsideRect().left, kSplitterGap);
    m_columns[column].ideal = ideal < m_columns[column].minimum ? 0 : ideal;
}

CWnd *CDialogSplitterWnd::GetActivePane(int *row, int *column) const {
    CWnd *focus = CWnd::GetFocus();
    // Only a direct child counts: with the focus on a window inside a pane the answer is null. The
    // outputs are not written when the answer is null.
    if (!focus || focus->GetParent() != this)
        return nullptr;
    const UINT id = focus->GetDlgCtrlID();
    if (id < kFirstPaneId || id > kFirstPaneId + 0xFF)
        return nullptr;
    // Reverses IdFromRowCol: 0xE912 is 18 past the first identifier, so row 18 / 16 = 1 and column
    // 18 % 16 = 2.
    if (row)
        *row = static_cast<int>((id - kFirstPaneId) / 16);
    if (column)
        *column = static_cast<int>((id - kFirstPaneId) % 16);
    return focus;
}

void CDialogSplitterWnd::SetActivePane(int row, int column) {
    if (CWnd *pane = GetPane(row, column))
        pane->SetFocus();
}

bool CDialogSplitterWnd::CanActivateNext() const {
    return GetActivePane() != nullptr && (GetRowCount() > 1 || GetColumnCount() > 1);
}

void CDialogSplitterWnd::ActivateNext(bool backwards) {
    int row = 0, column = 0;
    if (!GetActivePane(&row, &column))
        return;
    const int count = GetRowCount() * GetColumnCount();
    int index = row * GetColumnCount() + column;
    // Going back adds count - 1 rather than subtracting 1, which keeps the remainder from turning
    // negative: in a 2 by 2 grid, index 0 goes to 3 % 4 = 3, the last pane.
    index = (index + (backwards ? count - 1 : 1)) % count;
    SetActivePane(index / GetColumnCount(), index % GetColumnCount());
}

void CDialogSplitterWnd::StartTracking(int hit) {
    if (hit == kHitNothing)
        return;
    const CRect inside = InsideRect();
    m_limit = inside;
    // MoveTracker adds this to the pointer. With a row of 80 starting at 2, the bar begins at 82
    // and the tracker at 83. A release at 85, the bar's middle, gives 85 - 2 = 83; StopTracking
    // takes off 1, and 82 - 2 leaves the size at 80.
    m_trackOffset = -kSplitterBorder;
    int row = -1, column = -1;
    if (hit >= kHitCrossing) {
        row = (hit - kHitCrossing) / 15;
        column = (hit - kHitCrossing) % 15;
    } else if (hit >= kHitColumnBar) {
        column = hit - kHitColumnBar;
    } else {
        row = hit - kHitRowBar;
    }
    // One tracker: a crossing moves along the row bar and keeps its column's place.
    if (row >= 0) {
        const int y = Start(m_rows, row, inside.top, kSplitterGap) + std::max(m_rows[row].current, 0);
        // One pixel into the bar: accepting it unmoved (less the 1 of StopTracking) keeps the size.
        m_tracker = CRect{inside.left, y + 1, inside.right, y + 1 + kTrackerSize};
        // The tracker can go no further back than the start of the row being sized, and at the far
        // end it keeps room for its own thickness.
        m_limit.top = Start(m_rows, row, inside.top, kSplitterGap);
        m_limit.bottom -= kTrackerSize;
    }
    if (column >= 0) {
        const int x = Start(m_columns, column, inside.left, kSplitterGap) + std::max(m_columns[column].current, 0);
        if (row < 0)
            m_tracker = CRect{x + 1, inside.top, x + 1 + kTrackerSize, inside.bottom};
        m_limit.left = Start(m_columns, column, inside.left, kSplitterGap);
        m_limit.right -= kTrackerSize;
    }
    m_hitTracked = hit;
    // With the focus here, Enter, Escape and the arrow keys reach OnKeyDown during the drag.
    SetFocus();
    Invalidate(TRUE);
}

void CDialogSplitterWnd::MoveTracker(CPoint pt) {
    // In a window smaller than the tracker the far limit can fall below the near one, and
    // std::clamp is undefined for such a range, so the upper bound is raised to the lower.
    pt.x = std::clamp(pt.x + m_trackOffset, m_limit.left, std::max(m_limit.left, m_limit.right));
    pt.y = std::clamp(pt.y + m_trackOffset, m_limit.top, std::max(m_limit.top, m_limit.bottom));
    if (m_hitTracked >= kHitColumnBar && m_hitTracked < kHitCrossing) {
        // The right edge has to be set first: Width() still needs the old left edge. In the other
        // order the tracker would stretch instead of moving.
        m_tracker.right = pt.x + m_tracker.Width();
        m_tracker.left = pt.x;
    } else {
        m_tracker.bottom = pt.y + m_tracker.Height();
        m_tracker.top = pt.y;
    }
    Invalidate(TRUE);
}

void CDialogSplitterWnd::StopTracking(bool accept) {
    if (!IsTracking())
        return;
    const int hit = m_hitTracked;
    // Cleared before the layout, so that UI_WM_GETTRACKER already answers FALSE when the splitter
    // is painted again. The copy in hit still says which bar it was.
    m_hitTracked = kHitNothing;
    m_tracker.Offset(-1, -1);
    if (accept) {
        if (hit >= kHitCrossing) {
            TrackRowSize(m_tracker.top, (hit - kHitCrossing) / 15);
            TrackColumnSize(m_tracker.left, (hit - kHitCrossing) % 15);
        } else if (hit >= kHitColumnBar) {
            TrackColumnSize(m_tracker.left, hit - kHitColumnBar);
        } else {
            TrackRowSize(m_tracker.top, hit - kHitRowBar);
        }
    }
    // Needed after a cancel too: the ideal sizes are unchanged then, but the repaint takes the
    // tracker off the screen.
    RecalcLayout();
}

void CDialogSplitterWnd::OnLButtonDown(CPoint pt) {
    if (!IsTracking())
        StartTracking(HitTest(pt));
}

void CDialogSplitterWnd::OnMouseMove(CPoint pt) {
    if (IsTracking())
        MoveTracker(pt);
}

void CDialogSplitterWnd::OnLButtonUp(CPoint pt) {
    if (!IsTracking())
        return;
    // The release point counts even if no mouse move was reported for it.
    MoveTracker(pt);
    StopTracking(true);
}

void CDialogSplitterWnd::OnTrackingKey(UINT key, bool ctrl) {
    if (!IsTracking())
        return;
    if (key == VK_RETURN) {
        StopTracking(true);
        return;
    }
    if (key == VK_ESCAPE) {
        StopTracking(false);
        return;
    }
    // Keys move only the tracker; the size changes on Enter. From a tracker at 83, Down gives the
    // point 85 + 16 = 101 and the tracker 99, so a row of 80 becomes 99 - 1 - 2 = 96.
    const int step = ctrl ? 1 : 16;
    const bool rowBar = !(m_hitTracked >= kHitColumnBar && m_hitTracked < kHitCrossing);
    // The pointer sits where the tracker is drawn, less the offset.
    CPoint pt{m_tracker.left - m_trackOffset, m_tracker.top - m_trackOffset};
    switch (key) {
    case VK_UP:
        if (rowBar)
            pt.y -= step;
        break;
    case VK_DOWN:
        if (rowBar)
            pt.y += step;
        break;
    case VK_LEFT:
        if (!rowBar)
            pt.x -= step;
        break;
    case VK_RIGHT:
        if (!rowBar)
            pt.x += step;
        break;
    default:
        return;
    }
    MoveTracker(pt);
}

int CDialogSplitterWnd::CursorFor(int hit) {
    // The code ranges ascend, so the tests must run from the highest down.
    if (hit >= kHitCrossing)
        return UI_CURSOR_SIZEALL;
    if (hit >= kHitColumnBar)
        return UI_CURSOR_SIZEWE;
    if (hit >= kHitRowBar)
        return UI_CURSOR_SIZENS;
    return UI_CURSOR_ARROW;
}

LRESULT CDialogSplitterWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(PointFromParam(lParam));
        return 0;
    case WM_SETCURSOR:
        // During a drag the shape follows the tracked bar, even where the pointer has left it.
        return CursorFor(IsTracking() ? m_hitTracked : HitTest(PointFromParam(lParam)));
    case UI_WM_GETTRACKER:
        // lParam must point to a CRect, which is filled only when the answer is TRUE.
        if (!IsTracking())
            return FALSE;
        *reinterpret_cast<CRect *>(lParam) = m_tracker;
        return TRUE;
    default:
        break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam);
}

void CDialogSplitterWnd::OnSize(UINT type, int cx, int cy) {
    // A layout at size 0 would set the current sizes to 0, so a minimized or empty window keeps
    // its last layout.
    if (IsIconic() || cx == 0 || cy == 0)
        return;
    RecalcLayout();
}

void CDialogSplitterWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    OnTrackingKey(vk, UiContext::Get().IsKeyDown(VK_CONTROL));
}

BOOL CDialogSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The panes are the dialog's controls: their commands go to the dialog.
    if (CWnd *parent = GetParent())
        parent->SendMessage(WM_COMMAND, wParam, lParam);
    // The result is TRUE whatever the dialog answered, and also without a parent.
    return TRUE;
}

BOOL CDialogSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam) {
    if (CWnd *parent = GetParent())
        parent->SendMessage(WM_NOTIFY, wParam, lParam);
    return TRUE;
}

} // namespace penroost
