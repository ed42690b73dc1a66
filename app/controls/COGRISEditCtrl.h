// COGRISEditCtrl: the rich-text cell of the program's grids: the grid's rich edit cell
// whose editor carries the rich edit mix-in (character policy, limit, formatting keys,
// format bar), and whose inactive cells are drawn with CRTFTextOut. A value whose
// first line ends in "||||||" shows the attachment picture (bitmap 110) instead.
// Its editor asks the grid before taking a drop or paste (a read-only cell refuses),
// and moves the grid's current cell to its own cell when it gets the focus.
//
// Ownership: registered with its grid, which owns it. Thread: user-interface thread.
#pragma once

#include "CRISEdit.h"
#include "CRTFTextOut.h"
#include "ui_gridctrl.h"

inline constexpr UINT IDB_CELL_ATTACHMENT = 110;

class COGRISEditCtrl : public CGXRichEditCtrl {
public:
    COGRISEditCtrl(CGXGridCore *grid, UINT id);

    CRISEdit &RisEdit() { return static_cast<CRISEdit &>(Edit()); }
    CRISEditExt &Ext() { return RisEdit().Ext(); }
    void Init(ROWCOL row, ROWCOL col) override;
    // A text stored into the cell (typed on screen, pasted, dropped) must keep the
    // editor's character policy and text limit.
    BOOL OnValidate() override;
    // Draws an inactive cell's value into the rectangle.
    void DrawInactive(CDC &dc, const CRect &rect, const std::string &value, COLORREF text, COLORREF back);
    const CRTFTextOut &TextOut() const { return m_out; }

    // The cell's paste: a cell not being edited is activated and its whole text
    // replaced; an active one takes the data at its selection. FALSE when refused.
    BOOL PasteFromData(COleDataObject &data);
    // Clipboard commands of the cell: the editor's selection as RTF and text; the
    // clipboard's RTF or text into the cell.
    BOOL Copy();
    BOOL Paste();
    BOOL CanPaste();
    // Whether the grid lets this control's cell change.
    bool CellWritable() const;

    // A person presses the left button at a point of the active editor (cell client
    // coordinates). Inside a non-empty selection the grid drags the selected text: a
    // move elsewhere takes it out of this cell, a drop inside the selection itself is
    // refused, and the selection comes back afterwards (shifted when text was dropped
    // before it here). Returns the drag's effect; DROPEFFECT_NONE when the press was
    // outside the selection (the editor's own handling follows).
    DWORD OnLButtonDownAt(CPoint pt);
    // While this editor's text is being dragged: whether a drop at pos falls inside it.
    bool IsInsideDraggedText(LONG pos) const {
        return m_dragging && pos >= m_dragSel.cpMin && pos <= m_dragSel.cpMax;
    }

    // What a subclass sees of its editor before the editor's own handling: keys
    // (WM_KEYDOWN, WM_CHAR; TRUE consumes), selection changes and the focus.
    virtual BOOL OnEditorKey(UINT message, UINT key) { return FALSE; }
    virtual void OnEditorSelChange() {}
    virtual void OnEditorFocus(bool gained) {}
    // The editor's Cut, Copy or Paste (ID_EDIT_...): TRUE when the cell did it itself.
    virtual BOOL OnEditorClipboard(UINT command) { return FALSE; }

private:
    CRTFTextOut m_out;
    bool m_dragging = false;
    CHARRANGE m_dragSel{0, 0};
};
