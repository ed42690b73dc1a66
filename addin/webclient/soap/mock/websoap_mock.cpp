// websoap_mock: a stand-in for the web edition's SOAP service, built from the same service
// declarations as the client (the generated server skeleton). It answers from a folder of
// recordings and writes every request it gets into a log folder, so tests can check both
// what the client understood and what it sent.
//
//   websoap_mock --recordings DIR --log DIR [--port N] [--public URL]
//
// Prints "port N" on its standard output once it listens on 127.0.0.1. --public is the
// address the service description names as endpoint (default: the scheme and host the
// request came by, so that behind a front server it names the front server).
//
// Recordings, for an operation Op (a "N." prefix before the suffix selects the Nth call of
// Op, e.g. "IsSessionUserActive.1.fault", and wins over the plain name):
//   Op.result   the result: text for the text and xml results, a decimal number for the
//               integer results, one style per line for GetOutputStyles;
//   Op.fault    a fault: the fault code on the first line, the fault string after it;
//   Op.raw      a whole response envelope, sent unchanged (malformed answers);
//   Op.delay    milliseconds to wait before answering.
// Without a recording an operation answers its empty result (IsSessionUserActive: 1).
//   credentials  "user" and "password" lines: every operation but ApplicationUrl then needs
//               the session cookie that a sign-in (a form POST of username and password to
//               "/app") sets, and faults with Server.Authorization.InvalidSession without it.
// GET "/wsdl?service=ztserver" answers the service description, GET "/control/expire" ends
// every session, GET "/app" answers a small home page, GET "/redirect/N" redirects N+1
// times and then to the service description.
//
// Log: "NNNN-Op.http" the raw request (headers and body) and "NNNN-Op.NAME" each part as
// the service read it. Sign-in requests are logged without their body.
#include "soapH.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string g_recordings, g_log, g_public;
int g_port = 0; // the port it listens on
std::mutex g_lock;
std::map<std::string, int> g_calls; // calls per operation
std::set<std::string> g_sessions;
int g_sequence = 0;

