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
    fFailed = false;
    fKeep = false;
    return kOpened;
}

bool CExportDiskFile::Write(const void *data, size_t count) {
    if (fFd < 0 || fFailed)
        return fFailed = true, false;
    const char *p = static_cast<const char *>(data);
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
    bool ok = !fFailed && ::fsync(fFd) == 0;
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
    if (fFd >= 0) {
        ::close(fFd);
        fFd = -1;
        ::unlink(fPath.c_str());
    }
}
