// The window size and position of the add-in's resizable dialogs, and the column widths
// and sort order of their lists, kept from one run to the next as binary values in the
// add-in's profile (section "Penroost"). Coordinates are stored in twips (1440 per inch)
// so that a layout keeps its physical size when the screen's resolution changes.
//
// Stored placement: 40 bytes, ten 32-bit signed little-endian fields: flags, show
// command, minimized x, y, maximized x, y, normal left, top, right, bottom (twips). The
// search dialogs add the heights of their two panes (pixels, -1 = not saved).
// Column layout: a count (16 bits; 0xFFFF and 32 bits for 65535 or more), that many
// widths (32-bit twips), the sort column (-1 = none) and the direction (1 ascending).
//
// Contract: a missing, short or damaged value never reaches the user: loading stops where
// the bytes end and the record keeps what it had read. Thread: user-interface thread.
#pragma once

#include "ui_window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace penroost {

inline constexpr const char kDialogStateSection[] = "Penroost";
inline constexpr size_t kStoredPlacementSize = 40;

// The window placement as stored (in memory in pixels).
struct StoredPlacement {
    int32_t flags = 0;
    int32_t showCmd = 0;
    CPoint minPosition, maxPosition;
    CRect normal;
    // The search dialogs' two splitter panes (pixels, never scaled); -1 = not saved.
    int32_t paneHeights[2] = {-1, -1};
    bool operator==(const StoredPlacement &) const = default;
};

struct ColumnLayout {
    std::vector<int32_t> widths; // pixels in memory
    int32_t sortColumn = -1;
    int32_t sortAscending = 1;
    bool operator==(const ColumnLayout &) const = default;
};

// Pixels per inch across and down (the screen metrics' values).
struct Dpi {
    int x = 96, y = 96;
};

// The byte forms. withPanes adds (and reads) the two pane heights after the 40 bytes.
std::vector<uint8_t> EncodePlacement(const StoredPlacement &p, Dpi dpi, bool withPanes);
StoredPlacement DecodePlacement(const std::vector<uint8_t> &bytes, Dpi dpi, bool withPanes);
std::vector<uint8_t> EncodeColumnLayout(const ColumnLayout &layout, Dpi dpi);
// A stored count is never trusted beyond the bytes that follow it.
ColumnLayout DecodeColumnLayout(const std::vector<uint8_t> &bytes, Dpi dpi);

class DialogStateKey {
public:
    explicit DialogStateKey(std::string entry, std::string section = kDialogStateSection)
        : m_section(std::move(section)), m_entry(std::move(entry)) {}

    // The stored placement in pixels; a zeroed one when nothing usable is stored.
    StoredPlacement LoadPlacement(bool withPanes = false) const;
    bool SavePlacement(const StoredPlacement &p, bool withPanes = false) const;
    ColumnLayout LoadColumnLayout() const;
    bool SaveColumnLayout(const ColumnLayout &layout) const;

    const std::string &Section() const { return m_section; }
    const std::string &Entry() const { return m_entry; }

private:
    bool ReadBytes(std::vector<uint8_t> &bytes) const;
    bool WriteBytes(const std::vector<uint8_t> &bytes) const;

    std::string m_section, m_entry;
};

// The screen's logical pixels per inch as the add-in's dialogs use them.
Dpi ScreenDpi();
// The area windows may take on the primary screen; false when the screen size is unknown.
bool PrimaryWorkArea(CRect &work);
// Whether a loaded normal rectangle may be applied on the current screen.
bool IsPlacementUsable(const CRect &normal);
// At initialisation: applies the stored placement when it is usable, else gives the
// window its default size (width by height at 96 pixels per inch, at most the work area)
// centred on the work area.
void RestoreOrDefault(CWnd &window, const DialogStateKey &key, int width96, int height96,
                      bool withPanes = false);
// When the window is destroyed: stores its placement (the panes as given).
void SaveWindowPlacement(const CWnd &window, const DialogStateKey &key, const int32_t *paneHeights = nullptr);

} // namespace penroost
