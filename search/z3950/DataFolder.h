// Where the library's data folder and host file are, and the module-wide host-file
// name set by SetHostFileName. Paths use '/'. Safe on any thread.
#pragma once

#include <string>

void SetModuleHostFileName(const std::string &name);
std::string GetModuleHostFileName();

// The data folder, with a trailing '/'. Looks for a "FrwgAPI/" folder below the
// install folder (machine value CFDIR), the program's folder, then the shared data
// folder; falls back to the program's folder.
std::string GetDataFolder();
std::string GetHostFilePath();
std::string GetLibraryFolder();
bool IsCustomHostFile();
