// Peers of frames and their parts: the main frame as a QMainWindow (MDI area,
// menu bar from the frame's menu resource, tool bars, status bar, accelerators),
// child frames as MDI sub-windows, views that paint through OnDraw, and plain
// containers such as splitters.
#include "ui_qt_backend.h"
#include "ui_qt_peer.h"
#include "ui_qt_print.h"
#include "ui_qt_text.h"

#include "ui_ctrlbars.h"
#include "ui_frame.h"
#include "ui_input.h"
#include "ui_menu.h"
#include "ui_pointer.h"
#include "ui_print.h"
#include "ui_strings.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

bool IsPane(const CWnd &w) {
    return DynamicDowncast<CView>(const_cast<CWnd *>(&w)) ||
           (w.GetDlgCtrlID() >= AFX_IDW_PANE_FIRST && w.GetDlgCtrlID() <= AFX_IDW_PANE_LAST);
}

// A frame's client area: views and splitters fill it, and follow its size.
// A frame with one pane (a view or a splitter) has it fill the area; a frame with
// several lays them out itself when it is sized.
class ClientArea : public QWidget {
public:
    explicit ClientArea(CWnd &frame) : m_frame(frame), m_hwnd(frame.GetSafeHwnd()) {}
    void FitPanes() {
        if (UiContext::Get().FromHandle(m_hwnd) != &m_frame)
            return;
        CRect full{0, 0, width(), height()};
        std::vector<CWnd *> panes;
        for (CWnd *c : m_frame.GetChildren())
            if (IsPane(*c))
                panes.push_back(c);
        if (panes.size() != 1)
            return;
        CRect now;
        panes[0]->GetWindowRect(&now);
        CPoint origin;
        m_frame.ClientToScreen(&origin);
        if (now.left != origin.x || now.top != origin.y || now.Width() != full.Width() ||
            now.Height() != full.Height())
            panes[0]->MoveWindow(full);
    }
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *) override {
        FitPanes();
        if (onResize)
            onResize();
    }

private:
    CWnd &m_frame;
    HWND m_hwnd;
};

// The prompt of a command, shown in the status bar while the mouse is on its menu
// entry or button: the part of its string before the tip ("prompt\ntip").
QString CommandPrompt(UINT id) {
    const std::string s = CStringTable::Instance().Get(id);
    return UiQtFromCp1252(s.substr(0, s.find('\n')));
}

// The tool bar button of a command in the main window a menu belongs to, or null.
QAction *ToolBarAction(QMenu *menu, UINT id) {
    QWidget *w = menu;
    while (w && !qobject_cast<QMainWindow *>(w))
        w = w->parentWidget();
    if (!w)
        return nullptr;
    for (QToolBar *bar : w->findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && a->property("vlCmd").toUInt() == id && !a->icon().isNull())
                return a;
    return nullptr;
}

// Fills a QMenu from a menu resource; each popup asks the frame's command route for
// its items' states just before it shows.
void FillMenu(QMenu *menu, const CMenu &src, CFrameWnd &frame, HWND frameHwnd, QObject *ctx) {
    for (const CMenu::Item &item : src.Items()) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (item.popup) {
            QMenu *sub = menu->addMenu(UiQtFromCp1252(item.text));
            FillMenu(sub, *item.popup, frame, frameHwnd, ctx);
        } else {
            QAction *a = menu->addAction(UiQtFromCp1252(item.text));
            a->setData(item.id);
            a->setStatusTip(CommandPrompt(item.id));
            if (QAction *button = ToolBarAction(menu, item.id)) {
                a->setIcon(button->icon());
                a->setProperty("vlIconSource", button->property("vlIconSource"));
            }
            UINT id = item.id;
            QObject::connect(a, &QAction::triggered, ctx, [&frame, frameHwnd, id] {
                if (UiContext::Get().FromHandle(frameHwnd) == &frame)
                    frame.SendMessage(WM_COMMAND, id, 0);
            });
        }
    }
    const bool windowList = src.IsWindowListMenu();
    QObject::connect(menu, &QMenu::aboutToShow, ctx, [menu, &frame, frameHwnd, ctx, windowList] {
        if (UiContext::Get().FromHandle(frameHwnd) != &frame)
            return;
        // The window menu ends with the frame's list of open windows as they are now.
        if (auto *mdi = windowList ? DynamicDowncast<CMDIFrameWnd>(&frame) : nullptr) {
            for (QAction *a : menu->actions())
                if (a->property("vlWindowList").toBool()) {
                    menu->removeAction(a);
                    a->deleteLater();
                }
            const std::vector<CMDIFrameWnd::WindowListEntry> list = mdi->GetWindowList();
            if (!list.empty())
                menu->addSeparator()->setProperty("vlWindowList", true);
            for (const CMDIFrameWnd::WindowListEntry &e : list) {
                QAction *a = menu->addAction(UiQtFromCp1252(e.text));
                a->setData(e.id);
                a->setProperty("vlWindowList", true);
                const UINT id = e.id;
                QObject::connect(a, &QAction::triggered, ctx, [&frame, frameHwnd, id] {
                    if (UiContext::Get().FromHandle(frameHwnd) == &frame)
                        frame.SendMessage(WM_COMMAND, id, 0);
                });
            }
        }
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || a->menu() || !a->data().isValid())
                continue;
            UiCommandState st = frame.GetCommandState(a->data().toUInt());
            if (a->icon().isNull())
                if (QAction *button = ToolBarAction(menu, a->data().toUInt())) {
                    a->setIcon(button->icon());
                    a->setProperty("vlIconSource", button->property("vlIconSource"));
                }
            a->setEnabled(st.enabled);
            a->setCheckable(st.check != 0);
            a->setChecked(st.check != 0);
            if (st.textSet)
                a->setText(UiQtFromCp1252(st.text));
        }
    });
}

