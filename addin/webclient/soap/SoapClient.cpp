// SoapClient.cpp: the seven operations over the generated stubs, plain HTTP over the same
// transport, session cookies through the HTTP hooks, and a cancel that shuts the socket.
#include "SoapClient.h"

#include "soapH.h"

#include "XmlReader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace penroost {

namespace {

enum class EnvelopeStart { kUnknown, kElement, kDoctype };
constexpr size_t kMaxProlog = 64 * 1024;

// How the answer's XML begins, from its first bytes: the HTTP heads (an interim 1xx answer's
// among them) and a chunk-size line are passed over, then the XML declaration, processing
// instructions, comments, a byte-order mark and white space. Unknown until enough is read.
EnvelopeStart ReadEnvelopeStart(std::string_view bytes) {
    size_t at = 0;
    while (bytes.substr(at).starts_with("HTTP/")) {
        const size_t end = bytes.find("\r\n\r\n", at);
        if (end == std::string_view::npos)
            return EnvelopeStart::kUnknown;
        at = end + 4;
    }
    for (;;) {
        at = bytes.find('<', at);
        if (at == std::string_view::npos)
            return EnvelopeStart::kUnknown;
        const std::string_view rest = bytes.substr(at);
        constexpr std::string_view doctype = "<!DOCTYPE";
        if (rest.size() < doctype.size() && doctype.starts_with(rest))
            return EnvelopeStart::kUnknown;
        if (rest.starts_with(doctype))
            return EnvelopeStart::kDoctype;
        const char *close = rest.starts_with("<?") ? "?>" : rest.starts_with("<!--") ? "-->" : nullptr;
        if (!close)
            return rest.size() < 4 ? EnvelopeStart::kUnknown : EnvelopeStart::kElement;
        const size_t end = bytes.find(close, at + 2);
        if (end == std::string_view::npos)
            return EnvelopeStart::kUnknown;
        at = end + 2;
    }
}

} // namespace

// The hooks find the client through the context's user pointer.
struct SoapClientAccess {
    static SoapClient &Of(soap *s) { return *static_cast<SoapClient *>(s->user); }
    static SOAP_SOCKET (*originalOpen)(soap *, const char *, const char *, int);
    static int (*originalCloseSocket)(soap *, SOAP_SOCKET);
    static int (*originalParseHeader)(soap *, const char *, const char *);
    static int (*originalElementBegin)(soap *, const char *);
    static size_t (*originalRecv)(soap *, char *, size_t);

