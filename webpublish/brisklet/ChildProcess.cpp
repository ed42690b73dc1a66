// Child processes for the web server and the service manager's tool.
#include "ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts programs straight from an argument list with posix_spawn. RunAndWait reads the child's
// standard output through a pipe to its end and then collects the exit status, while StartDetached
// forks a short-lived helper that spawns the program and sends its pid back through a pipe. Both
// build their argument array with Argv and hand on this process's environment.
extern char **environ;

namespace vl::brisklet {
namespace {

// The pointers refer into the given strings, so argv must outlive the result unchanged; {"ls",
// "-l"} gives three entries, the last one null to mark the end.
std::vector<char *> Argv(const std::vector<std::string> &argv) {
    std::vector<char *> out;
    for (const std::string &a : argv)
        out.push_back(const_cast<char *>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

} // namespace

int RunAndWait(const std::vector<std::string> &argv, std::string *output) {
    if (argv.empty())
        return -EINVAL;
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the started program; the dup2 below makes
    // descriptor 1 a copy without that flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -errno;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> args = Argv(argv);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return -rc;
    }
    std::string text;
    char buffer[4096];
    // Reading comes before waitpid, since a child that fills the pipe would block and never exit.
    // The end is seen only because the parent's own write end is closed above.
    for (;;) {
        ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output)
        *output = std::move(text);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t StartDetached(const std::vector<std::string> &argv, const std::string &workingFolder) {
    if (argv.empty())
        return 0;
    // The intermediate child leaves at once, so the server is never this process's child
    // (no zombie to reap, nothing tied to the program's life).
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return 0;
    // Everything that allocates is made before the fork: the child only spawns and leaves.
    std::vector<char *> args = Argv(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t first = ::fork();
    if (first == 0) {
        ::close(pipeFds[0]);
        pid_t server = 0;
        if (posix_spawn(&server, args[0], &actions, &attr, args.data(), environ) != 0)
            server = 0;
        // The pid, or 0 after a failed spawn, goes back through the pipe because the parent cannot
        // learn a grandchild's pid from fork. _exit then skips the exit handlers and buffers
        // copied from the parent.
        ssize_t ignored = ::write(pipeFds[1], &server, sizeof server);
        (void)ignored;
        ::_exit(0);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (first < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return 0;
    }
    ::close(pipeFds[1]);
    pid_t server = 0;
    // End of file without a whole pid, as when the helper died early, counts as not started.
    if (::read(pipeFds[0], &server, sizeof server) != static_cast<ssize_t>(sizeof server))
        server = 0;
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    return server;
}

} // namespace vl::brisklet
