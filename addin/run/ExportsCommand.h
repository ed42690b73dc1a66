// penroost-run exports [LIBRARY]: the add-in library's command exports, each with its
// family and action, checked against the library itself (by default libpenroost.so beside
// penroost-run). A name the library lacks is reported and fails the run.
#pragma once

#include <ostream>
#include <string>

namespace penroost {

int ListExports(const std::string &libraryPath, std::ostream &out, std::ostream &err);

} // namespace penroost
