// The in-memory tree of one settings file and its text codec. Private to the
// settings store; the store serialises every access with its mutex.
//
// File layout (UTF-8 text, one item per line, '\n' line ends):
//
//   VellicorSettings 1                      first line, always
//   [Software\Orvid Kestrelwood\General]    a key: its path from the root, names
//                                           joined by '\'; "[]" is the root key
//   "Version"=str:"12"                      a string value
//   "Count"=num:42                          a 32-bit number, decimal
//   "Blob"=bin:00ff10                       binary, two hex digits per byte
//   "List"=multi:"a","b"                    a multi-string ("multi:" when empty)
//   @=str:"x"                               the key's default (unnamed) value
//
// Every key is written, empty ones too, parents before children, names sorted
// without regard to case. In key lines the bytes '%', ']', 0x7F and controls
// are written as %XX. Quoted texts escape '"' and '\' with '\' and controls as
// \n, \r, \t or \xHH; other bytes are written as they are. Blank lines and lines
// beginning with ';' or '#' are ignored. A line that does not parse is skipped
// and reported; the rest of the file is still read.
#pragma once

#include "VlSettings.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vl::settings {

struct SettingsNode {
    std::string name;                                              // as created
    std::map<std::string, std::unique_ptr<SettingsNode>> children; // by lower-cased name
    std::map<std::string, std::pair<std::string, Value>> values;   // by lower-cased name
};

class StoreData {
public:
    StoreData() : root(std::make_unique<SettingsNode>()) {}

    // Splits a key path at '\' into names; empty names are dropped. False for a
    // name that cannot be stored (holds a control character).
    static bool SplitPath(std::string_view path, std::vector<std::string> &names);
    static std::string Fold(std::string_view name); // ASCII lower case

    SettingsNode *Find(const std::vector<std::string> &names) const;
    SettingsNode *FindOrCreate(const std::vector<std::string> &names);

    // Parses file text; returns the number of damaged lines and describes the
    // first in `error`.
    size_t Parse(std::string_view text, std::string &error);
    std::string Serialise() const;

    std::unique_ptr<SettingsNode> root;
};

} // namespace vl::settings
