// A yaz-ztest server on a free loopback port for the benchmark programs: started in its
// own process group (its per-session children stop with it) and waited for until it
// accepts connections.
#pragma once

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "VlTestSupport.h"

namespace bench {

class ZtestServer {
public:
    // False when yaz-ztest is missing or does not come up within five seconds.
    bool Start() {
        port = vltest::FreeLoopbackPort();
        const std::string listen = "tcp:127.0.0.1:" + std::to_string(port);
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            execlp("yaz-ztest", "yaz-ztest", "-l", "/dev/null", listen.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        if (m_pid < 0)
            return false;
        setpgid(m_pid, m_pid);
        for (int i = 0; i < 250; ++i) {
            if (vltest::LoopbackPortOpen(port))
                return true;
            usleep(20000);
        }
        return false;
    }
    void Stop() {
        if (m_pid > 0) {
            kill(-m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    ~ZtestServer() { Stop(); }

    int port = 0;

private:
    pid_t m_pid = -1;
};

} // namespace bench
