// Address helpers of the web-edition client. Addresses are split by hand: the client only
// ever needs the scheme, the host, the port and the rest.
#include "WebAddress.h"

#include "VlCodePage.h"
#include "VlSpawn.h"
#include "XmlDocument.h"

#include <cctype>

namespace penroost {

namespace {

// Splits, builds and encodes web addresses, and opens them in the browser. SplitUrl is the base:
// building a service address, finding a host name and judging whether an address may be shown all
// go through it, so they accept the same schemes and hosts. OpenUrlInBrowser lets only such judged
// addresses reach the launcher, a replaceable function that is the one piece of shared state here.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returned by reference so that SetBrowserLauncher can assign to the same object that
// OpenUrlInBrowser calls.
BrowserLauncher &Launcher() {
    static BrowserLauncher launcher;
    return launcher;
}

} // namespace

bool SplitUrl(std::string_view address, UrlParts &parts) {
    // Cleared first and filled only at the end, so a failed split leaves all parts empty.
    parts = UrlParts();
    const size_t colon = address.find("://");
    if (colon == std::string_view::npos)
        return false;
    const std::string scheme = Lower(address.substr(0, colon));
    if (scheme != "http" && scheme != "https")
        return false;
    std::string_view rest = address.substr(colon + 3);
    const size_t pathStart = rest.find_first_of("/?#");
    // Cut off before looking for "@" and ":", which may also occur in a path or query.
    std::string_view authority = rest.substr(0, pathStart);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1); // user information is never kept
    std::string_view host = authority, port;
    if (const size_t c = authority.rfind(':');
        c != std::string_view::npos && authority.find(']') == std::string_view::npos) {
        host = authority.substr(0, c);
        port = authority.substr(c + 1);
        if (port.empty())
            return false;
        for (char ch : port)
            if (!std::isdigit(static_cast<unsigned char>(ch)))
                return false;
    }
    if (host.empty() || host.size() > kMaxUrlLength || scheme.size() > kMaxUrlLength)
        return false;
    parts.scheme = scheme;
    parts.host = std::string(host);
    parts.port = std::string(port);
    // Keeps its leading "/", "?" or "#", and with it any query and fragment.
    parts.path = pathStart == std::string_view::npos ? std::string() : std::string(rest.substr(pathStart));
    return true;
}

bool BuildServiceUrl(std::string_view address, std::string_view path, std::string &out) {
    UrlParts parts;
    if (!SplitUrl(address, parts) && !SplitUrl("http://" + std::string(address), parts))
        return false;
    std::string url = parts.scheme + "://" + parts.host;
    if (!parts.port.empty())
        url += ":" + parts.port;
    url += path;
    // On failure the caller's string is left untouched.
    if (url.size() > kMaxUrlLength)
        return false;
    out = std::move(url);
    return true;
}

std::string GetUrlHostName(std::string_view address) {
    UrlParts parts;
    return SplitUrl(address, parts) ? parts.host : std::string();
}

std::string UrlEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // isalnum depends on the locale, so the second test limits it to ASCII. A blank, 0x20,
        // becomes "%20".
        if (std::isalnum(c) && c < 0x80) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string EndpointFromServiceDescription(std::string_view wsdl) {
    CXmlDocument doc;
    if (wsdl.empty() || !doc.Load(wsdl, kXmlKeepText | kXmlKeepAttributes | kXmlLinkIds))
        return {};
    if (!doc.Select(u"wsdl:definitions.wsdl:service.wsdl:port.wsdlsoap:address/location"))
        return {};
    std::u16string text;
    if (!doc.GetText(text, u'\n'))
        return {};
    return vl::os::WideToUtf8(text);
}

bool IsBrowsableUrl(std::string_view address) {
    UrlParts parts;
    if (!SplitUrl(address, parts))
        return false;
    for (char ch : address)
        if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F)
            return false;
    return true;
}

bool OpenUrlInBrowser(const std::string &address) {
    if (!IsBrowsableUrl(address))
        return false;
    const std::vector<std::string> argv{"xdg-open", address};
    // An empty launcher tests false, which is how setting an empty one brings the default back.
    const int rc = Launcher() ? Launcher()(argv) : vl::os::StartProgram(argv);
    return rc == 0;
}

void SetBrowserLauncher(BrowserLauncher launcher) {
    Launcher() = std::move(launcher);
}

} // namespace penroost
