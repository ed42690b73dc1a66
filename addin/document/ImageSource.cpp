/*
 * Loads a picture file, measures it and registers its bytes under a bitmap id that Draw later
 * passes to the device context. Load chooses by extension between reading the file as a picture
 * and showing a generic icon; for a picture, the type found in the header then selects the
 * decoder. PNG and JPEG pixels are decoded only to test the file and are thrown away. A width
 * above 0 is the sign that an image is held, and Release resets that state before each load and on
 * destruction. The extension list is shared by all sources and cached while a CImageSession
 * exists.
 */
#include "ImageSource.h"

#include "ImageHeader.h"
#include "ui_dataobject.h"
#include "ui_print.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace penroost {

namespace {

// The decoders and the file-name patterns each reads.
struct Decoder {
    const char *type;
    // Patterns are separated by semicolons and each must begin with "*.", because
    // ExtensionsOfDecoders cuts off two characters without looking at them.
    const char *patterns;
};
constexpr std::array<Decoder, 5> kDecoders = {{
    {"png", "*.PNG"},
    {"jpeg", "*.JPG;*.JPEG;*.JPE;*.JFIF"},
    {"gif", "*.GIF"},
    {"bmp", "*.BMP;*.DIB;*.RLE"},
    {"tiff", "*.TIF;*.TIFF"},
}};

// 33,554,432 pixels; at four bytes each for RGBA, the largest buffer DecodePng allocates is 128
// MiB.
constexpr uint64_t kMaxDecodedPixels = 32u * 1024 * 1024;

// The list pointer is set exactly while this count is above 0: the step from 0 to 1 builds the
// list and the step back to 0 deletes it.
int g_sessionUsers = 0;
const std::vector<std::string> *g_extensions = nullptr; // upper-case extensions, while a session runs

std::vector<std::string> ExtensionsOfDecoders() {
    std::vector<std::string> out;
    for (const Decoder &d : kDecoders) {
        const std::string list = d.patterns;
        size_t from = 0;
        while (from < list.size()) {
            size_t to = list.find(';', from);
            if (to == std::string::npos)
                to = list.size();
            // For "*.JPG;*.JPEG" the first pass has from 0 and to 5 and takes three characters at
            // 2, "JPG"; the next starts at 6 and takes "JPEG".
            out.push_back(list.substr(from + 2, to - from - 2)); // past "*."
            from = to + 1;
        }
    }
    return out;
}

// Only the text after the last dot of the file name counts, so "a.b.png" gives "PNG". Dots in
// folder names are ignored, and a name with no dot or with nothing after it gives an empty string.
std::string UpperExtension(const std::string &path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = name.substr(dot + 1);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char &c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

bool DecodePng(const std::string &bytes, int &width, int &height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // A picture too large to decode whole here is measured by its header only.
    if (static_cast<uint64_t>(image.width) * image.height > kMaxDecodedPixels) {
        // The read was begun but will not be finished, so libpng's state has to be freed here.
        png_image_free(&image);
        return true;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

struct JpegError {
    // Must stay the first member: JpegFail receives a pointer to this part and casts it back to
    // the whole JpegError to reach the jump buffer.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return to it, so control leaves by a jump to the
// setjmp in DecodeJpeg.
void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

bool DecodeJpeg(const std::string &bytes, int &width, int &height) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = JpegFail;
    error.mgr.emit_message = JpegQuiet;
    // Declared ahead of setjmp, so that jumping back does not leave the vector's scope without
    // running its destructor.
    std::vector<unsigned char> row;
    // Has to be set before the first libjpeg call that can fail. Because info starts zeroed, the
    // destroy call also works when creation itself failed.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output size is known only after jpeg_start_decompress. One row is enough, since each
    // scanline overwrites the one before.
    row.resize(static_cast<size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    // A file cut short decodes with a warning: it counts as damaged.
    const bool whole = error.mgr.num_warnings == 0;
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return whole;
}

// The generic file icon: a page with a folded corner, 32 × 32.
const std::string &GenericIcon() {
    static const std::string xpm = [] {
        std::vector<std::string> rows(32, std::string(32, '.'));
        for (int y = 2; y < 30; ++y)
            for (int x = 6; x < 26; ++x) {
                // The corner is cut along a diagonal: in row 4, x = 20 is the dark edge and x = 21
                // to 25 are left blank.
                const bool fold = x >= 18 && y < 10 && (x - 18) > (y - 2);
                const bool edge = x == 6 || x == 25 || y == 2 || y == 29 || (x - 18) == (y - 2);
                rows[y][x] = fold ? '.' : edge ? 'k' : 'w';
            }
        // These pointers refer into rows, which must stay unchanged until UiXpmFromRows has
        // returned.
        std::vector<const char *> ptrs;
        for (const auto &r : rows)
            ptrs.push_back(r.c_str());
        return UiXpmFromRows(ptrs, {{'k', "#404040"}, {'w', "#FFFFFF"}});
    }();
    return xpm;
}
constexpr int kIconSize = 32;
constexpr int kThumbnailSize = 120; // the longer side of a thumbnail

unsigned NextBitmapId() {
    // Shared by all sources, so each gets an id of its own; the first one handed out is
    // 0x7E000001.
    static unsigned next = 0x7E000000;
    return ++next;
}

} // namespace

CImageSession::CImageSession() {
    if (g_sessionUsers++ == 0)
        g_extensions = new std::vector<std::string>(ExtensionsOfDecoders());
}

CImageSession::~CImageSession() {
    if (g_sessionUsers == 0)
        return;
    if (--g_sessionUsers == 0) {
        delete g_extensions;
        g_extensions = nullptr;
    }
}

bool CImageSession::IsRunning() {
    return g_sessionUsers > 0;
}

bool IsDecodableImageFile(const std::string &path) {
    const std::string ext = UpperExtension(path);
    if (ext.empty())
        return false;
    // Without a session the list is built for this one call, so the answer does not depend on a
    // session running.
    const std::vector<std::string> all = g_extensions ? *g_extensions : ExtensionsOfDecoders();
    return std::find(all.begin(), all.end(), ext) != all.end();
}

bool ClipboardHasImage() {
    COleDataObject data;
    if (!data.AttachClipboard())
        return false;
    // Files count whatever their type: CF_HDROP says only that file names are offered.
    for (UINT format : {CF_HDROP, CF_DIB, CF_BITMAP})
        if (data.IsDataAvailable(format))
            return true;
    return false;
}

CImageSource::CImageSource() : m_bitmapId(NextBitmapId()) {}

CImageSource::~CImageSource() {
    Release();
}

bool CImageSource::Load(const std::string &path) {
    // Also deletes the previous file if that was asked for, and clears the request.
    // SetDeleteOnRelease therefore has to be called after Load to apply to the new file.
    Release();
    m_path = path;
    if (IsDecodableImageFile(path)) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        wordproc::ImageHeader header;
        int width = 0, height = 0;
        // A file that could not be opened has its fail bit set and is neither good nor at its end.
        bool ok = in.good() || in.eof();
        if (ok && wordproc::ReadImageHeader(bytes, header)) {
            if (header.type == "png")
                ok = DecodePng(bytes, width, height);
            else if (header.type == "jpeg")
                ok = DecodeJpeg(bytes, width, height);
            else
                width = header.width, height = header.height;
        } else {
            ok = false;
        }
        // On failure the members keep the zero size that Release gave them, which leads to
        // kImageLoadFailed below.
        if (ok && width > 0 && height > 0) {
            m_width = width;
            m_height = height;
            m_encoded = std::move(bytes);
        }
    } else if (std::filesystem::exists(path)) {
        m_width = m_height = kIconSize;
        m_encoded = GenericIcon();
        m_isIcon = true;
    }
    if (m_width > 0) {
        UiRegisterBitmap(m_bitmapId, m_encoded);
        m_lastError = kImageOk;
    } else {
        m_lastError = kImageLoadFailed;
    }
    return m_width > 0;
}

void CImageSource::Release() {
    // Has to run before m_path is cleared. A failed removal is ignored: the error_code overload
    // reports it without throwing.
    if (m_deleteOnRelease && !m_path.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    if (m_width > 0)
        UiRegisterBitmap(m_bitmapId, {});
    m_path.clear();
    m_encoded.clear();
    m_width = m_height = 0;
    m_deleteOnRelease = false;
    m_lastError = kImageOk;
    m_isIcon = false;
}

void CImageSource::ThumbnailSize(int &width, int &height) const {
    if (m_isIcon) {
        width = m_width;
        height = m_height;
        return;
    }
    // Needs a held image, since a longer side of 0 would divide by zero; GetInfo and Draw check
    // HasImage first. A 1600 x 900 picture gives 120 x 67, and a 60 x 30 one is enlarged to 120 x
    // 60. The lower bound of 1 keeps very thin pictures visible.
    const int longer = std::max(m_width, m_height);
    width = std::max(1, m_width * kThumbnailSize / longer);
    height = std::max(1, m_height * kThumbnailSize / longer);
}

bool CImageSource::GetInfo(int index, char16_t *buffer, size_t capacity) {
    auto put = [&](const std::string &text, size_t need) {
        // need is a fixed minimum for the kind of value, whatever the text's length: a width of
        // "640" is refused with a capacity of 9. The second test leaves room for the terminating
        // NUL.
        if (capacity < need || capacity <= text.size()) {
            m_lastError = kImageBufferTooSmall;
            return false;
        }
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        m_lastError = kImageOk;
        return true;
    };
    if (!buffer || capacity == 0) {
        m_lastError = kImageBufferTooSmall;
        return false;
    }
    if (index < 0 || index > kInfoPath) {
        buffer[0] = 0;
        m_lastError = kImageBadIndex;
        return false;
    }
    // Answered before the HasImage test, because the clipboard can be queried while no image is
    // loaded.
    if (index == kInfoClipboardHasImage)
        return put(ClipboardHasImage() ? "1" : "0", 2);
    if (!HasImage()) {
        m_lastError = kImageNone;
        return false;
    }
    switch (index) {
    case kInfoHeight:
        return put(std::to_string(m_height), 10);
    case kInfoWidth:
        return put(std::to_string(m_width), 10);
    case kInfoThumbnailHeight:
    case kInfoThumbnailWidth: {
        int w = 0, h = 0;
        ThumbnailSize(w, h);
        return put(std::to_string(index == kInfoThumbnailHeight ? h : w), 10);
    }
    case kInfoPath:
        return put(m_path.empty() ? std::string("clipboard") : m_path, 1);
    // Indexes 4, 5 and 7 are within range but have no value of their own, and answer "0".
    default:
        return put("0", 2);
    }
}

bool CImageSource::Draw(const DrawTarget &target, bool useThumbnail) {
    if (!HasImage()) {
        m_lastError = kImageNone;
        return false;
    }
    if (!target.dc) {
        m_lastError = useThumbnail && !m_isIcon ? kImageNoThumbnail : kImageCannotDraw;
        return false;
    }
    int ownWidth = m_width, ownHeight = m_height;
    if (useThumbnail && !m_isIcon)
        ThumbnailSize(ownWidth, ownHeight);
    int width = target.right - target.left;
    // With direction 2, a top of 100 and a bottom of 40 give a height of 60. A difference of 0
    // selects the own size below, which is how FromPosition with size 0 works.
    int height = target.direction == 2 ? target.top - target.bottom : target.bottom - target.top;
    if (width == 0)
        width = ownWidth;
    if (height == 0)
        height = ownHeight;
    target.dc->DrawBitmap(m_bitmapId, CRect{target.left, target.top, target.left + width, target.top + height});
    return false;
}

} // namespace penroost
