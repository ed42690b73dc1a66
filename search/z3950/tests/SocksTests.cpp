// SOCKS 4, 4a and 5 handshakes: a small proxy inside the test records the exact bytes
// the library sends, answers, and relays to yaz-ztest so that a whole search runs
// through it.
#include "AssocManager.h"
#include "ObjectModel.h"
#include "Profile.h"
#include "SocketLink.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ztest;

namespace {

// These tests play the far end of a SOCKS handshake and check the library against it. TestProxy
// reads one handshake per connection with ReadExact and ReadUntilNul, records it, answers with its
// fixed code and, when that code grants, hands the socket to Relay. Some tests call
// CSocketLink::Connect with settings built by Proxy; others store those settings and run a search
// through the association manager. The yaz-ztest server is shared by the suite, and stored proxy
// settings are put back to the defaults after each test.
bool ReadExact(int fd, std::string &into, size_t n) {
    while (n > 0) {
        char buf[512];
        ssize_t r = recv(fd, buf, std::min(n, sizeof buf), 0);
        if (r <= 0)
            return false;
        into.append(buf, static_cast<size_t>(r));
        n -= static_cast<size_t>(r);
    }
    return true;
}

// Takes one byte at a time so that nothing after the terminator is consumed; those bytes belong to
// the next field or to the relayed session. The NUL itself is kept in `into`.
bool ReadUntilNul(int fd, std::string &into) {
    for (;;) {
        char c;
        if (recv(fd, &c, 1, 0) != 1)
            return false;
        into += c;
        if (c == 0)
            return true;
    }
}

// Copies bytes both ways until one side closes, an error occurs or ten seconds pass without
// traffic. It closes only its own socket, since ScriptedPeer closes `client` once Serve returns.
void Relay(int client, int targetPort) {
    int t = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(targetPort));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(t, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0) {
        close(t);
        return;
    }
    pollfd p[2] = {{client, POLLIN, 0}, {t, POLLIN, 0}};
    char buf[65536];
    for (;;) {
        if (poll(p, 2, 10000) <= 0)
            break;
        // One direction is served per pass, the client first. If both sides are ready, the
        // target's data stays in its socket and the next poll reports it again.
        int from = (p[0].revents & (POLLIN | POLLHUP)) ? client : t;
        int to = from == client ? t : client;
        ssize_t n = recv(from, buf, sizeof buf, 0);
        // MSG_NOSIGNAL turns a write to a closed socket into an error return; without it SIGPIPE
        // would end the test program. A short send also ends the relay, because the rest of the
        // buffer would be lost.
        if (n <= 0 || send(to, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n)
            break;
    }
    close(t);
}

// A proxy that records what it was sent and answers with `grant` (SOCKS 4 reply code
// or SOCKS 5 reply code), relaying to `targetPort` when granted.
struct TestProxy {
    // Guards `seen`, which is written on a connection's thread and read on the test's thread.
    std::mutex mu;
    std::string seen;
    int version;
    unsigned char code;
    int targetPort;
    // Declared last on purpose: its thread can call Serve as soon as it exists, so the members
    // above must be initialised first. It is also destroyed first, which joins the threads before
    // `mu` and `seen` go away.
    ScriptedPeer peer;

    TestProxy(int v, unsigned char c, int target)
        : version(v), code(c), targetPort(target), peer([this](int fd) { Serve(fd); }) {}

    std::string Seen() {
        std::lock_guard lk(mu);
        return seen;
    }

    // Recorded before the reply goes out, so the client sees it once connected.
    void Record(const std::string &got) {
        // Each handshake replaces the one before, so Seen gives the latest complete one.
        std::lock_guard lk(mu);
        seen = got;
    }

