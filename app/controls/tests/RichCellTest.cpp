// Tests of the rich-text grid cell: its editor carries the mix-in, and inactive cells
// are drawn as runs or as the attachment picture.
#include "COGRISEditCtrl.h"
#include "ui_context.h"

#include <gtest/gtest.h>

namespace {

// A fresh context and a one-column grid whose cell (1, 1) is a rich-text cell.
class RichCell : public ::testing::Test {
protected:
    void SetUp() override { UiContext::Reset(); }
    void TearDown() override { UiContext::Reset(); }
    // The cell's control, the grid `rows` high and the cell holding `value`.
    COGRISEditCtrl *MakeCell(ROWCOL rows, const char *value) {
        grid.SetRowCount(rows);
        grid.SetColCount(1);
        auto owned = std::make_unique<COGRISEditCtrl>(&grid, 30000);
        COGRISEditCtrl *cell = owned.get();
        grid.RegisterControl(30000, std::move(owned));
        grid.SetStyleRange(CGXRange::Cell(1, 1), CGXStyle().SetControl(30000).SetValue(value));
        return cell;
    }
    CGXGridCore grid;
};

TEST_F(RichCell, EditorCarriesThePolicyAndCellsDrawRunsOrThePicture) {
    COGRISEditCtrl *cell = MakeCell(2, "{\\rtf1 Smith}");
    cell->Init(1, 1);
    EXPECT_EQ(cell->Edit().GetWindowText(), "Smith");
    EXPECT_TRUE(DynamicDowncast<CRISEdit>(&cell->Edit()) != nullptr);
    // The attachment picture ships with the control: 18 by 15 pixels.
    const std::string *clip = UiFindBitmap(IDB_CELL_ATTACHMENT);
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->find("\"18 15 2 1\""), std::string::npos);

    struct Case {
        const char *value;
        bool picture;
        size_t runs;
    };
    const Case cases[] = {
        {"{\\rtf1 word||||||}", true, 0}, {"||||||", false, 0}, {"{\\rtf1 a{\\b b}}", false, 2}};
    for (const Case &c : cases) {
        CDC dc(CDC::Screen);
        cell->DrawInactive(dc, CRect{0, 0, 200, 20}, c.value, 0, 0xFFFFFF);
        bool picture = false;
        for (const UiDrawOp &op : dc.GetPages().at(0).ops)
            picture |= op.kind == UiDrawOp::Bitmap && op.bitmapId == IDB_CELL_ATTACHMENT;
        EXPECT_EQ(picture, c.picture) << c.value;
        EXPECT_EQ(picture ? 0u : cell->TextOut().LastRuns().size(), c.runs) << c.value;
    }
}

TEST_F(RichCell, StoredTextsKeepTheEditorsLimit) {
    COGRISEditCtrl *cell = MakeCell(1, "{\\rtf1 Old}");
    cell->Edit().LimitText(8);
    // As the screen's rich editor stores a cell: typed, then validated on leaving it.
    ASSERT_TRUE(grid.UserEditCell(1, 1, "{\\rtf1 Far too long}"));
    EXPECT_FALSE(grid.TransferCurrentCell(TRUE));
    grid.TransferCurrentCell(FALSE);
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "{\\rtf1 Old}");
    ASSERT_TRUE(grid.UserEditCell(1, 1, "{\\rtf1 {\\b New}}"));
    EXPECT_TRUE(grid.TransferCurrentCell(TRUE));
    EXPECT_NE(grid.GetValueRowCol(1, 1).find("New"), std::string::npos);
}

} // namespace
