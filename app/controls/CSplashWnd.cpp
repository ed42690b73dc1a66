// The splash window.
#include "CSplashWnd.h"

#include "ui_print.h"

namespace {
CSplashWnd *g_splash = nullptr;
bool g_enabled = false;
bool g_picture = false;
constexpr UINT kHideTimer = 1;
constexpr UINT kHideAfterMs = 750;
constexpr int kWidth = 435, kHeight = 336;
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
        int x = owner.left + (owner.Width() - kWidth) / 2, y = owner.top + (owner.Height() - kHeight) / 2;
        rc = CRect{x, y, x + kWidth, y + kHeight};
    }
    if (!splash->CreateEx(0, "VellicorSplash", {}, WS_POPUP | WS_VISIBLE, rc, parent, 0)) {
        delete splash; // the destructor clears the pointer
        return;
    }
    CDC dc(CDC::Screen);
    dc.DrawBitmap(IDB_SPLASH, CRect{0, 0, kWidth, kHeight});
    splash->UpdateWindow();
}

void CSplashWnd::HideSplashScreen() {
    if (!g_splash)
        return;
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
