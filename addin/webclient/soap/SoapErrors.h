// SoapErrors.h: the status codes a web-service call ends with. The SOAP runtime's own codes
// pass through unchanged (the values are gSOAP's); the add-in's own codes start at 10000.
#pragma once

namespace penroost {

enum SoapError : int {
    kSoapOk = 0,
    kSoapClientFault = 1,          // the request could not be formed or sent
    kSoapMustUnderstand = 8,       // a header entry marked must-understand arrived
    kSoapFault = 12,               // the service answered with "SOAP-ENV:Fault"
    kSoapNoMethod = 13,            // the service has no such operation
    kSoapNoContext = 20,           // the binding has no runtime context: nothing was sent
    kSoapTcpError = 28,            // connect, send or receive failed (a cancel ends here too)
    kSoapHttpError = 29,           // an HTTP status other than 200 without a SOAP body
    kSoapSslError = 30,            // TLS handshake or certificate check failed
    kSoapNoEndpoint = 39,          // the service description was empty or named no endpoint
    kSoapCancelled = 10000,        // the user cancelled the wait
    kSoapLoginCancelled = 10001,   // the user cancelled the login dialog
    kSoapUnavailable = 10002,      // the service does not offer this
    kSoapThreadNotStarted = 10003, // the SOAP thread did not start; nothing was sent
    kSoapMalformedResult = 10004,  // the service's answer lacks the result or is not usable
    kSoapShuttingDown = 10005,     // the SOAP thread is stopping; the call was not made
    kSoapInsecureAddress = 10006,  // credentials would travel over plain http or in a query
    kSoapReplyTooLarge = 10007,    // the answer passed the size set for one reply
    kSoapRequestTimedOut = 10008,  // the answer did not end within the time set for one request
};

// The fault code text that marks an expired or unknown login.
inline constexpr const char *kInvalidSessionFault = "Server.Authorization.InvalidSession";

} // namespace penroost
