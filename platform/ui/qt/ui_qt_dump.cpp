// The widget-tree dump and its SIGUSR1 trigger: the signal handler only writes a
// byte to a pipe; a socket notifier on the user-interface thread writes the dump.
#include "ui_qt_dump.h"

#include "ui_qt_peer.h"
#include "ui_qt_text.h"

#include "VlQuotedText.h"
#include "ui_context.h"
#include "ui_dump.h"
#include "ui_frame.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

// It holds -1 until UiQtInstallDumpTrigger has made the pipe, and a value of 0 or more also tells
// a second install call that there is nothing left to do.
int g_wakeFd = -1; // the pipe's write end, for the signal handler

// This runs in signal context, where only async-signal-safe calls are allowed. Allocating,
// locking, logging or touching Qt here could deadlock or corrupt the code that was interrupted, so
// the dump itself is made later by the notifier.
extern "C" void OnDumpSignal(int) {
    // The signal can land between a failed system call and the check of its errno. write() may
    // overwrite errno, so the interrupted code gets its own value back.
    const int saved = errno;
    const char byte = 1;
    // The result of write() is dropped on purpose: the pipe does not block, and if it is full the
    // bytes already in it wake the notifier anyway.
    if (g_wakeFd >= 0) [[maybe_unused]]
        ssize_t n = write(g_wakeFd, &byte, 1);
    errno = saved;
}

// JSON's own escapes (\u00XX), not the settings file's quoting (\xXX): the dump is read as JSON.
std::string Json(const QString &s) {
    // The result carries its own quotation marks, so callers append it straight after the colon of
    // a key.
    std::string out;
    vl::os::AppendQuotedText(out, s.toStdString(), vl::os::ControlEscape::Unicode);
    return out;
}

const char *Bool(bool b) {
    return b ? "true" : "false";
}

// A menu or button text as shown: without the mnemonic marks and the shortcut part.
QString Shown(QString text) {
    // The part from the first tab on is the shortcut: "&Open\tCtrl+O" becomes "&Open" here and
    // "Open" after the loop.
    text = text.section(QLatin1Char('\t'), 0, 0);
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // The mark is skipped and the character after it is taken unseen, so "A && B" gives "A &
        // B". An ampersand at the very end has nothing to mark and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Whether the widget's text is drawn whole inside it.
bool TextFits(const QWidget *w) {
    QFontMetrics fm(w->font());
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        // Empty, rich-text and picture labels count as fitting, because measuring the raw string
        // would count markup or text that is not what is drawn.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return true;
        QRect room = label->contentsRect();
        // A wrapped label has no single width to compare, so the height it needs at its present
        // width decides. The extra pixel here and below absorbs rounding.
        if (label->wordWrap())
            return label->heightForWidth(room.width()) <= room.height() + 1;
        // The huge rectangle keeps the measurement from being limited by the label's size, while
        // line breaks in the text still add to the height.
        QRect need =
            fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, Shown(label->text()));
        return need.width() <= room.width() + 1 && need.height() <= room.height() + 1;
    }
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return true;
        if (auto *tool = qobject_cast<const QToolButton *>(w);
            tool && !tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return true; // the text is its tip
        // The text's width is only the start; the branches below add what the style draws beside
        // it. A check box with 60 pixels of text, a 16 pixel indicator and 6 pixels of spacing
        // needs 82, so a width of 81 still passes with the one pixel of slack.
        int need = fm.horizontalAdvance(Shown(button->text()));
        const QStyle *style = button->style();
        if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
            need += style->pixelMetric(QStyle::PM_IndicatorWidth) +
                    style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        else if (qobject_cast<const QPushButton *>(w))
            need += 2 * style->pixelMetric(QStyle::PM_ButtonMargin) / 2;
        return need <= button->width() + 1 && fm.height() <= button->height() + 1;
    }
    return true;
}

// The window test comes first, so a top-level widget of whatever class reports its title. A widget
// of a class not handled here gives an empty string.
QString WidgetText(const QWidget *w) {
    if (w->isWindow())
        return w->windowTitle();
    if (auto *x = qobject_cast<const QLabel *>(w))
        return x->text();
    if (auto *x = qobject_cast<const QAbstractButton *>(w))
        return Shown(x->text());
    // A field with another echo mode, such as a password field, reports an empty text, so what was
    // typed into it does not land in the dump file.
    if (auto *x = qobject_cast<const QLineEdit *>(w))
        return x->echoMode() == QLineEdit::Normal ? x->text() : QString();
    if (auto *x = qobject_cast<const QComboBox *>(w))
        return x->currentText();
    if (auto *x = qobject_cast<const QGroupBox *>(w))
        return Shown(x->title());
    // Only the first 400 characters are written, which keeps the line of a long document short.
    if (auto *x = qobject_cast<const QTextEdit *>(w))
        return x->toPlainText().left(400);
    if (auto *x = qobject_cast<const QPlainTextEdit *>(w))
        return x->toPlainText().left(400);
    if (auto *x = qobject_cast<const QStatusBar *>(w))
        return x->currentMessage();
    return {};
}

