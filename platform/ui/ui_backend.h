// The backend seam: what a drawing toolkit must offer the window layer. Every window
// keeps its whole state in its own object; a backend gives a window a peer that
// mirrors that state on a screen and feeds a person's input back through the same
// operations that tests call (CWnd::SetWindowText, CButton::Click, ...).
//
// The headless backend (declared here, its members in ui_headlessbackend.cpp, above the
// dialogs it hands to the prompt provider) has no peers: windows are plain objects, modal
// dialogs are run by the prompt provider, and beeps are counted. A screen backend
// implements UiBackend and UiPeer and is installed with UiContext::SetBackend before
// the first window is created; nothing above the layer changes.
//
// Thread: user-interface thread only.
#pragma once

#include "ui_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class CWnd;

// What changed in a window, so that a peer redraws only that.
// Order: the window's place among its siblings changed (the Tab order follows it).
enum class UiPeerChange { Text, Visibility, Enabled, Geometry, Style, Focus, Content, Order };

class UiPeer {
public:
    virtual ~UiPeer() = default;
    virtual void Update(UiPeerChange change) = 0;
};

class UiBackend {
public:
    virtual ~UiBackend() = default;
    virtual const char *Name() const = 0;
    // False when no person can see or answer anything (prompts take defaults).
    virtual bool HasScreen() const = 0;
    // A peer for a window that has just been created; null when the backend draws nothing.
    virtual std::unique_ptr<UiPeer> CreatePeer(CWnd &wnd) = 0;
    // Runs the modal loop of a dialog until the dialog ends it (CDialog::EndDialog).
    virtual void RunModalLoop(CWnd &modal) = 0;
    virtual void Beep(UINT type) = 0;
    // Blocks the message loop until there is work (a posted message, a due timer, a
    // person's input). False when nothing can ever arrive. The headless backend
    // waits on the context's queue; a screen backend runs its toolkit's dispatcher.
    virtual bool WaitForWork();
    // Called from any thread after a message was posted, so that a waiting
    // dispatcher wakes up. The headless backend needs nothing (the queue signals).
    virtual void WakeUp() {}
    // Restores (when minimised) and brings to the front a top-level window of another
    // program, named by the window system's id of it; false when that cannot be done.
    virtual bool RaiseForeignWindow(int64_t windowId);
    // The size a multiple-document child frame's own rectangle must have for the window
    // a person sees (that rectangle with the title, border and bars the screen draws
    // around it) to fill its main frame's window area exactly. A screen backend
    // measures both; the model's answer, which the headless backend gives, is the
    // parent's client size, since nothing is drawn around a frame there.
    virtual CSize MdiChildFillSize(const CWnd &child);
};

class UiHeadlessBackend : public UiBackend {
public:
    const char *Name() const override { return "headless"; }
    bool HasScreen() const override { return false; }
    std::unique_ptr<UiPeer> CreatePeer(CWnd &) override { return nullptr; }
    // Hands the dialog to the prompt provider, which drives and ends it.
    void RunModalLoop(CWnd &modal) override;
    void Beep(UINT type) override { m_beeps.push_back(type); }

    // The beeps sounded so far (message-box icon types; 0xFFFFFFFF a plain beep).
    const std::vector<UINT> &Beeps() const { return m_beeps; }
    void ClearBeeps() { m_beeps.clear(); }
    // Nothing is drawn: the ids asked for are kept, in order, for tests to read.
    bool RaiseForeignWindow(int64_t windowId) override;
    const std::vector<int64_t> &RaisedForeignWindows() const { return m_raised; }

private:
    std::vector<UINT> m_beeps;
    std::vector<int64_t> m_raised;
};
