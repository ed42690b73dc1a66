// The splash window: the program's picture over the main window while the filter
// editor starts for a person, gone after three quarters of a second or at the
// first key or mouse button pressed (which does nothing else).
//
// Contract: at most one splash exists; it deletes itself when its window goes.
// Without its picture (bitmap 124) there is no splash and start-up goes on.
// User-interface thread.
#pragma once

#include <string>

#include "ui_window.h"

constexpr UINT kSplashBitmap = 124;
constexpr UINT kSplashTimer = 1;
constexpr UINT kSplashMs = 750;

class CSplashWnd : public CWnd {
public:
    static void Enable(bool enable);
    static bool IsEnabled();
    // Shows the splash over `owner` when splashes are enabled and none is shown.
    static void ShowIfEnabled(CWnd *owner);
    // Every message of the program first: true when the splash took it (a key or a
    // mouse button pressed while it is shown, which closes it).
    static bool PreTranslateAppMessage(const UiMsg &msg);
    // The splash shown now, or null.
    static CSplashWnd *Current();

protected:
    void OnPaint(CDC *dc) override;
    void OnTimer(UINT id) override;
    void PostNcDestroy() override;

private:
    CSplashWnd() = default;
    ~CSplashWnd() override;
    void Hide();
    CWnd *m_owner = nullptr;
};

// Registers the splash picture the program ships.
void RegisterSplashBitmap();
