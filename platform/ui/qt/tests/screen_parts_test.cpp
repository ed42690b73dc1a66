// What a person sees of a frame beyond its menus: the menu a frame edited for
// itself in place of its resource's, a child frame's bars laid out around its view,
// a maximized child frame whose window and view follow, command prompts in the
// status bar, tool bar pictures, and the widget dump tests read on a real screen.
#include "qt_fixture.h"
#include "ui_test_support.h"

#include "ui_ctrlbars.h"
#include "ui_docview.h"
#include "ui_frame.h"
#include "ui_menu.h"
#include "ui_qt_dump.h"
#include "ui_strings.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <optional>

namespace {

constexpr UINT IDR_SCREEN_MAIN = 7300, IDR_SCREEN_CHILD = 7301;
constexpr UINT ID_PLACEHOLDER = 32900, ID_PLUGIN = 32901, ID_FIND = 32902, ID_ODD = 32903;

class Frame : public CMDIFrameWnd {
public:
    CToolBar toolbar;
    CStatusBar status;

protected:
    int OnCreate() override {
        toolbar.Create(this);
        toolbar.SetButtons({ID_FIND, ID_ODD});
        toolbar.SetButtonIcon(0, "document-open", "F");
        toolbar.SetButtonIcon(1, "", "Od");
        status.Create(this);
        status.SetIndicators({ID_SEPARATOR});
        return 0;
    }
};

class PlainView : public CView {
public:
    void OnDraw(CDC *) override {}
};

// A child frame with a status bar and a view, as the reference list has.
class ChildFrame : public CMDIChildWnd {
public:
    CStatusBar status;
    CView *view = nullptr;
    std::vector<CSize> sizes; // what the frame's code was told

protected:
    void OnSize(UINT, int cx, int cy) override { sizes.push_back(CSize{cx, cy}); }
    int OnCreate() override {
        status.Create(this);
        status.SetIndicators({ID_SEPARATOR, ID_FIND});
        status.SetPaneText(1, "Reference 1 of 4");
        view = new PlainView;
        return view->CreateEx(0, "View", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 200, 150}, this,
                              AFX_IDW_PANE_FIRST)
                   ? 0
                   : -1;
    }
};

