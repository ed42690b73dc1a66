// The process-wide web session. Jobs run on the SOAP thread and share nothing with the
// caller's frame: inputs are copied in, results come back through shared holders, so a
// caller that stops waiting after a cancel leaves nothing dangling.
#include "WebSession.h"

#include "VlCodePage.h"
#include "WebAddress.h"
#include "WebLogin.h"
#include "WebPrefs.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <strings.h>
#include <type_traits>

namespace penroost {

namespace {

// A domain cookie's domain against a host, at a label boundary.
bool DomainMatches(std::string_view host, std::string_view domain) {
    return !domain.empty() && CSharedCookies::CookieHostMatches(domain, host);
}

std::string Trim(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

constexpr const char kInactiveSession[] = "The Quiverly Web session is not active.";

// One process-wide session: the SOAP thread, its cookie sharing, the endpoint cache (SOAP
// thread only) and the credentials (guarded: the user-interface thread writes them, jobs
// on the SOAP thread read the user name).
class CWebSoapSession : public ISoapLogin {
public:
    explicit CWebSoapSession(WebSessionOptions options) : m_options(std::move(options)) {
        auto jar = std::make_unique<CCookieJar>();
        m_jar = jar.get();
        m_cookies = std::make_unique<CSharedCookies>(std::move(jar));
        SoapThreadOptions thread = m_options.thread;
        // The bounds of an answer from the settings, unless the caller gave its own.
        const SoapClientOptions defaults;
        CWebServicePrefs prefs;
        if (thread.client.maxReplyBytes == defaults.maxReplyBytes && prefs.MaxReplyMB.GetValue() > 0)
            thread.client.maxReplyBytes = size_t(prefs.MaxReplyMB.GetValue()) << 20;
        if (thread.client.requestSeconds == defaults.requestSeconds && prefs.RequestSeconds.GetValue() > 0)
            thread.client.requestSeconds = prefs.RequestSeconds.GetValue();
        auto before = thread.beforeJob, after = thread.afterJob;
        thread.beforeJob = [this, before](SoapClient &c) {
            m_cookies->ImportSharedSession();
            if (before)
                before(c);
        };
        thread.afterJob = [this, after](SoapClient &c) {
            if (after)
                after(c);
            m_cookies->ExportSharedSession();
        };
        m_thread = std::make_unique<SoapThread>(std::move(thread));
    }
    ~CWebSoapSession() override {
        m_thread.reset(); // joins: nothing uses the cookies afterwards
        m_cookies.reset();
    }

    // --- ISoapLogin ---
    SoapCredentials Current() override {
        std::lock_guard<std::mutex> hold(m_credentialsLock);
        return m_credentials;
    }
    bool Ask(SoapCredentials &credentials) override {
        if (!ShowLoginDialog(credentials.password, credentials.user))
            return false;
        SetCredentials(credentials);
        CWebServicePrefs prefs;
        if (prefs.UserCredentials.GetValue()) {
            prefs.EmailAddress.SetValue(vl::os::Utf8ToWide(credentials.user));
            prefs.UserPassword.SetValue(vl::os::Utf8ToWide(credentials.password)); // not kept without a key
        }
        return true;
    }
    void SignIn(SoapClient &client, const SoapCredentials &credentials) override {
        if (credentials.user.empty())
            return; // nothing to send; the call meets the invalid session again
        EnsureEndpoint(client);
        const std::string application =
            Exchange(client, client.Endpoint(), [&] { return client.ApplicationUrl(); });
        if (!IsBrowsableUrl(application))
            throw CSoapException(kSoapMalformedResult, {}, "the service named no usable application address");
        client.AllowPlainHttpLoopback(m_options.allowPlainHttpLoopback);
        const std::string body = "func=slogin&username=" + UrlEncode(credentials.user) +
                                 "&password=" + UrlEncode(credentials.password) + "&";
        Exchange(client, application, [&] { return client.HttpPostForm(application, body); });
    }

    void SetCredentials(const SoapCredentials &credentials) {
        std::lock_guard<std::mutex> hold(m_credentialsLock);
        m_credentials = credentials;
    }

    // Runs a job of the type through the progress window, with the address in effect.
    void Run(int type, const SoapThread::Job &job, bool withLogin) {
        {
            std::lock_guard<std::mutex> hold(m_credentialsLock);
            m_address = WebServerAddress();
        }
        std::unique_ptr<ISoapProgress> progress =
            m_options.makeProgress ? m_options.makeProgress() : std::make_unique<CSoapProgress>();
        m_thread->Call(type, job, *progress, withLogin ? this : nullptr);
    }

    // The session check of the operations that need a signed-in user: the remembered
    // credentials are taken into memory first when the user lets them be remembered.
    void LoadRememberedCredentials() {
        CWebServicePrefs prefs;
        if (!prefs.UserCredentials.GetValue())
            return;
        SetCredentials({vl::os::WideToUtf8(prefs.EmailAddress.GetValue()),
                        vl::os::WideToUtf8(prefs.UserPassword.GetValue())});
    }
    // On the SOAP thread: fails with an invalid-session fault when the user is not active,
    // so the call loop signs in and runs the job again.
    void CheckSession(SoapClient &client) {
        EnsureEndpoint(client);
        const std::string user = Current().user;
        const int active =
            Exchange(client, client.Endpoint(), [&] { return client.IsSessionUserActive(user); });
        if (active == 0)
            throw CSoapException(kSoapFault, kInvalidSessionFault, kInactiveSession);
    }

    // On the SOAP thread: the endpoint for the current server address.
    void EnsureEndpoint(SoapClient &client) {
        const std::string address = Address();
        if (address == m_cachedAddress && !m_endpoint.empty()) {
            client.SetEndpoint(m_endpoint);
            return;
        }
        m_cachedAddress = address;
        m_endpoint.clear();
        client.SetEndpoint({});
        std::string descriptionUrl;
        if (!BuildServiceUrl(address, kServiceDescriptionPath, descriptionUrl))
            throw CSoapException(-1, {}, "the server address cannot be used: " + address);
        const std::string description =
            Exchange(client, descriptionUrl, [&] { return client.HttpGet(descriptionUrl); });
        if (description.empty())
            throw CSoapException(kSoapNoEndpoint, {}, "the service description is empty");
        std::string endpoint = EndpointFromServiceDescription(description);
        endpoint = endpoint.substr(0, endpoint.find('\n')); // several: the first
        UrlParts parts;
        if (endpoint.empty() || !SplitUrl(endpoint, parts))
            throw CSoapException(kSoapNoEndpoint, {}, "the service description names no endpoint");
        m_endpoint = endpoint;
        client.SetEndpoint(m_endpoint);
    }

    // One exchange with the cookies of its address sent and the answer's cookies kept.
    template <class F> std::invoke_result_t<F> Exchange(SoapClient &client, const std::string &url, F &&f) {
        client.SetCookieHeader(m_jar->GetCookie(url));
        try {
            auto result = f();
            m_jar->AbsorbSetCookies(url, client.ReceivedSetCookies());
            return result;
        } catch (const CSoapException &) {
            m_jar->AbsorbSetCookies(url, client.ReceivedSetCookies());
            throw;
        }
    }

    std::string Address() {
        std::lock_guard<std::mutex> hold(m_credentialsLock);
        return m_address;
    }

    std::vector<std::string> m_styles; // user-interface thread

private:
    WebSessionOptions m_options;
    CCookieJar *m_jar = nullptr; // owned by m_cookies
    std::unique_ptr<CSharedCookies> m_cookies;
    std::unique_ptr<SoapThread> m_thread;
    std::mutex m_credentialsLock;
    SoapCredentials m_credentials;
    std::string m_address;
    std::string m_cachedAddress, m_endpoint; // SOAP thread
};

WebSessionOptions &PendingOptions() {
    static WebSessionOptions options;
    return options;
}

std::unique_ptr<CWebSoapSession> &SessionSlot() {
    static std::unique_ptr<CWebSoapSession> session;
    return session;
}

CWebSoapSession &Session() {
    EnsureWebSoapServer();
    return *SessionSlot();
}

// An operation after a check of the session or of the endpoint alone: the check and the
// call in one job, so that a sign-in in between runs both again.
template <class R, class Op> R CallAfter(void (CWebSoapSession::*check)(SoapClient &), int type, Op op) {
    CWebSoapSession &s = Session();
    auto result = std::make_shared<R>();
    s.Run(
        type,
        [&s, check, result, op](SoapClient &client) {
            (s.*check)(client);
            *result = s.Exchange(client, client.Endpoint(), [&] { return op(client); });
        },
        true);
    return *result;
}

// A session-checked operation, with the remembered address and password.
template <class R, class Op> R CheckedCall(int type, Op op) {
    Session().LoadRememberedCredentials();
    return CallAfter<R>(&CWebSoapSession::CheckSession, type, op);
}

} // namespace

// --- the cookie jar ---

std::string CCookieJar::GetCookie(const std::string &address) {
    const std::string host = GetUrlHostName(address);
    std::string out;
    for (const Cookie &c : m_cookies) {
        if (c.value.empty())
            continue;
        const bool match =
            c.hostOnly ? ::strcasecmp(c.domain.c_str(), host.c_str()) == 0 : DomainMatches(host, c.domain);
        if (match)
            out += (out.empty() ? "" : "; ") + c.name + "=" + c.value;
    }
    return out;
}

void CCookieJar::SetCookie(const std::string &address, const std::string &name, const std::string &value) {
    const std::string host = GetUrlHostName(address);
    if (host.empty() || name.empty())
        return;
    for (Cookie &c : m_cookies)
        if (c.name == name && c.hostOnly && ::strcasecmp(c.domain.c_str(), host.c_str()) == 0) {
            c.value = value;
            return;
        }
    m_cookies.push_back({name, value, host, true});
}

void CCookieJar::AbsorbSetCookies(const std::string &address, const std::vector<std::string> &headers) {
    const std::string host = GetUrlHostName(address);
    if (host.empty())
        return;
    for (const std::string &header : headers) {
        std::string rest = header;
        std::string pair;
        if (!CSharedCookies::NextToken(rest, pair))
            continue;
        const size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        Cookie cookie{Trim(pair.substr(0, eq)), Trim(pair.substr(eq + 1)), host, true};
        bool expired = false;
        std::string attribute;
        while (CSharedCookies::NextToken(rest, attribute)) {
            const size_t aeq = attribute.find('=');
            const std::string key = Trim(attribute.substr(0, aeq));
            const std::string value =
                aeq == std::string::npos ? std::string() : Trim(attribute.substr(aeq + 1));
            if (::strcasecmp(key.c_str(), "Domain") == 0 && !value.empty()) {
                const std::string domain = value.front() == '.' ? value.substr(1) : value;
                if (!DomainMatches(host, domain) || domain.find('.') == std::string::npos)
                    cookie.name.clear(); // a domain the host does not lie in: refused
                else if (::strcasecmp(domain.c_str(), host.c_str()) != 0) {
                    cookie.domain = domain;
                    cookie.hostOnly = false;
                }
            } else if (::strcasecmp(key.c_str(), "Max-Age") == 0 && std::atol(value.c_str()) <= 0) {
                expired = true;
            }
        }
        if (cookie.name.empty())
            continue;
        std::erase_if(m_cookies, [&cookie](const Cookie &c) {
            return c.name == cookie.name && c.hostOnly == cookie.hostOnly &&
                   ::strcasecmp(c.domain.c_str(), cookie.domain.c_str()) == 0;
        });
        if (!expired && !cookie.value.empty())
            m_cookies.push_back(std::move(cookie));
    }
}

// --- the free functions ---

void SetWebSessionOptions(WebSessionOptions options) {
    PendingOptions() = std::move(options);
}

void EnsureWebSoapServer() {
    if (!SessionSlot())
        SessionSlot() = std::make_unique<CWebSoapSession>(PendingOptions());
}

void ShutdownWebSoapServer() {
    SessionSlot().reset();
}

std::string WebFormatBibliography(const std::string &requestXml) {
    return CheckedCall<std::string>(kCallFormatBibliography,
                                    [requestXml](SoapClient &c) { return c.FormatBibliography(requestXml); });
}

std::string WebSearchLibrary(const std::string &requestXml) {
    return CheckedCall<std::string>(kCallSearchLibrary,
                                    [requestXml](SoapClient &c) { return c.SearchLibrary(requestXml); });
}

int WebExportTravelingLibrary(const std::string &recordsXml) {
    return CheckedCall<int>(kCallExportTravelingLibrary,
                            [recordsXml](SoapClient &c) { return c.ExportTravelingLibrary(recordsXml); });
}

void WebGetOutputStyles(std::vector<std::string> &names) {
    CWebSoapSession &s = Session();
    if (s.m_styles.empty())
        s.m_styles = CheckedCall<std::vector<std::string>>(kCallGetOutputStyles,
                                                           [](SoapClient &c) { return c.GetOutputStyles(); });
    names = s.m_styles;
}

namespace {

// An address the service gives once its endpoint is known (no session check).
template <class Op> std::string EndpointAddress(int type, Op op) {
    return CallAfter<std::string>(&CWebSoapSession::EnsureEndpoint, type, op);
}

std::string ApplicationAddress() {
    return EndpointAddress(kCallApplicationUrl, [](SoapClient &client) { return client.ApplicationUrl(); });
}

} // namespace

void OpenWebHomePage() {
    OpenUrlInBrowser(ApplicationAddress());
}

void OpenWebHelpTopic(int topic) {
    (void)topic; // the service takes no topic in its parameters
    const std::string address = EndpointAddress(kCallHelpUrl, [](SoapClient &client) {
        return client.HelpUrl({kSoapVersion, "1"});
    });
    if (address.empty())
        OpenWebHomePage();
    else
        OpenUrlInBrowser(address);
}

void GetWebServerAddress(std::string &address, std::string &user) {
    address = WebServerAddress();
    user = SessionSlot() ? SessionSlot()->Current().user : std::string();
}

SoapCredentials WebCredentials() {
    return Session().Current();
}

void SetWebCredentials(const SoapCredentials &credentials) {
    Session().SetCredentials(credentials);
}

} // namespace penroost
