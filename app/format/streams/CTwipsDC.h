// A device context seen in twips (1440 per inch, y downwards): the page layout
// measures and draws through it, and it converts to the window layer's device
// units, so that the same layout serves the fixed-metrics printer, the screen and
// a real printer.
//
// Contract: does not own the device. Single-threaded.
#pragma once

#include <string>

#include "ui_print.h"

struct CTwipsMetrics {
    int height = 0, ascent = 0, descent = 0, externalLeading = 0;
};

class CTwipsDC {
public:
    explicit CTwipsDC(CDC &dc);

    CDC &Device() { return m_dc; }
    // A font of the given height in twips (negative: character height).
    void SelectFont(const std::string &face, int heightTwips, int weight, bool italic, bool underline);
    CTwipsMetrics GetTextMetrics() const;
    int GetTextWidth(const char *text, int length) const;
    int GetTextWidth(const std::string &text) const {
        return GetTextWidth(text.data(), static_cast<int>(text.size()));
    }
    // Draws text with its top-left corner at (x, y).
    void TextOut(int x, int y, const std::string &text);

    // The device's printable size in twips.
    int PrintableWidth() const;
    int PrintableHeight() const;
    // The unprintable edges of the paper in twips (offset of the printable area,
    // and the physical page size); 0 on a device without paper.
    int OffsetX() const;
    int OffsetY() const;
    int PhysicalWidth() const;
    int PhysicalHeight() const;

    int ToDevice(int twips, bool vertical) const;
    int ToTwips(int units, bool vertical) const;

private:
    CDC &m_dc;
    int m_dpiX, m_dpiY;
};
