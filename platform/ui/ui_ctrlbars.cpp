// Tool bars, status bars and static splitters.
#include "ui_ctrlbars.h"

#include "ui_frame.h"
#include "ui_pointer.h"
#include "ui_print.h"
#include "ui_strings.h"
#include "ui_system.h"

#include <algorithm>

// Keeps the state of a frame's bars as plain members and tells the screen backend of most changes
// through NotifyPeer, so the logic runs without drawing the bars itself. Tool bar buttons take
// their state from a command target in UpdateButtons, and a click goes back up the parent chain as
// WM_COMMAND. The splitter finds its panes by child id rather than by stored pointers, and reads
// bar positions from where the panes really stand. A drag runs from OnLButtonDown through
// MoveTracker to StopTracking, which alone changes a row height before RecalcLayout moves the
// panes.
VL_IMPLEMENT_DYNAMIC(CToolBar, CWnd)
VL_IMPLEMENT_DYNAMIC(CStatusBar, CWnd)
VL_IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

// --- CToolBar ---

BOOL CToolBar::SetButtons(const std::vector<UINT> &ids) {
    // Each button starts again as enabled, unchecked and without a picture, so SetButtonIcon and
    // SetButtonState have to follow this call, not precede it.
    m_buttons.clear();
    for (UINT id : ids)
        m_buttons.push_back(Button{id});
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].id : ID_SEPARATOR;
}

// Separators share one id and are never matched, so asking for ID_SEPARATOR gives -1 even when the
// bar has gaps.
int CToolBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)].id == id && id != ID_SEPARATOR)
            return i;
    return -1;
}

BOOL CToolBar::IsButtonEnabled(int index) const {
    return index >= 0 && index < GetCount() && m_buttons[static_cast<size_t>(index)].enabled;
}

BOOL CToolBar::IsButtonChecked(int index) const {
    return index >= 0 && index < GetCount() && m_buttons[static_cast<size_t>(index)].checked;
}

void CToolBar::SetButtonState(int index, bool enabled, bool checked) {
    if (index < 0 || index >= GetCount())
        return;
    Button &b = m_buttons[static_cast<size_t>(index)];
    // An unchanged state returns before NotifyPeer, so callers may repeat the same state without
    // causing a refresh.
    if (b.enabled == enabled && b.checked == checked)
        return;
    b.enabled = enabled;
    b.checked = checked;
    NotifyPeer(UiPeerChange::Content);
}

void CToolBar::SetButtonIcon(int index, const std::string &themeName, const std::string &glyph,
                             UINT bitmapId) {
    if (index < 0 || index >= GetCount())
        return;
    m_buttons[static_cast<size_t>(index)].icon = themeName;
    m_buttons[static_cast<size_t>(index)].glyph = glyph;
    m_buttons[static_cast<size_t>(index)].bitmap = bitmapId;
    NotifyPeer(UiPeerChange::Content);
}

const std::string &CToolBar::GetButtonIconName(int index) const {
    // The result is a reference, so a bad index needs a string that outlives the call. A reference
    // to a real button's name holds only until SetButtons rebuilds the list.
    static const std::string none;
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].icon : none;
}

UINT CToolBar::GetButtonBitmap(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].bitmap : 0;
}

const std::string &CToolBar::GetButtonGlyph(int index) const {
    static const std::string none;
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].glyph : none;
}

void CToolBar::EnableDocking(DWORD sides) {
    m_dockSides = sides & CBRS_ALIGN_ANY;
    NotifyPeer(UiPeerChange::Style);
}

BOOL CToolBar::Dock(DWORD side) {
    // Exactly one side is accepted; a combination of CBRS_ALIGN_ flags fails here even if
    // EnableDocking allowed each of them.
    if (side != CBRS_ALIGN_LEFT && side != CBRS_ALIGN_TOP && side != CBRS_ALIGN_RIGHT &&
        side != CBRS_ALIGN_BOTTOM)
        return FALSE;
    if (!(m_dockSides & side))
        return FALSE;
    // After the bars of the same frame already docked on that side.
    int order = 0;
    // Takes one more than the highest order on that side, not the number of bars: orders 0 and 2
    // give 3. A sibling that never called Dock counts too, as it starts on the top side with order
    // 0. Floating bars are skipped.
    if (CWnd *parent = GetParent())
        for (CWnd *w : parent->GetChildren())
            if (auto *bar = DynamicDowncast<CToolBar>(w);
                bar && bar != this && !bar->m_floating && bar->m_dockSide == side)
                order = std::max(order, bar->m_dockOrder + 1);
    m_dockSide = side;
    m_dockOrder = order;
    m_floating = false;
    NotifyPeer(UiPeerChange::Style);
    return TRUE;
}

