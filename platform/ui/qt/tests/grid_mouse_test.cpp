// The mouse and keys on a grid's cells: a right press leaves the current cell and the
// selection to the grid's own handler and opens its context menu at the press; a read-only
// grid's own keys reach the grid.
#include "qt_fixture.h"

#include "ui_gridwnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTableView>

namespace {

// A grid that keeps where its right clicks arrived, as a list's context menu would.
class MenuGrid : public CGXGridWnd {
public:
    BOOL OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT, CPoint) override {
        clicks.emplace_back(row, col);
        return TRUE;
    }
    BOOL ProcessKeys(UINT message, UINT key, UINT, UINT) override {
        if (message == WM_KEYDOWN)
            keys.push_back(key);
        return TRUE;
    }
    std::vector<std::pair<ROWCOL, ROWCOL>> clicks;
    std::vector<UINT> keys;
};

class GridMouseTest : public QtParentTest {
protected:
    // A grid of four rows and two columns inside `parent`, and its view.
    QTableView *MakeGrid(MenuGrid &grid, UINT id) {
        if (!grid.CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 400, 300}, &parent, id))
            return nullptr;
        grid.SetRowCount(4);
        grid.SetColCount(2);
        auto *view = WidgetOf<QTableView>(&grid);
        if (view)
            view->resize(400, 300);
        return view;
    }
};

TEST_F(GridMouseTest, ARightPressLeavesTheCurrentRowAndTheSelectionAndOpensTheMenuThere) {
    MenuGrid grid;
    QTableView *view = MakeGrid(grid, 202);
    ASSERT_NE(view, nullptr);
    grid.UserClick(1, 1);
    ASSERT_TRUE(grid.IsCurrentCell(1, 1));
    ASSERT_TRUE(grid.IsSelected(1, 1));

    const QPoint third = view->visualRect(view->model()->index(2, 1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(third), QPointF(view->viewport()->mapToGlobal(third)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, third, view->viewport()->mapToGlobal(third));
    QApplication::sendEvent(view->viewport(), &menu);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(third),
                        QPointF(view->viewport()->mapToGlobal(third)), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
    QApplication::processEvents();

    ASSERT_EQ(grid.clicks.size(), 1u);
    EXPECT_EQ(grid.clicks[0], (std::pair<ROWCOL, ROWCOL>{3, 2}));
    EXPECT_TRUE(grid.IsCurrentCell(1, 1)) << "the press moved the current cell";
    EXPECT_TRUE(grid.IsSelected(1, 1));
    EXPECT_FALSE(grid.IsSelected(3, 2));
    // What the view shows is what the grid holds.
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_FALSE(view->selectionModel()->isSelected(view->model()->index(2, 1)));
    grid.DestroyWindow();
}

TEST_F(GridMouseTest, SpaceAndDeleteOnAReadOnlyGridAreTheGridsKeys) {
    MenuGrid grid;
    QTableView *view = MakeGrid(grid, 203);
    ASSERT_NE(view, nullptr);
    grid.SetReadOnly(TRUE);
    grid.UserClick(2, 1);
    view->setFocus(Qt::OtherFocusReason);
    QApplication::setActiveWindow(view->window());
    ASSERT_EQ(QApplication::focusWidget(), view);
    for (Qt::Key k : {Qt::Key_Space, Qt::Key_Delete}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
    }
    EXPECT_EQ(grid.keys, (std::vector<UINT>{VK_SPACE, VK_DELETE}));
    grid.DestroyWindow();
}

} // namespace
