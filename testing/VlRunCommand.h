// Running a shell command from a test and reading what it writes to its standard output.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace vltest {

struct CommandRun {
    int status = -1; // the wait status; -1 when the command could not be started
    std::string out; // what it wrote to its standard output
    // Its exit code; -1 when it did not start or did not end by exiting.
    int ExitCode() const { return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

inline CommandRun RunCommand(const std::string &command) {
    CommandRun run;
    FILE *p = ::popen(command.c_str(), "r");
    if (!p)
        return run;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
        run.out.append(buffer, n);
    run.status = ::pclose(p);
    return run;
}

} // namespace vltest
