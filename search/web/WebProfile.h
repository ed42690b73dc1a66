// The caller's per-user settings that the web-database library reads and writes,
// by section below the program's product key ("Moravel API\...",
// "Internet Search\...", "Configure Hosts", "Choose Hosts"). Backed by the shared
// settings store; safe on any thread. Logins kept there are sealed with
// Kestrelwood::CP::ProtectBytes.
#pragma once

#include "ProductSettings.h"

namespace WebProfile = vl::settings::product;

// Section names.
inline constexpr const char *kHostFileSection = "Moravel API\\HostFile";
inline constexpr const char *kDirectoriesSection = "Moravel API\\Directories";
inline constexpr const char *kProxySection = "Moravel API\\ProxyFirewall";
inline constexpr const char *kConfigureHostsSection = "Configure Hosts";
inline constexpr const char *kChooseHostsSection = "Choose Hosts";
