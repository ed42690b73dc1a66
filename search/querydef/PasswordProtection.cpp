// Sealing and opening stored passwords through the portability layer's protected
// strings (see PasswordProtection.h).

#include "PasswordProtection.h"

#include "AnsiText.h"
#include "CPProtect.h"

namespace kelvane {
namespace {

constexpr char kTag[] = "VLP1:";
constexpr size_t kTagLength = sizeof(kTag) - 1;

} // namespace

bool protect_password(const std::string &password, std::string &stored) {
    if (password.empty()) {
        stored.clear();
        return true;
    }
    std::string sealed;
    if (!Kestrelwood::CP::ProtectString(from_ansi(password), sealed) || sealed.empty())
        return false;
    stored = sealed;
    return true;
}

bool is_plain_password(const std::string &stored) {
    return !stored.empty() && stored.compare(0, kTagLength, kTag) != 0;
}

bool unprotect_password(const std::string &stored, std::string &password) {
    password.clear();
    if (stored.compare(0, kTagLength, kTag) != 0) {
        password = stored; // an older password kept in plain text
        return true;
    }
    std::u16string wide;
    if (!Kestrelwood::CP::UnprotectString(stored.data(), stored.size(), wide))
        return false;
    password = to_ansi(wide.data(), wide.size());
    return true;
}

} // namespace kelvane
