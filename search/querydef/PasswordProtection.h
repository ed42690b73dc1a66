// The protected form of a password kept in a query definition.
// Passwords are sealed with the portability layer's protected strings (a tagged
// "VLP1:" form under the user's own key, see CPProtect.h), so the whole system
// keeps one protected form and one key per user. A stored value without that tag
// is an older password kept in plain text and is read as it stands.
//
// Contract: texts are Windows-1252 bytes, kept losslessly. Thread-safe as the
// portability layer is. Never logs the password.
#pragma once

#include <string>

namespace kelvane {

// The protected form of a password; empty for an empty password. False when no key
// can be had (then nothing must be stored).
bool protect_password(const std::string &password, std::string &stored);

// The password from its stored form. False when the value carries the tag but
// cannot be opened (another user's key, a damaged value); password is then empty.
bool unprotect_password(const std::string &stored, std::string &password);

// The stored value is an older password kept in plain text (not the protected form).
bool is_plain_password(const std::string &stored);

} // namespace kelvane
