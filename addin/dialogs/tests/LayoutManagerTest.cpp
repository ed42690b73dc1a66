#include "LayoutManager.h"

#include "ui_controls.h"
#include "ui_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace penroost;

namespace {

// A 300 by 200 dialog (client area) at 50,40 on the screen, with a button, a field and a
// list anchored as the add-in's dialogs anchor them.
class LayoutFixture : public ::testing::Test {
protected:
    enum : UINT { kButton = 1, kField = 2, kList = 3, kMissing = 99 };

    void SetUp() override {
        ASSERT_TRUE(dialog.CreateEx(0, "#32770", "Layout", WS_POPUP, CRect{50, 40, 350, 240}, nullptr, 0));
        Child(kButton, CRect{220, 170, 290, 190});
        Child(kField, CRect{10, 10, 290, 30});
        Child(kList, CRect{10, 40, 290, 160});
        layout.SetReference(&dialog);
        layout.AddItem(kButton, LayoutMoveX | LayoutMoveY);
        layout.AddItem(kField, LayoutGrowWidth);
        layout.AddItem(kList, LayoutGrowWidth | LayoutGrowHeight);
    }
    void Child(UINT id, CRect rect) {
        auto w = std::make_unique<CWnd>();
        ASSERT_TRUE(w->CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, rect, &dialog, id));
        children.push_back(std::move(w));
    }
    // The control's rectangle in the dialog's client coordinates.
    CRect RectOf(UINT id) {
        CRect r;
        dialog.GetDlgItem(id)->GetWindowRect(&r);
        CPoint a{r.left, r.top}, b{r.right, r.bottom};
        dialog.ScreenToClient(&a);
        dialog.ScreenToClient(&b);
        return CRect{a.x, a.y, b.x, b.y};
    }

    CWnd dialog;
    std::vector<std::unique_ptr<CWnd>> children;
    CLayoutManager layout;
};

TEST_F(LayoutFixture, RecordsControlsInClientCoordinates) {
    ASSERT_EQ(layout.Items().size(), 3u);
    EXPECT_EQ(layout.Items()[0].rect, (CRect{220, 170, 290, 190}));
    EXPECT_EQ(layout.Items()[2].flags, LayoutGrowWidth | LayoutGrowHeight);
}

TEST_F(LayoutFixture, GrowingMovesAndStretchesByTheChange) {
    const int before = dialog.GetInvalidateCount();
    layout.Apply(340, 230);
    EXPECT_EQ(RectOf(kButton), (CRect{260, 200, 330, 220}));
    EXPECT_EQ(RectOf(kField), (CRect{10, 10, 330, 30}));
    EXPECT_EQ(RectOf(kList), (CRect{10, 40, 330, 190}));
    EXPECT_GT(dialog.GetInvalidateCount(), before);
}

TEST_F(LayoutFixture, ShrinkingBelowTheReferenceKeepsTheRecordedLayout) {
    layout.Apply(340, 230);
    layout.Apply(100, 50);
    EXPECT_EQ(RectOf(kButton), (CRect{220, 170, 290, 190}));
    EXPECT_EQ(RectOf(kField), (CRect{10, 10, 290, 30}));
    EXPECT_EQ(RectOf(kList), (CRect{10, 40, 290, 160}));
}

TEST_F(LayoutFixture, EdgesNoFlagNamesKeepTheirCurrentPlace) {
    CLayoutManager down;
    down.SetReference(&dialog);
    down.AddItem(kField, LayoutGrowWidth | LayoutMoveY); // 9: across and with the bottom
    dialog.GetDlgItem(kField)->MoveWindow(CRect{15, 10, 200, 30});
    down.Apply(320, 210);
    EXPECT_EQ(RectOf(kField), (CRect{15, 20, 310, 40}));
}

TEST_F(LayoutFixture, UnknownControlsAndAMissingReferenceAreIgnored) {
    layout.AddItem(kMissing, LayoutMoveX);
    EXPECT_EQ(layout.Items().size(), 3u);

    CLayoutManager unset;
    unset.AddItem(kButton, LayoutMoveX);
    EXPECT_TRUE(unset.Items().empty());
    unset.Apply(1000, 1000);
    EXPECT_EQ(RectOf(kButton), (CRect{220, 170, 290, 190}));
}

} // namespace
