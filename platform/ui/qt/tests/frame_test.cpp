// The main frame on screen: menus built from the menu resource with their update
// state, commands routed from menu items, tool buttons and accelerators, the status
// bar, and an MDI child frame whose own menu replaces the main one while it is active;
// tool bars docking on the sides they may and floating; plain windows painting
// through OnPaint with the program's registered bitmaps.
#include "qt_fixture.h"
#include "ui_test_support.h"

#include "ui_ctrlbars.h"
#include "ui_dialog.h"
#include "ui_docview.h"
#include "ui_frame.h"
#include "ui_menu.h"
#include "ui_print.h"
#include "ui_strings.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace {

// IDR_MAIN and IDR_RECORD each key both a menu bar and a string in RegisterMenus, so the one id
// handed to LoadFrame finds a frame's menu and its title together.
constexpr UINT IDR_MAIN = 7100, IDR_RECORD = 7101;
// ID_PREVIEW gets no entry in the string table; the tool button test relies on that to see the
// menu item's text used instead.
constexpr UINT ID_SORT = 32800, ID_PREVIEW = 32801, ID_RECORD_NEXT = 32802;

// Menu items, tool buttons and accelerators all reach the handlers mapped here by command id. The
// counter and flags are public so that a test can set a state, trigger a command and read the
// result.
class MainFrame : public CMDIFrameWnd {
public:
    MainFrame() {
        MapCommand(ID_SORT, [this] { ++sorts; });
        // The flag is read when the update handler runs, so a change to canSort shows only after
        // the next menu opening or idle pass. It starts false, which leaves Sort disabled until a
        // test sets it.
        MapUpdate(ID_SORT, [this](CCmdUI *ui) { ui->Enable(canSort); });
        MapCommand(ID_PREVIEW, [this] { preview = !preview; });
        MapUpdate(ID_PREVIEW, [this](CCmdUI *ui) {
            ui->SetCheck(preview);
            ui->SetText(preview ? "Hide &Preview" : "Show &Preview");
        });
    }
    int sorts = 0;
    bool canSort = false, preview = false;
    CToolBar toolbar;
    CStatusBar status;

protected:
    // The order of the buttons fixes the indexes that the tests use: 0 is Sort, 1 the separator, 2
    // Preview. By MFC's convention a return of 0 lets the creation go on.
    int OnCreate() override {
        toolbar.Create(this);
        toolbar.SetButtons({ID_SORT, ID_SEPARATOR, ID_PREVIEW});
        status.Create(this);
        // The single entry makes pane 0, the one SetPaneText writes to.
        status.SetIndicators({ID_SEPARATOR});
        return 0;
    }
};

void RegisterMenus() {
    RegisterMenuBar(IDR_MAIN, "&Tools",
                    {{ID_SORT, "&Sort\tCtrl+S"}, {kMenuSeparator, nullptr}, {ID_PREVIEW, "Show &Preview"}});
    RegisterMenuBar(IDR_RECORD, "&Record", {{ID_RECORD_NEXT, "&Next"}});
    CStringTable::Instance().Add(IDR_MAIN, "Vellicor");
    CStringTable::Instance().Add(IDR_RECORD, "Record\nRecord");
    // The newline divides the longer prompt from the short tip; the tool button's text and tooltip
    // both come out as "Sort".
    CStringTable::Instance().Add(ID_SORT, "Sorts the list\nSort");
}

// Opens a menu as a person would, so that its items are updated, and closes it.
void ShowMenu(QMenu *menu) {
    // popup() emits aboutToShow and returns without waiting for a choice, unlike exec(), so the
    // menu can be hidden straight away.
    menu->popup(QPoint(0, 0));
    menu->hide();
}

// Matches on the command id kept in the action's data, not on its text, because update handlers
// may change the text. Gives null when no item has the id.
QAction *ActionFor(QMenu *menu, UINT id) {
    // The isValid test matters for items without data: an empty QVariant would convert to 0 and
    // could pass for a command id of 0.
    for (QAction *a : menu->actions())
        if (a->data().isValid() && a->data().toUInt() == id)
            return a;
    return nullptr;
}