// Builds the dump as one JSON object per line, not as one JSON document. The walk is depth first
// with a parent before its children, so a reader rebuilds the tree from the order of the lines and
// their depth.
class Dumper {
public:
    std::string out;

    void Widget(QWidget *w, int depth) {
        // A hidden top-level widget leaves no line at all. A hidden child still gets its own line
        // with visible false, but nothing below it is walked.
        if (!w->isVisible() && depth == 0)
            return;
        QPoint at = w->mapToGlobal(QPoint(0, 0));
        // The object stays open from here until the closing brace below. Keys such as active,
        // focus, bold and icon are written only when true, so a reader must take a missing key as
        // false.
        out += "{\"kind\":\"widget\",\"depth\":" + std::to_string(depth);
        out += ",\"qt\":" + Json(QString::fromLatin1(w->metaObject()->className()));
        Layer(w);
        out += ",\"text\":" + Json(WidgetText(w));
        Geometry(QRect(at, w->size()));
        out += std::string(",\"visible\":") + Bool(w->isVisible()) + ",\"enabled\":" + Bool(w->isEnabled());
        out += ",\"top\":" + Json(w->window()->windowTitle());
        if (w->isWindow() && w->isActiveWindow())
            out += ",\"active\":true";
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w);
            sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
            out += ",\"active\":true"; // the window area's active window
        // A sub-window inside a window area is not a window to isWindow(), so it is asked for by
        // class.
        if (w->isWindow() || w->inherits("QMdiSubWindow"))
            out += std::string(",\"maximized\":") + Bool(w->isMaximized());
        if (w->isWindow() && depth == 0) {
            // The window with the window manager's title and border around it.
            const QRect f = w->frameGeometry();
            out += ",\"frame\":[" + std::to_string(f.x()) + "," + std::to_string(f.y()) + "," +
                   std::to_string(f.width()) + "," + std::to_string(f.height()) + "]";
        }
        if (w->hasFocus())
            out += ",\"focus\":true";
        if (w->font().bold())
            out += ",\"bold\":true";
        if (auto *label = qobject_cast<const QLabel *>(w); label && !label->pixmap().isNull())
            out += ",\"picture\":\"" + std::to_string(label->pixmap().width()) + "x" +
                   std::to_string(label->pixmap().height()) + "\"";
        if (w->isWindow() && !w->windowIcon().isNull())
            out += ",\"icon\":true";
        // The override cursor belongs to the whole application, so it is noted on top-level lines
        // and not repeated for each child.
        if (const QCursor *busy = QApplication::overrideCursor(); busy && depth == 0)
            out += std::string(",\"cursor\":") + (busy->shape() == Qt::WaitCursor   ? "\"wait\""
                                                  : busy->shape() == Qt::BusyCursor ? "\"app-starting\""
                                                                                    : "\"other\"");
        out += std::string(",\"fits\":") + Bool(TextFits(w));
        out += "}\n";
        // Items writes complete lines of its own, so it may run only after this widget's object is
        // closed.
        Items(w, depth + 1);
        if (!w->isVisible())
            return; // a hidden widget's children are not seen either
        // Children that are windows themselves are left out: QApplication::topLevelWidgets() lists
        // them too, and they would appear twice.
        for (QObject *o : w->children())
            if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow())
                Widget(c, depth + 1);
    }

