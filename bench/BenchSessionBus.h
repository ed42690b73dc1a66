// A session bus of the run's own (vltest::StartPrivateBus) for the benchmarks that start the
// program or a peer, and the program's folders pointed into the run's folder, so that the
// person's bus, settings and libraries stay untouched.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "VlPrivateBus.h"

namespace vlbench {

// The program's configuration, data, state, shared and XDG data folders: the variable that
// names each and its subfolder in a run's folder.
inline constexpr std::pair<const char *, const char *> kProgramFolders[] = {
    {"VELLICOR_CONFIG_DIR", "config"}, {"VELLICOR_DATA_DIR", "data"}, {"VELLICOR_STATE_DIR", "state"},
    {"VELLICOR_SHARED_DIR", "shared"}, {"XDG_DATA_HOME", "xdg"},
};

// A folder of the run's own: "<temporary folder>/vl-bench-<what>-<pid>" (not made here).
inline std::string RunFolder(const std::string &what) {
    return (std::filesystem::temp_directory_path() / ("vl-bench-" + what + "-" + std::to_string(getpid())))
        .string();
}

// This process's environment points the program's folders below `folder`; they are made
// when missing.
inline void UseProgramFolders(const std::string &folder) {
    for (auto [name, sub] : kProgramFolders) {
        const std::string path = folder + "/" + sub;
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        setenv(name, path.c_str(), 1);
    }
}

// Starts the program at `exe` headless with the environment `envp` (this process's when
// null), its output and errors into the file `log`; its pid, or -1 when it cannot start.
inline pid_t SpawnHeadless(std::string exe, const std::string &log, char *const *envp = nullptr) {
    std::string headless = "--headless";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    char *argv[] = {exe.data(), headless.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, envp ? envp : ::environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Ends what a run started: each program (pid above 0) by TERM, waited for; then the bus
// daemon, which forked itself away and is not this process's child; then the run's folder.
inline void EndRun(std::initializer_list<pid_t> programs, pid_t daemon, const std::string &folder) {
    for (pid_t p : programs)
        if (p > 0) {
            kill(p, SIGTERM);
            waitpid(p, nullptr, 0);
        }
    if (daemon > 0)
        kill(daemon, SIGTERM);
    std::error_code ec;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ec);
}

} // namespace vlbench
