// File I/O layer: the operating-system side of engine files (positional reads and writes,
// open-file-description locks standing in for share modes, virtual closing of handles) and
// the write-back data block cache through which data files are read and written.
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "kf_internal.h"
#include "kf_lru.h"

namespace {

// Share modes are kept with an open-file-description lock on one byte far beyond any file
// end: exclusive opens take a write lock, shared and read-only opens a read lock, so an
// exclusive open and any other open of the same file exclude each other, as the engine's
// share rules require. The kernel drops the lock when the process dies.
constexpr off_t kShareLockOffset = off_t(1) << 62;

bool TakeShareLock(int fd, bool exclusive) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockOffset;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

} // namespace

bool KfOsHeldExclusively(const std::string &name) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareLockOffset;
    fl.l_len = 1;
    bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_WRLCK;
    ::close(fd);
    return held;
}

namespace {

uint64_t BlockKey(int fileNo, uint32_t pos) {
    return (uint64_t(uint32_t(fileNo)) << 32) | pos;
}

void LruFront(KfEngineContext &c, int i) {
    KfLruToFront(c.blocks, c.blockLruHead, c.blockLruTail, i);
}

void LruBack(KfEngineContext &c, int i) {
    KfLruToBack(c.blocks, c.blockLruHead, c.blockLruTail, i);
}

// Every change of a block's dirty mark goes through here: the count of dirty blocks tells
// MappedRead whether the file's own bytes are the latest.
void SetDirty(KfEngineContext &c, KfCacheBlock &b, bool dirty) {
    if (b.dirty != dirty)
        c.dirtyBlocks += dirty ? 1 : -1;
    b.dirty = dirty;
}

void FreeBlock(KfEngineContext &c, int i) {
    KfCacheBlock &b = c.blocks[i];
    if (b.position >= 0)
        c.blockMap.Erase(BlockKey(b.fileNo, uint32_t(b.position)));
    b.position = -1;
    b.fileNo = -1;
    SetDirty(c, b, false);
    b.valid = 0;
    LruBack(c, i);
}

int ReopenIfVirtual(KfEngineContext &c, KfFileControl *f) {
    if (f->state == 'v')
        return KfReopenFile(f);
    return 0;
}

// One transfer straight to the file, no cache involved.
int DirectIo(KfEngineContext &c, KfFileControl *phys, bool write, uint32_t pos, void *buf, uint32_t len,
             uint32_t *count) {
    c.lastError = 0;
    if (count)
        *count = 0;
    if (int rc = ReopenIfVirtual(c, phys))
        return c.lastError = int16_t(rc);
    if (write && int32_t(len) < 0) {
        KfStatusLog("Warning: write size request > 2GB", 0);
        KfStatusLog(phys->name.c_str(), 0);
    }
    uint8_t *p = static_cast<uint8_t *>(buf);
    uint32_t done = 0;
    uint32_t allowed = len;
    if (write) {
        KfUndoBeforeWrite(c, phys, pos, len);
        allowed = KfFaultRoomFor(c, phys, pos, len);
    }
    while (done < len) {
        if (done == allowed) {
            c.systemError = ENOSPC;
            c.lastError = KF_SHORT_WRITE;
            break;
        }
        ssize_t n = write ? ::pwrite(phys->fd, p + done, allowed - done, off_t(pos) + done)
                          : ::pread(phys->fd, p + done, len - done, off_t(pos) + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            c.systemError = int16_t(errno);
            if (errno == ESPIPE || errno == EINVAL) {
                KfStatusLog("SEEK_ERR...", -199);
                KfStatusLog(phys->name.c_str(), -199);
                c.lastError = KF_SEEK_FAILED;
            } else {
                c.lastError = write ? KF_SHORT_WRITE : KF_SHORT_READ;
            }
            break;
        }
        if (n == 0) {
            c.lastError = write ? KF_SHORT_WRITE : KF_SHORT_READ;
            break;
        }
        done += uint32_t(n);
    }
    if (write) {
        if (c.lastError)
            KfUndoNoteFailure(phys, c.lastError, c.systemError);
        ++c.directWrites;
        c.bytesWritten += done;
    } else {
        ++c.directReads;
        c.bytesRead += done;
    }
    if (count)
        *count = done;
    return c.lastError;
}

int FlushBlock(KfEngineContext &c, int i) {
    KfCacheBlock &b = c.blocks[i];
    if (!b.dirty || b.position < 0)
        return 0;
    KfFileControl *phys = KfBlock(c, b.fileNo);
    if (!phys)
        return KF_NO_CONTROL_BLOCK;
    uint32_t len = b.valid;
    uint64_t blockLast = uint64_t(b.position) + c.pageSize - 1;
    if (blockLast < phys->hdr.physicalEnd)
        len = c.pageSize;
    if (len == 0) {
        SetDirty(c, b, false);
        return 0;
    }
    int rc = DirectIo(c, phys, true, uint32_t(b.position), b.data.data(), len, nullptr);
    if (rc == 0)
        SetDirty(c, b, false);
    return rc;
}

// A file cut back behind the engine's back (by another program) makes a read of its mapping
// past the new end fault: the copy is guarded, so that the read fails as a transfer would
// instead of ending the process. A fault outside a guarded copy goes to the handler that was
// there before.
// Volatile: the copy is a built-in the compiler knows, which would let it drop the stores
// around it.
thread_local sigjmp_buf *volatile tCopyGuard = nullptr;
struct sigaction gFormerBusAction;

void OnBusFault(int signal, siginfo_t *info, void *context) {
    if (tCopyGuard)
        siglongjmp(*tCopyGuard, 1);
    // Not ours: the former action takes the fault when it comes again.
    ::sigaction(signal, &gFormerBusAction, nullptr);
    (void)info;
    (void)context;
}

void GuardBusFaults() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction a;
        std::memset(&a, 0, sizeof a);
        a.sa_sigaction = OnBusFault;
        a.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&a.sa_mask);
        ::sigaction(SIGBUS, &a, &gFormerBusAction);
    });
}

