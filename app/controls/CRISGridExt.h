// CRISGXGridCoreExt: what every grid of the program adds to the grid kit: cells
// exchange their contents as RTF by drag and drop and through the clipboard. A drag
// over a rich-text cell answers move (copy with Ctrl); a drop pastes into that cell's
// editor at the drop point (a cell that is not being edited has its text replaced);
// copying a single cell that is being edited takes only its editor's selection, as
// RTF and as text. Everything else is the grid's own handling.
//
// The grid bases (COGGrid.h) route the grid's drag-over, fill and drop hooks here; a
// re-entry flag per hook makes the grid's own handling run when this class asks it.
//
// CRISOleDataSource: the data source of a program grid's drags and copies; every
// format is cached when the drag or copy starts, nothing is rendered later.
//
// Ownership: the mix-in is a base of the grid it serves. Thread: user-interface thread.
#pragma once

#include "ui_grid.h"

class COGRISEditCtrl;

// Drag-and-drop flags a program grid registers with (rich-text cells take drops: 0x8).
inline constexpr DWORD kGridDragDropFlags = 152;
inline constexpr DWORD kGridDropRichText = 0x8;

class CRISGXGridCoreExt {
public:
    CRISGXGridCoreExt() = default;
    virtual ~CRISGXGridCoreExt() = default;
    CRISGXGridCoreExt(const CRISGXGridCoreExt &) = delete;
    CRISGXGridCoreExt &operator=(const CRISGXGridCoreExt &) = delete;

    void SetGrid(CGXGridCore *grid) { m_grid = grid; }
    CGXGridCore *Grid() const { return m_grid; }
    // Makes the grid's window a drop target with the program's drag-and-drop flags.
    BOOL RegisterDropTarget();
    // Drags and copies out of the grid use a CRISOleDataSource bound to this mix-in.
    void InstallOleDataSource();

    // The drop effect for the cell under the point (grid client coordinates).
    virtual DWORD OnDragOver(COleDataObject *data, DWORD keyState, CPoint pt);
    // Fills a data source for a drag or copy of the ranges; rowExtent and colExtent
    // get the size of what was copied.
    virtual BOOL CacheDragData(COleDataSource &source, const CGXRangeList &ranges, ROWCOL &rowExtent,
                               ROWCOL &colExtent);
    // Drops data on a cell (pt: the drop point in grid client coordinates).
    virtual BOOL OnDropData(COleDataObject *data, ROWCOL row, ROWCOL col, CPoint pt);
    // Pastes the data into the cell's rich-text editor at the drop point.
    virtual BOOL DropIntoCell(COleDataObject *data, ROWCOL row, ROWCOL col, CPoint pt);
    // Delayed rendering of a data source: nothing is rendered (all is cached).
    virtual BOOL OnRenderData(UINT format, UiBytes &data) { return FALSE; }

    // Forgets the cell of the last drag-over answer (a drag left or ended).
    void ResetDragState() { m_lastRow = m_lastCol = 0, m_lastEffect = DROPEFFECT_NONE; }
    // Whether the last fill took the current cell's editor selection.
    bool DragStartedFromEditor() const { return m_dragFromEditor; }

protected:
    // The hooks of the grid bases: the mix-in's handling, or the grid's own while the
    // mix-in asks for it.
    template <class Base, class Grid>
    DWORD RouteDragOver(Grid &grid, COleDataObject *data, DWORD keys, CPoint pt) {
        return m_inDragOver ? grid.Base::OnGridDragOver(data, keys, pt) : OnDragOver(data, keys, pt);
    }
    template <class Base, class Grid>
    BOOL RouteCacheDragData(Grid &grid, COleDataSource &source, const CGXRangeList &ranges) {
        ROWCOL rows = 0, cols = 0;
        return m_inCache ? grid.Base::CacheDragData(source, ranges)
                         : CacheDragData(source, ranges, rows, cols);
    }
    template <class Base, class Grid>
    BOOL RouteDrop(Grid &grid, COleDataObject *data, DWORD effect, CPoint pt) {
        if (m_inDrop)
            return grid.Base::OnGridDrop(data, effect, pt);
        ROWCOL row = 0, col = 0;
        if (grid.HitTest(pt, &row, &col) != GX_CELLHIT)
            return FALSE;
        m_dropEffect = effect;
        BOOL dropped = OnDropData(data, row, col, pt);
        ResetDragState();
        return dropped;
    }

    template <class Base, class Grid> void RouteDragLeave(Grid &grid) {
        ResetDragState();
        grid.Base::OnGridDragLeave();
    }

private:
    // The rich-text cell control of a cell (a covered cell's top-left), or null.
    COGRISEditCtrl *RichCell(ROWCOL row, ROWCOL col) const;

    CGXGridCore *m_grid = nullptr;
    DWORD m_lastEffect = DROPEFFECT_NONE;
    DWORD m_dropEffect = DROPEFFECT_NONE;
    ROWCOL m_lastRow = 0, m_lastCol = 0;
    bool m_inDragOver = false, m_inCache = false, m_inDrop = false;
    bool m_dragFromEditor = false;
};

class CRISOleDataSource : public COleDataSource {
public:
    explicit CRISOleDataSource(CRISGXGridCoreExt &grid) : m_grid(grid) {}

protected:
    BOOL OnRenderData(UINT format, UiBytes &data) override { return m_grid.OnRenderData(format, data); }

private:
    CRISGXGridCoreExt &m_grid;
};
