// Program start by argument vector, with the working folder given to the child only.
#include "VlSpawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

extern char **environ;

namespace vl::os {

namespace {

// Guards g_children, since StartProgram may run on several threads.
std::mutex g_childrenMu;
std::vector<pid_t> g_children; // started here and not reaped yet

// Asks about each recorded pid by itself; waiting for any child would also take the exit status
// that a RunProgram on another thread is waiting for.
void ReapEndedChildren() {
    std::lock_guard lk(g_childrenMu);
    for (size_t i = 0; i < g_children.size();) {
        // With WNOHANG, 0 means still running. The index stays put after an erase because the next
        // pid has moved into that slot.
        if (waitpid(g_children[i], nullptr, WNOHANG) != 0) // ended (reaped) or no longer ours
            g_children.erase(g_children.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

// Starts the child: 0 and its `pid`, or the errno of the failure.
int Spawn(const std::vector<std::string> &argv, const std::string &workingFolder, pid_t &pid) {
    if (argv.empty() || argv[0].empty())
        return EINVAL;
    // posix_spawn wants non-const char pointers, so they point into this copy, which must not
    // change while args is in use.
    std::vector<std::string> copy = argv;
    std::vector<char *> args;
    for (std::string &a : copy)
        args.push_back(a.data());
    // The argument array has to end with a null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&fa, workingFolder.c_str());
    const bool search = copy[0].find('/') == std::string::npos;
    int rc = search ? posix_spawnp(&pid, copy[0].c_str(), &fa, nullptr, args.data(), environ)
                    : posix_spawn(&pid, copy[0].c_str(), &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc;
}

} // namespace

int StartProgram(const std::vector<std::string> &argv, const std::string &workingFolder) {
    ReapEndedChildren();
    pid_t pid = 0;
    if (int rc = Spawn(argv, workingFolder, pid); rc != 0)
        return rc;
    std::lock_guard lk(g_childrenMu);
    g_children.push_back(pid);
    return 0;
}

// The pid is not put into g_children, so a StartProgram on another thread cannot reap this child
// before the wait below reads its status.
int RunProgram(const std::vector<std::string> &argv, const std::string &workingFolder) {
    pid_t pid = 0;
    if (Spawn(argv, workingFolder, pid) != 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait while the child still runs; that case waits again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ErrorText(int error) {
    char buf[256];
    // This strerror_r returns the text's address, which may be a constant string and not buf, so
    // the result is what gets used.
    return strerror_r(error, buf, sizeof buf);
}

} // namespace vl::os
