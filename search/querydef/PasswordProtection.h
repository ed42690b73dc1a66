// The protected form of a password kept in a query definition.
// A protected password is "VLP1:" followed by base64 of a random nonce and the
// password sealed with an authenticated cipher (XSalsa20-Poly1305) under a per-user
// key. The key is 32 random bytes in a file only the user can read:
// $XDG_CONFIG_HOME/Vellicor/kelvane.key (or ~/.config/Vellicor/kelvane.key),
// created on first use. A stored value without the tag is an older password kept
// in plain text and is read as it stands.
//
// Contract: texts are Windows-1252 bytes, kept losslessly. Thread-safe (the key
// file is read on every call). Never logs the password.
#pragma once

#include <string>

namespace kelvane {

// The protected form of a password; empty for an empty password. False when no key
// can be had (then nothing must be stored).
bool protect_password(const std::string &password, std::string &stored);

// The password from its stored form. False when the value carries the tag but
// cannot be opened (another user's key, a damaged value); password is then empty.
bool unprotect_password(const std::string &stored, std::string &password);

} // namespace kelvane
