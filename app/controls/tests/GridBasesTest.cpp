// Tests of the program's grid bases: cells from item texts, the attachments header
// button, the mouse selection rule, a hook that refuses a move, the list view's row
// count under its read-only lock, and Ctrl+click deselection in a grid view.
#include "COGGrid.h"
#include "ui_context.h"

#include <gtest/gtest.h>

namespace {

class Names : public COGVListView {
public:
    std::vector<std::string> items{"Alpha", "Beta", "Gamma"};
    bool refuseLeaving = false;
    std::string GetItemText(int item) override { return items.at(static_cast<size_t>(item)); }
    BOOL CanSelectCurrentCell(BOOL select, ROWCOL row, ROWCOL col, ROWCOL oldRow, ROWCOL oldCol) override {
        return !(refuseLeaving && !select);
    }
};

class Table : public COGGridView {
public:
    std::string GetItemText(int item, ROWCOL col) override {
        return std::to_string(item) + ":" + std::to_string(col);
    }
    std::string GetColumnTitle(ROWCOL col) override { return col == 2 ? "File Attachments" : "Title"; }
};

// A shown frame window for the views under test.
class GridBasesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        parent.CreateEx(0, "Frame", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 400, 300}, nullptr, 0);
    }
    void TearDown() override {
        parent.DestroyWindow();
        UiContext::Reset();
    }
    // Creates `view` (which deletes itself with its window) in the frame and sets it up.
    template <class View> void Show(View *view, CRect area) {
        ASSERT_TRUE(view->CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, area, &parent, 1));
        view->OnInitialUpdate();
    }
    CWnd parent;
};

TEST_F(GridBasesTest, ListViewSuppliesItemsAndRefusesNothingButWhatItsHookRefuses) {
    auto *view = new Names;
    ASSERT_NO_FATAL_FAILURE(Show(view, CRect{0, 0, 240, 150}));
    // Read-only with its lock: the row count still changes.
    EXPECT_TRUE(view->SetRowCount(3));
    EXPECT_EQ(view->GetRowCount(), 3u);
    EXPECT_TRUE(view->GetParam()->IsLockReadOnly());
    EXPECT_EQ(view->GetValueRowCol(2, 1), "Beta");
    EXPECT_EQ(view->GetColWidth(1), 240);
    view->SelectSingleRow(0);
    EXPECT_EQ(view->GetCurrentItem(), 0);
    view->refuseLeaving = true;
    EXPECT_FALSE(view->SetCurrentCell(3, 1));
    EXPECT_EQ(view->GetCurrentItem(), 0);
    // A mouse drag across columns is refused; keys may.
    EXPECT_FALSE(view->CanChangeSelection(CGXRange::Span(1, 1, 2, 2), TRUE));
    EXPECT_TRUE(view->CanChangeSelection(CGXRange::Span(1, 1, 2, 2), FALSE));
    EXPECT_TRUE(view->CanChangeSelection(CGXRange::Span(1, 1, 3, 1), TRUE));
}

TEST_F(GridBasesTest, GridViewShowsTheAttachmentsHeaderAsAButton) {
    auto *view = new Table;
    ASSERT_NO_FATAL_FAILURE(Show(view, CRect{0, 0, 240, 150}));
    view->SetRowCount(2);
    view->SetColCount(2);
    EXPECT_EQ(view->GetValueRowCol(1, 2), "0:2");
    EXPECT_EQ(view->ComposeStyleRowCol(0, 2).GetControl(), kFileAttachmentsButton);
    EXPECT_EQ(view->ComposeStyleRowCol(0, 1).GetValue(), "Title");
}

TEST_F(GridBasesTest, CtrlClickDeselectsTheRowOrTheColumnOfASelectedCell) {
    auto *view = new Table;
    ASSERT_NO_FATAL_FAILURE(Show(view, CRect{0, 0, 300, 200}));
    view->SetRowCount(4);
    view->SetColCount(3);
    // Several rows selected: Ctrl+click on a selected cell drops its row.
    view->SelectRange(CGXRange::Span(1, 1, 3, 3));
    view->UserClick(2, 2, UI_MOD_CONTROL);
    EXPECT_FALSE(view->IsSelected(2, 1));
    EXPECT_FALSE(view->IsSelected(2, 3));
    EXPECT_TRUE(view->IsSelected(1, 2));
    EXPECT_TRUE(view->IsSelected(3, 3));
    // One row selected: Ctrl+click drops the clicked column only.
    view->ClearSelection();
    view->SelectRange(CGXRange::RowRange(4, 4));
    view->UserClick(4, 2, UI_MOD_CONTROL);
    EXPECT_TRUE(view->IsSelected(4, 1));
    EXPECT_FALSE(view->IsSelected(4, 2));
    EXPECT_TRUE(view->IsSelected(4, 3));
    // Ctrl+click on a cell that is not selected adds it, as any grid does.
    view->UserClick(1, 1, UI_MOD_CONTROL);
    EXPECT_TRUE(view->IsSelected(1, 1));
    EXPECT_TRUE(view->IsSelected(4, 1));
}

} // namespace
