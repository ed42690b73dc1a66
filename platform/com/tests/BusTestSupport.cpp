// BusTestSupport.cpp: the session bus, the class registry folder and the child processes of
// the cross-process tests.
#include "BusTestSupport.h"
#include "VlPrivateBus.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sdbus-c++/sdbus-c++.h>

extern char **environ;

namespace vltest {

static pid_t g_daemonPid = -1;
static std::string g_dataHome;

static bool BusReachable() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        return false;
    try {
        auto conn = sdbus::createSessionBusConnection();
        return true;
    } catch (const sdbus::Error &) {
        return false;
    }
}

void EnsureTestBus() {
    if (g_dataHome.empty()) {
        char dir[] = "/tmp/vlcomtest.XXXXXX";
        if (mkdtemp(dir) != nullptr) {
            g_dataHome = dir;
            setenv("XDG_DATA_HOME", dir, 1);
        }
    }
    if (BusReachable())
        return;
    // No bus around us: start a private one for this test process.
    std::string address;
    if (StartPrivateBus(address, g_daemonPid))
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

void StopTestBus() {
    if (g_daemonPid > 0) {
        kill(g_daemonPid, SIGTERM);
        g_daemonPid = -1;
    }
    if (!g_dataHome.empty()) {
        std::string cmd = "rm -rf '" + g_dataHome + "'";
        int ignored = std::system(cmd.c_str());
        (void)ignored;
        g_dataHome.clear();
    }
}

bool ChildProcess::Start(const std::vector<std::string> &argv) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    int rc = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        m_pid = -1;
        return false;
    }
    m_out = fds[0];
    return true;
}

std::string ChildProcess::ReadLine(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        size_t nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return line;
        }
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (m_out < 0)
            return std::string();
        // Look at least once, also with no time left.
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left, 0))) <= 0) {
            if (left <= 0)
                return std::string();
            continue;
        }
        char buf[256];
        ssize_t n = read(m_out, buf, sizeof buf);
        if (n <= 0)
            return std::string();
        m_buffer.append(buf, static_cast<size_t>(n));
    }
}

void ChildProcess::Kill() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    if (m_out >= 0) {
        close(m_out);
        m_out = -1;
    }
}

int ChildProcess::WaitExit(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_pid > 0) {
        int status = 0;
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        // The child's end is not announced through a descriptor; look again shortly.
        pollfd none{-1, 0, 0};
        poll(&none, 0, 10);
    }
    return -1;
}

std::string RunCommand(const std::string &command, int *status) {
    std::string out;
    FILE *p = popen(("timeout 20 " + command + " 2>&1").c_str(), "r");
    if (p == nullptr) {
        *status = -1;
        return out;
    }
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr)
        out += buf;
    int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::string UniqueBusName(const std::string &what) {
    static int counter = 0;
    return "org.vellicor.Test." + what + ".P" + std::to_string(getpid()) + "N" + std::to_string(++counter);
}

} // namespace vltest
