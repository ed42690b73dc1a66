// Folder helpers of the import files, over the program-wide folder record.
#include "CapFolders.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <unistd.h>

#include "VlFolders.h"
#include "database/model/TDBMSimpKey.h"

namespace {

// Finds the folders of the import files and creates files in the temporary one. Each getter asks
// the program-wide record by index, falls back to a system folder or, for temporary files, to a
// directory made once per process, and ends the result with a slash. The Prepend functions put
// such a folder before a name in place, and CreateTempFile expects the full path that results.
std::string WithSlash(std::string path) {
    // An empty path stays empty instead of becoming "/", which lets CreateTempFile notice that
    // there is no folder.
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path;
}

std::string Recorded(int index) {
    return cZorlSysInfo::Get().GetPath(index);
}

// The process's own temporary folder, made on first use, removed at exit.
class PrivateTempFolder {
public:
    const std::string &Path() {
        std::lock_guard<std::mutex> hold(fLock);
        // After a failed attempt the path is still empty, so the next call tries again.
        if (fPath.empty()) {
            std::string pattern = WithSlash(vl::os::TempFolder()) + "vellicor-import-XXXXXX";
            // mkdtemp overwrites the X's in the buffer itself, so the pattern is the real path
            // afterwards.
            if (::mkdtemp(pattern.data()))
                fPath = pattern;
        }
        return fPath;
    }
    ~PrivateTempFolder() {
        if (!fPath.empty()) {
            // With an error code remove_all reports failures there instead of throwing out of the
            // destructor.
            std::error_code ignored;
            std::filesystem::remove_all(fPath, ignored);
        }
    }

private:
    std::mutex fLock;
    std::string fPath;
};

} // namespace

std::string GetTempFolder() {
    std::string p = Recorded(0);
    if (p.empty()) {
        // Constructed only when no folder is recorded; the destructor runs at normal program exit.
        static PrivateTempFolder own;
        p = own.Path();
    }
    return WithSlash(p);
}

std::string GetProgramFolder() {
    std::string p = Recorded(1);
    return WithSlash(p.empty() ? vl::os::ExecutableFolder() : p);
}

std::string GetProgramDataFolder() {
    std::string p = Recorded(2);
    return WithSlash(p.empty() ? vl::os::UserDataFolder() : p);
}

std::string GetImportFolder() {
    std::string p = Recorded(3);
    return WithSlash(p.empty() ? GetProgramFolder() + "Import" : p);
}

void PrependTempFolder(std::string &name) {
    name = GetTempFolder() + name;
}
void PrependProgramFolder(std::string &name) {
    name = GetProgramFolder() + name;
}
void PrependProgramDataFolder(std::string &name) {
    name = GetProgramDataFolder() + name;
}

std::FILE *CreateTempFile(const std::string &path) {
    if (path.empty() || path[0] != '/') // no temporary folder could be made
        return nullptr;
    // unlink removes a link itself, not its target; a name that does not exist yet is fine.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return nullptr;
    // O_EXCL makes the call fail if an entry reappears after the unlink.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    std::FILE *f = ::fdopen(fd, "wb");
    // Only a successful fdopen takes over the descriptor, so it is closed here by hand.
    if (!f)
        ::close(fd);
    return f;
}
