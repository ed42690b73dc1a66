// The caller's per-user settings that the web-database library reads and writes,
// by section below "Software\Orvid Kestrelwood\Vellicor 12.0" ("Moravel API\...",
// "Internet Search\...", "Configure Hosts", "Choose Hosts"), and the protection of
// the secrets kept there. Backed by the shared settings store; safe on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace WebProfile {

// Empty text for an absent value.
std::string GetString(const std::string &section, const std::string &name);
bool WriteString(const std::string &section, const std::string &name, const std::string &value);
int32_t GetInt(const std::string &section, const std::string &name, int32_t def);
bool WriteInt(const std::string &section, const std::string &name, int32_t value);
bool DeleteValue(const std::string &section, const std::string &name);
// Deletes the section and everything below it; nothing when it does not exist.
void DeleteTree(const std::string &section);

// The protected form of an 8-bit text (empty when the platform cannot protect).
std::string Protect(const std::string &plain);
// Reads a protected text back; nullopt when the text is not in protected form or
// does not decode (an entry kept in plain form earlier).
std::optional<std::string> Unprotect(const std::string &stored);

} // namespace WebProfile

// Section names.
inline constexpr const char *kHostFileSection = "Moravel API\\HostFile";
inline constexpr const char *kDirectoriesSection = "Moravel API\\Directories";
inline constexpr const char *kProxySection = "Moravel API\\ProxyFirewall";
inline constexpr const char *kConfigureHostsSection = "Configure Hosts";
inline constexpr const char *kChooseHostsSection = "Choose Hosts";
