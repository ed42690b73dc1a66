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
#include <unistd.h>

#include <algorithm>

#include "kf_internal.h"

namespace {

bool InSet(const std::vector<KfFileControl *> &set, const KfFileControl *f) {
    return std::find(set.begin(), set.end(), f) != set.end();
}

} // namespace

int KfCommitFiles(const int *fileNos, int count) {
    KfEngineContext *cp = KfCurrentContext();
    if (!cp || !cp->started)
        return cp ? (cp->lastError = KF_NO_FILE_TABLE) : KF_NO_FILE_TABLE;
    KfEngineContext &c = *cp;
    c.lastError = 0;
    // The physical files named, directly or through a member.
    std::vector<KfFileControl *> physical;
    for (int i = 0; i < count; ++i) {
        KfFileControl *f = KfBlock(c, fileNos[i]);
        if (!f || f->state != 'y')
            continue;
        KfFileControl *phys = KfPhysicalFile(c, f);
        if (phys && phys->state == 'y' && !InSet(physical, phys))
            physical.push_back(phys);
    }
    int first = 0;
    auto note = [&](int rc) {
        if (rc && !first)
            first = rc;
    };
    // 0. Additions still queued join their indexes.
    for (auto &fp : c.files) {
        KfFileControl *m = fp.get();
        if (!m->pendingAdds.empty() && (m->state == 'y' || m->state == 'v') &&
            InSet(physical, KfPhysicalFile(c, m)))
            note(KfApplyPendingAdds(m));
    }
    if (first)
        return c.lastError = int16_t(first);
    // 1. Nodes, then data blocks (a member's nodes may pass through the block cache).
    for (KfNodeBuffer &b : c.nodes)
        if (b.dirty && b.position && b.index && InSet(physical, KfPhysicalFile(c, b.index)))
            note(KfWriteNode(&b));
    for (KfFileControl *phys : physical)
        note(KfCacheFlushFile(phys, true));
    if (first)
        return c.lastError = int16_t(first);
    // 2. Durable changes; skipped for files whose headers show no change in this bracket.
    std::vector<KfFileControl *> flagged;
    for (auto &fp : c.files) {
        KfFileControl *m = fp.get();
        if (m->state == 'y' && m->hdr.updateFlag == KF_FLAG_UPDATING && !m->damaged &&
            !(m->IsMember() && m->host && m->host->damaged) && InSet(physical, KfPhysicalFile(c, m)))
            flagged.push_back(m);
    }
    if (flagged.empty())
        return c.lastError = 0;
    for (KfFileControl *phys : physical)
        note(KfOsFlush(phys));
    if (first)
        return c.lastError = int16_t(first);
    // 3. Clean headers (a file found damaged keeps its flag so that the next open rebuilds).
    for (KfFileControl *m : flagged) {
        m->hdr.closeTime = KfNow();
        m->hdr.updateFlag = KF_FLAG_CLEAN;
        note(KfWriteHeader(m));
    }
    for (KfFileControl *phys : physical)
        note(KfCacheFlushFile(phys, true));
    // 4. The clean flags reach the disk.
    for (KfFileControl *phys : physical)
        note(KfOsFlush(phys));
    return c.lastError = int16_t(first);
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
