// What a search library's worker asks of the caller's window when its host wants a login:
// the host, as the library's interface names it, whether a user name and a password are
// wanted, and the two texts, which the handler edits in place.
#pragma once

#include <cstdint>

template <class Host> struct HostLoginRequest {
    Host *host = nullptr;
    int32_t userRequired = 0;
    char userName[256] = {};
    int32_t passwordRequired = 0;
    char password[256] = {};
};
