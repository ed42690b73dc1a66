// The rich-text grid cell.
#include "COGRISEditCtrl.h"

#include "ui_context.h"
#include "ui_print.h"

namespace {
// A first section that ends with this mark after other text is drawn as the picture; one that
// consists of the mark alone is drawn blank.
constexpr const char *kAttachmentMark = "||||||";

// The attachment picture (a paper clip, 18 by 15 pixels), registered once.
void RegisterAttachmentPicture() {
    // The static initialiser runs on the first call only, so each new control may call this
    // freely.
    static const bool done = [] {
        // clang-format off
        UiRegisterBitmap(IDB_CELL_ATTACHMENT, UiXpmFromRows({
            "..................",
            "........#####.....",
            ".......#.....#....",
            ".......#.###.#....",
            ".......#.#.#.#....",
            ".......#.#.#.#....",
            ".......#.#.#.#....",
            ".......#.#.#.#....",
            ".......#.#.#.#....",
            ".......#.#...#....",
            ".......#.#..#.....",
            ".......#..##......",
            "........#.........",
            ".........####.....",
            ".................."}, {{'#', "#505A66"}}));
        // clang-format on
        return true;
    }();
    (void)done;
}

// The cell's editor: drops and pastes are asked of the grid, and the focus brings the
// grid's current cell along.
class CellEdit : public CRISEdit {
public:
    explicit CellEdit(COGRISEditCtrl &cell) : m_cell(cell) {}

protected:
    BOOL QueryAcceptData(COleDataObject &data, BOOL reallyInsert) override {
        // The tests belong to the preliminary query; once the data is really being inserted, the
        // answer is yes without asking again.
        if (reallyInsert)
            return TRUE;
        return m_cell.CellWritable() && Ext().CanPasteFrom(data, false) ? TRUE : FALSE;
    }
    void OnSetFocus(CWnd *oldWnd) override {
        CGXGridCore *grid = m_cell.Grid();
        // Row 0 means the control serves no cell yet. The grid's current cell is moved before the
        // base class handles the focus, and GX_NOSETFOCUS keeps that move from shifting the focus
        // again.
        if (m_cell.GetRow() != 0 && !grid->IsCurrentCell(m_cell.GetRow(), m_cell.GetCol()))
            grid->SetCurrentCell(m_cell.GetRow(), m_cell.GetCol(), GX_UPDATENOW | GX_NOSETFOCUS);
        CRISEdit::OnSetFocus(oldWnd);
        m_cell.OnEditorFocus(true);
    }
    void OnKillFocus(CWnd *newWnd) override {
        CRISEdit::OnKillFocus(newWnd);
        m_cell.OnEditorFocus(false);
    }
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override {
        // The cell sees each key first; the editor handles only what the cell does not claim.
        // Characters and clipboard commands follow the same rule.
        if (!m_cell.OnEditorKey(WM_KEYDOWN, vk))
            CRISEdit::OnKeyDown(vk, repeat, flags);
    }
    void OnChar(UINT ch, UINT repeat, UINT flags) override {
        if (!m_cell.OnEditorKey(WM_CHAR, ch))
            CRISEdit::OnChar(ch, repeat, flags);
    }
    void OnEditCut() override {
        if (!m_cell.OnEditorClipboard(ID_EDIT_CUT))
            CRISEdit::OnEditCut();
    }
    void OnEditCopy() override {
        if (!m_cell.OnEditorClipboard(ID_EDIT_COPY))
            CRISEdit::OnEditCopy();
    }
    void OnEditPaste() override {
        if (!m_cell.OnEditorClipboard(ID_EDIT_PASTE))
            CRISEdit::OnEditPaste();
    }
    void OnSelChange() override {
        CRISEdit::OnSelChange();
        m_cell.OnEditorSelChange();
    }

private:
    COGRISEditCtrl &m_cell;
};
} // namespace

