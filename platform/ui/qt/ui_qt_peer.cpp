// The common part of every peer: mirroring text, visibility, enabling, geometry,
// focus and font, the dialog-unit scale, and the close and resize of top-level
// windows by a person.
#include "ui_qt_peer.h"

#include "ui_dialog.h"
#include "ui_dlgtemplate.h"
#include "ui_frame.h"
#include "ui_input.h"
#include "ui_picture.h"
#include "ui_qt_text.h"
#include "ui_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {
constexpr int kSettleMs = 60; // how long a window manager's size and state take to arrive together
constexpr DWORD kSizingBorderStyle = 0x00040000; // a window a person can size

std::unordered_map<const QWidget *, UiQtPeer *> &PeersByWidget() {
    static std::unordered_map<const QWidget *, UiQtPeer *> peers;
    return peers;
}
} // namespace

UiQtPeer::UiQtPeer(CWnd &wnd, QWidget *widget)
    : m_wnd(wnd), m_hwnd(wnd.GetSafeHwnd()), m_widget(widget), m_key(widget),
      m_hook(std::make_unique<UiQtHook>()) {
    m_hook->filter = [this](QEvent *e) { return OnEvent(e); };
    widget->installEventFilter(m_hook.get());
    PeersByWidget()[widget] = this;
}

UiQtPeer::~UiQtPeer() {
    m_dying = true;
    if (auto it = PeersByWidget().find(m_key); it != PeersByWidget().end() && it->second == this)
        PeersByWidget().erase(it);
    if (m_widget) {
        m_widget->removeEventFilter(m_hook.get());
        m_widget->hide();
        m_widget->deleteLater();
    }
}

UiQtPeer *UiQtPeer::OfWidget(const QWidget *widget) {
    auto it = PeersByWidget().find(widget);
    return it == PeersByWidget().end() ? nullptr : it->second;
}

UiQtPeer *UiQtPeer::Of(const CWnd *wnd) {
    return wnd ? dynamic_cast<UiQtPeer *>(wnd->GetPeer()) : nullptr;
}

bool UiQtPeer::Alive() const {
    return !m_dying && m_hwnd && UiContext::Get().FromHandle(m_hwnd) == &m_wnd;
}

bool UiQtPeer::IsTopLevel() const {
    return !(m_wnd.GetStyle() & WS_CHILD) || !m_wnd.GetParent();
}

void UiQtPeer::FromUser(const std::function<void()> &fn) {
    if (m_updating || !Alive())
        return;
    fn(); // may destroy this peer: nothing here touches it afterwards
}

void UiQtPeer::Update(UiPeerChange change) {
    if (!m_widget)
        return;
    bool was = m_updating;
    m_updating = true;
    switch (change) {
    case UiPeerChange::Text:
        OnText();
        break;
    case UiPeerChange::Visibility:
        OnVisibility();
        break;
    case UiPeerChange::Enabled:
        OnEnabled();
        break;
    case UiPeerChange::Geometry:
        OnGeometry();
        break;
    case UiPeerChange::Style:
        OnStyle();
        break;
    case UiPeerChange::Focus:
        OnFocus();
        break;
    case UiPeerChange::Content:
        OnContent();
        break;
    case UiPeerChange::Order:
        OnOrder();
        break;
    }
    m_updating = was;
}

void UiQtPeer::SyncAll() {
    for (UiPeerChange c : {UiPeerChange::Style, UiPeerChange::Text, UiPeerChange::Content,
                           UiPeerChange::Geometry, UiPeerChange::Enabled, UiPeerChange::Visibility})
        Update(c);
}

void UiQtPeer::AdoptChild(UiQtPeer &child) {
    if (QWidget *c = Container())
        child.Widget()->setParent(c);
}

void UiQtPeer::OnText() {
    if (IsTopLevel())
        m_widget->setWindowTitle(UiQtFromCp1252(m_wnd.GetWindowText()));
}

