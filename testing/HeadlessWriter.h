// LibreOffice headless with a private profile, listening for UNO on a free loopback port,
// for tests of the Writer host. Started in its own process group and ended by that group's
// id, so the office process the launcher forks ends with it.
#pragma once

#include "VlTestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vltest {

class HeadlessWriter {
public:
    HeadlessWriter() = default;
    HeadlessWriter(const HeadlessWriter &) = delete;
    HeadlessWriter &operator=(const HeadlessWriter &) = delete;
    ~HeadlessWriter() { Stop(); }

    static bool Installed() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

    // Starts the office with its profile under `profileDir`; false when it did not listen
    // within the timeout. The office's output goes to `logPath` when one is given.
    bool Start(const std::string &profileDir, int timeoutSeconds = 90, const std::string &logPath = {}) {
        m_port = FreeLoopbackPort();
        const std::string accept = "--accept=socket,host=127.0.0.1,port=" + std::to_string(m_port) + ";urp;";
        const std::string profile = "-env:UserInstallation=file://" + profileDir;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setpgid(0, 0);
            // The launcher ends with the test program, even one that aborts before its
            // destructors run (the office it started may outlive it then).
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const char *log = logPath.empty() ? "/dev/null" : logPath.c_str();
            if (!std::freopen(log, "a", stdout) || !std::freopen(log, "a", stderr))
                ::_exit(126);
            // The launcher, which starts the office again when a fresh profile asks for it.
            ::execlp("soffice", "soffice", "--headless", "--invisible", "--norestore", "--nologo",
                     "--nodefault", profile.c_str(), accept.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        if (m_pid < 0)
            return false;
        ::setpgid(m_pid, m_pid);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (LoopbackPortOpen(m_port))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    int Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

    // Ends the office at once, as a crash would (every process of its group, by SIGKILL),
    // and waits until the launcher has gone.
    void Kill() {
        if (m_pid <= 0)
            return;
        ::kill(-m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

    void Stop() {
        if (m_pid <= 0)
            return;
        ::kill(-m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(-m_pid, SIGKILL);
        ::waitpid(m_pid, &status, WNOHANG);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace vltest
