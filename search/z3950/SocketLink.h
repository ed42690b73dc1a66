// One worker's TCP connection to its host, direct or through a SOCKS 4/4a/5 proxy as
// the per-user proxy settings say. Every sockets call of every worker holds one count
// of a module-wide semaphore of 20. Error codes follow the conventional sockets
// numbering (10061 connection refused, 11001 host not found...) so that the library's
// error texts apply. One object per worker thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct ProxySettings {
    int32_t protocol = 0; // 0 none, 1 SOCKS 4, 2 SOCKS 5, other: proxy without handshake
    std::string address;
    int32_t port = 1080;
    int32_t handleDns = 0;
    std::string user;
    std::string password;
    static ProxySettings Load(); // from "Farrowgate API\ProxyFirewall"
    // The password in protected form. Without a usable per-user key the password saved
    // before is kept, the person is told, and the answer is false.
    bool Store() const;
};

extern const char kProxySection[];

class CSocketLink {
public:
    CSocketLink();
    ~CSocketLink();
    CSocketLink(const CSocketLink &) = delete;
    CSocketLink &operator=(const CSocketLink &) = delete;

    // 0 connected; a positive sockets error code; negative when the proxy refused or
    // answered wrongly. `abort`, when given, ends a pending connect early.
    int Connect(const std::string &address, int port, const std::atomic<int32_t> *abort = nullptr);
    int Connect(const std::string &address, int port, const ProxySettings &proxy,
                const std::atomic<int32_t> *abort = nullptr);
    // 0 readable, -1 the time passed, else a sockets error code.
    int WaitReadable(int seconds);
    int WaitReadableMs(int milliseconds);
    // As WaitReadableMs, but also ends early (-2) when `wakeFd` becomes readable.
    int WaitReadableOr(int wakeFd, int milliseconds);
    // Bytes sent (all of them), or -1 with LastError() set.
    int Send(const void *bytes, size_t length);
    // Bytes received, 0 when the peer closed, or -1 with LastError() set.
    int Receive(void *buffer, size_t size);
    void Disconnect();
    int LastError() const { return m_lastError; }
    bool IsOpen() const { return m_fd >= 0; }

    static std::string GetSocketErrorText(int code);
    static int MapErrno(int err);

private:
    int ConnectTo(uint32_t ipv4, int port, const std::atomic<int32_t> *abort);
    int Resolve(const std::string &name, uint32_t &ipv4);
    int ExactReceive(unsigned char *buf, size_t n);
    int SendAll(const std::string &bytes);
    // Sends a request to the proxy and reads its reply of `n` bytes: 0, a sockets error code,
    // or -1 when the proxy closed or went silent.
    int Exchange(const std::string &request, unsigned char *reply, size_t n);
    int ProxyHandshake(const std::string &target, uint32_t targetIp, bool resolved, int port,
                       const ProxySettings &proxy);

    int m_fd = -1;
    int m_lastError = 0;
};
