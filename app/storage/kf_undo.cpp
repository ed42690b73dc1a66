// Taking back a write bracket that cannot finish. From the first write after a commit (or
// an open), the engine keeps, for each physical file, its length at that moment and the
// bytes each write is about to replace within that length, once per page. A bracket that
// meets a full disk or a file at its largest size is taken back by cutting the file to that
// length and writing the kept bytes back: the files are then byte for byte what the last
// commit left, clean headers included. Overwriting bytes a file already holds needs no new
// room, so this works on the disk that has just filled up.
//
// Nothing of this reaches the disk: the stored form is unchanged, and a process that dies
// inside a bracket still leaves the update flag, which the next open answers with a rebuild.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "kf_internal.h"

namespace {

constexpr uint32_t kUndoPage = 4096;

void Lose(KfEngineContext &c, KfUndoLog &u) {
    for (auto &p : u.pages)
        c.undoBytes -= std::min(c.undoBytes, p.second.size());
    u.pages.clear();
    u.lost = true;
}

// All of n bytes at `at`, read or written; false on an error or an end of file.
bool TransferAll(int fd, bool write, uint8_t *p, size_t n, uint64_t at) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = write ? ::pwrite(fd, p + done, n - done, off_t(at + done))
                          : ::pread(fd, p + done, n - done, off_t(at + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += size_t(r);
    }
    return true;
}

// Puts the file back as the last commit left it.
bool Restore(KfEngineContext &c, KfFileControl *phys) {
    KfUndoLog &u = phys->undo;
    struct stat st;
    if (::fstat(phys->fd, &st) != 0)
        return false;
    // The growth goes first: it gives back the room the kept bytes may need.
    if (::ftruncate(phys->fd, off_t(u.length)) != 0)
        return false;
    if (c.faultRoom >= 0 && uint64_t(st.st_size) > u.length)
        c.faultRoom += int64_t(uint64_t(st.st_size) - u.length);
    for (auto &[at, bytes] : u.pages)
        if (!TransferAll(phys->fd, true, bytes.data(), bytes.size(), at))
            return false;
    return ::fdatasync(phys->fd) == 0;
}

bool InSet(const std::vector<KfFileControl *> &set, const KfFileControl *f) {
    return std::find(set.begin(), set.end(), f) != set.end();
}

} // namespace

void KfUndoInit(KfEngineContext &c) {
    c.undoBytes = 0;
    c.faultRoom = -1;
}

namespace {

// The largest logical end any file of the process may reach: the stored form's limit, or a
// smaller one for trying out what a full file does (never a larger one).
uint32_t &FileEndLimit() {
    static uint32_t limit = [] {
        uint32_t v = 0xFFFFFFFEu;
        if (const char *given = std::getenv("VELLICOR_TEST_FILE_LIMIT")) {
            unsigned long long n = std::strtoull(given, nullptr, 10);
            if (n >= 4096 && n < v)
                v = uint32_t(n);
        }
        return v;
    }();
    return limit;
}

} // namespace

uint32_t KfFileEndLimit() {
    return FileEndLimit();
}

void KfUndoBeforeWrite(KfEngineContext &c, KfFileControl *phys, uint32_t pos, uint32_t len) {
    KfUndoLog &u = phys->undo;
    if (u.lost || len == 0 || phys->fd < 0)
        return;
    if (!u.on) {
        struct stat st;
        if (::fstat(phys->fd, &st) != 0) {
            Lose(c, u);
            return;
        }
        u.on = true;
        u.length = uint64_t(st.st_size);
    }
    const uint64_t end = std::min<uint64_t>(uint64_t(pos) + len, u.length);
    for (uint64_t p = pos & ~uint64_t(kUndoPage - 1); p < end; p += kUndoPage) {
        auto [it, made] = u.pages.try_emplace(uint32_t(p));
        if (!made)
            continue;
        const size_t n = size_t(std::min<uint64_t>(kUndoPage, u.length - p));
        if (c.undoBytes + n > c.undoLimit) {
            Lose(c, u);
            return;
        }
        it->second.resize(n);
        c.undoBytes += n;
        if (!TransferAll(phys->fd, false, it->second.data(), n, p)) {
            Lose(c, u);
            return;
        }
    }
}