bool ReadFile(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

void WriteFile(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Per connection: the raw bytes read for the current request and its cookie header.
struct Exchange {
    std::string raw;
    std::string cookie;
    std::string host;  // the Host header
    std::string proto; // X-Forwarded-Proto of a front server
    std::string op;
    std::map<std::string, std::string> parts;
    bool secret = false; // a sign-in: the body is not logged
};

size_t (*g_originalRecv)(soap *, char *, size_t) = nullptr;
int (*g_originalParseHeader)(soap *, const char *, const char *) = nullptr;

Exchange &Of(soap *s) {
    return *static_cast<Exchange *>(s->user);
}

size_t Recv(soap *s, char *buffer, size_t length) {
    size_t n = g_originalRecv(s, buffer, length);
    Of(s).raw.append(buffer, n);
    return n;
}

int SignIn(soap *s);

int ParseHeader(soap *s, const char *key, const char *value) {
    if (key && value) {
        if (!soap_tag_cmp(key, "Cookie"))
            Of(s).cookie = value;
        if (!soap_tag_cmp(key, "Host"))
            Of(s).host = value;
        if (!soap_tag_cmp(key, "X-Forwarded-Proto"))
            Of(s).proto = value;
        if (!soap_tag_cmp(key, "Content-Type") &&
            (!soap_tag_cmp(value, "application/x-www-form-urlencoded") ||
             !soap_tag_cmp(value, "application/x-www-form-urlencoded;*"))) {
            s->fform = SignIn;
            return s->error = SOAP_FORM;
        }
    }
    return g_originalParseHeader(s, key, value);
}

// Writes the request's log files (before its answer is sent, so a client that has its
// answer finds the log).
void LogRequest(Exchange &x) {
    if (g_log.empty() || x.op.empty())
        return;
    int n;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        n = ++g_sequence;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%04d-", n);
    std::string base = g_log + "/" + prefix + x.op;
    std::string raw = x.raw;
    if (x.secret) {
        size_t end = raw.find("\r\n\r\n");
        raw = raw.substr(0, end == std::string::npos ? raw.size() : end + 4) + "(sign-in body not logged)";
    }
    WriteFile(base + ".http", raw);
    for (const auto &[name, value] : x.parts)
        WriteFile(base + "." + name, value);
}

// The recording for the current call of op with the given suffix.
bool Recording(const std::string &op, int call, const char *suffix, std::string &out) {
    return ReadFile(g_recordings + "/" + op + "." + std::to_string(call) + suffix, out) ||
           ReadFile(g_recordings + "/" + op + suffix, out);
}

// The "credentials" recording, read at every request like the others: whether a session
// is needed, and the user and password that sign in.
bool NeedsSession(std::string *user = nullptr, std::string *password = nullptr) {
    std::string text;
    if (!ReadFile(g_recordings + "/credentials", text))
        return false;
    std::istringstream lines(text);
    std::string u, p;
    std::getline(lines, u);
    std::getline(lines, p);
    if (user)
        *user = u;
    if (password)
        *password = p;
    return true;
}

bool HasSession(soap *s) {
    const std::string &cookie = Of(s).cookie;
    std::lock_guard<std::mutex> hold(g_lock);
    for (const std::string &token : g_sessions)
        if (cookie.find("QVSESSION=" + token) != std::string::npos)
            return true;
    return false;
}

int Fault(soap *s, const std::string &code, const std::string &text) {
    soap_fault(s);
    s->fault->faultcode = soap_strdup(s, code.c_str());
    s->fault->faultstring = soap_strdup(s, text.c_str());
    return SOAP_FAULT;
}

// Common start of every operation: counts the call, records the parts, applies delay,
// fault, raw answer and the session check. Returns -1 to go on with the result in *result.
int Begin(soap *s, const char *op, std::map<std::string, std::string> parts, std::string *result) {
    Exchange &x = Of(s);
    x.op = op;
    x.parts = std::move(parts);
    LogRequest(x); // the request is read whole by now; logged before the answer leaves
    x.op.clear();
    int call;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        call = ++g_calls[op];
    }
    std::string text;
    if (Recording(op, call, ".delay", text))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(text.c_str())));
    if (Recording(op, call, ".raw", text)) {
        s->http_content = "text/xml; charset=utf-8";
        s->count = text.size();
        s->omode = (s->omode & ~SOAP_IO) | SOAP_IO_BUFFER;
        if (soap_response(s, SOAP_FILE) || soap_send_raw(s, text.data(), text.size()) || soap_end_send(s))
            return soap_closesock(s);
        return SOAP_STOP;
    }
    if (Recording(op, call, ".fault", text)) {
        size_t nl = text.find('\n');
        std::string code = text.substr(0, nl), string = nl == std::string::npos ? "" : text.substr(nl + 1);
        while (!string.empty() && (string.back() == '\n' || string.back() == '\r'))
            string.pop_back();
        return Fault(s, code, string);
    }
    if (std::strcmp(op, "ApplicationUrl") != 0 && NeedsSession() && !HasSession(s))
        return Fault(s, "SOAP-ENV:Server.Authorization.InvalidSession", "Your session has expired.");
    if (Recording(op, call, ".result", text))
        *result = text;
    else
        result->clear();
    return -1;
}

std::string Base(soap *s) {
    return "http://127.0.0.1:" + std::to_string(g_port);
}

std::string FormValue(const std::string &body, const std::string &name) {
    size_t at = 0;
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        std::string pair = body.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (pair.compare(0, name.size() + 1, name + "=") == 0) {
            std::string raw = pair.substr(name.size() + 1), out;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '%' && i + 2 < raw.size()) {
                    out += static_cast<char>(std::strtol(raw.substr(i + 1, 2).c_str(), nullptr, 16));
                    i += 2;
                } else {
                    out += raw[i] == '+' ? ' ' : raw[i];
                }
            }
            return out;
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return {};
}

int SendText(soap *s, int kind, const std::string &type, const std::string &text) {
    s->http_content = type.c_str();
    s->count = text.size();
    s->omode = (s->omode & ~SOAP_IO) | SOAP_IO_BUFFER;
    if (soap_response(s, kind) || soap_send_raw(s, text.data(), text.size()) || soap_end_send(s))
        return soap_closesock(s);
    return SOAP_OK;
}

