// The user-interface context: the state the window layer keeps for the one
// user-interface thread: the handle table, the message queue, timers on a clock that
// tests can advance, the focus and the held modifier keys, the backend, the prompt
// provider, the clipboard and the log.
//
// Contract: UiContext::Get() creates a default context on first use (headless
// backend, default prompts, real clock). Tests call UiContext::Reset() and then
// install scripted prompts and a manual clock. Post() and PostThreadMessage() may be
// called from any thread (workers post results to a hidden window); everything else
// runs on the user-interface thread.
#pragma once

#include "ui_backend.h"
#include "ui_prompt.h"
#include "ui_registerednames.h"
#include "ui_types.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CWnd;
class UiClipboard;

struct UiMsg {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::uint64_t time = 0;
};

class UiContext {
public:
    using TimerProc = std::function<void(HWND hwnd, UINT id, std::uint64_t now)>;
    using LogSink = std::function<void(const std::string &)>;

    using BackendFactory = std::function<std::unique_ptr<UiBackend>()>;

    static UiContext &Get();
    // Replaces the context by a fresh default one. Windows of the old context must be
    // gone (tests destroy theirs first).
    static void Reset();
    // The backend every new context starts with (null: the headless backend). A screen
    // backend's tests set it so that contexts made by Reset draw on that backend too.
    static void SetDefaultBackendFactory(BackendFactory factory);

    UiContext();
    ~UiContext();

    // --- Backend, prompts, log ---
    UiBackend &Backend() { return *m_backend; }
    void SetBackend(std::unique_ptr<UiBackend> backend) { m_backend = std::move(backend); }
    // The headless backend when it is the one installed, else null.
    UiHeadlessBackend *Headless() { return dynamic_cast<UiHeadlessBackend *>(m_backend.get()); }
    UiPromptProvider &Prompts() { return *m_prompts; }
    void SetPrompts(std::unique_ptr<UiPromptProvider> prompts) { m_prompts = std::move(prompts); }
    // Installs a fresh scripted provider and returns it.
    UiScriptedPrompts &UseScriptedPrompts();
    void SetLogSink(LogSink sink) { m_log = std::move(sink); }
    void Log(const std::string &line);
    void Beep(UINT type) { m_backend->Beep(type); }

    // --- Clock ---
    // Switches to a manual clock that only AdvanceClock moves.
    void UseManualClock(std::uint64_t startMs = 0);
    bool IsManualClock() const { return m_manual; }
    // Milliseconds since an arbitrary start (the tick count).
    std::uint64_t Now() const;
    // Manual clock only: moves time forward, firing every timer at its due times in
    // order and delivering the messages they cause at each step.
    void AdvanceClock(std::uint64_t ms);

    // --- Window handles ---
    HWND RegisterWindow(CWnd *wnd);
    void UnregisterWindow(HWND hwnd);
    CWnd *FromHandle(HWND hwnd) const;
    bool IsWindow(HWND hwnd) const { return FromHandle(hwnd) != nullptr; }

    // --- Message queue ---
    // Queues a message for a window (false when the window does not exist) or, with
    // hwnd 0, for the thread. Any thread.
    bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) { Post(0, message, wParam, lParam); }
    void PostQuit(int code);
    bool QuitRequested() const { return m_quit; }
    int QuitCode() const { return m_quitCode; }
    void ClearQuit() { m_quit = false; }
    // Takes the next posted message, or a due timer's WM_TIMER when none is posted.
    bool PeekMessage(UiMsg &msg, bool remove);
    bool HasPostedMessages() const;
    // Delivers one message through the pre-translation chain; false when none waited.
    bool PumpOne();
    // Delivers everything that waits now; returns the number delivered.
    int PumpMessages();
    void DispatchMessage(const UiMsg &msg);
    // Blocks until a message is posted or a timer falls due (real clock), or moves a
    // manual clock to the next timer. False when nothing can ever arrive.
    bool WaitForWork();
    // The clock time at which the next timer falls due; UINT64_MAX when none runs.
    std::uint64_t NextTimerDue() const;

    // --- Timers ---
    // Window timer (hwnd != 0) or thread timer (hwnd 0, proc required). An existing
    // timer of the same window and id is replaced. Returns the id, 0 on failure.
    UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TimerProc proc = {});
    bool KillTimer(HWND hwnd, UINT id);
    void KillTimersOf(HWND hwnd);
    bool HasTimer(HWND hwnd, UINT id) const;

    // --- Focus and keys ---
    CWnd *GetFocus() const;
    // Moves the focus, sending WM_KILLFOCUS to the old and WM_SETFOCUS to the new window.
    void SetFocusWindow(CWnd *wnd);
    UINT Modifiers() const { return m_modifiers; }
    void SetModifiers(UINT mods) { m_modifiers = mods; }
    bool IsKeyDown(UINT vk) const;

    // --- Registered messages and top-level windows ---
    // The same number (0xC000 and up) for the same name for the life of the process.
    UINT RegisterWindowMessage(const std::string &name);
    // Windows without a parent, in creation order.
    std::vector<CWnd *> TopLevelWindows() const;

    // --- Clipboard ---
    UiClipboard &Clipboard() { return *m_clipboard; }

private:
    struct Timer {
        HWND hwnd;
        UINT id;
        UINT period;
        std::uint64_t due;
        TimerProc proc;
    };
    bool TakeDueTimer(UiMsg &msg, bool remove);

    std::unique_ptr<UiBackend> m_backend;
    std::unique_ptr<UiPromptProvider> m_prompts;
    std::unique_ptr<UiClipboard> m_clipboard;
    LogSink m_log;

    bool m_manual = false;
    std::uint64_t m_manualNow = 0;
    std::chrono::steady_clock::time_point m_start;

    mutable std::mutex m_handleLock;
    std::map<HWND, CWnd *> m_windows;
    HWND m_nextHandle = 0x100;

    mutable std::mutex m_queueLock;
    std::condition_variable m_queueCv;
    std::deque<UiMsg> m_queue;
    bool m_quit = false;
    int m_quitCode = 0;

    std::vector<Timer> m_timers;
    UiRegisteredNames m_registeredMessages;
    HWND m_focus = 0;
    UINT m_modifiers = 0;
};
