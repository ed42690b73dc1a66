/*
 * Stamps input reports with clock ticks so that later queries can tell whether the user is idle.
 * ScanSchedule works apart from that: its caller passes the time and the busy state to each poll.
 */
#include "HostActivity.h"

namespace penroost {

namespace {
// Wrap-safe "a is later than b" for tick counts.
bool After(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }
} // namespace

void HostActivity::PointerAt(int x, int y) {
    // Repeated reports of one position leave the stamp alone, so stillness can build up; the first
    // report counts as movement.
    if (!m_pointerSeen || x != m_x || y != m_y) {
        m_x = x;
        m_y = y;
        m_pointerMoved = m_clock();
        m_pointerSeen = true;
    }
}

void HostActivity::SetWindows(std::vector<HostWindow> windows) {
    bool modal = false;
    for (const HostWindow &w : windows)
        if (w.visible && ((w.popup && w.dialogFrame) || w.className == "_WwM"))
            modal = true;
    m_modal = modal;
}

bool HostActivity::IsUserTyping() const { return m_anyKey && m_clock() - m_lastKey < kTypingMs; }

bool HostActivity::IsMouseMoving() const { return m_pointerSeen && m_clock() - m_pointerMoved < kMouseStillMs; }

bool HostActivity::IsModalUiShown() const { return m_modal; }

ScanSchedule::Signals ScanSchedule::Poll(uint32_t now, bool busy, uint32_t intervalMs, uint32_t lastClick) {
    Signals s;
    if (busy) {
        m_busy = true;
        m_quietAfter = now + 1000;
        m_pending = true;
        m_nextScan = now + intervalMs;
        return s;
    }
    if (m_busy && After(now, m_quietAfter)) {
        s.shortIdle = true;
        m_busy = false;
    }
    uint32_t due = m_nextScan;
    // With an interval of 500, a last busy poll at 1000 and a click at 1200, due moves from 1500
    // to 1700 and a poll at 1701 signals.
    if (After(lastClick + intervalMs, due))
        due = lastClick + intervalMs;
    if (m_pending && After(now, due)) {
        s.interval = true;
        m_pending = false;
    }
    return s;
}

} // namespace penroost
