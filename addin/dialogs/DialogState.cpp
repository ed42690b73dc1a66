/*
 * Keeps a window's placement and a list's column layout as byte records in the current user's
 * settings. Saving passes through an Encode function to WriteBytes, and loading comes back through
 * ReadBytes and the matching Decode function, which must read the fields in the order they were
 * written. Window coordinates and column widths are stored in twips, so they keep their physical
 * size when the screen's resolution changes. RestoreOrDefault takes a stored placement only if it
 * suits the present screen and otherwise centres the window.
 */
#include "DialogState.h"

#include "AddinPrefs.h"
#include "DialogHelpers.h"
#include "VlSettings.h"
#include "ui_system.h"

#include <algorithm>

namespace penroost {

namespace {

using vl::settings::Key;
using vl::settings::Root;

constexpr int kTwips = 1440;
constexpr size_t kPlacementBytes = 40; // ten 32-bit fields

// A twip is 1/1440 inch: 100 pixels at 96 per inch are stored as 1500 and come back as 150 at 144
// per inch. The resolution is a divisor here and must not be 0, which ScreenDpi ensures.
int ToTwips(int pixels, int dpi) { return MulDiv(pixels, kTwips, dpi); }
int ToPixels(int twips, int dpi) { return MulDiv(twips, dpi, kTwips); }

void Put32(std::vector<uint8_t> &out, int32_t v) {
    // The unsigned copy makes the shifts well defined for negative values. The lowest byte goes
    // first: 1500 (0x5DC) becomes DC 05 00 00.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// Reads little-endian fields front to back; a read past the end fails and leaves the
// target as it was.
class ByteReader {
public:
    // Only a reference is kept, so the vector must outlive the reader.
    explicit ByteReader(const std::vector<uint8_t> &bytes) : m_bytes(bytes) {}
    bool Read32(int32_t &v) {
        if (Left() < 4)
            return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(m_bytes[m_pos + i]) << (8 * i);
        m_pos += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool Read16(uint16_t &v) {
        if (Left() < 2)
            return false;
        v = static_cast<uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    // Cannot wrap below zero, since the position advances only after a read has been found to fit.
    size_t Left() const { return m_bytes.size() - m_pos; }

private:
    const std::vector<uint8_t> &m_bytes;
    size_t m_pos = 0;
};

} // namespace

// Writes 40 bytes, or 48 with the pane heights.
std::vector<uint8_t> EncodePlacement(const StoredPlacement &p, Dpi dpi, bool withPanes) {
    std::vector<uint8_t> out;
    Put32(out, p.flags);
    Put32(out, p.showCmd);
    Put32(out, ToTwips(p.minPosition.x, dpi.x));
    Put32(out, ToTwips(p.minPosition.y, dpi.y));
    Put32(out, ToTwips(p.maxPosition.x, dpi.x));
    Put32(out, ToTwips(p.maxPosition.y, dpi.y));
    Put32(out, ToTwips(p.normal.left, dpi.x));
    Put32(out, ToTwips(p.normal.top, dpi.y));
    Put32(out, ToTwips(p.normal.right, dpi.x));
    Put32(out, ToTwips(p.normal.bottom, dpi.y));
    if (withPanes) {
        // The pane heights are written and read back without conversion, unlike the coordinates.
        Put32(out, p.paneHeights[0]);
        Put32(out, p.paneHeights[1]);
    }
    return out;
}

StoredPlacement DecodePlacement(const std::vector<uint8_t> &bytes, Dpi dpi, bool withPanes) {
    StoredPlacement p;
    ByteReader in(bytes);
    int32_t v[10] = {};
    for (int i = 0; i < 10; ++i)
        if (!in.Read32(v[i])) {
            // A short record keeps the fields read so far; the rest stay zero.
            break;
        }
    p.flags = v[0];
    p.showCmd = v[1];
    p.minPosition = CPoint{ToPixels(v[2], dpi.x), ToPixels(v[3], dpi.y)};
    p.maxPosition = CPoint{ToPixels(v[4], dpi.x), ToPixels(v[5], dpi.y)};
    p.normal = CRect{ToPixels(v[6], dpi.x), ToPixels(v[7], dpi.y), ToPixels(v[8], dpi.x), ToPixels(v[9], dpi.y)};
    // A record of 40 bytes is accepted here as well; the pane heights then keep their initial
    // values.
    if (withPanes && in.Read32(p.paneHeights[0]))
        in.Read32(p.paneHeights[1]);
    return p;
}

std::vector<uint8_t> EncodeColumnLayout(const ColumnLayout &layout, Dpi dpi) {
    std::vector<uint8_t> out;
    const size_t count = layout.widths.size();
    // 0xFFFF marks the long form, so a count of exactly 65535 must use it too. Three columns take
    // 2 + 3 * 4 + 8 = 22 bytes.
    if (count < 0xFFFF) {
        out.push_back(static_cast<uint8_t>(count));
        out.push_back(static_cast<uint8_t>(count >> 8));
    } else {
        out.push_back(0xFF);
        out.push_back(0xFF);
        Put32(out, static_cast<int32_t>(count));
    }
    for (int32_t w : layout.widths)
        Put32(out, ToTwips(w, dpi.x));
    Put32(out, layout.sortColumn);
    Put32(out, layout.sortAscending);
    return out;
}

ColumnLayout DecodeColumnLayout(const std::vector<uint8_t> &bytes, Dpi dpi) {
    ColumnLayout layout;
    ByteReader in(bytes);
    uint16_t count16 = 0;
    if (!in.Read16(count16))
        return layout;
    uint32_t count = count16;
    if (count16 == 0xFFFF) {
        int32_t count32 = 0;
        if (!in.Read32(count32))
            return layout;
        count = static_cast<uint32_t>(count32);
    }
    // The count comes from the store: never reserve more widths than the bytes can hold.
    layout.widths.reserve(std::min<size_t>(count, in.Left() / 4));
    // A count larger than the data does no harm to the loop: it ends at the first width that
    // cannot be read, and the widths before it are kept with the sort fields at their initial
    // values.
    for (uint32_t i = 0; i < count; ++i) {
        int32_t twips = 0;
        if (!in.Read32(twips))
            return layout;
        layout.widths.push_back(ToPixels(twips, dpi.x));
    }
    int32_t column = 0, ascending = 0;
    if (!in.Read32(column))
        return layout;
    layout.sortColumn = column;
    if (in.Read32(ascending))
        layout.sortAscending = ascending;
    return layout;
}

bool DialogStateKey::ReadBytes(std::vector<uint8_t> &bytes) const {
    Key key;
    // A branch that cannot be opened and a value that cannot be read give the same false, on which
    // the loaders return a default record.
    if (Key::Open(Root::CurrentUser, AddinBranch() + "\\" + m_section, key) != vl::settings::kOk)
        return false;
    return key.GetBinary(m_entry, bytes) == vl::settings::kOk;
}

bool DialogStateKey::WriteBytes(const std::vector<uint8_t> &bytes) const {
    Key key;
    if (Key::Create(Root::CurrentUser, AddinBranch() + "\\" + m_section, key) != vl::settings::kOk)
        return false;
    return key.SetBinary(m_entry, bytes) == vl::settings::kOk;
}

StoredPlacement DialogStateKey::LoadPlacement(bool withPanes) const {
    std::vector<uint8_t> bytes;
    // A value too short for the whole record (a damaged one) restores nothing: a record cut
    // inside its rectangle would give a window of no or negative size.
    if (!ReadBytes(bytes) || bytes.size() < kPlacementBytes)
        return StoredPlacement{};
    return DecodePlacement(bytes, ScreenDpi(), withPanes);
}

bool DialogStateKey::SavePlacement(const StoredPlacement &p, bool withPanes) const {
    return WriteBytes(EncodePlacement(p, ScreenDpi(), withPanes));
}

ColumnLayout DialogStateKey::LoadColumnLayout() const {
    std::vector<uint8_t> bytes;
    if (!ReadBytes(bytes))
        return ColumnLayout{};
    return DecodeColumnLayout(bytes, ScreenDpi());
}

bool DialogStateKey::SaveColumnLayout(const ColumnLayout &layout) const {
    return WriteBytes(EncodeColumnLayout(layout, ScreenDpi()));
}

// Each axis falls back to 96 on its own when the screen reports no usable value.
Dpi ScreenDpi() {
    const CScreenMetrics &m = ScreenMetrics();
    return Dpi{m.pixelsPerInchX > 0 ? m.pixelsPerInchX : 96, m.pixelsPerInchY > 0 ? m.pixelsPerInchY : 96};
}

// On false the rectangle is left as the caller had it.
bool PrimaryWorkArea(CRect &work) {
    // The layer knows the primary screen's size, not its task bars: the whole screen.
    const int cx = UiGetSystemMetrics(SM_CXSCREEN), cy = UiGetSystemMetrics(SM_CYSCREEN);
    if (cx <= 0 || cy <= 0)
        return false;
    work = CRect{0, 0, cx, cy};
    return true;
}

// The window may hang over the left, right or bottom edge but must keep more than 10 pixels on the
// screen, and its top may not lie above it. On 1920 by 1080, left may be at most 1909, right at
// least 11 and top 0 to 1069. An all-zero rectangle fails, as its right edge is not past 10.
bool IsPlacementUsable(const CRect &r) {
    CRect work;
    if (PrimaryWorkArea(work) && (r.Height() > work.Height() || r.Width() > work.Width()))
        return false;
    return r.top >= work.top && r.top < work.bottom - 10 && r.right > work.left + 10 && r.left < work.right - 10;
}

void RestoreOrDefault(CWnd &window, const DialogStateKey &key, int width96, int height96, bool withPanes) {
    const StoredPlacement stored = key.LoadPlacement(withPanes);
    if (IsPlacementUsable(stored.normal)) {
        WINDOWPLACEMENT wp;
        wp.flags = static_cast<UINT>(stored.flags);
        wp.showCmd = static_cast<UINT>(stored.showCmd);
        wp.rcNormalPosition = stored.normal;
        // If the window refuses the placement, the default below is used.
        if (window.SetWindowPlacement(&wp))
            return;
    }
    const Dpi dpi = ScreenDpi();
    int width = MulDiv(width96, dpi.x, 96), height = MulDiv(height96, dpi.y, 96);
    CRect work;
    const bool known = PrimaryWorkArea(work);
    // If either side is too large, both are set to the screen's, so the window then fills it.
    if (known && (work.Width() < width || work.Height() < height)) {
        width = work.Width();
        height = work.Height();
    }
    // A default of 600 by 400 at 144 per inch becomes 900 by 600; on 1920 by 1080 its corner is
    // (1920 - 900) / 2 = 510 and (1080 - 600) / 2 = 240. With no known screen size the corner is
    // 0, 0.
    const int left = known ? work.left + (work.Width() - width) / 2 : 0;
    const int top = known ? work.top + (work.Height() - height) / 2 : 0;
    window.MoveWindow(CRect{left, top, left + width, top + height}, FALSE);
}

// paneHeights is either null, for a record without panes, or points to two values.
void SaveWindowPlacement(const CWnd &window, const DialogStateKey &key, const int32_t *paneHeights) {
    WINDOWPLACEMENT wp;
    if (!window.GetWindowPlacement(&wp))
        return;
    StoredPlacement p;
    p.flags = static_cast<int32_t>(wp.flags);
    p.showCmd = static_cast<int32_t>(wp.showCmd);
    // The minimized and maximized positions are not copied; their fields are still written, which
    // keeps the rectangle at its fixed place in the record.
    p.normal = wp.rcNormalPosition;
    if (paneHeights) {
        p.paneHeights[0] = paneHeights[0];
        p.paneHeights[1] = paneHeights[1];
    }
    key.SavePlacement(p, paneHeights != nullptr); // write errors of the profile are not reported
}

} // namespace penroost
