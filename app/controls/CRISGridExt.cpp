// Drag and drop and clipboard transfer of the program's grids.
#include "CRISGridExt.h"

#include "COGRISEditCtrl.h"

namespace {
// Current-cell flags of a drop: update at once, leave the focus where it is.
constexpr UINT kDropCellFlags = GX_UPDATENOW | GX_NOSETFOCUS;

// Sets a flag for the lifetime of the guard.
class FlagGuard {
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    // Clears the flag on every way out, early returns and exceptions included. It does not restore
    // an earlier value, so two guards on the same flag must not be nested.
    ~FlagGuard() { m_flag = false; }
    // A copy would clear the flag when it goes, while the first guard is still at work.
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
};

bool OffersText(const COleDataObject &data) {
    return data.IsDataAvailable(RegisterClipboardFormat(CF_RTF_NAME)) || data.IsDataAvailable(CF_TEXT);
}
} // namespace

BOOL CRISGXGridCoreExt::RegisterDropTarget() {
    if (!m_grid)
        return FALSE;
    m_grid->GetParam()->SetDragDropFlags(kGridDragDropFlags);
    return m_grid->RegisterDropTarget();
}

void CRISGXGridCoreExt::InstallOleDataSource() {
    // The maker holds a bare pointer to this mix-in, which must therefore outlive its use. SetGrid
    // has to come first; without a grid nothing is installed.
    if (m_grid)
        m_grid->SetDataSourceMaker([this] { return std::make_shared<CRISOleDataSource>(*this); });
}

COGRISEditCtrl *CRISGXGridCoreExt::RichCell(ROWCOL row, ROWCOL col) const {
    CGXRange cover;
    // The grid pointer is used unchecked here, so callers test it first. The contents of a covered
    // area belong to its top-left cell, hence the change of row and column before the control is
    // looked up.
    if (m_grid->GetCoveredCellsRowCol(row, col, cover))
        row = cover.top, col = cover.left;
    return dynamic_cast<COGRISEditCtrl *>(m_grid->GetControl(row, col));
}

DWORD CRISGXGridCoreExt::OnDragOver(COleDataObject *data, DWORD keyState, CPoint pt) {
    if (!m_grid || !data)
        return DROPEFFECT_NONE;
    // Cells dragged within their own grid answer as before; an editor's text dragged
    // out of its cell is dropped like any other text.
    if (m_grid->IsDragSource() && !m_dragFromEditor)
        return m_lastEffect;
    ROWCOL row = 0, col = 0;
    if (m_grid->HitTest(pt, &row, &col) != GX_CELLHIT)
        return DROPEFFECT_NONE;
    if (row > m_grid->GetRowCount() || col > m_grid->GetColCount()) {
        // Without the flag the grid's hook would route the call straight back to this method,
        // without end.
        FlagGuard guard(m_inDragOver);
        m_grid->OnGridDragOver(data, keyState, pt);
        return DROPEFFECT_NONE;
    }
    // While the pointer stays in one cell, the effect decided on entering it is repeated and the
    // data is not examined again.
    if (row == m_lastRow && col == m_lastCol) {
        FlagGuard guard(m_inDragOver);
        m_grid->OnGridDragOver(data, keyState, pt);
        return m_lastEffect;
    }
    m_lastRow = row;
    m_lastCol = col;
    // Refusal is the starting answer, so a cell that fails one of the tests below takes no drop.
    m_lastEffect = DROPEFFECT_NONE;
    if (m_grid->GetParam()->GetDragDropFlags() & kGridDropRichText)
        if (COGRISEditCtrl *cell = RichCell(row, col); cell && cell->Ext().CanPasteFrom(*data, false))
            m_lastEffect = keyState & MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    return m_lastEffect;
}

