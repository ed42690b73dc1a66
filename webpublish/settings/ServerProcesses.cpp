#include "ServerProcesses.h"

#include "WPStores.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace vl::webpublish {
namespace {

bool IsPid(const char *name) {
    if (!*name)
        return false;
    for (const char *c = name; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

std::string Resolved(const std::string &path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// The program file of one process: the exe link, or the first argument when the link is
// closed to us (an absolute one is resolved). Empty for kernel threads and ended processes.
std::string ProgramOf(int procFd, const char *pid) {
    char link[PATH_MAX + 16];
    std::string exe = std::string(pid) + "/exe";
    ssize_t n = ::readlinkat(procFd, exe.c_str(), link, sizeof link - 1);
    if (n > 0) {
        // A program file replaced while it runs (an update of the installation) still
        // names the server that runs under that path.
        std::string path(link, static_cast<size_t>(n));
        constexpr std::string_view kDeleted = " (deleted)";
        if (path.size() > kDeleted.size() &&
            path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
            path.resize(path.size() - kDeleted.size());
        return path;
    }
    if (errno != EACCES && errno != EPERM)
        return {};
    std::string cmd = std::string(pid) + "/cmdline";
    int fd = ::openat(procFd, cmd.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char first[PATH_MAX];
    ssize_t got = ::read(fd, first, sizeof first - 1);
    ::close(fd);
    if (got <= 0)
        return {};
    first[got] = 0;
    std::string arg(first); // up to the first NUL
    return !arg.empty() && arg[0] == '/' ? Resolved(arg) : arg;
}

std::string FileName(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Calls `visit(pid, program)` for every process in the table's order until it answers false.
template <typename Visit> void ForEachProcess(Visit visit) {
    DIR *dir = ::opendir("/proc");
    if (!dir)
        return;
    int procFd = ::dirfd(dir);
    while (dirent *entry = ::readdir(dir)) {
        if (!IsPid(entry->d_name))
            continue;
        std::string program = ProgramOf(procFd, entry->d_name);
        if (!program.empty() && !visit(static_cast<pid_t>(std::atol(entry->d_name)), program))
            break;
    }
    ::closedir(dir);
}

} // namespace

std::vector<pid_t> FindServerProcesses(const std::string &configuredPath) {
    std::vector<pid_t> found;
    if (configuredPath.empty())
        return found;
    std::string wanted = Resolved(configuredPath);
    ForEachProcess([&](pid_t pid, const std::string &program) {
        if (program == wanted)
            found.push_back(pid);
        return true;
    });
    return found;
}

bool IsWebServerRunning(const std::string &configuredPath) {
    if (configuredPath.empty())
        return false;
    std::string wanted = Resolved(configuredPath);
    bool running = false;
    ForEachProcess([&](pid_t, const std::string &program) {
        running = program == wanted;
        return !running;
    });
    return running;
}

bool IsUserWebServerRunning() {
    return IsWebServerRunning(ReadUserSoapValue(value::kApachePath));
}

bool IsSharedWebServerRunning() {
    return IsWebServerRunning(ReadSharedSoapValue(value::kApachePath));
}

int WhichWebServerRuns() {
    int which = kNoServerRuns;
    ForEachProcess([&](pid_t, const std::string &program) {
        std::string name = FileName(program);
        if (name == kServiceServerName)
            which = kServiceServerRuns;
        else if (name == kUserServerName)
            which = kUserServerRuns;
        return which == kNoServerRuns;
    });
    return which;
}

} // namespace vl::webpublish