void CToolBar::Float(CPoint at) {
    m_floating = true;
    m_floatPos = at;
    NotifyPeer(UiPeerChange::Style);
}

// Only records what the backend reports, without NotifyPeer, since the screen already shows it. A
// floating bar keeps its last dock side, a side of 0 leaves the old one, and the dock order stays
// as Dock set it.
void CToolBar::PlacedByPerson(DWORD side, bool floating, CPoint at) {
    m_floating = floating;
    if (floating)
        m_floatPos = at;
    else if (side)
        m_dockSide = side;
}

void CToolBar::UpdateButtons(CCmdTarget &target) {
    for (Button &b : m_buttons) {
        if (b.id == ID_SEPARATOR)
            continue;
        UiCommandState st = target.QueryCommandState(b.id);
        b.enabled = st.enabled;
        b.checked = st.check != 0;
    }
    // One notification covers the whole pass, after the last button has its new state.
    NotifyPeer(UiPeerChange::Content);
}

BOOL CToolBar::ClickButton(int index) {
    if (!IsWindowVisible() || !IsButtonEnabled(index) || GetItemID(index) == ID_SEPARATOR)
        return FALSE;
    // The nearest frame above the bar gets the command, even when other windows lie between them;
    // GetOwner serves only a bar with no frame among its ancestors. TRUE means that the command
    // was sent, not that something handled it.
    CWnd *owner = GetParent();
    while (owner && !DynamicDowncast<CFrameWnd>(owner))
        owner = owner->GetParent();
    if (!owner)
        owner = GetOwner();
    if (!owner)
        return FALSE;
    owner->SendMessage(WM_COMMAND, GetItemID(index), 0);
    return TRUE;
}

void CToolBar::DumpState(std::string &out) const {
    out += " buttons=";
    // A disabled, checked button with id 100 is written as "100-*," and a separator as a bare "|".
    for (const Button &b : m_buttons)
        out += b.id == ID_SEPARATOR
                   ? "|"
                   : std::to_string(b.id) + (b.enabled ? "" : "-") + (b.checked ? "*" : "") + ",";
}

// --- CStatusBar ---

