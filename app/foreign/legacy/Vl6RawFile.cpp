/*
 * Wraps a POSIX file descriptor, with -1 standing for closed. Results are 0 for success or a
 * positive errno, and transfers add -1 for a file that ends too soon. Reads and writes carry their
 * own offset, so they neither use nor move the descriptor's file position.
 */
#include "foreign/legacy/Vl6RawFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace legacy {

int Vl6RawFile::create(const std::string &path) {
    close();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ < 0 ? errno : 0;
}

int Vl6RawFile::open(const std::string &path) {
    close();
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    return fd_ < 0 ? errno : 0;
}

int Vl6RawFile::close() {
    if (fd_ < 0)
        return 0;
    int r = ::close(fd_);
    // Reset even when closing failed, so the same descriptor is not closed twice.
    fd_ = -1;
    return r != 0 ? errno : 0;
}

namespace {

// Runs `transfer(done)` (a pread or pwrite of the part from `done` on) until `size` bytes
// are moved: 0, errno, or -1 when the file gives no more bytes.
template <class Transfer> int TransferAll(std::size_t size, Transfer transfer) {
    std::size_t done = 0;
    while (done < size) {
        // A transfer may move fewer bytes than asked: if 600 of 1007 arrive, the next call
        // continues at 600 for the remaining 407. An interrupted call is repeated from the same
        // place.
        ssize_t n = transfer(done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return -1;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

int Vl6RawFile::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    return TransferAll(out.size(), [&](std::size_t done) {
        return ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    });
}

int Vl6RawFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
    return TransferAll(data.size(), [&](std::size_t done) {
        return ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    });
}

int Vl6RawFile::sync() {
    return ::fsync(fd_) != 0 ? errno : 0;
}

std::int64_t Vl6RawFile::size() const {
    struct stat st {};
    // The errno is negated to tell it from a size; the caller turns it back.
    if (::fstat(fd_, &st) != 0)
        return -errno;
    return st.st_size;
}

} // namespace legacy
