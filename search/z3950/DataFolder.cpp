// Data folder and host-file location.
#include "DataFolder.h"

#include "Profile.h"
#include "VlFolders.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_mu;
std::string g_hostFileName;

bool HasLibraryFolder(const std::string &folder) {
    struct stat st {};
    return stat((folder + "FrwgAPI").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

std::string ProgramFolder() {
    return WithSlash(vl::os::ExecutableFolder());
}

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
    auto cfdir = FrwgProfile::GetMachineString("SOFTWARE\\Orvid Kestrelwood\\Vellicor 12.0", "CFDIR");
    if (cfdir && !cfdir->empty()) {
        std::string f = WithSlash(*cfdir);
        if (HasLibraryFolder(f))
            return f;
    }
    std::string program = ProgramFolder();
    if (HasLibraryFolder(program))
        return program;
    std::string shared = vl::os::SharedDocumentsFolder();
    if (!shared.empty()) {
        std::string f = shared + "/Vellicor 12/";
        if (HasLibraryFolder(f))
            return f;
    }
    return program;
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
