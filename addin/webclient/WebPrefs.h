// The web edition's preferences (section "Plugins\WebServices" of the add-in's branch) and
// the per-user runtime folder where the client keeps its lock file and reads the browser
// plug-in's cookie file.
//
// Contract: each object reads its value from the settings when asked; nothing is cached
// between objects. The password is kept only in the protected-string form (per-user key);
// when no key can be had it is not remembered. User-interface thread only, except
// RuntimeFolder, which any thread may call.
#pragma once

#include "AddinPrefs.h"
#include "SoapClient.h"

#include <string>

namespace penroost {

inline constexpr const char kWebServicesSection[] = "Plugins\\WebServices";
inline constexpr const char kSharedSessionSection[] = "Plugins\\WebServices\\Shared\\Session";
// The web edition's home address, the default of "Server Address".
inline constexpr const char16_t kDefaultWebServerAddress[] = u"https://quiverlyweb.example/";

struct CWebServicePrefs {
    Common::CPrefString ServerAddress{kWebServicesSection, "Server Address", kDefaultWebServerAddress};
    Common::CPrefString EmailAddress{kWebServicesSection, "Email Address", u""};
    Common::CPrefBool UserCredentials{kWebServicesSection, "User Credentials", false};
    Common::CEncryptedPrefString UserPassword{kWebServicesSection, "User Password", u""};
    Common::CPrefString DefaultOutputStyle{kWebServicesSection, "Default Output Style", u""};
    // The bounds of one answer (see SoapClient.h); a value that is not positive takes the
    // default.
    Common::CPrefInt MaxReplyMB{kWebServicesSection, "MaxReplyMB", kDefaultMaxReplyMB};
    Common::CPrefInt RequestSeconds{kWebServicesSection, "RequestSeconds", kDefaultRequestSeconds};
};

// "Server Address" as UTF-8.
std::string WebServerAddress();

// $XDG_RUNTIME_DIR/vellicor (made 0700), or, without a usable XDG_RUNTIME_DIR, a folder
// "vellicor-UID" below the temporary folder that this user owns with mode 0700. Empty when
// neither can be had safely.
std::string RuntimeFolder();

} // namespace penroost
