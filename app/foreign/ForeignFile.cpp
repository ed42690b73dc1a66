/*
 * Opens files and reads exact byte ranges from them, turning system errors into result codes. The
 * size measured by OpenReadOnly bounds later ReadFully calls, so a caller keeps descriptor and
 * size together, and closes the descriptor itself.
 */
#include "foreign/ForeignFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foreign/ForeignCodes.h"

namespace foreign {

int FileError(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return kFileNotFound;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    default:
        return kReadFailed;
    }
}

int OpenReadOnly(const std::string &path, int &fd, uint64_t &size) {
    int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f < 0)
        return FileError(errno);
    struct stat st {};
    if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(f);
        return kReadFailed;
    }
    fd = f;
    size = static_cast<uint64_t>(st.st_size);
    return 0;
}

int ReadFully(int fd, uint64_t size, uint64_t offset, size_t n, uint8_t *out) {
    // Comparing with size - offset avoids a sum that could wrap: at size 100 and offset 90, n = 20
    // fails because 20 > 10.
    if (offset > size || n > size - offset)
        return kDamagedFile;
    size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 means the file ended before its recorded size, which counts as damage.
        if (got <= 0)
            return got < 0 ? FileError(errno) : kDamagedFile;
        done += static_cast<size_t>(got);
    }
    return 0;
}

} // namespace foreign
