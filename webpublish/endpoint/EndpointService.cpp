// One request of the public web service: checks of the caller, the body, the reply.
#include "EndpointService.h"

#include "TreeWriters.h"
#include "WPFolders.h"
#include "WPStores.h"
#include "WireXml.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <fstream>
#include <strings.h>

namespace vl::wpendpoint {

namespace {

// An unset variable and one set to nothing both come back as empty text, so callers test with
// empty() alone. The null check matters because a std::string cannot be built from a null pointer.
std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The length counts the bytes of the finished reply, so the body has to be complete before this is
// called. The blank line at the end closes the CGI header; whatever the caller appends is the
// body.
std::string Header(std::string_view status, std::string_view type, size_t length) {
    std::string out = "Status: " + std::string(status) + "\r\nServer: gSOAP/2.7\r\nContent-Type: ";
    out += type;
    out += "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    return out;
}

// The newline is added before the length is taken, so Content-Length includes it.
std::string PlainReply(std::string_view status, std::string_view text) {
    std::string body = std::string(text) + "\n";
    return Header(status, "text/plain; charset=utf-8", body.size()) + body;
}

// A whole HTTP request on the input (the program run without a web server in front):
// its header lines are skipped; nothing in them is used.
std::string_view SkipHttpHeader(std::string_view input) {
    // Leading white space is skipped for the test alone; input that already starts with markup or
    // a UTF-8 byte order mark is returned whole.
    size_t i = 0;
    while (i < input.size() && (input[i] == ' ' || input[i] == '\t' || input[i] == '\r' || input[i] == '\n'))
        ++i;
    if (i >= input.size() || input[i] == '<' || input.substr(i, 3) == "\xEF\xBB\xBF")
        return input;
    // The header ends at the first empty line, looked for with CRLF first and then with bare LF.
    // Input with neither goes on unchanged and is left to the XML parser to refuse.
    size_t end = input.find("\r\n\r\n");
    if (end != std::string_view::npos)
        return input.substr(end + 4);
    end = input.find("\n\n");
    return end == std::string_view::npos ? input : input.substr(end + 2);
}

// The description as shipped (VLWPService.wsdl beside this file), made a string at build time.
constexpr char kServiceDescriptionText[] =
#include "VLWPServiceWsdl.inc"
    ;
constexpr char kAddressMarker[] = "@SERVICE_ADDRESS@";

// An attribute value: the markup characters escaped, control characters (which have no place
// in an address) left out.
std::string AttributeText(std::string_view text) {
    std::string kept;
    // The cast keeps UTF-8 text whole: where char is signed, bytes from 0x80 up would be negative
    // and dropped as control characters.
    for (char c : text)
        if ((unsigned char)c >= 0x20)
            kept += c;
    return wpwire::EscapeXml(kept);
}

// The method is compared in exact case, the query in any case. The query must be that one word and
// nothing more; otherwise the request goes on to the body.
bool AsksForDescription(const CgiEnvironment &env) {
    return (env.requestMethod == "GET" || env.requestMethod == "HEAD") &&
           strcasecmp(env.queryString.c_str(), "wsdl") == 0;
}

} // namespace

std::string ServiceDescription(const std::string &address) {
    std::string text = kServiceDescriptionText;
    const std::string value = AttributeText(address);
    // The search resumes behind the inserted value, so an address that itself contains the marker
    // cannot make the loop run forever. The marker's size less one leaves out its closing null.
    for (size_t at = text.find(kAddressMarker); at != std::string::npos;
         at = text.find(kAddressMarker, at + value.size()))
        text.replace(at, sizeof kAddressMarker - 1, value);
    return text;
}

std::string ServiceAddress(const CgiEnvironment &env) {
    std::string host = env.httpHost;
    if (host.empty())
        host = "localhost" + (env.serverPort.empty() ? std::string() : ":" + env.serverPort);
    std::string path = env.scriptName.empty() ? std::string("/vlwp") : env.scriptName;
    return std::string(env.https ? "https://" : "http://") + host + path;
}

// The authentication file is left empty here, which makes ServeCgi look up the file of the
// instance's own port.
CgiEnvironment CgiEnvironment::FromProcess() {
    CgiEnvironment e;
    e.instance = Env("VLWP_INSTANCE");
    e.serverPort = Env("SERVER_PORT");
    e.remoteAddress = Env("REMOTE_ADDR");
    e.contentLength = Env("CONTENT_LENGTH");
    e.requestMethod = Env("REQUEST_METHOD");
    e.queryString = Env("QUERY_STRING");
    e.httpHost = Env("HTTP_HOST");
    e.scriptName = Env("SCRIPT_NAME");
    e.https = strcasecmp(Env("HTTPS").c_str(), "on") == 0;
    return e;
}

std::string InstancePort(const CgiEnvironment &env) {
    if (!env.instance.empty())
        return env.instance;
    if (!env.serverPort.empty())
        return env.serverPort;
    return "80";
}

// Empty when the tree has no configuration folder; ServeCgi then refuses remote callers just as if
// authentication were on.
std::string WsdlAuthFile(const std::string &port) {
    std::string conf = webpublish::IsSharedPort(port) ? webpublish::SharedTreeSub(webpublish::kConf)
                                                      : webpublish::UserTreeSub(webpublish::kConf);
    return conf.empty() ? std::string() : conf + "/" + webpublish::kWsdlAuthConf;
}

bool WsdlAuthenticationOn(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return true;
    std::string line;
    std::getline(in, line);
    // Trailing blanks and a CR are dropped so that a file with Windows line ends still matches.
    // Leading blanks or other spacing inside the line do not match and leave authentication on, as
    // does an empty file.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line != "PerlSetVar WSDL_AUTH \"0\"";
}

bool IsLocalAddress(const std::string &address) {
    if (address.empty() || address == "::1")
        return true;
    std::string v4 = address;
    if (v4.rfind("::ffff:", 0) == 0)
        v4 = v4.substr(7);
    in_addr a{};
    if (inet_pton(AF_INET, v4.c_str(), &a) != 1)
        return false;
    return (ntohl(a.s_addr) >> 24) == 127;
}

std::string ServeBody(std::string_view input, const std::string &port, const SoapCall &call) {
    WireRequest request = ReadRequest(SkipHttpHeader(input));
    std::string xml;
    const WireFault *fault = request.fault ? &*request.fault : nullptr;
    // The thrown fault is copied here because the caught object ends with its handler, while the
    // pointer is used further down.
    WireFault raised;
    if (!fault) {
        try {
            std::string body = RunOperation(request.operation, request.value, port, call);
            xml = WriteResponse(request.context, request.operation, body);
        } catch (const WireFault &f) {
            raised = f;
            fault = &raised;
        }
    }
    bool v12 = request.context.version == SoapVersion::V12;
    std::string_view type = v12 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8";
    if (!fault)
        return Header("200 OK", type, xml.size()) + xml;
    xml = WriteFault(request.context, *fault);
    // A SOAP 1.2 fault blamed on the sender goes out as 400; other faults, and every SOAP 1.1
    // fault, go out as 500, as the SOAP 1.1 HTTP binding asks.
    bool sender = v12 && fault->code == kClient;
    return Header(sender ? "400 Bad Request" : "500 Internal Server Error", type, xml.size()) + xml;
}

std::string ServeCgi(const CgiEnvironment &env, const BodyReader &read, const SoapCall &call) {
    std::string port = InstancePort(env);
    // This check comes before the description and before the body is read, so a refused caller
    // gets neither.
    if (!IsLocalAddress(env.remoteAddress)) {
        std::string file = env.wsdlAuthFile.empty() ? WsdlAuthFile(port) : env.wsdlAuthFile;
        if (file.empty() || WsdlAuthenticationOn(file))
            return PlainReply("403 Forbidden", "This service answers local clients only.");
    }
    if (AsksForDescription(env)) {
        std::string description = ServiceDescription(ServiceAddress(env));
        std::string header = Header("200 OK", "text/xml; charset=utf-8", description.size());
        // HEAD still reports the length of the description a GET would return.
        return env.requestMethod == "HEAD" ? header : header + description;
    }
    size_t expected = 0;
    if (!env.contentLength.empty()) {
        char *end = nullptr;
        unsigned long long n = std::strtoull(env.contentLength.c_str(), &end, 10);
        // Trailing text after the number is refused. A number too big for the type comes back as
        // its maximum and so exceeds the cap too; 8388608 bytes still pass, 8388609 do not.
        if (*end != '\0' || n > kMaxRequestBytes)
            return PlainReply("413 Request Entity Too Large", "The request is too large.");
        expected = size_t(n);
    }
    std::string body;
    // The cap is handed over along with the expected size, which stays 0 when no length was sent,
    // so the reader has a limit of its own to hold to.
    if (!read(expected, kMaxRequestBytes, body))
        return PlainReply("413 Request Entity Too Large", "The request is too large.");
    return ServeBody(body, port, call);
}

} // namespace vl::wpendpoint
