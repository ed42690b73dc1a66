// Commit without closing: brings a set of open files to disk in crash-safe order and leaves
// them open with their node and block caches warm, so that the next write bracket starts
// where this one ended instead of reading every node again.
//
// Order, for all the physical files together:
//   0. additions an index still holds queued are added;
//   1. every dirty node and data block of the files is written;
//   2. each physical file is synced: the bracket's changes are durable;
//   3. the headers of the files that carry the update flag are written clean;
//   4. each physical file is synced again: the clean flag is durable.
// A crash before 2 finishes leaves the flag set on disk (it was synced when the first change
// was made), so the next open finds it and rebuilds; a crash between 2 and 4 leaves the
// changes durable with the flag still set, which costs a rebuild but loses nothing.
//
// A commit group (KfSetCommitGroup) needs fewer syncs, because the sentinel's flag, synced
// before the first change, stands for the covered file too: the covered file is written clean
// and synced in one step (its flag is not what protects it) while the sentinel's changes are
// synced, then its header is written clean with the commit stamp and left for the file's next
// sync to carry. Three syncs in all, one of them at the first change and the other two at
// the same time, whatever the bracket touched:
//   - the flag's sync must come before any changed byte can reach the disk (a full node cache
//     writes nodes out early, and the kernel writes pages back when it likes);
//   - a sync covers one file, so the covered file and the sentinel take one each;
//   - the clean header is written only after both files' changes are durable, so whenever it
//     reaches the disk, what it vouches for is there. Until it does, the disk holds the flag,
//     which costs a rebuild after a power loss and loses nothing; a process that dies leaves
//     the written header to the kernel, which writes it. The next bracket's flag overwrites it
//     and is synced in any case, and a close syncs it (KfSyncPendingClean).
// Three is the least this stored form allows, in two waits (the flag's sync, then the other
// two together). Syncing the flag with the changes would save one only if an open could tell
// a torn bracket from a whole one, and it cannot: nodes and records carry no checksum, the
// headers' commit stamp says which commit the headers are from, not whether every block the
// bracket wrote reached the disk, and after a power loss the disk may hold any mix of a
// bracket's blocks. Fewer syncs need the changes in one file first (a journal) or a check
// value in every block: both change the stored form that older builds read.
#include <unistd.h>

#include <algorithm>

#include "kf_internal.h"

namespace {

// Commit stamp in the sentinel's header (the reserved bytes at offset 116): the covered data
// file's serial number and header write counter at the last commit, and a tag that tells a
// stamp from the zeros every other writer leaves there.
constexpr uint32_t kStampTag = 0x53434C56; // "VLCS"

bool InSet(const std::vector<KfFileControl *> &set, const KfFileControl *f) {
    return std::find(set.begin(), set.end(), f) != set.end();
}

void PutStamp(KfFileHeader &h, const KfFileHeader &covered) {
    KfPut32(h.reserved116 + 0, covered.serial);
    KfPut32(h.reserved116 + 4, covered.writeCounter);
    KfPut32(h.reserved116 + 8, kStampTag);
}

bool StampMatches(const KfFileHeader &h, const KfFileHeader &covered) {
    return KfGet32(h.reserved116 + 8) == kStampTag && KfGet32(h.reserved116 + 0) == covered.serial &&
           KfGet32(h.reserved116 + 4) == covered.writeCounter;
}

// The open covered file of a sentinel, or none.
KfFileControl *CoveredFile(KfEngineContext &c, KfFileControl *sentinel) {
    KfFileControl *d = sentinel && sentinel->coveredNo >= 0 ? KfBlock(c, sentinel->coveredNo) : nullptr;
    return d && d->state == 'y' && d->sentinelNo == sentinel->fileNo ? d : nullptr;
}

} // namespace

int KfSetCommitGroup(int sentinelFileNo, int coveredFileNo) {
    KfEngineContext *cp = KfStartedContext();
    if (!cp)
        return KF_NO_FILE_TABLE;
    KfEngineContext &c = *cp;
    KfFileControl *s = KfPhysicalFile(c, KfBlock(c, sentinelFileNo));
    KfFileControl *d = KfPhysicalFile(c, KfBlock(c, coveredFileNo));
    if (!s || !d || s->state != 'y' || d->state != 'y' || s == d)
        return c.lastError = KF_NO_CONTROL_BLOCK;
    s->coveredNo = d->fileNo;
    s->markSynced = false;
    d->sentinelNo = s->fileNo;
    return c.lastError = 0;
}

int KfCommitStampMatches(int sentinelFileNo, int coveredFileNo) {
    KfEngineContext *cp = KfCurrentContext();
    if (!cp || !cp->started)
        return 0;
    KfEngineContext &c = *cp;
    KfFileControl *s = KfPhysicalFile(c, KfBlock(c, sentinelFileNo));
    KfFileControl *d = KfPhysicalFile(c, KfBlock(c, coveredFileNo));
    if (!s || !d || s->state != 'y' || d->state != 'y')
        return 0;
    return StampMatches(s->hdr, d->hdr) ? 1 : 0;
}

std::vector<KfFileControl *> KfCommitSet(KfEngineContext &c, const int *fileNos, int count) {
    // The physical files named, directly or through a member; a file of a commit group
    // brings its partner, so that a group is always committed whole.
    std::vector<KfFileControl *> physical;
    auto add = [&](KfFileControl *phys) {
        if (phys && phys->state == 'y' && !InSet(physical, phys))
            physical.push_back(phys);
    };
    for (int i = 0; i < count; ++i) {
        KfFileControl *f = KfBlock(c, fileNos[i]);
        if (!f || f->state != 'y')
            continue;
        KfFileControl *phys = KfPhysicalFile(c, f);
        add(phys);
        if (KfFileControl *s = KfCommitSentinel(c, phys)) {
            add(s);
            add(CoveredFile(c, s));
        }
    }
    return physical;
}

