// penroost-run playing the word processor's side of the add-in's life:
//   dump-ribbon [--product qv|web|vl] [--xml] [FILE]   the ribbon (built-in, or FILE checked)
//   manifest [--out FILE] [LIBRARY]                     the module's ids as JSON
//   register [LIBRARY] / unregister [LIBRARY]           the library's own entries, as a host runs them
//   classes [MANIFEST]                                  each class made through the library the
//                                                       manifest names, with the unload test
//   smarttags FILE.docx                                 the citation tags of each paragraph
//   connect FILE.docx [--product P] [--press ID]... [--style NAME]... [--quit] [-o OUT]
//                                                       connects the add-in to the document's host,
//                                                       presses ribbon controls, picks styles in
//                                                       the ribbon's style list, shuts down
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace penroost {

// True when `args` name one of these subcommands; `rc` is then its exit code (2: usage).
bool RunHostCommand(const std::vector<std::string> &args, std::ostream &out, std::ostream &err, int &rc);

} // namespace penroost
