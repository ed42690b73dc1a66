// Where the search libraries keep their data.
#include "SearchDataFolder.h"

#include "ProductSettings.h"
#include "VlFolders.h"

#include <sys/stat.h>

namespace {

// `folder` must already end in '/', because the name is appended as it is. A plain file called
// FrwgAPI does not count.
bool HasLibraryFolder(const std::string &folder) {
    struct stat st {};
    return stat((folder + "FrwgAPI").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string s) {
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

std::string InstallFolder() {
    return vl::settings::product::GetMachineString(vl::settings::kMachineProductKey, "CFDIR").value_or("");
}

} // namespace

std::string GetSearchDataFolder() {
    std::string cfdir = InstallFolder();
    // The empty check has to come first: WithSlash turns an empty string into "/", which would
    // search the root of the file system.
    if (!cfdir.empty() && HasLibraryFolder(WithSlash(cfdir)))
        return WithSlash(cfdir);
    std::string program = WithSlash(vl::os::ExecutableFolder());
    if (HasLibraryFolder(program))
        return program;
    std::string shared = vl::os::SharedDocumentsFolder();
    if (!shared.empty() && HasLibraryFolder(shared + "/Vellicor 12/"))
        return shared + "/Vellicor 12/";
    // Returned without FrwgAPI having been found there.
    return program;
}
