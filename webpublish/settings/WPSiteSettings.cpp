/*
 * Moves the site record between memory and the two settings stores, and turns its values into the
 * lines of the configuration files. Two tables pair a stored value name with a record field, so
 * that the load from the profile and the saves to either store run through the same pairs. The
 * server values are only loaded here, from the profile, with the password coming through
 * ReadUserPassword. The functions that build texts just return strings; writing them to a file is
 * left to the caller.
 */
#include "WPSiteSettings.h"

#include "WPStores.h"

#include <utility>

namespace vl::webpublish {

namespace {

// The site values of the Display and Set-Up pages: value name and record field.
const std::pair<const char *, std::string CWPSiteSettings::*> kTexts[] = {
    {"Graphic File", &CWPSiteSettings::graphicFile},   {"About Text", &CWPSiteSettings::aboutText},
    {"Web Name", &CWPSiteSettings::siteName},          {"Web Description", &CWPSiteSettings::description},
    {"External Link", &CWPSiteSettings::externalLink}, {"Rec Count", &CWPSiteSettings::recordsPerPage},
    {"Output Style", &CWPSiteSettings::outputStyle},
};
// A pair added to either table is loaded and saved for both stores with no further change.
// DisplayConfText names its fields itself, so a new value reaches that text only when it is added
// there too.
const std::pair<const char *, bool CWPSiteSettings::*> kFlags[] = {
    {"Include Link", &CWPSiteSettings::includeLink},
    {"Show Abstract", &CWPSiteSettings::showAbstract},
    {"Show Web URL", &CWPSiteSettings::showWebUrl},
    {"Show PDF URL", &CWPSiteSettings::showPdfUrl},
    {"Show Full Text Field", &CWPSiteSettings::showFullText},
    {"Show Related", &CWPSiteSettings::showRelated},
    {"Show Notes", &CWPSiteSettings::showNotes},
    {"Show Custom", &CWPSiteSettings::showCustom},
    {"Show Empty", &CWPSiteSettings::showEmpty},
    {"Show Cites", &CWPSiteSettings::partialAbstract},
    {"Edit Only", &CWPSiteSettings::emptyInAllModes},
};

// The two writers decide which store is filled; the values and their order are the same for both.
template <typename WriteText, typename WriteNumber>
bool SaveSiteValues(const CWPSiteSettings &s, WriteText text, WriteNumber number) {
    bool ok = true;
    // The write stands before "&& ok", so a failure does not keep the later values from being
    // written. A false answer can therefore leave some values new and others old.
    for (const auto &[name, field] : kTexts)
        ok = text(name, s.*field) && ok;
    for (const auto &[name, field] : kFlags)
        ok = number(name, s.*field ? 1u : 0u) && ok;
    return ok;
}

} // namespace

// Any number but 0 sets a flag: a stored 2 loads as true and would be saved back as 1.
void CWPSiteSettings::LoadSiteValuesFromProfile() {
    for (const auto &[name, field] : kTexts)
        this->*field = ProfileString(name);
    for (const auto &[name, field] : kFlags)
        this->*field = ProfileNumber(name) != 0;
}

bool SaveSiteValuesToProfile(const CWPSiteSettings &s) {
    return SaveSiteValues(s, WriteProfileString, WriteProfileNumber);
}

bool SaveSiteValuesToShared(const CWPSiteSettings &s) {
    return SaveSiteValues(s, WriteSharedString, WriteSharedNumber);
}

void CWPSiteSettings::LoadServerValuesFromProfile() {
    std::string port = ProfileString(value::kPort);
    addressAndPort = AddressAndPort(ProfileNumber(value::kIpAddress), port);
    authentication = ProfileNumber(value::kAuthentication) != 0;
    userName = ProfileString(value::kUserName);
    password = ReadUserPassword();
}

std::string ListenAddressFromLink(const std::string &link, const std::string &port) {
    std::string host = link;
    std::string::size_type slashes = link.find("//");
    if (slashes != std::string::npos) {
        std::string::size_type start = slashes + 2;
        std::string::size_type end = link.find('/', start);
        host = link.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    // The server needs a port on every Listen line: a host without one gets the site's
    // port ("Listen 10.1.2.3" alone, or a second ":80", would stop it from starting).
    std::string::size_type bracket = host.rfind(']');
    // The colons inside the brackets of an IPv6 address are not port separators, so the search
    // starts at the ']': "[::1]" has no port, "[::1]:8080" has one.
    bool hasPort = host.find(':', bracket == std::string::npos ? 0 : bracket) != std::string::npos;
    if (!hasPort)
        host += ":" + port;
    return host;
}

std::string AddressAndPort(uint32_t address, const std::string &port) {
    return DottedAddress(address) + ":" + port;
}

// Cutting at the last colon keeps a bracketed IPv6 address whole: "[::1]:80" gives "[::1]".
std::string AddressOf(const std::string &addressAndPort) {
    std::string::size_type colon = addressAndPort.rfind(':');
    return colon == std::string::npos ? addressAndPort : addressAndPort.substr(0, colon);
}

std::string ListenConfText(const std::string &address, bool lineEnd) {
    return "Listen " + address + (lineEnd ? "\n" : "");
}

std::string AuthConfText(bool authentication, const std::string & /*addressAndPort*/) {
    // The site's own address is where the server listens, not where its clients are:
    // a "Require ip" beside "Require valid-user" would let every program on the server's
    // machine in without the password (Apache grants when either line matches).
    if (authentication)
        return "Require valid-user\n";
    return "Require all granted\n";
}

std::string UnsavedAuthConfText() {
    return "Require local\n";
}

std::string UnsavedListenConfText(const std::string &port, bool lineEnd) {
    return ListenConfText("127.0.0.1:" + (port.empty() ? std::string("80") : port), lineEnd);
}

std::string DisplayConfText(const CWPSiteSettings &s) {
    auto line = [](const char *key, const std::string &v) { return std::string(key) + " : " + v + "\n"; };
    auto yn = [](bool f) { return std::string(CWPSiteSettings::YesNo(f)); };
    // `emptyInAllModes` counts only while `showEmpty` is set. With both set the text is
    // "all_modes", with `showEmpty` alone "edit_only", and without it "no", whatever the other
    // flag holds.
    std::string empty = !s.showEmpty ? "no" : s.emptyInAllModes ? "all_modes" : "edit_only";
    // `recordsPerPage` is text and goes out as it was entered; the output style is the one value
    // put in quotes.
    return "setting : value\n" + line("partial_abstract", yn(s.partialAbstract)) +
           line("number_records", s.recordsPerPage) + line("include_link", yn(s.includeLink)) +
           line("show_abstract", yn(s.showAbstract)) + line("show_url", yn(s.showWebUrl)) +
           line("show_pdf", yn(s.showPdfUrl)) + line("show_fulltext", yn(s.showFullText)) +
           line("show_related", yn(s.showRelated)) + line("show_notes", yn(s.showNotes)) +
           line("show_custom", yn(s.showCustom)) + line("show_empty", empty) +
           line("output_style", "\"" + s.outputStyle + "\"");
}

std::string WsdlAuthConfText(bool on) {
    // The first operand must be a std::string, because two plain character pointers cannot be
    // joined with +.
    return std::string("PerlSetVar WSDL_AUTH \"") + (on ? "1" : "0") + "\"";
}

} // namespace vl::webpublish
