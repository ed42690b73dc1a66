// The Qt 6 Widgets backend of the window layer: every window of the layer gets a
// widget that shows its state and sends a person's input back through the layer's
// own operations; the layer's message loop waits on Qt's event dispatcher, so
// timers, idle processing, posts from worker threads and Qt's input all run on the
// one user-interface thread.
//
// Start-up: a program calls UiInstallScreenBackend(argc, argv) once, before its first
// window. It installs this backend and the Qt prompt provider and returns true when a
// screen is there (DISPLAY or WAYLAND_DISPLAY set, or QT_QPA_PLATFORM naming a
// platform) and "--headless" is not among the arguments; otherwise it changes nothing
// and returns false, and the program runs headless.
//
// Thread: user-interface thread, except WakeUp (any thread).
#pragma once

#include "ui_backend.h"

#include <functional>
#include <memory>
#include <vector>

class QAbstractEventDispatcher;
class QSocketNotifier;
class QTimer;
class UiQtHook;

bool UiInstallScreenBackend(int &argc, char **argv);

class UiQtBackend : public UiBackend {
public:
    // A QApplication must exist.
    UiQtBackend();
    ~UiQtBackend() override;

    const char *Name() const override { return "qt"; }
    bool HasScreen() const override { return true; }
    std::unique_ptr<UiPeer> CreatePeer(CWnd &wnd) override;
    // Runs Qt's events and the layer's messages until the dialog ends. When the
    // installed prompts are a test script (UiScriptedPrompts) and SetScriptedDialogs
    // is on, the script drives the dialog while it is on screen instead.
    void RunModalLoop(CWnd &modal) override;
    // After a dialog: activates the frame holding a window and makes activeChild the
    // active MDI child again.
    static void BringBack(HWND hwnd, HWND activeChild);
    // The active MDI child of the frame around a window; 0 outside an MDI frame.
    static HWND ActiveChildAround(CWnd *wnd);
    // The MDI children of the frame around a window.
    static std::vector<HWND> ChildrenAround(CWnd *wnd);
    void Beep(UINT type) override;
    bool WaitForWork() override;
    void WakeUp() override;
    // On an X screen: maps the window's top level (which de-iconifies it) and asks the
    // window manager to activate it, as a pager would.
    bool RaiseForeignWindow(int64_t windowId) override;
    // Measured on screen: the window area's viewport less the child's title, border
    // and bars.
    CSize MdiChildFillSize(const CWnd &child) override;

    // Whether scripted prompts drive modal dialogs (on by default, so that scripted
    // window tests run unchanged on screen); off lets input on the widgets drive them.
    void SetScriptedDialogs(bool on) { m_scriptedDialogs = on; }
    // Delivers Qt's events and the layer's posted messages for up to ms milliseconds
    // of real time, returning early once done() holds.
    static void ProcessFor(int ms, const std::function<bool()> &done = {});

private:
    // Waits for one batch of Qt events, or until the next layer timer falls due.
    void WaitOnce(bool timers);
    // Watches the loop's outside event source (UiSetLoopSource) with socket
    // notifiers and a timer for its time limit, so that Qt's dispatcher wakes for it, also
    // in modal loops; called before each wait and after each dispatch.
    void WatchLoopSource();
    void DispatchLoopSource();

    struct Watch;
    std::vector<std::unique_ptr<Watch>> m_watches;
    std::unique_ptr<QTimer> m_sourceTimer;

    QAbstractEventDispatcher *m_dispatcher;
    std::unique_ptr<UiQtHook> m_inputWatch;
    bool m_input = false;
    bool m_scriptedDialogs = true;
};

// Takes the system's colours, screen metrics and installed fonts from Qt.
void UiQtInstallSystemValues();
