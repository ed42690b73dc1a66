// Pictures, icons, bold text and the busy cursor as the Qt backend draws them.
#include "qt_fixture.h"
#include "ui_busycursor.h"
#include "ui_picture.h"
#include "ui_print.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>

namespace {

constexpr UINT kDlgPictured = 9311;
constexpr UINT kCtlPicture = 10, kCtlTitle = 11;

const QColor kBlue(0x2f, 0x5d, 0x8a), kGreen(0x20, 0xa0, 0x40);

// A PNG of w x h pixels, blue under a green band of a tenth of its height.
std::string Png(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(kBlue);
    for (int y = 0; y < h / 10; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, kGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

using PictureQtTest = QtUiTest;

TEST_F(PictureQtTest, PictureFitsItsControlAndTheWindowShowsItsIconAndBoldTitle) {
    UiRegisterBitmap(9312, Png(100, 200));
    UiRegisterBitmap(9313, Png(32, 32));
    UiDlgTemplate t;
    t.id = kDlgPictured;
    t.caption = "Pictured";
    t.cx = 220, t.cy = 140;
    t.Add(UiControlKind::Picture, kCtlPicture, "#9312", 0, 0, 100, 120, SS_SUNKEN)
        .Add(UiControlKind::Static, kCtlTitle, "Title", 110, 10, 100, 20);
    UiDialogTemplates::Instance().Register(std::move(t));
    CDialog dlg(kDlgPictured);
    ASSERT_TRUE(dlg.Create(kDlgPictured));
    dlg.SetIcon("#9313", TRUE);
    UiFont bold;
    bold.face = "Tahoma";
    bold.height = 16;
    bold.weight = 700;
    dlg.GetDlgItem(kCtlTitle)->SetFont(bold);
    dlg.ShowWindow(SW_SHOW);

    auto *picture = WidgetOf<QLabel>(dlg.GetDlgItem(kCtlPicture));
    ASSERT_TRUE(picture);
    const QPixmap shown = picture->pixmap();
    ASSERT_FALSE(shown.isNull()) << "the resource's PNG is shown";
    EXPECT_EQ(shown.size(), picture->contentsRect().size()) << "the picture fills its frame";
    // Its proportions kept: a 1:2 picture in a wider frame is cut at top and bottom (its
    // green band goes), not squeezed.
    EXPECT_EQ(shown.toImage().pixelColor(0, 0), kBlue);
    EXPECT_NE(picture->frameStyle() & QFrame::Sunken, 0) << "in a sunken frame";

    EXPECT_FALSE(WidgetOf<QWidget>(&dlg)->windowIcon().isNull());
    auto *title = WidgetOf<QLabel>(dlg.GetDlgItem(kCtlTitle));
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->font().pixelSize(), 16);

    // A source that names nothing leaves the control empty, not the old picture.
    dlg.GetDlgItem(kCtlPicture)->SetWindowText("#9399");
    EXPECT_TRUE(picture->pixmap().isNull());
    dlg.DestroyWindow();
}

TEST_F(PictureQtTest, BusyCursorIsQtsOverrideCursorWhileItsUsersLast) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CBusyCursor starting(UiBusyKind::AppStarting);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        {
            CWaitCursor wait;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the last user takes the cursor away";
}

} // namespace
