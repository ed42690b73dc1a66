// MockService.h: the mock web service for tests and benchmarks, started on a free loopback
// port with its own recordings and log folders, and optionally Debian's Apache 2.4 in front
// of it with mod_ssl and a certificate made for the run. Every process started here is
// ended here, by its pid.
#pragma once

#include "VlTestSupport.h"
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace websoaptest {

// The shared test helpers under the names this suite uses.
inline std::string ReadText(const std::string &path) {
    return vltest::ReadWholeFile(path);
}
inline void WriteText(const std::string &path, const std::string &text) {
    vltest::WriteWholeFile(path, text);
}

inline std::string MakeTempDir(const std::string &prefix) {
    // mkdtemp overwrites the six X's in this buffer and returns a pointer into it, so the pattern
    // must be a modifiable string and the result is copied out before it goes. A failure gives an
    // empty string.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    const char *dir = ::mkdtemp(pattern.data());
    return dir ? dir : "";
}

// Runs argv and waits; true when it exited with 0.
inline bool RunQuiet(const std::vector<std::string> &argv) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // These pointers borrow the strings of argv, and execv wants a null pointer at the end. It
        // does no PATH search, so argv[0] has to be a path.
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal counts as a failure, as does the 127 from an execv that could not
    // start the program.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends and reaps a child: SIGTERM first, then up to 100 polls 20 ms apart (about 2 seconds), then
// SIGKILL. Zero and negative pids must be turned away, since kill would take them as a whole group
// of processes.
inline void StopChild(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        // With WNOHANG the call returns 0 while the child still runs; the pid comes back once, and
        // by then the child is reaped.
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The mock service on 127.0.0.1. Recordings are written before Start (or between calls:
// the mock reads them at every request).
class MockService {
public:
    explicit MockService(std::string program)
        : m_program(std::move(program)), m_root(MakeTempDir("websoap-mock")) {
        // The mock opens its log files without creating folders, so both must exist before it
        // starts.
        std::filesystem::create_directories(Recordings());
        std::filesystem::create_directories(Log());
    }
    // The process is stopped first so that it writes no more into the folder being removed. The
    // error_code overload reports a failed removal without throwing, as a destructor needs.
    ~MockService() {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // A copy would stop the same pid and remove the same folder a second time.
    MockService(const MockService &) = delete;
    MockService &operator=(const MockService &) = delete;

    std::string Root() const { return m_root; }
    std::string Recordings() const { return m_root + "/rec"; }
    std::string Log() const { return m_root + "/log"; }
    // The name is the operation plus a suffix: "SearchLibrary.2.fault" answers the second call
    // only, "SearchLibrary.fault" every call without a numbered one. The mock process does the
    // counting, so a new Start begins at 1 again.
    void Record(const std::string &name, const std::string &text) const {
        WriteText(Recordings() + "/" + name, text);
    }
    // A recording that does not exist is no error here.
    void Forget(const std::string &name) const { std::filesystem::remove(Recordings() + "/" + name); }
    // Copies every recording of a folder (a shipped set under testdata) into the mock's.
    void RecordFrom(const std::string &folder) const {
        // The folder must hold plain files only, as copy_file throws on a subfolder. A recording
        // of the same name is replaced.
        for (const auto &e : std::filesystem::directory_iterator(folder))
            std::filesystem::copy_file(e.path(), Recordings() + "/" + e.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // Starts the mock; publicUrl is the endpoint its service description names.
    bool Start(const std::string &publicUrl = {}) {
        // The pipe takes the child's standard output, on which the mock prints its port once it is
        // bound and listening. Waiting for that line means a client can connect as soon as Start
        // returns true.
        int out[2];
        if (::pipe(out) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlives a test that crashed
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<std::string> argv{m_program, "--recordings", Recordings(), "--log", Log()};
            // Left out for an empty publicUrl; the mock then builds the address from each
            // request's own headers, which is what makes it name an ApacheTlsFront placed before
            // it.
            if (!publicUrl.empty()) {
                argv.push_back("--public");
                argv.push_back(publicUrl);
            }
            std::vector<char *> args;
            for (const std::string &a : argv)
                args.push_back(const_cast<char *>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        // Ends at the line break, or at end of file when the child exits without printing one. End
        // of file is seen only because the parent closed its own write end above.
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        // "port 40213" gives 40213, read from offset 5. After a failed start the pid is kept, so
        // Stop still reaps the child.
        if (line.rfind("port ", 0) == 0)
            m_port = std::atoi(line.c_str() + 5);
        return m_port > 0;
    }
    void Stop() {
        StopChild(m_pid);
        // Makes a second Stop, such as the destructor's, do nothing instead of signalling a pid
        // that may by now belong to another process.
        m_pid = -1;
    }

    int Port() const { return m_port; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string Endpoint() const { return Base() + "/soapservices/ztserver"; }

    // The logged requests, oldest first: the file names without their folder.
    std::vector<std::string> Logged(const std::string &suffix = ".http") const {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(Log())) {
            std::string n = e.path().filename().string();
            if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(n);
        }
        // Directory order is unspecified, but each name starts with a zero-padded sequence number,
        // so sorting by text gives request order: "0002-" comes before "0010-". This holds up to
        // 9999.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string LogFile(const std::string &name) const { return ReadText(Log() + "/" + name); }
    // The part of the last logged request of op ("" when none).
    std::string LastPart(const std::string &op, const std::string &part) const {
        // Part "xml" of SearchLibrary looks for names ending in "-SearchLibrary.xml"; the leading
        // dash makes the whole operation name match.
        std::vector<std::string> names = Logged("-" + op + "." + part);
        return names.empty() ? std::string() : LogFile(names.back());
    }
    std::string LastRequest(const std::string &op) const { return LastPart(op, "http"); }

private:
    std::string m_program, m_root;
    pid_t m_pid = -1;
    int m_port = 0;
};

// Debian's Apache 2.4 with mod_ssl on a free loopback port, passing every request on to the
// mock over plain http. The certificate (by default for 127.0.0.1 and localhost) is made
// for the run.
class ApacheTlsFront {
public:
    // names: the certificate's subject alternative names.
    ApacheTlsFront(const std::string &folder, int backendPort,
                   const std::string &names = "IP:127.0.0.1,DNS:localhost") {
        m_port = vltest::FreeLoopbackPort();
        std::filesystem::create_directories(folder);
        ::chmod(folder.c_str(), 0755);
        m_cert = folder + "/server.pem";
        std::string key = folder + "/server.key";
        if (!RunQuiet({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                       "-subj",
                       "/CN=" + names.substr(names.find(':') + 1, names.find(',') - names.find(':') - 1),
                       "-addext", "subjectAltName=" + names, "-keyout", key, "-out", m_cert}))
            return;
        const std::string modules = "/usr/lib/apache2/modules/";
        std::string conf;
        // "ssl" becomes "LoadModule ssl_module /usr/lib/apache2/modules/mod_ssl.so". The
        // directives below depend on these modules: RequestHeader on headers, the shmcb session
        // cache on socache_shmcb, Require on authz_core.
        for (const char *m :
             {"mpm_event", "authz_core", "ssl", "proxy", "proxy_http", "socache_shmcb", "headers"})
            conf += std::string("LoadModule ") + m + "_module " + modules + "mod_" + m + ".so\n";
        // Pid file, log, runtime files and mutexes all go into the given folder, apart from any
        // system-wide Apache.
        conf += "ServerRoot \"" + folder +
                "\"\nServerName 127.0.0.1\nListen 127.0.0.1:" + std::to_string(m_port) +
                " https\nPidFile \"" + folder + "/httpd.pid\"\nErrorLog \"" + folder +
                "/error.log\"\nLogLevel warn\nDefaultRuntimeDir \"" + folder + "\"\nMutex file:" + folder +
                "\n";
        // Only a server started as root can switch its workers to another user.
        if (::geteuid() == 0)
            conf += "User nobody\nGroup nogroup\n";
        // One process with 16 threads, so MaxRequestWorkers must match 16. ProxyPreserveHost and
        // X-Forwarded-Proto pass on the host and scheme the client used, from which the mock
        // builds the https endpoint in its service description.
        conf += "StartServers 1\nServerLimit 1\nThreadsPerChild 16\nMaxRequestWorkers 16\n"
                "KeepAlive On\nMaxKeepAliveRequests 0\nKeepAliveTimeout 30\n"
                "SSLEngine on\nSSLCertificateFile \"" +
                m_cert + "\"\nSSLCertificateKeyFile \"" + key + "\"\nSSLSessionCache shmcb:" + folder +
                "/ssl_cache(512000)\n"
                "ProxyPreserveHost On\nRequestHeader set X-Forwarded-Proto https\n"
                "ProxyPass / http://127.0.0.1:" +
                std::to_string(backendPort) +
                "/ keepalive=On\n"
                "ProxyPassReverse / http://127.0.0.1:" +
                std::to_string(backendPort) +
                "/\n"
                "<Location />\n    Require all granted\n</Location>\n";
        WriteText(folder + "/httpd.conf", conf);
        m_errorLog = folder + "/error.log";
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // Standard error stays open, so startup complaints remain visible. The -DFOREGROUND
            // below keeps Apache from detaching, so m_pid is the server itself and can be waited
            // for and stopped.
            std::freopen("/dev/null", "w", stdout);
            ::execl("/usr/sbin/apache2", "/usr/sbin/apache2", "-f", (folder + "/httpd.conf").c_str(),
                    "-DFOREGROUND", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // Polls up to 200 times, 25 ms apart, about 5 seconds in all, until the port accepts a
        // connection.
        for (int i = 0; i < 200 && !vltest::LoopbackPortOpen(m_port); ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                // The child has exited and been reaped here, so the destructor must not signal its
                // pid.
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        m_up = vltest::LoopbackPortOpen(m_port);
    }
    // Stops Apache only; the folder and the mock behind it belong to the caller.
    ~ApacheTlsFront() { StopChild(m_pid); }
    ApacheTlsFront(const ApacheTlsFront &) = delete;
    ApacheTlsFront &operator=(const ApacheTlsFront &) = delete;

    // The constructor does not report a failed openssl or Apache start by itself, so check this
    // before using the address.
    bool Up() const { return m_up; }
    int Port() const { return m_port; }
    std::string Base() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    std::string Endpoint() const { return Base() + "/soapservices/ztserver"; }
    // Self-signed, so a client that verifies the server has to be given this file as a trusted
    // certificate.
    std::string Certificate() const { return m_cert; }
    std::string ErrorLog() const { return ReadText(m_errorLog); }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    bool m_up = false;
    std::string m_cert, m_errorLog;
};

} // namespace websoaptest
