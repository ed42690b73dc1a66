// Database file names as the file choosers hand them over: the kind follows the extension of
// the last path component only, so a folder with a dot in its name never cuts a path short.
#pragma once

#include <string>

// The lower-case extension of the path's last component, with its dot ("" when it has none).
std::string DatabaseFileExtension(const std::string &path);
// The path without the extension of its last component (unchanged when it has none).
std::string WithoutFileExtension(const std::string &path);
// The database kind a chosen file names: 3 ".vld"/".vlx", 1 ".vl", 6 ".tdt", 5 ".qvl", else 2.
int DatabaseKindOfFile(const std::string &path);