void UiQtPeer::OnStyle() {
    if (IsTopLevel())
        ShowWindowIcon();
    const UiFont &f = m_wnd.GetFont();
    if (f == UiFont{})
        return; // the window keeps the toolkit's font until code sets one
    QFont qf = m_widget->font();
    qf.setFamily(UiQtFromCp1252(f.face));
    if (f.height)
        qf.setPixelSize(std::abs(f.height));
    qf.setBold(f.weight >= 600);
    qf.setItalic(f.italic);
    qf.setUnderline(f.underline);
    m_widget->setFont(qf);
}

QPixmap UiQtImage(const std::string &source) {
    QPixmap pm;
    std::string bytes;
    if (UiLoadImageSource(source, bytes))
        pm.loadFromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<uint>(bytes.size()));
    return pm;
}

void UiQtPeer::ShowWindowIcon() {
    QIcon icon;
    for (BOOL big : {FALSE, TRUE})
        if (QPixmap pm = UiQtImage(m_wnd.GetIcon(big)); !pm.isNull())
            icon.addPixmap(pm);
    if (!icon.isNull()) // a window without icons keeps the one the toolkit or its frame gave it
        m_widget->setWindowIcon(icon);
}

void UiQtPeer::OnGeometry() {
    // A window that limits how small a person may make it (its minimum tracking size).
    if (!m_dying) {
        const CSize min = m_wnd.GetMinTrackSize();
        if (min.cx > 0 || min.cy > 0)
            m_widget->setMinimumSize(ToScreen(CRect{0, 0, min.cx, min.cy}).size());
    }
    if (!m_placed)
        return;
    const CRect r = PlacedRect();
    QRect q = ToScreen(r);
    if (IsTopLevel()) {
        // A maximised window has the place and size the window manager gave it: setting
        // them would end the maximised state.
        if ((m_wnd.GetStyle() & WS_MAXIMIZE) && m_widget->isMaximized())
            return;
        if (q.width() > 0 && q.height() > 0)
            m_widget->resize(q.size());
        if (r.left || r.top)
            m_widget->move(q.topLeft());
        return;
    }
    m_widget->setGeometry(q);
}

void UiQtPeer::OnVisibility() {
    DWORD style = m_wnd.GetStyle();
    if (!(style & WS_VISIBLE)) {
        m_widget->hide();
        return;
    }
    if (!IsTopLevel()) {
        m_widget->show();
        return;
    }
    // An owned popup window with a title (a term browser beside an edit of a dialog) stays
    // above its owner, and takes a person's input while the owner's modal loop runs; it leaves
    // the focus where the person types. Dialogs and frame windows place themselves.
    UiQtPeer *owner = m_wnd.GetOwner() ? Of(m_wnd.GetOwner()) : nullptr;
    if (owner && (style & WS_POPUP) && (style & WS_CAPTION) == WS_CAPTION &&
        m_wnd.GetClassName() != "#32770" && !DynamicDowncast<CFrameWnd>(&m_wnd) && !m_widget->isVisible()) {
        QWidget *over = owner->Widget() ? owner->Widget()->window() : nullptr;
        if (over && over != m_widget) {
            m_widget->setAttribute(Qt::WA_ShowWithoutActivating);
            m_widget->winId();
            over->winId();
            if (m_widget->windowHandle() && over->windowHandle())
                m_widget->windowHandle()->setTransientParent(over->windowHandle());
        }
    }
    if (style & WS_MAXIMIZE)
        m_widget->showMaximized();
    else if (style & WS_MINIMIZE)
        m_widget->showMinimized();
    else
        m_widget->showNormal();
}

void UiQtPeer::OnOrder() {
    // Tab goes through the widgets in the layer's order of the windows: a window put in
    // another's place (a control a dialog's code bound over the one its template built) was
    // made last, and would otherwise be reached last.
    CWnd *parent = m_wnd.GetParent();
    if (!parent || IsTopLevel())
        return;
    const std::vector<CWnd *> &siblings = parent->GetChildren();
    const auto at = std::find(siblings.begin(), siblings.end(), &m_wnd);
    if (at == siblings.end())
        return;
    // Qt orders only widgets that take the focus.
    if (m_widget->focusPolicy() == Qt::NoFocus)
        return;
    auto sameParent = [this](UiQtPeer *p) {
        return p && p->Widget() && p->Widget() != m_widget && p->Widget()->focusPolicy() != Qt::NoFocus &&
               p->Widget()->parentWidget() == m_widget->parentWidget();
    };
    for (auto it = at; it != siblings.begin();)
        if (UiQtPeer *before = Of(*--it); sameParent(before)) {
            QWidget::setTabOrder(before->Widget(), m_widget);
            return;
        }
    for (auto it = at + 1; it != siblings.end(); ++it)
        if (UiQtPeer *after = Of(*it); sameParent(after)) {
            QWidget::setTabOrder(m_widget, after->Widget());
            return;
        }
}

