// The splash window.
#include "CSplashWnd.h"

namespace {
// Keeps at most one splash window, reached through a file-wide pointer that ShowSplashScreen sets
// and the destructor clears. OnCreate starts the hide timer; the timer, a key or mouse-button
// press and a direct call all end in HideSplashScreen. Destroying the window also deletes the
// object, so a null pointer means no splash exists. EnableSplashScreen(true) has to come before
// ShowSplashScreen, since the flag starts out false.
CSplashWnd *g_splash = nullptr;
bool g_enabled = false;
bool g_picture = true;
constexpr UINT kHideTimer = 1;
constexpr UINT kHideAfterMs = 750;
constexpr UINT kRButtonDown = 0x0204, kMButtonDown = 0x0207;
constexpr UINT kNcLButtonDown = 0x00A1, kNcRButtonDown = 0x00A4, kNcMButtonDown = 0x00A7;
} // namespace

void CSplashWnd::EnableSplashScreen(bool enable) {
    g_enabled = enable;
}

void CSplashWnd::SetPictureAvailable(bool available) {
    g_picture = available;
}

bool CSplashWnd::IsEnabled() {
    return g_enabled;
}

CSplashWnd *CSplashWnd::Current() {
    return g_splash;
}

void CSplashWnd::ShowSplashScreen(CWnd *parent) {
    if (!g_enabled || g_splash || !g_picture)
        return; // a missing picture leaves no splash and no message
    auto *splash = new CSplashWnd;
    g_splash = splash;
    CRect rc{0, 0, kWidth, kHeight};
    if (parent) {
        // Centred over the owner.
        CRect owner;
        parent->GetWindowRect(&owner);
        // Half the size difference is the offset: for an owner 1000 wide with its left edge at
        // 100, x is 100 + (1000 - 435) / 2 = 382. An owner smaller than the splash gives a
        // negative offset, so the splash sticks out on both sides.
        int x = owner.left + (owner.Width() - kWidth) / 2, y = owner.top + (owner.Height() - kHeight) / 2;
        rc = CRect{x, y, x + kWidth, y + kHeight};
    }
    if (!splash->CreateEx(0, "VellicorSplash", {}, WS_POPUP | WS_VISIBLE, rc, parent, 0)) {
        delete splash; // the destructor clears the pointer
        return;
    }
    splash->Invalidate();
    splash->UpdateWindow();
}

void CSplashWnd::DrawPicture(CDC &dc) {
    const CRect whole{0, 0, kWidth, kHeight};
    if (UiFindBitmap(IDB_SPLASH)) {
        dc.DrawBitmap(IDB_SPLASH, whole);
        return;
    }
    // The program's own picture: its name on a deep blue field over a light band.
    constexpr COLORREF kField = 0x5E3418, kBand = 0xF2EEEA, kAccent = 0x2A9DF4, kWhite = 0xFFFFFF;
    dc.FillSolidRect(whole, kField);
    // With a height of 336 the band starts at y = 264 and the accent strip fills 260 to 264 above
    // it.
    dc.FillSolidRect(CRect{0, kHeight - 72, kWidth, kHeight}, kBand);
    dc.FillSolidRect(CRect{0, kHeight - 76, kWidth, kHeight - 72}, kAccent);
    dc.SetBkMode(TRANSPARENT);
    UiFont title;
    title.face = "DejaVu Serif";
    title.height = -54;
    title.weight = 700;
    dc.SelectFont(title);
    dc.SetTextColor(kWhite);
    dc.TextOut(36, 82, "Vellicor");
    UiFont line;
    line.height = -20;
    dc.SelectFont(line);
    dc.TextOut(40, 158, "References, citations and bibliographies");
    line.height = -14;
    dc.SelectFont(line);
    dc.SetTextColor(0x5E3418);
    dc.TextOut(40, kHeight - 46, "Loading\x85");
}

void CSplashWnd::HideSplashScreen() {
    if (!g_splash)
        return;
    // The owner must be fetched first, because DestroyWindow ends with the splash object deleted.
    CWnd *owner = g_splash->GetParent();
    g_splash->DestroyWindow();
    if (owner && owner->IsWindow())
        owner->UpdateWindow();
}

BOOL CSplashWnd::PreTranslateAppMessage(const UiMsg &msg) {
    if (!g_splash)
        return FALSE;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case kRButtonDown:
    case kMButtonDown:
    case kNcLButtonDown:
    case kNcRButtonDown:
    case kNcMButtonDown:
        HideSplashScreen();
        return TRUE;
    default:
        return FALSE;
    }
}

int CSplashWnd::OnCreate() {
    SetTimer(kHideTimer, kHideAfterMs);
    return 0;
}

void CSplashWnd::OnTimer(UINT id) {
    // Hiding deletes this very object, so no member may be touched after the call.
    if (id == kHideTimer)
        HideSplashScreen();
}

void CSplashWnd::OnDestroy() {
    KillTimer(kHideTimer);
}

CSplashWnd::~CSplashWnd() {
    if (g_splash == this)
        g_splash = nullptr;
}
