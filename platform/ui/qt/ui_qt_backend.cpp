// The Qt backend: peers by window family, the modal loop and the message loop's
// wait on Qt's event dispatcher, beeps, system values and the start-up choice
// between screen and headless.
#include "ui_qt_backend.h"

#include "ui_busycursor.h"

#include "ui_qt_clipboard.h"
#include "ui_qt_drag.h"
#include "ui_qt_dump.h"
#include "ui_qt_peer.h"
#include "ui_qt_print.h"
#include "ui_qt_prompts.h"
#include "ui_qt_text.h"

#include "ui_context.h"
#include "ui_dialog.h"
#include "ui_frame.h"
#include "ui_loopsource.h"
#include "ui_system.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <poll.h>

// One descriptor of the outside event source: a read and a write notifier.
struct UiQtBackend::Watch {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> read, write;
};

UiQtBackend::UiQtBackend()
    : m_dispatcher(QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())),
      m_inputWatch(std::make_unique<UiQtHook>()), m_sourceTimer(std::make_unique<QTimer>()) {
    m_sourceTimer->setSingleShot(true);
    QObject::connect(m_sourceTimer.get(), &QTimer::timeout, [this] { DispatchLoopSource(); });
    // The layer counts the wait cursor's users; the screen shows one override cursor
    // of its own while any is there.
    UiSetBusyCursorHook([](UiBusyKind shown) {
        static bool ours = false; // whether the top override cursor is the busy one
        if (shown == UiBusyKind::None) {
            if (ours)
                QApplication::restoreOverrideCursor();
            ours = false;
            return;
        }
        const QCursor cursor(shown == UiBusyKind::Wait ? Qt::WaitCursor : Qt::BusyCursor);
        if (ours)
            QApplication::changeOverrideCursor(cursor);
        else
            QApplication::setOverrideCursor(cursor);
        ours = true;
    });
    // A person's input restarts idle processing (tool bar and menu states), as a
    // message from the person would.
    m_inputWatch->filter = [this](QEvent *e) {
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::WindowActivate:
            m_input = true;
            break;
        default:
            break;
        }
        return false;
    };
    qApp->installEventFilter(m_inputWatch.get());
}

UiQtBackend::~UiQtBackend() {
    if (qApp)
        qApp->removeEventFilter(m_inputWatch.get());
}

void UiQtBackend::DispatchLoopSource() {
    UiDispatchLoopSource();
    WatchLoopSource();
}

void UiQtBackend::WatchLoopSource() {
    const UiLoopSource &source = UiGetLoopSource();
    std::vector<UiLoopSource::Fd> fds;
    if (source && source.fds)
        fds = source.fds();
    // Descriptors that went away lose their notifiers; new ones get them.
    std::erase_if(m_watches, [&](const std::unique_ptr<Watch> &w) {
        return std::none_of(fds.begin(), fds.end(), [&](const UiLoopSource::Fd &f) { return f.fd == w->fd; });
    });
    for (const UiLoopSource::Fd &f : fds) {
        auto it = std::find_if(m_watches.begin(), m_watches.end(),
                               [&](const std::unique_ptr<Watch> &w) { return w->fd == f.fd; });
        Watch *w = it != m_watches.end() ? it->get() : nullptr;
        if (!w) {
            m_watches.push_back(std::make_unique<Watch>());
            w = m_watches.back().get();
            w->fd = f.fd;
            w->read = std::make_unique<QSocketNotifier>(f.fd, QSocketNotifier::Read);
            QObject::connect(w->read.get(), &QSocketNotifier::activated, [this] { DispatchLoopSource(); });
            w->write = std::make_unique<QSocketNotifier>(f.fd, QSocketNotifier::Write);
            QObject::connect(w->write.get(), &QSocketNotifier::activated, [this] { DispatchLoopSource(); });
        }
        w->read->setEnabled((f.events & POLLIN) != 0);
        w->write->setEnabled((f.events & POLLOUT) != 0);
    }
    const int wait = source && source.timeoutMs ? source.timeoutMs() : -1;
    if (wait < 0)
        m_sourceTimer->stop();
    else if (!m_sourceTimer->isActive() || m_sourceTimer->remainingTime() > wait)
        m_sourceTimer->start(wait);
}

std::unique_ptr<UiPeer> UiQtBackend::CreatePeer(CWnd &wnd) {
    std::unique_ptr<UiQtPeer> peer;
    for (auto make : {UiQtCreateGridPeer, UiQtCreateRichEditPeer, UiQtCreateDialogPeer, UiQtCreateFramePeer,
                      UiQtCreateOwnerDataPeer, UiQtCreateControlPeer, UiQtCreatePlainPeer})
        if ((peer = make(wnd)))
            break;
    if (UiQtPeer *parent = wnd.GetParent() ? UiQtPeer::Of(wnd.GetParent()) : nullptr)
        parent->AdoptChild(*peer);
    peer->SyncAll();
    return peer;
}

