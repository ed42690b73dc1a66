// Finding running web servers: dummy servers made as copies of sleep, run from the
// configured folder and from another one.
#include "ServerProcesses.h"
#include "WPStores.h"
#include "WPTestEnv.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace vl::webpublish;
namespace fs = std::filesystem;

namespace {

// A copy of sleep started under a path; ended by pid when the test is done.
class Dummy {
public:
    explicit Dummy(const std::string &path) {
        fs::create_directories(fs::path(path).parent_path());
        if (!fs::exists(path))
            fs::copy_file("/bin/sleep", path);
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        std::string arg0 = path, seconds = "60";
        char *argv[] = {arg0.data(), seconds.data(), nullptr};
        if (::posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
            m_pid = -1;
        // Wait until the kernel shows the new program (exec done).
        for (int i = 0; i < 200 && m_pid > 0; ++i) {
            std::error_code ec;
            if (fs::read_symlink("/proc/" + std::to_string(m_pid) + "/exe", ec).string() == path)
                break;
            ::usleep(5000);
        }
    }
    ~Dummy() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// The searches see every process of the machine: test programs run side by side take
// turns, so that one's dummy servers never answer another's question.
class ProcessTurn {
public:
    ProcessTurn() : m_fd(::open("/tmp/vlwp-process-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~ProcessTurn() {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd;
};

class ServerProcessesTest : public wptest::WebPublisherTest {
protected:
    ProcessTurn m_turn;
    ServerProcessesTest() {
        fs::permissions(Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        WriteProfileString(value::kApachePath, m_configured);
    }
    std::string m_configured = m_root / "install/WebPublisher/thirdparty/Apache2/bin/VLWP_Apache";
    std::string m_elsewhere = m_root / "elsewhere/VLWP_Apache";
};

TEST_F(ServerProcessesTest, OnlyTheConfiguredProgramIsTheUsersServer) {
    EXPECT_FALSE(IsUserWebServerRunning());
    {
        Dummy other(m_elsewhere);
        ASSERT_GT(other.pid(), 0);
        EXPECT_FALSE(IsUserWebServerRunning());
        EXPECT_TRUE(FindServerProcesses(m_configured).empty());
        EXPECT_EQ(WhichWebServerRuns(), kUserServerRuns); // by name alone
        Dummy mine(m_configured);
        ASSERT_GT(mine.pid(), 0);
        EXPECT_TRUE(IsUserWebServerRunning());
        EXPECT_EQ(FindServerProcesses(m_configured), std::vector<pid_t>{mine.pid()});
    }
    EXPECT_FALSE(IsUserWebServerRunning());
}

TEST_F(ServerProcessesTest, PathsCompareExactlyAfterResolving) {
    Dummy mine(m_configured);
    ASSERT_GT(mine.pid(), 0);
    std::string folder = fs::path(m_configured).parent_path().string();
    fs::create_directory_symlink(folder, m_root / "linked");
    struct Case {
        std::string configured;
        bool running;
    } cases[] = {
        {m_configured, true},
        {m_root / "linked/VLWP_Apache", true},                                       // a link to the folder
        {folder + "/../bin/VLWP_Apache", true},                                      // dots resolved
        {m_root / "install/webpublisher/thirdparty/Apache2/bin/VLWP_Apache", false}, // other case
        {folder + "/vlwp_apache", false},
        {"", false},
    };
    for (const Case &c : cases) {
        WriteProfileString(value::kApachePath, c.configured);
        EXPECT_EQ(IsUserWebServerRunning(), c.running) << c.configured;
    }
}

TEST_F(ServerProcessesTest, AServerWhoseProgramWasReplacedIsStillFound) {
    Dummy mine(m_configured);
    ASSERT_GT(mine.pid(), 0);
    // An update puts a new file in place while the old server runs on.
    fs::remove(m_configured);
    fs::copy_file("/bin/sleep", m_configured);
    EXPECT_TRUE(IsUserWebServerRunning());
    EXPECT_EQ(FindServerProcesses(m_configured), std::vector<pid_t>{mine.pid()});
    EXPECT_EQ(WhichWebServerRuns(), kUserServerRuns);
}

TEST_F(ServerProcessesTest, TheServiceIsFoundByTheSharedPathAndName) {
    std::string admin = m_root / "install/WebPublisher/thirdparty/Apache2/bin/VLWP_Apache_Admin";
    EXPECT_FALSE(IsSharedWebServerRunning()); // no shared value at all
    WriteSharedString(value::kApachePath, admin);
    EXPECT_FALSE(IsSharedWebServerRunning());
    Dummy service(admin);
    ASSERT_GT(service.pid(), 0);
    EXPECT_TRUE(IsSharedWebServerRunning());
    EXPECT_FALSE(IsUserWebServerRunning());
    EXPECT_EQ(WhichWebServerRuns(), kServiceServerRuns);
    // The Configure page shows the service while this user's service runs.
    WriteProfileNumber(value::kServerMode, kModeProgram);
    EXPECT_EQ(EffectiveServerMode(), kModeService);
}

TEST_F(ServerProcessesTest, ServersOfAnotherUserAreKnownByTheirCommandLine) {
    // Seen from an unprivileged account, this process's exe links are closed; the
    // search then reads the command line.
    Dummy mine(m_configured);
    ASSERT_GT(mine.pid(), 0);
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to look from another account";
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        char link[64];
        std::string exe = "/proc/" + std::to_string(mine.pid()) + "/exe";
        if (::readlink(exe.c_str(), link, sizeof link) >= 0)
            ::_exit(11); // the link is open after all: nothing to check
        int code = 0;
        if (!IsWebServerRunning(m_configured))
            code |= 1;
        if (IsWebServerRunning(m_elsewhere))
            code |= 2;
        if (WhichWebServerRuns() != kUserServerRuns)
            code |= 4;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