bool GuardedCopy(uint8_t *to, const uint8_t *from, size_t n) {
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0)) {
        tCopyGuard = nullptr;
        return false;
    }
    tCopyGuard = &guard;
    std::memcpy(to, from, n);
    tCopyGuard = nullptr;
    return true;
}

void Unmap(KfFileControl *phys) {
    if (phys->map)
        ::munmap(const_cast<uint8_t *>(phys->map), phys->mapLength);
    phys->map = nullptr;
    phys->mapLength = phys->mapBacked = 0;
}

// Maps the file with room to grow by an eighth, so that a file that grows as it is read is
// not mapped again at every read past its old end: the room past the file's end is never
// read (mapBacked bounds every read), since touching it would fault.
bool Map(KfFileControl *phys, uint64_t end) {
    struct stat st;
    if (::fstat(phys->fd, &st) != 0 || uint64_t(st.st_size) < end)
        return false;
    const uint64_t size = uint64_t(st.st_size);
    if (phys->map && size <= phys->mapLength) {
        phys->mapBacked = size_t(size);
        return true;
    }
    Unmap(phys);
    const uint64_t length = std::min<uint64_t>(size + size / 8 + (uint64_t(1) << 20), uint64_t(1) << 32);
    GuardBusFaults();
    void *p = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, phys->fd, 0);
    if (p == MAP_FAILED)
        return false;
    phys->map = static_cast<const uint8_t *>(p);
    phys->mapLength = size_t(length);
    phys->mapBacked = size_t(size);
    return true;
}

// A read served from the file's mapping: a copy from the page cache with no transfer, no
// block lookup and no block given up for it. Only while no block of any file is dirty (the
// file then holds the latest bytes: every write reaches it through a dirty block or a direct
// transfer), and only inside the file's logical end and what the file was seen to hold.
bool MappedRead(KfEngineContext &c, KfFileControl *phys, uint32_t pos, uint8_t *buf, uint32_t len) {
    const uint64_t end = uint64_t(pos) + len;
    if (c.dirtyBlocks || phys->fd < 0 || len == 0 || end > uint64_t(phys->hdr.logicalEnd) + 1)
        return false;
    if (end > phys->mapBacked && !Map(phys, end))
        return false;
    if (!GuardedCopy(buf, phys->map + pos, len)) {
        Unmap(phys); // mapped again from the file's new size when read again
        return false;
    }
    ++c.directReads; // a read of the file all the same, without a block of the cache
    c.bytesRead += len;
    return true;
}

