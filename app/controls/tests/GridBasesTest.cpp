// Tests of the program's grid bases: cells from item texts, the attachments header
// button, the mouse selection rule, a hook that refuses a move, and the list view's
// row count under its read-only lock.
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

class GridBasesTest : public ::testing::Test {
protected:
    void SetUp() override { UiContext::Reset(); }
    void TearDown() override { UiContext::Reset(); }
};

TEST_F(GridBasesTest, ListViewSuppliesItemsAndRefusesNothingButWhatItsHookRefuses) {
    CWnd parent;
    parent.CreateEx(0, "Frame", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 300, 200}, nullptr, 0);
    auto *view = new Names; // a view deletes itself with its window
    ASSERT_TRUE(view->CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 240, 150}, &parent, 1));
    view->OnInitialUpdate();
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
    parent.DestroyWindow();
}

TEST_F(GridBasesTest, GridViewShowsTheAttachmentsHeaderAsAButton) {
    CWnd parent;
    parent.CreateEx(0, "Frame", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 300, 200}, nullptr, 0);
    auto *view = new Table;
    ASSERT_TRUE(view->CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 240, 150}, &parent, 1));
    view->OnInitialUpdate();
    view->SetRowCount(2);
    view->SetColCount(2);
    EXPECT_EQ(view->GetValueRowCol(1, 2), "0:2");
    EXPECT_EQ(view->ComposeStyleRowCol(0, 2).GetControl(), kFileAttachmentsButton);
    EXPECT_EQ(view->ComposeStyleRowCol(0, 1).GetValue(), "Title");
    parent.DestroyWindow();
}

} // namespace
