// Tests of the grids' drag and drop and clipboard: the drop effect over rich-text and
// plain cells, drops into a cell and into a covered block, a read-only grid refusing,
// copying a cell being edited against copying a range, the grid's own drag and the cell
// editor's paste rules.
#include "COGGrid.h"
#include "COGRISEditCtrl.h"
#include "ui_context.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kRichCell = 30000;

std::shared_ptr<COleDataSource> RtfData(const std::string &rtf) {
    auto src = std::make_shared<COleDataSource>();
    src->CacheText(RegisterClipboardFormat(CF_RTF_NAME), rtf);
    src->CacheText(CF_TEXT, "plain");
    return src;
}

// A grid window: column 1 rich-text cells, column 2 plain edits.
class GridDragDrop : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        parent.CreateEx(0, "Frame", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 400, 300}, nullptr, 0);
        ASSERT_TRUE(grid.CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 300, 200}, &parent, 1));
        grid.SetRowCount(4);
        grid.SetColCount(2);
        auto owned = std::make_unique<COGRISEditCtrl>(&grid, kRichCell);
        rich = owned.get();
        grid.RegisterControl(kRichCell, std::move(owned));
        grid.SetStyleRange(CGXRange::ColRange(1, 1), CGXStyle().SetControl(kRichCell));
        for (ROWCOL r = 1; r <= 4; ++r) {
            grid.SetValueRange(CGXRange::Cell(r, 1), "{\\rtf1 Cell " + std::to_string(r) + "}");
            grid.SetValueRange(CGXRange::Cell(r, 2), "plain " + std::to_string(r));
        }
        ASSERT_TRUE(grid.RegisterDropTarget());
        grid.InstallOleDataSource();
    }
    void TearDown() override {
        grid.DestroyWindow();
        parent.DestroyWindow();
        UiContext::Reset();
    }
    CPoint In(ROWCOL row, ROWCOL col) {
        CRect rc = grid.CalcRectFromRowCol(row, col);
        return {rc.left + 2, rc.top + 2};
    }
    DWORD DropAt(ROWCOL row, ROWCOL col, DWORD keys, const std::string &rtf = "{\\rtf1 {\\b Dropped}}") {
        return UiDragDrop::Instance().Drag(RtfData(rtf), grid.GetSafeHwnd(), {In(row, col)}, keys);
    }
    std::string Text(ROWCOL row, ROWCOL col) {
        CRISEdit probe;
        probe.StreamIn(SF_RTF, grid.GetValueRowCol(row, col));
        return probe.GetWindowText();
    }

    CWnd parent;
    COGGridWnd grid;
    COGRISEditCtrl *rich = nullptr;
};

TEST_F(GridDragDrop, EffectOverRichAndPlainCells) {
    struct Case {
        ROWCOL row, col;
        DWORD keys, effect;
    };
    const Case cases[] = {
        {1, 2, MK_LBUTTON, DROPEFFECT_NONE},              // a plain cell takes no RTF drop
        {1, 1, MK_LBUTTON, DROPEFFECT_MOVE},              // a rich-text cell: move
        {2, 1, MK_LBUTTON | MK_CONTROL, DROPEFFECT_COPY}, // with Ctrl: copy
        {2, 1, MK_LBUTTON, DROPEFFECT_MOVE},              // the same cell asked again after a drop
    };
    COleDataObject data;
    for (const Case &c : cases) {
        data.Attach(RtfData("{\\rtf1 x}"));
        EXPECT_EQ(grid.OnGridDragEnter(&data, c.keys, In(c.row, c.col)), c.effect) << c.row << "," << c.col;
        // Over the same cell the answer stays.
        EXPECT_EQ(grid.OnGridDragOver(&data, c.keys, In(c.row, c.col)), c.effect);
        grid.OnGridDragLeave();
    }
    // Over the headers nothing is offered.
    EXPECT_EQ(grid.OnGridDragOver(&data, MK_LBUTTON, CPoint{2, 2}), DROPEFFECT_NONE);
    // A grid without the program's drag-and-drop flags takes no rich drop.
    grid.GetParam()->SetDragDropFlags(0);
    grid.OnGridDragLeave();
    EXPECT_EQ(grid.OnGridDragOver(&data, MK_LBUTTON, In(3, 1)), DROPEFFECT_NONE);
}

