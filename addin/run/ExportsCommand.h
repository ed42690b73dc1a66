// penroost-run exports [LIBRARY]: the add-in library's command exports, each with its
// family and action, checked against the library itself (by default libpenroost.so beside
// penroost-run). A name the library lacks is reported and fails the run.
#pragma once

#include <ostream>
#include <string>

namespace penroost {

int ListExports(const std::string &libraryPath, std::ostream &out, std::ostream &err);

// The add-in library at `libraryPath` (empty: libpenroost.so beside penroost-run), loaded;
// null once `err` was told why it did not load. `path` is the file tried.
void *LoadAddinLibrary(const std::string &libraryPath, std::string &path, std::ostream &err);

} // namespace penroost