    // Every read of an answer: it ends (as the end of the stream) once the answer passes its
    // size or the exchange its time, and waits no longer than the time left.
    static size_t Recv(soap *s, char *buffer, size_t length) {
        SoapClient &c = Of(s);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            c.m_deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            c.m_timedOut = true;
            return 0;
        }
        // The runtime counts a negative time-out in microseconds.
        const long long io =
            c.m_options.ioTimeoutSeconds > 0 ? c.m_options.ioTimeoutSeconds * 1000LL : left.count();
        s->recv_timeout =
            -static_cast<int>(std::min<long long>(std::min<long long>(io, left.count()), 2000000) * 1000);
        const size_t n = originalRecv(s, buffer, length);
        // The runtime's clock runs a little ahead of this one: a read that ended empty near the
        // deadline ended at it.
        if (n == 0 && std::chrono::steady_clock::now() + std::chrono::milliseconds(250) >= c.m_deadline)
            c.m_timedOut = true;
        c.m_received += n;
        if (!c.m_response.empty() && !c.m_prologRead && n > 0) {
            c.m_prolog.append(buffer, n);
            const EnvelopeStart start = ReadEnvelopeStart(c.m_prolog);
            c.m_prologRead = start != EnvelopeStart::kUnknown || c.m_prolog.size() > kMaxProlog;
            if (start == EnvelopeStart::kDoctype) {
                c.m_envelopeDoctype = true;
                return 0;
            }
        }
        if (c.m_received > c.m_options.maxReplyBytes) {
            c.m_tooLarge = true;
            return 0;
        }
        return n;
    }

    // Notes the name of the body's first element (level 2 under "Body"), so that an answer
    // made of another element than the operation's response is not taken for an empty
    // result.
    static int ElementBegin(soap *s, const char *tag) {
        SoapClient &c = Of(s);
        if (tag) {
            const char *colon = std::strchr(tag, ':');
            const char *local = colon ? colon + 1 : tag;
            if (s->level == 1)
                c.m_inBody = std::strcmp(local, "Body") == 0;
            else if (s->level == 2 && c.m_inBody && c.m_bodyElement.empty())
                c.m_bodyElement = local;
        }
        return originalElementBegin ? originalElementBegin(s, tag) : SOAP_OK;
    }

    static SOAP_SOCKET Open(soap *s, const char *endpoint, const char *host, int port) {
        SoapClient &c = Of(s);
        if (c.m_cancel || !Reachable(c, host, port)) {
            s->error = SOAP_TCP_ERROR;
            return SOAP_INVALID_SOCKET;
        }
        SOAP_SOCKET fd = originalOpen(s, endpoint, host, port);
        std::lock_guard<std::mutex> hold(c.m_socketLock);
        c.m_fd = soap_valid_socket(fd) ? static_cast<int>(fd) : -1;
        if (c.m_cancel && c.m_fd >= 0)
            ::shutdown(c.m_fd, SHUT_RDWR);
        return fd;
    }
    // The runtime's connect cannot be interrupted, so the host is first reached with a
    // connect of our own that watches the cancel mark: a cancel (or shut-down) while a
    // server does not answer ends the wait at once. Only a cancel or the time-out answers
    // false; any other failure is left to the runtime's connect to report.
    static bool Reachable(SoapClient &c, const char *host, int port) {
        if (!host || !*host)
            return true;
        addrinfo hints{}, *found = nullptr;
        hints.ai_socktype = SOCK_STREAM;
        if (::getaddrinfo(host, std::to_string(port).c_str(), &hints, &found) != 0 || !found)
            return true;
        int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        bool waiting =
            fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0 && errno == EINPROGRESS;
        ::freeaddrinfo(found);
        bool answer = true;
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(c.m_options.connectTimeoutSeconds);
        while (waiting) {
            if (c.m_cancel || std::chrono::steady_clock::now() >= deadline) {
                answer = false;
                break;
            }
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 20) != 0)
                break;
        }
        if (fd >= 0)
            ::close(fd);
        return answer;
    }
    static int CloseSocket(soap *s, SOAP_SOCKET fd) {
        SoapClient &c = Of(s);
        {
            std::lock_guard<std::mutex> hold(c.m_socketLock);
            if (c.m_fd == static_cast<int>(fd))
                c.m_fd = -1;
        }
        return originalCloseSocket(s, fd);
    }
    static int ParseHeader(soap *s, const char *key, const char *value) {
        if (key && value && strcasecmp(key, "Set-Cookie") == 0)
            Of(s).m_setCookies.emplace_back(value);
        return originalParseHeader(s, key, value);
    }
};

SOAP_SOCKET (*SoapClientAccess::originalOpen)(soap *, const char *, const char *, int) = nullptr;
int (*SoapClientAccess::originalCloseSocket)(soap *, SOAP_SOCKET) = nullptr;
int (*SoapClientAccess::originalParseHeader)(soap *, const char *, const char *) = nullptr;
int (*SoapClientAccess::originalElementBegin)(soap *, const char *) = nullptr;
size_t (*SoapClientAccess::originalRecv)(soap *, char *, size_t) = nullptr;