class ScreenPartsTest : public QtFrameTest<Frame> {
protected:
    void SetUp() override {
        QtUiTest::SetUp();
        RegisterMenuBar(IDR_SCREEN_MAIN, "&Tools", {{ID_FIND, "&Find"}, {ID_PLACEHOLDER, "<Plugins>"}});
        CStringTable::Instance().Add(IDR_SCREEN_MAIN, "Screen");
        CStringTable::Instance().Add(ID_FIND, "Finds references\nFind");
        ShowFrame(IDR_SCREEN_MAIN);
    }
    QStringList ToolsTexts() {
        QStringList out;
        for (QAction *a : win->menuBar()->actions().front()->menu()->actions())
            out << a->text();
        return out;
    }
    // Loads `child` into the main window, shows and activates it, and gives the main window
    // that size; `sub` and `status` become the child's sub-window and status bar widgets.
    ::testing::AssertionResult OpenChild(ChildFrame *child, int width, int height, QMdiSubWindow *&sub,
                                         QStatusBar *&status) {
        if (!child->LoadFrame(IDR_SCREEN_CHILD, WS_CHILD | WS_OVERLAPPEDWINDOW, frame))
            return ::testing::AssertionFailure() << "the child frame did not load";
        child->ShowWindow(SW_SHOW);
        child->MDIActivate();
        win->resize(width, height);
        sub = WidgetOf<QMdiSubWindow>(child);
        status = WidgetOf<QStatusBar>(&child->status);
        if (!sub || !status)
            return ::testing::AssertionFailure() << "the child frame has no sub-window or no status bar";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ScreenPartsTest, AFramesOwnMenuReplacesTheResourcesPlaceholder) {
    EXPECT_EQ(ToolsTexts(), (QStringList{"&Find", "<Plugins>"}));
    CMenu own;
    own.LoadMenu(IDR_SCREEN_MAIN);
    CMenu *tools = own.GetSubMenu(0);
    ASSERT_NE(tools, nullptr);
    tools->DeleteMenu(1, MF_BYPOSITION);
    tools->AppendMenu(MF_STRING, ID_PLUGIN, "Send to Archive");
    UiMenuTemplates::Instance().SetShownMenu(frame->GetSafeHwnd(), &own);
    frame->OnIdleUpdateCmdUI();
    frame->ShowWindow(SW_SHOW);
    UiQtBackend::ProcessFor(50);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(win->menuBar(), &press);
    EXPECT_EQ(ToolsTexts(), (QStringList{"&Find", "Send to Archive"}));
    UiMenuTemplates::Instance().SetShownMenu(frame->GetSafeHwnd(), nullptr);
}

TEST_F(ScreenPartsTest, AChildFramesStatusBarSitsBelowItsViewAndBothFollowMaximizing) {
    auto *child = new ChildFrame;
    QMdiSubWindow *sub = nullptr;
    QStatusBar *status = nullptr;
    ASSERT_TRUE(OpenChild(child, 900, 700, sub, status));
    QWidget *view = WidgetOf<QWidget>(child->view);
    ASSERT_TRUE(view);
    UiQtBackend::ProcessFor(300, [&] { return status->isVisible(); });
    ASSERT_TRUE(status->isVisible());
    // The status bar is at the bottom of the sub-window and shows its panes.
    QRect bar(status->mapTo(sub, QPoint(0, 0)), status->size());
    QRect pane(view->mapTo(sub, QPoint(0, 0)), view->size());
    EXPECT_LE(pane.bottom(), bar.top());
    EXPECT_GE(bar.bottom(), sub->height() - 12);
    bool shown = false;
    for (QLabel *l : status->findChildren<QLabel *>())
        shown |= l->text() == "Reference 1 of 4" && l->isVisible();
    EXPECT_TRUE(shown);

    // Maximized in the window area: the frame and its view take the area's size.
    sub->showMaximized();
    UiQtBackend::ProcessFor(500, [&] { return child->IsZoomed() && view->width() > 600; });
    EXPECT_TRUE(child->IsZoomed());
    CRect frameRect, viewRect;
    child->GetWindowRect(&frameRect);
    child->view->GetClientRect(&viewRect);
    // The frame's window is the client area between the sub-window's title and its
    // status bar, and its code sees the size it has on screen.
    QWidget *client = view->parentWidget();
    EXPECT_EQ(frameRect.Width(), client->width());
    EXPECT_EQ(frameRect.Height(), client->height());
    EXPECT_EQ(viewRect.Width(), view->width());
    EXPECT_GT(view->width(), 600);
    EXPECT_GT(view->height(), 450);
    ASSERT_FALSE(child->sizes.empty());
    EXPECT_EQ(child->sizes.back(), (CSize{client->width(), client->height()}));

    // Restored to a smaller size: the frame and its view follow again.
    const int maximized = view->width();
    sub->showNormal();
    sub->resize(500, 400);
    UiQtBackend::ProcessFor(500, [&] { return !child->IsZoomed() && view->width() < maximized; });
    EXPECT_FALSE(child->IsZoomed());
    EXPECT_LT(view->width(), 500);
    child->GetWindowRect(&frameRect);
    EXPECT_EQ(frameRect.Width(), client->width());
    EXPECT_EQ(frameRect.Height(), client->height());
    child->DestroyWindow();
}

TEST_F(ScreenPartsTest, AChildFrameMaximizedAndRestoredKeepsItsSize) {
    auto *child = new ChildFrame;
    QMdiSubWindow *sub = nullptr;
    QStatusBar *status = nullptr;
    ASSERT_TRUE(OpenChild(child, 1100, 900, sub, status));
    UiQtBackend::ProcessFor(300, [&] { return status->isVisible(); });
    UiQtBackend::ProcessFor(100);
    CRect before;
    child->GetWindowRect(&before);
    const QSize subBefore = sub->size();
    auto same = [&] {
        CRect now;
        child->GetWindowRect(&now);
        return now == before;
    };
    // Each cycle gives back the size the window had: a restored window never shrinks
    // by its title and bars.
    for (int cycle = 0; cycle < 2; ++cycle) {
        sub->showMaximized();
        UiQtBackend::ProcessFor(2000, [&] { return child->IsZoomed() != FALSE; });
        ASSERT_TRUE(child->IsZoomed()) << "cycle " << cycle;
        sub->showNormal();
        UiQtBackend::ProcessFor(2000, [&] { return !child->IsZoomed() && same(); });
        UiQtBackend::ProcessFor(200); // whatever layout follows must not change it again
        CRect now;
        child->GetWindowRect(&now);
        EXPECT_FALSE(child->IsZoomed()) << "cycle " << cycle;
        EXPECT_EQ(now.Width(), before.Width()) << "cycle " << cycle;
        EXPECT_EQ(now.Height(), before.Height()) << "cycle " << cycle;
        EXPECT_EQ(sub->size(), subBefore) << "cycle " << cycle;
    }
    child->DestroyWindow();
}

// A child frame no taller than its lines need, as the search window is.
class ShortChildFrame : public ChildFrame {
public:
    static constexpr int kMaxHeight = 400;

protected:
    void OnGetMinMaxInfo(MINMAXINFO *info) override { info->ptMaxTrackSize.y = kMaxHeight; }
};

TEST_F(ScreenPartsTest, AChildFramesLargestSizeHoldsWhileRestoredAndIsLiftedWhileMaximized) {
    auto *child = new ShortChildFrame;
    QMdiSubWindow *sub = nullptr;
    QStatusBar *status = nullptr;
    ASSERT_TRUE(OpenChild(child, 1100, 900, sub, status));
    auto height = [&] {
        CRect r;
        child->GetWindowRect(&r);
        return r.Height();
    };
    UiQtBackend::ProcessFor(2000, [&] { return status->isVisible(); });
    QWidget *client = WidgetOf<QWidget>(child->view)->parentWidget();
    // Sized taller by a person: it stops at its largest height.
    auto sizeByHand = [&](int w) {
        sub->resize(w, 2000);
        UiQtBackend::ProcessFor(2000, [&] {
            CRect r;
            child->GetWindowRect(&r);
            return sub->width() == w && r.Width() == client->width();
        });
    };
    sizeByHand(700);
    CRect before;
    child->GetWindowRect(&before);
    EXPECT_EQ(before.Width(), client->width());
    EXPECT_EQ(before.Height(), ShortChildFrame::kMaxHeight);
    auto *area = qobject_cast<QMdiArea *>(sub->mdiArea());
    ASSERT_NE(area, nullptr);
    for (int cycle = 0; cycle < 2; ++cycle) {
        // Maximized, it fills the window area.
        sub->showMaximized();
        UiQtBackend::ProcessFor(
            2000, [&] { return child->IsZoomed() && sub->height() == area->viewport()->height(); });
        EXPECT_TRUE(child->IsZoomed()) << "cycle " << cycle;
        EXPECT_EQ(sub->size(), area->viewport()->size()) << "cycle " << cycle;
        EXPECT_GT(height(), ShortChildFrame::kMaxHeight) << "cycle " << cycle;
        // Restored, it has its size again and its limit holds.
        sub->showNormal();
        UiQtBackend::ProcessFor(2000, [&] {
            CRect now;
            child->GetWindowRect(&now);
            return !child->IsZoomed() && now == before && sub->maximumHeight() < area->viewport()->height();
        });
        CRect now;
        child->GetWindowRect(&now);
        EXPECT_FALSE(child->IsZoomed()) << "cycle " << cycle;
        EXPECT_FALSE(sub->isMaximized()) << "cycle " << cycle;
        EXPECT_EQ(now, before) << "cycle " << cycle;
        sizeByHand(650 + cycle * 10);
        EXPECT_EQ(height(), ShortChildFrame::kMaxHeight) << "cycle " << cycle;
        sizeByHand(700);
    }
    child->DestroyWindow();
}

// Children placed in a window area of a known size: the area, and whether a child's
// sub-window covers it exactly with the frame's code seeing the client area it leaves.
class WindowAreaTest : public ScreenPartsTest {
protected:
    void SetUp() override {
        ScreenPartsTest::SetUp();
        win->resize(1000, 720);
        area = win->findChild<QMdiArea *>();
        ASSERT_NE(area, nullptr);
        UiQtBackend::ProcessFor(2000, [&] { return area->viewport()->height() > 500; });
    }
    // Loads the child, hides its status bar unless asked, moves it to `at` or else to its
    // fill rectangle (while it is being made, before it was ever laid out on screen),
    // then shows and activates it.
    void Open(ChildFrame *child, bool statusShown, std::optional<CRect> at = std::nullopt) {
        ASSERT_TRUE(child->LoadFrame(IDR_SCREEN_CHILD, WS_CHILD | WS_OVERLAPPEDWINDOW, frame));
        if (!statusShown)
            child->status.ShowWindow(SW_HIDE);
        const CRect place = at ? *at : child->GetMDIFillRect();
        ASSERT_GT(place.Width(), 0);
        child->MoveWindow(place);
        child->ShowWindow(SW_SHOW);
        child->MDIActivate();
        ASSERT_NE(WidgetOf<QMdiSubWindow>(child), nullptr);
    }
    bool Covers(ChildFrame *child) const {
        QMdiSubWindow *sub = WidgetOf<QMdiSubWindow>(child);
        QWidget *client = WidgetOf<QWidget>(child->view)->parentWidget();
        CRect now;
        child->GetWindowRect(&now);
        return sub->geometry() == area->viewport()->rect() && now.Width() == client->width() &&
               now.Height() == client->height();
    }
    QMdiArea *area = nullptr;
};

// A child frame moved to its fill rectangle while it is being made (as a window with no
// stored place is) covers the window area exactly once shown, with its status bar shown
// or hidden.
TEST_F(WindowAreaTest, AChildFrameAtItsFillRectangleCoversTheWindowArea) {
    for (const bool statusShown : {true, false}) {
        SCOPED_TRACE(statusShown ? "status bar shown" : "status bar hidden");
        auto *child = new ChildFrame;
        ASSERT_NO_FATAL_FAILURE(Open(child, statusShown));
        UiQtBackend::ProcessFor(2000, [&] { return Covers(child); });
        UiQtBackend::ProcessFor(200); // whatever layout follows must not move it again
        EXPECT_TRUE(Covers(child)) << "its sub-window is " << WidgetOf<QMdiSubWindow>(child)->height()
                                   << " high in an area of " << area->viewport()->height();
        child->DestroyWindow();
    }
}

// The main window sized after its children took their places (the window manager
// maximising it late, a person sizing it): a child covering the whole window area keeps
// covering it, and its code sees the new size; a child elsewhere keeps its place.
TEST_F(WindowAreaTest, AChildCoveringTheWindowAreaFollowsTheAreasSize) {
    auto *covering = new ChildFrame, *aside = new ChildFrame;
    ASSERT_NO_FATAL_FAILURE(Open(aside, true, CRect{30, 20, 330, 220}));
    ASSERT_NO_FATAL_FAILURE(Open(covering, true));
    UiQtBackend::ProcessFor(2000, [&] { return Covers(covering); });
    ASSERT_TRUE(Covers(covering));
    QMdiSubWindow *other = WidgetOf<QMdiSubWindow>(aside);
    const QRect otherBefore = other->geometry();
    for (const QSize main : {QSize(1200, 800), QSize(700, 560)}) {
        SCOPED_TRACE(main.width());
        win->resize(main);
        UiQtBackend::ProcessFor(2000, [&] { return Covers(covering); });
        EXPECT_TRUE(Covers(covering)) << "its sub-window is " << WidgetOf<QMdiSubWindow>(covering)->width()
                                      << " wide in an area of " << area->viewport()->width();
        EXPECT_GT(area->viewport()->height(), 300);
        EXPECT_EQ(other->geometry(), otherBefore);
    }
    covering->DestroyWindow();
    aside->DestroyWindow();
}

TEST_F(ScreenPartsTest, MenuEntriesAndButtonsShowTheirCommandsPromptInTheStatusBar) {
    QToolBar *bar = WidgetOf<QToolBar>(&frame->toolbar);
    ASSERT_NE(bar, nullptr);
    frame->OnIdleUpdateCmdUI();
    QAction *find = bar->actions().value(0);
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->statusTip(), "Finds references");
    find->showStatusText(bar);
    EXPECT_EQ(win->statusBar()->currentMessage(), "Finds references");
    QAction *entry = win->menuBar()->actions().front()->menu()->actions().front();
    EXPECT_EQ(entry->statusTip(), "Finds references");
}