void KfUndoNoteFailure(KfFileControl *phys, int code, int systemError) {
    if (phys && !phys->undo.failure) {
        phys->undo.failure = code;
        phys->undo.failureErrno = int16_t(systemError);
    }
}

void KfUndoForget(KfEngineContext &c, KfFileControl *phys) {
    KfUndoLog &u = phys->undo;
    for (auto &p : u.pages)
        c.undoBytes -= std::min(c.undoBytes, p.second.size());
    u = KfUndoLog();
}

uint32_t KfFaultRoomFor(KfEngineContext &c, KfFileControl *phys, uint32_t pos, uint32_t len) {
    if (c.faultRoom < 0 || phys->fd < 0)
        return len;
    struct stat st;
    if (::fstat(phys->fd, &st) != 0)
        return len;
    const uint64_t size = uint64_t(st.st_size), end = uint64_t(pos) + len;
    if (end <= size)
        return len;
    const uint64_t reach = size + uint64_t(c.faultRoom);
    if (reach <= pos)
        return 0;
    const uint32_t allowed = uint32_t(std::min<uint64_t>(len, reach - pos));
    c.faultRoom -= int64_t(uint64_t(pos) + allowed - size);
    return allowed;
}

bool KfRoomFailure(int code) {
    return code == KF_SHORT_WRITE || code == KF_FILE_TOO_BIG || code == KF_FLUSH_FAILED;
}

int KfWriteFailure(const int *fileNos, int count, int *systemError) {
    if (systemError)
        *systemError = 0;
    KfEngineContext *cp = KfCurrentContext();
    if (!cp || !cp->started)
        return 0;
    for (KfFileControl *phys : KfCommitSet(*cp, fileNos, count))
        if (phys->undo.failure) {
            if (systemError)
                *systemError = phys->undo.failureErrno;
            return phys->undo.failure;
        }
    return 0;
}

int KfRollbackFiles(const int *fileNos, int count) {
    KfEngineContext *cp = KfStartedContext();
    if (!cp)
        return KF_NO_FILE_TABLE;
    KfEngineContext &c = *cp;
    std::vector<KfFileControl *> physical = KfCommitSet(c, fileNos, count);
    for (KfFileControl *phys : physical)
        if (phys->undo.lost || (phys->undo.on && phys->fd < 0) || (phys->hdr.mode & KF_MODE_READONLY))
            return c.lastError = KF_UNDO_FAILED;
    for (KfFileControl *phys : physical)
        if (phys->undo.on && !Restore(c, phys)) {
            c.systemError = int16_t(errno);
            return c.lastError = KF_UNDO_FAILED;
        }
    // What memory holds of the bracket goes: changed nodes and blocks, queued additions and
    // the headers' flags. The headers in memory no longer describe the files, so every file
    // refuses further changes until it is closed (which then writes nothing) and opened again.
    for (KfNodeBuffer &b : c.nodes)
        if (b.position && b.index && InSet(physical, KfPhysicalFile(c, b.index))) {
            b.dirty = false;
            b.pins = 0;
            KfReleaseBuffer(&b);
        }
    for (auto &fp : c.files) {
        KfFileControl *m = fp.get();
        if ((m->state != 'y' && m->state != 'v') || !InSet(physical, KfPhysicalFile(c, m)))
            continue;
        m->pendingAdds.clear();
        KfDropQueueView(m);
        m->hdr.updateFlag = KF_FLAG_CLEAN;
        m->damaged = true;
        m->NodesChanged();
    }
    for (KfFileControl *phys : physical) {
        KfCacheDropFile(c, phys->fileNo);
        phys->markSynced = false;
        phys->cleanPending = false;
        KfUndoForget(c, phys);
    }
    return c.lastError = 0;
}

void KfSetFileEndLimit(uint32_t end) {
    FileEndLimit() = end ? std::min<uint32_t>(end, 0xFFFFFFFEu) : 0xFFFFFFFEu;
}

void KfSetWriteRoom(int64_t bytes) {
    if (KfEngineContext *c = KfCurrentContext())
        c->faultRoom = bytes < 0 ? -1 : bytes;
}
