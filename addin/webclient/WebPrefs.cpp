// The web preferences and the runtime folder.
#include "WebPrefs.h"

#include "VlCodePage.h"
#include "VlFolders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace penroost {

namespace {

// A folder that exists (made when missing), is no link, belongs to this user and is open
// to nobody else.
bool PrivateFolder(const std::string &path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return (st.st_mode & 077) == 0;
}

} // namespace

std::string WebServerAddress() {
    return vl::os::WideToUtf8(CWebServicePrefs().ServerAddress.GetValue());
}

std::string RuntimeFolder() {
    if (const char *xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
        struct stat st {};
        if (::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
            const std::string folder = std::string(xdg) + "/vellicor";
            if (PrivateFolder(folder))
                return folder;
        }
    }
    const std::string folder = vl::os::TempFolder() + "vellicor-" + std::to_string(::getuid());
    return PrivateFolder(folder) ? folder : std::string();
}

} // namespace penroost
