// The retrieval window's per-user settings: values of named sections below the
// application's settings root ("Retrieval", "Retrieval\Custom\Field 3", ...). Without an
// application settings store (no root yet) readers answer their defaults and writers fail.
#pragma once

#include <string>

namespace retset {

int GetInt(const std::string &section, const std::string &name, int def);
std::string GetString(const std::string &section, const std::string &name, const std::string &def = {});
// True when the value was written.
bool SetInt(const std::string &section, const std::string &name, int value);
bool SetString(const std::string &section, const std::string &name, const std::string &value);
// Removes a section with all its subsections; true when it is gone afterwards.
bool DeleteSection(const std::string &section);
bool SectionExists(const std::string &section);

} // namespace retset
