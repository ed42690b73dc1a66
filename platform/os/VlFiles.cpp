// File queries, times, attributes and the atomic replace that settings and key
// files rely on so that a crash never leaves a half-written file in place.
#include "VlFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::os {
namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDelta = 11644473600LL;

// Follows symbolic links, so the queries built on it describe the target, and a dangling link
// counts as missing. An empty path is refused before the system call, which leaves errno as it
// was.
bool Stat(const std::string &path, struct stat &st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// write may take fewer bytes than asked, so the loop moves p forward until nothing is left. Empty
// data needs no call and succeeds.
bool WriteAll(int fd, std::string_view data) {
    const char *p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal that arrives before any byte is written is no failure; the same range is
            // tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// "a/b.txt" gives "a", "/x" gives "/" and a bare "x" gives ".", so the result can be opened as a
// folder in each case.
std::string FolderOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

bool PathExists(const std::string &path) {
    struct stat st;
    return Stat(path, st);
}

bool IsFolder(const std::string &path) {
    struct stat st;
    return Stat(path, st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string &path) {
    struct stat st;
    return Stat(path, st) && S_ISREG(st.st_mode);
}

// Shifts the epoch first, then scales to 100 ns ticks: 1 s and 500 ns become 116444736010000005.
// Nanoseconds below a full tick are cut off, and times before 1601 become 0.
uint64_t UnixToFileTime(int64_t seconds, int64_t nanoseconds) {
    int64_t ticks = (seconds + kEpochDelta) * 10000000LL + nanoseconds / 100;
    return ticks < 0 ? 0 : static_cast<uint64_t>(ticks);
}

// The inverse of UnixToFileTime: 116444736010000005 gives back 1 s and 500 ns. Times before 1970
// give negative seconds, while nanoseconds stay within 0 to 999999900, the range utimensat
// accepts.
void FileTimeToUnix(uint64_t fileTime, int64_t &seconds, int64_t &nanoseconds) {
    seconds = static_cast<int64_t>(fileTime / 10000000ULL) - kEpochDelta;
    nanoseconds = static_cast<int64_t>(fileTime % 10000000ULL) * 100;
}

// On failure info is left untouched, since the fields are filled only after the stat succeeds.
bool GetFileInfo(const std::string &path, FileInfo &info) {
    struct stat st;
    if (!Stat(path, st))
        return false;
    info.size = static_cast<uint64_t>(st.st_size);
    info.modified = UnixToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    info.accessed = UnixToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    info.changed = UnixToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    uint32_t attrs = 0;
    if (S_ISDIR(st.st_mode))
        attrs |= kAttrDirectory;
    // Read-only: no write bit for the class the caller falls in (owner, group,
    // others), like a file flag, whatever the caller's privileges.
    mode_t writeBit = S_IWOTH;
    // One class is picked, owner before group before others, so an owner without S_IWUSR sees a
    // read-only file even when the group may write.
    if (st.st_uid == ::geteuid())
        writeBit = S_IWUSR;
    else if (st.st_gid == ::getegid())
        writeBit = S_IWGRP;
    if (!(st.st_mode & writeBit))
        attrs |= kAttrReadOnly;
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name comes from the path text, not the disk. A path ending in '/' has an empty name here
    // and is not marked hidden.
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attrs |= kAttrHidden;
    // Set only when no other bit is, so a hidden regular file has kAttrHidden alone, and a device
    // or pipe can end with 0.
    if (attrs == 0 && S_ISREG(st.st_mode))
        attrs = kAttrNormal;
    info.attributes = attrs;
    return true;
}

bool SetFileTimes(const std::string &path, uint64_t modified, uint64_t accessed) {
    // utimensat expects access time first and modification time second, the reverse of this
    // function's parameters. UTIME_OMIT in tv_nsec makes the system ignore that entry's tv_sec.
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (accessed) {
        int64_t s, ns;
        FileTimeToUnix(accessed, s, ns);
        times[0].tv_sec = s;
        times[0].tv_nsec = ns;
    }
    if (modified) {
        int64_t s, ns;
        FileTimeToUnix(modified, s, ns);
        times[1].tv_sec = s;
        times[1].tv_nsec = ns;
    }
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool SetReadOnly(const std::string &path, bool readOnly) {
    struct stat st;
    if (!Stat(path, st))
        return false;
    // Drops the file type bits and keeps permissions plus the setuid, setgid and sticky bits.
    mode_t mode = st.st_mode & 07777;
    // Not symmetric: 0664 made read-only is 0444, and clearing that gives 0644, because only the
    // owner's bit returns.
    mode = readOnly ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    return ::chmod(path.c_str(), mode) == 0;
}

// When a read fails midway, data keeps the bytes that came before the failure.
bool ReadWholeFile(const std::string &path, std::string &data) {
    data.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
    }
    // close may overwrite errno, so the value from the failed read is kept across it.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

std::string AtomicTempPrefix(const std::string &path) {
    return path + ".tmp.";
}

bool WriteFileAtomic(const std::string &path, std::string_view data, unsigned mode) {
    std::random_device rd;
    std::string temp;
    int fd = -1;
    // O_EXCL refuses an existing name, so another writer's temporary file is never opened. Only
    // such a clash leads to a new random suffix; other errors end the call at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%u.%08x", static_cast<unsigned>(getpid()), rd());
        temp = AtomicTempPrefix(path) + suffix;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // The order matters: the bytes must be on disk before the rename exposes them. fchmod is
    // needed because open applies the umask: 0666 under umask 022 would create 0644.
    bool ok = WriteAll(fd, data) && ::fchmod(fd, mode & 07777) == 0 && ::fsync(fd) == 0;
    int saved = errno;
    // close runs whatever happened before. Its error counts only if the earlier steps succeeded,
    // so errno reports the first failure.
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place here, so trouble opening or syncing the folder does not
    // turn the result into false.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool RemoveFile(const std::string &path) {
    return ::unlink(path.c_str()) == 0;
}

} // namespace vl::os