    // A client that stops part way makes this return with nothing recorded, and no final reply is
    // sent.
    void Serve(int fd) {
        std::string got;
        bool granted = false;
        if (version == 4) {
            // The fixed part is version, command, two port bytes and four address bytes; the user
            // name follows, ended by a NUL even when it is empty.
            if (!ReadExact(fd, got, 8) || !ReadUntilNul(fd, got))
                return;
            bool named = got[4] == 0 && got[5] == 0 && got[6] == 0 && got[7] != 0;
            if (named && !ReadUntilNul(fd, got))
                return;
            // The reply is eight bytes: a zero, the code, then the port and address echoed from
            // the request.
            std::string reply = {'\0',  static_cast<char>(code), got[2], got[3], got[4], got[5], got[6],
                                 got[7]};
            Record(got);
            send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            granted = code == 90;
        } else {
            // Three bytes are version, method count and a single method, so this expects a client
            // that offers exactly one method.
            if (!ReadExact(fd, got, 3))
                return;
            unsigned char method = static_cast<unsigned char>(got[2]);
            // Whatever method was offered is chosen, so the client's own greeting decides whether
            // a login follows.
            std::string choose = {'\x05', static_cast<char>(method)};
            send(fd, choose.data(), 2, MSG_NOSIGNAL);
            if (method == 2) {
                // Marks where the login starts. For bob and pw, `at` is 3, got[4] is 3 and reads
                // the name, then the next byte is 2 and reads the password.
                size_t at = got.size();
                if (!ReadExact(fd, got, 2))
                    return;
                if (!ReadExact(fd, got, static_cast<unsigned char>(got[at + 1])) || !ReadExact(fd, got, 1))
                    return;
                if (!ReadExact(fd, got, static_cast<unsigned char>(got.back())))
                    return;
                // Status zero accepts any login; the tests judge the name and password from the
                // recorded bytes.
                send(fd, "\x01\x00", 2, MSG_NOSIGNAL);
            }
            // The request's offset depends on the login: 3 without one, 11 after the eight login
            // bytes for bob and pw.
            size_t at = got.size();
            if (!ReadExact(fd, got, 4))
                return;
            unsigned char type = static_cast<unsigned char>(got[at + 3]);
            if (type == 1) {
                if (!ReadExact(fd, got, 4 + 2))
                    return;
            } else {
                // A name is preceded by its length and followed by two port bytes, so localhost
                // reads 1 byte and then 9 + 2.
                if (!ReadExact(fd, got, 1) ||
                    !ReadExact(fd, got, static_cast<unsigned char>(got.back()) + 2u))
                    return;
            }
            std::string reply = {
                '\x05', static_cast<char>(code), '\0', '\x01', '\x7F', '\0', '\0', '\x01', '\0', '\0'};
            Record(got);
            send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            granted = code == 0;
        }
        if (granted)
            Relay(fd, targetPort);
    }
};

// Network byte order, high byte first: 2100 is 0x0834 and gives 08 34.
std::string PortBytes(int port) {
    return {static_cast<char>(port >> 8), static_cast<char>(port & 0xFF)};
}

class Socks : public ZtestSuite {
protected:
    static void SetUpTestSuite() {
        UseSettingsIn(MakeTempDir());
        s_server = StartedZtest();
    }
    // This hides the base class's function of the same name, so the server is stopped only because
    // it is called here explicitly.
    static void TearDownTestSuite() {
        ProxySettings{}.Store();
        ZtestSuite::TearDownTestSuite();
    }
    void TearDown() override { ProxySettings{}.Store(); }