using LateMenuTest = QtUiTest;

class FrameTest : public QtFrameTest<MainFrame> {
protected:
    // The menus and strings are registered before ShowFrame, which loads the frame under IDR_MAIN.
    void SetUp() override {
        QtUiTest::SetUp();
        RegisterMenus();
        ShowFrame(IDR_MAIN);
    }
    // Reads the menu bar afresh on each call, since an active child frame replaces its menus. An
    // index past the last menu gives null.
    QMenu *TopMenu(int index) {
        QList<QAction *> tops = win->menuBar()->actions();
        return index < tops.size() ? tops[index]->menu() : nullptr;
    }
};

TEST_F(FrameTest, MenusShowTheUpdateStateAndRouteTheirCommands) {
    EXPECT_EQ(win->windowTitle(), "Vellicor");
    QMenu *tools = TopMenu(0);
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->title(), "&Tools");
    QAction *sort = ActionFor(tools, ID_SORT), *preview = ActionFor(tools, ID_PREVIEW);
    ASSERT_TRUE(sort && preview);
    EXPECT_EQ(sort->text(), "&Sort\tCtrl+S");

    ShowMenu(tools);
    EXPECT_FALSE(sort->isEnabled());
    EXPECT_FALSE(preview->isChecked());
    EXPECT_EQ(preview->text(), "Show &Preview");

    // Setting the flags touches no QAction; the second ShowMenu runs the update handlers that
    // carry them over.
    frame->canSort = true;
    frame->preview = true;
    ShowMenu(tools);
    EXPECT_TRUE(sort->isEnabled());
    EXPECT_TRUE(preview->isChecked());
    EXPECT_EQ(preview->text(), "Hide &Preview");

    sort->trigger();
    EXPECT_EQ(frame->sorts, 1);
    // The handler flips the frame's own flag, so preview goes from true back to false.
    preview->trigger();
    EXPECT_FALSE(frame->preview);
}

TEST_F(FrameTest, ToolButtonsFollowTheIdleUpdateAndAcceleratorsRunCommands) {
    QToolBar *bar = WidgetOf<QToolBar>(&frame->toolbar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), win);
    QList<QAction *> buttons = bar->actions();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons[1]->isSeparator());
    EXPECT_EQ(buttons[0]->text(), "Sort");         // the tip part of the command's string
    EXPECT_EQ(buttons[2]->text(), "Show Preview"); // no string: the menu item's text

    // The test runs the idle pass by hand, so the buttons change at a known point. A second pass
    // is needed after canSort changes.
    frame->OnIdleUpdateCmdUI();
    EXPECT_FALSE(buttons[0]->isEnabled());
    frame->canSort = true;
    frame->OnIdleUpdateCmdUI();
    EXPECT_TRUE(buttons[0]->isEnabled());
    buttons[0]->trigger();
    EXPECT_EQ(frame->sorts, 1);

    // canSort is still true from above, so Ctrl+S finds the command enabled and sorts goes from 1
    // to 2.
    frame->SetAccelerators({{'S', UI_MOD_CONTROL, ID_SORT}});
    QTest::keyClick(win, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(frame->sorts, 2);

    // The space after \x96 also ends the hex escape; a hex digit right behind it would be read as
    // part of the same character.
    frame->status.SetPaneText(0, "Ready \x96 3 records"); // an en dash in Windows-1252
    QList<QLabel *> panes = win->statusBar()->findChildren<QLabel *>();
    ASSERT_FALSE(panes.isEmpty());
    EXPECT_EQ(panes.front()->text(), QString::fromUtf8("Ready \u2013 3 records"));
}

TEST_F(FrameTest, ActiveChildFrameBringsItsOwnMenu) {
    auto *child = new CMDIChildWnd;
    ASSERT_TRUE(child->LoadFrame(IDR_RECORD, WS_CHILD | WS_OVERLAPPEDWINDOW, frame));
    child->ShowWindow(SW_SHOW);
    child->MDIActivate();
    // The swap of menus is checked after an idle pass, both when the child becomes active and when
    // it is gone.
    frame->OnIdleUpdateCmdUI();
    auto *mdi = qobject_cast<QMdiArea *>(win->centralWidget());
    ASSERT_NE(mdi, nullptr);
    ASSERT_EQ(mdi->subWindowList().size(), 1);
    EXPECT_EQ(mdi->subWindowList().front()->windowTitle(), "Record");
    EXPECT_EQ(TopMenu(0)->title(), "&Record");

    child->DestroyWindow(); // deletes itself
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(TopMenu(0)->title(), "&Tools");
}

