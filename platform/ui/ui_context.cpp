// The user-interface context: handles, queue, timers, clock, focus and keys.
#include "ui_context.h"

#include "ui_apphooks.h"
#include "ui_clipboard.h"
#include "ui_log.h"
#include "ui_loopsource.h"
#include "ui_window.h"

#include <algorithm>
#include <iostream>

namespace {
std::unique_ptr<UiContext> &Slot() {
    static std::unique_ptr<UiContext> ctx;
    return ctx;
}
constexpr int kPumpLimit = 100000; // guards against a handler that re-posts forever
} // namespace

std::mutex &SlotLock() {
    static std::mutex m;
    return m;
}

UiContext &UiContext::Get() {
    // A worker may post before the user-interface thread first touched the context.
    std::lock_guard lock(SlotLock());
    if (!Slot())
        Slot() = std::make_unique<UiContext>();
    return *Slot();
}

void UiContext::Reset() {
    auto fresh = std::make_unique<UiContext>();
    std::lock_guard lock(SlotLock());
    Slot().swap(fresh);
}

namespace {
UiContext::BackendFactory &DefaultBackendFactory() {
    static UiContext::BackendFactory factory;
    return factory;
}
} // namespace

void UiContext::SetDefaultBackendFactory(BackendFactory factory) {
    std::lock_guard lock(SlotLock());
    DefaultBackendFactory() = std::move(factory);
}

UiContext::UiContext()
    : m_prompts(std::make_unique<UiDefaultPrompts>()), m_clipboard(std::make_unique<UiClipboard>()),
      m_start(std::chrono::steady_clock::now()) {
    // The layer's parts below the context log through the current context.
    UiSetLogTarget([](const std::string &line) { UiContext::Get().Log(line); });
    if (DefaultBackendFactory())
        m_backend = DefaultBackendFactory()();
    if (!m_backend)
        m_backend = std::make_unique<UiHeadlessBackend>();
}

UiContext::~UiContext() = default;

UiScriptedPrompts &UiContext::UseScriptedPrompts() {
    auto p = std::make_unique<UiScriptedPrompts>();
    UiScriptedPrompts &ref = *p;
    m_prompts = std::move(p);
    return ref;
}

void UiContext::Log(const std::string &line) {
    if (m_log)
        m_log(line);
    else
        std::cerr << "ui: " << line << '\n';
}

// --- Clock ---

void UiContext::UseManualClock(std::uint64_t startMs) {
    m_manual = true;
    m_manualNow = startMs;
}

std::uint64_t UiContext::Now() const {
    if (m_manual)
        return m_manualNow;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
            .count());
}

void UiContext::AdvanceClock(std::uint64_t ms) {
    if (!m_manual) {
        Log("AdvanceClock ignored: the clock is real");
        return;
    }
    const std::uint64_t target = m_manualNow + ms;
    PumpMessages();
    for (;;) {
        std::uint64_t next = target + 1;
        for (const Timer &t : m_timers)
            next = std::min(next, t.due);
        if (next > target)
            break;
        m_manualNow = std::max(m_manualNow, next);
        PumpMessages();
    }
    m_manualNow = target;
    PumpMessages();
}

// --- Handles ---

HWND UiContext::RegisterWindow(CWnd *wnd) {
    std::lock_guard lock(m_handleLock);
    HWND h = m_nextHandle++;
    m_windows[h] = wnd;
    return h;
}

void UiContext::UnregisterWindow(HWND hwnd) {
    {
        std::lock_guard lock(m_handleLock);
        m_windows.erase(hwnd);
    }
    KillTimersOf(hwnd);
    if (m_focus == hwnd)
        m_focus = 0;
}

CWnd *UiContext::FromHandle(HWND hwnd) const {
    std::lock_guard lock(m_handleLock);
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second;
}

UINT UiContext::RegisterWindowMessage(const std::string &name) {
    return m_registeredMessages.Register(name);
}

std::vector<CWnd *> UiContext::TopLevelWindows() const {
    std::lock_guard lock(m_handleLock);
    std::vector<CWnd *> out;
    for (const auto &[h, w] : m_windows)
        if (!w->GetParent())
            out.push_back(w);
    return out;
}

// --- Queue ---

bool UiContext::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !IsWindow(hwnd))
        return false;
    {
        std::lock_guard lock(m_queueLock);
        m_queue.push_back(UiMsg{hwnd, message, wParam, lParam, 0});
    }
    m_queueCv.notify_all();
    UiWakeLoopSource();
    m_backend->WakeUp();
    return true;
}

void UiContext::PostQuit(int code) {
    {
        std::lock_guard lock(m_queueLock);
        m_quit = true;
        m_quitCode = code;
    }
    m_queueCv.notify_all();
    UiWakeLoopSource();
    m_backend->WakeUp(); // a loop waiting in a toolkit's dispatcher sees the request at once
}

bool UiContext::HasPostedMessages() const {
    std::lock_guard lock(m_queueLock);
    return !m_queue.empty();
}

bool UiContext::TakeDueTimer(UiMsg &msg, bool remove) {
    const std::uint64_t now = Now();
    Timer *due = nullptr;
    for (Timer &t : m_timers)
        if (t.due <= now && (!due || t.due < due->due))
            due = &t;
    if (!due)
        return false;
    msg = UiMsg{due->hwnd, WM_TIMER, due->id, 0, now};
    if (remove)
        due->due = now + due->period;
    return true;
}

