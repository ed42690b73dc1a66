// The lock file of a shared native database on open-file-description byte-range locks: the
// reader count, the writer gate, live-reader and session ranges, and the creation, joining
// and deletion of the file without races between processes.
#include "database/native/TZorlLockFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "VlFileLock.h"
#include "kf_header.h"

using vl::os::LockKind;

namespace {

constexpr uint64_t kCountRange = 8;
constexpr uint64_t kGateRange = 12;
constexpr uint64_t kReaderRange = 16;
constexpr uint64_t kSessionRange = 17;
static_assert(kGateRange == kCountRange + 4 && kReaderRange == kGateRange + 4,
              "EnterRead takes the count's and the gate's ranges at once, LeaveRead lets go of "
              "the count's and the reader's");

int gWaitLimitMs = 30000;

// Retries the lock with short pauses until it is granted or the wait limit has passed.
int LockTimed(int fd, uint64_t offset, uint64_t length, LockKind kind) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gWaitLimitMs);
    int pause = 1;
    for (;;) {
        int rc = vl::os::TryLockRange(fd, offset, length, kind);
        if (rc == 0)
            return 0;
        if (rc != EAGAIN && rc != EACCES)
            return rc;
        if (std::chrono::steady_clock::now() >= deadline)
            return ETIMEDOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pause = pause < 16 ? pause * 2 : 16;
    }
}

int ReadU32(int fd, int offset, uint32_t &value) {
    uint8_t b[4];
    ssize_t n = ::pread(fd, b, 4, offset);
    if (n != 4)
        return n < 0 ? errno : EIO;
    value = KfGet32(b);
    return 0;
}

int WriteU32(int fd, int offset, uint32_t value) {
    uint8_t b[4];
    KfPut32(b, value);
    ssize_t n = ::pwrite(fd, b, 4, offset);
    if (n != 4)
        return n < 0 ? errno : EIO;
    return 0;
}

// True when the file lies on a network file system, whose clients need not keep a mapping
// of the file and other machines' writes in step.
bool OnNetworkFileSystem(int fd) {
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE (sshfs and the like)
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
    case 0x73757245: // Coda
    case 0x01021997: // 9P
    case 0x47504653: // GPFS
        return true;
    default:
        return false;
    }
}

// True while `fd` is still the file named `path` (not deleted or replaced meanwhile).
bool StillNamed(int fd, const std::string &path) {
    struct stat a, b;
    if (::fstat(fd, &a) != 0 || a.st_nlink == 0)
        return false;
    if (::stat(path.c_str(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Deletes the lock file when no process has the database open. Another process joining at
// the same moment finds the file gone once it holds its session lock and starts again.
void DeleteIfUnused(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    if (vl::os::TryLockRange(fd, kSessionRange, 1, LockKind::Exclusive) == 0 && StillNamed(fd, path))
        ::unlink(path.c_str());
    ::close(fd);
}

} // namespace

void TZorlLockFile::SetWaitLimitMs(int ms) {
    gWaitLimitMs = ms < 0 ? 0 : ms;
}

int TZorlLockFile::WaitLimitMs() {
    return gWaitLimitMs;
}

TZorlLockFile::~TZorlLockFile() {
    Close();
}

void TZorlLockFile::Close() {
    Unmap();
    if (fFd >= 0)
        ::close(fFd);
    fFd = -1;
}

void TZorlLockFile::MapValues() {
    Unmap();
    struct stat st;
    if (fFd < 0 || ::fstat(fFd, &st) != 0 || st.st_size < kFileSize || OnNetworkFileSystem(fFd))
        return;
    void *map = ::mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fFd, 0);
    if (map != MAP_FAILED)
        fMap = static_cast<uint8_t *>(map);
}

void TZorlLockFile::Unmap() {
    if (fMap)
        ::munmap(fMap, kFileSize);
    fMap = nullptr;
}

int TZorlLockFile::Read32(int offset, uint32_t &value) const {
    if (!fMap)
        return ReadU32(fFd, offset, value);
    value = KfGet32(fMap + offset);
    return 0;
}

int TZorlLockFile::Write32(int offset, uint32_t value) {
    if (!fMap)
        return WriteU32(fFd, offset, value);
    KfPut32(fMap + offset, value);
    return 0;
}

bool TZorlLockFile::CountInPlace() const {
    return fMap && std::endian::native == std::endian::little;
}

std::atomic_ref<uint32_t> TZorlLockFile::MappedCount() {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t *>(fMap + 8));
}

std::atomic_ref<uint32_t> TZorlLockFile::MappedWriterWaiting() {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t *>(fMap + 12));
}

