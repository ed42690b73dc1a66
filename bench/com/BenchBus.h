// The session bus that this benchmark program's automation runtime joined at start-up
// (another benchmark may point the environment at a bus of its own later).
#pragma once

#include <string>

namespace vlbench {

inline std::string &RuntimeBusAddress() {
    static std::string address;
    return address;
}

} // namespace vlbench