// Keeps direct transfers coherent with the cache: dirty blocks that overlap the range reach
// the disk first, and a direct write drops the overlapping blocks afterwards.
int SyncRange(KfEngineContext &c, int physNo, uint32_t pos, uint32_t len, bool drop) {
    if (c.blocks.empty() || len == 0 || c.blockMap.empty())
        return 0;
    uint32_t first = pos & ~(c.pageSize - 1);
    uint64_t end = uint64_t(pos) + len;
    for (uint64_t p = first; p < end; p += c.pageSize) {
        const int i = c.blockMap.Find(BlockKey(physNo, uint32_t(p)));
        if (i < 0)
            continue;
        if (int rc = FlushBlock(c, i))
            return rc;
        if (drop)
            FreeBlock(c, i);
    }
    return 0;
}

// Finds or loads the block at blockPos. For a write covering the whole block nothing is read.
int CacheFind(KfEngineContext &c, KfFileControl *phys, uint32_t blockPos, bool wholeWrite, bool probe) {
    if (!probe)
        ++c.cacheLookups;
    if (c.blockLast >= 0 && size_t(c.blockLast) < c.blocks.size()) {
        const KfCacheBlock &last = c.blocks[size_t(c.blockLast)];
        if (last.position == int64_t(blockPos) && last.fileNo == phys->fileNo) {
            if (!probe)
                ++c.cacheHits;
            LruFront(c, c.blockLast);
            return c.blockLast;
        }
    }
    if (const int found = c.blockMap.Find(BlockKey(phys->fileNo, blockPos)); found >= 0) {
        if (!probe)
            ++c.cacheHits;
        LruFront(c, found);
        c.blockLast = found;
        return found;
    }
    if (probe)
        return -1;
    // A free block at the back is used before a new one is made, a new one before a loaded
    // one is given up.
    if ((c.blockLruTail < 0 || c.blocks[c.blockLruTail].position >= 0) && c.blocks.size() < c.blockLimit &&
        c.blocks.size() < c.blocks.capacity()) {
        c.blocks.emplace_back();
        LruBack(c, int(c.blocks.size() - 1));
    }
    int i = c.blockLruTail;
    if (c.blocks[i].dirty) {
        if (FlushBlock(c, i))
            return -1;
    }
    FreeBlock(c, i);
    KfCacheBlock &b = c.blocks[i];
    if (b.data.size() != c.pageSize)
        b.data.assign(c.pageSize, 0xFF);
    b.position = blockPos;
    b.fileNo = phys->fileNo;
    b.valid = 0;
    c.blockMap.Set(BlockKey(phys->fileNo, blockPos), i);
    c.blockLast = i;
    LruFront(c, i);
    if (!wholeWrite) {
        uint32_t got = 0;
        int rc = DirectIo(c, phys, false, blockPos, b.data.data(), c.pageSize, &got);
        if (rc && rc != KF_SHORT_READ) {
            FreeBlock(c, i);
            return -1;
        }
        c.lastError = 0;
        b.valid = got;
    }
    if (b.valid < c.pageSize)
        std::memset(b.data.data() + b.valid, 0xFF, c.pageSize - b.valid);
    return i;
}

