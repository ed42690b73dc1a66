#include "WPSiteSettings.h"

#include "WPStores.h"

namespace vl::webpublish {

void CWPSiteSettings::LoadSiteValuesFromProfile() {
    auto flag = [](const char *name) { return ProfileNumber(name) != 0; };
    graphicFile = ProfileString("Graphic File");
    aboutText = ProfileString("About Text");
    siteName = ProfileString("Web Name");
    description = ProfileString("Web Description");
    externalLink = ProfileString("External Link");
    recordsPerPage = ProfileString("Rec Count");
    outputStyle = ProfileString("Output Style");
    includeLink = flag("Include Link");
    showAbstract = flag("Show Abstract");
    showWebUrl = flag("Show Web URL");
    showPdfUrl = flag("Show PDF URL");
    showFullText = flag("Show Full Text Field");
    showRelated = flag("Show Related");
    showNotes = flag("Show Notes");
    showCustom = flag("Show Custom");
    showEmpty = flag("Show Empty");
    partialAbstract = flag("Show Cites");
    emptyInAllModes = flag("Edit Only");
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
    if (port == "80")
        host += ":80";
    return host;
}

std::string AddressAndPort(uint32_t address, const std::string &port) {
    return DottedAddress(address) + ":" + port;
}

std::string AddressOf(const std::string &addressAndPort) {
    std::string::size_type colon = addressAndPort.rfind(':');
    return colon == std::string::npos ? addressAndPort : addressAndPort.substr(0, colon);
}

std::string ListenConfText(const std::string &address, bool lineEnd) {
    return "Listen " + address + (lineEnd ? "\n" : "");
}

std::string AuthConfText(bool authentication, const std::string &addressAndPort) {
    if (authentication)
        return "Require valid-user\nRequire ip " + AddressOf(addressAndPort) + "\n";
    return "Require all granted\n";
}

std::string UnsavedAuthConfText() {
    return "Require local\n";
}

std::string DisplayConfText(const CWPSiteSettings &s) {
    auto line = [](const char *key, const std::string &v) { return std::string(key) + " : " + v + "\n"; };
    auto yn = [](bool f) { return std::string(CWPSiteSettings::YesNo(f)); };
    std::string empty = !s.showEmpty ? "no" : s.emptyInAllModes ? "all_modes" : "edit_only";
    return "setting : value\n" + line("partial_abstract", yn(s.partialAbstract)) +
           line("number_records", s.recordsPerPage) + line("include_link", yn(s.includeLink)) +
           line("show_abstract", yn(s.showAbstract)) + line("show_url", yn(s.showWebUrl)) +
           line("show_pdf", yn(s.showPdfUrl)) + line("show_fulltext", yn(s.showFullText)) +
           line("show_related", yn(s.showRelated)) + line("show_notes", yn(s.showNotes)) +
           line("show_custom", yn(s.showCustom)) + line("show_empty", empty) +
           line("output_style", "\"" + s.outputStyle + "\"");
}

std::string WsdlAuthConfText(bool on) {
    return std::string("PerlSetVar WSDL_AUTH \"") + (on ? "1" : "0") + "\"";
}

} // namespace vl::webpublish
