// The grid page: its grid reloads when the page is marked stale, and its buttons
// keep to the right edge while the grid fills the rest.
#include "OstrelDialogs.h"
#include "OstrelStrings.h"
#include "OstrelViews.h"

BOOL COstrelGridPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_grid.SubclassDlgItem(kCtlGrid, this);
    m_stale = true;
    return TRUE;
}

BOOL COstrelGridPage::OnSetActive() {
    FitPageToSheet(*this);
    if (m_stale) {
        Reload();
        m_stale = false;
    }
    return TRUE;
}

namespace {

constexpr int kEdgeGap = 11; // buttons and grids keep this far from the page's edges
constexpr int kGridGap = 18; // between a grid's right edge and the buttons' column
constexpr int kLabelGap = 4; // between the common tags' label and the grids

// The window's rectangle in its parent's client area.
CRect RectOf(CWnd &wnd) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    if (CWnd *parent = wnd.GetParent()) {
        CPoint corner{rc.left, rc.top};
        parent->ScreenToClient(&corner);
        rc.Offset(corner.x - rc.left, corner.y - rc.top);
    }
    return rc;
}

} // namespace

void COstrelGridPage::OnSize(UINT type, int cx, int cy) {
    CPropertyPage::OnSize(type, cx, cy);
    // The buttons' column is as wide as "Return to Databases", else as "Edit".
    CWnd *widest = GetDlgItem(kCtlReturnToDatabases);
    if (!widest)
        widest = GetDlgItem(kCtlPageEdit);
    if (!widest)
        return;
    const int w = RectOf(*widest).Width();
    for (UINT id :
         {kCtlPageEdit, kCtlPageNew, kCtlPageDelete, kCtlPageCopy, kCtlPageSetDefault, kCtlReturnToDatabases})
        if (CWnd *button = GetDlgItem(id)) {
            const CRect rc = RectOf(*button);
            button->MoveWindow(CRect{cx - kEdgeGap - rc.Width(), rc.top, cx - kEdgeGap, rc.bottom}, FALSE);
        }
    if (CWnd *preview = GetDlgItem(kCtlPreview)) {
        const CRect rc = RectOf(*preview);
        preview->MoveWindow(CRect{cx - w - kEdgeGap, rc.top, cx - w - kEdgeGap + rc.Width(), rc.bottom},
                            FALSE);
    }
    if (!m_grid.IsWindow())
        return;
    const CRect grid = RectOf(m_grid);
    const int right = cx - w - kGridGap;
    CWnd *lower = GetDlgItem(kCtlCommonEntriesGrid);
    CWnd *label = GetDlgItem(kCtlCommonEntriesLabel);
    if (!lower || !label) {
        m_grid.MoveWindow(CRect{grid.left, grid.top, right, cy - kEdgeGap}, FALSE);
        return;
    }
    // The room below the upper grid's top is split between the two grids and the
    // label; the lower grid takes the smaller half when it is odd.
    const CRect text = RectOf(*label), common = RectOf(*lower);
    const int l = text.Height();
    const int h = (cy - grid.top - l - 2 * kLabelGap - kEdgeGap) / 2;
    lower->MoveWindow(CRect{common.left, cy - h - kEdgeGap, right, cy - kEdgeGap}, FALSE);
    label->MoveWindow(
        CRect{text.left, cy - h - l - kLabelGap - kEdgeGap, text.right, cy - h - kEdgeGap - kLabelGap},
        FALSE);
    m_grid.MoveWindow(CRect{grid.left, grid.top, right, cy - h - l - 2 * kLabelGap - kEdgeGap}, FALSE);
}

void COstrelGridPage::Reload() {
    ROWCOL row = 0, col = 0;
    const bool had = m_grid.GetCurrentCell(row, col);
    m_grid.Load();
    if (m_grid.GetRowCount() > 0) {
        if (!had || row < 1 || col < 1)
            row = 1, col = 1;
        if (row > m_grid.GetRowCount())
            row = m_grid.GetRowCount();
        if (col > m_grid.GetColCount())
            col = 1;
        m_grid.SetCurrentCell(row, col);
    }
    UpdateButtons();
}

void COstrelGridPage::ReloadAtLastRow(ROWCOL col) {
    Reload();
    m_grid.SetCurrentCell(m_grid.GetRowCount(), col);
}

ROWCOL COstrelGridPage::CurrentRow() {
    ROWCOL row = 0, col = 0;
    if (m_grid.GetCurrentCell(row, col) && row >= 1 && row <= m_grid.GetRowCount())
        return row;
    return m_grid.GetRowCount() > 0 ? 1 : 0;
}

void COstrelGridPage::EnableItem(UINT id, bool on) {
    if (CWnd *w = GetDlgItem(id))
        w->EnableWindow(on);
}

COstrelDoc *COstrelGridPage::EditableDoc() const {
    COstrelDoc *doc = Doc();
    return doc && doc->IsEditable() ? doc : nullptr;
}

void COstrelGridPage::DeleteRows(int minRows, int lastRowMessage, int questionId,
                                 const std::function<std::string(ROWCOL)> &label,
                                 const std::function<void(ROWCOL)> &remove) {
    DeleteGridRows(
        m_grid, minRows, lastRowMessage,
        [&](ROWCOL row) {
            return FormatOstrelString(questionId, {std::to_string(row), label(row)});
        },
        [&](ROWCOL row) {
            remove(row);
            m_grid.Load();
            return true;
        },
        this);
    Reload();
}

void COstrelGridPage::UpdateButtons() {
    const bool rows = m_grid.GetRowCount() > 0;
    for (UINT id : {kCtlPageEdit, kCtlPageDelete, kCtlPageSetDefault})
        EnableItem(id, rows);
}