TEST_F(FrameTest, MaximizingOnScreenIsTheFramesOwnState) {
    // The first half changes the state through Qt and asks the frame; the last step goes the other
    // way, from ShowWindow to the Qt window.
    win->showMaximized();
    EXPECT_TRUE(frame->IsZoomed());
    win->showNormal();
    EXPECT_FALSE(frame->IsZoomed());
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(win->isMaximized());
}

TEST_F(FrameTest, ClosingTheWindowAsksTheFrame) {
    // A person's close goes to the frame as WM_CLOSE once Qt's close handling is over.
    HWND hwnd = frame->GetSafeHwnd();
    win->close();
    EXPECT_TRUE(frame->IsWindow());
    // The handle is captured by value and looked up in the context, so nothing is read through the
    // frame pointer once closing has destroyed the window.
    UiQtBackend::ProcessFor(2000, [hwnd] { return !UiContext::Get().IsWindow(hwnd); });
    EXPECT_FALSE(UiContext::Get().IsWindow(hwnd));
    frame = new MainFrame; // TearDown destroys a frame; give it a live one
    ASSERT_TRUE(frame->LoadFrame(IDR_MAIN));
}

// A modal dialog over the frame disables the frame, not itself: a person's click on its
// button ends it, and the frame takes input again afterwards.
TEST_F(FrameTest, AModalDialogOverTheFrameTakesClicks) {
    constexpr UINT kAskDlg = 7150;
    UiDlgTemplate t;
    t.id = kAskDlg;
    t.caption = "Ask";
    t.cx = 100, t.cy = 40;
    t.Add(UiControlKind::DefPushButton, IDOK, "OK", 5, 20, 40, 14);
    // The dialog knows its template only by id, so the template is registered before the dialog is
    // made and run.
    UiDialogTemplates::Instance().Register(t);
    CDialog dlg(kAskDlg, frame);
    // Both start at the opposite of the expected value, so the checks below fail if the lambda
    // never gets to set them.
    bool frameEnabled = true, buttonEnabled = false;
    const std::intptr_t result = RunModal(dlg, [&] {
        frameEnabled = win->menuBar()->isEnabled();
        auto *ok = WidgetOf<QPushButton>(dlg.GetDlgItem(IDOK));
        // ASSERT_NE returns from the lambda only, not from the test; a missing button then leaves
        // buttonEnabled false and is caught below.
        ASSERT_NE(ok, nullptr);
        buttonEnabled = ok->isEnabled();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_FALSE(frameEnabled);
    EXPECT_TRUE(buttonEnabled);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(win->isEnabled());
}

// A frame that registers its menu while it is being created, after its window exists.
class LateMenuFrame : public CMDIFrameWnd {
protected:
    int OnCreate() override {
        // The id is the one the test passes to LoadFrame, and nothing in the test registers it
        // earlier, so the menu appears only if the frame looks for it again after OnCreate.
        RegisterMenuBar(7102, "&Late", {{ID_SORT, "&Sort"}});
        return 0;
    }
};

// Runs on the plain fixture, without a MainFrame, and therefore creates and destroys its own
// frame.
TEST_F(LateMenuTest, MenuRegisteredDuringCreationIsShown) {
    auto *late = new LateMenuFrame;
    ASSERT_TRUE(late->LoadFrame(7102));
    late->ShowWindow(SW_SHOW);
    auto *win = WidgetOf<QMainWindow>(late);
    ASSERT_FALSE(win->menuBar()->actions().isEmpty());
    EXPECT_EQ(win->menuBar()->actions().front()->text(), "&Late");
    late->DestroyWindow();
}

// A view that draws a red square and records a person's clicks and typing.
class SketchView : public CView {
public:
    // The right and bottom edges are exclusive, so the red covers pixels 0 to 39 each way; the
    // test samples (10, 10) inside it and a far corner outside.
    void OnDraw(CDC *dc) override { dc->FillSolidRect(CRect{0, 0, 40, 40}, MakeRgb(255, 0, 0)); }
    std::vector<CPoint> downs;
    std::string typed;
    int menus = 0;

protected:
    void OnLButtonDown(UINT, CPoint pt) override { downs.push_back(pt); }
    void OnChar(UINT ch, UINT, UINT) override { typed.push_back(static_cast<char>(ch)); }
    // The main frame is passed as the menu's owner, so the chosen command lands in MainFrame's
    // handler rather than in the view.
    void OnContextMenu(CWnd *, CPoint) override {
        ++menus;
        CMenu popup;
        popup.AppendMenu(MF_STRING, ID_SORT, "&Sort");
        popup.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, GetParentFrame());
    }
    CFrameWnd *GetParentFrame() {
        // Climbs from the view's parent to the first frame. For a view in an MDI child that is the
        // child, whose main frame is returned; any other frame is returned itself, and null if
        // there is none.
        for (CWnd *w = GetParent(); w; w = w->GetParent())
            if (auto *f = DynamicDowncast<CFrameWnd>(w))
                return DynamicDowncast<CMDIChildWnd>(f) ? DynamicDowncast<CMDIChildWnd>(f)->GetMDIFrame() : f;
        return nullptr;
    }
};

TEST_F(FrameTest, ViewsPaintThroughOnDrawAndTakeMouseKeysAndContextMenus) {
    auto *child = new CMDIChildWnd;
    ASSERT_TRUE(child->LoadFrame(IDR_RECORD, WS_CHILD | WS_OVERLAPPEDWINDOW, frame));
    auto *view = new SketchView;
    // AFX_IDW_PANE_FIRST is the id by which an MFC frame knows the view that fills its client
    // area.
    ASSERT_TRUE(view->CreateEx(0, "View", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 300, 200}, child,
                               AFX_IDW_PANE_FIRST));
    child->ShowWindow(SW_SHOW);
    child->MDIActivate();
    QWidget *w = WidgetOf<QWidget>(view);
    ASSERT_NE(w, nullptr);
    // Waits for layout to make the view wider than the red square, or the corner sampled below
    // could not lie outside it.
    UiQtBackend::ProcessFor(200, [w] { return w->width() > 40; });
    QImage shot = w->grab().toImage();
    ASSERT_GT(shot.width(), 40);
    EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(255, 0, 0));
    EXPECT_NE(QColor(shot.pixel(shot.width() - 2, shot.height() - 2)), QColor(255, 0, 0));

    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(20, 30));
    ASSERT_EQ(view->downs.size(), 1u);
    EXPECT_EQ(view->downs[0], (CPoint{20, 30}));
    QTest::keyClicks(w, "ab");
    EXPECT_EQ(view->typed, "ab");

    frame->canSort = true;
    // The answer is set up before the event, because TrackPopupMenu runs inside sendEvent and
    // needs its choice by then.
    prompts->ExpectMenu(ID_SORT);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &menu);
    EXPECT_EQ(view->menus, 1);
    EXPECT_EQ(frame->sorts, 1);
    child->DestroyWindow();
}

