// Keeps the controls of a resizable dialog in place by anchoring each to the dialog's
// edges. The reference (the dialog's client size) and each control's rectangle are taken
// when the dialog initialises; every size change then moves and stretches the controls by
// the difference between the new client size and the reference.
//
// Thread: user-interface thread. The manager does not own the dialog.
#pragma once

#include "ui_window.h"

#include <cstdint>
#include <vector>

namespace penroost {

inline constexpr uint16_t LayoutGrowWidth = 0x0001;  // the right edge follows the width
inline constexpr uint16_t LayoutGrowHeight = 0x0002; // the bottom edge follows the height
inline constexpr uint16_t LayoutMoveX = 0x0004;      // left and right follow the width
inline constexpr uint16_t LayoutMoveY = 0x0008;      // top and bottom follow the height

// The child's window rectangle in the parent's client coordinates.
CRect RectInDialog(const CWnd &dialog, const CWnd &control);

class CLayoutManager {
public:
    struct LayoutItem {
        UINT id = 0;
        uint16_t flags = 0;
        int32_t share = 0; // anchoring by shares of the change is not used
        CRect rect;        // recorded, in the dialog's client coordinates
    };

    CLayoutManager() = default;
    CLayoutManager(const CLayoutManager &) = delete;
    CLayoutManager &operator=(const CLayoutManager &) = delete;

    // Remembers the dialog and its current client size; call before AddItem.
    void SetReference(CWnd *dialog);
    // Records the control's current rectangle with its anchors; a control the dialog does
    // not have (or a call before SetReference) adds nothing.
    void AddItem(UINT id, uint16_t flags, int32_t share = 0);
    // Lays the controls out for a client size of cx by cy (from the size handler). While
    // the clamp is on, no control shrinks or moves left or up of its recorded place.
    void Apply(int cx, int cy);

    const std::vector<LayoutItem> &Items() const { return m_items; }
    bool ClampsToMinimum() const { return m_clamp; }

private:
    bool m_clamp = true;
    CWnd *m_dialog = nullptr;
    int m_refWidth = 0, m_refHeight = 0;
    std::vector<LayoutItem> m_items;
};

} // namespace penroost
