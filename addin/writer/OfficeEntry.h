// The one rule for what the office calls into the extension (a dispatch, a status listener,
// the start job, a queued call-back, an event): nothing it throws goes back into the office,
// whose event loop ends the process on an exception it did not expect. A failure is shown
// as the add-in's message and the entry point returns as if it had done nothing.
#pragma once

#include "CommandErrors.h"
#include "HostAccess.h"

#include <com/sun/star/uno/Exception.hpp>
#include <rtl/ustring.hxx>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace penroost {

// The failure on standard error (the office's log) and as the add-in's message.
inline void ReportOfficeEntryFailure(std::exception_ptr failure) noexcept {
    try {
        std::fprintf(stderr, "penroost: %s\n", CommandFailureText(failure).c_str());
    } catch (...) {
    }
    ReportComEntryFailure(failure);
}

// Runs the body of an office entry point; false when it failed (and the failure was shown).
template <class Body> bool GuardOfficeEntry(Body &&body) noexcept {
    try {
        body();
        return true;
    } catch (const com::sun::star::uno::Exception &e) {
        // The office's own exceptions carry their text as a UNO string.
        const rtl::OString text = rtl::OUStringToOString(e.Message, RTL_TEXTENCODING_UTF8);
        ReportOfficeEntryFailure(
            std::make_exception_ptr(std::runtime_error(std::string(text.getStr(), text.getLength()))));
    } catch (...) {
        ReportOfficeEntryFailure(std::current_exception());
    }
    return false;
}

} // namespace penroost
