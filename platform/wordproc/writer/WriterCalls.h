// How many messages the host sends to Writer, by host operation: each call into Writer over
// the socket is one (a reply waited for), each release of a proxy one more (not waited for);
// and how many it receives (the replies).
// Counted only when VL_WRITER_CALLS is set; the counts go to standard error at exit, so a
// change that cuts round trips can be measured on a real run.
//
// Also the one rule for what a failed call into Writer becomes (CallError): every call into
// the office goes through Guarded (Uno.h) or a catch that hands the exception to CallError.
#pragma once

#include "WordModel.h"

#include <cstdint>
#include <string>

namespace com::sun::star::uno {
class Exception;
}

namespace wordproc::writer {

// What the model reports when the office has gone (it crashed or was closed) while a call
// was made into it: nothing of the call reached the document.
inline constexpr char kWriterGone[] = "Writer has closed; the document was not changed";

// Whether the exception tells that the office has gone: the bridge to it was disposed (before
// or during the call) or its connection broke, rather than a refusal by a live office.
// Called in the exception's handler.
bool OfficeGone(const com::sun::star::uno::Exception &e);

// The model's error for a failed call into Writer: kWriterGone (code kErrDeleted) when the
// office has gone, whatever the call site would say otherwise; else `code` with `text` and
// the office's message.
WordError CallError(const com::sun::star::uno::Exception &e, int32_t code, const std::string &text);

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
