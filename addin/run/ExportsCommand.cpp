#include "ExportsCommand.h"

#include "CommandTable.h"
#include "VlFolders.h"
#include "VlLibrary.h"

namespace penroost {

void *LoadAddinLibrary(const std::string &libraryPath, std::string &path, std::ostream &err) {
    path = libraryPath.empty() ? vl::os::ExecutableFolder() + "/libpenroost.so" : libraryPath;
    std::string error;
    void *library = vl::os::LoadSharedLibrary(path, &error);
    if (!library)
        err << "penroost-run: cannot load " << path << ": " << error << "\n";
    return library;
}

int ListExports(const std::string &libraryPath, std::ostream &out, std::ostream &err) {
    std::string path;
    void *library = LoadAddinLibrary(libraryPath, path, err);
    if (!library)
        return 1;
    int missing = 0;
    for (const CommandExport &e : CommandExports()) {
        if (!vl::os::FindSymbol(library, e.name)) {
            err << "penroost-run: " << path << " does not export " << e.name << "\n";
            ++missing;
            continue;
        }
        out << e.name << "\t" << FamilyName(e.family) << "\t" << CommandActionName(e.action) << "\n";
    }
    vl::os::UnloadSharedLibrary(library);
    return missing == 0 ? 0 : 1;
}

} // namespace penroost
