// CWPSiteSettings: the values the Web Publisher's pages hand to the file writers, and
// the texts of the server and site files made from them.
//
// The record lives from the first page save of an Apply or OK to its end; the password
// in it is clear text held in memory only.
#pragma once

#include <cstdint>
#include <string>

namespace vl::webpublish {

struct CWPSiteSettings {
    std::string listenAddress;  // shared save only: host of "Link to VL DB" with a port
    std::string addressAndPort; // "10.1.2.3:8080"
    std::string userName;
    std::string password;
    std::string graphicFile;
    std::string aboutText;
    std::string siteName;
    std::string description;
    std::string externalLink;
    std::string recordsPerPage;
    std::string outputStyle;
    bool includeLink = true;
    bool showAbstract = true;
    bool showWebUrl = true;
    bool showPdfUrl = true;
    bool showFullText = false;
    bool showRelated = true;
    bool showNotes = true;
    bool showCustom = true;
    bool showEmpty = false;
    bool partialAbstract = false; // "Show Cites"
    bool emptyInAllModes = false; // "Edit Only"
    bool authentication = false;

    static const char *YesNo(bool flag) { return flag ? "yes" : "no"; }

    // Fills the display and site values from the profile (with their defaults).
    void LoadSiteValuesFromProfile();
    // Fills the address, port, authentication, user name and password from the profile.
    void LoadServerValuesFromProfile();
};

// The host part of a site link: the text after "//" up to the next "/" (or the end), or
// the whole link when it has no "//"; ":" and the port are appended when the host names
// no port of its own.
std::string ListenAddressFromLink(const std::string &link, const std::string &port);
// The Display and Set-Up pages' values of the record written to one store (texts as
// strings, flags as numbers 0 or 1); false when a value could not be written.
bool SaveSiteValuesToProfile(const CWPSiteSettings &s);
bool SaveSiteValuesToShared(const CWPSiteSettings &s);

// "%d.%d.%d.%d:<port>" of an address whose high byte is the first octet.
std::string AddressAndPort(uint32_t address, const std::string &port);
// The address part of "address:port" (up to the last ':'; all of it without one).
std::string AddressOf(const std::string &addressAndPort);

// "Listen <address and port>" with a line end (user tree) or without (shared tree).
std::string ListenConfText(const std::string &address, bool lineEnd);
// The access rules of the site for a saved configuration: with authentication
// "Require valid-user" from every client, the server's own machine included;
// without, "Require all granted".
std::string AuthConfText(bool authentication, const std::string &addressAndPort);
// The access rule of a tree that was never saved: local clients only.
std::string UnsavedAuthConfText();
// The listen line of a tree that was never saved: the loopback address at `port` ("80"
// when empty), in the user tree's form (with a line end) or the shared tree's (without).
std::string UnsavedListenConfText(const std::string &port, bool lineEnd);
// The 13 lines of "Display.conf".
std::string DisplayConfText(const CWPSiteSettings &s);
// "PerlSetVar WSDL_AUTH \"1\"" or "\"0\"", one line without a line end.
std::string WsdlAuthConfText(bool on);

} // namespace vl::webpublish