// The sign-in form: username and password; right ones get a session cookie.
int SignIn(soap *s) {
    Exchange &x = Of(s);
    x.op = "SignIn";
    x.secret = true;
    size_t length = 0;
    const char *body = soap_http_get_body(s, &length);
    std::string form = body ? std::string(body, length) : std::string();
    std::string user = FormValue(form, "username"), password = FormValue(form, "password");
    x.parts["username"] = user;
    LogRequest(x);
    x.op.clear();
    std::string header;
    std::string wantUser, wantPassword;
    if (!NeedsSession(&wantUser, &wantPassword) || (user == wantUser && password == wantPassword)) {
        std::string token = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        {
            std::lock_guard<std::mutex> hold(g_lock);
            g_sessions.insert(token);
        }
        header = "Set-Cookie: QVSESSION=" + token + "; Path=/; HttpOnly";
        s->http_extra_header = header.c_str();
    }
    int rc = SendText(s, SOAP_HTML, "text/html", "<html><body>signed in</body></html>");
    s->http_extra_header = nullptr;
    return rc ? rc : SOAP_OK;
}

int Get(soap *s) {
    std::string path = s->path;
    Exchange &x = Of(s);
    if (path == "/wsdl?service=ztserver") {
        // The endpoint as the client reached the service: through a front server its
        // scheme and host.
        std::string location = g_public;
        if (location.empty())
            location = x.host.empty() ? Base(s) + "/soapservices/ztserver"
                                      : (x.proto.empty() ? "http" : x.proto) + "://" + x.host + "/soapservices/ztserver";
        std::string text;
        if (!ReadFile(g_recordings + "/service.wsdl", text))
            text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
                   "xmlns:wsdlsoap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
                   "targetNamespace=\"urn:quiverlyweb/soapservices/ztserver\">\n"
                   " <wsdl:service name=\"ztserver\">\n  <wsdl:port name=\"ztserverSoap\" "
                   "binding=\"ztserverSoapBinding\">\n   <wsdlsoap:address location=\"@LOCATION@\"/>\n"
                   "  </wsdl:port>\n </wsdl:service>\n</wsdl:definitions>\n";
        size_t at = text.find("@LOCATION@");
        if (at != std::string::npos)
            text.replace(at, 10, location);
        x.op = "GetWsdl";
        LogRequest(x);
        x.op.clear();
        int rc = SendText(s, SOAP_FILE, "text/xml; charset=utf-8", text);
        return rc ? rc : SOAP_OK;
    }
    if (path == "/control/expire") {
        {
            std::lock_guard<std::mutex> hold(g_lock);
            g_sessions.clear();
        }
        return SendText(s, SOAP_HTML, "text/plain", "expired\n");
    }
    if (path.compare(0, 10, "/redirect/") == 0) {
        // "/redirect/N" sends the client on N more times before the service description.
        int n = std::atoi(path.c_str() + 10);
        std::string header = "Location: " + Base(s) + (n > 0 ? "/redirect/" + std::to_string(n - 1) : "/wsdl?service=ztserver");
        s->http_extra_header = header.c_str();
        int rc = soap_send_empty_response(s, 302);
        s->http_extra_header = nullptr;
        return rc;
    }
    if (path.compare(0, 4, "/app") == 0)
        return SendText(s, SOAP_HTML, "text/html", "<html><body>home</body></html>");
    return soap_send_empty_response(s, 404);
}

void Serve(soap *s) {
    Exchange x;
    s->user = &x;
    s->fget = Get;
    s->frecv = Recv;
    s->fparsehdr = ParseHeader;
    // One request after another on a kept connection; each is logged after its answer.
    for (;;) {
        x = Exchange();
        if (soap_begin_serve(s)) {
            if (s->error >= SOAP_STOP) {
                soap_destroy(s);
                soap_end(s);
                if (s->keep_alive)
                    continue;
                break;
            }
            if (s->error != SOAP_EOF)
                soap_send_fault(s);
            break;
        }
        int rc = soap_serve_request(s);
        if (rc && rc < SOAP_STOP)
            soap_send_fault(s);
        soap_destroy(s);
        soap_end(s);
        if (rc && rc < SOAP_STOP)
            break;
        if (!s->keep_alive)
            break;
    }
    soap_destroy(s);
    soap_end(s);
    soap_free(s);
}

} // namespace

