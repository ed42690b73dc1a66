// What the layer tells windows about the system: colours, screen metrics and the
// installed fonts. The headless values are fixed, so layouts and tests are the same
// everywhere; a screen backend replaces them with the real ones at start-up.
//
// Thread: user-interface thread.
#pragma once

#include "ui_codes.h"
#include "ui_types.h"

#include <string>
#include <vector>

struct UiFontInfo {
    std::string face;
    BYTE charSet = 0; // 0 ANSI, 2 symbol
    BYTE pitchAndFamily = 0;
    bool scalable = true; // outline fonts, usable at any size
};

COLORREF UiGetSysColor(int index);
void UiSetSysColor(int index, COLORREF color);
int UiGetSystemMetrics(int index);
void UiSetSystemMetrics(int index, int value);
// Milliseconds within which a second click makes a double click.
UINT UiGetDoubleClickTime();
// Where a point of a window's client area is shown on the screen, in the screen's pixels.
// A screen backend that draws windows at other places or scales than the layer's own
// coordinates (dialogs laid out in their font) installs the mapping; without one, or when
// it does not know the window, the layer's ClientToScreen holds.
class CWnd;
using UiShownScreenMap = bool (*)(const CWnd &wnd, CPoint &pt);
void UiSetShownScreenMap(UiShownScreenMap map);
CPoint UiClientToShownScreen(const CWnd &wnd, CPoint pt);
// The installed fonts, in a fixed order.
const std::vector<UiFontInfo> &UiInstalledFonts();
void UiSetInstalledFonts(std::vector<UiFontInfo> fonts);