class ViewWidget : public QWidget {
public:
    explicit ViewWidget(CView &view) : m_view(view), m_hwnd(view.GetSafeHwnd()) {
        setAutoFillBackground(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // A person's mouse and keys reach the view as the messages its handlers expect.
    void mousePressEvent(QMouseEvent *e) override { Mouse(e, WM_LBUTTONDOWN); }
    void mouseReleaseEvent(QMouseEvent *e) override { Mouse(e, WM_LBUTTONUP); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { Mouse(e, WM_LBUTTONDBLCLK); }
    void contextMenuEvent(QContextMenuEvent *e) override {
        if (!Alive())
            return;
        QPoint g = e->globalPos();
        m_view.SendMessage(WM_CONTEXTMENU, m_view.GetSafeHwnd(), MakePointParam(CPoint{g.x(), g.y()}));
    }
    void keyPressEvent(QKeyEvent *e) override {
        if (!Alive())
            return;
        UINT vk = 0, mods = 0;
        bool key = UiQtTranslateKey(*e, vk, mods);
        if (key)
            UiInput::PressKey(vk, mods, &m_view);
        // Typed characters (not shortcuts) also arrive as characters.
        if (Alive() && !(mods & (UI_MOD_CONTROL | UI_MOD_ALT)) && !e->text().isEmpty() &&
            e->text()[0].isPrint())
            UiInput::TypeText(UiQtToCp1252(e->text()), &m_view);
        if (!key && e->text().isEmpty())
            e->ignore();
    }
    void paintEvent(QPaintEvent *) override {
        if (UiContext::Get().FromHandle(m_hwnd) != &m_view)
            return;
        CDC dc(CDC::Screen);
        m_view.OnDraw(&dc);
        QPainter p(this);
        for (const UiPage &page : dc.GetPages())
            UiQtPaintPage(p, page, 1.0);
    }

private:
    bool Alive() const { return UiContext::Get().FromHandle(m_hwnd) == &m_view; }
    void Mouse(QMouseEvent *e, UINT message) {
        if (e->button() != Qt::LeftButton || !Alive())
            return;
        Qt::KeyboardModifiers m = e->modifiers();
        WPARAM flags =
            MK_LBUTTON | (m & Qt::ControlModifier ? MK_CONTROL : 0) | (m & Qt::ShiftModifier ? MK_SHIFT : 0);
        QPoint p = e->position().toPoint();
        if (message == WM_LBUTTONDOWN)
            setFocus(Qt::MouseFocusReason);
        m_view.SendMessage(message, flags, MakePointParam(CPoint{p.x(), p.y()}));
    }
    CView &m_view;
    HWND m_hwnd;
};

// The tool-bar area of a docking side and back.
Qt::ToolBarArea AreaOfSide(DWORD side) {
    switch (side) {
    case CBRS_ALIGN_LEFT:
        return Qt::LeftToolBarArea;
    case CBRS_ALIGN_RIGHT:
        return Qt::RightToolBarArea;
    case CBRS_ALIGN_BOTTOM:
        return Qt::BottomToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

DWORD SideOfArea(Qt::ToolBarArea area) {
    switch (area) {
    case Qt::LeftToolBarArea:
        return CBRS_ALIGN_LEFT;
    case Qt::RightToolBarArea:
        return CBRS_ALIGN_RIGHT;
    case Qt::BottomToolBarArea:
        return CBRS_ALIGN_BOTTOM;
    case Qt::TopToolBarArea:
        return CBRS_ALIGN_TOP;
    default:
        return 0;
    }
}

class MainFramePeer : public UiQtPeer {
public:
    MainFramePeer(CFrameWnd &frame, QMainWindow *win) : UiQtPeer(frame, win), m_frame(frame), m_win(win) {
        if (DynamicDowncast<CMDIFrameWnd>(&frame)) {
            m_mdi = new QMdiArea(win);
            m_mdi->setViewMode(QMdiArea::SubWindowView);
            // A window that hides or closes hands over to the one used before it, as the
            // frame itself decides (CMDIFrameWnd::FindNextActive).
            m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
            win->setCentralWidget(m_mdi);
            m_areaHook.filter = [this](QEvent *e) {
                if (e->type() == QEvent::Resize) {
                    auto *resize = static_cast<QResizeEvent *>(e);
                    FollowArea(resize->oldSize(), resize->size());
                }
                return false;
            };
            m_mdi->viewport()->installEventFilter(&m_areaHook);
            QObject::connect(m_mdi, &QMdiArea::subWindowActivated, Ctx(), [this](QMdiSubWindow *sub) {
                if (m_updating || !sub)
                    return;
                FromUser([this, sub] {
                    for (CMDIChildWnd *c : static_cast<CMDIFrameWnd &>(m_frame).GetMDIChildren())
                        if (UiQtPeer *p = UiQtPeer::Of(c);
                            p && p->Widget() == sub &&
                            static_cast<CMDIFrameWnd &>(m_frame).MDIGetActive() != c)
                            c->MDIActivate();
                    RefreshMenus();
                });
            });
        } else {
            m_client = new ClientArea(frame);
            win->setCentralWidget(m_client);
        }
        win->menuBar()->installEventFilter(Ctx());
        m_menuId = frame.GetResourceId() + 1; // differs, so that the first refresh builds
        RefreshMenus();
    }

    QWidget *Container() override { return m_mdi ? static_cast<QWidget *>(m_mdi) : m_client; }

    void AdoptChild(UiQtPeer &child) override {
        QWidget *w = child.Widget();
        if (auto *bar = qobject_cast<QToolBar *>(w)) {
            child.m_placed = false;
            auto *model = DynamicDowncast<CToolBar>(&child.Wnd());
            m_win->addToolBar(AreaOfSide(model ? model->GetDockSide() : CBRS_ALIGN_TOP), bar);
        } else if (auto *status = qobject_cast<QStatusBar *>(w)) {
            child.m_placed = false;
            m_win->setStatusBar(status);
        } else if (auto *sub = qobject_cast<QMdiSubWindow *>(w); sub && m_mdi) {
            m_mdi->addSubWindow(sub);
        } else {
            w->setParent(Container());
            if (m_client && IsPane(child.Wnd()))
                QTimer::singleShot(0, Ctx(), [this] {
                    if (Alive())
                        m_client->FitPanes();
                });
        }
    }

    // Shows the menu of the active child frame's resource when it has one, else the
    // main frame's own.
    void RefreshMenus() {
        UINT id = m_frame.GetResourceId();
        if (auto *mdi = DynamicDowncast<CMDIFrameWnd>(&m_frame))
            if (CMDIChildWnd *active = mdi->MDIGetActive())
                if (UiMenuTemplates::Instance().Find(active->GetResourceId()))
                    id = active->GetResourceId();
        // Frames often register their menu while they are being created, after this
        // peer was made: the bar is built again once the resource appears.
        const CMenu *menu = UiMenuTemplates::Instance().Find(id);
        if (id == m_frame.GetResourceId())
            if (const CMenu *own = UiMenuTemplates::Instance().ShownMenu(m_hwnd))
                menu = own;
        if (id == m_menuId && menu == m_menu)
            return;
        m_menuId = id;
        m_menu = menu;
        QMenuBar *bar = m_win->menuBar();
        bar->clear();
        if (!menu)
            return;
        for (const CMenu::Item &item : menu->Items()) {
            if (item.popup) {
                QMenu *sub = bar->addMenu(UiQtFromCp1252(item.text));
                FillMenu(sub, *item.popup, m_frame, m_hwnd, Ctx());
            } else if (!(item.flags & MF_SEPARATOR)) {
                QAction *a = bar->addAction(UiQtFromCp1252(item.text));
                UINT cmd = item.id;
                QObject::connect(a, &QAction::triggered, Ctx(), [this, cmd] {
                    FromUser([this, cmd] { m_frame.SendMessage(WM_COMMAND, cmd, 0); });
                });
            }
        }
    }

protected:
    // The frame's active child changed (or its menus): the screen shows that child active.
    void OnContent() override {
        RefreshMenus();
        auto *mdi = DynamicDowncast<CMDIFrameWnd>(&m_frame);
        CMDIChildWnd *active = mdi && m_mdi ? mdi->MDIGetActive() : nullptr;
        UiQtPeer *peer = active ? UiQtPeer::Of(active) : nullptr;
        auto *sub = peer ? qobject_cast<QMdiSubWindow *>(peer->Widget()) : nullptr;
        if (sub && sub->isVisible() && m_mdi->activeSubWindow() != sub)
            m_mdi->setActiveSubWindow(sub);
    }
    void OnVisibility() override {
        RefreshMenus();
        UiQtPeer::OnVisibility();
    }
    // A modal dialog disables the window while it runs; Qt then forgets the window's
    // focus and, enabled again, gives it to the first child window, whose frame would
    // come forward. The focus goes back where it was, in the frame that was active.
    void OnEnabled() override {
        const bool enable = m_wnd.IsWindowEnabled() != FALSE;
        if (!enable && m_win->isEnabled())
            m_lastFocus = m_win->focusWidget();
        UiQtPeer::OnEnabled();
        if (enable) {
            // The widget that had the focus may have been hidden meanwhile (a list tab
            // replaced by the one the dialog opened): the focus then goes to the window
            // that has it now, else to the active child's view, never to a first child.
            QWidget *back = m_lastFocus && m_lastFocus->isVisible() && m_lastFocus->window() == m_win
                                ? m_lastFocus.data()
                                : nullptr;
            if (!back)
                back = FocusInActiveChild();
            if (back)
                back->setFocus(Qt::ActiveWindowFocusReason);
            m_lastFocus = nullptr;
        }
    }

    bool OnEvent(QEvent *e) override {
        if (e->type() == QEvent::KeyPress) {
            // Keys no child took: accelerators and the frame's own keys.
            UINT vk = 0, mods = 0;
            if (UiQtTranslateKey(*static_cast<QKeyEvent *>(e), vk, mods) &&
                (mods & (UI_MOD_CONTROL | UI_MOD_ALT) || (vk >= VK_F1 && vk <= VK_F1 + 11))) {
                FromUser(
                    [this, vk, mods] { UiInput::PressKey(vk, mods, CWnd::GetFocus() ? nullptr : &m_frame); });
                return true;
            }
        }
        if (e->type() == QEvent::MouseButtonPress)
            RefreshMenus(); // the menu bar is about to open a menu
        if (!m_fitted &&
            (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize))
            QTimer::singleShot(kFrameSettleMs, Ctx(), [this] {
                if (Alive())
                    FitOnScreen();
            });
        return UiQtPeer::OnEvent(e);
    }

private:
    static constexpr int kFrameSettleMs = 60; // the window manager's frame and place arrive together

    // The frame's place and size are its own area's, and the window manager puts its title
    // and border around them, so a main window sized to the screen would stand partly off
    // it. Once the window manager has framed the window (the first time its frame differs
    // from its own area), a normal window that does not fit the screen's free area is
    // moved and shrunk into it, through the frame, which keeps the new place. Later places
    // are the person's own.
    void FitOnScreen() {
        if (m_fitted || !m_win->isVisible())
            return;
        const QRect own = m_win->geometry(), outer = m_win->frameGeometry();
        if (own == outer)
            return; // not framed yet, or no window manager frames it
        m_fitted = true;
        QScreen *screen = m_win->screen();
        if (!screen ||
            (m_win->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            return;
        const QRect free = screen->availableGeometry();
        if (free.contains(outer))
            return;
        const QSize frame = outer.size() - own.size();
        const QSize size = outer.size().boundedTo(free.size());
        const QPoint at(std::clamp(outer.left(), free.left(), free.right() + 1 - size.width()),
                        std::clamp(outer.top(), free.top(), free.bottom() + 1 - size.height()));
        const QSize inner = size - frame;
        // One change of place and size, so that no one sees the window half moved; the
        // frame then learns it.
        m_win->setGeometry(QRect(at + (own.topLeft() - outer.topLeft()), inner));
        FromUser([this, at, inner] {
            m_frame.MoveWindow(CRect{at.x(), at.y(), at.x() + inner.width(), at.y() + inner.height()});
        });
    }

    // A child window that covers the whole window area keeps covering it when the area
    // changes size: the window manager maximises a main window some time after it was
    // shown, when the windows opened at the start have taken the area's first size, and
    // a person may size the main window later. Other children keep their places.
    void FollowArea(const QSize &before, const QSize &now) {
        if (!before.isValid() || before == now)
            return;
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (!(sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) &&
                sub->geometry() == QRect(QPoint(0, 0), before))
                sub->setGeometry(QRect(QPoint(0, 0), now));
    }
    // The visible widget of the layer's focus window when it lies in this window, else
    // that of the active child's active view (null when neither shows).
    QWidget *FocusInActiveChild() const {
        auto shownHere = [this](CWnd *w) -> QWidget * {
            UiQtPeer *peer = w ? UiQtPeer::Of(w) : nullptr;
            QWidget *widget = peer ? peer->Widget() : nullptr;
            return widget && widget->isVisible() && widget->window() == m_win ? widget : nullptr;
        };
        if (QWidget *w = shownHere(CWnd::GetFocus()))
            return w;
        auto *mdi = DynamicDowncast<CMDIFrameWnd>(&m_frame);
        CMDIChildWnd *active = mdi ? mdi->MDIGetActive() : nullptr;
        return active ? shownHere(active->GetActiveView()) : nullptr;
    }

    CFrameWnd &m_frame;
    QMainWindow *m_win;
    QMdiArea *m_mdi = nullptr;
    UiQtHook m_areaHook;   // the window area's size changes
    bool m_fitted = false; // the first framed place was checked against the screen
    QPointer<QWidget> m_lastFocus;
    ClientArea *m_client = nullptr;
    UINT m_menuId = 0;
    const CMenu *m_menu = nullptr;
};

class ChildFramePeer : public UiQtPeer {
public:
    ChildFramePeer(CMDIChildWnd &frame, QMdiSubWindow *sub) : UiQtPeer(frame, sub), m_frame(frame) {
        // Bars and the client area are laid out as in the main frame: a main window
        // inside the sub-window holds the tool bars at their sides, the status bar at
        // the bottom and the client area, which views and splitters fill, between them.
        // The frame's window is its client area: the code of a frame lays its panes
        // out in its whole rectangle, which on screen lies below the sub-window's
        // title and bars. A person's sizing, moving and maximizing are reported back.
        m_inner = new QMainWindow;
        m_inner->setWindowFlags(Qt::Widget);
        m_client = new ClientArea(frame);
        m_client->onResize = [this] { ClientResized(); };
        m_inner->setCentralWidget(m_client);
        sub->setWidget(m_inner);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        // The program has no icon of its own yet; a blank one keeps the toolkit's logo away.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        sub->setWindowIcon(QIcon(blank));
    }
    ~ChildFramePeer() override { RefreshMain(); }
    QWidget *Container() override { return m_client; }
    // The size of the frame's rectangle at which the sub-window fills its window area's
    // viewport; invalid outside a window area.
    QSize FillSize() const {
        auto *sub = qobject_cast<QMdiSubWindow *>(m_widget.data());
        QMdiArea *area = sub ? sub->mdiArea() : nullptr;
        if (!area)
            return {};
        return area->viewport()->size() - Decoration();
    }
    void AdoptChild(UiQtPeer &child) override {
        QWidget *w = child.Widget();
        if (auto *bar = qobject_cast<QToolBar *>(w)) {
            child.m_placed = false;
            auto *model = DynamicDowncast<CToolBar>(&child.Wnd());
            const Qt::ToolBarArea area = AreaOfSide(model ? model->GetDockSide() : CBRS_ALIGN_TOP);
            // A document window's bars are not docked by hand: each takes a row of its own.
            for (QToolBar *other : m_inner->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
                if (other != bar && m_inner->toolBarArea(other) == area) {
                    m_inner->addToolBarBreak(area);
                    break;
                }
            m_inner->addToolBar(area, bar);
            return;
        }
        if (auto *status = qobject_cast<QStatusBar *>(w)) {
            child.m_placed = false;
            m_inner->setStatusBar(status);
            return;
        }
        w->setParent(m_client);
        if (IsPane(child.Wnd()))
            QTimer::singleShot(0, Ctx(), [this] {
                if (Alive())
                    m_client->FitPanes();
            });
    }

protected:
    void OnText() override { m_widget->setWindowTitle(UiQtFromCp1252(m_frame.GetWindowText())); }
    void OnVisibility() override {
        UiQtPeer::OnVisibility();
        // Maximized or restored by the program (its saved placement).
        const DWORD style = m_wnd.GetStyle();
        if ((style & WS_VISIBLE) && (style & WS_MAXIMIZE) && !m_widget->isMaximized()) {
            // The window area gives back the geometry it had when maximized: that of
            // the window's normal placement, which its code may have set meanwhile.
            WINDOWPLACEMENT wp{};
            if (m_wnd.GetWindowPlacement(&wp) && wp.rcNormalPosition.Width() > 0 &&
                wp.rcNormalPosition.Height() > 0) {
                const CRect &n = wp.rcNormalPosition;
                m_widget->setGeometry(
                    QRect(QPoint(n.left, n.top), QSize(n.Width(), n.Height()) + Decoration()));
            }
            m_widget->showMaximized();
        } else if ((style & WS_VISIBLE) && !(style & (WS_MAXIMIZE | WS_MINIMIZE)) && m_widget->isMaximized())
            m_widget->showNormal();
        RefreshMain();
    }
    void OnGeometry() override {
        const QSize deco = Decoration();
        if (!m_dying) {
            const CSize min = m_wnd.GetMinTrackSize();
            if (min.cx > 0 || min.cy > 0)
                m_widget->setMinimumSize(QSize(min.cx, min.cy) + deco);
            LimitSize(m_widget->windowState());
        }
        if (m_widget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
            return; // the window area places it
        const CRect r = PlacedRect();
        m_widget->setGeometry(QRect(QPoint(r.left, r.top), QSize(r.Width(), r.Height()) + deco));
    }
    bool OnEvent(QEvent *e) override {
        switch (e->type()) {
        case QEvent::Close:
            e->ignore();
            QTimer::singleShot(0, Ctx(), [this] { FromUser([this] { m_frame.ClickCloseBox(); }); });
            return true;
        case QEvent::Move:
            // Moved by a person: the place only. Its size comes from its client area,
            // which may not be laid out yet (a window restored from maximized is moved
            // before its client area leaves the maximized size).
            if (!m_updating && m_widget->isVisible() &&
                !(m_widget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
                Report(false);
            return false;
        case QEvent::WindowStateChange:
            // Maximized, minimized or restored: the state only. The window area places
            // and sizes the window after this event; its client area reports the size.
            // The largest size a person may give the window is lifted before the
            // window area maximizes it, and set again once it has given back the
            // normal geometry.
            if (m_widget->windowState() & Qt::WindowMaximized)
                LimitSize(m_widget->windowState());
            else
                QTimer::singleShot(0, Ctx(), [this] {
                    if (Alive())
                        LimitSize(m_widget->windowState());
                });
            if (!m_updating)
                FromUser([this] { FollowState(); });
            return false;
        default:
            return UiQtPeer::OnEvent(e);
        }
    }

private:
    // The sub-window's title, frame and bars around the client area of the normal
    // window: measured whenever it is laid out; until then estimated from the style.
    QSize Decoration() const {
        if (m_deco.isValid())
            return m_deco;
        const QStyle *st = m_widget->style();
        const int frame = st->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_widget);
        int h = st->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_widget) + frame;
        for (QToolBar *bar : m_inner->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
            if (!bar->isHidden() && m_inner->toolBarArea(bar) == Qt::TopToolBarArea)
                h += bar->sizeHint().height();
        if (QStatusBar *status = m_inner->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
            status && !status->isHidden())
            h += status->sizeHint().height();
        return QSize(2 * frame, h);
    }
    // The largest size of the normal window (its maximum tracking size); a maximized
    // one fills the window area.
    void LimitSize(Qt::WindowStates state) {
        QSize most(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (!(state & Qt::WindowMaximized)) {
            const CSize max = m_wnd.GetMaxTrackSize();
            const QSize deco = Decoration();
            if (max.cx > 0)
                most.setWidth(max.cx + deco.width());
            if (max.cy > 0)
                most.setHeight(max.cy + deco.height());
        }
        most = most.expandedTo(m_widget->minimumSize()); // the minimum wins where they cross
        if (m_widget->maximumSize() != most)
            m_widget->setMaximumSize(most);
    }
    void ClientResized() {
        if (!m_widget->isVisible() || !Alive())
            return;
        if (!(m_widget->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
            // The room the title, frame and bars take around the client area of a
            // normal window (a maximized one has no title or frame of its own). It
            // changes when a bar is shown or hidden.
            const bool first = !m_deco.isValid();
            m_deco = m_widget->size() - m_client->size();
            if (first) {
                // First layout on screen: the frame keeps the size it asked for, now
                // that the room its title and bars take is known.
                bool was = m_updating;
                m_updating = true;
                OnGeometry();
                m_updating = was;
                return;
            }
        }
        if (!m_updating && m_deco.isValid())
            Report(true);
    }
    // What a person did to the window: its place and, with withSize, the size of its
    // client area become the frame's (its normal placement unless maximized).
    void Report(bool withSize) {
        FromUser([this, withSize] {
            FollowState();
            if (!Alive())
                return;
            const CRect r = PlacedRect();
            const QPoint at = m_widget->pos();
            const QSize size = withSize ? m_client->size() : QSize(r.Width(), r.Height());
            CRect want{at.x(), at.y(), at.x() + size.width(), at.y() + size.height()};
            if (want.left != r.left || want.top != r.top || want.Width() != r.Width() ||
                want.Height() != r.Height())
                m_wnd.MoveWindow(want);
        });
    }
    void RefreshMain() {
        CMDIFrameWnd *main = m_frame.IsWindow() ? m_frame.GetMDIFrame() : nullptr;
        if (auto *p = dynamic_cast<MainFramePeer *>(UiQtPeer::Of(main)))
            p->RefreshMenus();
    }
    CMDIChildWnd &m_frame;
    QMainWindow *m_inner;
    ClientArea *m_client;
    QSize m_deco; // invalid until measured on screen
};

class ToolBarPeer : public UiQtPeer {
public:
    ToolBarPeer(CToolBar &bar, QToolBar *w) : UiQtPeer(bar, w), m_bar(bar), m_tb(w) {
        m_placed = false;
        w->setMovable(false);
        // A person dragging the bar off its dock or back: the bar learns where it is.
        QObject::connect(w, &QToolBar::topLevelChanged, Ctx(),
                         [this](bool floating) { FromUser([this, floating] { ReportPlace(floating); }); });
    }

    // A control the bar holds in a button's place (a combo box, a check box, a
    // label with the button's id) is shown in that place.
    void AdoptChild(UiQtPeer &child) override {
        QWidget *w = child.Widget();
        const UINT id = child.Wnd().GetDlgCtrlID();
        for (QAction *a : m_tb->actions())
            if (!a->isSeparator() && !a->property("vlControl").toBool() &&
                a->property("vlCmd").toUInt() == id) {
                child.m_placed = false;
                // The bar lays the control out. A button-like control keeps at least the
                // width the program gave it (a label takes what its text needs); a combo
                // box grows to its longest item, which can change.
                CRect r;
                child.Wnd().GetWindowRect(&r);
                if (r.Width() > 0 && !qobject_cast<QLabel *>(w))
                    w->setMinimumWidth(child.ToScreen(r).width());
                if (auto *combo = qobject_cast<QComboBox *>(w))
                    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                if (auto *label = qobject_cast<QLabel *>(w))
                    label->setWordWrap(false); // a bar's text stays on its one line
                QAction *slot = m_tb->insertWidget(a, w);
                slot->setProperty("vlCmd", id);
                slot->setProperty("vlControl", true);
                a->setVisible(false);
                a->setProperty("vlHeld", true);
                return;
            }
        w->setParent(m_tb);
    }

protected:
    // A bar of a child frame whose code places it itself leaves the frame's dock
    // for the client area, at the place the code gives it.
    void OnGeometry() override {
        CRect r;
        m_bar.GetWindowRect(&r);
        if (!m_ownPlace) {
            QMainWindow *dock = MainWindow();
            if (r.Width() <= 0 || r.Height() <= 0 || m_bar.IsFloating() || !dock || dock->isWindow())
                return;
            m_ownPlace = true;
            const bool shown = (m_bar.GetStyle() & WS_VISIBLE) != 0; // its frame may not be shown yet
            dock->removeToolBar(m_tb);
            m_tb->setParent(dock->centralWidget());
            m_tb->setVisible(shown);
            m_placed = true;
        }
        UiQtPeer::OnGeometry();
    }
    void OnStyle() override {
        UiQtPeer::OnStyle();
        DWORD sides = m_bar.GetDockingSides();
        m_tb->setMovable(sides != 0);
        m_tb->setFloatable(sides != 0);
        Qt::ToolBarAreas areas;
        for (DWORD side : {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM})
            if (sides & side)
                areas |= AreaOfSide(side);
        m_tb->setAllowedAreas(sides ? areas : Qt::AllToolBarAreas);
        QMainWindow *win = MainWindow();
        if (!win)
            return;
        bool shown = m_bar.IsWindowVisible();
        if (m_bar.IsFloating()) {
            if (!m_tb->isWindow()) {
                // Floating as the toolkit floats a bar a person drags off its dock.
                m_tb->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
                m_tb->move(m_bar.GetFloatPos().x, m_bar.GetFloatPos().y);
                m_tb->adjustSize();
                m_tb->setVisible(shown);
            }
            return;
        }
        Qt::ToolBarArea want = AreaOfSide(m_bar.GetDockSide());
        if (m_tb->isWindow() || win->toolBarArea(m_tb) != want) {
            if (m_tb->isWindow())
                m_tb->setWindowFlags(Qt::Widget);
            win->addToolBar(want, m_tb);
            m_tb->setVisible(shown);
        }
    }

    void OnContent() override {
        // A bar a person docked elsewhere on screen keeps the frame's record in step.
        if (QMainWindow *win = MainWindow(); win && !m_tb->isWindow() && !m_bar.IsFloating())
            if (DWORD side = SideOfArea(win->toolBarArea(m_tb)); side && side != m_bar.GetDockSide())
                m_bar.PlacedByPerson(side, false, CPoint{});
        std::vector<UINT> ids;
        for (int i = 0; i < m_bar.GetCount(); ++i)
            ids.push_back(m_bar.GetItemID(i));
        if (ids != m_ids) {
            m_ids = ids;
            m_tb->clear();
            for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
                if (ids[i] == ID_SEPARATOR) {
                    m_tb->addSeparator();
                    continue;
                }
                QAction *a = m_tb->addAction(QString());
                a->setProperty("vlCmd", ids[i]);
                QObject::connect(a, &QAction::triggered, Ctx(),
                                 [this, i] { FromUser([this, i] { m_bar.ClickButton(i); }); });
            }
        }
        QList<QAction *> actions;
        for (QAction *a : m_tb->actions())
            if (!a->property("vlControl").toBool())
                actions.push_back(a);
        for (int i = 0; i < actions.size() && i < m_bar.GetCount(); ++i) {
            if (actions[i]->isSeparator() || actions[i]->property("vlHeld").toBool())
                continue;
            // Texts may be registered after the bar was made; they are looked up each time.
            QString label = UiQtFromCp1252(ButtonLabel(m_bar.GetItemID(i)));
            if (actions[i]->text() != label) {
                actions[i]->setText(label);
                actions[i]->setToolTip(label);
                actions[i]->setStatusTip(CommandPrompt(m_bar.GetItemID(i)));
            }
            std::string iconKey = m_bar.GetButtonIconName(i) + '|' + m_bar.GetButtonGlyph(i) + '|' +
                                  std::to_string(m_bar.GetButtonBitmap(i));
            if (actions[i]->property("vlIcon").toString() != UiQtFromCp1252(iconKey)) {
                actions[i]->setProperty("vlIcon", UiQtFromCp1252(iconKey));
                const char *source = "";
                actions[i]->setIcon(ButtonIcon(m_bar.GetButtonIconName(i), m_bar.GetButtonBitmap(i),
                                               m_bar.GetButtonGlyph(i), source));
                actions[i]->setProperty("vlIconSource", QString::fromLatin1(source));
            }
            actions[i]->setEnabled(m_bar.IsButtonEnabled(i));
            actions[i]->setCheckable(m_bar.IsButtonChecked(i));
            actions[i]->setChecked(m_bar.IsButtonChecked(i));
        }
        // The idle pass that updates the bars is also when the active child changes.
        if (CWnd *parent = m_bar.GetParent())
            if (auto *p = dynamic_cast<MainFramePeer *>(UiQtPeer::Of(parent)))
                p->RefreshMenus();
    }

private:
    QMainWindow *MainWindow() const { return qobject_cast<QMainWindow *>(m_tb->parentWidget()); }
    void ReportPlace(bool floating) {
        QMainWindow *win = MainWindow();
        DWORD side = !floating && win ? SideOfArea(win->toolBarArea(m_tb)) : 0;
        QPoint at = m_tb->mapToGlobal(QPoint(0, 0));
        m_bar.PlacedByPerson(side, floating, CPoint{at.x(), at.y()});
    }
    // The desktop theme's icon of that name, else the program's shipped bitmap, else
    // the glyph drawn on a small tile.
    static QIcon ButtonIcon(const std::string &name, UINT bitmap, const std::string &glyph,
                            const char *&source) {
        if (!name.empty()) {
            QIcon themed = QIcon::fromTheme(QString::fromStdString(name));
            if (!themed.isNull()) {
                source = "theme";
                return themed;
            }
        }
        if (const QPixmap *shipped = bitmap ? UiQtBitmap(bitmap) : nullptr) {
            source = "bitmap";
            return QIcon(*shipped);
        }
        if (glyph.empty())
            return QIcon();
        source = "glyph";
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(glyph.size() > 2 ? 12 : 18);
        p.setFont(f);
        p.setPen(QColor(40, 40, 40));
        p.drawText(pm.rect(), Qt::AlignCenter, UiQtFromCp1252(glyph));
        return QIcon(pm);
    }
    // The button's text: the tip part of the command's string ("prompt\ntip"), else
    // the command's menu item in the frame's menu without mnemonic and accelerator,
    // else its number.
    std::string ButtonLabel(UINT id) const {
        std::string s = CStringTable::Instance().Get(id);
        if (s.find('\n') != std::string::npos && s.find('\n') + 1 < s.size())
            return s.substr(s.find('\n') + 1);
        for (CWnd *w = m_bar.GetParent(); w; w = w->GetParent())
            if (auto *frame = DynamicDowncast<CFrameWnd>(w))
                if (const CMenu *menu = UiMenuTemplates::Instance().Find(frame->GetResourceId()))
                    if (std::string text = MenuText(*menu, id); !text.empty())
                        return text;
        // The framework's own commands have names of their own.
        static const std::map<UINT, const char *> standard = {{ID_FILE_NEW, "New"},
                                                              {ID_FILE_OPEN, "Open"},
                                                              {ID_FILE_SAVE, "Save"},
                                                              {ID_FILE_PRINT, "Print"},
                                                              {ID_FILE_PRINT_PREVIEW, "Preview"},
                                                              {ID_EDIT_CUT, "Cut"},
                                                              {ID_EDIT_COPY, "Copy"},
                                                              {ID_EDIT_PASTE, "Paste"},
                                                              {ID_EDIT_UNDO, "Undo"},
                                                              {ID_APP_ABOUT, "About"},
                                                              {ID_HELP, "Help"},
                                                              {ID_HELP_FINDER, "Help"}};
        if (auto it = standard.find(id); it != standard.end())
            return it->second;
        return std::to_string(id);
    }
    static std::string MenuText(const CMenu &menu, UINT id) {
        for (const CMenu::Item &item : menu.Items()) {
            if (item.popup) {
                if (std::string t = MenuText(*item.popup, id); !t.empty())
                    return t;
            } else if (item.id == id && !(item.flags & MF_SEPARATOR)) {
                std::string t = item.text.substr(0, item.text.find('\t'));
                std::string out;
                for (size_t i = 0; i < t.size(); ++i)
                    if (t[i] != '&' || (i + 1 < t.size() && t[i + 1] == '&' && (++i, true)))
                        out.push_back(t[i]);
                while (out.size() > 3 && out.compare(out.size() - 3, 3, "...") == 0)
                    out.resize(out.size() - 3);
                return out;
            }
        }
        return {};
    }
    CToolBar &m_bar;
    QToolBar *m_tb;
    std::vector<UINT> m_ids;
    bool m_ownPlace = false; // placed by its frame's code, not docked
};

// The message pane's text while nothing else is shown, and the lock-key panes.
constexpr UINT kIdleMessage = 0xE001;
constexpr int kLockPollMs = 250; // a lock key toggled in another program shows this soon
struct Indicator {
    UINT id;
    const char *name;
    UiQtLockKey key;
};
constexpr Indicator kIndicators[] = {{0xE701, "CAP", UiQtLockKey::Caps},
                                     {0xE702, "NUM", UiQtLockKey::Num},
                                     {0xE703, "SCRL", UiQtLockKey::Scroll}};

class StatusBarPeer : public UiQtPeer {
public:
    StatusBarPeer(CStatusBar &bar, QStatusBar *w) : UiQtPeer(bar, w), m_bar(bar), m_sb(w) {
        m_placed = false;
        // The lock keys' lights change without any message to this window: the
        // panes look at them while the bar is shown.
        // The timer is the peer's own, so that it stops when the peer goes (the
        // widget is deleted later).
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            if (m_sb->isVisible() && HasIndicators() && LockStates() != m_lit)
                OnContent();
        });
        m_poll.start(kLockPollMs);
    }

protected:
    bool HasIndicators() const {
        for (const Indicator &ind : kIndicators)
            if (m_bar.CommandToIndex(ind.id) >= 0)
                return true;
        return false;
    }
    static unsigned LockStates() {
        unsigned bits = 0;
        for (const Indicator &ind : kIndicators)
            if (UiQtLockKeyOn(ind.key))
                bits |= 1u << static_cast<unsigned>(ind.key);
        return bits;
    }

    void OnContent() override {
        m_lit = LockStates();
        while (static_cast<int>(m_labels.size()) < m_bar.GetCount()) {
            auto *l = new QLabel(m_sb);
            if (m_labels.empty())
                m_sb->addWidget(l, 1);
            else
                m_sb->addPermanentWidget(l);
            m_labels.push_back(l);
        }
        for (size_t i = 0; i < m_labels.size(); ++i) {
            const int pane = static_cast<int>(i);
            bool used = pane < m_bar.GetCount();
            // While a command's prompt is shown over the first pane (the mouse on a
            // button or menu item), the bar keeps that pane hidden and shows it again
            // when the prompt goes: showing it here would draw both texts in one place.
            if (pane > 0 || !used || m_sb->currentMessage().isEmpty())
                m_labels[i]->setVisible(used);
            if (!used)
                continue;
            std::string text = m_bar.GetPaneText(pane);
            bool lit = true;
            if (pane == 0 && text.empty()) {
                text = CStringTable::Instance().Get(kIdleMessage);
                if (text.empty())
                    text = "Ready";
            }
            for (const Indicator &ind : kIndicators)
                if (m_bar.CommandToIndex(ind.id) == pane) {
                    // The pane shows its key's name, greyed while the key is off.
                    if (text.empty())
                        text = ind.name;
                    lit = (m_lit >> static_cast<unsigned>(ind.key)) & 1u;
                }
            QLabel *l = m_labels[i];
            l->setText(UiQtFromCp1252(text));
            l->setEnabled(lit);
            if (pane > 0) {
                l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                l->setAlignment(Qt::AlignCenter);
                l->setMinimumWidth(l->fontMetrics().horizontalAdvance(l->text()) + 12);
            }
        }
    }

private:
    CStatusBar &m_bar;
    QStatusBar *m_sb;
    std::vector<QLabel *> m_labels;
    unsigned m_lit = 0; // the lock keys on when the panes were last drawn
    QTimer m_poll;
};

// A window without a widget of its own kind: it paints through the window's OnPaint.
class PaintWidget : public QWidget {
public:
    explicit PaintWidget(CWnd &wnd) : m_wnd(wnd), m_hwnd(wnd.GetSafeHwnd()) {
        // A pop-up without a caption (a splash picture) has no frame around it.
        if ((wnd.GetStyle() & WS_POPUP) && !(wnd.GetStyle() & WS_CAPTION))
            setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (UiContext::Get().FromHandle(m_hwnd) != &m_wnd)
            return;
        CDC dc(CDC::Screen);
        m_wnd.OnPaint(&dc);
        if (dc.GetPages().empty())
            return;
        QPainter p(this);
        for (const UiPage &page : dc.GetPages())
            UiQtPaintPage(p, page, 1.0);
    }

private:
    CWnd &m_wnd;
    HWND m_hwnd;
};

class PlainPeer : public UiQtPeer {
public:
    using UiQtPeer::UiQtPeer;

protected:
    void OnContent() override { m_widget->update(); }
};

// A window of the program's own kind (a splitter, a custom control): the left button
// and the mouse's moves reach it as messages in its own pixels, keys while it has the
// focus too; it chooses the cursor, and the outline it shows while a person drags is
// drawn above its children.
class PaintPeer : public PlainPeer {
public:
    PaintPeer(CWnd &wnd, QWidget *w) : PlainPeer(wnd, w), m_tracker(new QWidget(w)) {
        w->setMouseTracking(true);
        m_tracker->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tracker->setAutoFillBackground(true);
        QPalette pal = m_tracker->palette();
        pal.setColor(QPalette::Window, QColor(96, 96, 96));
        m_tracker->setPalette(pal);
        m_tracker->hide();
    }

protected:
    bool OnEvent(QEvent *e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(e);
            if (e->type() != QEvent::MouseMove && me->button() != Qt::LeftButton)
                break;
            if (e->type() == QEvent::MouseButtonPress)
                PlainPeer::OnEvent(e); // the frame's commands follow the clicked pane first
            if (!Alive())
                return true;
            const QPointF scale = Scale();
            const QPoint p = me->position().toPoint();
            const CPoint pt{static_cast<int>(p.x() / scale.x()), static_cast<int>(p.y() / scale.y())};
            const Qt::KeyboardModifiers m = me->modifiers();
            const WPARAM flags = (me->buttons() & Qt::LeftButton ? MK_LBUTTON : 0) |
                                 (m & Qt::ControlModifier ? MK_CONTROL : 0) |
                                 (m & Qt::ShiftModifier ? MK_SHIFT : 0);
            const UINT message = e->type() == QEvent::MouseButtonPress      ? WM_LBUTTONDOWN
                                 : e->type() == QEvent::MouseButtonRelease  ? WM_LBUTTONUP
                                 : e->type() == QEvent::MouseButtonDblClick ? WM_LBUTTONDBLCLK
                                                                            : WM_MOUSEMOVE;
            FromUser([this, message, flags, pt] {
                m_wnd.SendMessage(message, flags, MakePointParam(pt));
                if (Alive())
                    ShowPointer(pt);
            });
            return message != WM_MOUSEMOVE;
        }
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(e);
            UINT vk = 0, mods = 0;
            if (!UiQtTranslateKey(*ke, vk, mods))
                break;
            FromUser([this, vk, mods] {
                UiInput::PressKey(vk, mods, &m_wnd);
                if (Alive())
                    ShowPointer(std::nullopt);
            });
            return true;
        }
        default:
            break;
        }
        return PlainPeer::OnEvent(e);
    }

private:
    void ShowPointer(std::optional<CPoint> pt) {
        if (pt) {
            const auto shape = m_wnd.SendMessage(WM_SETCURSOR, m_wnd.GetSafeHwnd(), MakePointParam(*pt));
            switch (shape) {
            case UI_CURSOR_SIZENS:
                m_widget->setCursor(Qt::SplitVCursor);
                break;
            case UI_CURSOR_SIZEWE:
                m_widget->setCursor(Qt::SplitHCursor);
                break;
            case UI_CURSOR_SIZEALL:
                m_widget->setCursor(Qt::SizeAllCursor);
                break;
            default:
                m_widget->unsetCursor();
            }
        }
        CRect tracker;
        if (m_wnd.SendMessage(UI_WM_GETTRACKER, 0, reinterpret_cast<LPARAM>(&tracker))) {
            const QPointF s = Scale();
            m_tracker->setGeometry(
                QRect(QPoint(static_cast<int>(tracker.left * s.x()), static_cast<int>(tracker.top * s.y())),
                      QPoint(static_cast<int>(tracker.right * s.x()) - 1,
                             static_cast<int>(tracker.bottom * s.y()) - 1)));
            m_tracker->raise();
            m_tracker->show();
        } else {
            m_tracker->hide();
        }
    }
    QWidget *m_tracker;
};

} // namespace

std::unique_ptr<UiQtPeer> UiQtCreateFramePeer(CWnd &wnd) {
    if (auto *child = DynamicDowncast<CMDIChildWnd>(&wnd))
        return std::make_unique<ChildFramePeer>(*child, new QMdiSubWindow);
    if (auto *frame = DynamicDowncast<CFrameWnd>(&wnd)) {
        if (wnd.GetStyle() & WS_CHILD)
            return std::make_unique<PlainPeer>(wnd, new PaintWidget(wnd));
        auto *win = new QMainWindow;
        win->setAttribute(Qt::WA_DeleteOnClose, false);
        return std::make_unique<MainFramePeer>(*frame, win);
    }
    if (auto *bar = DynamicDowncast<CToolBar>(&wnd))
        return std::make_unique<ToolBarPeer>(*bar, new QToolBar);
    if (auto *bar = DynamicDowncast<CStatusBar>(&wnd))
        return std::make_unique<StatusBarPeer>(*bar, new QStatusBar);
    if (auto *view = DynamicDowncast<CView>(&wnd))
        return std::make_unique<PlainPeer>(wnd, new ViewWidget(*view));
    return nullptr;
}

CSize UiQtBackend::MdiChildFillSize(const CWnd &child) {
    auto *peer = dynamic_cast<ChildFramePeer *>(UiQtPeer::Of(&child));
    const QSize size = peer ? peer->FillSize() : QSize();
    if (!size.isValid())
        return UiBackend::MdiChildFillSize(child); // not shown in a window area
    return CSize{size.width(), size.height()};
}

std::unique_ptr<UiQtPeer> UiQtCreatePlainPeer(CWnd &wnd) {
    return std::make_unique<PaintPeer>(wnd, new PaintWidget(wnd));
}