void UiQtBackend::RunModalLoop(CWnd &modal) {
    UiContext &ctx = UiContext::Get();
    auto *dlg = DynamicDowncast<CDialog>(&modal);
    if (!dlg) {
        ctx.Log("modal loop without a dialog ended at once");
        return;
    }
    if (auto *script = dynamic_cast<UiScriptedPrompts *>(&ctx.Prompts()); script && m_scriptedDialogs) {
        QCoreApplication::processEvents(); // the dialog is drawn before the script acts
        script->RunDialog(*dlg);
        return;
    }
    HWND hwnd = modal.GetSafeHwnd();
    CWnd *from = modal.GetParent() ? modal.GetParent() : modal.GetOwner();
    const HWND parent = from ? from->GetSafeHwnd() : 0;
    const HWND activeBefore = ActiveChildAround(from);
    while (dlg->IsModalLoopRunning() && ctx.FromHandle(hwnd) == dlg) {
        if (ctx.PumpOne())
            continue;
        WaitOnce(!ctx.IsManualClock());
    }
    // The window the dialog was opened from comes back to the front once the dialog's
    // widget is gone: left to itself, the screen may hand the activation to another
    // window (it did so after a dialog closed by a key). Not when the dialog's work
    // made another window active, or opened one (its caller may do so once the dialog
    // has ended), which stays in front.
    if (ActiveChildAround(ctx.FromHandle(parent)) == activeBefore)
        QTimer::singleShot(0, qApp, [parent, activeBefore, before = ChildrenAround(from)] {
            const std::vector<HWND> now = ChildrenAround(UiContext::Get().FromHandle(parent));
            for (HWND child : now)
                if (std::find(before.begin(), before.end(), child) == before.end())
                    return;
            BringBack(parent, activeBefore);
        });
}

std::vector<HWND> UiQtBackend::ChildrenAround(CWnd *wnd) {
    std::vector<HWND> out;
    for (CWnd *w = wnd; w; w = w->GetParent())
        if (auto *child = DynamicDowncast<CMDIChildWnd>(w)) {
            if (CMDIFrameWnd *frame = child->GetMDIFrame())
                for (CMDIChildWnd *c : frame->GetMDIChildren())
                    out.push_back(c->GetSafeHwnd());
            break;
        }
    return out;
}

HWND UiQtBackend::ActiveChildAround(CWnd *wnd) {
    for (CWnd *w = wnd; w; w = w->GetParent())
        if (auto *child = DynamicDowncast<CMDIChildWnd>(w)) {
            CMDIFrameWnd *frame = child->GetMDIFrame();
            CMDIChildWnd *active = frame ? frame->MDIGetActive() : nullptr;
            return active ? active->GetSafeHwnd() : 0;
        }
    return 0;
}

void UiQtBackend::BringBack(HWND hwnd, HWND activeChild) {
    UiContext &ctx = UiContext::Get();
    CWnd *wnd = ctx.FromHandle(hwnd);
    if (!wnd || !wnd->IsWindowVisible())
        return;
    if (auto *child = DynamicDowncast<CMDIChildWnd>(ctx.FromHandle(activeChild));
        child && child->IsWindowVisible()) {
        CMDIFrameWnd *frame = child->GetMDIFrame();
        if (frame && frame->MDIGetActive() != child)
            child->MDIActivate();
    }
    UiQtPeer *peer = UiQtPeer::Of(wnd);
    QWidget *top = peer && peer->Widget() ? peer->Widget()->window() : nullptr;
    if (top && top->isVisible() && QApplication::activeModalWidget() == nullptr)
        top->activateWindow();
}

void UiQtBackend::Beep(UINT) {
    QApplication::beep();
}

namespace {

// A window's client point where the person sees it: its widget's place on screen, with the
// point scaled as the widget is (a dialog's controls are laid out in the dialog font).
bool ClientToShownScreen(const CWnd &wnd, CPoint &pt) {
    UiQtPeer *peer = UiQtPeer::Of(&wnd);
    QWidget *w = peer ? peer->Widget() : nullptr;
    if (!w || !w->isVisible())
        return false;
    const QPointF s = peer->Scale();
    const QPoint at = w->mapToGlobal(
        QPoint(static_cast<int>(std::lround(pt.x * s.x())), static_cast<int>(std::lround(pt.y * s.y()))));
    pt = CPoint{at.x(), at.y()};
    return true;
}

} // namespace

void UiQtBackend::WaitOnce(bool timers) {
    UiContext &ctx = UiContext::Get();
    QTimer due;
    due.setSingleShot(true);
    if (timers) {
        std::uint64_t next = ctx.NextTimerDue();
        if (next != UINT64_MAX) {
            std::uint64_t now = ctx.Now();
            due.start(static_cast<int>(next > now ? std::min<std::uint64_t>(next - now, 1u << 30) : 0));
        }
    }
    WatchLoopSource();
    if (!ctx.HasPostedMessages())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_input) {
        m_input = false;
        ctx.PostThreadMessage(WM_NULL, 0, 0);
    }
}