BOOL CRISGXGridCoreExt::CacheDragData(COleDataSource &source, const CGXRangeList &ranges, ROWCOL &rowExtent,
                                      ROWCOL &colExtent) {
    rowExtent = colExtent = 0;
    if (!m_grid)
        return FALSE;
    ROWCOL row = 0, col = 0;
    bool current = m_grid->GetCurrentCell(row, col);
    auto *rich = current ? dynamic_cast<CGXRichEditCtrl *>(m_grid->GetControl(row, col)) : nullptr;
    if (!(m_grid->GetParam()->GetDragDropFlags() & kGridDropRichText) || !rich) {
        FlagGuard guard(m_inCache);
        return m_grid->CacheDragData(source, ranges);
    }
    std::string rtf = rich->Edit().StreamOut(SF_RTF | SFF_SELECTION);
    // The editor's selection is taken only if the one range is exactly the current cell, its
    // editor is open and some text is selected. A block of cells goes to the grid's own copy even
    // while an editor is open in it.
    bool editorOnly = ranges.size() == 1 && ranges.front() == CGXRange::Cell(row, col) &&
                      m_grid->IsActiveCurrentCell() && rich->Edit().GetSelText().size() > 0;
    m_dragFromEditor = editorOnly;
    if (!editorOnly) {
        // A range of cells: the grid's own copy (its text format) is the data.
        FlagGuard guard(m_inCache);
        if (!m_grid->CacheDragData(source, ranges))
            return FALSE;
        for (const CGXRange &r : ranges) {
            // The extents are the largest height and width among the ranges, not their sums:
            // ranges of 2 by 5 and 4 by 1 cells give 4 rows and 5 columns. An inverted range
            // counts as 0.
            rowExtent = std::max(rowExtent, r.bottom >= r.top ? r.bottom - r.top + 1 : 0);
            colExtent = std::max(colExtent, r.right >= r.left ? r.right - r.left + 1 : 0);
        }
        return TRUE;
    }
    source.CacheText(RegisterClipboardFormat(CF_RTF_NAME), rtf);
    // The plain text is derived from the same RTF, so both formats carry the same selection.
    source.CacheText(CF_TEXT, RISPlainTextOf(rtf));
    rowExtent = colExtent = 1;
    return TRUE;
}

BOOL CRISGXGridCoreExt::OnDropData(COleDataObject *data, ROWCOL row, ROWCOL col, CPoint pt) {
    if (!m_grid || !data)
        return FALSE;
    CGXRange cover;
    if (m_grid->GetCoveredCellsRowCol(row, col, cover))
        row = cover.top, col = cover.left;
    if (RichCell(row, col) && OffersText(*data)) {
        // A protected or read-only cell refuses here; the drop is not passed on to the grid's own
        // handling.
        if (!m_grid->CanChangeCells() || m_grid->ComposeStyleRowCol(row, col).GetReadOnly())
            return FALSE;
        return DropIntoCell(data, row, col, pt);
    }
    FlagGuard guard(m_inDrop);
    return m_grid->OnGridDrop(data, m_dropEffect, pt);
}

BOOL CRISGXGridCoreExt::DropIntoCell(COleDataObject *data, ROWCOL row, ROWCOL col, CPoint pt) {
    if (!m_grid->SetCurrentCell(row, col, kDropCellFlags))
        return FALSE;
    // Reads the position back, so that the control and rectangle below belong to the cell that is
    // really current.
    m_grid->GetCurrentCell(row, col);
    COGRISEditCtrl *cell = RichCell(row, col);
    if (!cell)
        return FALSE;
    CRect rc = m_grid->CalcRectFromRowCol(row, col);
    // The drop point can be turned into a text position only while the editor is open on this very
    // cell. Otherwise the paste runs without setting an insertion point.
    bool wasActive = m_grid->IsActiveCurrentCell() && cell->GetRow() == row && cell->GetCol() == col;
    if (wasActive) {
        // The editor counts from the cell's corner: a drop at (130, 45) in a cell that starts at
        // (100, 40) is looked up at (30, 5).
        LONG at = cell->Edit().CharFromPos(CPoint{pt.x - rc.left, pt.y - rc.top});
        if (cell->IsInsideDraggedText(at))
            return FALSE; // text dropped onto itself stays where it is
        // Collapses the selection to the drop point, so that the paste inserts there and does not
        // replace selected text.
        cell->Edit().SetSel(at, at);
    }
    return cell->PasteFromData(*data);
}
