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
#include <vector>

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
        m_pid = Launch({Profile(profileDir),
                        "--accept=socket,host=127.0.0.1,port=" + std::to_string(m_port) + ";urp;"},
                       logPath);
        if (m_pid < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (LoopbackPortOpen(m_port))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    int Port() const { return m_port; }

    // Start on a fresh profile made first: a fresh profile makes the office start itself
    // again once the profile is made, dropping every bridge connected to the first start, so
    // the profile is made by an office that ends after its start-up and the listening office
    // starts only once. For tests that hold one connection for their whole run.
    bool StartPrepared(const std::string &profileDir, int timeoutSeconds = 90, const std::string &logPath = {}) {
        return Prepare(profileDir, timeoutSeconds, logPath) && Start(profileDir, timeoutSeconds, logPath);
    }

    // Runs the office once on the profile until its start-up is done; false when it did not
    // end within the timeout (it is then killed).
    static bool Prepare(const std::string &profileDir, int timeoutSeconds, const std::string &logPath) {
        const pid_t pid = Launch({"--terminate_after_init", Profile(profileDir)}, logPath);
        if (pid < 0)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    // Calls `connect` until it gives a connection (a true value) or the bound passes: the port
    // opens a while before the office answers on it, much longer on a loaded machine. `why`
    // gets the last failure.
    template <class Connect>
    static auto ConnectWithin(Connect connect, std::string *why = nullptr, int seconds = 120) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            try {
                if (auto made = connect())
                    return made;
            } catch (const std::exception &e) {
                if (why)
                    *why = e.what();
            }
            if (std::chrono::steady_clock::now() > deadline)
                return decltype(connect()){};
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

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
    static std::string Profile(const std::string &profileDir) {
        return "-env:UserInstallation=file://" + profileDir;
    }

    // Forks the office launcher (which starts the office again when a fresh profile asks for
    // it) with `args` after the switches every start gives, in a process group of its own,
    // its output into `logPath` (none: dropped); its pid, or -1 when it could not fork.
    static pid_t Launch(const std::vector<std::string> &args, const std::string &logPath) {
        std::vector<const char *> argv = {"soffice", "--headless", "--invisible", "--norestore", "--nologo",
                                          "--nodefault"};
        for (const std::string &a : args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        const char *log = logPath.empty() ? "/dev/null" : logPath.c_str();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            // The launcher ends with the test program, even one that aborts before its
            // destructors run (the office it started may outlive it then).
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (!std::freopen(log, "a", stdout) || !std::freopen(log, "a", stderr))
                ::_exit(126);
            ::execvp("soffice", const_cast<char *const *>(argv.data()));
            ::_exit(127);
        }
        if (pid > 0)
            ::setpgid(pid, pid);
        return pid;
    }

    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace vltest
