// The search fields a Z39.50 search offers: every field name of the chosen databases
// once, in ascending order, with the kind the search grid uses for its text aids.
#pragma once

#include "COnLineService.h"

#include <string>
#include <vector>

namespace online {

// Kinds of a search field: authors get the author list, subjects the keyword list.
inline constexpr int kFieldKindPlain = 0;
inline constexpr int kFieldKindKeyword = 2;
inline constexpr int kFieldKindAuthor = 8;

// 8 for a name beginning with "Author", 2 for "Subject" or "MESH", else 0.
int Z3950FieldKind(const std::string &name);

// Merges the field names of each database (trimmed; empty names skipped) into one
// sorted list without repeats (case-sensitive comparison).
std::vector<COnLineField> BuildZ3950FieldList(const std::vector<std::vector<std::string>> &databases);

} // namespace online
