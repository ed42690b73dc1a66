// Tests of the splash window and of the dialog focus rule of rich edits.
#include "CRISEdit.h"
#include "CSplashWnd.h"
#include "ui_context.h"
#include "ui_input.h"

#include <gtest/gtest.h>

namespace {

// Exercises the splash window, the focus rule of rich edits and the shortcut resolver, the first
// two against a simulated user interface with a clock the splash tests move by hand. The splash
// tests rely on static state of CSplashWnd, so the fixture prepares it before a test and puts it
// back afterwards. The focus test builds its own parent window and edit for each table row instead
// of using the fixture. The resolver test works on real files in a temporary folder.
class SplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        // Time stands at 1000 until AdvanceClock is called, so timers can be tested without real
        // waiting.
        UiContext::Get().UseManualClock(1000);
        CSplashWnd::SetPictureAvailable(true);
        frame.CreateEx(0, "Frame", {}, WS_POPUP | WS_VISIBLE, CRect{0, 0, 800, 600}, nullptr, 0);
    }
    // The enabled flag, the picture flag and the registered bitmap are not members of the fixture,
    // so they are put back here; otherwise they could reach the next test. The splash goes before
    // the frame it was shown over.
    void TearDown() override {
        CSplashWnd::HideSplashScreen();
        CSplashWnd::EnableSplashScreen(false);
        CSplashWnd::SetPictureAvailable(true);
        UiRegisterBitmap(IDB_SPLASH, {});
        frame.DestroyWindow();
        UiContext::Reset();
    }
    CWnd frame;
};

TEST_F(SplashTest, DisabledSplashShowsNothing) {
    CSplashWnd::EnableSplashScreen(false);
    CSplashWnd::ShowSplashScreen(&frame);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, HidesAfterItsTimer) {
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&frame);
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    CSplashWnd::ShowSplashScreen(&frame); // one at a time
    // The splash must still be up after 700 and gone after 700 + 100 = 800, so its time has to end
    // between the two.
    UiContext::Get().AdvanceClock(700);
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    UiContext::Get().AdvanceClock(100);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, FirstKeyOnlyHidesTheSplash) {
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&frame);
    UiMsg key{frame.GetSafeHwnd(), WM_KEYDOWN, 'A', 0, 0};
    // A true answer means hiding the splash used up the key. The same message then gives false,
    // because no splash is left to hide.
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(key));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(key));
    UiMsg move{frame.GetSafeHwnd(), WM_MOUSEMOVE, 0, 0, 0};
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(move));
}

TEST_F(SplashTest, WithoutItsPictureNoSplashShows) {
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::SetPictureAvailable(false);
    CSplashWnd::ShowSplashScreen(&frame);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, PaintsTheRegisteredPictureOrTheProgramsName) {
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen(&frame);
    CSplashWnd *splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    CRect rc;
    splash->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), CSplashWnd::kWidth);
    EXPECT_EQ(rc.left, (800 - CSplashWnd::kWidth) / 2); // centred over the frame

    CDC drawn(CDC::Screen);
    splash->OnPaint(&drawn);
    const std::vector<UiDrawOp> &ops = drawn.GetPages().at(0).ops;
    // The name is searched for among the operations, since only the first one, the fill of the
    // whole window, has a fixed place.
    bool name = false;
    for (const UiDrawOp &op : ops)
        name |= op.kind == UiDrawOp::Text && op.text == "Vellicor";
    EXPECT_TRUE(name);
    EXPECT_EQ(ops.front().kind, UiDrawOp::FillRect);
    EXPECT_EQ(ops.front().rect, (CRect{0, 0, CSplashWnd::kWidth, CSplashWnd::kHeight}));

    // The picture is registered while the splash is already up: the same window must use it at its
    // next paint and draw nothing else.
    UiRegisterBitmap(IDB_SPLASH, "picture data");
    CDC picture(CDC::Screen);
    splash->OnPaint(&picture);
    ASSERT_EQ(picture.GetPages().at(0).ops.size(), 1u);
    EXPECT_EQ(picture.GetPages().at(0).ops[0].kind, UiDrawOp::Bitmap);
    EXPECT_EQ(picture.GetPages().at(0).ops[0].bitmapId, IDB_SPLASH);
}

struct FocusCase {
    const char *name;
    DWORD parentStyle;
    const char *parentClass;
    const char *text;
    bool selectsAll;
};

TEST(DialogFocusRule, SelectsAllOnlyInTopLevelDialogsWithText) {
    // The first row meets every condition. The later rows depart from it in the text, the system
    // menu, the popup style or the window class, and the selection must then fail to appear.
    const FocusCase cases[] = {
        {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, "#32770", "abc", true},
        {"emptyEdit", WS_POPUP | WS_CAPTION | WS_SYSMENU, "#32770", "", false},
        {"noSystemMenu", WS_POPUP | WS_CAPTION, "#32770", "abc", false},
        {"childDialog", WS_CHILD | WS_BORDER | WS_SYSMENU, "#32770", "abc", false},
        {"otherWindow", WS_POPUP | WS_CAPTION | WS_SYSMENU, "Frame", "abc", false},
    };
    for (const FocusCase &c : cases) {
        UiContext::Reset();
        CWnd parent;
        parent.CreateEx(0, c.parentClass, {}, c.parentStyle | WS_VISIBLE, CRect{0, 0, 300, 200}, nullptr, 0);
        CRISEdit edit;
        edit.Create(WS_CHILD | WS_VISIBLE, CRect{0, 0, 100, 20}, &parent, 100);
        edit.SetWindowText(c.text);
        // The caret starts after the first character, so a full selection found later must come
        // from SetFocus.
        edit.SetSel(1, 1);
        edit.SetFocus();
        LONG s, e;
        edit.GetSel(s, e);
        // For "abc" a full selection reads s = 0 and e = 3. The test e > 0 keeps an empty edit,
        // where 0 to 0 is also the whole text, from counting as selected.
        bool all = s == 0 && e == edit.GetTextLength() && e > 0;
        EXPECT_EQ(all, c.selectsAll) << c.name;
        edit.DestroyWindow();
        parent.DestroyWindow();
    }
    UiContext::Reset();
}

} // namespace

#include "ResolveShortcut.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(ResolveShortcut, LinksAndDesktopLinkFilesGiveTheirTargets) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("vl_shortcut_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "target.pdf") << "x";
    // The link holds a relative target, which has to be resolved against the folder of the link,
    // not the current one.
    fs::create_symlink("target.pdf", dir / "link.pdf");
    std::ofstream(dir / "paper.desktop")
        << "[Desktop Entry]\nType=Link\nName=Paper\nURL=file:///home/a/My%20Paper.pdf\n";
    std::ofstream(dir / "app.desktop") << "[Desktop Entry]\nType=Application\nExec=true\n";
    std::string out = "stale";
    EXPECT_EQ(ResolveShortcut((dir / "link.pdf").string(), out), kShortcutOk);
    EXPECT_EQ(out, (dir / "target.pdf").string());
    EXPECT_EQ(ResolveShortcut((dir / "paper.desktop").string(), out), kShortcutOk);
    EXPECT_EQ(out, "/home/a/My Paper.pdf");
    // The output still holds the path from the step before, so the empty string below shows that a
    // failure clears it.
    EXPECT_EQ(ResolveShortcut((dir / "app.desktop").string(), out), kShortcutFail);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ResolveShortcut((dir / "missing").string(), out), kShortcutFail);
    fs::remove_all(dir);
}

} // namespace
