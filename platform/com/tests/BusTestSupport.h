// BusTestSupport.h: what the cross-process tests need around them: a session bus (the one in
// the environment, or a private dbus-daemon started and stopped here), a private class
// registry folder, and child processes whose output lines are read with a timeout.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace vltest {

// Makes sure the process has a session bus and a private XDG_DATA_HOME. Installed as a global
// test environment by the bus tests.
void EnsureTestBus();
void StopTestBus();

// The bus up before a test program's first test and down after its last; a bus test file
// installs it once:
//   const auto *const g_env = ::testing::AddGlobalTestEnvironment(new vltest::TestBusEnvironment);
class TestBusEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureTestBus(); }
    void TearDown() override { StopTestBus(); }
};

// A child process with its standard output readable line by line.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess() { Kill(); }

    bool Start(const std::vector<std::string> &argv);
    // The next line of output without its line end; empty when none came within timeoutMs or
    // the process closed its output.
    std::string ReadLine(int timeoutMs);
    // Kills the process (SIGKILL) and reaps it.
    void Kill();
    // Waits for the process to end by itself; its exit code, or -1 on timeout.
    int WaitExit(int timeoutMs);
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

// Runs a shell command with a time limit; its standard output, and its exit status in *status.
std::string RunCommand(const std::string &command, int *status);

// A bus name unique to this test process, so that tests running side by side on one bus never
// meet: "org.vellicor.Test.<what>.P<pid>".
std::string UniqueBusName(const std::string &what);

} // namespace vltest