// Finds or loads the block at blockPos for a read that goes on to lastPos: when it is not
// cached, the uncached blocks after it up to lastPos (at most kRunBlocks, and a small share of
// the cache) are loaded with it in one transfer.
int CacheFindRun(KfEngineContext &c, KfFileControl *phys, uint32_t blockPos, uint64_t lastPos) {
    constexpr uint32_t kRunBlocks = 8;
    const uint32_t most = uint32_t(std::min<size_t>(kRunBlocks, c.blockLimit / 4));
    uint32_t run = 1;
    if (c.blockMap.Contains(BlockKey(phys->fileNo, blockPos)))
        return CacheFind(c, phys, blockPos, false, false);
    while (run < most && uint64_t(blockPos) + uint64_t(run) * c.pageSize <= lastPos &&
           uint64_t(blockPos) + uint64_t(run + 1) * c.pageSize <= 0xFFFFFFFFull &&
           !c.blockMap.Contains(BlockKey(phys->fileNo, blockPos + run * c.pageSize)))
        ++run;
    if (run == 1)
        return CacheFind(c, phys, blockPos, false, false);
    int blocks[kRunBlocks];
    struct iovec parts[kRunBlocks];
    for (uint32_t k = 0; k < run; ++k) {
        // Made as for a whole write: nothing read yet, the block filled below.
        blocks[k] = CacheFind(c, phys, blockPos + k * c.pageSize, true, false);
        if (blocks[k] < 0) {
            for (uint32_t j = 0; j < k; ++j)
                FreeBlock(c, blocks[j]);
            return -1;
        }
        parts[k] = {c.blocks[size_t(blocks[k])].data.data(), c.pageSize};
    }
    uint64_t got = 0;
    const uint64_t want = uint64_t(run) * c.pageSize;
    bool failed = false;
    while (got < want) {
        // Past what came so far: skip the parts filled.
        uint32_t first = uint32_t(got / c.pageSize);
        struct iovec rest[kRunBlocks];
        for (uint32_t k = first; k < run; ++k)
            rest[k - first] = parts[k];
        const uint32_t into = uint32_t(got % c.pageSize);
        rest[0].iov_base = static_cast<uint8_t *>(rest[0].iov_base) + into;
        rest[0].iov_len -= into;
        const ssize_t n = ::preadv(phys->fd, rest, int(run - first), off_t(blockPos) + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            c.systemError = int16_t(errno);
            failed = true;
            break;
        }
        if (n == 0)
            break; // the end of the file: the blocks past it stay short, as CacheFind leaves them
        got += uint64_t(n);
    }
    ++c.directReads;
    c.bytesRead += uint32_t(got);
    if (failed) {
        for (uint32_t k = 0; k < run; ++k)
            FreeBlock(c, blocks[k]);
        c.lastError = KF_SHORT_READ;
        return -1;
    }
    for (uint32_t k = 0; k < run; ++k) {
        KfCacheBlock &b = c.blocks[size_t(blocks[k])];
        const uint64_t start = uint64_t(k) * c.pageSize;
        b.valid = got > start ? uint32_t(std::min<uint64_t>(got - start, c.pageSize)) : 0;
    }
    c.lastError = 0;
    c.blockLast = blocks[0];
    LruFront(c, blocks[0]);
    return blocks[0];
}

int CachedIo(KfEngineContext &c, KfFileControl *phys, bool write, bool through, uint32_t pos, uint8_t *buf,
             uint32_t len, uint32_t *count) {
    uint32_t done = 0;
    c.lastError = 0;
    if (int rc = ReopenIfVirtual(c, phys))
        return c.lastError = int16_t(rc);
    if (!write && MappedRead(c, phys, pos, buf, len)) {
        if (count)
            *count = len;
        return 0;
    }
    while (done < len) {
        uint32_t p = pos + done;
        uint32_t blockPos = p & ~(c.pageSize - 1);
        uint32_t off = p - blockPos;
        uint32_t piece = std::min(c.pageSize - off, len - done);
        if (off == 0 && piece == c.pageSize) {
            // Whole blocks go to the disk in one transfer, past the cache.
            uint32_t run = (len - done) & ~(c.pageSize - 1);
            if (write) {
                if (int rc = SyncRange(c, phys->fileNo, p, run, true))
                    return c.lastError = int16_t(rc);
                uint32_t got = 0;
                int rc = DirectIo(c, phys, true, p, buf + done, run, &got);
                done += got;
                if (rc)
                    break;
                continue;
            }
            // A read copies cached blocks and reads runs of uncached blocks directly.
            uint32_t q = 0;
            int rc = 0;
            while (q < run && rc == 0) {
                if (const int found = c.blockMap.Find(BlockKey(phys->fileNo, p + q)); found >= 0) {
                    KfCacheBlock &b = c.blocks[found];
                    ++c.cacheLookups;
                    ++c.cacheHits;
                    LruFront(c, found);
                    uint32_t n = std::min(b.valid, c.pageSize);
                    std::memcpy(buf + done + q, b.data.data(), n);
                    q += n;
                    if (n < c.pageSize)
                        rc = c.lastError = KF_SHORT_READ;
                    continue;
                }
                uint32_t r = q;
                while (r < run && !c.blockMap.Contains(BlockKey(phys->fileNo, p + r)))
                    r += c.pageSize;
                uint32_t got = 0;
                rc = DirectIo(c, phys, false, p + q, buf + done + q, r - q, &got);
                q += got;
            }
            done += q;
            if (rc)
                break;
            continue;
        }
        const uint64_t lastPos = uint64_t(pos) + len - 1 + uint64_t(c.readAheadBlocks) * c.pageSize;
        int i = write ? CacheFind(c, phys, blockPos, false, false) : CacheFindRun(c, phys, blockPos, lastPos);
        if (i < 0) {
            if (!c.lastError)
                c.lastError = KF_SHORT_READ;
            break;
        }
        KfCacheBlock &b = c.blocks[i];
        if (write) {
            std::memcpy(b.data.data() + off, buf + done, piece);
            if (b.valid < off + piece)
                b.valid = off + piece;
            SetDirty(c, b, true);
            done += piece;
            if (through) {
                if (int rc = FlushBlock(c, i))
                    return c.lastError = int16_t(rc);
            }
        } else {
            uint32_t avail = b.valid > off ? b.valid - off : 0;
            uint32_t n = std::min(avail, piece);
            std::memcpy(buf + done, b.data.data() + off, n);
            done += n;
            if (n < piece) {
                c.lastError = KF_SHORT_READ;
                break;
            }
        }
    }
    if (count)
        *count = done;
    return c.lastError;
}

} // namespace