    // Builds settings without storing them. Protocol 1 goes with the version 4 proxy and 2 with
    // version 5.
    ProxySettings Proxy(int protocol, int port, bool dns, const std::string &user, const std::string &pw) {
        ProxySettings p;
        p.protocol = protocol;
        p.address = "127.0.0.1";
        p.port = port;
        p.handleDns = dns;
        p.user = user;
        p.password = pw;
        return p;
    }
};

// What the link sends the proxy before the search traffic, by protocol: SOCKS4 with the
// address and user, SOCKS4a with the name when the proxy resolves, SOCKS5 with and without a
// login.
TEST_F(Socks, TheLinkGreetsTheProxyAsItsProtocolAsks) {
    struct Case {
        const char *name;
        int version;
        const char *host;
        int port;
        bool proxyDns;
        const char *user, *password;
        // A std::string built with explicit lengths, because the expected bytes contain NULs that
        // would cut a plain literal short.
        std::string sent;
    } cases[] = {
        {"SOCKS4 sends the address and user", 4, "127.0.0.1", 210, false, "bob", "",
         std::string("\x04\x01", 2) + PortBytes(210) + std::string("\x7F\0\0\x01", 4) +
             std::string("bob\0", 4)},
        {"SOCKS4a sends the name when the proxy resolves", 4, "localhost", 2100, true, "", "",
         std::string("\x04\x01", 2) + PortBytes(2100) + std::string("\0\0\0\x01\0", 5) +
             std::string("localhost\0", 10)},
        {"SOCKS5 without a password", 5, "127.0.0.1", 210, false, "bob", "",
         std::string("\x05\x01\x00", 3) + std::string("\x05\x01\x00\x01\x7F\0\0\x01", 8) + PortBytes(210)},
        {"SOCKS5 with a login and proxy DNS", 5, "localhost", 210, true, "bob", "pw",
         std::string("\x05\x01\x02", 3) +
             std::string("\x01\x03"
                         "bob\x02"
                         "pw",
                         8) +
             std::string("\x05\x01\x00\x03\x09"
                         "localhost",
                         14) +
             PortBytes(210)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The relay goes to yaz-ztest whatever destination was asked for, so nothing needs to
        // listen on ports 210 or 2100.
        TestProxy proxy(c.version, c.version == 4 ? 90 : 0, s_server->port);
        CSocketLink link;
        EXPECT_EQ(
            link.Connect(c.host, c.port,
                         Proxy(c.version == 4 ? 1 : 2, proxy.peer.port, c.proxyDns, c.user, c.password)),
            0);
        link.Disconnect();
        EXPECT_EQ(proxy.Seen(), c.sent);
    }
}

TEST_F(Socks, Version4RefusalIsNegative) {
    TestProxy proxy(4, 91, s_server->port);
    CSocketLink link;
    // A refusal comes back as the negated reply code, here 91 as -91.
    EXPECT_EQ(link.Connect("127.0.0.1", 210, Proxy(1, proxy.peer.port, false, "", "")), -91);
}

TEST_F(Socks, RefusedProxyGivesFailedToConnect) {
    TestProxy proxy(4, 91, s_server->port);
    // The manager is handed no settings, so the proxy has to be stored before the search starts.
    Proxy(1, proxy.peer.port, false, "", "").Store();
    RecordingSink sink;
    CBaseObject<ZFarrowgate::ZAssocManager> manager;
    manager.Start(&sink);
    CHostArray hosts;
    CHost *h = MakeHost(hosts, "refused", 210);
    CBaseObject<ZFarrowgate::ZQuery> query;
    query.AddItem(0, "Any", "1");
    CBaseObject<ZFarrowgate::ZDatabases> dbs;
    dbs.m_list.push_back(h->front());
    manager.Search(&query, &dbs);
    ASSERT_TRUE(sink.PumpUntil([&] { return sink.allFinished > 0; }, 10000));
    EXPECT_TRUE(sink.HasStatus("Failed to connect."));
    EXPECT_EQ(manager.GetJobCount(), 0);
}

TEST_F(Socks, Version5RefusalAndNamedProxyWithProxyDns) {
    TestProxy proxy(5, 5, s_server->port);
    CSocketLink link;
    EXPECT_EQ(link.Connect("127.0.0.1", 210, Proxy(2, proxy.peer.port, false, "", "")), -5);
    CSocketLink named;
    ProxySettings p = Proxy(2, proxy.peer.port, true, "", "");
    p.address = "proxy.invalid";
    // The proxy's own name must be looked up before the proxy can be asked to resolve anything, so
    // proxy DNS does not help here. Names under .invalid never resolve, and the result is -1
    // rather than a negated reply code.
    EXPECT_EQ(named.Connect("127.0.0.1", 210, p), -1);
}

TEST_F(Socks, ProxyPasswordIsStoredProtected) {
    Proxy(2, 1080, false, "bob", "hunter2").Store();
    std::string settings = UserSettingsText();
    EXPECT_EQ(settings.find("hunter2"), std::string::npos);
    EXPECT_EQ(ProxySettings::Load().password, "hunter2");
    // A clear-text value from an earlier installation is still read.
    FrwgProfile::WriteString(kProxySection, "password", "old-clear");
    EXPECT_EQ(ProxySettings::Load().password, "old-clear");
}

TEST_F(Socks, WholeSearchThroughEachVersion) {
    for (int version : {4, 5}) {
        TestProxy proxy(version, version == 4 ? 90 : 0, s_server->port);
        Proxy(version == 4 ? 1 : 2, proxy.peer.port, false, "bob", version == 5 ? "pw" : "").Store();
        RecordingSink sink;
        CBaseObject<ZFarrowgate::ZAssocManager> manager;
        manager.Start(&sink);
        CHostArray hosts;
        CHost *h = MakeHost(hosts, "viaproxy", 210); // the proxy relays to yaz-ztest
        CBaseObject<ZFarrowgate::ZQuery> query;
        query.AddItem(0, "Any", "3");
        CBaseObject<ZFarrowgate::ZDatabases> dbs;
        dbs.m_list.push_back(h->front());
        manager.Search(&query, &dbs);
        ASSERT_TRUE(sink.PumpUntil([&] { return sink.searchesDone > 0 && manager.GetJobCount() == 0; }))
            << version;
        EXPECT_EQ(sink.Count("record"), 3) << version;
        manager.QuitAll();
        // Lets the associations close while the sink and proxy still exist. A relay left open
        // would hold up the proxy's destructor, which joins its threads.
        sink.PumpUntil([&] { return manager.GetAssociationCount() == 0; }, 10000);
    }
}

} // namespace