TEST_F(FrameTest, ToolBarsDockOnTheSidesTheyMayAndFloat) {
    QToolBar *bar = WidgetOf<QToolBar>(&frame->toolbar);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isMovable()); // a bar without docking stays put
    // The mask allows left and top only, so the later Dock to the bottom returns false and leaves
    // the bar where it was, on the left.
    frame->toolbar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP);
    EXPECT_TRUE(bar->isMovable());
    EXPECT_TRUE(bar->isAreaAllowed(Qt::LeftToolBarArea));
    EXPECT_FALSE(bar->isAreaAllowed(Qt::BottomToolBarArea));
    EXPECT_EQ(win->toolBarArea(bar), Qt::TopToolBarArea);

    EXPECT_TRUE(frame->toolbar.Dock(CBRS_ALIGN_LEFT));
    EXPECT_EQ(win->toolBarArea(bar), Qt::LeftToolBarArea);
    EXPECT_FALSE(frame->toolbar.Dock(CBRS_ALIGN_BOTTOM));
    EXPECT_EQ(win->toolBarArea(bar), Qt::LeftToolBarArea);

    frame->toolbar.Float(CPoint{40, 40});
    // For Qt a floating tool bar is a window of its own, and docking makes it a child of the main
    // window again.
    EXPECT_TRUE(bar->isWindow());
    EXPECT_TRUE(frame->toolbar.IsFloating());
    EXPECT_TRUE(frame->toolbar.Dock(CBRS_ALIGN_TOP));
    EXPECT_FALSE(bar->isWindow());
    EXPECT_EQ(win->toolBarArea(bar), Qt::TopToolBarArea);
    // Its buttons still run their commands after the moves.
    frame->canSort = true;
    frame->OnIdleUpdateCmdUI();
    bar->actions()[0]->trigger();
    EXPECT_EQ(frame->sorts, 1);

    // A person docks it on the left: the bar learns its side at the next idle pass.
    win->addToolBar(Qt::LeftToolBarArea, bar);
    frame->OnIdleUpdateCmdUI();
    EXPECT_EQ(frame->toolbar.GetDockSide(), CBRS_ALIGN_LEFT);
}

