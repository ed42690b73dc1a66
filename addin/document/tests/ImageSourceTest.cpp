// Figure previews: image files measured and drawn, the information queries, the icon of
// other files, and the preview window's fitting of the picture.
#include "AddinTestEnv.h"
#include "FigureTestFiles.h"
#include "ImagePreviewCtrl.h"
#include "ImageSource.h"
#include "VlCodePage.h"
#include "ui_print.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

namespace penroost {
namespace {

// Every scanline is written from the same row of 0x80 bytes, so the picture is plain grey. The
// returned string is a copy and does not depend on the library's buffer.
std::string Jpeg(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself and may replace it as
    // it grows. `out` and `size` are final only after jpeg_finish_compress, so nothing may read
    // them earlier.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so the colour space has to be set before this
    // call.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // Three bytes per pixel: a width of 64 gives a row of 192 bytes.
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3, 0x80);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char *>(out), size);
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress does not release the memory destination's buffer; it belongs to the
    // caller and is freed once the bytes have been copied.
    free(out);
    return bytes;
}

class ImageSourceTest : public AddinSettingsTest {
protected:
    std::string File(const std::string &name, const std::string &bytes) {
        return figuretest::WriteFile(dir.path() + "/" + name, bytes);
    }
    // The buffer starts full of '?', so an answer without a terminator comes back with the filler
    // and fails the comparison. The result of GetInfo is dropped; callers read LastError instead.
    static std::u16string Info(CImageSource &source, int index, size_t capacity = 64) {
        std::u16string buffer(capacity, u'?');
        source.GetInfo(index, buffer.data(), capacity);
        return buffer.substr(0, buffer.find(u'\0'));
    }
    // Held for the whole of each test, so the session count cannot reach zero when a test's own
    // sources or controls go away.
    CImageSession session;
};

TEST_F(ImageSourceTest, FilesLoadByTheirType) {
    const std::string png = figuretest::RedPng();
    const std::string jpeg = Jpeg(64, 48);
    struct Case {
        std::string name, bytes;
        bool loads, icon;
        int width, height, thumbWidth, thumbHeight;
    };
    // Thumbnails keep the proportions and are 120 wide here, enlarging small pictures: 40 × 30
    // grows threefold to 120 × 90, and 16 × 8 by 7.5 to 120 × 60. The icon stays at 32 × 32. The
    // GIF that loads is given an explicit length of 10 because its size bytes contain zeros, which
    // would otherwise end the string.
    const Case cases[] = {
        {"red.png", png, true, false, 40, 30, 120, 90},
        {"grey.JPG", jpeg, true, false, 64, 48, 120, 90},
        {"cut.png", png.substr(0, 60), false, false, 0, 0, 0, 0},         // damaged: nothing held
        {"cut.jpeg", jpeg.substr(0, jpeg.size() / 2), false, false, 0, 0, 0, 0},
        {"wrong.png", "GIF89a\x10\0\x08\0", false, false, 0, 0, 0, 0},   // not what the name says
        {"anim.gif", std::string("GIF89a\x10\0\x08\0", 10), true, false, 16, 8, 120, 60},
        {"notes.xyz", "text", true, true, 32, 32, 32, 32},                // the generic icon
    };
    for (const Case &c : cases) {
        CImageSource source;
        EXPECT_EQ(source.Load(File(c.name, c.bytes)), c.loads) << c.name;
        EXPECT_EQ(source.LastError(), c.loads ? kImageOk : kImageLoadFailed) << c.name;
        EXPECT_EQ(source.IsIcon(), c.icon) << c.name;
        // The query replaces the load error with kImageNone, which shows that the failed load left
        // no image behind.
        if (!c.loads) {
            Info(source, kInfoWidth);
            EXPECT_EQ(source.LastError(), kImageNone) << c.name;
            continue;
        }
        const auto number = [](int v) { return vl::os::Utf8ToWide(std::to_string(v)); };
        EXPECT_EQ(Info(source, kInfoWidth), number(c.width)) << c.name;
        EXPECT_EQ(Info(source, kInfoHeight), number(c.height)) << c.name;
        EXPECT_EQ(Info(source, kInfoThumbnailWidth), number(c.thumbWidth)) << c.name;
        EXPECT_EQ(Info(source, kInfoThumbnailHeight), number(c.thumbHeight)) << c.name;
    }
    // The generic icon stands in for an unknown type, not for an absent file: notes.xyz loads
    // above, while a path with the same extension and no file fails.
    CImageSource missing;
    EXPECT_FALSE(missing.Load(dir.path() + "/none.xyz"));
    EXPECT_EQ(missing.LastError(), kImageLoadFailed);
}