private:
    // Ties the Qt widget to the layer's window. A widget without a live peer gets neither the
    // class nor the id key.
    void Layer(QWidget *w) {
        UiQtPeer *peer = UiQtPeer::OfWidget(w);
        if (!peer || !peer->Alive())
            return;
        CWnd &wnd = peer->Wnd();
        out += ",\"class\":" + Json(QString::fromLatin1(wnd.GetRuntimeClass()->m_lpszClassName));
        out += ",\"id\":" + std::to_string(wnd.GetDlgCtrlID());
    }
    void Geometry(const QRect &r) {
        out += ",\"x\":" + std::to_string(r.x()) + ",\"y\":" + std::to_string(r.y()) +
               ",\"w\":" + std::to_string(r.width()) + ",\"h\":" + std::to_string(r.height());
    }
    // Writes one action and then, through recursion, its submenu. The menu argument is the path of
    // titles above it and is empty for entries directly on a bar. Separators write nothing.
    void Action(QAction *a, int depth, const QString &menu, CFrameWnd *frame, QWidget *button) {
        if (a->isSeparator())
            return;
        bool enabled = a->isEnabled();
        const QVariant data = a->data();
        UINT cmd = data.isValid() ? data.toUInt() : 0;
        // The vlCmd property wins over the action's data when both are set; with neither, the
        // command is 0.
        if (QVariant c = a->property("vlCmd"); c.isValid())
            cmd = c.toUInt();
        // A menu entry is greyed as its menu would grey it if opened now.
        if (frame && cmd && !a->menu() && menu.size())
            enabled = frame->GetCommandState(cmd).enabled;
        out += "{\"kind\":\"action\",\"depth\":" + std::to_string(depth) + ",\"qt\":\"QAction\"";
        out += ",\"cmd\":" + std::to_string(cmd);
        out += ",\"text\":" + Json(Shown(a->text()));
        out += ",\"menu\":" + Json(menu);
        // The order matters: a control is reported as such even if an icon source is set, a named
        // source comes next, and the plain word "icon" is the fallback for an icon of unnamed
        // origin. No icon gives an empty string.
        QString source = a->property("vlIconSource").toString();
        if (a->property("vlControl").toBool())
            source = QStringLiteral("control"); // a control in a button's place
        else if (source.isEmpty() && !a->icon().isNull())
            source = QStringLiteral("icon");
        out += ",\"icon\":" + Json(source);
        // Only an action shown by a widget on a tool bar has a place on the screen. Other actions
        // are written without x, y, w and h.
        if (button) {
            Geometry(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
            out += std::string(",\"visible\":") + Bool(button->isVisible());
        } else {
            out += std::string(",\"visible\":") + Bool(a->isVisible());
        }
        out += std::string(",\"enabled\":") + Bool(enabled) + ",\"checked\":" + Bool(a->isChecked()) + "}\n";
        if (QMenu *sub = a->menu()) {
            // "&File" on the bar gives its entries the path "File", and a submenu "&Export" in it
            // gives "File/Export".
            QString path = menu.isEmpty() ? Shown(a->text()) : menu + QLatin1Char('/') + Shown(a->text());
            for (QAction *x : sub->actions())
                Action(x, depth + 1, path, frame, nullptr);
        }
    }
    // Stands for a part that a widget paints itself, such as a tab or a column title, and that is
    // no widget of its own. The "of" text goes in without escaping, so it must be a plain literal,
    // and enabled is written as a constant, not read from anything.
    void Item(int depth, const char *of, const QString &text, const QRect &r, bool visible) {
        out += "{\"kind\":\"item\",\"depth\":" + std::to_string(depth) + ",\"qt\":\"item\",\"of\":\"" + of +
               "\"";
        out += ",\"text\":" + Json(text);
        Geometry(r);
        out += std::string(",\"visible\":") + Bool(visible) + ",\"enabled\":true}\n";
    }
    void Items(QWidget *w, int depth) {
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            // The frame stays null if the bar's window has no live peer or is not a frame; its
            // entries then keep the enabled state of their QAction.
            CFrameWnd *frame = nullptr;
            if (UiQtPeer *p = UiQtPeer::OfWidget(bar->window()); p && p->Alive())
                frame = DynamicDowncast<CFrameWnd>(&p->Wnd());
            for (QAction *a : bar->actions()) {
                QRect r = bar->actionGeometry(a);
                // A bar entry gets two lines: the action line leads its whole menu tree but has no
                // position, and the item line gives the rectangle to find it on the screen.
                Action(a, depth, QString(), frame, nullptr);
                Item(depth, "menubar", Shown(a->text()), QRect(bar->mapToGlobal(r.topLeft()), r.size()),
                     bar->isVisible() && a->isVisible());
            }
        } else if (auto *tb = qobject_cast<QToolBar *>(w)) {
            for (QAction *a : tb->actions())
                Action(a, depth, QString(), nullptr, tb->widgetForAction(a));
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                QRect r = tabs->tabRect(i);
                Item(depth, i == tabs->currentIndex() ? "tab-current" : "tab", tabs->tabText(i),
                     QRect(tabs->mapToGlobal(r.topLeft()), r.size()),
                     tabs->isVisible() && tabs->isTabVisible(i));
            }
        } else if (auto *view = qobject_cast<QTableView *>(w)) {
            Header(view->horizontalHeader(), depth);
        } else if (auto *tree = qobject_cast<QTreeView *>(w)) {
            Header(tree->header(), depth);
        }
    }
    void Header(QHeaderView *h, int depth) {
        if (!h || !h->model() || h->isHidden())
            return;
        for (int i = 0; i < h->count(); ++i) {
            // The loop runs in the order shown on the screen, and the model is asked by logical
            // column. If the user has dragged column 2 to the front, position 0 gives logical 2.
            int logical = h->logicalIndex(i);
            if (h->isSectionHidden(logical))
                continue;
            // The position follows horizontal scrolling, so a column scrolled out of view is still
            // listed, with a rectangle outside the header.
            QRect r(h->sectionViewportPosition(logical), 0, h->sectionSize(logical), h->height());
            QString text = h->model()->headerData(logical, Qt::Horizontal).toString();
            Item(depth, "column", text, QRect(h->viewport()->mapToGlobal(r.topLeft()), r.size()), true);
        }
    }
};

