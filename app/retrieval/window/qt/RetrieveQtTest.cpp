// The retrieval window drawn by the Qt backend on Qt's offscreen platform: the grid's
// table shows the lines a person types and the hit counts of a search, and the window
// answers F12 the same way as without a screen.
// The program's headers come before Qt's, whose keyword macros ("slots") they predate.
#include "../tests/RetWinTestEnv.h"
#include "ui_input.h"

#include <QApplication>
#include <QTableView>

#include "ui_qt_backend.h"
#include "ui_qt_peer.h"

using namespace retwin;

namespace {

class RetrieveQtTest : public RetWinTest {
protected:
    QTableView *Table() {
        UiQtPeer *p = UiQtPeer::Of(view);
        return p ? qobject_cast<QTableView *>(p->Widget()) : nullptr;
    }
    std::string Shown(int row, int col) {
        QAbstractItemModel *m = Table()->model();
        return m->data(m->index(row - 1, col - 1), Qt::DisplayRole).toString().toStdString();
    }
};

TEST_F(RetrieveQtTest, SearchShowsHitCountsInTheTable) {
    ASSERT_NE(dynamic_cast<UiQtBackend *>(&UiContext::Get().Backend()), nullptr);
    OpenLibrary();
    OpenWindow();
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Table()->model()->rowCount(), 15);
    Line(1, "", "Authors", "Smith*");
    Line(2, "NOT", "Titles", "mice");
    UiInput::PressKey(VK_F1 + 11, 0, view);
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(1, kColParam), "Smith*");
    EXPECT_EQ(Shown(1, kColResults), "3");
    EXPECT_EQ(Shown(2, kColResults), "1");
}

} // namespace
