// The per-user settings the library keeps as sections of the calling program's
// settings ("Farrowgate API\HostFile", "Farrowgate API\ProxyFirewall",
// "Farrowgate API\Directories"), and the machine-wide install key it reads. Backed by
// the shared settings store; safe from any thread (workers read the proxy settings on
// connect).
#pragma once

#include "ProductSettings.h"

#include <optional>
#include <string>

namespace FrwgProfile = vl::settings::product;

// Secrets kept in the settings (saved logins, the proxy password) are stored only in
// the portability layer's protected form (sealed under a per-user key). Text is the
// 8-bit text of this library, carried byte for byte. nullopt when the per-user key
// cannot be had: then nothing may be stored in place of the secret.
std::optional<std::string> ProtectSecret(const std::string &plain);
// Reads the protected form, and the library's older form in which every byte of the
// joined login text was inverted. nullopt when a value does not decode.
std::optional<std::string> UnprotectSecret(const std::string &stored);
