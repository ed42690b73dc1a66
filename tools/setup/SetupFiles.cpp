#include "SetupFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

bool OwnedByMe(const struct stat &st) {
    return st.st_uid == ::geteuid();
}

// Deletes `name` inside the folder open as `dirFd`; true when it is gone.
bool DeleteAt(int dirFd, const char *name) {
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!OwnedByMe(st))
        return false;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name, 0) == 0;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct Closer {
        void operator()(DIR *d) const { ::closedir(d); }
    };
    std::unique_ptr<DIR, Closer> dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool all = true;
    while (struct dirent *entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        all = DeleteAt(::dirfd(dir.get()), entry->d_name) && all;
    }
    dir.reset();
    return all && ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

} // namespace

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool FolderExists(const std::string &path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeletePathTree(const std::string &path) {
    if (path.empty())
        return false;
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (trimmed == "/")
        return false;
    const size_t slash = trimmed.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    const std::string name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    if (name == "." || name == "..")
        return false;
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return errno == ENOENT;
    const bool gone = DeleteAt(parentFd, name.c_str());
    ::close(parentFd);
    return gone;
}

bool IsFolderOwnedSafely(const std::string &path) {
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && OwnedByMe(st) &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool RemoveEmptyFolder(const std::string &path) {
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::rmdir(path.c_str()) == 0;
}