TEST_F(GridDragDrop, DropReplacesAnInactiveCellAndCoveredCellsTakeItInTheirTopLeft) {
    EXPECT_EQ(DropAt(1, 1, MK_LBUTTON), DROPEFFECT_MOVE);
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 1u);
    EXPECT_TRUE(grid.IsActiveCurrentCell());
    EXPECT_EQ(rich->Edit().GetWindowText(), "Dropped");
    ASSERT_TRUE(grid.TransferCurrentCell(TRUE));
    EXPECT_EQ(Text(1, 1), "Dropped");
    EXPECT_NE(grid.GetValueRowCol(1, 1).find("\\b"), std::string::npos); // formatting kept

    ASSERT_TRUE(grid.SetCoveredCellsRowCol(2, 1, 3, 1));
    EXPECT_EQ(DropAt(3, 1, MK_LBUTTON | MK_CONTROL), DROPEFFECT_COPY);
    ASSERT_TRUE(grid.TransferCurrentCell(TRUE));
    EXPECT_EQ(Text(2, 1), "Dropped");
    ASSERT_TRUE(grid.RemoveCoveredCells(2, 1));
    EXPECT_EQ(Text(3, 1), "Cell 3"); // the covered cell's own value is untouched
}

TEST_F(GridDragDrop, DropIntoAnActiveCellInsertsAtTheDropPoint) {
    ASSERT_TRUE(grid.SetCurrentCell(4, 1));
    ASSERT_TRUE(grid.StartEditing());
    rich->Edit().SetSel(0, 0);
    // The drop point lies at the cell's top left: the text goes before the old text.
    EXPECT_EQ(DropAt(4, 1, MK_LBUTTON, "{\\rtf1 New }"), DROPEFFECT_MOVE);
    EXPECT_EQ(rich->Edit().GetWindowText(), "New Cell 4");
}

TEST_F(GridDragDrop, ReadOnlyGridsAndCellsRefuseDrops) {
    grid.SetReadOnly(TRUE);
    EXPECT_EQ(DropAt(1, 1, MK_LBUTTON), DROPEFFECT_NONE);
    EXPECT_EQ(Text(1, 1), "Cell 1");
    grid.SetReadOnly(FALSE);
    grid.SetStyleRange(CGXRange::Cell(2, 1), CGXStyle().SetReadOnly(true));
    EXPECT_EQ(DropAt(2, 1, MK_LBUTTON), DROPEFFECT_NONE);
    EXPECT_EQ(Text(2, 1), "Cell 2");
}

TEST_F(GridDragDrop, CopyingACellBeingEditedTakesItsSelectionOnly) {
    UINT rtfFormat = RegisterClipboardFormat(CF_RTF_NAME);
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    ASSERT_TRUE(grid.StartEditing());
    rich->Edit().SetSel(5, 6); // "1"
    ASSERT_TRUE(grid.Copy());
    UiClipboard &clip = UiContext::Get().Clipboard();
    EXPECT_TRUE(clip.IsFormatAvailable(rtfFormat));
    EXPECT_EQ(clip.GetText(), "1");
    EXPECT_TRUE(grid.DragStartedFromEditor());
    // A range of cells is the grid's own text, without RTF.
    ASSERT_TRUE(grid.TransferCurrentCell(TRUE));
    grid.SelectRange(CGXRange::Span(3, 2, 4, 2));
    ASSERT_TRUE(grid.Copy());
    EXPECT_FALSE(clip.IsFormatAvailable(rtfFormat));
    EXPECT_EQ(clip.GetText(), "plain 3\r\nplain 4\r\n");
    EXPECT_FALSE(grid.DragStartedFromEditor());
}