BOOL CStatusBar::SetIndicators(const std::vector<UINT> &ids) {
    m_panes.clear();
    for (UINT id : ids)
        m_panes.push_back(Pane{id, id == ID_SEPARATOR ? std::string() : CStringTable::Instance().Get(id)});
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

// Unlike the tool bar's lookup, this one matches ID_SEPARATOR and returns the first separator
// pane, which is how a message pane without an id of its own can be found.
int CStatusBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

BOOL CStatusBar::SetPaneText(int index, const std::string &text) {
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_panes[static_cast<size_t>(index)].text = text;
    NotifyPeer(UiPeerChange::Content);
    return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : std::string();
}

void CStatusBar::DumpState(std::string &out) const {
    out += " panes=";
    for (const Pane &p : m_panes)
        out += "[" + p.text + "]";
}

// --- CSplitterWnd ---

BOOL CSplitterWnd::CreateStatic(CWnd *parent, int rows, int cols, DWORD style, UINT id) {
    // IdFromRowCol numbers a pane as row * 16 + col, so a column 16 in row 0 would get the same id
    // as column 0 of row 1.
    if (rows < 1 || cols < 1 || rows > 16 || cols > 16)
        return FALSE;
    m_rows = rows;
    m_cols = cols;
    m_ideal.assign(static_cast<size_t>(rows), 0);
    m_min.assign(static_cast<size_t>(rows), 0);
    CRect rc;
    if (parent)
        parent->GetClientRect(&rc);
    return CreateEx(0, "Splitter", {}, style, rc, parent, id);
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass *viewClass, CSize size,
                              CCreateContext *context) {
    // An occupied pane is refused, because two children with one id could not be told apart by
    // GetPane.
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols || GetPane(row, col) || !viewClass)
        return FALSE;
    CObject *object = viewClass->CreateObject();
    CWnd *wnd = DynamicDowncast<CWnd>(object);
    if (!wnd) {
        delete object;
        return FALSE;
    }
    // The document is attached before CreateEx, so the view already has it while its window is
    // being created. Anything that is not a view goes into m_plainPanes, whose unique_ptr deletes
    // it; a view must stay out of that list or it would be deleted twice.
    auto *view = DynamicDowncast<CView>(wnd);
    if (view && context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(view);
    if (!view)
        m_plainPanes.emplace_back(wnd);
    if (!wnd->CreateEx(0, viewClass->m_lpszClassName, {}, WS_CHILD | WS_VISIBLE,
                       CRect{0, 0, size.cx, size.cy}, this, IdFromRowCol(row, col))) {
        if (!view)
            m_plainPanes.pop_back(); // views have already deleted themselves
        return FALSE;
    }
    // The height belongs to the whole row, so with several columns the pane created last decides
    // it.
    m_ideal[static_cast<size_t>(row)] = size.cy;
    return TRUE;
}

CWnd *CSplitterWnd::GetPane(int row, int col) const {
    return GetDlgItem(IdFromRowCol(row, col));
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    if (row < 0 || row >= m_rows)
        return;
    m_ideal[static_cast<size_t>(row)] = ideal;
    m_min[static_cast<size_t>(row)] = minimum;
}

void CSplitterWnd::GetRowInfo(int row, int &current, int &minimum) const {
    current = minimum = 0;
    if (row < 0 || row >= m_rows)
        return;
    if (CWnd *p = GetPane(row, 0)) {
        CRect r;
        p->GetWindowRect(&r);
        // A hidden row reports a current height of 0 but keeps its minimum.
        current = p->IsWindowVisible() ? r.Height() : 0;
    }
    minimum = m_min[static_cast<size_t>(row)];
}

void CSplitterWnd::SetActivePane(int row, int col) {
    m_activeRow = row;
    m_activeCol = col;
    if (CWnd *p = GetPane(row, col))
        p->SetFocus();
}

CWnd *CSplitterWnd::GetActivePane(int *row, int *col) const {
    if (row)
        *row = m_activeRow;
    if (col)
        *col = m_activeCol;
    return GetPane(m_activeRow, m_activeCol);
}

// Column 0 stands for its whole row. The pane's own WS_VISIBLE style is tested, not
// IsWindowVisible, so rows still count while the splitter or a parent is hidden.
std::vector<int> CSplitterWnd::VisibleRows() const {
    std::vector<int> visible;
    for (int r = 0; r < m_rows; ++r)
        if (CWnd *p = GetPane(r, 0); p && (p->GetStyle() & WS_VISIBLE))
            visible.push_back(r);
    return visible;
}

void CSplitterWnd::RecalcLayout() {
    CRect client;
    GetClientRect(&client);
    const std::vector<int> visible = VisibleRows();
    int y = 0;
    for (size_t k = 0; k < visible.size(); ++k) {
        int r = visible[k];
        const bool last = k + 1 == visible.size();
        // With a client height of 300 and ideal heights of 100 and 80, the first row takes 0 to
        // 100, its bar 100 to 106 and the last row 106 to 300, whatever its ideal. When the rows
        // above already overfill the window, the last one gets 0 instead of a negative height.
        int h = last ? std::max(0, client.Height() - y)
                     : std::max(m_ideal[static_cast<size_t>(r)], m_min[static_cast<size_t>(r)]);
        int x = 0, w = client.Width() / m_cols;
        for (int c = 0; c < m_cols; ++c, x += w)
            if (CWnd *p = GetPane(r, c))
                p->MoveWindow(CRect{x, y, x + w, y + h}, FALSE);
        y += h + (last ? 0 : kBarHeight);
    }
    Invalidate();
}

// Hidden rows and the last shown row give an empty rectangle, which HitTestBar and OnPaint
// recognise by its zero height.
CRect CSplitterWnd::GetBarRect(int row) const {
    const std::vector<int> visible = VisibleRows();
    auto it = std::find(visible.begin(), visible.end(), row);
    if (it == visible.end() || it + 1 == visible.end())
        return {};
    const CRect pane = PaneRect(row);
    CRect client;
    GetClientRect(&client);
    return CRect{0, pane.bottom, client.Width(), pane.bottom + kBarHeight};
}

CRect CSplitterWnd::PaneRect(int row) const {
    CWnd *pane = GetPane(row, 0);
    if (!pane)
        return {};
    CRect r;
    pane->GetWindowRect(&r);
    CPoint topLeft{r.left, r.top};
    ScreenToClient(&topLeft);
    return CRect{topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height()};
}

int CSplitterWnd::HitTestBar(CPoint pt) const {
    for (int r : VisibleRows())
        if (CRect bar = GetBarRect(r); bar.Height() > 0 && bar.PtInRect(pt))
            return r;
    return -1;
}

void CSplitterWnd::OnPaint(CDC *dc) {
    if (!dc)
        return;
    for (int r : VisibleRows()) {
        const CRect bar = GetBarRect(r);
        if (bar.Height() <= 0)
            continue;
        dc->FillSolidRect(bar, UiGetSysColor(COLOR_BTNFACE));
        dc->FillSolidRect(CRect{bar.left, bar.top, bar.right, bar.top + 1}, MakeRgb(255, 255, 255));
        dc->FillSolidRect(CRect{bar.left, bar.bottom - 1, bar.right, bar.bottom}, MakeRgb(128, 128, 128));
    }
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint pt) {
    if (IsTracking())
        return;
    const int row = HitTestBar(pt);
    if (row < 0)
        return;
    m_trackRow = row;
    m_tracker = GetBarRect(row);
    // Keeps the bar from jumping to the pointer: pressed at y 103 on a bar whose top is 100, the
    // offset is 3, and moving to 153 puts the outline's top at 150.
    m_trackOffset = pt.y - m_tracker.top;
    SetFocus(); // Esc gives the drag up
}

void CSplitterWnd::MoveTracker(CPoint pt) {
    CRect client;
    GetClientRect(&client);
    const CRect above = PaneRect(m_trackRow);
    // From the top of the row above the bar to the bottom of the window, bar included.
    const int top = std::clamp(pt.y - m_trackOffset, static_cast<int>(above.top),
                               std::max(static_cast<int>(above.top), client.Height() - kBarHeight));
    m_tracker = CRect{0, top, client.Width(), top + kBarHeight};
}

void CSplitterWnd::StopTracking(bool accept) {
    if (!IsTracking())
        return;
    if (accept) {
        const CRect above = PaneRect(m_trackRow);
        // The outline's top less the row's top is the new height, so this must run before
        // m_trackRow is reset. A cancelled drag skips it and keeps the old height.
        m_ideal[static_cast<size_t>(m_trackRow)] = std::max(0, m_tracker.top - static_cast<int>(above.top));
    }
    m_trackRow = -1;
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint pt) {
    if (!IsTracking())
        return;
    // Takes the release point itself, so the drag ends there even if no mouse move came just
    // before.
    MoveTracker(pt);
    StopTracking(true);
}

void CSplitterWnd::OnKeyDown(UINT vk, UINT, UINT) {
    if (IsTracking() && vk == VK_ESCAPE)
        StopTracking(false);
}

LRESULT CSplitterWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        if (IsTracking())
            MoveTracker(PointFromParam(lParam));
        return 0;
    case WM_SETCURSOR:
        // The lParam is read as a client point, as for a mouse move. The sizing cursor stays for
        // the whole drag, even when the pointer leaves the bar.
        return IsTracking() || HitTestBar(PointFromParam(lParam)) >= 0 ? UI_CURSOR_SIZENS : UI_CURSOR_ARROW;
    // The lParam must point to a CRect, which is filled only during a drag; on FALSE it is left
    // untouched.
    case UI_WM_GETTRACKER:
        if (!IsTracking())
            return FALSE;
        *reinterpret_cast<CRect *>(lParam) = m_tracker;
        return TRUE;
    default:
        return CWnd::OnWndMsg(message, wParam, lParam);
    }
}
