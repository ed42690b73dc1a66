// The image of a figure preview: a file decoded (PNG through libpng, JPEG through libjpeg,
// GIF, BMP and TIFF measured from their headers) or, for a file of any other type, a
// generic file icon; numbered information queries answered as text; drawing into a
// rectangle of a device context; and whether the clipboard holds an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CDC;

namespace penroost {

// Last-error codes of an image source.
enum ImageSourceError : uint32_t {
    kImageOk = 0,
    kImageBufferTooSmall = 5, // no output buffer, or one too small
    kImageBadIndex = 6,       // information index out of range
    kImageCannotDraw = 8,     // the image could not be drawn or measured
    kImageLoadFailed = 14,
    kImageNoThumbnail = 16,   // the thumbnail could not be drawn or measured
    kImageNone = 17,          // no image loaded
};

// Information indexes of GetInfo.
enum ImageInfo : int {
    kInfoHeight = 0,
    kInfoWidth = 1,
    kInfoThumbnailHeight = 2,
    kInfoThumbnailWidth = 3,
    kInfoClipboardHasImage = 6,
    kInfoPath = 8,
};

// Where to draw: a rectangle of a device context. Direction 1 is a plain rectangle, 2 turns
// the height into top - bottom, 0 gives device coordinates (the same as world coordinates
// on this layer's devices).
struct DrawTarget {
    int left = 0, top = 0, right = 0, bottom = 0;
    CDC *dc = nullptr;
    int direction = 1;
    static DrawTarget FromRect(CDC &dc, int left, int top, int right, int bottom) {
        return {left, top, right, bottom, &dc, 1};
    }
    static DrawTarget FromPosition(CDC &dc, int x, int y, int width, int height) {
        return {x, y, x + width, y + height, &dc, 1};
    }
};

// The image session: counted users; the first start makes the decoder list, the last stop
// frees it. A preview control holds one for its lifetime.
class CImageSession {
public:
    CImageSession();
    ~CImageSession();
    CImageSession(const CImageSession &) = delete;
    CImageSession &operator=(const CImageSession &) = delete;
    static bool IsRunning();
};

// Whether the file's type (by its extension) is one the decoders read.
bool IsDecodableImageFile(const std::string &path);
// The clipboard offers files, a device-independent bitmap or a bitmap.
bool ClipboardHasImage();

class CImageSource {
public:
    CImageSource();
    ~CImageSource();
    CImageSource(const CImageSource &) = delete;
    CImageSource &operator=(const CImageSource &) = delete;

    // Releases what is held, then loads the file: decoded when its type is decodable (a
    // damaged file fails and nothing is held), else its generic icon. True when an image
    // is held; the last error is then 0, else 14.
    bool Load(const std::string &path);
    void Release();
    // One value as text into the buffer (capacity in characters, the terminating NUL
    // included); true when the last error is 0.
    bool GetInfo(int index, char16_t *buffer, size_t capacity);
    // Draws the image (or its thumbnail) into the target; a width or height of 0 is the
    // image's own. Always false: callers read the last error.
    bool Draw(const DrawTarget &target, bool useThumbnail);

    uint32_t LastError() const { return m_lastError; }
    bool IsIcon() const { return m_isIcon; }
    bool HasImage() const { return m_width > 0; }
    // Deletes the file when the source is released (a temporary copy of a pasted image).
    void SetDeleteOnRelease(bool del) { m_deleteOnRelease = del; }

private:
    void ThumbnailSize(int &width, int &height) const;
    std::string m_path;
    std::string m_encoded; // what a screen draws: the file's bytes, or the icon's picture
    int m_width = 0, m_height = 0;
    bool m_deleteOnRelease = false;
    uint32_t m_lastError = kImageOk;
    bool m_isIcon = false;
    unsigned m_bitmapId;
};

} // namespace penroost
