// The per-user settings the library keeps as sections of the calling program's
// settings (under "Software\Orvid Kestrelwood\Vellicor 12.0": "Farrowgate API\HostFile",
// "Farrowgate API\ProxyFirewall", "Farrowgate API\Directories"), and the machine-wide
// install key it reads. Backed by the shared settings store; safe from any thread
// (workers read the proxy settings on connect).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace FrwgProfile {

std::optional<std::string> GetString(const std::string &section, const std::string &name);
bool WriteString(const std::string &section, const std::string &name, const std::string &value);
int32_t GetInt(const std::string &section, const std::string &name, int32_t def);
bool WriteInt(const std::string &section, const std::string &name, int32_t value);
// Deletes the section and every section below it. 0 on success (also when it did not
// exist), 1010 for an empty name, else the store's error code.
int DeleteRegistryTree(const std::string &section);
// A string value of the machine root, e.g. key "SOFTWARE\Orvid Kestrelwood\Vellicor 12.0".
std::optional<std::string> GetMachineString(const std::string &key, const std::string &name);

} // namespace FrwgProfile

// Secrets kept in the settings (saved logins, the proxy password) are stored only in
// the portability layer's protected form (sealed under a per-user key). Text is the
// 8-bit text of this library, carried byte for byte.
std::string ProtectSecret(const std::string &plain);
// Reads the protected form, and the library's older form in which every byte of the
// joined login text was inverted. nullopt when a value does not decode.
std::optional<std::string> UnprotectSecret(const std::string &stored);
// True when the text is in the protected form (as opposed to old clear text).
bool IsProtectedForm(const std::string &stored);
