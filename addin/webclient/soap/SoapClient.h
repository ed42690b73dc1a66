// SoapClient.h: the web edition's seven SOAP operations over one gSOAP runtime context, with
// plain C++ types. rpc/encoded SOAP 1.1, action "urn:quiverlyweb/soapservices/ztserver#" plus
// the operation, UTF-8 text unchanged, HTTP or HTTPS (OpenSSL, peer verified), a 30 s
// connect time-out. Every failure throws CSoapException with the runtime's status (12 for a
// fault: text = fault code, detail = fault string and reason).
//
// Contract: one thread uses a client at a time (the SOAP thread); Cancel alone may be
// called from another thread while a call runs. Credentials never appear in a log.
#pragma once

#include "CSoapException.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct soap;

namespace penroost {

inline constexpr const char *kSoapNamespace = "urn:quiverlyweb/soapservices/ztserver";
inline constexpr const char *kSoapVersion = "1.00";

// A reply is bounded as the program's web library bounds one: by size (a larger one fails
// as soon as it passes the limit, before it is held whole), by the time the whole exchange
// takes (a server that drips its answer fails at the limit), and its result documents by
// form (no document type declaration, which could expand entities, and no nesting deeper
// than kMaxResultDepth). The add-in's settings "MaxReplyMB" and "RequestSeconds" (section
// "Plugins\WebServices") give the first two, with the web library's defaults.
inline constexpr int kDefaultMaxReplyMB = 64;
inline constexpr int kDefaultRequestSeconds = 300;
inline constexpr int kMaxResultDepth = 1000;

struct SoapClientOptions {
    int connectTimeoutSeconds = 30;
    int ioTimeoutSeconds = 120;                              // send and receive; 0 waits without limit
    size_t maxReplyBytes = size_t(kDefaultMaxReplyMB) << 20; // one answer, headers included
    int requestSeconds = kDefaultRequestSeconds;             // one exchange, sending included
    std::string caFile;     // extra trusted certificates (PEM); empty: the system's
    bool verifyPeer = true; // HTTPS: check the certificate and the host name
    bool keepAlive = true;  // reuse one connection between calls
};

class SoapClient {
public:
    explicit SoapClient(SoapClientOptions options = {});
    ~SoapClient();
    SoapClient(const SoapClient &) = delete;
    SoapClient &operator=(const SoapClient &) = delete;

    void SetEndpoint(std::string url);
    const std::string &Endpoint() const { return m_endpoint; }

    // The operations. A result part that is missing gives the cleared value ("" / 0); an
    // answer whose body holds another element than the operation's response, or a list
    // answer without its list, throws kSoapMalformedResult.
    std::string ApplicationUrl();
    int IsSessionUserActive(const std::string &username);
    std::string HelpUrl(const std::vector<std::string> &parameters);
    std::vector<std::string> GetOutputStyles();
    std::string SearchLibrary(const std::string &xml);
    std::string FormatBibliography(const std::string &xml);
    int ExportTravelingLibrary(const std::string &xml);

    // Plain HTTP through the same transport (endpoint discovery, sign-in). HttpGet follows
    // up to 10 redirects (301, 302, 303, 307). HttpPostForm sends an
    // application/x-www-form-urlencoded body; it refuses an address that is not https (or
    // loopback http when AllowPlainHttpLoopback is set, for local tests) so that secrets
    // never cross the network in the clear. Both throw CSoapException.
    std::string HttpGet(const std::string &url);
    std::string HttpPostForm(const std::string &url, const std::string &body);
    void AllowPlainHttpLoopback(bool allow) { m_plainLoopback = allow; }

    // Session cookies around a call: the "Cookie" header value sent with every request
    // (empty: none), and the "Set-Cookie" header values of the most recent answer.
    void SetCookieHeader(std::string value) { m_cookieHeader = std::move(value); }
    const std::vector<std::string> &ReceivedSetCookies() const { return m_setCookies; }

    // Aborts the exchange under way (or the next one to begin) from any thread: the call
    // then fails with the transport's code. The call that fails this way clears the mark;
    // ResetCancel clears it before a new piece of work.
    void Cancel();
    void ResetCancel() { m_cancel = false; }

    // The gSOAP context, for code that needs the runtime directly (tests).
    soap *Context() { return m_soap; }

private:
    friend struct SoapClientAccess;
    // response: the local name the body's element must have (null: plain HTTP).
    void BeginCall(const char *response = nullptr);
    void Check(int status);
    // The answer's body once its headers are read; the connection is closed after it.
    std::string ReceiveBody();
    // Refuses a result document that a bounded reader must not take (see above).
    void CheckResultDocument(const std::string &xml);

    SoapClientOptions m_options;
    soap *m_soap = nullptr;
    std::string m_endpoint;
    std::string m_cookieHeader;
    std::string m_extraHeader;
    std::vector<std::string> m_setCookies;
    std::string m_response, m_bodyElement; // expected and received body element
    bool m_inBody = false;
    bool m_plainLoopback = false;
    std::atomic<bool> m_cancel{false};
    // The bounds of the exchange under way: where it must end, what was received, and which
    // bound ended it.
    std::chrono::steady_clock::time_point m_deadline;
    size_t m_received = 0;
    bool m_tooLarge = false, m_timedOut = false;
    // The answer's first bytes, until they show whether its envelope opens with a document
    // type declaration (which a SOAP message may not carry) or with its element.
    std::string m_prolog;
    bool m_prologRead = false, m_envelopeDoctype = false;
    std::mutex m_socketLock; // guards m_fd between the call and a Cancel from another thread
    int m_fd = -1;           // the socket of the exchange under way, or -1
};

} // namespace penroost
