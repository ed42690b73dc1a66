// VlPrivateBus.h: a session bus daemon of a test's or a benchmark's own, so that the programs
// they start never meet the person's bus or another run's.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>

namespace vltest {

// Starts a bus daemon that forks itself away; false (nothing started) when it cannot. Its
// address is for DBUS_SESSION_BUS_ADDRESS; `daemon` is its pid, to end it by SIGTERM after the
// run (it is not the caller's child, so it is not waited for).
inline bool StartPrivateBus(std::string &address, pid_t &daemon) {
    FILE *f = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (f == nullptr)
        return false;
    char line[1024] = {0}, pid[64] = {0};
    const bool read = std::fgets(line, sizeof line, f) != nullptr && std::fgets(pid, sizeof pid, f) != nullptr;
    pclose(f);
    if (!read)
        return false;
    line[std::strcspn(line, "\n")] = '\0';
    address = line;
    daemon = static_cast<pid_t>(std::atoi(pid));
    return true;
}

} // namespace vltest
