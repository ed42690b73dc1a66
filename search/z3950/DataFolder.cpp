// Data folder and host-file location.
#include "DataFolder.h"

#include "SearchDataFolder.h"

#include <mutex>

namespace {

std::mutex g_mu;
std::string g_hostFileName;

} // namespace

void SetModuleHostFileName(const std::string &name) {
    std::lock_guard lk(g_mu);
    g_hostFileName = name;
}

std::string GetModuleHostFileName() {
    std::lock_guard lk(g_mu);
    return g_hostFileName;
}

std::string GetDataFolder() {
    return GetSearchDataFolder();
}

std::string GetHostFilePath() {
    std::string name = GetModuleHostFileName();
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
