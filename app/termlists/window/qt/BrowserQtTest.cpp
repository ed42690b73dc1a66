// The term browser drawn by the Qt backend on Qt's offscreen platform: the term list shows
// each term with its count, a click on a row moves the synonym pane and the search box
// once the list settles, and the tab strip switches the list.
// The program's headers come before Qt's, whose keyword macros ("slots") they predate.
#include "../tests/BrowserTestEnv.h"
#include "CSynonymView.h"

#include <QApplication>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include "ui_qt_backend.h"
#include "ui_qt_peer.h"

namespace {

class BrowserQtTest : public BrowserTest {
protected:
    QTreeWidget *Tree(CWnd *w) {
        UiQtPeer *p = UiQtPeer::Of(w);
        return p ? qobject_cast<QTreeWidget *>(p->Widget()) : nullptr;
    }
};

TEST_F(BrowserQtTest, TheListShowsTermsWithCountsAndAClickMovesThePanes) {
    ASSERT_NE(dynamic_cast<UiQtBackend *>(&UiContext::Get().Backend()), nullptr);
    OpenLibrary();
    OpenBrowser();
    ShowKind(TDBMDataBase::kKeyKeywords);
    QCoreApplication::processEvents();
    QTreeWidget *tree = Tree(&view->List());
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "cancer");
    EXPECT_EQ(tree->topLevelItem(0)->text(1).toStdString(), "2");
    emit tree->itemClicked(tree->topLevelItem(2), 0);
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