bool UiQtBackend::WaitForWork() {
    UiContext &ctx = UiContext::Get();
    if (ctx.IsManualClock()) {
        // Tests move the clock; Qt's pending events are still delivered.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return ctx.WaitForWork();
    }
    WaitOnce(true);
    return true;
}

void UiQtBackend::WakeUp() {
    if (m_dispatcher)
        m_dispatcher->wakeUp();
}

void UiQtBackend::ProcessFor(int ms, const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    UiContext &ctx = UiContext::Get();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ctx.PumpMessages();
        if (done && done())
            return;
        QThread::msleep(1);
    }
}

// --- System values ---

void UiQtInstallSystemValues() {
    QPalette pal = QApplication::palette();
    UiSetSysColor(COLOR_WINDOW, UiQtColorRef(pal.color(QPalette::Base)));
    UiSetSysColor(COLOR_WINDOWTEXT, UiQtColorRef(pal.color(QPalette::Text)));
    UiSetSysColor(COLOR_HIGHLIGHT, UiQtColorRef(pal.color(QPalette::Highlight)));
    UiSetSysColor(COLOR_HIGHLIGHTTEXT, UiQtColorRef(pal.color(QPalette::HighlightedText)));
    UiSetSysColor(COLOR_BTNFACE, UiQtColorRef(pal.color(QPalette::Button)));
    UiSetSysColor(COLOR_BTNTEXT, UiQtColorRef(pal.color(QPalette::ButtonText)));
    UiSetSysColor(COLOR_GRAYTEXT, UiQtColorRef(pal.color(QPalette::Disabled, QPalette::Text)));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        UiSetSystemMetrics(SM_CXSCREEN, screen->geometry().width());
        UiSetSystemMetrics(SM_CYSCREEN, screen->geometry().height());
    }
    int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    UiSetSystemMetrics(SM_CXVSCROLL, bar);
    UiSetSystemMetrics(SM_CYHSCROLL, bar);
    UiSetSystemMetrics(SM_CYCAPTION, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    std::vector<UiFontInfo> fonts;
    for (const QString &family : QFontDatabase::families()) {
        UiFontInfo info;
        info.face = UiQtToCp1252(family);
        info.scalable = QFontDatabase::isScalable(family);
        info.charSet = QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol) ? 2 : 0;
        fonts.push_back(std::move(info));
    }
    if (!fonts.empty())
        UiSetInstalledFonts(std::move(fonts));
}

// --- Start-up ---

namespace {
// Outside a desktop session Qt knows no icon theme: the first installed theme that
// has the common pictures is used, so that tool bars show pictures, not letters.
void ChooseIconTheme() {
    // The program's own pictures, for names no theme has, lie in "icons" beside it.
    QIcon::setFallbackSearchPaths(QIcon::fallbackSearchPaths()
                                  << QCoreApplication::applicationDirPath() + QStringLiteral("/icons"));
    const QString probe = QStringLiteral("document-open");
    if (!QIcon::fromTheme(probe).isNull())
        return;
    const QString before = QIcon::themeName();
    for (const char *name : {"Adwaita", "Tango", "breeze", "oxygen", "gnome"}) {
        QIcon::setThemeName(QString::fromLatin1(name));
        if (!QIcon::fromTheme(probe).isNull()) {
            QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
            return;
        }
    }
    QIcon::setThemeName(before);
}
} // namespace

bool UiInstallScreenBackend(int &argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "--headless") == 0)
            return false;
    auto set = [](const char *name) {
        const char *v = std::getenv(name);
        return v && *v;
    };
    const bool platformAsked = set("QT_QPA_PLATFORM");
    if (!platformAsked && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        return false;
    if (!platformAsked) {
        // A display that cannot be reached must not end the program: Qt falls back
        // to its offscreen platform, which is taken below as "no screen".
        qputenv("QT_QPA_PLATFORM", set("WAYLAND_DISPLAY") ? "wayland;xcb;offscreen" : "xcb;offscreen");
    }
    if (!QApplication::instance()) {
        // The application object lives as long as the process: windows of the
        // layer's context, itself a static, may be destroyed at exit after it.
        new QApplication(argc, argv);
    }
    if (!platformAsked && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        UiContext::Get().Log("no display could be reached; running without a screen");
        return false;
    }
    QApplication::setFont(UiQtFittingFont());
    UiQtInstallSystemValues();
    UiSetShownScreenMap(ClientToShownScreen);
    ChooseIconTheme();
    UiContext &ctx = UiContext::Get();
    ctx.SetBackend(std::make_unique<UiQtBackend>());
    ctx.SetPrompts(std::make_unique<UiQtPrompts>());
    UiQtInstallPrintOutput();
    UiQtInstallClipboard();
    UiQtInstallDrag();
    UiQtInstallDumpTrigger();
    return true;
}
