// Window messages between the library's workers, its association manager and the
// caller's thread, and the records they carry.
#pragma once

#include "HostLoginRequest.h"

#include <cstdint>

namespace IWeb {
class IHost;
class IDatabase;
} // namespace IWeb

namespace WebMsg {
enum : uint32_t {
    Login = 1124,       // to the message window: LoginRequest*, answers 1 (OK) or 2 (cancelled)
    RecordCount = 1126, // to the message window: wParam count, lParam IHost*
    Record,             // to the message window: StatusRecord* (value 1 first buffer, 0 no more)
    Ready = 1129,       // to the control window: lParam the association
    SearchDone,         // to the control window (wParam 1: the worker is ending); the manager
                        // forwards it to the message window
    WorkerEnded,        // to the control window; forwarded when no association remains
    Status,             // to the message window: StatusRecord*
    Error,              // to the message window: StatusRecord*
};
} // namespace WebMsg

// Passed with Record, Status and Error; may live on the sender's stack (sent messages
// wait for the handler).
struct StatusRecord {
    IWeb::IHost *host = nullptr;
    IWeb::IDatabase *database = nullptr;
    const char *text = "";
    int32_t value = 0;
    int32_t reserved[2] = {0, 0};
};

// Passed with Login: the handler edits the user name and password in place.
using LoginRequest = HostLoginRequest<IWeb::IHost>;
