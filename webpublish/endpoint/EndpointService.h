// EndpointService.h: one run of the public web service under the web server (CGI): the
// request body on standard input, the reply with its CGI header lines on standard output.
//
// The instance (the port text that tells the program which settings store applies) comes
// from the server's environment: VLWP_INSTANCE when the server's configuration sets it,
// else SERVER_PORT, else "80"; never from the request. While the instance's
// "WSDLAuth.conf" keeps WSDL authentication on (a missing file means on), only local
// clients are served; others get 403. A body above the cap gets 413 and is not read.
// "GET /vlwp?wsdl" answers the service description, its address the one it was asked at.
#pragma once

#include "EndpointOps.h"

#include <cstddef>
#include <functional>
#include <string>

namespace vl::wpendpoint {

// The largest request body served.
inline constexpr size_t kMaxRequestBytes = 8u << 20;

// The CGI environment the run looks at.
struct CgiEnvironment {
    std::string instance;      // VLWP_INSTANCE
    std::string serverPort;    // SERVER_PORT
    std::string remoteAddress; // REMOTE_ADDR; empty when not run by a web server
    std::string contentLength; // CONTENT_LENGTH
    std::string requestMethod; // REQUEST_METHOD
    std::string queryString;   // QUERY_STRING
    std::string httpHost;      // HTTP_HOST (as the client sent it)
    std::string scriptName;    // SCRIPT_NAME
    bool https = false;        // HTTPS is "on"
    // The "WSDLAuth.conf" that applies; empty: the instance's own (see WsdlAuthFile).
    std::string wsdlAuthFile;

    static CgiEnvironment FromProcess();
};

// The port text of the request.
std::string InstancePort(const CgiEnvironment &env);
// The instance's "WSDLAuth.conf": the shared tree's when the port is the machine-wide
// service's, else the user tree's.
std::string WsdlAuthFile(const std::string &port);
// On unless the file's first line is exactly PerlSetVar WSDL_AUTH "0".
bool WsdlAuthenticationOn(const std::string &file);
// 127.0.0.0/8, ::1 and their IPv4-mapped form; an empty address (no web server) is local.
bool IsLocalAddress(const std::string &address);

// The service description with its address set to `address` (XML-escaped here).
std::string ServiceDescription(const std::string &address);
// The address a client reached the service at: scheme, host and script path.
std::string ServiceAddress(const CgiEnvironment &env);

// Reads the body: false (and nothing read past the cap) when it is larger than the cap.
using BodyReader = std::function<bool(size_t expected, size_t cap, std::string &body)>;

// Serves one request and answers the whole CGI output (header lines and reply).
std::string ServeCgi(const CgiEnvironment &env, const BodyReader &read, const SoapCall &call);
// Serves a request body already read (the message layer and the operation).
std::string ServeBody(std::string_view input, const std::string &port, const SoapCall &call);

// Calls "SoapHandler" on the program's request object in the running-object table.
std::string CallRunningHandler(const std::string &envelope, const std::string &port);

} // namespace vl::wpendpoint
