// Sizing for dialogs that did not plan for it: a dialog holding a list or a preview (list
// box, list view, tree, rich edit, multi-line edit, grid) gets a sizing border, and its
// controls follow the new size: the lists and previews grow, what lies beyond them moves,
// and the dialog never gets smaller than it was designed. Dialogs that lay themselves out
// (a sizing border of their own, from the template or their initialisation) are left alone.
//
// Ownership: the dialog holds its UiDialogAnchors; controls are found again by handle, so a
// control that went is skipped. Thread: user-interface thread.
#pragma once

#include "ui_types.h"

#include <vector>

class CWnd;

class UiDialogAnchors {
public:
    // The window style of a sizing border.
    static constexpr DWORD kSizingBorder = 0x00040000;

    // Whether the dialog's controls include a list or a preview a person may want larger.
    static bool HoldsGrowingControl(CWnd &dialog);

    // Records the dialog's client size and its controls' places as they are now.
    explicit UiDialogAnchors(CWnd &dialog);
    // Places the controls for a new client size (never below the recorded one).
    void Apply(CWnd &dialog, int cx, int cy) const;
    // The dialog's window size when recorded: the smallest a person may make it.
    CSize MinimumSize() const { return m_minimum; }

private:
    struct Item {
        HWND hwnd;
        CRect rect;  // in the dialog's client coordinates, at the recorded size, as drawn
        int dropped; // the height of a drop-down list below the drawn box
        bool grows;  // a list or preview: both edges follow the stretch
        bool button; // keeps its size and moves with its middle
        bool frame;  // a group box or tab: holds what it held, with its margins
    };
    // A field over or under the growing span, at least half as wide: it widens with it.
    bool Wide(const Item &item) const;
    // The new place of a coordinate on one axis: fixed before the growing span, stretched
    // inside it, moved by the whole growth after it.
    static int Stretch(int v, int from, int to, int grow);

    std::vector<Item> m_items;
    CSize m_client{};
    CSize m_minimum{};
    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 0; // the span of the growing controls
};
