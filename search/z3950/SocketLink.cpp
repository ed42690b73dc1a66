// TCP connection with SOCKS negotiation. All replies of a proxy are read to their exact
// length (with a time limit), so no byte of a reply is left to be taken for protocol data.
#include "SocketLink.h"

#include "CPProtect.h"
#include "FrwgDialogs.h"
#include "Profile.h"
#include "StringTable.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <semaphore>
#include <sys/socket.h>
#include <unistd.h>

// Loads and saves the proxy settings, and opens and runs one IPv4 TCP connection on m_fd. Connect
// makes the socket, resolves names, lets ConnectTo reach the host or the proxy, and for SOCKS ends
// with ProxyHandshake, which talks through the same Send and Receive that callers use afterwards.
// System errors pass through MapErrno; Send and Receive leave theirs in m_lastError. A failed
// Connect can leave the descriptor open, so IsOpen tells that a socket exists, not that it is
// connected; Disconnect closes it.
const char kProxySection[] = "Farrowgate API\\ProxyFirewall";

namespace {

std::counting_semaphore<20> &Semaphore() {
    static std::counting_semaphore<20> s(20);
    return s;
}

// Holds one count of the module-wide sockets semaphore for one call.
struct SocketCall {
    // Blocks while 20 counts are taken. Keep the scope tight around one call: a thread that takes
    // a second count while holding its first can deadlock with others doing the same.
    SocketCall() { Semaphore().acquire(); }
    ~SocketCall() { Semaphore().release(); }
};

constexpr int kProxyReplySeconds = 30;
constexpr int kConnectSeconds = 60;

} // namespace

ProxySettings ProxySettings::Load() {
    ProxySettings p;
    p.protocol = FrwgProfile::GetInt(kProxySection, "protocol", 0);
    p.address = FrwgProfile::GetString(kProxySection, "address").value_or("");
    p.port = FrwgProfile::GetInt(kProxySection, "port", 1080);
    p.handleDns = FrwgProfile::GetInt(kProxySection, "HandleDNS", 0);
    p.user = FrwgProfile::GetString(kProxySection, "user").value_or("");
    std::string stored = FrwgProfile::GetString(kProxySection, "password").value_or("");
    // A protected password that cannot be opened becomes empty, and the SOCKS 5 greeting then
    // offers the method without authentication.
    if (Kestrelwood::CP::IsProtectedForm(stored))
        p.password = UnprotectSecret(stored).value_or("");
    else
        p.password = stored; // clear text written by an earlier installation
    return p;
}

bool ProxySettings::Store() const {
    FrwgProfile::WriteInt(kProxySection, "protocol", protocol);
    FrwgProfile::WriteString(kProxySection, "address", address);
    FrwgProfile::WriteInt(kProxySection, "port", port);
    FrwgProfile::WriteInt(kProxySection, "HandleDNS", handleDns);
    FrwgProfile::WriteString(kProxySection, "user", user);
    if (password.empty()) {
        FrwgProfile::WriteString(kProxySection, "password", std::string());
        return true;
    }
    // Sealing comes before the password is written, so a failure leaves the stored one alone. The
    // other five settings have already been saved by then.
    auto sealed = ProtectSecret(password);
    if (!sealed) {
        ShowLibraryMessage(FormatResource(20078, Kestrelwood::CP::ProtectionKeyFile().c_str()));
        return false;
    }
    FrwgProfile::WriteString(kProxySection, "password", *sealed);
    return true;
}

CSocketLink::CSocketLink() {
    // Creates the semaphore before the first link is complete, so that it outlives even a link
    // with static lifetime, whose destructor still needs it.
    Semaphore();
}

CSocketLink::~CSocketLink() {
    Disconnect();
}

// Zero maps to zero, so ConnectTo can return the result directly as success. An errno without a
// case of its own is reported as 10022.
int CSocketLink::MapErrno(int err) {
    switch (err) {
    case 0:
        return 0;
    case EINTR:
        return 10004;
    case EBADF:
        return 10009;
    case EACCES:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
        return 10024;
    case EAGAIN:
        return 10035;
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EMSGSIZE:
        return 10040;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
        return 10054;
    case ENOBUFS:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case EPIPE:
        return 10058;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    default:
        return 10022;
    }
}

