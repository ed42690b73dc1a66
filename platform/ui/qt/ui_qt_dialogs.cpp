// Peers of dialogs: a modal or modeless dialog is a top-level Qt dialog window over
// its owner (transient for it, not its Qt child: a modal loop disables the owner, and a
// Qt child would be disabled with it), drawn in the dialog font with its controls placed from the template's
// dialog units; a dialog inside another window (a property page) is a plain
// container. Enter and Escape go through the layer's dialog keys, so the default
// button and Cancel behave as the dialog's code expects.
#include "ui_qt_peer.h"
#include "ui_qt_text.h"

#include "ui_dialog.h"
#include "ui_input.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

constexpr DWORD kSizingBorder = 0x00040000; // the window style of a resizable window

class DialogPeer : public UiQtPeer {
public:
    DialogPeer(CDialog &dlg, QWidget *w) : UiQtPeer(dlg, w), m_dlg(dlg) {
        int size = 8;
        if (const UiDlgTemplate *tpl = UiDialogTemplates::Instance().Find(dlg.GetTemplateId()))
            size = tpl->fontSize;
        if (IsTopLevel()) {
            w->setFont(UiQtDialogFont(size));
            w->setWindowFlags(Qt::Dialog);
            if (UiQtPeer *owner = UiQtPeer::Of(dlg.GetSafeOwner()))
                m_over = owner->Widget()->window();
        }
    }

protected:
    void OnGeometry() override {
        // A dialog without a sizing border keeps the size its code gives it: a person
        // cannot stretch it away from its controls, and it offers no maximise box.
        if (IsTopLevel() && m_placed && !(m_wnd.GetStyle() & kSizingBorder)) {
            const QSize size = ToScreen(PlacedRect()).size();
            if (size.width() > 0 && size.height() > 0)
                m_widget->setFixedSize(size);
        }
        UiQtPeer::OnGeometry();
    }

    void OnStyle() override {
        UiQtPeer::OnStyle();
        // A sizable dialog can be maximised from its title bar too.
        if (IsTopLevel() && (m_wnd.GetStyle() & kSizingBorder) && !m_widget->isVisible() &&
            !(m_widget->windowFlags() & Qt::WindowMaximizeButtonHint))
            m_widget->setWindowFlags(m_widget->windowFlags() | Qt::WindowMaximizeButtonHint);
        // A dialog that got its sizing border after it was built (its initialisation, or the
        // layer for a dialog with a list) loses the fixed size it was given.
        if (IsTopLevel() && (m_wnd.GetStyle() & kSizingBorder) &&
            m_widget->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
            m_widget->setMinimumSize(0, 0);
            m_widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            OnGeometry();
        }
    }

    void OnVisibility() override {
        if (IsTopLevel() && (m_wnd.GetStyle() & WS_VISIBLE) && !m_widget->isVisible()) {
            m_widget->setWindowModality(m_dlg.IsModalLoopRunning() ? Qt::ApplicationModal : Qt::NonModal);
            // The dialog stays over the window that owns it.
            if (m_over && m_over->windowHandle()) {
                m_widget->winId();
                m_widget->windowHandle()->setTransientParent(m_over->windowHandle());
            }
            CRect r;
            m_wnd.GetWindowRect(&r);
            if (!r.left && !r.top)
                Center();
        }
        UiQtPeer::OnVisibility();
    }

    bool OnEvent(QEvent *e) override {
        if (e->type() == QEvent::KeyPress && IsTopLevel()) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
                UINT vk = k->key() == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN;
                FromUser([this, vk] {
                    CWnd *focus = CWnd::GetFocus();
                    UiInput::PressKey(vk, 0, focus && m_dlg.IsChild(focus) ? focus : &m_dlg);
                });
                return true;
            }
        }
        return UiQtPeer::OnEvent(e);
    }

private:
    void Center() {
        QWidget *over = m_over;
        QRect area = over && over->isVisible() ? over->frameGeometry()
                     : m_widget->screen()      ? m_widget->screen()->availableGeometry()
                                               : QRect();
        if (area.isValid())
            m_widget->move(area.center() - QPoint(m_widget->width() / 2, m_widget->height() / 2));
    }
    CDialog &m_dlg;
    QPointer<QWidget> m_over; // the owner's window, while it lives
};

} // namespace

std::unique_ptr<UiQtPeer> UiQtCreateDialogPeer(CWnd &wnd) {
    auto *dlg = DynamicDowncast<CDialog>(&wnd);
    if (!dlg)
        return nullptr;
    return std::make_unique<DialogPeer>(*dlg, new QWidget);
}
