// Open-file-description byte-range locks (F_OFD_SETLK), which belong to the open
// file rather than the process, so two opens in one process exclude each other
// too, and the kernel drops them when the file is closed or the process dies.
#include "VlFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vl::os {
namespace {

int Apply(int fd, int cmd, short type, uint64_t offset, uint64_t length) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0; // required by open-file-description locks
    for (;;) {
        if (::fcntl(fd, cmd, &fl) == 0)
            return 0;
        if (errno == EINTR && cmd == F_OFD_SETLKW)
            continue;
        return errno == EACCES ? EAGAIN : errno;
    }
}

} // namespace

int TryLockRange(int fd, uint64_t offset, uint64_t length, LockKind kind) {
    return Apply(fd, F_OFD_SETLK, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK, offset, length);
}

int LockRange(int fd, uint64_t offset, uint64_t length, LockKind kind) {
    return Apply(fd, F_OFD_SETLKW, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK, offset, length);
}

int UnlockRange(int fd, uint64_t offset, uint64_t length) {
    return Apply(fd, F_OFD_SETLK, F_UNLCK, offset, length);
}

LockFile::~LockFile() {
    Release();
}

int LockFile::Acquire(const std::string &path, unsigned mode) {
    Release();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode & 07777);
    if (fd < 0)
        return errno;
    int rc = LockRange(fd, 0, 0, LockKind::Exclusive);
    if (rc != 0) {
        ::close(fd);
        return rc;
    }
    m_fd = fd;
    return 0;
}

void LockFile::Release() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing drops the lock
        m_fd = -1;
    }
}

} // namespace vl::os
