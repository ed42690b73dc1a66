// Saving the web server's address, port, mode and access (the Configure page) into the
// stores, keeping the shared port list and the service owner identity in step, and
// handing the values on to the file writers' record.
#pragma once

#include "WPSiteSettings.h"

#include <cstdint>
#include <string>

namespace vl::webpublish {

struct ServerConfig {
    std::string port = "80";
    std::string earlierPort; // the port shown when the page was made
    std::string link;
    bool authentication = false;
    std::string userName;
    std::string password; // clear text, in memory only
    uint32_t ipAddress = 0;
    int mode = 1; // ServerMode
    bool closeWp = false;
    std::string newServiceId; // made with the page (NewServiceId)
};

// The port list step of a save as a program or disabled server (mode 0 or 2; mode 1
// leaves the list alone). May change `c.port` back to this user's saved port (mode 2).
void KeepPortListForProfile(ServerConfig &c);
// The port list step of the service's save.
void KeepPortListForService(const ServerConfig &c);

// Saves into the user store (the password in protected form) and fills the record's
// address and port, authentication, user name and password. False when a value could
// not be stored (the password without a protection key, a settings file not written).
bool SaveServerConfigToProfile(ServerConfig &c, CWPSiteSettings &record);
// Claims the service: writes the shared values and the new identity into both stores
// and fills the record, listen address included. The shared store never holds the
// password (the shared "vl_passwd" has its hash). When the shared key cannot be made,
// only the record is filled and the answer is false.
bool SaveServerConfigToShared(const ServerConfig &c, CWPSiteSettings &record);
// The owner turns the service off: the shared mode becomes `mode`, and the identity is
// emptied in both stores.
bool ReleaseService(int mode);

} // namespace vl::webpublish
