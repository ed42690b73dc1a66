// ServiceWorld.h: the real parts around the service for the tests and the benchmark: a
// private D-Bus session bus, the stand-in request object on it, the CGI program run with
// a chosen environment, and Debian's Apache 2.4 with a generated configuration on a free
// local port. Run as root, the bus, the stand-in and Apache run as "nobody": Apache runs no
// CGI as root, and the bus admits callers of its own user only. Every process started here
// is ended here, by its pid.
#pragma once

#include "VlTestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vlwptest {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNogroup = 65534;

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// The sanitizers' settings of this process (suppressions, leak checks), handed on to every
// child so that a sanitized build judges the children as it judges the tests.
inline std::vector<std::string> SanitizerEnv() {
    std::vector<std::string> out;
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char *v = std::getenv(name))
            out.push_back(std::string(name) + "=" + v);
    return out;
}

struct Spawned {
    pid_t pid = -1;
    int in = -1;  // the child's standard input, or -1
    int out = -1; // the child's standard output
};

// Starts argv with exactly env; drop: as nobody when this process is root.
inline Spawned Spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, bool drop,
                     bool withInput = false) {
    int out[2], in[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || (withInput && ::pipe2(in, O_CLOEXEC) != 0))
        return {};
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> all = env, sanitizers = SanitizerEnv();
    all.insert(all.end(), sanitizers.begin(), sanitizers.end());
    for (const std::string &e : all)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        if (withInput)
            ::dup2(in[0], 0);
        else {
            int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
        }
        if (drop && RunningAsRoot()) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)
                ::_exit(126);
        }
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (withInput)
        ::close(in[0]);
    return {pid, withInput ? in[1] : -1, out[0]};
}

// One line of the child's output, waiting at most timeoutMs.
inline std::string ReadLine(int fd, int timeoutMs) {
    std::string line;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char c;
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return line;
}

inline void Stop(pid_t &pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = -1;
}

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs a program to its end with the input on its standard input.
inline RunResult RunProgram(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                            const std::string &input) {
    Spawned s = Spawn(argv, env, false, true);
    RunResult r;
    if (s.pid <= 0)
        return r;
    std::thread writer([&] {
        size_t done = 0;
        while (done < input.size()) {
            ssize_t n = ::write(s.in, input.data() + done, input.size() - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        ::close(s.in);
    });
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(s.out, buffer, sizeof buffer)) > 0)
        r.output.append(buffer, size_t(n));
    writer.join();
    ::close(s.out);
    int status = 0;
    ::waitpid(s.pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A private session bus; address() is empty when dbus-daemon could not be started.
class PrivateBus {
public:
    explicit PrivateBus(bool drop) : m_drop(drop) {
        m_child = Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"},
                        {"PATH=/usr/bin:/bin", "HOME=/tmp"}, drop);
        if (m_child.pid > 0)
            m_address = ReadLine(m_child.out, 5000);
    }
    ~PrivateBus() {
        Stop(m_child.pid);
        if (m_child.out >= 0)
            ::close(m_child.out);
    }
    const std::string &address() const { return m_address; }

private:
    bool m_drop;
    Spawned m_child;
    std::string m_address;
};

// The stand-in request object (vlwp_stub_host) on a bus; ready() once registered.
class StubHost {
public:
    StubHost(const std::string &program, const std::string &folder, const std::string &bus, bool drop,
             std::vector<std::string> extra = {}) {
        std::vector<std::string> argv{program, folder};
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_child = Spawn(
            argv, {"DBUS_SESSION_BUS_ADDRESS=" + bus, "HOME=" + folder, "XDG_DATA_HOME=" + folder}, drop);
        if (m_child.pid > 0)
            m_ready = ReadLine(m_child.out, 10000) == "ready";
    }
    ~StubHost() {
        Stop(m_child.pid);
        if (m_child.out >= 0)
            ::close(m_child.out);
    }
    bool ready() const { return m_ready; }

private:
    Spawned m_child;
    bool m_ready = false;
};

// A folder that nobody may use as well (the stand-in's canned replies and records).
inline void OpenToAll(const std::string &path) {
    ::chmod(path.c_str(), 0777);
}

// Debian's Apache 2.4 serving "/vlwp" with the given CGI on a free loopback port.
class ApacheServer {
public:
    ApacheServer(const std::string &folder, const std::string &cgi, const std::string &bus,
                 const std::vector<std::string> &passEnv, size_t limitRequestBody) {
        m_port = vltest::FreeLoopbackPort();
        const std::string modules = "/usr/lib/apache2/modules/";
        std::string conf;
        for (const char *m : {"mpm_event", "cgid", "alias", "env", "authz_core"})
            conf += std::string("LoadModule ") + (std::string(m) == "mpm_event" ? "mpm_event" : m) +
                    "_module " + modules + "mod_" + m + ".so\n";
        conf += "ServerRoot \"" + folder +
                "\"\nServerName localhost\nListen 127.0.0.1:" + std::to_string(m_port) + "\nPidFile \"" +
                folder + "/httpd.pid\"\nErrorLog \"" + folder +
                "/error.log\"\nLogLevel warn\n"
                "ScriptSock \"" +
                folder + "/cgid.sock\"\nDefaultRuntimeDir \"" + folder +
                "\"\n"
                "Mutex file:" +
                folder +
                "\nUser nobody\nGroup nogroup\n"
                "StartServers 1\nServerLimit 1\nThreadsPerChild 16\nMaxRequestWorkers 16\n"
                "KeepAlive On\nLimitRequestBody " +
                std::to_string(limitRequestBody) +
                "\n"
                "PassEnv DBUS_SESSION_BUS_ADDRESS";
        std::vector<std::string> passed = passEnv, sanitizers = SanitizerEnv();
        passed.insert(passed.end(), sanitizers.begin(), sanitizers.end());
        for (const std::string &e : passed)
            conf += " " + e.substr(0, e.find('='));
        conf += "\nSetEnv VLWP_INSTANCE " + std::to_string(m_port) +
                "\n"
                "ScriptAlias /vlwp \"" +
                cgi + "\"\n<Location \"/vlwp\">\n    Require all granted\n</Location>\n";
        vltest::WriteWholeFile(folder + "/httpd.conf", conf);
        std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=" + bus, "PATH=/usr/sbin:/usr/bin:/bin",
                                     "APACHE_RUN_DIR=" + folder};
        env.insert(env.end(), passEnv.begin(), passEnv.end());
        m_child = Spawn({"/usr/sbin/apache2", "-f", folder + "/httpd.conf", "-DFOREGROUND"}, env, true);
        for (int i = 0; i < 100 && m_child.pid > 0 && !vltest::LoopbackPortOpen(m_port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_up = m_child.pid > 0 && vltest::LoopbackPortOpen(m_port);
        m_errorLog = folder + "/error.log";
    }
    ~ApacheServer() {
        Stop(m_child.pid);
        if (m_child.out >= 0)
            ::close(m_child.out);
    }
    bool up() const { return m_up; }
    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/vlwp"; }
    std::string errorLog() const { return vltest::ReadWholeFile(m_errorLog); }

private:
    Spawned m_child;
    int m_port = 0;
    bool m_up = false;
    std::string m_errorLog;
};

} // namespace vlwptest
