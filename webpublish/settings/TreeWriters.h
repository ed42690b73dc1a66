// Writing the Web Publisher's folder trees.
//
// The user tree's "conf" gets "Listen.conf", "Auth.conf" and "vl_passwd"; its "User" the
// five site texts ("About.conf", "ExLink.conf", "SiteName.conf", "Description.conf",
// "Logo.conf", raw text without a line end) and "Display.conf". The shared tree gets the
// same, with its own "Listen.conf" (the listen address, no line end), and receives
// "httpd.conf", "perl.conf" and "WSDLAuth.conf" from the user tree once: a copy made there
// names the common folder in place of the user's; a file already there is kept.
//
// Every writer answers whether it did all its work; a folder that cannot be made ends it,
// and files already written stay. Files are replaced whole (temporary file and rename).
#pragma once

#include "WPSiteSettings.h"

#include <string>

namespace vl::webpublish {

inline constexpr char kListenConf[] = "Listen.conf";
inline constexpr char kAuthConf[] = "Auth.conf";
inline constexpr char kDisplayConf[] = "Display.conf";
inline constexpr char kHttpdConf[] = "httpd.conf";
inline constexpr char kPerlConf[] = "perl.conf";
inline constexpr char kWsdlAuthConf[] = "WSDLAuth.conf";

bool WriteUserServerConfig(const CWPSiteSettings &s);
bool WriteUserSiteFiles(const CWPSiteSettings &s);
bool WriteSharedServerConfig(const CWPSiteSettings &s);
bool WriteSharedSiteFiles(const CWPSiteSettings &s);

// Replaces every occurrence of the user's data folder (exact case) by the common one in
// the file; leaves it alone when either folder is unknown.
void RewriteForSharedFolder(const std::string &file);

// One shipped configuration file copied to target with "@WEBPUBLISHER_TREE@" replaced by
// tree and "@WEBPUBLISHER_HOME@" by home; false when it cannot be read or written.
bool CopyServerConfigFile(const std::string &source, const std::string &target, const std::string &tree,
                          const std::string &home);

// The first "Listen.conf" and "Auth.conf" of a tree that was never saved, in the forms the
// Web Publisher sheet writes for that tree: the server listens on the loopback address at
// the tree's store's "Port of Call" and serves local clients only, so a fresh tree starts a
// server that is closed to the network. `replace` false keeps a file already there (a saved
// configuration); true writes both afresh. False when a file could not be written.
bool WriteUnsavedUserServerConfig(bool replace);
bool WriteUnsavedSharedServerConfig(bool replace);

// The server configuration shipped with the program (templateFolder holds "httpd.conf",
// "perl.conf", "WSDLAuth.conf") set up in a tree: the three files copied into its "conf"
// with "@WEBPUBLISHER_TREE@" replaced by the tree's folder and "@WEBPUBLISHER_HOME@" by
// the installation's Web Publisher folder; "logs", "conf", "User" and "User/Images" made;
// and, where missing, the first "Listen.conf" and "Auth.conf" of a user tree that was
// never saved (WriteUnsavedUserServerConfig's forms), so it is closed to the network.
// Existing copies of the three files are replaced.
bool InstallServerConfig(const std::string &templateFolder, const std::string &tree, const std::string &home);

} // namespace vl::webpublish
