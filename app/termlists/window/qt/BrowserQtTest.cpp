// The term browser drawn by the Qt backend on Qt's offscreen platform: the term list shows
// each term with its count, a click on a row moves the synonym pane and the search box
// once the list settles, and the tab strip switches the list.
// The program's headers come before Qt's, whose keyword macros ("slots") they predate.
#include "../tests/BrowserTestEnv.h"
#include "CSynonymView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

#include "ui_qt_backend.h"
#include "ui_qt_peer.h"

namespace {

class BrowserQtTest : public BrowserTest {
protected:
    QTreeView *Tree(CWnd *w) {
        UiQtPeer *p = UiQtPeer::Of(w);
        return p ? qobject_cast<QTreeView *>(p->Widget()) : nullptr;
    }
};

TEST_F(BrowserQtTest, TheListShowsTermsWithCountsAndAClickMovesThePanes) {
    ASSERT_NE(dynamic_cast<UiQtBackend *>(&UiContext::Get().Backend()), nullptr);
    OpenLibrary();
    OpenBrowser();
    ShowKind(TDBMDataBase::kKeyKeywords);
    QCoreApplication::processEvents();
    // The list asks for the rows it shows: the terms and their counts.
    QTreeView *tree = Tree(&view->List());
    ASSERT_NE(tree, nullptr);
    QAbstractItemModel *model = tree->model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->data(model->index(0, 0)).toString().toStdString(), "cancer");
    EXPECT_EQ(model->data(model->index(0, 1)).toString().toStdString(), "2");
    const QPointF at = tree->visualRect(model->index(2, 0)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &click);
    }
    Wait(250);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->SearchBox().GetWindowText(), "mice");
    // "mice" has no other forms: its synonym rows are empty, headed by the term.
    auto *peer = UiQtPeer::Of(&frame->GetSynonymView()->Grid());
    auto *synonyms = peer ? qobject_cast<QTableView *>(peer->Widget()) : nullptr;
    ASSERT_NE(synonyms, nullptr);
    ASSERT_EQ(synonyms->model()->rowCount(), 255);
    EXPECT_EQ(synonyms->model()->headerData(0, Qt::Horizontal).toString().toStdString(), "Synonyms: mice");
    EXPECT_EQ(synonyms->model()->data(synonyms->model()->index(0, 0)).toString().toStdString(), "");
}

} // namespace
