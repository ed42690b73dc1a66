// Data folder and host-file location.
#include "DataFolder.h"

#include "LockedValue.h"
#include "SearchDataFolder.h"

namespace {

// Builds the host file path and library folder from the search data folder and one name shared by
// the whole process, held in a LockedValue.
LockedValue<std::string> g_hostFileName;

} // namespace

void SetModuleHostFileName(const std::string &name) {
    g_hostFileName.Set(name);
}

std::string GetModuleHostFileName() {
    return g_hostFileName.Get();
}

std::string GetDataFolder() {
    return GetSearchDataFolder();
}

std::string GetHostFilePath() {
    std::string name = GetModuleHostFileName();
    // With the name "Union" the path ends in FrwgAPI/Union.z39; only the file changes, never the
    // folder.
    std::string rel = name.empty() ? "FrwgAPI/FrwgAPI.z39" : "FrwgAPI/" + name + ".z39";
    return GetDataFolder() + rel;
}

std::string GetLibraryFolder() {
    return GetDataFolder() + "FrwgAPI";
}

bool IsCustomHostFile() {
    std::string name = GetModuleHostFileName();
    return !(name.empty() || name == "FrwgAPI");
}
