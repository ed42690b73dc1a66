// Drags across the desktop: a press on a selected row of a grid that allows drags and a
// move of the mouse start the grid's drag; the drag's MIME data carries text, RTF, HTML
// and the program's own formats into a widget of another program; the program's own
// formats dropped on one of its windows reach that window's drop target whole.
#include "qt_fixture.h"
#include "ui_qt_clipboard.h"
#include "ui_qt_drag.h"

#include "ui_dataobject.h"
#include "ui_gridwnd.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QWidget>

namespace {

const char kOwnFormat[] = "VL Test Reference Format";

// A grid whose drag carries the formats a reference list's drag does.
class ReferenceGrid : public CGXGridWnd {
public:
    BOOL CacheDragData(COleDataSource &source, const CGXRangeList &) override {
        ++caches;
        source.CacheText(CF_TEXT, "Okafor, C. Salt marsh birds.\r\n");
        source.CacheText(RegisterClipboardFormat(CF_RTF_NAME),
                         "{\\rtf1 Okafor, C. {\\i Salt marsh birds}.\\par}");
        source.CacheText(RegisterClipboardFormat("HTML Format"),
                         "<p>Okafor, C. <i>Salt marsh birds</i>.</p>");
        source.CacheData(RegisterClipboardFormat(kOwnFormat), {1, 0, 0, 0, 42, 0, 0, 0});
        return TRUE;
    }
    int caches = 0;
};

// A widget of another program: it takes a drop and keeps its MIME types and data.
class ForeignDropSite : public QWidget {
public:
    ForeignDropSite() { setAcceptDrops(true); }
    void dragEnterEvent(QDragEnterEvent *e) override { e->acceptProposedAction(); }
    void dropEvent(QDropEvent *e) override {
        for (const QString &type : e->mimeData()->formats())
            received[type] = e->mimeData()->data(type);
        e->acceptProposedAction();
    }
    std::map<QString, QByteArray> received;
};

class KeepingTarget : public COleDropTarget {
public:
    DWORD OnDragOver(CWnd *, COleDataObject *data, DWORD, CPoint) override {
        return data->IsDataAvailable(RegisterClipboardFormat(kOwnFormat)) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd *, COleDataObject *data, DWORD, CPoint) override {
        own = data->GetData(RegisterClipboardFormat(kOwnFormat)).value_or(UiBytes{});
        text = data->GetText().value_or("");
        return TRUE;
    }
    UiBytes own;
    std::string text;
};

class DragTest : public QtUiTest {
protected:
    void SetUp() override {
        QtUiTest::SetUp();
        UiQtInstallDrag();
        ASSERT_TRUE(parent.CreateEx(0, "TestParent", "Parent", WS_OVERLAPPED | WS_VISIBLE,
                                    CRect{0, 0, 500, 400}, nullptr, 0));
    }
    void TearDown() override {
        UiQtInstallDrag(); // the desktop's drag again
        parent.DestroyWindow();
        QtUiTest::TearDown();
    }
    CWnd parent;
};

void SendMouse(QWidget *to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

TEST_F(DragTest, APressOnASelectedRowAndAMoveDragTheRowsIntoAnotherProgram) {
    ReferenceGrid grid;
    ASSERT_TRUE(grid.CreateEx(0, "GXWND", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 400, 300}, &parent, 201));
    grid.SetRowCount(3);
    grid.SetColCount(2);
    auto *view = WidgetOf<QTableView>(&grid);
    ASSERT_NE(view, nullptr);
    view->resize(400, 300);
    grid.UserClick(2, 1);
    grid.SelectRange(CGXRange::RowRange(2, 2), TRUE, TRUE);

    // The drag across the desktop is played here into the other program's widget.
    ForeignDropSite site;
    site.show();
    int drags = 0;
    UiDragDrop::Instance().SetSystemDrag([&](const std::shared_ptr<COleDataSource> &data, DWORD allowed) {
        ++drags;
        EXPECT_TRUE(allowed & DROPEFFECT_COPY);
        std::unique_ptr<QMimeData> mime(UiQtMimeFromSource(*data));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&site, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&site, &drop);
        return drop.isAccepted() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    });

    const QPoint unselected = view->visualRect(view->model()->index(0, 0)).center();
    const QPoint selected = view->visualRect(view->model()->index(1, 0)).center();
    const QPoint away = selected + QPoint(0, 3 * QApplication::startDragDistance());
    // Not allowed yet: the press and move select as ever.
    SendMouse(view->viewport(), QEvent::MouseButtonPress, selected, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view->viewport(), QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
    SendMouse(view->viewport(), QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(drags, 0);

    UiDragDrop::Instance().AllowDragFrom(grid.GetSafeHwnd(), true);
    grid.SelectRange(CGXRange::RowRange(2, 2), TRUE, TRUE);
    // A press on a row that is not selected starts no drag.
    SendMouse(view->viewport(), QEvent::MouseButtonPress, unselected, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view->viewport(), QEvent::MouseMove, unselected + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(view->viewport(), QEvent::MouseButtonRelease, unselected, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(drags, 0);

    grid.SetCurrentCell(2, 1);
    grid.SelectRange(CGXRange::RowRange(2, 2), TRUE, TRUE);
    SendMouse(view->viewport(), QEvent::MouseButtonPress, selected, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view->viewport(), QEvent::MouseMove, selected + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags, 0) << "a move shorter than the drag distance is no drag";
    SendMouse(view->viewport(), QEvent::MouseMove, away, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(grid.caches, 1);
    EXPECT_EQ(site.received["text/plain"], QByteArray("Okafor, C. Salt marsh birds.\n"));
    EXPECT_TRUE(site.received["text/rtf"].startsWith("{\\rtf1"));
    EXPECT_TRUE(site.received["application/rtf"].startsWith("{\\rtf1"));
    EXPECT_TRUE(site.received["text/html"].contains("<i>Salt marsh birds</i>"));
    EXPECT_EQ(site.received["application/x-vellicor-vl-test-reference-format"],
              QByteArray("\x01\x00\x00\x00\x2a\x00\x00\x00", 8));
    // The rows dragged stay selected.
    EXPECT_TRUE(grid.IsSelected(2, 1));
    UiDragDrop::Instance().AllowDragFrom(grid.GetSafeHwnd(), false);
    grid.DestroyWindow();
}

TEST_F(DragTest, TheProgramsOwnFormatsReachItsDropTargetWhole) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, "Target", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 200, 100}, &parent, 202));
    KeepingTarget target;
    ASSERT_TRUE(target.Register(&window));
    UiQtPeer *peer = UiQtPeer::Of(&window);
    ASSERT_NE(peer, nullptr);
    COleDataSource source;
    source.CacheText(CF_TEXT, "Salt marsh birds");
    source.CacheData(RegisterClipboardFormat(kOwnFormat), {7, 0, 0, 0});
    std::unique_ptr<QMimeData> mime(UiQtMimeFromSource(source));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(peer->Widget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(peer->Widget(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(target.own, (UiBytes{7, 0, 0, 0}));
    EXPECT_EQ(target.text, "Salt marsh birds");
    // Text alone from another program is left to the window's own handling.
    QMimeData plain;
    plain.setText("from elsewhere");
    QDropEvent other(QPointF(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    target.text.clear();
    QApplication::sendEvent(peer->Widget(), &other);
    EXPECT_EQ(target.text, "");
    target.Revoke();
    window.DestroyWindow();
}

} // namespace