// Both dumps are written beside their targets and then renamed, so a reader does not meet a
// half-written file under the final name. The inner blocks close the streams before the renames,
// which flushes them.
void WriteDump(const std::string &path) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << UiQtDumpWidgets();
    }
    {
        std::ofstream f(path + ".layer.tmp", std::ios::binary | std::ios::trunc);
        f << UiDumpAllWindows();
    }
    // The layer's file takes its name first, so whoever waits for the main file to change finds
    // the layer dump of the same run already in place.
    std::rename((path + ".layer.tmp").c_str(), (path + ".layer").c_str());
    std::rename(tmp.c_str(), path.c_str());
}

} // namespace

// Menus are skipped in the loop because an open one is written below, with a rectangle for each
// entry. Must run on the user-interface thread, as it reads live widgets.
std::string UiQtDumpWidgets() {
    Dumper d;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu *>(w))
            d.Widget(w, 0);
    // An open popup menu is seen too.
    if (QWidget *popup = QApplication::activePopupWidget())
        if (auto *menu = qobject_cast<QMenu *>(popup)) {
            QPoint at = menu->mapToGlobal(QPoint(0, 0));
            d.out += "{\"kind\":\"widget\",\"depth\":0,\"qt\":\"QMenu\",\"text\":" + Json(menu->title()) +
                     ",\"x\":" + std::to_string(at.x()) + ",\"y\":" + std::to_string(at.y()) +
                     ",\"w\":" + std::to_string(menu->width()) + ",\"h\":" + std::to_string(menu->height()) +
                     ",\"visible\":true,\"enabled\":true}\n";
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                QRect r = menu->actionGeometry(a);
                QPoint p = menu->mapToGlobal(r.topLeft());
                // The enabled state further down is the one the action holds now; no frame is
                // asked, unlike for the entries of a menu bar.
                UINT cmd = a->data().isValid() ? a->data().toUInt() : 0;
                d.out +=
                    "{\"kind\":\"action\",\"depth\":1,\"qt\":\"QAction\",\"cmd\":" + std::to_string(cmd) +
                    ",\"text\":" + Json(Shown(a->text())) + ",\"menu\":\"(popup)\",\"icon\":" +
                    Json(a->icon().isNull() ? QString() : QStringLiteral("icon")) +
                    ",\"x\":" + std::to_string(p.x()) + ",\"y\":" + std::to_string(p.y()) +
                    ",\"w\":" + std::to_string(r.width()) + ",\"h\":" + std::to_string(r.height()) +
                    ",\"visible\":" + Bool(a->isVisible()) + ",\"enabled\":" + Bool(a->isEnabled()) +
                    ",\"checked\":" + Bool(a->isChecked()) + "}\n";
            }
        }
    return d.out;
}

void UiQtInstallDumpTrigger() {
    const char *file = std::getenv("VL_UI_DUMP");
    // Without the variable, or before the application object exists, nothing is installed and
    // SIGUSR1 keeps its former action, which by default ends the process.
    if (!file || !*file || g_wakeFd >= 0 || !QCoreApplication::instance())
        return;
    int fds[2];
    // Non-blocking matters at both ends: the handler must not hang on a full pipe, and the
    // draining loop below ends when the pipe is empty. Close-on-exec keeps the pipe out of started
    // programs.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        UiContext::Get().Log("VL_UI_DUMP: no pipe for the dump trigger");
        return;
    }
    g_wakeFd = fds[1];
    // The path is copied, as the text getenv() returns may change with the environment.
    const std::string path = file;
    // The application object owns the notifier. It fires from the event loop, so a signal that
    // comes while the thread is busy is answered once the loop runs again.
    auto *notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd = fds[0], path] {
        char buf[64];
        // All waiting bytes are read, or the notifier would fire again for them. Three signals
        // before the loop runs thus make one dump, while one that arrives during WriteDump leaves
        // a new byte and makes another.
        while (read(fd, buf, sizeof buf) > 0) {
        }
        WriteDump(path);
    });
    struct sigaction sa {};
    sa.sa_handler = OnDumpSignal;
    sigemptyset(&sa.sa_mask);
    // Restartable system calls that the signal interrupts go on, where they would otherwise fail
    // with EINTR in code that may not expect it.
    sa.sa_flags = SA_RESTART;
    // The handler goes in last, when the pipe and its notifier are ready to take the first signal.
    sigaction(SIGUSR1, &sa, nullptr);
}
