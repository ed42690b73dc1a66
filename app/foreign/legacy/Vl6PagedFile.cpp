#include "foreign/legacy/Vl6PagedFile.h"

#include "foreign/legacy/LegacyCodes.h"
#include "foreign/legacy/Vl6Bytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace legacy {

namespace {
constexpr std::size_t kHeaderBytes = 8;
}

Vl6PagedFile::~Vl6PagedFile()
{
    if (fd_ >= 0)
        close();
}

int Vl6PagedFile::ioFailure()
{
    errno_ = errno;
    return kIoError;
}

int Vl6PagedFile::make(const std::string& path, std::size_t recordLength)
{
    if (fd_ >= 0)
        return kInconsistent;
    if (recordLength < kHeaderBytes)
        return kInconsistent;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return ioFailure();
    path_ = path;
    recLen_ = recordLength;
    firstFree_ = -1;
    freeCount_ = 0;
    count_ = 1;
    changed_ = true;
    return writeHeader();
}

int Vl6PagedFile::open(const std::string& path, std::size_t recordLength)
{
    if (fd_ >= 0)
        return kInconsistent;
    if (recordLength < kHeaderBytes)
        return kInconsistent;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return ioFailure();
    struct stat st {};
    std::uint8_t head[kHeaderBytes];
    if (::fstat(fd, &st) != 0 || ::pread(fd, head, kHeaderBytes, 0) != static_cast<ssize_t>(kHeaderBytes)) {
        int e = ioFailure();
        ::close(fd);
        return st.st_size < static_cast<off_t>(kHeaderBytes) ? kMalformed : e;
    }
    std::uint64_t records = static_cast<std::uint64_t>(st.st_size) / recordLength;
    std::int32_t firstFree = getI16(head);
    std::uint32_t freeCount = getU16(head + 2);
    // A free chain that starts outside the file would hand out pages nobody can read.
    if (records == 0 || records > kMaxRecords || firstFree == 0 || firstFree < -1 ||
        (firstFree > 0 && static_cast<std::uint64_t>(firstFree) >= records)) {
        ::close(fd);
        return kMalformed;
    }
    fd_ = fd;
    path_ = path;
    recLen_ = recordLength;
    firstFree_ = firstFree;
    freeCount_ = freeCount;
    count_ = static_cast<std::uint32_t>(records);
    changed_ = false;
    return kOk;
}

int Vl6PagedFile::writeHeader()
{
    std::vector<std::uint8_t> rec(recLen_, 0);
    putI16(rec.data(), static_cast<std::int16_t>(firstFree_));
    putU16(rec.data() + 2, static_cast<std::uint16_t>(freeCount_));
    putU16(rec.data() + 4, 0);
    putU16(rec.data() + 6, static_cast<std::uint16_t>(count_));
    if (::pwrite(fd_, rec.data(), recLen_, 0) != static_cast<ssize_t>(recLen_))
        return ioFailure();
    return kOk;
}

int Vl6PagedFile::close()
{
    if (fd_ < 0)
        return kNotOpen;
    int status = changed_ ? writeHeader() : kOk;
    if (::close(fd_) != 0 && status == kOk)
        status = ioFailure();
    fd_ = -1;
    changed_ = false;
    return status;
}

int Vl6PagedFile::flush()
{
    if (fd_ < 0)
        return kNotOpen;
    if (!changed_)
        return kOk;
    if (int s = writeHeader())
        return s;
    if (::fsync(fd_) != 0)
        return ioFailure();
    changed_ = false;
    return kOk;
}

int Vl6PagedFile::getRec(std::uint32_t number, std::span<std::uint8_t> out)
{
    if (fd_ < 0)
        return kNotOpen;
    if (number >= count_ || out.size() != recLen_)
        return kMalformed;
    ssize_t n = ::pread(fd_, out.data(), recLen_, static_cast<off_t>(number) * static_cast<off_t>(recLen_));
    if (n < 0)
        return ioFailure();
    if (static_cast<std::size_t>(n) != recLen_)
        return kMalformed;
    return kOk;
}

int Vl6PagedFile::putRec(std::uint32_t number, std::span<const std::uint8_t> data)
{
    if (fd_ < 0)
        return kNotOpen;
    if (number == 0 || number >= count_ || data.size() != recLen_)
        return kInconsistent;
    if (::pwrite(fd_, data.data(), recLen_, static_cast<off_t>(number) * static_cast<off_t>(recLen_)) !=
        static_cast<ssize_t>(recLen_))
        return ioFailure();
    changed_ = true;
    return kOk;
}

int Vl6PagedFile::addRec(std::uint32_t& number, std::span<const std::uint8_t> data)
{
    if (fd_ < 0)
        return kNotOpen;
    if (firstFree_ == -1) {
        if (count_ >= kMaxRecords)
            return kFileFull;
        number = count_++;
    } else {
        std::vector<std::uint8_t> rec(recLen_);
        std::uint32_t head = static_cast<std::uint32_t>(firstFree_);
        if (int s = getRec(head, rec))
            return s;
        std::int32_t next = getI16(rec.data());
        if (next == 0 || next < -1 || (next > 0 && static_cast<std::uint32_t>(next) >= count_))
            return kMalformed;
        firstFree_ = next;
        if (freeCount_ > 0)
            --freeCount_;
        number = head;
    }
    changed_ = true;
    return putRec(number, data);
}

int Vl6PagedFile::deleteRec(std::uint32_t number)
{
    if (fd_ < 0)
        return kNotOpen;
    if (number == 0 || number >= count_)
        return kInconsistent;
    std::vector<std::uint8_t> rec(recLen_, 0);
    putI16(rec.data(), static_cast<std::int16_t>(firstFree_));
    if (int s = putRec(number, rec))
        return s;
    firstFree_ = static_cast<std::int32_t>(number);
    ++freeCount_;
    return kOk;
}

} // namespace legacy