TEST_F(ImageSourceTest, InformationQueriesCheckTheirBuffer) {
    CImageSource source;
    const std::string path = File("red.png", figuretest::RedPng());
    // Index 6 works without an image; the others need one.
    EXPECT_EQ(Info(source, kInfoClipboardHasImage), u"0");
    EXPECT_EQ(source.LastError(), kImageOk);
    Info(source, kInfoPath);
    EXPECT_EQ(source.LastError(), kImageNone);
    ASSERT_TRUE(source.Load(path));
    struct Case {
        int index;
        size_t capacity;
        uint32_t error;
        std::u16string text;
    };
    // A width needs room for 10 units whatever its digits, so 9 is refused although "40" would
    // fit. A path needs its length plus the terminator. The path's size is counted in bytes, which
    // equals its UTF-16 length only while it is ASCII.
    const Case cases[] = {
        {kInfoWidth, 10, kImageOk, u"40"},  {kInfoWidth, 9, kImageBufferTooSmall, u""},
        {4, 2, kImageOk, u"0"},             {7, 1, kImageBufferTooSmall, u""},
        {kInfoPath, path.size() + 1, kImageOk, vl::os::Utf8ToWide(path)},
        {kInfoPath, path.size(), kImageBufferTooSmall, u""},
        {9, 64, kImageBadIndex, u""},       {-1, 64, kImageBadIndex, u""},
    };
    for (const Case &c : cases) {
        // The extra unit lies beyond the capacity passed on and starts as zero, so the search for
        // a terminator ends inside the buffer.
        std::u16string buffer(c.capacity + 1, u'\0');
        source.GetInfo(c.index, buffer.data(), c.capacity);
        EXPECT_EQ(source.LastError(), c.error) << c.index << " " << c.capacity;
        if (c.error == kImageOk) {
            EXPECT_EQ(buffer.substr(0, buffer.find(u'\0')), c.text) << c.index;
        }
    }
    EXPECT_FALSE(source.GetInfo(kInfoWidth, nullptr, 10));
    EXPECT_EQ(source.LastError(), kImageBufferTooSmall);
}

TEST_F(ImageSourceTest, DrawingWidthZeroDrawsAtTheImagesOwnSize) {
    CImageSource source;
    CDC dc(CDC::Memory);
    EXPECT_FALSE(source.Draw(DrawTarget::FromRect(dc, 0, 0, 10, 10), false));
    EXPECT_EQ(source.LastError(), kImageNone);
    ASSERT_TRUE(source.Load(File("red.png", figuretest::RedPng())));
    // Position 5, 6 plus the image's 40 × 30 gives the expected right and bottom of 45 and 36.
    source.Draw(DrawTarget::FromPosition(dc, 5, 6, 0, 0), false);
    source.Draw(DrawTarget::FromRect(dc, 0, 0, 20, 10), true);
    // Left and right are both 0, so the image's own width of 40 applies. The height is 50 - 20 =
    // 30, and the picture runs down from 50 to 80.
    DrawTarget upward = DrawTarget::FromRect(dc, 0, 50, 0, 20);
    upward.direction = 2; // the height is top - bottom
    source.Draw(upward, false);
    ASSERT_EQ(dc.GetPages().size(), 1u);
    const auto &ops = dc.GetPages()[0].ops;
    // Three operations for four calls: the draw before loading recorded nothing.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].rect, (CRect{5, 6, 45, 36}));
    EXPECT_EQ(ops[1].rect, (CRect{0, 0, 20, 10}));
    EXPECT_EQ(ops[2].rect, (CRect{0, 50, 40, 80}));
    EXPECT_EQ(ops[0].kind, UiDrawOp::Bitmap);
    EXPECT_NE(UiFindBitmap(ops[0].bitmapId), nullptr);
}