namespace {

void InitTls() {
    static std::once_flag once;
    std::call_once(once, [] { soap_ssl_init(); });
}

// The exception for a non-zero status; for a fault the fault code and the fault texts.
CSoapException MakeException(soap *s, int status) {
    std::string text, detail;
    if (status == SOAP_FAULT && s->fault) {
        const SOAP_ENV__Fault *f = s->fault;
        if (f->faultcode && *f->faultcode)
            text = f->faultcode;
        else if (f->SOAP_ENV__Code && f->SOAP_ENV__Code->SOAP_ENV__Value) {
            text = f->SOAP_ENV__Code->SOAP_ENV__Value;
            for (const SOAP_ENV__Code *sub = f->SOAP_ENV__Code->SOAP_ENV__Subcode; sub;
                 sub = sub->SOAP_ENV__Subcode)
                if (sub->SOAP_ENV__Value)
                    text += std::string(" ") + sub->SOAP_ENV__Value;
        }
        AppendFaultText(detail, f->faultstring);
        if (f->SOAP_ENV__Reason)
            AppendFaultText(detail, f->SOAP_ENV__Reason->SOAP_ENV__Text);
    } else {
        // The runtime's own description of a transport or parse failure.
        const char **reason = soap_faultstring(s);
        if (reason && *reason)
            detail = *reason;
    }
    // The runtime reports an HTTP answer without a SOAP message by its HTTP status; the
    // callers know the runtime's HTTP error and a malformed answer instead.
    if (status >= 300 && status < 600)
        return CSoapException(SOAP_HTTP_ERROR, std::move(text),
                              "HTTP " + std::to_string(status) + ": " + detail);
    if (status >= 200 && status < 300)
        return CSoapException(kSoapMalformedResult, std::move(text),
                              "HTTP " + std::to_string(status) + " without a SOAP message");
    return CSoapException(status, std::move(text), std::move(detail));
}

bool IsLoopbackHost(const std::string &host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// The host of an "http://host[:port]/..." address, without the port.
std::string HostOf(const std::string &url, size_t schemeEnd) {
    size_t start = schemeEnd + 3, end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos)
        authority = authority.substr(authority.rfind('@') + 1);
    if (!authority.empty() && authority[0] == '[')
        return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

} // namespace

SoapClient::SoapClient(SoapClientOptions options) : m_options(std::move(options)) {
    InitTls();
    soap_mode io = SOAP_C_UTFSTRING | (m_options.keepAlive ? SOAP_IO_KEEPALIVE : 0);
    m_soap = soap_new2(io, io | SOAP_XML_NOTYPE);
    if (!m_soap)
        return;
    soap_set_namespaces(m_soap, namespaces);
    m_soap->user = this;
    m_soap->socket_flags = MSG_NOSIGNAL; // a peer that hung up is an error, not a signal
    m_soap->connect_timeout = m_options.connectTimeoutSeconds;
    m_soap->send_timeout = m_soap->recv_timeout = m_options.ioTimeoutSeconds;
    unsigned short tls = m_options.verifyPeer ? SOAP_SSL_DEFAULT : SOAP_SSL_NO_AUTHENTICATION;
    soap_ssl_client_context(m_soap, tls, nullptr, nullptr,
                            m_options.caFile.empty() ? nullptr : m_options.caFile.c_str(), "/etc/ssl/certs",
                            nullptr);
    // The runtime's own hooks are the same for every context; they are kept once.
    static std::once_flag kept;
    std::call_once(kept, [this] {
        SoapClientAccess::originalOpen = m_soap->fopen;
        SoapClientAccess::originalCloseSocket = m_soap->fclosesocket;
        SoapClientAccess::originalParseHeader = m_soap->fparsehdr;
        SoapClientAccess::originalElementBegin = m_soap->feltbegin;
        SoapClientAccess::originalRecv = m_soap->frecv;
    });
    m_soap->frecv = SoapClientAccess::Recv;
    m_soap->maxlevel = kMaxResultDepth;
    m_soap->fopen = SoapClientAccess::Open;
    m_soap->fclosesocket = SoapClientAccess::CloseSocket;
    m_soap->fparsehdr = SoapClientAccess::ParseHeader;
    m_soap->feltbegin = SoapClientAccess::ElementBegin;
}

SoapClient::~SoapClient() {
    if (!m_soap)
        return;
    soap_destroy(m_soap);
    soap_end(m_soap);
    soap_free(m_soap);
}

void SoapClient::SetEndpoint(std::string url) {
    if (url != m_endpoint && m_soap)
        soap_closesock(m_soap); // a kept connection belongs to the old endpoint
    m_endpoint = std::move(url);
}

void SoapClient::Cancel() {
    m_cancel = true;
    std::lock_guard<std::mutex> hold(m_socketLock);
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

void SoapClient::BeginCall(const char *response) {
    if (!m_soap)
        throw CSoapException(kSoapNoContext, {}, "no SOAP runtime context");
    m_response = response ? response : "";
    m_inBody = false;
    m_bodyElement.clear();
    m_setCookies.clear();
    m_received = 0;
    m_tooLarge = m_timedOut = false;
    m_prolog.clear();
    m_prologRead = m_envelopeDoctype = false;
    m_deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(std::max(1, m_options.requestSeconds));
    m_extraHeader = m_cookieHeader.empty() ? std::string() : "Cookie: " + m_cookieHeader;
    m_soap->http_extra_header = m_extraHeader.empty() ? nullptr : m_extraHeader.c_str();
}

// Releases what the runtime allocated for the call and throws for a non-zero status. A
// cancelled exchange leaves its connection closed, so that the next call starts clean.
void SoapClient::Check(int status) {
    // An answer cut at a bound may still parse (the runtime takes the end of the stream for
    // the end of the message): the bound decides.
    if (status == SOAP_OK && (m_tooLarge || m_timedOut || m_envelopeDoctype))
        status = SOAP_EOF;
    if (status == SOAP_OK) {
        soap_destroy(m_soap);
        soap_end(m_soap);
        if (!m_response.empty() && m_bodyElement != m_response)
            throw CSoapException(
                kSoapMalformedResult, {},
                "the answer holds " +
                    (m_bodyElement.empty() ? std::string("no element") : "\"" + m_bodyElement + "\"") +
                    " in place of \"" + m_response + "\"");
        return;
    }
    CSoapException e = m_envelopeDoctype ? CSoapException(kSoapMalformedResult, {},
                                                          "the service's answer is refused: a document type "
                                                          "declaration is not allowed in a SOAP message")
                       : m_tooLarge      ? CSoapException(kSoapReplyTooLarge, {},
                                                          "the reply is larger than " +
                                                              std::to_string(m_options.maxReplyBytes >> 20) +
                                                              " MB, the limit set for one reply")
                       : m_timedOut      ? CSoapException(kSoapRequestTimedOut, {},
                                                          "the server did not finish its reply within " +
                                                              std::to_string(m_options.requestSeconds) +
                                                              " seconds, the limit set for one request")
                                         : MakeException(m_soap, status);
    m_cancel = false;
    soap_closesock(m_soap);
    soap_destroy(m_soap);
    soap_end(m_soap);
    throw e;
}

std::string SoapClient::ApplicationUrl() {
    BeginCall("ApplicationUrlResponse");
    std::string result;
    int st = soap_call_ns1__ApplicationUrl(m_soap, m_endpoint.c_str(), nullptr, result);
    Check(st);
    return result;
}

int SoapClient::IsSessionUserActive(const std::string &username) {
    BeginCall("IsSessionUserActiveResponse");
    int active = 0;
    int st = soap_call_ns1__IsSessionUserActive(m_soap, m_endpoint.c_str(), nullptr, kSoapVersion, username,
                                                active);
    Check(st);
    return active;
}

std::string SoapClient::HelpUrl(const std::vector<std::string> &parameters) {
    BeginCall("HelpUrlResponse");
    ns1__ArrayOfString list;
    list.soap = m_soap;
    list.string = parameters;
    std::string result;
    int st = soap_call_ns1__HelpUrl(m_soap, m_endpoint.c_str(), nullptr, &list, result);
    Check(st);
    return result;
}

std::vector<std::string> SoapClient::GetOutputStyles() {
    BeginCall("GetOutputStylesResponse");
    ns1__GetOutputStylesResponse response;
    int st = soap_call_ns1__GetOutputStyles(m_soap, m_endpoint.c_str(), nullptr, kSoapVersion, response);
    bool missing = st == SOAP_OK && !response.GetOutputStylesResult;
    std::vector<std::string> styles;
    if (st == SOAP_OK && response.GetOutputStylesResult)
        styles = response.GetOutputStylesResult->string; // the list belongs to the context
    Check(st);
    if (missing)
        throw CSoapException(kSoapMalformedResult, {}, "the answer holds no list of output styles");
    return styles;
}

std::string SoapClient::SearchLibrary(const std::string &xml) {
    BeginCall("SearchLibraryResponse");
    std::string result;
    int st = soap_call_ns1__SearchLibrary(m_soap, m_endpoint.c_str(), nullptr, kSoapVersion, xml, result);
    Check(st);
    CheckResultDocument(result);
    return result;
}

std::string SoapClient::FormatBibliography(const std::string &xml) {
    BeginCall("FormatBibliographyResponse");
    std::string result;
    int st =
        soap_call_ns1__FormatBibliography(m_soap, m_endpoint.c_str(), nullptr, kSoapVersion, xml, result);
    Check(st);
    CheckResultDocument(result);
    return result;
}

int SoapClient::ExportTravelingLibrary(const std::string &xml) {
    BeginCall("ExportTravelingLibraryResponse");
    int result = 0;
    int st =
        soap_call_ns1__ExportTravelingLibrary(m_soap, m_endpoint.c_str(), nullptr, kSoapVersion, xml, result);
    Check(st);
    return result;
}

// A scan of a result document for what a bounded reader refuses; it keeps nothing of the
// document. A document that is not well-formed passes: its reader says so.
void SoapClient::CheckResultDocument(const std::string &xml) {
    if (xml.empty())
        return;
    vl::xml::XmlHandler ignore;
    vl::xml::XmlReaderOptions options;
    options.encoding = "UTF-8";
    options.maxDepth = kMaxResultDepth;
    vl::xml::XmlReader scan(ignore, options);
    scan.Parse(xml);
    std::string fault;
    if (scan.Refusal() == vl::xml::XmlRefusal::kTooDeep)
        fault = "its elements nest more than " + std::to_string(kMaxResultDepth) + " deep";
    else if (scan.Refusal() == vl::xml::XmlRefusal::kUndeclaredEntity)
        fault = "it refers to an entity it does not declare";
    else if (scan.Refused())
        fault = "its document type declaration declares entities";
    if (!fault.empty())
        throw CSoapException(kSoapMalformedResult, {}, "the service's answer is refused: " + fault);
}

std::string SoapClient::HttpGet(const std::string &url) {
    BeginCall();
    std::string address = url;
    for (int attempt = 0; attempt < 10; ++attempt) {
        int st = soap_GET(m_soap, address.c_str(), nullptr);
        if (st == SOAP_OK)
            st = soap_begin_recv(m_soap);
        if (st == 301 || st == 302 || st == 303 || st == 307) {
            std::string next = m_soap->endpoint;
            soap_end_recv(m_soap);
            soap_closesock(m_soap);
            if (next.empty() || next == address)
                Check(st);
            address = next;
            continue;
        }
        if (st != SOAP_OK)
            Check(st);
        return ReceiveBody();
    }
    Check(SOAP_HTTP_ERROR); // too many redirects
    return {};
}

std::string SoapClient::HttpPostForm(const std::string &url, const std::string &body) {
    size_t scheme = url.find("://");
    std::string kind = scheme == std::string::npos ? std::string() : url.substr(0, scheme);
    for (char &c : kind)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool allowed =
        kind == "https" || (kind == "http" && m_plainLoopback && IsLoopbackHost(HostOf(url, scheme)));
    if (!allowed)
        throw CSoapException(kSoapInsecureAddress, {}, "credentials are only sent over https");
    BeginCall();
    soap_mode saved = m_soap->omode;
    // Stored output, so that the form goes out with its Content-Length.
    m_soap->omode = (m_soap->omode & ~SOAP_IO) | SOAP_IO_STORE;
    int st = soap_POST(m_soap, url.c_str(), nullptr, "application/x-www-form-urlencoded");
    if (st == SOAP_OK)
        st = soap_send_raw(m_soap, body.data(), body.size());
    if (st == SOAP_OK)
        st = soap_end_send(m_soap);
    m_soap->omode = saved;
    if (st == SOAP_OK)
        st = soap_begin_recv(m_soap);
    if (st != SOAP_OK)
        Check(st);
    return ReceiveBody();
}

std::string SoapClient::ReceiveBody() {
    size_t length = 0;
    const char *body = soap_http_get_body(m_soap, &length);
    std::string text = body ? std::string(body, length) : std::string();
    const int st = soap_end_recv(m_soap);
    soap_closesock(m_soap);
    Check(st);
    return text;
}

} // namespace penroost