int TZorlLockFile::ReadValue(int offset) const {
    uint32_t v = 0;
    if (fFd < 0 || offset < 0 || offset > kFileSize - 4 || Read32(offset, v))
        return -1;
    return int(v);
}

int TZorlLockFile::EnterRead(int &stamp) {
    if (fFd < 0)
        return EBADF;
    if (CountInPlace()) {
        // The reader's place alone, shared, when no writer is at the gate: a writer inside
        // holds the place exclusively, and one waiting for the readers to leave says so in
        // the mapping before it waits, so that no new reader holds it up. Two lock calls a
        // read bracket.
        if (vl::os::TryLockRange(fFd, kReaderRange, 1, LockKind::Shared) == 0) {
            if (MappedWriterWaiting().load() == 0) {
                MappedCount().fetch_add(1);
                stamp = int(KfGet32(fMap + 4));
                return 0;
            }
            vl::os::UnlockRange(fFd, kReaderRange, 1);
        }
        // Past the gate, shared (readers keep no reader out, a writer holding it keeps them
        // all out), and into the reader's place in one call; the count changes in place.
        if (int rc = LockTimed(fFd, kGateRange, kReaderRange + 1 - kGateRange, LockKind::Shared))
            return rc;
        // With the gate held shared no writer is at it: a mark left says a writer died
        // while it waited, and goes.
        uint32_t waiting = 1;
        MappedWriterWaiting().compare_exchange_strong(waiting, 0);
        MappedCount().fetch_add(1);
        stamp = int(KfGet32(fMap + 4));
        vl::os::UnlockRange(fFd, kGateRange, 4);
        return 0;
    }
    // The count's range and the gate's follow each other: one call takes both, exclusively
    // (a reader only passes the gate, so holding it alone for a moment keeps nobody out
    // longer than the count's range already does), and one lets go of both. Every read
    // bracket pays these calls.
    if (int rc = LockTimed(fFd, kCountRange, 8, LockKind::Exclusive))
        return rc;
    uint32_t read = 0, count = 0;
    if (Read32(4, read) == 0 && Read32(8, count) == 0) {
        stamp = int(read);
        Write32(8, count + 1);
    }
    int rc = LockTimed(fFd, kReaderRange, 1, LockKind::Shared);
    vl::os::UnlockRange(fFd, kCountRange, 8);
    return rc;
}

int TZorlLockFile::LeaveRead() {
    if (fFd < 0)
        return EBADF;
    if (CountInPlace()) {
        // Lowered before the reader's place is given up, so a writer that took the place
        // finds every count of a reader that left; never below 0 (a writer may have set it).
        std::atomic_ref<uint32_t> count = MappedCount();
        for (uint32_t v = count.load(); v > 0 && !count.compare_exchange_weak(v, v - 1);) {
        }
        return vl::os::UnlockRange(fFd, kReaderRange, 1);
    }
    int rc = LockTimed(fFd, kCountRange, 4, LockKind::Exclusive);
    if (rc == 0) {
        uint32_t count = 0;
        int32_t left = Read32(8, count) == 0 ? int32_t(count) - 1 : 0;
        rc = Write32(8, uint32_t(left > 0 ? left : 0));
        // One call lets go of the count's range and the reader's place. The gate's range
        // between them is not held here: a read bracket ends outside any write bracket, and
        // Release closes the file right after.
        vl::os::UnlockRange(fFd, kCountRange, kReaderRange + 1 - kCountRange);
        return rc;
    }
    vl::os::UnlockRange(fFd, kReaderRange, 1);
    return rc;
}

