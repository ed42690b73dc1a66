// The program's own per-user settings: named sections below one product key of the
// current user's store, read and written by the program and its search libraries
// alike, and the machine-wide install key beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vl::settings {

inline constexpr const char kProductKey[] = "Software\\Orvid Kestrelwood\\Vellicor 12.0";
inline constexpr const char kMachineProductKey[] = "SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0";

namespace product {

// The full key of a section ("General" -> kProductKey + "\General").
std::string KeyOf(const std::string &section);

// A value as text; a number reads as its decimal text. nullopt when absent.
std::optional<std::string> GetString(const std::string &section, const std::string &name);
// The same with empty text for an absent value.
std::string GetText(const std::string &section, const std::string &name);
bool WriteString(const std::string &section, const std::string &name, const std::string &value);

// A number; a number kept as text (as older profiles did) is read too. `def` when
// absent or of another kind.
int32_t GetInt(const std::string &section, const std::string &name, int32_t def);
bool WriteInt(const std::string &section, const std::string &name, int32_t value);

bool DeleteValue(const std::string &section, const std::string &name);
// Deletes the section and every section below it. 0 on success (also when it did not
// exist), 1010 for an empty name (the product key itself is never deleted this way),
// else the store's error code.
int DeleteTree(const std::string &section);

// A string value of the machine root, e.g. key kMachineProductKey, name "CFDIR".
std::optional<std::string> GetMachineString(const std::string &key, const std::string &name);

} // namespace product
} // namespace vl::settings