void KfCacheInit(KfEngineContext &c, int blocks) {
    c.blocks.clear();
    c.blockMap.clear();
    c.blockLast = -1;
    c.dirtyBlocks = 0;
    c.blockLruHead = c.blockLruTail = -1;
    // A block and its memory are made when it is first loaded (CacheFind), so a short run
    // that reads little never pays for the whole cache. The room is taken now: blocks never
    // move.
    c.blocks = std::vector<KfCacheBlock>();
    c.blocks.reserve(size_t(blocks));
    c.blockLimit = size_t(blocks);
}

void KfCacheDropFile(KfEngineContext &c, int physNo) {
    for (int i = 0; i < int(c.blocks.size()); ++i)
        if (c.blocks[i].fileNo == physNo && c.blocks[i].position >= 0)
            FreeBlock(c, i);
    // The file may have been cut back (an undone bracket): what was mapped past its new end
    // must not be read.
    if (KfFileControl *phys = KfBlock(c, physNo))
        Unmap(phys);
}

int KfCacheFlushFile(KfFileControl *file, bool keep) {
    KfEngineContext &c = KfCtx();
    KfFileControl *phys = KfPhysicalFile(c, file);
    if (!phys)
        return 0;
    int first = 0;
    for (int i = 0; i < int(c.blocks.size()); ++i) {
        KfCacheBlock &b = c.blocks[i];
        if (b.fileNo != phys->fileNo || b.position < 0)
            continue;
        int rc = FlushBlock(c, i);
        if (rc && !first)
            first = rc;
        if (!keep && !rc)
            FreeBlock(c, i);
    }
    return first;
}

int KfFileIo(int mode, KfFileControl *file, uint32_t position, void *buffer, uint32_t length,
             uint32_t *count) {
    KfEngineContext &c = KfCtx();
    if (count)
        *count = 0;
    if (!file)
        return c.lastError = KF_NO_CONTROL_BLOCK;
    KfFileControl *phys = KfPhysicalFile(c, file);
    if (!phys)
        return c.lastError = KF_NO_CONTROL_BLOCK;
    bool write = (mode & KF_IO_WRITE) != 0;
    bool useCache =
        !(mode & KF_IO_BYPASS) && (file->hdr.fileType != KF_INDEX || (file->IsMember() && mode == 33));
    if (useCache && c.blockLimit > 0) {
        bool through = (mode & KF_IO_THROUGH) || (write && (phys->hdr.mode & KF_MODE_WRITETHROUGH));
        return CachedIo(c, phys, write, through, position, static_cast<uint8_t *>(buffer), length, count);
    }
    if (phys->state == 'v') {
        if (int rc = KfReopenFile(phys))
            return c.lastError = int16_t(rc);
    }
    if (int rc = SyncRange(c, phys->fileNo, position, length, write))
        return c.lastError = int16_t(rc);
    // Index nodes are read past the block cache (the node cache holds them decoded): from the
    // mapping too, without a transfer.
    if (!write && MappedRead(c, phys, position, static_cast<uint8_t *>(buffer), length)) {
        if (count)
            *count = length;
        return c.lastError = 0;
    }
    return DirectIo(c, phys, write, position, buffer, length, count);
}

int KfRecordIo(int mode, KfFileControl *file, uint32_t position, void *buffer, int32_t length) {
    KfEngineContext &c = KfCtx();
    if (length < 0)
        return c.lastError = KF_SHORT_RECORD_BUFFER;
    if (!file)
        return c.lastError = KF_NO_CONTROL_BLOCK;
    uint32_t len = length == 0 ? file->hdr.recordLength : uint32_t(length);
    return KfFileIo(mode, file, position, buffer, len, nullptr);
}