int TZorlLockFile::BeginWriteGate(bool ownReader) {
    if (fFd < 0)
        return EBADF;
    if (int rc = LockTimed(fFd, kGateRange, 4, LockKind::Exclusive))
        return rc;
    // Readers that find the reader's place free come in without the gate unless told.
    if (CountInPlace())
        MappedWriterWaiting().store(1);
    // Wait for the readers inside; a reader that died has lost its lock and does not count.
    if (int rc = LockTimed(fFd, kReaderRange, 1, LockKind::Exclusive)) {
        CloseGate();
        return rc;
    }
    // Only this process can be inside now: a count left by readers that died is corrected.
    uint32_t count = 0;
    uint32_t live = ownReader ? 1 : 0;
    if (LockTimed(fFd, kCountRange, 4, LockKind::Exclusive) == 0) {
        if (Read32(8, count) != 0 || count != live)
            Write32(8, live);
        vl::os::UnlockRange(fFd, kCountRange, 4);
    }
    return 0;
}

int TZorlLockFile::CloseGate() {
    if (CountInPlace())
        MappedWriterWaiting().store(0);
    return vl::os::UnlockRange(fFd, kGateRange, 4);
}

int TZorlLockFile::EndWriteGate(int stamp, bool ownReader) {
    if (fFd < 0)
        return EBADF;
    int rc = Write32(4, uint32_t(stamp));
    if (ownReader)
        vl::os::TryLockRange(fFd, kReaderRange, 1, LockKind::Shared);
    else
        vl::os::UnlockRange(fFd, kReaderRange, 1);
    int un = CloseGate();
    return rc ? rc : un;
}

int TZorlLockFile::OpenExisting(const std::string &path) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return errno;
        int rc = LockTimed(fd, kSessionRange, 1, LockKind::Shared);
        if (rc) {
            ::close(fd);
            return rc;
        }
        if (StillNamed(fd, path)) {
            fFd = fd;
            MapValues();
            return 0;
        }
        ::close(fd); // deleted or replaced meanwhile: look again
    }
    return ENOENT;
}

int TZorlLockFile::CreateNew(const std::string &path, int64_t stamp) {
    // The file appears under its name only complete: written under a unique name first and
    // then linked, which fails when another process was quicker.
    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return errno;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    uint8_t content[16] = {};
    uint32_t values[4] = {kFormat, uint32_t(stamp), 0, 0};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            content[i * 4 + b] = uint8_t(values[i] >> (8 * b));
    int rc = 0;
    if (::pwrite(fd, content, sizeof content, 0) != ssize_t(sizeof content))
        rc = errno ? errno : EIO;
    if (rc == 0)
        rc = vl::os::TryLockRange(fd, kSessionRange, 1, LockKind::Shared);
    if (rc == 0 && ::link(temp.c_str(), path.c_str()) != 0)
        rc = errno;
    ::unlink(temp.c_str());
    if (rc) {
        ::close(fd);
        return rc;
    }
    fFd = fd;
    MapValues();
    return 0;
}

int TZorlLockFile::Reset(const std::string &path) {
    Close();
    fPath = path;
    DeleteIfUnused(path);
    if (OpenExisting(path) != 0)
        return 0; // nobody else uses the database
    int stamp = 0;
    return EnterRead(stamp);
}

int TZorlLockFile::Release() {
    if (fFd < 0)
        return 0;
    int rc = LeaveRead();
    Close();
    DeleteIfUnused(fPath);
    return rc;
}

int TZorlLockFile::CreateOrJoin(const std::string &path, int64_t stamp) {
    Close();
    fPath = path;
    DeleteIfUnused(path);
    int last = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        int rc = OpenExisting(path);
        if (rc == 0) {
            struct stat st;
            uint32_t format = 0;
            if (::fstat(fFd, &st) != 0) {
                rc = errno;
                Close();
                return rc;
            }
            if (st.st_size != kFileSize || Read32(0, format) != 0 || format != kFormat) {
                Close();
                return 1;
            }
            return 0;
        }
        if (rc != ENOENT)
            return rc;
        rc = CreateNew(path, stamp);
        if (rc == 0)
            return 0;
        last = rc;
        if (rc != EEXIST)
            return rc;
    }
    return last ? last : EAGAIN;
}

int TZorlLockFile::CloseAndDelete() {
    if (fFd < 0)
        return 0;
    if (vl::os::TryLockRange(fFd, kSessionRange, 1, LockKind::Exclusive) == 0 && StillNamed(fFd, fPath))
        ::unlink(fPath.c_str());
    Unmap();
    int rc = ::close(fFd);
    fFd = -1;
    return rc == 0 ? 0 : errno;
}