bool UiContext::PeekMessage(UiMsg &msg, bool remove) {
    {
        std::lock_guard lock(m_queueLock);
        if (!m_queue.empty()) {
            msg = m_queue.front();
            msg.time = Now();
            if (remove)
                m_queue.pop_front();
            return true;
        }
    }
    return TakeDueTimer(msg, remove);
}

void UiContext::DispatchMessage(const UiMsg &msg) {
    if (msg.message == WM_TIMER) {
        auto it = std::find_if(m_timers.begin(), m_timers.end(),
                               [&](const Timer &t) { return t.hwnd == msg.hwnd && t.id == msg.wParam; });
        if (it != m_timers.end() && it->proc) {
            TimerProc proc = it->proc; // the handler may kill or reset its own timer
            proc(msg.hwnd, static_cast<UINT>(msg.wParam), msg.time);
            return;
        }
    }
    UiAppHooks *app = UiAppHooks::Current();
    if (app ? app->PreTranslateMessage(msg) : CWnd::WalkPreTranslateTree(msg))
        return;
    if (!msg.hwnd) {
        if (app)
            app->OnThreadMessage(msg);
        return;
    }
    if (CWnd *wnd = FromHandle(msg.hwnd))
        wnd->SendMessage(msg.message, msg.wParam, msg.lParam);
}

bool UiContext::PumpOne() {
    UiMsg msg;
    if (!PeekMessage(msg, true))
        return false;
    DispatchMessage(msg);
    return true;
}

int UiContext::PumpMessages() {
    int n = 0;
    while (n < kPumpLimit && PumpOne())
        ++n;
    if (n == kPumpLimit)
        Log("message pump stopped after " + std::to_string(kPumpLimit) + " messages");
    return n;
}

std::uint64_t UiContext::NextTimerDue() const {
    std::uint64_t next = UINT64_MAX;
    for (const Timer &t : m_timers)
        next = std::min(next, t.due);
    return next;
}

bool UiContext::WaitForWork() {
    std::uint64_t next = NextTimerDue();
    if (m_manual) {
        if (HasPostedMessages())
            return true;
        if (next == UINT64_MAX)
            return false;
        m_manualNow = std::max(m_manualNow, next);
        return true;
    }
    if (UiGetLoopSource()) {
        // Sleep in poll on the source's descriptors and the post counter, until either is
        // ready, the source's time limit passes or the next timer falls due.
        std::uint64_t now = Now();
        int wait = next == UINT64_MAX
                       ? -1
                       : static_cast<int>(std::min<std::uint64_t>(next > now ? next - now : 0, 1u << 30));
        if (HasPostedMessages() || QuitRequested())
            wait = 0;
        UiWaitOnLoopSource(wait);
        return true;
    }
    std::unique_lock lock(m_queueLock);
    auto wait = std::chrono::milliseconds(next == UINT64_MAX ? 1000 : (next > Now() ? next - Now() : 0));
    m_queueCv.wait_for(lock, wait, [&] { return !m_queue.empty() || m_quit; });
    return true;
}

// --- Timers ---

UINT UiContext::SetTimer(HWND hwnd, UINT id, UINT elapseMs, TimerProc proc) {
    if (hwnd && !IsWindow(hwnd))
        return 0;
    if (!hwnd && !proc)
        return 0;
    UINT period = std::max<UINT>(elapseMs, 1);
    for (Timer &t : m_timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.period = period;
            t.due = Now() + period;
            t.proc = std::move(proc);
            return id;
        }
    m_timers.push_back(Timer{hwnd, id, period, Now() + period, std::move(proc)});
    return id;
}

bool UiContext::KillTimer(HWND hwnd, UINT id) {
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
    if (it == m_timers.end())
        return false;
    m_timers.erase(it);
    return true;
}

void UiContext::KillTimersOf(HWND hwnd) {
    std::erase_if(m_timers, [&](const Timer &t) { return t.hwnd == hwnd; });
}

bool UiContext::HasTimer(HWND hwnd, UINT id) const {
    return std::any_of(m_timers.begin(), m_timers.end(),
                       [&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
}

// --- Focus and keys ---

CWnd *UiContext::GetFocus() const {
    return FromHandle(m_focus);
}

void UiContext::SetFocusWindow(CWnd *wnd) {
    HWND newFocus = wnd ? wnd->GetSafeHwnd() : 0;
    if (newFocus == m_focus)
        return;
    HWND old = m_focus;
    m_focus = newFocus;
    if (CWnd *oldWnd = FromHandle(old)) {
        oldWnd->SendMessage(WM_KILLFOCUS, newFocus, 0);
        oldWnd->NotifyPeer(UiPeerChange::Focus);
    }
    if (CWnd *w = FromHandle(newFocus); w && m_focus == newFocus) {
        w->SendMessage(WM_SETFOCUS, old, 0);
        w->NotifyPeer(UiPeerChange::Focus);
    }
}

bool UiContext::IsKeyDown(UINT vk) const {
    switch (vk) {
    case VK_SHIFT:
        return m_modifiers & UI_MOD_SHIFT;
    case VK_CONTROL:
        return m_modifiers & UI_MOD_CONTROL;
    case VK_MENU:
        return m_modifiers & UI_MOD_ALT;
    default:
        return false;
    }
}