std::string CSocketLink::GetSocketErrorText(int code) {
    // -1 asks for the current errno, so call this before anything else can change it. A mapped
    // code selects its text by offset: 10061 loads string 43061.
    if (code == -1)
        code = MapErrno(errno);
    if (code < 0)
        return {};
    return LoadResourceString(33000 + code);
}

int CSocketLink::Resolve(const std::string &name, uint32_t &ipv4) {
    in_addr a{};
    // A dotted address needs no lookup. The result is in network byte order here and below, ready
    // for sin_addr and for the SOCKS requests.
    if (inet_pton(AF_INET, name.c_str(), &a) == 1) {
        ipv4 = a.s_addr;
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *res = nullptr;
    int rc;
    {
        SocketCall call;
        rc = getaddrinfo(name.c_str(), nullptr, &hints, &res);
    }
    if (rc != 0 || !res) {
        switch (rc) {
        case EAI_AGAIN:
            return 11002;
        case EAI_FAIL:
            return 11003;
#ifdef EAI_NODATA
        case EAI_NODATA:
            return 11004;
#endif
        default:
            return 11001;
        }
    }
    // The hints ask for IPv4 alone, which makes this cast valid. The first address found is used,
    // and it must be copied before the list is freed.
    ipv4 = reinterpret_cast<sockaddr_in *>(res->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(res);
    return 0;
}

int CSocketLink::ConnectTo(uint32_t ipv4, int port, const std::atomic<int32_t> *abort) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = ipv4;
    int flags = fcntl(m_fd, F_GETFL);
    // Non-blocking mode makes connect return at once with EINPROGRESS, so the loop below can watch
    // the quit flag and the time limit.
    fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    int rc;
    {
        SocketCall call;
        rc = ::connect(m_fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
    }
    int err = rc == 0 ? 0 : errno;
    if (err == EINPROGRESS) {
        // Wait in short slices so that a quit request is seen while a host is slow.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kConnectSeconds);
        for (;;) {
            // Tested once per slice of 200 ms, and reported as 10053. The semaphore count is given
            // back between slices, so a slow host does not hold it for the whole minute.
            if (abort && abort->load()) {
                err = ECONNABORTED;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                err = ETIMEDOUT;
                break;
            }
            pollfd p{m_fd, POLLOUT, 0};
            int n;
            {
                SocketCall call;
                n = ::poll(&p, 1, 200);
            }
            if (n < 0 && errno != EINTR) {
                err = errno;
                break;
            }
            if (n > 0) {
                // Writable means only that the attempt has ended. SO_ERROR holds its outcome, 0
                // when connected, and replaces the EINPROGRESS still in err.
                socklen_t len = sizeof err;
                getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
                break;
            }
        }
    }
    // Back to the earlier mode on success and failure alike. Send and Receive rely on a blocking
    // socket: they would report EAGAIN as an error.
    fcntl(m_fd, F_SETFL, flags);
    return MapErrno(err);
}

int CSocketLink::Connect(const std::string &address, int port, const std::atomic<int32_t> *abort) {
    // The settings are read anew for each connection, so a change applies from the next Connect
    // without a restart.
    return Connect(address, port, ProxySettings::Load(), abort);
}

int CSocketLink::Connect(const std::string &address, int port, const ProxySettings &proxy,
                         const std::atomic<int32_t> *abort) {
    if (m_fd < 0) {
        // This count is released at the end of the block, before Resolve and ConnectTo take their
        // own.
        SocketCall call;
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return MapErrno(errno);
    }
    if (proxy.protocol == 0) {
        uint32_t ip = 0;
        if (int rc = Resolve(address, ip))
            return rc;
        return ConnectTo(ip, port, abort);
    }
    uint32_t proxyIp = 0;
    in_addr tmp{};
    if (inet_pton(AF_INET, proxy.address.c_str(), &tmp) == 1) {
        proxyIp = tmp.s_addr;
    } else {
        // When name lookup is left to the proxy, the proxy itself must be given as a numeric
        // address, since no local lookup is made to find it.
        if (proxy.handleDns)
            return -1;
        if (int rc = Resolve(proxy.address, proxyIp))
            return rc;
    }
    if (int rc = ConnectTo(proxyIp, proxy.port, abort))
        return rc;
    uint32_t targetIp = 0;
    bool resolved = true;
    if (inet_pton(AF_INET, address.c_str(), &tmp) == 1) {
        targetIp = tmp.s_addr;
    } else if (!proxy.handleDns) {
        if (int rc = Resolve(address, targetIp))
            return rc;
    } else {
        // The handshake then sends the name itself, and targetIp stays 0 and unused.
        resolved = false;
    }
    if (proxy.protocol != 1 && proxy.protocol != 2)
        return 0;
    return ProxyHandshake(address, targetIp, resolved, port, proxy);
}

int CSocketLink::SendAll(const std::string &bytes) {
    return Send(bytes.data(), bytes.size()) < 0 ? m_lastError : 0;
}

// 0 when exactly n bytes arrived; a sockets error code; -1 when the proxy closed or
// went silent.
int CSocketLink::ExactReceive(unsigned char *buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        // The limit of 30 seconds applies to each wait, so it starts again whenever part of the
        // reply arrives.
        int w = WaitReadable(kProxyReplySeconds);
        if (w == -1)
            return -1;
        if (w > 0)
            return w;
        // Asks for no more than is still missing, so bytes that follow the reply stay in the
        // socket for the next reader.
        int r = Receive(buf + got, n - got);
        if (r < 0)
            return m_lastError;
        if (r == 0)
            return -1;
        got += static_cast<size_t>(r);
    }
    return 0;
}

int CSocketLink::Exchange(const std::string &request, unsigned char *reply, size_t n) {
    if (int rc = SendAll(request))
        return rc;
    int rc = ExactReceive(reply, n);
    return rc >= 0 ? rc : -1;
}

int CSocketLink::ProxyHandshake(const std::string &target, uint32_t targetIp, bool resolved, int port,
                                const ProxySettings &proxy) {
    // SOCKS 5 puts the length of a name, user or password in one byte, so 255 is the longest that
    // can be sent.
    auto cut = [](const std::string &s) { return s.substr(0, 255); };
    std::string user = cut(proxy.user), password = cut(proxy.password), name = cut(target);
    const auto *ip = reinterpret_cast<const unsigned char *>(&targetIp);
    if (proxy.protocol == 1) {
        // SOCKS 4 request: version 4, command 1 for connect, port with the high byte first,
        // address, then the user ended by a NUL. Port 7090 goes out as 0x1B 0xB2.
        std::string req;
        req += '\x04';
        req += '\x01';
        req += static_cast<char>((port >> 8) & 0xFF);
        req += static_cast<char>(port & 0xFF);
        if (resolved)
            req.append(reinterpret_cast<const char *>(ip), 4);
        else
            req.append("\x00\x00\x00\x01", 4);
        req += user;
        req += '\0';
        if (!resolved) {
            req += name;
            req += '\0';
        }
        unsigned char reply[8];
        if (int rc = Exchange(req, reply, 8))
            return rc;
        if (reply[0] != 0)
            return -1;
        // 90 means granted. A refusal is returned negated, 91 as -91, which keeps it apart from
        // the positive sockets codes.
        if (reply[1] == 90)
            return 0;
        return -static_cast<int>(reply[1]);
    }
    // SOCKS 5
    bool auth = !user.empty() && !password.empty();
    // Offers exactly one method: 2, user and password, when both are set, otherwise 0, no
    // authentication. An answer of 0xFF means the proxy accepts none offered.
    std::string greet = {'\x05', '\x01', auth ? '\x02' : '\x00'};
    unsigned char r2[2];
    if (int rc = Exchange(greet, r2, 2))
        return rc;
    if (r2[1] == 0xFF)
        return -1;
    if (r2[1] == 2) {
        if (user.empty() || password.empty())
            return -1;
        // User/password message: version 1, then each text behind its length byte. The proxy
        // answers with two bytes, the second being 0 on success.
        std::string a;
        a += '\x01';
        a += static_cast<char>(user.size());
        a += user;
        a += static_cast<char>(password.size());
        a += password;
        if (int rc = Exchange(a, r2, 2))
            return rc;
        if (r2[1] != 0)
            return -1;
    } else if (r2[1] != 0) {
        return -1; // a method we did not offer
    }
    std::string req = {'\x05', '\x01', '\x00'};
    // Address type 3 carries a name behind its length byte, type 1 the four bytes of an IPv4
    // address.
    if (proxy.handleDns && !resolved) {
        req += '\x03';
        req += static_cast<char>(name.size());
        req += name;
    } else {
        req += '\x01';
        req.append(reinterpret_cast<const char *>(ip), 4);
    }
    req += static_cast<char>((port >> 8) & 0xFF);
    req += static_cast<char>(port & 0xFF);
    // Four fixed bytes and the first of the bound address. For a name that fifth byte is its
    // length, so the size of the rest is known after this read.
    unsigned char head[5];
    if (int rc = Exchange(req, head, 5))
        return rc;
    if (head[1] != 0)
        return -static_cast<int>(head[1]);
    // The rest of the reply: the bound address (one byte of it already read) and port.
    size_t rest = 0;
    // An IPv4 reply has 3 address bytes and 2 port bytes left, 10 in total. A 9-character name
    // leaves 11. The maximum is 255 + 2 = 257, which fits the tail buffer.
    switch (head[3]) {
    case 1:
        rest = 3 + 2;
        break;
    case 3:
        rest = head[4] + 2u;
        break;
    case 4:
        rest = 15 + 2;
        break;
    default:
        return -1;
    }
    unsigned char tail[260];
    if (int rc = ExactReceive(tail, rest))
        return rc > 0 ? rc : -1;
    return 0;
}

int CSocketLink::WaitReadable(int seconds) {
    return WaitReadableMs(seconds * 1000);
}

int CSocketLink::WaitReadableMs(int milliseconds) {
    if (m_fd < 0)
        return 10038;
    pollfd p{m_fd, POLLIN, 0};
    int n;
    {
        SocketCall call;
        do {
            n = ::poll(&p, 1, milliseconds);
        } while (n < 0 && errno == EINTR);
    }
    if (n < 0)
        return MapErrno(errno);
    return n == 0 ? -1 : 0;
}

int CSocketLink::WaitReadableOr(int wakeFd, int milliseconds) {
    pollfd p[2] = {{m_fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    nfds_t n = m_fd >= 0 ? 2 : 1;
    // Without a socket, polling starts at the second entry, so the wake descriptor alone can still
    // end the wait.
    pollfd *first = m_fd >= 0 ? p : p + 1;
    int r;
    {
        SocketCall call;
        do {
            r = ::poll(first, n, milliseconds);
        } while (r < 0 && errno == EINTR);
    }
    if (r < 0)
        return MapErrno(errno);
    if (r == 0)
        return -1;
    // The socket is tested first and wins when both are ready. Hang-up and error count as
    // readable, so that the caller's next Receive reports them.
    if (m_fd >= 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)))
        return 0;
    return -2;
}

int CSocketLink::Send(const void *bytes, size_t length) {
    const auto *p = static_cast<const char *>(bytes);
    size_t done = 0;
    while (done < length) {
        ssize_t n;
        {
            SocketCall call;
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
            // closed peer into EPIPE, where SIGPIPE would by default end the process.
            n = ::send(m_fd, p + done, length - done, MSG_NOSIGNAL);
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_lastError = MapErrno(errno);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int>(done);
}

int CSocketLink::Receive(void *buffer, size_t size) {
    ssize_t n;
    {
        SocketCall call;
        do {
            n = ::recv(m_fd, buffer, size, 0);
        } while (n < 0 && errno == EINTR);
    }
    if (n < 0) {
        m_lastError = MapErrno(errno);
        return -1;
    }
    return static_cast<int>(n);
}

void CSocketLink::Disconnect() {
    if (m_fd < 0)
        return;
    SocketCall call;
    ::shutdown(m_fd, SHUT_WR);
    ::close(m_fd);
    // Makes a second call, such as the destructor's, do nothing, and lets Connect create a new
    // socket.
    m_fd = -1;
}
