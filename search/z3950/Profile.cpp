// The protection of the secrets the library keeps in the settings.
#include "Profile.h"

#include "CPProtect.h"

std::optional<std::string> ProtectSecret(const std::string &plain) {
    std::string sealed = Kestrelwood::CP::ProtectBytes(plain);
    if (sealed.empty())
        return std::nullopt;
    return sealed;
}

std::optional<std::string> UnprotectSecret(const std::string &stored) {
    if (stored.empty())
        return std::nullopt;
    if (Kestrelwood::CP::IsProtectedForm(stored))
        return Kestrelwood::CP::UnprotectBytes(stored);
    // The older form: the joined text with every byte inverted. The joined text always
    // holds the line feed between user name and password, which tells it apart.
    std::string plain;
    for (char c : stored)
        plain += static_cast<char>(~static_cast<unsigned char>(c));
    if (plain.find('\n') == std::string::npos)
        return std::nullopt;
    return plain;
}
