// Qt drags of the program's data sources, started from grids by the mouse, and drops of
// the program's own formats on its drop targets.
#include "ui_qt_drag.h"

#include "ui_qt_clipboard.h"
#include "ui_qt_peer.h"

#include "ui_context.h"
#include "ui_dataobject.h"
#include "ui_grid.h"
#include "ui_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace {

DWORD EffectOf(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

DWORD RunQtDrag(const std::shared_ptr<COleDataSource> &data, DWORD allowed) {
    QWidget *from = QApplication::widgetAt(QCursor::pos());
    if (!from)
        from = QApplication::activeWindow();
    if (!from || !data)
        return DROPEFFECT_NONE;
    Qt::DropActions actions;
    if (allowed & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (allowed & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (!actions)
        return DROPEFFECT_NONE;
    // The drag belongs to the widget under the mouse; Qt deletes it when it is over.
    auto *drag = new QDrag(from);
    drag->setMimeData(UiQtMimeFromSource(*data));
    return EffectOf(drag->exec(actions, allowed & DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction));
}

// The peer of a widget or of the nearest widget above it that has one.
UiQtPeer *PeerAbove(QWidget *w) {
    for (; w; w = w->parentWidget())
        if (UiQtPeer *peer = UiQtPeer::OfWidget(w); peer && peer->Alive())
            return peer;
    return nullptr;
}

DWORD KeysOf(Qt::KeyboardModifiers mods) {
    return MK_LBUTTON | (mods & Qt::ControlModifier ? MK_CONTROL : 0) |
           (mods & Qt::ShiftModifier ? MK_SHIFT : 0);
}

class DragWatcher : public QObject {
public:
    bool eventFilter(QObject *obj, QEvent *e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            OnPress(obj, static_cast<QMouseEvent *>(e));
            return false;
        case QEvent::MouseMove:
            return OnMove(static_cast<QMouseEvent *>(e));
        case QEvent::MouseButtonRelease:
            m_view = nullptr;
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return OnOwnDrop(obj, static_cast<QDropEvent *>(e));
        case QEvent::DragLeave:
            if (m_dropTarget)
                if (COleDropTarget *target = UiDragDrop::Instance().TargetOf(m_dropTarget))
                    target->OnDragLeave(CWnd::FromHandle(m_dropTarget));
            m_dropTarget = 0;
            return false;
        default:
            return false;
        }
    }

private:
    // A left press on a selected row of a grid that allows drags may become a drag.
    void OnPress(QObject *obj, QMouseEvent *e) {
        m_view = nullptr;
        auto *w = qobject_cast<QWidget *>(obj);
        auto *view = w ? qobject_cast<QAbstractItemView *>(w->parentWidget()) : nullptr;
        if (e->button() != Qt::LeftButton || (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) ||
            !view || view->viewport() != w)
            return;
        UiQtPeer *peer = UiQtPeer::OfWidget(view);
        auto *grid = peer && peer->Alive() ? dynamic_cast<CGXGridCore *>(&peer->Wnd()) : nullptr;
        if (!grid || !UiDragDrop::Instance().IsDragAllowedFrom(peer->Wnd().GetSafeHwnd()))
            return;
        const QModelIndex at = view->indexAt(e->position().toPoint());
        if (!at.isValid())
            return;
        const auto rows = grid->GetSelectedRows();
        if (std::find(rows.begin(), rows.end(), static_cast<ROWCOL>(at.row()) + 1) == rows.end())
            return;
        m_view = view;
        m_hwnd = peer->Wnd().GetSafeHwnd();
        m_press = e->globalPosition().toPoint();
    }

    bool OnMove(QMouseEvent *e) {
        if (!m_view || !(e->buttons() & Qt::LeftButton))
            return false;
        if ((e->globalPosition().toPoint() - m_press).manhattanLength() < QApplication::startDragDistance())
            return true; // the view would start selecting rows meanwhile
        QPointer<QAbstractItemView> view = m_view;
        const HWND hwnd = m_hwnd;
        m_view = nullptr;
        auto *grid = dynamic_cast<CGXGridCore *>(CWnd::FromHandle(hwnd));
        if (!grid)
            return false;
        grid->StartDrag();
        // The drag took the button's release: the view ends its press away from its
        // items, so that the selection that was dragged stays, and shows the grid again.
        if (view) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &release);
            if (UiQtPeer *peer = UiQtPeer::OfWidget(view); peer && peer->Alive())
                peer->Update(UiPeerChange::Content);
        }
        return true;
    }

    // Data with the program's own formats goes whole to the window's drop target (the
    // windows' own handling sees only text and rich text).
    bool OnOwnDrop(QObject *obj, QDropEvent *e) {
        const QMimeData *mime = e->mimeData();
        auto *w = qobject_cast<QWidget *>(obj);
        if (!mime || !w || !UiQtMimeHasOwnFormats(*mime))
            return false;
        UiQtPeer *peer = PeerAbove(w);
        COleDropTarget *target = peer ? UiDragDrop::Instance().TargetOf(peer->Wnd().GetSafeHwnd()) : nullptr;
        if (!target)
            return false;
        CWnd *wnd = &peer->Wnd();
        const QPoint inPeer = w->mapTo(peer->Widget(), e->position().toPoint());
        const CRect at = peer->FromScreen(QRect(inPeer, QSize(1, 1)));
        const CPoint pt{at.left, at.top};
        COleDataObject data;
        data.Attach(UiQtSourceFromMime(*mime));
        const DWORD keys = KeysOf(e->modifiers());
        DWORD effect = DROPEFFECT_NONE;
        if (e->type() == QEvent::Drop) {
            effect = keys & MK_CONTROL ? DROPEFFECT_COPY : target->OnDragOver(wnd, &data, keys, pt);
            if (effect == DROPEFFECT_NONE || !target->OnDrop(wnd, &data, effect, pt))
                effect = DROPEFFECT_NONE;
            m_dropTarget = 0;
        } else {
            effect = e->type() == QEvent::DragEnter ? target->OnDragEnter(wnd, &data, keys, pt)
                                                    : target->OnDragOver(wnd, &data, keys, pt);
            m_dropTarget = peer->Wnd().GetSafeHwnd();
        }
        if (effect == DROPEFFECT_NONE) {
            e->ignore();
        } else {
            e->setDropAction(effect & DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
            e->accept();
        }
        return true;
    }

    QPointer<QAbstractItemView> m_view;
    HWND m_hwnd = 0;
    QPoint m_press;
    HWND m_dropTarget = 0;
};

} // namespace

void UiQtInstallDrag() {
    UiDragDrop::Instance().SetSystemDrag(RunQtDrag);
    // A window with a drop target takes drags from other programs too.
    UiDragDrop::Instance().SetTargetListener([](HWND hwnd) {
        if (UiQtPeer *peer = UiQtPeer::Of(CWnd::FromHandle(hwnd)); peer && peer->Widget())
            peer->Widget()->setAcceptDrops(true);
    });
    static DragWatcher *watcher = nullptr;
    if (!watcher && qApp) {
        watcher = new DragWatcher;
        qApp->installEventFilter(watcher);
    }
}