TEST_F(GridDragDrop, CellsDraggedWithinTheirGridAnswerTheLastEffect) {
    // A range of cells dragged over its own grid: the last effect (none before any
    // cell was entered), so cells are not dropped onto themselves.
    grid.SelectRange(CGXRange::Span(1, 2, 2, 2));
    UiDragDrop::Instance().PlanDrop(grid.GetSafeHwnd(), {In(3, 1)}, MK_LBUTTON);
    EXPECT_EQ(grid.StartDrag(), DROPEFFECT_NONE);
    EXPECT_FALSE(grid.IsDragSource());
    EXPECT_EQ(Text(3, 1), "Cell 3");
}

TEST_F(GridDragDrop, DraggingAnEditorsSelectionMovesItAndRestoresTheSelection) {
    auto editCell = [&](ROWCOL row, LONG from, LONG to) {
        ASSERT_TRUE(grid.SetCurrentCell(row, 1));
        grid.ClearSelection();
        grid.SelectRange(CGXRange::Cell(row, 1));
        ASSERT_TRUE(grid.StartEditing());
        rich->Edit().SetSel(from, to);
    };
    CRect cell = grid.CalcRectFromRowCol(1, 1);
    // Outside the selection the press is the editor's own.
    editCell(1, 0, 4);
    EXPECT_EQ(rich->OnLButtonDownAt(CPoint{200, 2}), DROPEFFECT_NONE);

    // Onto the dragged text itself: refused, nothing changes.
    UiDragDrop::Instance().PlanDrop(grid.GetSafeHwnd(), {In(1, 1)}, MK_LBUTTON);
    EXPECT_EQ(rich->OnLButtonDownAt(CPoint{1, 1}), DROPEFFECT_NONE);
    EXPECT_EQ(rich->Edit().GetWindowText(), "Cell 1");
    LONG from = 0, to = 0;
    rich->Edit().GetSel(from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 4);

    // Before the dragged text in the same cell: moved there.
    editCell(1, 5, 6);
    CPoint one = rich->Edit().PosFromChar(5);
    UiDragDrop::Instance().PlanDrop(grid.GetSafeHwnd(), {CPoint{cell.left + 1, cell.top + 1}}, MK_LBUTTON);
    EXPECT_EQ(rich->OnLButtonDownAt(one), DROPEFFECT_MOVE);
    EXPECT_EQ(rich->Edit().GetWindowText(), "1Cell ");

    // With Ctrl the text is copied and stays.
    editCell(3, 5, 6);
    UiDragDrop::Instance().PlanDrop(grid.GetSafeHwnd(),
                                    {CPoint{cell.left + 1, grid.CalcRectFromRowCol(3, 1).top + 1}},
                                    MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(rich->OnLButtonDownAt(rich->Edit().PosFromChar(5)), DROPEFFECT_COPY);
    EXPECT_EQ(rich->Edit().GetWindowText(), "3Cell 3");
    rich->Edit().GetSel(from, to);
    EXPECT_EQ(from, 6); // the selection moved along with the text before it
    EXPECT_EQ(to, 7);
}

TEST_F(GridDragDrop, CellEditorPastesOnlyIntoWritableCells) {
    UiContext::Get().Clipboard().SetDataSource(RtfData("{\\rtf1 Clip}"));
    ASSERT_TRUE(grid.SetCurrentCell(2, 1));
    EXPECT_TRUE(rich->CanPaste());
    EXPECT_TRUE(rich->Paste());
    EXPECT_EQ(rich->Edit().GetWindowText(), "Clip");
    ASSERT_TRUE(grid.TransferCurrentCell(TRUE));
    EXPECT_EQ(Text(2, 1), "Clip");
    grid.SetStyleRange(CGXRange::Cell(3, 1), CGXStyle().SetReadOnly(true));
    ASSERT_TRUE(grid.SetCurrentCell(3, 1));
    EXPECT_FALSE(rich->CanPaste());
    EXPECT_FALSE(rich->Paste());
    EXPECT_EQ(Text(3, 1), "Cell 3");
    // The cell's Copy puts the editor's selection on the clipboard.
    ASSERT_TRUE(grid.SetCurrentCell(4, 1));
    ASSERT_TRUE(grid.StartEditing());
    rich->Edit().SetSel(0, 4);
    ASSERT_TRUE(rich->Copy());
    EXPECT_EQ(UiContext::Get().Clipboard().GetText(), "Cell");
}

} // namespace
