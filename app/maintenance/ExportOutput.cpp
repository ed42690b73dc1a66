/*
 * Export bytes go either into a string in memory or, through a pending buffer, into a newly
 * created file. The disk target expects Create, then Write calls, then Commit; without a
 * successful Commit the file is unlinked. A failed write sets fFailed, which stays set until the
 * next Create.
 */
#include "ExportOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

bool CExportMemFile::Write(const void *data, size_t count) {
    fBytes.append(static_cast<const char *>(data), count);
    return true;
}

CExportDiskFile::~CExportDiskFile() {
    if (!fKeep)
        Discard();
}

CExportDiskFile::OpenResult CExportDiskFile::Create(const std::string &path) {
    Discard();
    fFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fFd < 0)
        return errno == EEXIST ? kExists : kCannotCreate;
    fPath = path;
    fPending.clear();
    fFailed = false;
    fKeep = false;
    return kOpened;
}

bool CExportDiskFile::Write(const void *data, size_t count) {
    if (fFd < 0 || fFailed)
        return fFailed = true, false;
    fPending.append(static_cast<const char *>(data), count);
    return fPending.size() < kBlock || Flush();
}

bool CExportDiskFile::Flush() {
    bool ok = WriteThrough(fPending.data(), fPending.size());
    fPending.clear();
    return ok;
}

bool CExportDiskFile::WriteThrough(const char *p, size_t count) {
    // One write call may take only part of the bytes, say 40000 of 65536; the loop then goes on
    // with the other 25536. EINTR is retried, not counted as a failure.
    while (count > 0) {
        ssize_t n = ::write(fFd, p, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fFailed = true;
            return false;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool CExportDiskFile::Commit() {
    if (fFd < 0)
        return false;
    bool ok = !fFailed && Flush() && ::fsync(fFd) == 0;
    // The descriptor is closed even when the flush or fsync failed, and an error from close also
    // fails the commit.
    ok = (::close(fFd) == 0) && ok;
    fFd = -1;
    if (!ok) {
        fFailed = true;
        ::unlink(fPath.c_str());
        return false;
    }
    fKeep = true;
    return true;
}

void CExportDiskFile::Discard() {
    fPending.clear();
    if (fFd >= 0) {
        ::close(fFd);
        fFd = -1;
        ::unlink(fPath.c_str());
    }
}
