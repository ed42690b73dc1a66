// The document file: open modes with their locks, whole-file reading, and the
// replace-by-rename save.
#include "CPFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "VlFileLock.h"
#include "VlFiles.h"

CPFile::~CPFile() {
    Close();
}

bool CPFile::Create() {
    Close();
    int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    ::close(fd);
    return true;
}

// Closes an earlier file first and sets m_fd only after the status check and the lock have both
// succeeded, so IsOpen() implies a locked regular file. Each failure path closes the local
// descriptor itself.
bool CPFile::OpenLocked(bool readOnly) {
    Close();
    int fd = ::open(m_path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = EISDIR;
        ::close(fd);
        return false;
    }
    int rc =
        vl::os::TryLockRange(fd, 0, 0, readOnly ? vl::os::LockKind::Shared : vl::os::LockKind::Exclusive);
    if (rc != 0) {
        // A lock held elsewhere arrives as EAGAIN and is reported as EACCES, that is, as denied
        // access.
        m_error = rc == EAGAIN ? EACCES : rc;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_readOnly = readOnly;
    return true;
}

bool CPFile::OpenReadWrite() {
    return OpenLocked(false);
}

bool CPFile::OpenReadOnly() {
    return OpenLocked(true);
}

void CPFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CPFile::Exists() const {
    struct stat st {};
    return !m_path.empty() && ::stat(m_path.c_str(), &st) == 0;
}

bool CPFile::ReadAll(std::string &data) const {
    data.clear();
    if (m_fd < 0)
        return false;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        // pread takes its own offset and leaves the descriptor's position alone, so repeated calls
        // each read from the start of the file.
        ssize_t n = ::pread(m_fd, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        data.append(buffer, static_cast<size_t>(n));
        offset += n;
    }
}

bool CPFile::Replace(const std::string &path, const std::string &data) {
    unsigned mode = 0644;
    struct stat st {};
    // An existing file keeps its permission bits; 0644 is for a new path.
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    if (!vl::os::WriteFileAtomic(path, data, mode)) {
        m_error = errno ? errno : EIO;
        return false;
    }
    m_path = path;
    // After the rename m_fd still refers to the replaced file, so the path is reopened and locked
    // again. If that fails the result is false although the new data is already in place.
    return OpenLocked(false);
}