static std::string PrefixedName(KfEngineContext &c, const std::string &name) {
    std::string n = name;
    if (c.localDirMode == 3)
        KfApplyDirPrefix(n);
    return n;
}

// Frees a descriptor ahead of opening a file that is not permanent when the engine is at its
// budget; whether the file is permanent.
static bool MakeRoomForHandle(KfEngineContext &c, uint16_t mode) {
    c.systemError = 0;
    bool permanent = (mode & KF_MODE_PERMANENT) != 0;
    if (!permanent && c.openNonPermanent >= c.handleBudget)
        KfReleaseHandle();
    return permanent;
}

// ::open, tried once more after releasing one engine handle when the process is out of
// descriptors; -1 with c.systemError set when it fails.
static int OpenRetrying(KfEngineContext &c, const std::string &name, int flags) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(name.c_str(), flags, 0666);
        if (fd >= 0)
            return fd;
        c.systemError = int16_t(errno);
        if ((errno == EMFILE || errno == ENFILE) && attempt == 0 && KfReleaseHandle())
            continue;
        return -1;
    }
    return -1;
}

static int AdoptHandle(KfEngineContext &c, KfFileControl *file, int fd, bool permanent) {
    file->fd = fd;
    file->counted = !permanent;
    if (!permanent)
        ++c.openNonPermanent;
    return fd;
}

int KfOsOpen(KfFileControl *file, const std::string &name, uint16_t mode) {
    KfEngineContext &c = KfCtx();
    bool permanent = MakeRoomForHandle(c, mode);
    bool readOnly = (mode & KF_MODE_READONLY) && !(mode & KF_MODE_SHARED);
    bool exclusive = !(mode & (KF_MODE_SHARED | KF_MODE_READONLY));
    int fd = OpenRetrying(c, PrefixedName(c, name), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!TakeShareLock(fd, exclusive)) {
        c.systemError = int16_t(errno);
        ::close(fd);
        return -1;
    }
    return AdoptHandle(c, file, fd, permanent);
}

int KfOsCreate(KfFileControl *file, uint16_t mode) {
    KfEngineContext &c = KfCtx();
    bool permanent = MakeRoomForHandle(c, mode);
    int fd = OpenRetrying(c, PrefixedName(c, file->name), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC);
    if (fd < 0) {
        if (c.systemError == EEXIST)
            c.lastError = KF_DATA_EXISTS;
        return -1;
    }
    TakeShareLock(fd, true);
    return AdoptHandle(c, file, fd, permanent);
}

int KfOsClose(KfFileControl *file) {
    KfEngineContext &c = KfCtx();
    Unmap(file);
    if (file->fd < 0)
        return 0;
    int rc = ::close(file->fd);
    file->fd = -1;
    if (file->counted && c.openNonPermanent > 0)
        --c.openNonPermanent;
    file->counted = false;
    return rc == 0 ? 0 : -1;
}

int KfOsFlush(KfFileControl *file) {
    KfEngineContext &c = KfCtx();
    KfFileControl *phys = KfPhysicalFile(c, file);
    if (!phys || phys->state == 'v' || phys->fd < 0)
        return c.lastError = 0;
    if (::fdatasync(phys->fd) != 0) {
        c.systemError = int16_t(errno);
        KfUndoNoteFailure(phys, KF_FLUSH_FAILED, errno);
        return c.lastError = KF_FLUSH_FAILED;
    }
    phys->cleanPending = false;
    if (c.afterSync)
        c.afterSync(phys->name);
    return c.lastError = 0;
}

int KfOsFlushTogether(const std::vector<KfFileControl *> &files) {
    KfEngineContext &c = KfCtx();
    std::vector<KfFileControl *> phys;
    for (KfFileControl *f : files) {
        KfFileControl *p = KfPhysicalFile(c, f);
        if (p && p->state != 'v' && p->fd >= 0 && std::find(phys.begin(), phys.end(), p) == phys.end())
            phys.push_back(p);
    }
    std::vector<int> errors(phys.size(), 0);
    {
        std::vector<std::thread> others;
        for (size_t i = 1; i < phys.size(); ++i)
            others.emplace_back(
                [&errors, &phys, i] { errors[i] = ::fdatasync(phys[i]->fd) == 0 ? 0 : errno; });
        if (!phys.empty())
            errors[0] = ::fdatasync(phys[0]->fd) == 0 ? 0 : errno;
        for (std::thread &t : others)
            t.join();
    }
    int first = 0;
    for (size_t i = 0; i < phys.size(); ++i) {
        if (errors[i]) {
            KfUndoNoteFailure(phys[i], KF_FLUSH_FAILED, errors[i]);
            if (!first) {
                c.systemError = int16_t(errors[i]);
                first = KF_FLUSH_FAILED;
            }
            continue;
        }
        phys[i]->cleanPending = false;
        if (c.afterSync)
            c.afterSync(phys[i]->name);
    }
    return c.lastError = int16_t(first);
}

