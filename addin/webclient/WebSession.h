// The web edition's session as the web-edition server uses it: one process-wide SOAP
// thread with its client, the endpoint found from the service description, the shared
// session cookies around every call, the credentials in memory and the sign-in, and the
// style list fetched once. The free functions below are the whole interface; each runs on
// the user-interface thread, waits through the SOAP progress window and throws
// CSoapException.
//
// Safety: the e-mail address and password travel only in the body of an HTTPS POST
// (never in a query, never over plain http, never logged). A session check that answers
// "not active" is handled as an expired login (sign-in, then the call again), not skipped.
#pragma once

#include "SharedCookies.h"
#include "SoapThread.h"

#include <memory>
#include <string>
#include <vector>

namespace penroost {

// Thrown when the service description names more than one endpoint.
inline constexpr const char kMultipleEndpoints[] = "the service description names more than one endpoint";

// A cookie store in memory, as the transport keeps it for the SOAP thread: cookies belong
// to a host, or to a domain that the answering host lies in (at a label boundary).
class CCookieJar : public ICookieManager {
public:
    std::string GetCookie(const std::string &address) override;
    void SetCookie(const std::string &address, const std::string &name, const std::string &value) override;
    // The "Set-Cookie" values of an answer from `address`. A Domain attribute is kept only
    // when the host lies in that domain; an empty value or a past Max-Age removes the cookie.
    void AbsorbSetCookies(const std::string &address, const std::vector<std::string> &headers);

private:
    struct Cookie {
        std::string name, value, domain;
        bool hostOnly = true;
    };
    std::vector<Cookie> m_cookies;
};

// How the session is made; tests point it at the mock service.
struct WebSessionOptions {
    SoapThreadOptions thread;
    // Sign-in over http to a loopback address (local tests only).
    bool allowPlainHttpLoopback = false;
    // The waiting thread's progress; null: the add-in's SOAP progress window.
    std::function<std::unique_ptr<ISoapProgress>()> makeProgress;
};
// Takes effect at the next EnsureWebSoapServer after ShutdownWebSoapServer.
void SetWebSessionOptions(WebSessionOptions options);

// Creates the process-wide session once.
void EnsureWebSoapServer();
// Ends it (the add-in unloading; tests between cases): the thread is stopped and joined,
// the shared session is reset when this was the last client. The credentials in memory
// and the style cache go with it.
void ShutdownWebSoapServer();

std::string WebFormatBibliography(const std::string &requestXml);
std::string WebSearchLibrary(const std::string &requestXml);
// The service's integer answer.
int WebExportTravelingLibrary(const std::string &recordsXml);
// The style names, fetched on first need and kept for the process (an empty answer is
// asked again next time).
void WebGetOutputStyles(std::vector<std::string> &names);
void OpenWebHomePage();
// An empty help address opens the home page instead.
void OpenWebHelpTopic(int topic);
// "Server Address" and the user name in memory (UTF-8).
void GetWebServerAddress(std::string &address, std::string &user);

// The user name and password the session holds (tests; the login dialog's start values).
SoapCredentials WebCredentials();
void SetWebCredentials(const SoapCredentials &credentials);

} // namespace penroost