TEST_F(ScreenPartsTest, ButtonsTellWhetherTheyShowAPictureOrADrawnGlyph) {
    frame->OnIdleUpdateCmdUI();
    QToolBar *bar = WidgetOf<QToolBar>(&frame->toolbar);
    ASSERT_NE(bar, nullptr);
    QList<QAction *> buttons = bar->actions();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_FALSE(buttons[1]->icon().isNull());
    EXPECT_EQ(buttons[1]->property("vlIconSource").toString(), "glyph");
    const QString first = buttons[0]->property("vlIconSource").toString();
    EXPECT_TRUE(first == "theme" || first == "glyph") << first.toStdString();
}

TEST_F(ScreenPartsTest, TheDumpNamesEachWidgetsWindowAndFlagsCutTexts) {
    frame->OnIdleUpdateCmdUI();
    UiQtBackend::ProcessFor(50);
    auto *label = new QLabel(QStringLiteral("A label far too long for its place"), win);
    label->setGeometry(0, 0, 30, 20);
    label->show();
    const std::string dump = UiQtDumpWidgets();
    EXPECT_NE(dump.find("\"qt\":\"QMainWindow\",\"class\":\"CMDIFrameWnd\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"class\":\"CStatusBar\",\"id\":59393"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"cmd\":32902,\"text\":\"Find\",\"menu\":\"Tools\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"text\":\"A label far too long for its place\""), std::string::npos);
    const size_t at = dump.find("A label far too long");
    const size_t end = dump.find('\n', at);
    EXPECT_NE(dump.substr(at, end - at).find("\"fits\":false"), std::string::npos)
        << dump.substr(at, end - at);
    delete label;
}

} // namespace
