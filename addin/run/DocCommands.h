// The `doc` commands of penroost-run: what a word-processor document holds (stories, fields,
// variables, bibliography sources) and setting a document variable in place.
#pragma once

#include <ostream>
#include <string>

namespace penroost {

// Lists the document at `path`; 0, or 1 with a message on `err` when it cannot be read.
int DocList(const std::string &path, std::ostream &out, std::ostream &err);

// Sets (or adds) the variable NAME (exact case) to VALUE and saves the document in place.
int DocSetVar(const std::string &path, const std::string &name, const std::string &value, std::ostream &err);

} // namespace penroost
