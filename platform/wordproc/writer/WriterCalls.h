// How many messages the host sends to Writer, by host operation: each call into Writer over
// the socket is one (a reply waited for), each release of a proxy one more (not waited for);
// and how many it receives (the replies).
// Counted only when VL_WRITER_CALLS is set; the counts go to standard error at exit, so a
// change that cuts round trips can be measured on a real run.
#pragma once

#include <cstdint>

namespace wordproc::writer {

// Whether counting is on (VL_WRITER_CALLS set in the environment), read once.
bool CountingCalls();
// One message sent to Writer (or one read from it when `received`), counted against the
// innermost operation under way.
void CountCall(bool received = false);

// Names the host operation under way while it lives (the innermost counts); `what` is a literal.
class CallScope {
public:
    explicit CallScope(const char *what) {
        if (CountingCalls())
            Enter(what);
    }
    ~CallScope() {
        if (m_prev != kOff)
            Leave();
    }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

private:
    void Enter(const char *what);
    void Leave();
    static inline const char *const kOff = "";
    const char *m_prev = kOff;
    const char *m_outer = nullptr;
};

} // namespace wordproc::writer
