// Helpers shared by the test programs: private temporary folders and scoped environment
// variables, so no test touches the real home folder; whole-file reads and writes; a
// free port on the loopback interface for local servers. Every test program also gets
// folders of its own for each process (home, XDG folders, temporary folder, machine
// settings: VlTestIsolation.cpp, linked in by vl_discover_tests), so that tests running
// side by side share no settings file and nothing one leaves is read by the next.
#pragma once

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vltest {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vltest.XXXXXX").string();
        char *made = ::mkdtemp(pattern.data());
        m_path = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string &path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : m_name(name) {
        if (const char *old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Moving hands the restore over, so a vector of them can grow; a copy would restore twice.
    ScopedEnv(ScopedEnv &&other) noexcept
        : m_name(std::move(other.m_name)), m_old(std::move(other.m_old)), m_owns(other.m_owns) {
        other.m_owns = false;
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    ScopedEnv &operator=(ScopedEnv &&) = delete;

    ~ScopedEnv() {
        if (!m_owns)
            return;
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
    bool m_owns = true;
};

// A temporary folder named "<prefix>-XXXXXX" that lives until the test program ends
// (for fixtures shared by several tests). "/tmp" when none can be made.
inline std::string MakeKeptTempDir(const std::string &prefix) {
    static std::vector<std::string> made;
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    const char *dir = ::mkdtemp(pattern.data());
    if (!dir)
        return "/tmp";
    if (made.empty())
        std::atexit([] {
            for (const std::string &d : made) {
                std::error_code ec;
                std::filesystem::remove_all(d, ec);
            }
        });
    made.push_back(dir);
    return dir;
}

inline std::string ReadWholeFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the file whole, making its folder first.
inline void WriteWholeFile(const std::string &path, const std::string &text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A port on 127.0.0.1 that was free a moment ago (another program may still take it).
inline int FreeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

// Whether something accepts connections on 127.0.0.1:port.
inline bool LoopbackPortOpen(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool open = ::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0;
    ::close(fd);
    return open;
}

} // namespace vltest
