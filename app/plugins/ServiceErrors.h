// ServiceErrors.h: the statuses that plug-in service methods answer, their texts, and the
// guard that turns any failure inside a service method into the method's failure status, so
// that no exception ever crosses into a plug-in.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace KWServices {

// 16-bit statuses of every service method; 0 is success.
enum ServiceErrorCodes : uint16_t {
    kServiceOk = 0,
    kServiceGeneric = 23000,      // the failure the services report themselves
    kServiceRecordLocked = 23001, // also the failure of adding and rewriting a record
    kServiceNotImplemented = 23004,
    kServiceNullParameter = 23005,
    kServiceMemoryError = 23006,
};

// The text of a status: "" for 0, "Service Error: Generic" for codes without a text of
// their own (23000 itself, engine codes). Compared as 16 bits.
const char *ServiceErrorText(int status);

// The exception a service method raises inside itself; never leaves the method.
class CServiceError : public std::exception {
public:
    explicit CServiceError(int status) : m_status(uint16_t(status)), m_text(ServiceErrorText(status)) {}
    uint16_t GetStatus() const { return m_status; }
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    uint16_t m_status;
    std::string m_text;
};

// Returns at once for 0; otherwise throws CServiceError with the status.
void ThrowServiceError(int status);

// Runs `work` (a callable answering void) under the status convention: any exception gives
// `failure` (23000, or 23001 for adding and rewriting a record); else 0.
template <class F>
ServiceErrorCodes RunService(F &&work, ServiceErrorCodes failure = kServiceGeneric) noexcept {
    try {
        work();
        return kServiceOk;
    } catch (...) {
        return failure;
    }
}

// The same for a method answering a number, its status given through `status` when asked:
// `work` answers the number; on a failure the method answers -1.
template <class F> int RunServiceCount(ServiceErrorCodes *status, F &&work) noexcept {
    int value = -1;
    const ServiceErrorCodes rc = RunService([&] { value = work(); });
    if (status)
        *status = rc;
    return rc == kServiceOk ? value : -1;
}

} // namespace KWServices
