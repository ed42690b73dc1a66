// Shared-library loading with dlopen, mapping the ".dll" names callers use to
// the "lib*.so" files of this system.
#include "VlLibrary.h"

#include "VlFiles.h"
#include "VlFolders.h"

#include <cctype>
#include <dlfcn.h>

namespace vl::os {

std::string NativeLibraryName(const std::string &path) {
    if (path.size() < 4)
        return path;
    std::string ext = path.substr(path.size() - 4);
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".dll")
        return path;
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = path.substr(nameStart, path.size() - 4 - nameStart);
    if (stem.empty())
        return path;
    return path.substr(0, nameStart) + "lib" + stem + ".so";
}

namespace {

// The file to open for a path: the path itself, or its "lib*.so" twin when the
// path names a ".dll" that is not there.
std::string PickFile(const std::string &path) {
    std::string native = NativeLibraryName(path);
    return (native != path && !PathExists(path)) ? native : path;
}

} // namespace

void *LoadSharedLibrary(const std::string &path, std::string *error) {
    if (path.empty()) {
        if (error)
            *error = "empty library path";
        return nullptr;
    }
    std::string file;
    if (path.find('/') == std::string::npos) {
        // A bare name: the program's own folder first (never the current
        // folder, which another user may control), then the system's paths.
        std::string local = ExecutableFolder() + "/" + path;
        file = PickFile(local);
        if (!PathExists(file))
            file = NativeLibraryName(path);
    } else {
        file = PickFile(path);
    }
    ::dlerror();
    void *handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error) {
        const char *message = ::dlerror();
        *error = message ? message : "cannot load library";
    }
    return handle;
}

void *FindSymbol(void *handle, const char *name) {
    if (!handle || !name)
        return nullptr;
    return ::dlsym(handle, name);
}

bool UnloadSharedLibrary(void *handle) {
    return handle && ::dlclose(handle) == 0;
}

} // namespace vl::os
