// Pictures and the busy cursor on the headless layer: a template's picture control
// and a window's icons keep the image sources they name, the sources load from image
// resources and files, and the counted busy cursor shows one shape at a time.
#include "ui_busycursor.h"
#include "ui_controls.h"
#include "ui_dialog.h"
#include "ui_dump.h"
#include "ui_picture.h"
#include "ui_print.h"
#include "ui_test_support.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr UINT kDlgPicture = 9301;
constexpr UINT kCtlPicture = 10;

using PictureTest = UiTest;

TEST_F(PictureTest, TemplatePictureIsAStaticBitmapNamingItsSource) {
    UiDlgTemplate t;
    t.id = kDlgPicture;
    t.cx = 200, t.cy = 120;
    t.Add(UiControlKind::Picture, kCtlPicture, UiImageResourceSource(136), 0, 0, 109, 100, SS_SUNKEN);
    UiDialogTemplates::Instance().Register(std::move(t));
    CDialog dlg(kDlgPicture);
    ASSERT_TRUE(dlg.Create(kDlgPicture));
    CWnd *picture = dlg.GetDlgItem(kCtlPicture);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(DynamicDowncast<CStatic>(picture));
    EXPECT_EQ(picture->GetStyle() & SS_TYPEMASK, SS_BITMAP);
    EXPECT_TRUE(picture->GetStyle() & SS_SUNKEN);
    EXPECT_FALSE(picture->GetStyle() & WS_TABSTOP) << "a picture is no tab stop";
    EXPECT_EQ(picture->GetWindowText(), "#136");

    dlg.SetIcon("#128", TRUE);
    EXPECT_EQ(dlg.GetIcon(TRUE), "#128");
    EXPECT_EQ(dlg.GetIcon(FALSE), "");
    UiFont bold;
    bold.weight = 700;
    picture->SetFont(bold);
    const std::string dump = UiDumpWindowTree(&dlg);
    EXPECT_NE(dump.find(" icon=#128"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" bold"), std::string::npos) << dump;
    dlg.DestroyWindow();
}

TEST_F(PictureTest, SourcesLoadFromResourcesAndFiles) {
    UiRegisterBitmap(4711, "\x89PNG bytes");
    const std::string file = ::testing::TempDir() + "vl-picture-test.png";
    std::ofstream(file, std::ios::binary) << "file bytes";
    struct Case {
        std::string source;
        bool loads;
        std::string bytes;
    } cases[] = {
        {"#4711", true, "\x89PNG bytes"},
        {"#4712", false, ""},     // a resource no one registered
        {file, true, "file bytes"},
        {file + ".missing", false, ""},
        {"", false, ""},
        {"#", false, ""},         // not a number: a file of that name, which is not there
    };
    for (const Case &c : cases) {
        std::string bytes = "left over";
        EXPECT_EQ(UiLoadImageSource(c.source, bytes), c.loads) << c.source;
        EXPECT_EQ(bytes, c.bytes) << c.source;
    }
    std::remove(file.c_str());
}

TEST_F(PictureTest, BusyCursorStacksAndTheWaitShapeWins) {
    ASSERT_EQ(UiBusyCursorDepth(), 0);
    ASSERT_EQ(UiBusyCursorShown(), UiBusyKind::None);
    {
        CBusyCursor starting(UiBusyKind::AppStarting);
        EXPECT_EQ(UiBusyCursorShown(), UiBusyKind::AppStarting);
        {
            CWaitCursor wait;
            EXPECT_EQ(UiBusyCursorShown(), UiBusyKind::Wait) << "while anyone waits, the wait cursor shows";
            CWaitCursor again;
            EXPECT_EQ(UiBusyCursorDepth(), 3);
        }
        EXPECT_EQ(UiBusyCursorShown(), UiBusyKind::AppStarting);
    }
    EXPECT_EQ(UiBusyCursorShown(), UiBusyKind::None);
    EXPECT_EQ(UiBusyCursorDepth(), 0);
    UiEndBusyCursor(); // an end without a begin changes nothing
    EXPECT_EQ(UiBusyCursorDepth(), 0);
}

} // namespace