TEST_F(FrameTest, ButtonsShowTheShippedPictureWhereTheThemeHasNone) {
    // A two by two XPM whose pixels are all red, so that any pixel of the icon identifies it.
    UiRegisterBitmap(
        7301, "/* XPM */\nstatic char *x[] = {\n\"2 2 1 1\",\n\"# c #FF0000\",\n\"##\",\n\"##\"\n};\n");
    // The theme has no icon of this name, which makes the button fall back to bitmap 7301.
    frame->toolbar.SetButtonIcon(0, "vellicor-no-such-icon", "S", 7301);
    QToolBar *bar = WidgetOf<QToolBar>(&frame->toolbar);
    ASSERT_NE(bar, nullptr);
    QAction *sort = bar->actions()[0];
    ASSERT_FALSE(sort->icon().isNull());
    QImage img = sort->icon().pixmap(QSize(2, 2)).toImage();
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(sort->toolTip(), "Sort"); // the tip of the command's string, never its number
    // The registered bitmaps are shared by id, so the picture is replaced with empty data once the
    // test is done.
    UiRegisterBitmap(7301, {});
}

class PictureWnd : public CWnd {
public:
    void OnPaint(CDC *dc) override {
        // Pure green reads the same in red-green-blue and blue-green-red order, so the literal
        // does not depend on how the colour is packed.
        dc->FillSolidRect(CRect{0, 0, 100, 100}, 0x00FF00);
        dc->DrawBitmap(kPicture, CRect{10, 10, 30, 30});
    }
    static constexpr UINT kPicture = 7300;
};

TEST_F(FrameTest, PlainWindowsPaintWithRegisteredBitmaps) {
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(blue.save(&buffer, "PNG"));
    // The size is passed explicitly because PNG data contains zero bytes, at which a string built
    // from the pointer alone would end.
    UiRegisterBitmap(PictureWnd::kPicture, std::string(png.constData(), static_cast<size_t>(png.size())));

    // Lives on the stack, unlike the child frames that delete themselves, and is destroyed by hand
    // before it goes out of scope.
    PictureWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "Picture", {}, WS_CHILD | WS_VISIBLE, CRect{0, 0, 100, 100}, frame, 3));
    QWidget *w = WidgetOf<QWidget>(&wnd);
    ASSERT_NE(w, nullptr);
    w->resize(100, 100);
    QImage shot = w->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(0, 0, 255)); // the bitmap, scaled to its place
    // Data that is no picture draws a frame in its place, not garbage.
    UiRegisterBitmap(PictureWnd::kPicture, "not a picture");
    // Grabbing again repaints through OnPaint, which now meets the new data. Pixel (20, 20) is the
    // middle of the 10 to 30 square, inside any thin frame, so the green background shows there.
    shot = w->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(0, 255, 0));
    wnd.DestroyWindow();
}

} // namespace
