// The HTTP transport's bounds against a small local server that misbehaves on purpose: a
// reply larger than the size limit (with and without a declared length) and a reply dripped
// slower than the request's time limit both end with a clear error.
#include "TamsellInternet.h"
#include "WebProfile.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers one connection at a time by the request's path:
//   /drip   30 declared bytes, one every 200 ms
//   /big    8 MB with a declared length
//   /flood  8 MB with no length, ended by closing the connection
//   /small  100 KB with a declared length
class MisbehavingServer {
public:
    MisbehavingServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) != 0 ||
            ::listen(m_listen, 4) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~MisbehavingServer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
    }
    std::string Url(const std::string &path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    int Port() const { return m_port; }

private:
    void Serve() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            Answer(fd);
            ::close(fd);
        }
    }
    bool Send(int fd, const std::string &bytes) {
        return !m_stop &&
               ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    void Answer(int fd) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return;
            request.append(buf, static_cast<size_t>(n));
        }
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        const std::string chunk(64 * 1024, 'x');
        if (path == "/drip") {
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\n");
            for (int i = 0; i < 30 && Send(fd, "x"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } else if (path == "/big" || path == "/small") {
            size_t total = path == "/big" ? 8u << 20 : 100u << 10;
            Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n");
            for (size_t sent = 0;
                 sent < total && Send(fd, chunk.substr(0, std::min(chunk.size(), total - sent)));)
                sent += std::min(chunk.size(), total - sent);
        } else if (path == "/flood") {
            Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 128 && Send(fd, chunk); ++i) {
            }
        } else {
            Send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class TransferLimit : public ::testing::Test {
protected:
    void SetUp() override {
        if (server.Port() == 0)
            GTEST_SKIP() << "no local port could be bound";
        WebProfile::WriteInt(kTransferSection, "MaxReplyMB", 1);
        WebProfile::WriteInt(kTransferSection, "RequestSeconds", 1);
    }
    void TearDown() override { WebProfile::DeleteTree(kTransferSection); }
    MisbehavingServer server;
};

TEST_F(TransferLimit, RepliesBeyondTheSettingsEndWithTheirError) {
    const char *tooLarge = "Error: the reply is larger than 1 MB, the limit set for one reply.";
    struct Case {
        const char *path;
        const char *error; // empty: the reply arrives
        size_t bytes;
    } cases[] = {
        {"/small", "", 100u << 10},
        {"/big", tooLarge, 0},
        {"/flood", tooLarge, 0},
        {"/drip",
         "Error: the server did not finish its reply within 1 seconds, the limit set for one request.", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        CTamsellInternet internet(nullptr, nullptr); // reads the settings written above
        ASSERT_TRUE(internet.Connect(server.Url("/"), "", ""));
        auto start = std::chrono::steady_clock::now();
        CHttpResponse *r = internet.Get(c.path);
        auto took = std::chrono::steady_clock::now() - start;
        if (*c.error) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(internet.LastError(), c.error);
            EXPECT_LT(took, std::chrono::seconds(4)); // ended at the limit, not by the server
        } else {
            ASSERT_NE(r, nullptr) << internet.LastError();
            EXPECT_EQ(r->Body().size(), c.bytes);
        }
    }
}

TEST_F(TransferLimit, MissingOrNonPositiveSettingsTakeTheDefaults) {
    WebProfile::WriteInt(kTransferSection, "MaxReplyMB", 0);
    WebProfile::DeleteValue(kTransferSection, "RequestSeconds");
    TransferLimits limits = TransferLimits::FromSettings();
    EXPECT_EQ(limits.maxReplyBytes, size_t(TransferLimits::kDefaultMaxReplyMB) << 20);
    EXPECT_EQ(limits.requestTime, std::chrono::seconds(TransferLimits::kDefaultRequestSeconds));
}

} // namespace
