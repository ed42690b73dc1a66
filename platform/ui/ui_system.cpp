// Fixed system colours, metrics and fonts of a run without a screen.
#include "ui_system.h"
#include "ui_window.h"

#include <map>

namespace {
std::map<int, COLORREF> &Colors() {
    static std::map<int, COLORREF> c = {
        {COLOR_SCROLLBAR, 0xC8C8C8},      {COLOR_WINDOW, 0xFFFFFF},    {COLOR_WINDOWTEXT, 0x000000},
        {COLOR_INACTIVEBORDER, 0xFCF7F4}, {COLOR_HIGHLIGHT, 0xD77800}, {COLOR_HIGHLIGHTTEXT, 0xFFFFFF},
        {COLOR_BTNFACE, 0xF0F0F0},        {COLOR_GRAYTEXT, 0x6D6D6D},  {COLOR_BTNTEXT, 0x000000}};
    return c;
}
std::map<int, int> &Metrics() {
    static std::map<int, int> m = {{SM_CXSCREEN, 1920}, {SM_CYSCREEN, 1080}, {SM_CXVSCROLL, 17},
                                   {SM_CYHSCROLL, 17},  {SM_CYCAPTION, 23},  {SM_CXDOUBLECLK, 4},
                                   {SM_CYDOUBLECLK, 4}};
    return m;
}
std::vector<UiFontInfo> &Fonts() {
    static std::vector<UiFontInfo> f = {{"Arial", 0, 0x22, true},          {"Courier New", 0, 0x31, true},
                                        {"MS Sans Serif", 0, 0x22, false}, {"Symbol", 2, 0x12, true},
                                        {"Tahoma", 0, 0x22, true},         {"Times New Roman", 0, 0x12, true},
                                        {"Wingdings", 2, 0x02, true}};
    return f;
}
} // namespace

COLORREF UiGetSysColor(int index) {
    auto it = Colors().find(index);
    return it == Colors().end() ? 0 : it->second;
}

void UiSetSysColor(int index, COLORREF color) {
    Colors()[index] = color;
}

int UiGetSystemMetrics(int index) {
    auto it = Metrics().find(index);
    return it == Metrics().end() ? 0 : it->second;
}

void UiSetSystemMetrics(int index, int value) {
    Metrics()[index] = value;
}

namespace {
UiShownScreenMap g_shownScreenMap = nullptr;
} // namespace

void UiSetShownScreenMap(UiShownScreenMap map) {
    g_shownScreenMap = map;
}

CPoint UiClientToShownScreen(const CWnd &wnd, CPoint pt) {
    if (!g_shownScreenMap || !g_shownScreenMap(wnd, pt))
        wnd.ClientToScreen(&pt);
    return pt;
}

UINT UiGetDoubleClickTime() {
    return 500;
}

const std::vector<UiFontInfo> &UiInstalledFonts() {
    return Fonts();
}

void UiSetInstalledFonts(std::vector<UiFontInfo> fonts) {
    Fonts() = std::move(fonts);
}
