// penroost-run search WORDS...: searches the open libraries of the running main program (it
// is started when it is not running) as the add-in's citation search does, and prints one
// line per reference found: author, year and title, separated by tabs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace penroost {

// 0 with the rows printed (none when nothing matched), 1 when the main program could not be
// reached or failed.
int RunSearchCommand(const std::vector<std::string> &words, std::ostream &out, std::ostream &err);

} // namespace penroost