void UiQtPeer::OnEnabled() {
    m_widget->setEnabled(m_wnd.IsWindowEnabled());
}

void UiQtPeer::OnFocus() {
    if (CWnd::GetFocus() == &m_wnd && !m_widget->hasFocus())
        m_widget->setFocus(Qt::OtherFocusReason);
}

bool UiQtPeer::OnEvent(QEvent *e) {
    switch (e->type()) {
    case QEvent::Close:
        if (!IsTopLevel())
            return false;
        // The window decides (a frame may ask to save first); it is closed later, out
        // of Qt's close handling, since closing destroys this widget.
        e->ignore();
        QTimer::singleShot(0, Ctx(), [this] { FromUser([this] { m_wnd.ClickCloseBox(); }); });
        return true;
    case QEvent::MouseButtonPress:
        // A click gives the clicked pane's view the frame's commands.
        FromUser([this] { UiInput::ActivateViewAround(&m_wnd); });
        return false;
    case QEvent::FocusIn:
        if (!m_updating && CWnd::GetFocus() != &m_wnd)
            FromUser([this] { m_wnd.SetFocus(); });
        return false;
    case QEvent::WindowStateChange:
        // A person maximized, minimized or restored the window: the window's own state
        // follows, so that its saved placement is right.
        if (IsTopLevel() && !m_updating)
            FromUser([this] { FollowState(); });
        return false;
    case QEvent::Resize:
        // A person sized the window, or the window manager did when it was maximized:
        // the window learns its size, so that its own layout (bars, splitters, views,
        // the controls of its pages) follows. Its normal placement is kept while it
        // is maximized.
        // A dialog laid out in its font learns its size in its own units; only one with a
        // sizing border can change size at all.
        if (IsTopLevel() && !m_updating && m_widget->isVisible() &&
            (Scale() == QPointF(1, 1) || (m_wnd.GetStyle() & kSizingBorderStyle)))
            // A window manager sends the new size before the maximized state: the
            // report waits until both arrived, so that the maximized size never
            // becomes the window's normal placement.
            QTimer::singleShot(kSettleMs, Ctx(), [this] {
                FromUser([this] {
                    FollowState();
                    if (!Alive())
                        return;
                    const CRect r = PlacedRect();
                    const CRect shown = FromScreen(QRect(QPoint(0, 0), m_widget->size()));
                    const QSize s(shown.Width(), shown.Height());
                    if (s.width() != r.Width() || s.height() != r.Height())
                        m_wnd.MoveWindow(CRect{r.left, r.top, r.left + s.width(), r.top + s.height()});
                });
            });
        return false;
    default:
        return false;
    }
}

CRect UiQtPeer::PlacedRect() const {
    CRect r;
    m_wnd.GetWindowRect(&r);
    if (CWnd *parent = m_wnd.GetParent()) {
        CPoint origin;
        parent->ClientToScreen(&origin);
        r.Offset(-origin.x, -origin.y);
    }
    return r;
}

void UiQtPeer::FollowState() {
    Qt::WindowStates st = m_widget->windowState();
    DWORD style = m_wnd.GetStyle();
    int cmd = -1;
    if (st & Qt::WindowMinimized) {
        if (!(style & WS_MINIMIZE))
            cmd = SW_SHOWMINIMIZED;
    } else if (st & Qt::WindowMaximized) {
        if (!(style & WS_MAXIMIZE))
            cmd = SW_SHOWMAXIMIZED;
    } else if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        cmd = SW_RESTORE;
    }
    if (cmd >= 0)
        m_wnd.ShowWindow(cmd);
}

// --- Dialog units ---

