// Stand-in for hidden windows made on the caller's thread. A CHiddenWindow belongs to
// the thread that created it; other threads reach it only by SendWindowMessage (blocks
// until the owner thread has handled the message, answers 0 when the window goes away)
// or PostWindowMessage (queued, returns at once). The owner thread runs the handlers
// when it pumps: PumpWindowMessages. Messages to a window that no longer exists are
// dropped. Handles are small integers that are never reused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using WindowHandle = uint32_t;

class CHiddenWindow {
public:
    explicit CHiddenWindow(std::string title);
    virtual ~CHiddenWindow(); // destroys the window: pending messages are dropped
    CHiddenWindow(const CHiddenWindow &) = delete;
    CHiddenWindow &operator=(const CHiddenWindow &) = delete;

    WindowHandle Handle() const { return m_handle; }
    const std::string &Title() const { return m_title; }
    virtual intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;

private:
    WindowHandle m_handle;
    std::string m_title;
};

// From any thread. Sent from the owner thread, the handler runs at once.
intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Posts a message whose lParam is `payload`; the queue keeps the payload alive until the
// owner thread has handled or dropped the message. Lets a thread hand over data without
// waiting for the owner thread to take it.
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                       std::shared_ptr<void> payload);
bool IsWindowAlive(WindowHandle window);

// Runs the handlers of messages queued for windows of the calling thread. Waits up to
// timeoutMs for the first message; returns the number of messages handled.
int PumpWindowMessages(int timeoutMs);
// Pumps until done() holds (true) or timeoutMs have passed (false).
bool PumpWindowMessagesUntil(const std::function<bool()> &done, int timeoutMs);
