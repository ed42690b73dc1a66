// Names each field of an archived record, one "name: value" line per field, nested
// records indented. The record kind is given by name ("Citation", "FormatResult", ...);
// "VL." before it reads this product's form of the record.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace penroost {

// The names DumpArchive knows, one per line.
std::string ArchiveKinds();
// 0 on success; 1 for an unknown kind; 2 for bytes that do not hold the record (the
// reason in `error`). Trailing bytes are reported after the fields.
int DumpArchive(std::string_view kind, std::string_view bytes, std::ostream &out, std::string &error);

} // namespace penroost