// The operations.
int ns1__ApplicationUrl(soap *s, std::string &result) {
    int rc = Begin(s, "ApplicationUrl", {}, &result);
    if (rc == -1 && result.empty())
        result = Base(s) + "/app";
    return rc == -1 ? SOAP_OK : rc;
}

int ns1__IsSessionUserActive(soap *s, std::string version, std::string username, int &active) {
    std::string text;
    int rc = Begin(s, "IsSessionUserActive", {{"version", version}, {"username", username}}, &text);
    active = text.empty() ? 1 : std::atoi(text.c_str());
    return rc == -1 ? SOAP_OK : rc;
}

int ns1__HelpUrl(soap *s, ns1__ArrayOfString *parameters, std::string &result) {
    std::string list;
    if (parameters)
        for (const std::string &p : parameters->string)
            list += p + "\n";
    int rc = Begin(s, "HelpUrl", {{"parameters", list}}, &result);
    return rc == -1 ? SOAP_OK : rc;
}

int ns1__GetOutputStyles(soap *s, std::string version, ns1__GetOutputStylesResponse &response) {
    std::string text;
    int rc = Begin(s, "GetOutputStyles", {{"version", version}}, &text);
    if (rc != -1)
        return rc;
    response.GetOutputStylesResult = soap_new_ns1__ArrayOfString(s);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            response.GetOutputStylesResult->string.push_back(line);
    return SOAP_OK;
}

int ns1__SearchLibrary(soap *s, std::string version, std::string xml, std::string &result) {
    int rc = Begin(s, "SearchLibrary", {{"version", version}, {"xml", xml}}, &result);
    return rc == -1 ? SOAP_OK : rc;
}

int ns1__FormatBibliography(soap *s, std::string version, std::string xml, std::string &result) {
    int rc = Begin(s, "FormatBibliography", {{"version", version}, {"xml", xml}}, &result);
    return rc == -1 ? SOAP_OK : rc;
}

int ns1__ExportTravelingLibrary(soap *s, std::string version, std::string xml, int &result) {
    std::string text;
    int rc = Begin(s, "ExportTravelingLibrary", {{"version", version}, {"xml", xml}}, &text);
    result = std::atoi(text.c_str());
    return rc == -1 ? SOAP_OK : rc;
}

int main(int argc, char **argv) {
    std::signal(SIGPIPE, SIG_IGN); // a client that hung up ends its connection only
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--recordings")
            g_recordings = argv[i + 1];
        else if (a == "--log")
            g_log = argv[i + 1];
        else if (a == "--port")
            port = std::atoi(argv[i + 1]);
        else if (a == "--public")
            g_public = argv[i + 1];
    }
    soap *master = soap_new2(SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE, SOAP_C_UTFSTRING | SOAP_IO_KEEPALIVE | SOAP_XML_NOTYPE);
    soap_set_namespaces(master, namespaces);
    master->bind_flags = SO_REUSEADDR;
    master->send_timeout = master->recv_timeout = 60;
    if (!soap_valid_socket(soap_bind(master, "127.0.0.1", port, 64))) {
        soap_print_fault(master, stderr);
        return 1;
    }
    g_originalRecv = master->frecv;
    g_originalParseHeader = master->fparsehdr;
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (::getsockname(master->master, reinterpret_cast<sockaddr *>(&bound), &size) == 0)
        port = ntohs(bound.sin_port);
    g_port = port;
    std::printf("port %d\n", port);
    std::fflush(stdout);
    for (;;) {
        if (!soap_valid_socket(soap_accept(master)))
            continue;
        soap *copy = soap_copy(master);
        if (!copy) {
            soap_force_closesock(master);
            continue;
        }
        std::thread(Serve, copy).detach();
    }
}
