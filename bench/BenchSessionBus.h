// A session bus of the run's own for the benchmarks that start the program or a peer, and
// the program's folders pointed into the run's folder, so that the person's bus, settings
// and libraries stay untouched.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vlbench {

// Starts a bus daemon of its own; false (nothing started) when it cannot. Its address is
// for DBUS_SESSION_BUS_ADDRESS, its pid to end it after the run.
inline bool StartSessionBus(std::string &address, pid_t &daemon) {
    FILE *f = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!f)
        return false;
    char line[1024] = {0}, pid[64] = {0};
    const bool read = std::fgets(line, sizeof line, f) && std::fgets(pid, sizeof pid, f);
    pclose(f);
    if (!read)
        return false;
    line[std::strcspn(line, "\n")] = '\0';
    address = line;
    daemon = static_cast<pid_t>(std::atoi(pid));
    return true;
}

// The program's configuration, data, state, shared and XDG data folders below `folder`
// (its subfolders config, data, state, shared and xdg).
inline void UseProgramFolders(const std::string &folder) {
    for (auto [name, sub] : {std::pair{"VELLICOR_CONFIG_DIR", "config"},
                             {"VELLICOR_DATA_DIR", "data"},
                             {"VELLICOR_STATE_DIR", "state"},
                             {"VELLICOR_SHARED_DIR", "shared"},
                             {"XDG_DATA_HOME", "xdg"}})
        setenv(name, (folder + "/" + sub).c_str(), 1);
}

} // namespace vlbench
