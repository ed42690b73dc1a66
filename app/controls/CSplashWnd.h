// CSplashWnd: the picture shown while the main frame is made. One splash window at a
// time; it hides itself after 750 ms or at the first key or mouse-button press
// anywhere in the program (which it consumes), or when asked. The picture is bitmap
// 155 when the program registered one, else the program's name drawn on its colours.
//
// Ownership: the window deletes itself when destroyed; Current() is null afterwards.
// Thread: user-interface thread.
#pragma once

#include "ui_print.h"
#include "ui_window.h"

inline constexpr UINT IDB_SPLASH = 155;

class CSplashWnd : public CWnd {
public:
    static void EnableSplashScreen(bool enable);
    // Whether the splash picture is there (a program without it shows no splash);
    // it is unless switched off.
    static void SetPictureAvailable(bool available);
    // Draws the splash picture into a device context at the window's size.
    static void DrawPicture(CDC &dc);
    static constexpr int kWidth = 435, kHeight = 336;
    static bool IsEnabled();
    // Shows the splash over the parent unless disabled or already shown.
    static void ShowSplashScreen(CWnd *parent);
    static void HideSplashScreen();
    // The application's message filter asks first: TRUE hides the splash and
    // consumes the message (key and mouse-button presses only).
    static BOOL PreTranslateAppMessage(const UiMsg &msg);
    static CSplashWnd *Current();

    void OnPaint(CDC *dc) override { DrawPicture(*dc); }

protected:
    int OnCreate() override;
    void OnTimer(UINT id) override;
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }

private:
    CSplashWnd() = default;
    ~CSplashWnd() override;
};
