#include "PasswordFile.h"

#include "WPStores.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace vl::webpublish {
namespace {

constexpr char kSystemTool[] = "/usr/bin/htpasswd";

std::string FolderOf(const std::string &path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

bool SendAll(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Runs the tool with the password on its standard input; true when it exits with 0.
bool RunTool(const std::string &tool, const std::string &workFolder, const std::vector<std::string> &args,
             const std::string &input) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!workFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (rc != 0) {
        ::close(pair[0]);
        return false;
    }
    bool sent = SendAll(pair[0], input);
    ::shutdown(pair[0], SHUT_WR);
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    ::close(pair[0]);
    return sent && waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Holdable(const std::string &text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

} // namespace

std::string PasswordToolPath() {
    std::string folder = FolderOf(ReadUserSoapValue(value::kApachePath));
    if (!folder.empty()) {
        std::string local = folder + "/htpasswd";
        if (::access(local.c_str(), X_OK) == 0)
            return local;
    }
    return kSystemTool;
}

bool MakePasswordFile(const std::string &confFolder, const std::string &userName, const std::string &password,
                      const std::string &tool) {
    // The file holds one "name:hash" line: a name with ':' or a line break, or a password
    // with a line break (the tool reads one line), cannot be kept faithfully.
    if (userName.empty() || userName.find(':') != std::string::npos || !Holdable(userName) ||
        !Holdable(password))
        return false;
    std::string program = tool.empty() ? PasswordToolPath() : tool;
    // The tool fills a private file made here (mode 0600 from the start), which then
    // replaces the old one in a single rename.
    std::string temp = confFolder + "/" + kPasswordFile + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    ::close(fd);
    std::string target = confFolder + "/" + kPasswordFile;
    std::vector<std::string> args = {"htpasswd", "-i", "-c", "-B", temp, userName};
    struct stat st {};
    bool ok = RunTool(program, FolderOf(program), args, password + "\n") && ::stat(temp.c_str(), &st) == 0 &&
              st.st_size > 0 && ::chmod(temp.c_str(), 0600) == 0 &&
              ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace vl::webpublish
