// What the user is doing, as the word processor reports it to the add-in: its last key press,
// its last mouse click, where the pointer is, and which of its own windows are shown. The
// background formatter asks these rules before every step, so that a step never runs while
// the user types, moves the mouse or has a dialog open.
//
// Only the host's own activity counts: nothing watches the rest of the desktop. A host with no
// window at all shows no dialog, so it does not block the step.
//
// The host's reports and the formatter's thread race on plain values; a stale read costs one
// poll at most, which is why they are atomics without ordering.
#pragma once

#include "ReformattingTasks.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace penroost {

// One top-level window of the host's user-interface thread.
struct HostWindow {
    bool visible = false;
    bool popup = false;
    bool dialogFrame = false;
    std::string className;
};

class HostActivity {
public:
    static constexpr uint32_t kTypingMs = 1000;
    static constexpr uint32_t kMouseStillMs = 750;

    explicit HostActivity(TickClock clock = SteadyTicks) : m_clock(std::move(clock)) {}

    void KeyPressed() { m_lastKey = m_clock(); m_anyKey = true; }
    void MouseClicked() { m_lastClick = m_clock(); }
    void PointerAt(int x, int y);
    void SetWindows(std::vector<HostWindow> windows);

    // A key pressed less than a second ago.
    bool IsUserTyping() const;
    // The pointer moved now or less than 750 ms ago (as seen by the last PointerAt).
    bool IsMouseMoving() const;
    // A visible dialog (popup with a dialog frame) or a visible "_WwM" window of the host.
    bool IsModalUiShown() const;
    // Nothing of the above: a step may run.
    bool MayStep() const { return !IsUserTyping() && !IsMouseMoving() && !IsModalUiShown(); }

    uint32_t LastClick() const { return m_lastClick; }
    uint32_t Now() const { return m_clock(); }

private:
    TickClock m_clock;
    std::atomic<uint32_t> m_lastKey{0};
    std::atomic<bool> m_anyKey{false};
    std::atomic<uint32_t> m_lastClick{0};
    std::atomic<int> m_x{0}, m_y{0};
    std::atomic<uint32_t> m_pointerMoved{0};
    std::atomic<bool> m_pointerSeen{false};
    std::atomic<bool> m_modal{false};
};

// The scheduling of hosts before version 10: a short-idle signal once the user has been idle
// for a second after a burst, an interval signal `interval` ms after the later of the last
// busy poll and the last click.
class ScanSchedule {
public:
    struct Signals {
        bool shortIdle = false;
        bool interval = false;
    };
    Signals Poll(uint32_t now, bool busy, uint32_t intervalMs, uint32_t lastClick);
    void Reset() { m_busy = false; m_quietAfter = 0; m_pending = false; m_nextScan = 0; }

private:
    bool m_busy = false;
    uint32_t m_quietAfter = 0;
    bool m_pending = false;
    uint32_t m_nextScan = 0;
};

} // namespace penroost