namespace {
// The average width of the alphabet, rounded as dialog base units are.
int AverageCharWidth(const QFontMetrics &fm) {
    int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return ((width / 26) + 1) / 2;
}
} // namespace

QFont UiQtFittingFont() {
    static const QFont fit = [] {
        // Dialog templates, column widths and label sizes were made for a font of
        // the layer's dialog base units; the largest size of a plain sans face whose
        // characters are no wider and no taller keeps every text inside its control.
        const CSize base = GetDialogBaseUnits();
        QStringList families = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"),     QStringLiteral("FreeSans"),
                                QStringLiteral("Noto Sans"),       QStringLiteral("DejaVu Sans")};
        families.append(QApplication::font().family());
        for (const QString &family : families) {
            if (!QFontDatabase::hasFamily(family))
                continue;
            for (int px = 14; px >= 9; --px) {
                QFont f(family);
                f.setPixelSize(px);
                QFontMetrics fm(f);
                if (AverageCharWidth(fm) <= base.cx && fm.height() <= base.cy + 1)
                    return f;
            }
        }
        return QApplication::font();
    }();
    return fit;
}

QFont UiQtDialogFont(int pointSize) {
    QFont f = UiQtFittingFont();
    if (f.pixelSize() > 0)
        f.setPixelSize(
            std::max(8, static_cast<int>(std::lround(f.pixelSize() * std::max(6, pointSize) / 8.0))));
    return f;
}

QPointF UiQtPeer::Scale() const {
    const CWnd *top = &m_wnd;
    while (top->GetParent())
        top = top->GetParent();
    if (top->GetClassName() != "#32770")
        return {1, 1};
    int size = 8;
    if (auto *dlg = DynamicDowncast<CDialog>(const_cast<CWnd *>(top)))
        if (const UiDlgTemplate *tpl = UiDialogTemplates::Instance().Find(dlg->GetTemplateId()))
            size = tpl->fontSize;
    static std::map<int, QPointF> cache;
    auto it = cache.find(size);
    if (it != cache.end())
        return it->second;
    QFontMetrics fm(UiQtDialogFont(size));
    double bx = AverageCharWidth(fm);
    CSize layer = GetDialogBaseUnits();
    QPointF s{bx / layer.cx, static_cast<double>(fm.height()) / layer.cy};
    cache[size] = s;
    return s;
}

QRect UiQtPeer::ToScreen(const CRect &r) const {
    QPointF s = Scale();
    int l = static_cast<int>(std::lround(r.left * s.x())), t = static_cast<int>(std::lround(r.top * s.y()));
    int rr = static_cast<int>(std::lround(r.right * s.x())),
        b = static_cast<int>(std::lround(r.bottom * s.y()));
    return QRect(l, t, std::max(0, rr - l), std::max(0, b - t));
}

CRect UiQtPeer::FromScreen(const QRect &q) const {
    QPointF s = Scale();
    return CRect{static_cast<int>(std::lround(q.left() / s.x())),
                 static_cast<int>(std::lround(q.top() / s.y())),
                 static_cast<int>(std::lround((q.left() + q.width()) / s.x())),
                 static_cast<int>(std::lround((q.top() + q.height()) / s.y()))};
}

// --- Keys ---

bool UiQtTranslateKey(const QKeyEvent &e, UINT &vk, UINT &mods) {
    mods = 0;
    if (e.modifiers() & Qt::ShiftModifier)
        mods |= UI_MOD_SHIFT;
    if (e.modifiers() & Qt::ControlModifier)
        mods |= UI_MOD_CONTROL;
    if (e.modifiers() & Qt::AltModifier)
        mods |= UI_MOD_ALT;
    int k = e.key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) {
        vk = static_cast<UINT>(k); // the layer's letter and digit keys are their capital characters
        return true;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) {
        vk = VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
        return true;
    }
    static const std::map<int, UINT> keys = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, VK_SPACE},    {Qt::Key_End, VK_END},       {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT},      {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},      {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Plus, VK_ADD},       {Qt::Key_Minus, VK_SUBTRACT}};
    auto it = keys.find(k);
    if (it == keys.end())
        return false;
    vk = it->second;
    if (k == Qt::Key_Backtab)
        mods |= UI_MOD_SHIFT;
    return true;
}
