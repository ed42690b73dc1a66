// The owner-data list view drawn: a QTreeView over 100,000 rows that asks the list only
// for the rows it paints, clicks and keys on the widget deciding through the list, and
// the list's selection copied back into Qt's.
#include "qt_fixture.h"

#include "ui_ownerdata.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <set>

namespace {

// Sends real mouse and key events to the Qt widget and checks the list behind it, which is the
// side that decides. CountingList records what the view asks of it, the fixture fills it with
// 100,000 rows and paints it once, and the tests then compare that record and the list's state
// with what Qt shows. Because the first paint happens in SetUp, the record already has entries
// when a test begins and must be cleared before a new step is measured.
class CountingList : public COwnerDataListCtrl {
public:
    std::u16string OnGetItemText(int row, int column) override {
        ++asks;
        rowsAsked.insert(row);
        // The text holds only the last digit of the row: 3 gives "Row 3" and 50007 gives "Row 7".
        // Which rows were asked for is therefore read from `rowsAsked`, not from the text.
        return column == 0 ? u"Row " + std::u16string(1, static_cast<char16_t>(u'0' + row % 10)) : u"x";
    }
    void OnCacheHint(int first, int last) override { hints.emplace_back(first, last); }
    void OnColumnClick(int column) override { clicked.push_back(column); }
    int asks = 0;
    std::set<int> rowsAsked;
    std::vector<std::pair<int, int>> hints;
    std::vector<int> clicked;
};

class OwnerDataQtTest : public QtParentTest {
protected:
    void SetUp() override {
        QtParentTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so this one has to
        // check before it uses `parent`.
        if (HasFatalFailure())
            return;
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect{0, 0, 400, 300}, &parent, 7);
        list.InsertColumn(0, "Author", LVCFMT_LEFT, 150);
        list.InsertColumn(1, "Year", LVCFMT_RIGHT, 60);
        list.SetItemCountEx(100000);
        view = WidgetOf<QTreeView>(&list);
        ASSERT_NE(view, nullptr);
        view->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        // repaint draws at once, so the record of the first page is filled by the time SetUp
        // returns.
        view->viewport()->repaint();
    }
    void TearDown() override {
        // The list goes before the base class destroys the parent window it lives in.
        list.DestroyWindow();
        QtParentTest::TearDown();
    }
    QRect RowRect(int row) const { return view->visualRect(view->model()->index(row, 0)); }
    CountingList list;
    QTreeView *view = nullptr;
};

TEST_F(OwnerDataQtTest, OnlyTheRowsOnScreenAreAskedFor) {
    QAbstractItemModel *model = view->model();
    EXPECT_EQ(model->rowCount(), 100000);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Year");
    EXPECT_EQ(model->data(model->index(3, 0)).toString(), "Row 3");
    const int perPage = list.GetCountPerPage();
    EXPECT_GT(perPage, 5);
    // The set is ordered, so its last entry is the highest row asked for. Rows 0 to perPage - 1
    // fit in full; the limit leaves room for a partly visible row and one more.
    EXPECT_LE(*list.rowsAsked.rbegin(), perPage + 1);

    // A scroll to the middle: the rows around it, one hint, nothing in between.
    list.rowsAsked.clear();
    list.hints.clear();
    // The scroll bar counts rows, not pixels, so this value brings row 50000 to the top. The
    // limits below allow ten rows before it and two pages after it.
    view->verticalScrollBar()->setValue(50000);
    view->viewport()->repaint();
    EXPECT_EQ(list.GetTopIndex(), view->indexAt(QPoint(1, 1)).row());
    ASSERT_FALSE(list.rowsAsked.empty());
    EXPECT_GE(*list.rowsAsked.begin(), 49990);
    EXPECT_LE(*list.rowsAsked.rbegin(), 50000 + 2 * perPage);
    EXPECT_LE(list.hints.size(), 2u);
}

TEST_F(OwnerDataQtTest, ClicksAndKeysGoThroughTheList) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowRect(2).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowRect(4).center());
    // The click on row 2 sets the anchor and the Shift click on row 4 extends from it: rows 2, 3
    // and 4.
    EXPECT_EQ(list.GetSelectedCount(), 3u);
    EXPECT_EQ(list.GetFocusedRow(), 4);
    // Qt shows the list's selection and focus.
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 3);
    EXPECT_EQ(view->currentIndex().row(), 4);

    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_PageDown);
    // Down goes from row 4 to 5, then Page Down moves by a page less one row. With 10 rows to a
    // page that is 5 + 9 = 14; the max keeps the step at one row or more.
    const int expected = 5 + std::max(1, list.GetCountPerPage() - 1);
    EXPECT_EQ(list.GetFocusedRow(), expected);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(list.GetFocusedRow(), 99999);
    EXPECT_TRUE(view->visualRect(view->model()->index(99999, 0)).intersects(view->viewport()->rect()));

    QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                      QPoint(view->header()->sectionViewportPosition(1) + 5, view->header()->height() / 2));
    EXPECT_EQ(list.clicked, std::vector<int>{1});
    // A person's resize of a column is the list's width.
    view->header()->resizeSection(0, 222);
    EXPECT_EQ(list.GetColumnWidth(0), 222);
}

} // namespace
