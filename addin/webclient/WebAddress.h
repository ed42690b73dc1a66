// Small operations on web addresses for the web-edition client: the service-description
// address built from the server address, the host name of an address, query-string
// encoding, the endpoint named by a service description, and showing an address in the
// user's browser.
//
// Contract: everything here is pure except OpenUrlInBrowser, which starts the desktop's
// opener ("xdg-open") with the address as its one argument, never through a shell, and
// only for http and https addresses. Texts are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace penroost {

// Longest scheme, host or composed address accepted.
inline constexpr size_t kMaxUrlLength = 260;
// The path of the service description below the server address.
inline constexpr const char kServiceDescriptionPath[] = "/wsdl?service=ztserver";

struct UrlParts {
    std::string scheme, host, port, path; // path includes the query
};
// Splits "scheme://host[:port][/path]"; false without a known scheme ("http", "https"), an
// empty host, or parts longer than kMaxUrlLength.
bool SplitUrl(std::string_view address, UrlParts &parts);

// The address's scheme, host and port with `path` in place of its own path and query; an
// address without a scheme is taken as "http://" followed by it. False when it cannot be
// split or the result is longer than kMaxUrlLength.
bool BuildServiceUrl(std::string_view address, std::string_view path, std::string &out);
// The host name, empty when the address cannot be split.
std::string GetUrlHostName(std::string_view address);
// ASCII letters and digits unchanged, every other byte "%XX" (upper-case hex).
std::string UrlEncode(std::string_view text);
// The "location" of every wsdlsoap:address of every wsdl:port of every wsdl:service, joined
// by line feeds; empty for a text that does not parse or names none. External entities
// are never read.
std::string EndpointFromServiceDescription(std::string_view wsdl);
// Whether an address may be shown in the browser: http or https, a host, no control
// characters or blanks.
bool IsBrowsableUrl(std::string_view address);

// Shows an http(s) address in the user's browser; an empty or other address does nothing.
// True when the opener was started.
bool OpenUrlInBrowser(const std::string &address);
// Tests replace the opener; an empty function restores xdg-open. The launcher receives the
// whole argument vector and answers 0 on success or an errno value.
using BrowserLauncher = std::function<int(const std::vector<std::string> &argv)>;
void SetBrowserLauncher(BrowserLauncher launcher);

} // namespace penroost
