// The single-instance guard over the session bus. The first interactive instance owns a
// well-known bus name and publishes a hand-over object in the running-object table; a
// second instance hands its command-line arguments, one by one as they were given, to that
// object and ends with 0. Arguments that arrive before the first instance is ready are
// queued by the receiver.
//
// Contract:
// - Acquire answers kFirst (this process owns the name and serves the hand-over), kSecond
//   (another process owns it) or kAlone (no bus: the instance runs alone; said once).
// - Only processes of the same user can call the hand-over and terminate methods (the
//   automation layer refuses other users' calls).
// - With argument limits set, a hand-over of more arguments or more bytes than allowed is
//   refused with an error answer and reaches no handler.
// - Needs ComInitialize on the calling (user-interface) thread first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ComTypes.h"

class CSingleInstanceGuard {
public:
    enum Result { kFirst, kSecond, kAlone };
    using ArgumentsHandler = std::function<void(const std::vector<std::string> &)>;
    using TerminateHandler = std::function<void()>;

    // The program's own name; VELLICOR_INSTANCE_NAME replaces it (tests, side-by-side runs).
    static std::string DefaultName();

    explicit CSingleInstanceGuard(std::string busName);
    ~CSingleInstanceGuard();
    CSingleInstanceGuard(const CSingleInstanceGuard &) = delete;
    CSingleInstanceGuard &operator=(const CSingleInstanceGuard &) = delete;

    // Bounds what one hand-over may carry (0: no bound); set before Acquire.
    void SetArgumentLimits(size_t maxArguments, size_t maxBytes) {
        m_maxArguments = maxArguments;
        m_maxBytes = maxBytes;
    }
    // Takes the name; as the first instance also publishes the hand-over object, whose
    // calls go to the handlers (on the user-interface thread, from the bus pump).
    Result Acquire(ArgumentsHandler onArguments, TerminateHandler onTerminate);
    // As a second instance: hands the arguments over; true when the first took them.
    bool HandOver(const std::vector<std::string> &args, int timeoutMs);
    // Asks the running first instance to close (the terminate request); true when sent.
    bool RequestTerminate(int timeoutMs);
    void Release();

    const std::string &BusName() const { return m_name; }
    // The running-object id of the hand-over object for a guard name.
    static vlcom::Guid HandOverId(const std::string &busName);

private:
    bool ConnectToFirst(int timeoutMs, void **dispatch);

    std::string m_name;
    size_t m_maxArguments = 0;
    size_t m_maxBytes = 0;
    bool m_owned = false;
    uint32_t m_cookie = 0;
};
