// The persistent file: open modes with their locks, the header hooks, whole-file
// operations, and the replace-by-rename save of documents.
#include "CPFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "VlFileLock.h"
#include "VlFiles.h"

// ---- CFileException -----------------------------------------------------------------

CFileException::CFileException(int cause, int osError, const std::string &path)
    : std::runtime_error(path + ": " + std::strerror(osError)), m_cause(cause), m_osError(osError),
      m_fileName(path) {}

int CFileException::CauseOf(int osError) {
    switch (osError) {
    case 0:
        return kNone;
    case ENOENT:
        return kFileNotFound;
    case ENAMETOOLONG:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
        return kBadPath;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
        return kAccessDenied;
    case EBADF:
        return kInvalidFile;
    case EBUSY:
        return kSharingViolation;
    case EAGAIN:
        return kLockViolation;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    case ESPIPE:
    case EINVAL:
        return kBadSeek;
    case EIO:
        return kHardIO;
    default:
        return kGeneric;
    }
}

// ---- CPFile ---------------------------------------------------------------------------

CPFile::~CPFile() {
    CloseDescriptor();
}

void CPFile::SetFilePath(const char *path) {
    if (!path)
        throw std::invalid_argument("CPFile::SetFilePath: null path");
    m_path = path;
}

void CPFile::Fail(int osError) const {
    throw CFileException(CFileException::CauseOf(osError), osError, m_path);
}

int CPFile::OpenDescriptor(unsigned flags) {
    int mode = O_CLOEXEC;
    if (flags & modeReadWrite)
        mode |= O_RDWR;
    else if (flags & modeWrite)
        mode |= O_WRONLY;
    else
        mode |= O_RDONLY;
    if (flags & modeCreate)
        mode |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
    if (m_path.empty())
        return ENOENT;
    int fd = ::open(m_path.c_str(), mode, 0644);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    // Sharing: exclusive keeps every other user out, deny-write keeps writers out.
    const unsigned share = flags & 0x0070;
    if (share == shareExclusive || share == shareDenyWrite || share == shareDenyRead) {
        const bool shared = share == shareDenyWrite;
        int rc = vl::os::TryLockRange(fd, 0, 0, shared ? vl::os::LockKind::Shared : vl::os::LockKind::Exclusive);
        if (rc != 0) {
            ::close(fd);
            return rc == EAGAIN ? EACCES : rc;
        }
    }
    m_fd = fd;
    m_flags = flags;
    return 0;
}

void CPFile::CloseDescriptor() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void CPFile::CreateNew() {
    CloseDescriptor();
    if (int rc = OpenDescriptor(modeCreate | shareExclusive | modeReadWrite))
        Fail(rc);
    try {
        OnCreate();
        WriteHeader();
        OnClose();
    } catch (...) {
        CloseDescriptor();
        throw;
    }
    CloseDescriptor();
}

void CPFile::RemoveFile() {
    Close();
    if (::unlink(m_path.c_str()) != 0)
        Fail(errno);
}

void CPFile::SaveCopyAs(const std::string &path) {
    CPFile copy;
    copy.SetPath(path);
    if (int rc = copy.OpenDescriptor(modeCreate | shareExclusive | modeReadWrite))
        copy.Fail(rc);
    CopyContentTo(copy);
    copy.CloseDescriptor();
}

void CPFile::RenameAndFollow(const std::string &newPath) {
    RenameOnDisk(newPath);
    m_path = newPath;
}

void CPFile::RenameOnDisk(const std::string &newPath) {
    if (::rename(m_path.c_str(), newPath.c_str()) != 0)
        Fail(errno);
}

int CPFile::Open(unsigned flags, CFileException *error) {
    CloseDescriptor();
    if (int rc = OpenDescriptor(flags)) {
        m_error = rc;
        if (error) {
            error->m_cause = CFileException::CauseOf(rc);
            error->m_osError = rc;
            error->m_fileName = m_path;
        }
        return 0;
    }
    try {
        if (flags & modeCreate) {
            OnCreate();
            WriteHeader();
        }
        OnOpen();
    } catch (const CFileException &e) {
        if (error) {
            error->m_cause = e.m_cause;
            error->m_osError = e.m_osError;
        }
        Abort();
        return 0;
    } catch (const std::exception &) {
        Abort();
        return 0;
    }
    return 1;
}

int CPFile::Save() {
    if (!IsOpen() || !IsWritable())
        return 0;
    WriteHeader();
    Flush();
    return 1;
}

bool CPFile::FileExists() const {
    struct stat st {};
    return !m_path.empty() && ::stat(m_path.c_str(), &st) == 0;
}

int CPFile::Close() {
    if (!IsOpen())
        return 0;
    if (IsWritable()) {
        try {
            WriteHeader();
        } catch (...) {
            CloseDescriptor();
            OnClose();
            throw;
        }
    }
    CloseDescriptor();
    OnClose();
    return 1;
}

void CPFile::Abort() {
    CloseDescriptor();
    OnAbort();
}

size_t CPFile::Read(void *buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, static_cast<char *>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void CPFile::Write(const void *buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, static_cast<const char *>(buffer) + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        done += static_cast<size_t>(n);
    }
}

uint64_t CPFile::Seek(int64_t offset, int from) {
    off_t at = ::lseek(m_fd, static_cast<off_t>(offset), from);
    if (at < 0)
        Fail(errno);
    return static_cast<uint64_t>(at);
}

uint64_t CPFile::GetLength() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        Fail(errno);
    return static_cast<uint64_t>(st.st_size);
}

void CPFile::SetLength(uint64_t length) {
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        Fail(errno);
}

void CPFile::Flush() {
    if (m_fd >= 0 && ::fsync(m_fd) != 0)
        Fail(errno);
}

std::unique_ptr<char[]> CPFile::AllocateCopyBuffer(size_t size) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]);
}

void CPFile::CopyContentTo(CPFile &target) {
    Seek(0);
    target.SetLength(0);
    target.Seek(0);
    const uint64_t length = GetLength();
    size_t size = static_cast<size_t>(length);
    while (size != 0) {
        std::unique_ptr<char[]> buffer = AllocateCopyBuffer(size);
        if (!buffer) {
            size /= 2;
            continue;
        }
        for (uint64_t left = length; left != 0;) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, size));
            const size_t got = Read(buffer.get(), piece);
            if (got != piece)
                Fail(EIO); // the file became shorter while it was copied
            target.Write(buffer.get(), piece);
            left -= piece;
        }
        return;
    }
    if (length != 0)
        throw std::bad_alloc();
}

// ---- the simple document use -----------------------------------------------------------

bool CPFile::Create() {
    CloseDescriptor();
    if (int rc = OpenDescriptor(modeCreate | modeReadWrite | shareDenyNone)) {
        m_error = rc;
        return false;
    }
    CloseDescriptor();
    return true;
}

bool CPFile::OpenLocked(bool readOnly) {
    CloseDescriptor();
    int rc = OpenDescriptor(readOnly ? (modeRead | shareDenyWrite) : (modeReadWrite | shareExclusive));
    if (rc != 0) {
        m_error = rc;
        return false;
    }
    return true;
}

bool CPFile::OpenReadWrite() {
    return OpenLocked(false);
}

bool CPFile::OpenReadOnly() {
    return OpenLocked(true);
}

bool CPFile::ReadAll(std::string &data) const {
    data.clear();
    if (m_fd < 0)
        return false;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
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
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    if (!vl::os::WriteFileAtomic(path, data, mode)) {
        m_error = errno ? errno : EIO;
        return false;
    }
    m_path = path;
    return OpenLocked(false);
}
