// The second sibling product's settings, read only: its per-user settings
// (company "Orvid Kestrelwood", product "Tandrel 4") in the settings store,
// and its ini file "Tandrel3.ini" in the user's configuration folder. Also
// the word key under which that product files named objects.
//
// Contract: reading never creates a key, a value or a file; a setting that
// cannot be read gives its default. Thread-safe as the settings store is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tdt {

inline constexpr const char kSettingsCompany[] = "Orvid Kestrelwood";
inline constexpr const char kSettingsProduct[] = "Tandrel 4";
inline constexpr const char kIniFileName[] = "Tandrel3.ini";

// A text setting: from the settings store under Software\company\product\section;
// with an empty company, from the ini file named by `product`. `def` when
// missing or not text.
std::string ReadProfileString(const std::string &company, const std::string &product,
                              const std::string &section, const std::string &value, const std::string &def);
// A binary setting; an ini value holds one byte per two letters, 'A' + the low
// four bits then 'A' + the high four bits. nullopt when missing or malformed.
std::optional<std::vector<uint8_t>> ReadProfileBinary(const std::string &company, const std::string &product,
                                                      const std::string &section, const std::string &value);
// A value of an ini file ("" file: kIniFileName in the user's configuration
// folder); `def` when the file, section or value is missing.
std::string ReadIniString(const std::string &file, const std::string &section, const std::string &value,
                          const std::string &def);
// A string-list setting: the archived string array of the binary value, else
// the default text cut at "\n".
std::vector<std::string> ReadStringListSetting(const std::string &section, const std::string &value,
                                               const std::string &def);
// The sibling's two stop lists.
std::vector<std::string> AuthorStopList();
std::vector<std::string> GenericStopList();

// The word key of a name: its words (runs of letters and digits) joined by one
// blank, the first dropped when it is a stop word (any case), upper-cased, at
// most 255 characters.
std::string MakeWordKey(const std::string &name, const std::vector<std::string> &stopList);

} // namespace tdt