int KfCommitFiles(const int *fileNos, int count) {
    KfEngineContext *cp = KfStartedContext();
    if (!cp)
        return KF_NO_FILE_TABLE;
    KfEngineContext &c = *cp;
    c.lastError = 0;
    std::vector<KfFileControl *> physical = KfCommitSet(c, fileNos, count);
    int first = 0;
    auto note = [&](int rc) {
        if (rc && !first)
            first = rc;
    };
    // A whole commit ends what a bracket could take back; a failed one keeps it.
    auto finish = [&] {
        if (!first)
            for (KfFileControl *phys : physical)
                KfUndoForget(c, phys);
        return c.lastError = int16_t(first);
    };
    // 0. Additions still queued join their indexes.
    for (auto &fp : c.files) {
        KfFileControl *m = fp.get();
        if (!m->pendingAdds.empty() && (m->state == 'y' || m->state == 'v') &&
            InSet(physical, KfPhysicalFile(c, m)))
            note(KfApplyPendingAdds(m));
    }
    if (first)
        return finish();
    // 1. Nodes, then data blocks (a member's nodes may pass through the block cache).
    for (KfNodeBuffer &b : c.nodes)
        if (b.dirty && b.position && b.index && InSet(physical, KfPhysicalFile(c, b.index)))
            note(KfWriteNode(&b));
    for (KfFileControl *phys : physical)
        note(KfCacheFlushFile(phys, true));
    if (first)
        return finish();
    // 2. Durable changes; skipped for files whose headers show no change in this bracket.
    std::vector<KfFileControl *> flagged;
    for (auto &fp : c.files) {
        KfFileControl *m = fp.get();
        if (m->state == 'y' && m->hdr.updateFlag == KF_FLAG_UPDATING && !m->damaged &&
            !(m->IsMember() && m->host && m->host->damaged) && InSet(physical, KfPhysicalFile(c, m)))
            flagged.push_back(m);
    }
    if (flagged.empty())
        return finish();
    auto clean = [&](KfFileControl *phys) {
        for (KfFileControl *m : flagged) {
            if (KfPhysicalFile(c, m) != phys)
                continue;
            m->hdr.closeTime = KfNow();
            m->hdr.updateFlag = KF_FLAG_CLEAN;
            note(KfWriteHeader(m));
        }
        note(KfCacheFlushFile(phys, true));
    };
    // A group whose sentinel's flag is on disk: covered files clean in one sync each, then
    // the sentinel's changes, then its clean header with the stamp.
    KfFileControl *sentinel = nullptr;
    for (KfFileControl *phys : physical)
        if (phys->coveredNo >= 0 && phys->markSynced && InSet(flagged, phys) &&
            InSet(physical, CoveredFile(c, phys)))
            sentinel = phys;
    if (sentinel) {
        // The covered files and the sentinel are synced at the same time: each sync covers
        // one file, and the clean header waits for all of them.
        std::vector<KfFileControl *> together{sentinel};
        for (KfFileControl *phys : physical) {
            if (phys == sentinel)
                continue;
            bool changed = std::any_of(flagged.begin(), flagged.end(),
                                       [&](KfFileControl *m) { return KfPhysicalFile(c, m) == phys; });
            if (!changed)
                continue;
            clean(phys);
            together.push_back(phys);
        }
        if (first)
            return finish();
        note(KfOsFlushTogether(together));
        if (first)
            return finish();
        PutStamp(sentinel->hdr, CoveredFile(c, sentinel)->hdr);
        clean(sentinel);
        sentinel->cleanPending = !first;
        sentinel->markSynced = false;
        return finish();
    }
    for (KfFileControl *phys : physical)
        note(KfOsFlush(phys));
    if (first)
        return finish();
    // 3. Clean headers (a file found damaged keeps its flag so that the next open rebuilds).
    for (KfFileControl *phys : physical)
        clean(phys);
    // 4. The clean flags reach the disk.
    for (KfFileControl *phys : physical)
        note(KfOsFlush(phys));
    for (KfFileControl *phys : physical)
        phys->markSynced = false;
    return finish();
}

int KfSyncPendingClean(KfFileControl *f) {
    KfEngineContext &c = KfCtx();
    KfFileControl *phys = KfPhysicalFile(c, f);
    return phys && phys->cleanPending ? KfOsFlush(phys) : 0;
}

int KfFileUnchangedOnDisk(int fileNo) {
    KfEngineContext *cp = KfCurrentContext();
    if (!cp || !cp->started)
        return 0;
    KfEngineContext &c = *cp;
    KfFileControl *f = KfBlock(c, fileNo);
    KfFileControl *phys = f && f->state == 'y' ? KfPhysicalFile(c, f) : nullptr;
    if (!phys || phys->state != 'y' || phys->fd < 0)
        return 0;
    // Read past the block cache: the question is what another process left on disk.
    uint8_t raw[KF_HEADER_SIZE];
    if (::pread(phys->fd, raw, sizeof raw, off_t(phys->headerPosition)) != ssize_t(sizeof raw))
        return 0;
    KfFileHeader disk = KfDecodeHeader(raw);
    return disk.writeCounter == phys->hdr.writeCounter && disk.updateFlag == phys->hdr.updateFlag ? 1 : 0;
}
