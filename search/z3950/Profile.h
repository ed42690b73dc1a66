// The per-user settings the library keeps as sections of the calling program's
// settings ("Farrowgate API\HostFile", "Farrowgate API\ProxyFirewall",
// "Farrowgate API\Directories"), plus the machine-wide install key it reads.
// One process-wide store, safe to use from any thread (workers read the proxy
// settings on connect). Values persist in one text file written atomically
// (temp file and rename); by default $XDG_CONFIG_HOME/Vellicor/FrwgAPI.settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace FrwgProfile {

std::optional<std::string> GetString(const std::string &section, const std::string &name);
bool WriteString(const std::string &section, const std::string &name, const std::string &value);
int32_t GetInt(const std::string &section, const std::string &name, int32_t def);
bool WriteInt(const std::string &section, const std::string &name, int32_t value);
// Deletes the section and every section below it. 0 on success, 1010 for an empty name.
int DeleteRegistryTree(const std::string &section);
// Names of the values of one section, in sorted order.
std::optional<std::string> GetMachineString(const std::string &key, const std::string &name);
void SetMachineString(const std::string &key, const std::string &name, const std::string &value);

// Points the store at another file (loading it); an empty path keeps values in memory.
void SetBackingFile(const std::string &path);
// The per-user configuration folder ($XDG_CONFIG_HOME/Vellicor or ~/.config/Vellicor).
std::string ConfigFolder();

} // namespace FrwgProfile

// Secrets kept in the settings (saved logins, the proxy password) are stored only in
// protected form: "VLP1:" + base64(nonce | XChaCha20-Poly1305 ciphertext) under a
// per-user key kept in a 0600 file in the configuration folder. Unprotect also reads
// the older form in which every byte was inverted. nullopt when a value does not decode.
std::string ProtectSecret(const std::string &plain);
std::optional<std::string> UnprotectSecret(const std::string &stored);
