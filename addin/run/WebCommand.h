// penroost-run --product web: the add-in's web-edition commands run from a shell.
//   penroost-run --product web [--server URL] search [--doc F.docx] WORDS...
// searches the web edition as the citation search does (the words become "+word*" terms),
// mixing in the records that the document's citations carry, and prints one line per row:
// author, year, title and the library it came from ("Quiverly Web" or "Traveling Library"),
// separated by tabs. --server stores URL as the web edition's server address first.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace penroost {

// 0 with the rows printed, 1 when the service failed (its message on err), 2 for wrong
// arguments.
int RunWebCommand(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace penroost
