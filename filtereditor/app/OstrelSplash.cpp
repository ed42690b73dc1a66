// The filter editor's splash window.
#include "OstrelSplash.h"

#include "OstrelStrings.h"
#include "ui_print.h"

namespace {
// Button presses the layer does not name.
constexpr UINT kMiddleButtonDown = 0x0207;
constexpr UINT kNcLeftButtonDown = 0x00A1;
constexpr UINT kNcRightButtonDown = 0x00A4;
constexpr UINT kNcMiddleButtonDown = 0x00A7;

bool gEnabled = false;
CSplashWnd *gCurrent = nullptr;

bool IsPressInput(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case kMiddleButtonDown:
    case kNcLeftButtonDown:
    case kNcRightButtonDown:
    case kNcMiddleButtonDown:
        return true;
    default:
        return false;
    }
}
} // namespace

void CSplashWnd::Enable(bool enable) {
    gEnabled = enable;
}

bool CSplashWnd::IsEnabled() {
    return gEnabled;
}

CSplashWnd *CSplashWnd::Current() {
    return gCurrent;
}

void CSplashWnd::ShowIfEnabled(CWnd *owner) {
    if (!gEnabled || gCurrent || !UiFindBitmap(kSplashBitmap))
        return;
    auto *splash = new CSplashWnd();
    splash->m_owner = owner;
    constexpr int kWidth = 360, kHeight = 200;
    CRect rect{0, 0, kWidth, kHeight};
    // Centred over the owner when it is visible.
    if (owner && owner->IsWindowVisible()) {
        CRect o;
        owner->GetWindowRect(&o);
        const int left = o.left + (o.Width() - kWidth) / 2, top = o.top + (o.Height() - kHeight) / 2;
        rect = CRect{left, top, left + kWidth, top + kHeight};
    }
    gCurrent = splash;
    if (!splash->CreateEx(0, "OstrelSplash", OstrelString(kStrTitle), WS_POPUP | WS_VISIBLE, rect, owner,
                          0)) {
        // A window that refused to be created has already been through PostNcDestroy.
        gCurrent = nullptr;
        return;
    }
    splash->SetTimer(kSplashTimer, kSplashMs);
    splash->Invalidate();
}

bool CSplashWnd::PreTranslateAppMessage(const UiMsg &msg) {
    if (!gCurrent || !IsPressInput(msg.message))
        return false;
    gCurrent->Hide();
    return true;
}

void CSplashWnd::OnPaint(CDC *dc) {
    CRect rc;
    GetClientRect(&rc);
    dc->DrawBitmap(kSplashBitmap, rc);
}

void CSplashWnd::OnTimer(UINT id) {
    if (id == kSplashTimer)
        Hide();
}

void CSplashWnd::Hide() {
    CWnd *owner = m_owner;
    DestroyWindow();
    if (owner && owner->IsWindow())
        owner->Invalidate();
}

void CSplashWnd::PostNcDestroy() {
    delete this;
}

CSplashWnd::~CSplashWnd() {
    if (gCurrent == this)
        gCurrent = nullptr;
}

void RegisterSplashBitmap() {
    if (UiFindBitmap(kSplashBitmap))
        return;
    // A small emblem: the program's initial on a blue ground.
    std::vector<const char *> rows = {
        "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbwwwwwwbbbbb", "bbbbwwbbbbwwbbbb",
        "bbbwwbbbbbbwwbbb", "bbbwwbbbbbbwwbbb", "bbbwwbbbbbbwwbbb", "bbbwwbbbbbbwwbbb",
        "bbbwwbbbbbbwwbbb", "bbbwwbbbbbbwwbbb", "bbbbwwbbbbwwbbbb", "bbbbbwwwwwwbbbbb",
        "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbbbb",
    };
    UiRegisterBitmap(kSplashBitmap, UiXpmFromRows(rows, {{'b', "#1F4E79"}, {'w', "#FFFFFF"}}));
}
