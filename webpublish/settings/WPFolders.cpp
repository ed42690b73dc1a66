#include "WPFolders.h"

#include "VlFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::webpublish {
namespace {

std::string Tree(const std::string &data) {
    return data.empty() ? std::string() : data + kTreeSuffix;
}

std::string Sub(const std::string &tree, const char *sub) {
    return tree.empty() ? std::string() : tree + "/" + sub;
}

bool IsFolder(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string UserTreeFolder() {
    return Tree(vl::os::UserDataFolder());
}

std::string SharedTreeFolder() {
    return Tree(vl::os::CommonDataFolder());
}

std::string UserTreeSub(const char *sub) {
    return Sub(UserTreeFolder(), sub);
}

std::string SharedTreeSub(const char *sub) {
    return Sub(SharedTreeFolder(), sub);
}

bool EnsureTempVlFolder() {
    return CreateFolderPath(vl::os::TempFolder() + "VL", 0700);
}

bool CreateFolderPath(const std::string &path, unsigned mode) {
    if (path.empty())
        return false;
    if (IsFolder(path))
        return true;
    std::string::size_type cut = path.find_last_of('/');
    while (cut != std::string::npos && cut > 0 && path[cut - 1] == '/')
        --cut;
    if (cut != std::string::npos && cut > 0 && !CreateFolderPath(path.substr(0, cut), mode))
        return false;
    if (::mkdir(path.c_str(), mode) == 0)
        return true;
    return errno == EEXIST && IsFolder(path);
}

bool WriteFileBytes(const std::string &path, const std::string &bytes, unsigned mode) {
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}

bool ReadFileBytes(const std::string &path, std::string &bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return false;
    bytes = all.str();
    return true;
}

bool FileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace vl::webpublish