TEST_F(ImageSourceTest, SessionRunsWhileAnyUserHoldsIt) {
    EXPECT_TRUE(CImageSession::IsRunning());
    {
        CImagePreviewCtrl one, two;
        { CImagePreviewCtrl three; }
        // The third control has already gone; its end must not close the session for the two still
        // alive.
        EXPECT_TRUE(CImageSession::IsRunning());
    }
    EXPECT_TRUE(CImageSession::IsRunning()); // the fixture's own
}

TEST_F(ImageSourceTest, PreviewStretchesOnlyImagesAtLeastAsLargeAsTheWindow) {
    struct Case {
        int width, height; // the image
        bool stretch;
        CRect drawn;
    };
    // The client area is 40 × 30.
    const Case cases[] = {
        {40, 30, true, {0, 0, 40, 30}},    // exactly the client size
        {80, 60, true, {0, 0, 40, 30}},
        {80, 10, false, {0, 9, 80, 19}},   // wider but lower: centred, cut, not scaled
        {10, 10, false, {14, 9, 24, 19}},
    };
    for (const Case &c : cases) {
        CImagePreviewCtrl preview;
        ASSERT_TRUE(preview.Create(CImagePreviewCtrl::kClassName, "", WS_CHILD, CRect{0, 0, 40, 30}, nullptr, 1));
        // A GIF header alone is enough to be measured. Width and height are 16-bit with the low
        // byte first, and the high byte is fixed at zero, so sizes in the table must stay below
        // 256.
        const std::string gif =
            std::string("GIF89a", 6) + char(c.width) + '\0' + char(c.height) + '\0';
        preview.SetImage(File("p.gif", gif));
        ASSERT_TRUE(preview.HasImage());
        CRect r{0, 0, 40, 30};
        EXPECT_EQ(preview.FitImageRect(r), c.stretch) << c.width << "x" << c.height;
        CDC dc(CDC::Memory);
        preview.Paint(dc);
        const auto &ops = dc.GetPages()[0].ops;
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops.back().rect, c.drawn) << c.width << "x" << c.height;
        // A picture drawn at its own size clears the window first.
        EXPECT_EQ(ops.front().kind, c.stretch ? UiDrawOp::Bitmap : UiDrawOp::FillRect);
        preview.DestroyWindow();
    }
}

TEST_F(ImageSourceTest, PreviewWithoutImageSaysSo) {
    CImagePreviewCtrl preview;
    ASSERT_TRUE(preview.Create(CImagePreviewCtrl::kClassName, "", WS_CHILD, CRect{0, 0, 200, 100}, nullptr, 1));
    preview.SetImage(dir.path() + "/missing.png");
    EXPECT_FALSE(preview.HasImage());
    CDC dc(CDC::Memory);
    preview.Paint(dc);
    const auto &ops = dc.GetPages()[0].ops;
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, UiDrawOp::FillRect);
    EXPECT_EQ(ops[1].kind, UiDrawOp::Text);
    EXPECT_EQ(ops[1].text, "No preview available.");
    // Centred on one line both ways.
    EXPECT_GT(ops[1].rect.top, 30);
    EXPECT_LT(ops[1].rect.top, 50);
    preview.DestroyWindow();
}

} // namespace
} // namespace penroost