uint32_t KfOsFileSize(KfFileControl *file) {
    KfEngineContext &c = KfCtx();
    KfFileControl *phys = KfPhysicalFile(c, file);
    if (!phys)
        return 0;
    if (phys->state == 'v' && KfReopenFile(phys)) {
        KfDamaged(c, phys, 9455);
        return 0;
    }
    struct stat st;
    if (::fstat(phys->fd, &st) != 0)
        return 0;
    return uint32_t(st.st_size);
}

int KfOsDelete(const std::string &name) {
    KfEngineContext &c = KfCtx();
    std::string n = PrefixedName(c, name);
    if (::unlink(n.c_str()) != 0) {
        c.systemError = int16_t(errno);
        return c.lastError = KF_DELETE_FAILED;
    }
    return c.lastError = 0;
}

int KfOsRename(const std::string &oldName, const std::string &newName) {
    KfEngineContext &c = KfCtx();
    std::string a = PrefixedName(c, oldName), b = PrefixedName(c, newName);
    if (::rename(a.c_str(), b.c_str()) != 0)
        return c.lastError = KF_RENAME_FAILED;
    return c.lastError = 0;
}

int KfReopenFile(KfFileControl *file) {
    KfEngineContext &c = KfCtx();
    if (KfOsOpen(file, file->name, file->hdr.mode) < 0)
        return c.lastError = KF_REOPEN_FAILED;
    file->state = 'y';
    KfTouchFile(file);
    return 0;
}

FILE *KfOpenStream(const std::string &path, const char *mode, int retries) {
    for (int i = 0; i <= retries; ++i) {
        FILE *f = std::fopen(path.c_str(), mode);
        if (f)
            return f;
        if (i < retries && KfCurrentContext() && KfCurrentContext()->started)
            KfReleaseHandle();
    }
    return nullptr;
}

int KfApplyDirPrefix(std::string &name) {
    KfEngineContext &c = KfCtx();
    if (c.localDirMode != 2 && c.localDirMode != 3)
        return 0;
    if (!name.empty() && (name[0] == '\\' || name[0] == '/'))
        return 0;
    if (name.size() > 1 && name[1] == ':')
        return 0;
    if (name.size() + c.localDirPrefix.size() > 255)
        return c.lastError = KF_BAD_DIR_PREFIX;
    name = c.localDirPrefix + name;
    return 0;
}

int KfCompareFileNames(const std::string &a, const std::string &b) {
    char sep = KfCurrentContext() ? KfCtx().separator : '!';
    size_t i = 0;
    for (;; ++i) {
        char x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (std::tolower((unsigned char)x) != std::tolower((unsigned char)y))
            return 1;
        if (x == 0)
            return 0;
        if (x == sep)
            break;
    }
    ++i;
    for (;; ++i) {
        unsigned char x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

int KfMemberName(const std::string &name, std::string *buffer) {
    KfEngineContext *c = KfCurrentContext();
    char sep = c ? c->separator : '!';
    int len = c ? c->memberNameLength : 255;
    size_t at = name.find(sep);
    if (at == std::string::npos || at == 0) {
        if (buffer)
            buffer->assign(size_t(len), ' ');
        return 0;
    }
    if (buffer) {
        buffer->assign(size_t(len), ' ');
        std::string member = name.substr(at + 1, size_t(len));
        buffer->replace(0, member.size(), member);
    }
    return int(at);
}

int KfCompareKeys(const uint8_t *a, const uint8_t *b, int keyLength) {
    for (int i = 0; i < keyLength; ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? i + 1 : -(i + 1);
    return 0;
}

int KfAllBytesEqual(const uint8_t *buffer, uint8_t value, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (buffer[i] != value)
            return 1;
    return 0;
}
