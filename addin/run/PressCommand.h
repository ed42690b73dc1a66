// penroost-run press NAME [LIBRARY] (also --press NAME): presses one of the add-in's 60
// command exports the way the word processor does, by calling it in the loaded library.
// Any other name, the library's own entry points among them, is refused before the library
// is loaded: the word processor runs commands by name, and only commands may be run so.
#pragma once

#include <ostream>
#include <string>

namespace penroost {

// True when the name is one of the 60 command exports.
bool IsPressableCommand(const std::string &name);
// 0 when the export ran; 2 when the name was refused; 1 when the library or the export
// could not be found.
int PressCommand(const std::string &name, const std::string &libraryPath, std::ostream &out, std::ostream &err);

} // namespace penroost
