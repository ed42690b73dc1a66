// The site's access rules as Debian's Apache 2.4 applies them: a tree never saved and a
// save without authentication serve the page, a save with authentication asks for the
// password that vl_passwd holds.
#include "TreeWriters.h"
#include "WPStores.h"
#include "WPTestEnv.h"

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vl::webpublish;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// The status code of "METHOD /" on 127.0.0.1:port, with basic credentials when given; the
// whole reply in `reply` when given.
int Request(int port, const char *method, const std::string &credentials64 = {}, std::string *whole = nullptr) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    std::string request = std::string(method) + " / HTTP/1.0\r\nHost: localhost\r\nX-Probe: echoed-header\r\n";
    if (!credentials64.empty())
        request += "Authorization: Basic " + credentials64 + "\r\n";
    request += "\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) // HTTP/1.0: the server closes
        reply.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    int status = -1;
    if (reply.size() > 12)
        std::sscanf(reply.c_str(), "HTTP/%*s %d", &status);
    if (whole)
        *whole = reply;
    return status;
}

int Get(int port, const std::string &credentials64 = {}) {
    return Request(port, "GET", credentials64);
}

// Apache in the foreground on one tree's httpd.conf; as root it runs as nobody, who then
// owns the tree, as a user's server runs as that user.
class Apache {
public:
    Apache(const std::string &tree, const std::string &conf) {
        if (::geteuid() == 0)
            for (const auto &e : fs::recursive_directory_iterator(tree))
                ::lchown(e.path().c_str(), kNobody, kNobody);
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(127);
            ::execlp("apache2", "apache2", "-X", "-f", conf.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
    }
    // A stop signal that reaches the server while it is still setting up can be lost: after
    // five seconds it is killed, so that a test never waits for it for ever.
    ~Apache() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return;
            ::usleep(10000);
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    bool WaitUntilServing(int port) const { return wptest::WaitUntilServing(m_pid, port, 90); }

private:
    pid_t m_pid = -1;
};

class ApacheSiteTest : public wptest::WebPublisherTest {
protected:
    ApacheSiteTest() {
        fs::permissions(Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        std::string home = Root() + "/install/WebPublisher";
        vltest::WriteWholeFile(home + "/htdocs/index.html", "<p>the site</p>\n");
        EXPECT_TRUE(InstallServerConfig(VL_WP_TEMPLATES, UserTreeFolder(), home));
    }
    // The server listens on loopback, whatever address the record names.
    int ListenLocally() {
        int port = vltest::FreeLoopbackPort();
        vltest::WriteWholeFile(UserConf("Listen.conf"), "Listen 127.0.0.1:" + std::to_string(port) + "\n");
        return port;
    }
    static CWPSiteSettings Record(bool authentication, const char *address = "10.1.2.3:8080") {
        CWPSiteSettings s;
        s.addressAndPort = address;
        s.authentication = authentication;
        s.userName = "editor";
        s.password = "pw";
        return s;
    }
};

TEST_F(ApacheSiteTest, AccessFollowsTheSavedRules) {
    const std::string good = "ZWRpdG9yOnB3"; // editor:pw
    const std::string bad = "ZWRpdG9yOnB4";  // editor:px
    struct Case {
        const char *state;
        int saved; // -1 never saved, 0 saved without authentication, 1 with
        const char *address; // the site's own address; the requests come from 127.0.0.1
        int plain, withGood, withBad;
    } cases[] = {
        {"never saved, local client", -1, "10.1.2.3:8080", 200, 200, 200},
        {"saved without authentication", 0, "10.1.2.3:8080", 200, 200, 200},
        {"saved with authentication", 1, "10.1.2.3:8080", 401, 200, 401},
        {"authentication, a client on the site's own address", 1, "127.0.0.1:8080", 401, 200, 401},
    };
    for (const Case &c : cases) {
        if (c.saved >= 0) {
            ASSERT_TRUE(WriteUserServerConfig(Record(c.saved == 1, c.address))) << c.state;
        }
        int port = ListenLocally();
        Apache server(UserTreeFolder(), UserConf("httpd.conf"));
        ASSERT_TRUE(server.WaitUntilServing(port))
            << c.state << "\n"
            << vltest::ReadWholeFile(UserTreeFolder() + "/logs/error.log");
        EXPECT_EQ(Get(port), c.plain) << c.state;
        EXPECT_EQ(Get(port, good), c.withGood) << c.state;
        EXPECT_EQ(Get(port, bad), c.withBad) << c.state;
    }
}

// TRACE echoes a request's headers back (its credentials and cookies among them) and is
// answered before any access rule: the site refuses it whatever its rules, even to a client
// that gives the password.
TEST_F(ApacheSiteTest, TraceIsRefusedWhateverTheRules) {
    const std::string good = "ZWRpdG9yOnB3"; // editor:pw
    for (int saved : {-1, 0, 1}) {
        SCOPED_TRACE(saved);
        if (saved >= 0) {
            ASSERT_TRUE(WriteUserServerConfig(Record(saved == 1)));
        }
        int port = ListenLocally();
        Apache server(UserTreeFolder(), UserConf("httpd.conf"));
        ASSERT_TRUE(server.WaitUntilServing(port)) << vltest::ReadWholeFile(UserTreeFolder() + "/logs/error.log");
        for (const std::string &credentials : {std::string(), good}) {
            std::string reply;
            EXPECT_EQ(Request(port, "TRACE", credentials, &reply), 405) << reply;
            EXPECT_EQ(reply.find("echoed-header"), std::string::npos) << reply;
        }
    }
}

// The tree a fresh user gets at set-up, saved never: its server starts on the shipped
// configuration at the loopback address and serves local clients only.
TEST_F(ApacheSiteTest, AFreshTreeServesLocallyOnItsFirstPair) {
    int port = vltest::FreeLoopbackPort();
    ASSERT_TRUE(WriteProfileString(value::kPort, std::to_string(port)));
    for (const char *name : {kListenConf, kAuthConf})
        fs::remove(UserConf(name));
    ASSERT_TRUE(WriteUnsavedUserServerConfig(false));
    EXPECT_EQ(vltest::ReadWholeFile(UserConf(kListenConf)), "Listen 127.0.0.1:" + std::to_string(port) + "\n");
    EXPECT_EQ(vltest::ReadWholeFile(UserConf(kAuthConf)), "Require local\n");
    Apache server(UserTreeFolder(), UserConf("httpd.conf"));
    ASSERT_TRUE(server.WaitUntilServing(port)) << vltest::ReadWholeFile(UserTreeFolder() + "/logs/error.log");
    EXPECT_EQ(Get(port), 200);
}

} // namespace