COGRISEditCtrl::COGRISEditCtrl(CGXGridCore *grid, UINT id) : CGXRichEditCtrl(grid, id) {
    // The editor must exist before Edit() is used below to read its tab stops.
    m_edit = std::make_unique<CellEdit>(*this);
    RegisterAttachmentPicture();
    // Tabs of drawn cells follow the editor's first tab stop (hundredths of an inch).
    PARAFORMAT pf;
    Edit().GetParaFormat(pf);
    // Tab stops are in twips, 1440 to the inch: a first stop at 720 gives 50. An editor without
    // stops also gets 50, so the width set is 49 in both cases.
    int first = pf.cTabCount > 0 ? static_cast<int>(pf.rgxTabs[0] * 100 / 1440) : 50;
    m_out.SetTabWidth(first - 1);
}

void COGRISEditCtrl::Init(ROWCOL row, ROWCOL col) {
    CGXRichEditCtrl::Init(row, col);
    // The format bar is refreshed after the base class has loaded the cell, so that it reflects
    // the new cell's text.
    Ext().UpdateFormatBar();
}

void COGRISEditCtrl::DrawInactive(CDC &dc, const CRect &rect, const std::string &value, COLORREF text,
                                  COLORREF back) {
    // The background is painted before any early return, so even a tiny cell does not keep old
    // pixels.
    dc.FillSolidRect(rect, back);
    if (rect.Width() < 2 || rect.Height() < 2)
        return;
    CRTFParseString parser;
    parser.SetDC(&dc);
    parser.SetTextAndParse(value);
    CRTFSection first;
    std::string firstText = parser.FirstSection(first) == 0 ? first.text : std::string();
    size_t markLen = std::char_traits<char>::length(kAttachmentMark);
    // Seven is the six-character mark plus at least one character before it: "a||||||" draws the
    // picture, "||||||" does not. Only the first section is tested, and a failed parse leaves it
    // empty, so the value is then drawn as text.
    if (firstText.size() >= 7 &&
        firstText.compare(firstText.size() - markLen, markLen, kAttachmentMark) == 0) {
        dc.DrawBitmap(IDB_CELL_ATTACHMENT, CRect{rect.left, rect.top, rect.left + 18, rect.top + 15});
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(back);
    dc.SetTextColor(text);
    if (firstText == kAttachmentMark)
        return;
    m_out.DrawText(dc, rect, value);
}

BOOL COGRISEditCtrl::OnValidate() {
    std::string value;
    GetValue(value);
    // The length is checked first because it needs no change to the selection.
    if (Edit().GetTextLength() > Edit().GetLimitText())
        return FALSE;
    // The whole text is checked as a paste replacing all of it would be.
    CHARRANGE saved;
    Edit().GetSel(saved);
    Edit().SetSel(0, -1);
    // In rich-text mode the value is already RTF; otherwise the editor's content is streamed out
    // so that IsTextValid gets the same format either way.
    std::string rtf = m_rtf ? value : Edit().StreamOut(SF_RTF);
    bool ok = Ext().IsTextValid(rtf);
    // The user's selection is put back whether or not the text passed.
    Edit().SetSel(saved);
    return ok ? TRUE : FALSE;
}

DWORD COGRISEditCtrl::OnLButtonDownAt(CPoint pt) {
    CHARRANGE sel;
    Edit().GetSel(sel);
    LONG at = Edit().CharFromPos(pt);
    // A drag starts only from inside a selection: with 3 to 7 selected, a press at 3 or 6 drags,
    // one at 7 does not. DROPEFFECT_NONE tells that no drag took place.
    if (sel.cpMin == sel.cpMax || at < sel.cpMin || at >= sel.cpMax || !m_grid->IsActiveCurrentCell())
        return DROPEFFECT_NONE;
    // StartDrag returns only after the drop, which may have changed the current cell or this very
    // text, so the cell and text length are noted beforehand to tell the cases apart.
    const ROWCOL row = m_nRow, col = m_nCol;
    const LONG lengthBefore = Edit().GetTextLength();
    m_dragging = true;
    m_dragSel = sel;
    DWORD effect = m_grid->StartDrag();
    m_dragging = false;
    // The saved selection belongs to the old cell's text; applying it now would select or delete
    // characters in another cell.
    if (m_nRow != row || m_nCol != col || !m_grid->IsCurrentCell(row, col))
        return effect; // the control now serves another cell
    LONG inserted = Edit().GetTextLength() - lengthBefore;
    if (inserted > 0) {
        // Dropped into this editor: before the dragged text moves it along.
        LONG caret = 0, end = 0;
        Edit().GetSel(caret, end); // the caret follows the dropped text
        // With 10 to 15 selected and five characters dropped at 2, the caret ends at 7; 7 - 5 is
        // not beyond 10, so the selection becomes 15 to 20. A drop at 20 lies behind the dragged
        // text and shifts nothing.
        if (end - inserted <= sel.cpMin)
            sel.cpMin += inserted, sel.cpMax += inserted;
        Edit().SetSel(sel);
        if (effect == DROPEFFECT_MOVE) {
            Edit().ReplaceSel("", TRUE);
            m_modified = true;
        }
        return effect;
    }
    Edit().SetSel(sel);
    // Deleting needs a writable cell; a read-only one keeps its text even when the target reports
    // a move.
    if (effect == DROPEFFECT_MOVE && CellWritable()) {
        // Moved to another cell or window: the text leaves this one.
        Edit().ReplaceSel("", TRUE);
        m_modified = true;
    }
    return effect;
}

bool COGRISEditCtrl::CellWritable() const {
    if (!m_grid->CanChangeCells())
        return false;
    // The grid's current cell is tested, not the cell this control serves, so the answer also
    // holds before editing has started. The composed style is used so that inherited read-only
    // settings count.
    ROWCOL row = 0, col = 0;
    if (!m_grid->GetCurrentCell(row, col))
        return false;
    return !m_grid->ComposeStyleRowCol(row, col).GetReadOnly();
}

BOOL COGRISEditCtrl::PasteFromData(COleDataObject &data) {
    ROWCOL row = 0, col = 0;
    if (!m_grid->GetCurrentCell(row, col) || !CellWritable())
        return FALSE;
    // When this control already edits the current cell, the data goes in at the caret or
    // selection; otherwise editing is started and the whole text is selected.
    bool active = m_grid->IsActiveCurrentCell() && m_nRow == row && m_nCol == col;
    if (!active) {
        if (!m_grid->StartEditing())
            return FALSE;
        Edit().SetSel(0, -1); // the drop or paste replaces the cell's text
    }
    // The check comes after the selection is set, since what the insertion will replace depends on
    // it.
    if (!Ext().CanPasteFrom(data, true))
        return FALSE;
    Ext().PasteFrom(data);
    // From here on the value counts as RTF, which OnValidate relies on when it chooses what to
    // check.
    m_rtf = true;
    m_modified = true;
    return TRUE;
}

BOOL COGRISEditCtrl::Copy() {
    // The grid creates the data source, and the editor then fills it before it goes to the
    // clipboard.
    std::shared_ptr<COleDataSource> source = m_grid->NewDataSource();
    Ext().CopyTo(*source);
    return UiContext::Get().Clipboard().SetDataSource(source);
}

BOOL COGRISEditCtrl::Paste() {
    COleDataObject data;
    if (!data.AttachClipboard())
        return FALSE;
    // The clipboard takes the same path as a drop, so both obey the same checks and replacement
    // rule.
    return PasteFromData(data);
}

BOOL COGRISEditCtrl::CanPaste() {
    // This only asks; unlike PasteFromData it neither starts editing nor moves the selection.
    return CellWritable() && Ext().CanPaste();
}
