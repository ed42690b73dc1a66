// Engine files: control-block lookup, header writes, the update-flag protocol, file growth,
// virtual closing of handles and the creation of data files, index files and their members.
// Opening, closing and deleting are in kf_open.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "kf_internal.h"

// Maps a file number to its control block by index into c.files. A number outside the table gives
// nullptr and leaves lastError alone, so callers set their own error.
KfFileControl *KfBlock(KfEngineContext &c, int fileNo) {
    if (fileNo < 0 || fileNo >= int(c.files.size()))
        return nullptr;
    return c.files[fileNo].get();
}

// Resolves in two steps, and the order matters: an additional index member first becomes its main
// index, found by subtracting the member number from the file number (member 2 with file number 9
// leads to block 7), and that index then becomes its host if it lies in one. A null f or a missing
// main block gives nullptr.
KfFileControl *KfPhysicalFile(KfEngineContext &c, KfFileControl *f) {
    if (!f)
        return nullptr;
    if (f->hdr.fileType == KF_INDEX && f->hdr.memberNumber > 0) {
        f = KfBlock(c, f->fileNo - f->hdr.memberNumber);
        if (!f)
            return nullptr;
    }
    if (f->IsMember())
        return f->host;
    return f;
}

// Stops one step earlier than KfPhysicalFile: an additional member yields its main index, but a
// host is not followed. The argument must not be null; the result can be.
KfFileControl *KfNodeOwner(KfEngineContext &c, KfFileControl *index) {
    if (index->hdr.fileType == KF_INDEX && index->hdr.memberNumber > 0)
        return KfBlock(c, index->fileNo - index->hdr.memberNumber);
    return index;
}

// Resets the block to its defaults but keeps its number, because lookups and the member arithmetic
// in KfNodeOwner rely on fileNo matching the slot. KfUndoForget runs first, while the block still
// describes the file.
void KfFreeBlock(KfEngineContext &c, KfFileControl *f) {
    int no = f->fileNo;
    KfUndoForget(c, f);
    *f = KfFileControl();
    f->fileNo = no;
}

// A physical file with coveredNo set is itself the sentinel. Otherwise sentinelNo is followed, and
// the link counts only if that block is open and its coveredNo points back here, so a stale number
// left by a reused block gives nullptr.
KfFileControl *KfCommitSentinel(KfEngineContext &c, KfFileControl *phys) {
    if (!phys || phys->state != 'y')
        return nullptr;
    if (phys->coveredNo >= 0)
        return phys;
    KfFileControl *s = phys->sentinelNo >= 0 ? KfBlock(c, phys->sentinelNo) : nullptr;
    return s && s->state == 'y' && s->coveredNo == phys->fileNo ? s : nullptr;
}

// Applies queued adds before handing out the file, so a caller works on its current contents. If
// applying them fails the caller gets nullptr. Code that must see the file with its queue intact
// uses KfFileWithQueue instead.
KfFileControl *KfFileByNumber(int fileNo) {
    KfFileControl *f = KfFileWithQueue(fileNo);
    if (f && !f->pendingAdds.empty() && KfApplyPendingAdds(f) != 0)
        return nullptr;
    return f;
}

// Applies the queued adds through KfFileByNumber before the type is checked, so a wrong type is
// reported after that work has been done.
KfFileControl *KfIndexByNumber(int fileNo) {
    KfFileControl *f = KfFileByNumber(fileNo);
    if (f && f->hdr.fileType != KF_INDEX) {
        KfCtx().lastError = KF_WRONG_FILE_TYPE;
        return nullptr;
    }
    return f;
}

// Distinguishes two failures that both return nullptr: with no current context there is nowhere to
// record an error, while a context that is not started gets KF_NO_FILE_TABLE.
KfEngineContext *KfStartedContext() {
    KfEngineContext *cp = KfCurrentContext();
    if (cp && !cp->started) {
        cp->lastError = KF_NO_FILE_TABLE;
        return nullptr;
    }
    return cp;
}

// Accepts state 'y' (open) and 'v' (open, but its handle was given up by KfReleaseHandle). The
// states 'n' and 'm' are ordinary "not open" answers, 'm' being an index member that is reserved
// but not yet created. Any other value means the block is corrupt and goes to KfDamaged.
KfFileControl *KfFileWithQueue(int fileNo) {
    KfEngineContext *cp = KfStartedContext();
    if (!cp)
        return nullptr;
    KfEngineContext &c = *cp;
    if (fileNo < 0 || fileNo >= c.fileCount) {
        c.lastError = KF_BAD_FILE_NUMBER;
        return nullptr;
    }
    KfFileControl *f = c.files[fileNo].get();
    if (f->state == 'y' || f->state == 'v')
        return f;
    if (f->state == 'n' || f->state == 'm') {
        c.lastError = KF_FILE_NOT_OPEN;
        return nullptr;
    }
    KfDamaged(c, f, 222);
    return nullptr;
}

// Damage is tested first, so a damaged read-only file reports KF_FILE_DAMAGED. A member also
// counts as damaged when its host is. Files with KF_MODE_TRANSACTION accept changes only while
// c.rebuild is set.
int KfCheckWritable(KfFileControl *f) {
    KfEngineContext &c = KfCtx();
    if (f->damaged || (f->IsMember() && f->host && f->host->damaged))
        return c.lastError = KF_FILE_DAMAGED;
    if (f->hdr.mode & KF_MODE_READONLY)
        return c.lastError = KF_READ_ONLY;
    if ((f->hdr.mode & KF_MODE_TRANSACTION) && !c.rebuild)
        return c.lastError = KF_CHANGE_OUTSIDE_REBUILD;
    return 0;
}

// Writes the first KF_HEADER_PREFIX bytes of the owner's header, because additional index members
// have no prefix of their own on disk. Unlike KfWriteHeader it leaves writeCounter unchanged.
int KfWriteHeaderPrefix(KfFileControl *f) {
    KfEngineContext &c = KfCtx();
    KfFileControl *owner = KfNodeOwner(c, f);
    if (!owner)
        return c.lastError = KF_NO_CONTROL_BLOCK;
    uint8_t raw[KF_HEADER_SIZE];
    KfEncodeHeader(owner->hdr, raw);
    return KfFileIo(KF_IO_WRITE | KF_IO_THROUGH, owner, owner->headerPosition, raw, KF_HEADER_PREFIX);
}

int KfWriteHeader(KfFileControl *f) {
    // Counted before encoding, so the header on disk carries the new value.
    f->hdr.writeCounter++;
    uint8_t raw[KF_HEADER_SIZE];
    KfEncodeHeader(f->hdr, raw);
    // An additional member writes just the part after the prefix, at bodyPosition; the prefix
    // belongs to the main index and goes out through KfWriteHeaderPrefix.
    bool additional = f->hdr.fileType == KF_INDEX && f->hdr.memberNumber > 0;
    if (additional)
        return KfFileIo(KF_IO_WRITE | KF_IO_THROUGH, f, f->bodyPosition, raw + KF_HEADER_PREFIX,
                        KF_HEADER_SIZE - KF_HEADER_PREFIX);
    // The prefix travels with the body: both describe the same moment of the file.
    return KfFileIo(KF_IO_WRITE | KF_IO_THROUGH, f, f->headerPosition, raw, KF_HEADER_SIZE);
}

// Null is accepted so that KfMarkUpdated can leave slots empty. A file whose flag is already set
// is skipped, which makes repeated marking free of header writes.
static bool NeedsMark(KfFileControl *f) {
    return f && !(f->hdr.mode & KF_MODE_WRITETHROUGH) && f->hdr.updateFlag == KF_FLAG_CLEAN;
}

// Must succeed before a file's contents change: a flag found set on disk then tells that changes
// were under way. Returns 0 or the error, which is also left in lastError.
int KfMarkUpdated(KfFileControl *f) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    // The file, the owner of its nodes and the physical file each carry the flag; their
    // headers are written first and reach the disk in one flush, before any change does.
    KfFileControl *owner = KfNodeOwner(c, f);
    KfFileControl *phys = KfPhysicalFile(c, f);
    // Duplicates become null so that no header is written twice. A standalone file fills the first
    // slot alone; an additional index member inside a host fills three: itself, its main index and
    // the host.
    KfFileControl *marked[3] = {f, owner != f ? owner : nullptr, phys != f && phys != owner ? phys : nullptr};
    KfFileControl *flush = nullptr;
    for (KfFileControl *m : marked) {
        if (!NeedsMark(m))
            continue;
        m->hdr.updateFlag = KF_FLAG_UPDATING;
        if (int rc = KfWriteHeader(m))
            return c.lastError = int16_t(rc);
        flush = m;
    }
    // In a commit group the sentinel's flag, synced once a bracket, stands for every file of
    // the group: the flags written above reach the disk with the group's next sync.
    if (KfFileControl *sentinel = KfCommitSentinel(c, phys)) {
        // The sentinel's flag has already been synced, so the flags just written need no flush of
        // their own here.
        if (sentinel->markSynced)
            return c.lastError = 0;
        if (NeedsMark(sentinel)) {
            sentinel->hdr.updateFlag = KF_FLAG_UPDATING;
            if (int rc = KfWriteHeader(sentinel))
                return c.lastError = int16_t(rc);
        }
        // Also true when the flag was set by an earlier call whose flush failed, so the sync is
        // tried again. A write-through sentinel does not get the flag and falls through to the
        // ordinary flush below.
        if (sentinel->hdr.updateFlag == KF_FLAG_UPDATING) {
            if (int rc = KfOsFlush(sentinel))
                return c.lastError = int16_t(rc);
            sentinel->markSynced = true;
            return c.lastError = 0;
        }
    }
    // One flush through the last marked file covers the headers written above. If nothing was
    // newly marked, flush is still null and no sync is paid for.
    if (flush)
        if (int rc = KfOsFlush(flush))
            return c.lastError = int16_t(rc);
    return c.lastError = 0;
}

// Stamps the file from a rising clock; KfReleaseHandle compares these stamps to find the file
// unused for longest.
void KfTouchFile(KfFileControl *f) {
    KfEngineContext &c = KfCtx();
    f->lastUse = ++c.useClock;
}

// Frees one operating system handle by virtually closing the least recently used file. Returns
// false if no file qualifies: it must be open with a counted handle and not be KF_MODE_PERMANENT.
bool KfReleaseHandle() {
    KfEngineContext &c = KfCtx();
    KfFileControl *victim = nullptr;
    for (auto &fp : c.files) {
        KfFileControl *f = fp.get();
        if (f->state != 'y' || f->fd < 0 || !f->counted)
            continue;
        if (f->hdr.mode & KF_MODE_PERMANENT)
            continue;
        if (!victim || f->lastUse < victim->lastUse)
            victim = f;
    }
    if (!victim)
        return false;
    // The cache is flushed while the handle still exists, since writing its pages needs it. State
    // 'v' then keeps the file number valid for KfFileWithQueue.
    KfCacheFlushFile(victim, true);
    KfOsClose(victim);
    victim->state = 'v';
    return true;
}

// Reserves size bytes at the end of the file and returns their start offset, or 0 on failure.
// Space comes from the host for a member and from the main index for an additional member, so the
// ends of that block move, not those of f.
uint32_t KfExtendFile(KfFileControl *f, uint32_t size, uint32_t alignment) {
    KfEngineContext &c = KfCtx();
    KfFileControl *space = f->IsMember() ? f->host : KfNodeOwner(c, f);
    if (!space) {
        c.lastError = KF_NO_CONTROL_BLOCK;
        return 0;
    }
    KfFileHeader &h = space->hdr;
    // logicalEnd is the offset of the last used byte, so the next free one follows it. With
    // logicalEnd 1299 and alignment 512, start is 1300, the aligned offset 1536 and the gap 236; a
    // size of 100 then gives a new logical end of 1635.
    uint32_t start = h.logicalEnd + 1;
    uint32_t gap = 0;
    if (alignment) {
        uint32_t aligned = uint32_t((uint64_t(start) + alignment - 1) / alignment * alignment);
        gap = aligned - start;
        if (space->IsSuperPart() && gap > 0) {
            // A gap below 18 grows by one whole alignment step, which keeps the result aligned:
            // from 1530 with alignment 512 the gap of 6 becomes 518 and start becomes 2048.
            if (gap < 18)
                gap += alignment;
            KfChunkHeader filler;
            filler.mark = KF_MARK_FREE;
            filler.total = gap;
            // The filler lies beyond the logical end until the end moves; write it after.
            h.logicalEnd += gap;
            if (KfWriteChunkHeader(space, start, filler)) {
                h.logicalEnd -= gap;
                return 0;
            }
            // Put back because the real move happens below in one step, covering both gap and
            // size, after the limit check and the marking.
            h.logicalEnd -= gap;
        }
        start += gap;
    }
    // Summed in 64 bits so that a large request exceeds the limit instead of wrapping round to a
    // small offset.
    uint64_t newLogical = uint64_t(h.logicalEnd) + size + gap;
    if (newLogical > KfFileEndLimit()) {
        KfUndoNoteFailure(KfPhysicalFile(c, space), KF_FILE_TOO_BIG, 0);
        c.lastError = KF_FILE_TOO_BIG;
        return 0;
    }
    // The update flag is set before either end moves, so growth falls under the same protocol as
    // other changes.
    KfMarkUpdated(space);
    uint32_t oldPhysical = h.physicalEnd;
    h.logicalEnd = uint32_t(newLogical);
    // Space filled by an earlier extension still covers the request, so there is nothing to fill.
    if (oldPhysical >= h.logicalEnd)
        return start;
    // Growing in steps of E saves fills on later calls. With E 16384, a file ending at 2047 grows
    // to 16383, the last byte of the first step, and one ending at 16383 grows to 32767. A request
    // of E or more gets its own size plus E, and E 0 means exact growth.
    uint64_t E = h.extensionSize;
    uint64_t newPhysical;
    if (E == 0)
        newPhysical = h.logicalEnd;
    else if (size >= E)
        newPhysical = uint64_t(h.logicalEnd) + E;
    else if (uint64_t(oldPhysical) + 1 < E)
        newPhysical = (uint64_t(h.logicalEnd) / E + 1) * E - 1;
    else
        newPhysical = uint64_t(oldPhysical) + E;
    // One step may fall short of the logical end or pass the 32-bit range; either way the file
    // grows exactly to what is needed. This also keeps 0xFFFFFFFF free as the mark for "no bytes
    // yet".
    if (newPhysical < h.logicalEnd || newPhysical > 0xFFFFFFFEull)
        newPhysical = h.logicalEnd;
    // Fill the new space with 0xFF so that a scan of the file never meets stale bytes.
    uint64_t from = uint64_t(oldPhysical) + 1;
    // A physical end of 0xFFFFFFFF stands for an empty file, whose fill begins at offset 0 rather
    // than at 4 GB.
    if (oldPhysical == 0xFFFFFFFFu)
        from = 0;
    int rc = 0;
    while (from <= newPhysical && rc == 0) {
        uint32_t n = uint32_t(std::min<uint64_t>(c.fill.size(), newPhysical - from + 1));
        rc = KfFileIo(KF_IO_WRITE | KF_IO_BYPASS, space, uint32_t(from), c.fill.data(), n);
        from += n;
    }
    if (rc) {
        // With KF_MODE_BIGEXT a failed fill refuses the whole request and takes back the logical
        // end. Otherwise the extra space is given up: the error is cleared, the physical end drops
        // to the logical end and the start is still returned.
        if (h.mode & KF_MODE_BIGEXT) {
            h.logicalEnd -= size + gap;
            return 0;
        }
        c.lastError = 0;
        newPhysical = h.logicalEnd;
    } else if (!(h.mode & KF_MODE_BIGEXT) && (h.mode & KF_MODE_WRITETHROUGH)) {
        // A write-through file carries no update flag: its growth is synced at once. Other
        // files are not synced here: their flag is on disk already, and the commit at the end
        // of the bracket (KfCommitFiles, or the close) syncs the new space with the rest.
        KfOsFlush(space);
    }
    h.physicalEnd = uint32_t(newPhysical);
    // Write-through files put the new ends on disk at once; for other files they stay in memory
    // until a later header write.
    if (h.mode & KF_MODE_WRITETHROUGH)
        KfWriteHeaderPrefix(space);
    return start;
}

// Checks the key definition and derives the node layout. h is written after the last check has
// passed, so an error leaves it unchanged.
int KfSetKeyParameters(KfEngineContext &c, KfFileHeader &h, int keyLength, int keyType, int duplicates,
                       uint32_t nodeSize, bool transactionRequest) {
    // Bits 2 and 3 of keyType each add one byte to every stored key, hence e is the real entry
    // width without its 4-byte pointer.
    int comp = ((keyType >> 2) & 1) + ((keyType >> 3) & 1);
    int e = keyLength + comp;
    // keyLength is tested first, which keeps the divisor positive. The node size is made signed so
    // that one under 18 gives a negative count and is refused instead of wrapping.
    if (keyLength <= 0 || (int(nodeSize) - 18) / (e + 4) <= 2)
        return KF_KEY_TOO_LONG_FOR_NODE;
    if (keyLength >= 256)
        return KF_KEY_TOO_LONG;
    if (keyType & 3)
        return KF_BAD_KEY_TYPE;
    if (transactionRequest && !c.rebuild)
        return KF_TRANSACTION_MODE;
    int l, capacity;
    // Example with node size 512, key length 10 and keyType 0: with duplicates l is 494 / 10 = 49
    // and the capacity 10 * 48 = 480; without them l is 494 / 14 = 35 and the capacity 35 * 14 -
    // 10 = 480.
    if (duplicates) {
        if (keyLength <= 4)
            return KF_KEY_TOO_LONG_FOR_NODE;
        l = (int(nodeSize) - 18) / e;
        capacity = e * (l - 1);
    } else {
        l = (int(nodeSize) - 18) / (e + 4);
        capacity = l * (e + 4) - e;
    }
    if (l < 3)
        return KF_KEY_TOO_LONG_FOR_NODE;
    h.keyLength = uint16_t(keyLength);
    h.keyType = uint8_t(keyType);
    h.duplicates = duplicates ? 1 : 0;
    h.leafCapacity = uint16_t(capacity);
    h.branchCapacity = uint16_t(nodeSize - 18);
    h.maxKeys = uint16_t(nodeSize / 4);
    h.nodeSize = uint16_t(nodeSize);
    h.padding = 32;
    h.nodeKeep = uint8_t((keyType >> 4) & 1);
    return 0;
}

// Without KF_MODE_BIGEXT the given size is kept. With it, a size is kept if it exceeds both the
// unit and 16383; otherwise the unit decides, so a given 4096 with unit 8192 becomes 32768.
static uint16_t RoundedExtension(int given, uint32_t unit, int mode) {
    if (!(mode & KF_MODE_BIGEXT))
        return uint16_t(given);
    if (uint32_t(given) > unit && given > 16383)
        return uint16_t(given);
    if (unit <= 2048)
        return 16384;
    if (unit < 32769)
        return 32768;
    return uint16_t(unit);
}

// Writes the header area of a new file: 0xFF up to the logical end, then the header.
static int WriteNewHeaderArea(KfEngineContext &c, KfFileControl *f) {
    // A member skips the fill: its logical end is still the empty mark, and its header lies in
    // space the host has already allotted.
    if (!f->IsMember()) {
        uint64_t end = uint64_t(f->hdr.logicalEnd) + 1;
        for (uint64_t p = 0; p < end;) {
            uint32_t n = uint32_t(std::min<uint64_t>(c.fill.size(), end - p));
            if (int rc = KfFileIo(KF_IO_WRITE | KF_IO_BYPASS, f, uint32_t(p), c.fill.data(), n))
                return rc;
            p += n;
        }
    }
    return KfWriteHeader(f);
}

// Fills in identity and position only; state and handle are left to the caller. The body starts 12
// bytes after the header, where KfWriteHeader puts an additional member's part.
void KfPlaceFile(KfFileControl *f, const KfFileHeader &h, const std::string &name, KfFileControl *host,
                 uint32_t headerPos) {
    f->hdr = h;
    f->name = name;
    f->host = host;
    f->headerPosition = headerPos;
    f->bodyPosition = headerPos + 12;
}

// Counts the file in both totals, so call it once for each file that is opened.
static void Opened(KfEngineContext &c, KfFileControl *f) {
    f->state = 'y';
    KfTouchFile(f);
    ++c.filesOpen;
    ++c.filesInUse;
}

// Gives a new file its header and place and, unless a host holds it, creates it on disk;
// when that fails the block is freed and `exists` or `failed` answered.
static int StartNewFile(KfEngineContext &c, KfFileControl *f, const KfFileHeader &h, const std::string &name,
                        KfFileControl *host, uint32_t headerPos, int mode, int exists, int failed) {
    KfPlaceFile(f, h, name, host, headerPos);
    f->openMode = uint16_t(mode);
    // The disk is touched only for a standalone file. EEXIST is told apart so that callers can
    // report a name collision separately; KfCreateDataFile relies on this when it tolerates
    // existing resources.
    if (!host && KfOsCreate(f, f->hdr.mode) < 0) {
        int rc = c.systemError == EEXIST ? exists : failed;
        KfFreeBlock(c, f);
        return c.lastError = int16_t(rc);
    }
    return 0;
}

// Marks a new file open and writes its header area; when that fails the file is closed,
// freed and (unless a host holds it) deleted again.
static int OpenNewFile(KfEngineContext &c, KfFileControl *f, KfFileControl *host) {
    Opened(c, f);
    if (int rc = WriteNewHeaderArea(c, f)) {
        // The name is copied because KfFreeBlock clears it before the delete needs it.
        std::string n = f->name;
        KfOsClose(f);
        KfFreeBlock(c, f);
        if (!host)
            KfOsDelete(n);
        return c.lastError = int16_t(rc);
    }
    return 0;
}

// Creates an ordinary data file, a superfile host or a data member of a host, depending on mode
// and host. The target block must be in state 'n', and parameter errors are returned before it is
// touched.
int KfCreateDataAt(KfEngineContext &c, int fileNo, const std::string &name, int recordLength,
                   int extensionSize, int mode, KfFileControl *host, uint32_t headerPos,
                   uint32_t superMember) {
    if (mode & KF_MODE_TRANSACTION)
        return c.lastError = KF_TRANSACTION_MODE;
    if (fileNo < 0 || fileNo >= c.fileCount)
        return c.lastError = KF_BAD_FILE_NUMBER;
    KfFileControl *f = c.files[fileNo].get();
    if (f->state != 'n')
        return c.lastError = KF_FILE_NUMBER_IN_USE;
    bool isHost = (mode & SUPERFILE) != 0;
    bool variable = (mode & KF_MODE_VARIABLE) != 0 || isHost;
    KfFileHeader h;
    if (variable) {
        // A host uses the full page and a member 18 bytes less. A standalone variable file gets up
        // to four sectors of 128 bytes: 512 for four, giving a leaf capacity of 494 / 12 * 12 - 12
        // = 480.
        uint32_t ns = isHost ? c.pageSize : host ? c.pageSize - 18 : 128u * uint32_t(std::min(c.sectors, 4));
        if (ns >= 18 && ns <= 65)
            ns = 20;
        h.nodeSize = uint16_t(ns);
        h.leafCapacity = uint16_t((ns - 18) / 12 * 12 - 12);
        h.branchCapacity = uint16_t(ns - 18);
        h.maxKeys = uint16_t(ns / 4);
        h.keyLength = 12;
        h.fileType = KF_VAR_DATA;
    } else {
        if (recordLength < 5)
            return c.lastError = KF_RECORD_TOO_SHORT;
        h.fileType = KF_FIXED_DATA;
    }
    h.updateFlag = KF_FLAG_CLEAN;
    h.memberNameLength = uint16_t((isHost || host) ? c.memberNameLength : 255);
    h.features = 15;
    h.recordLength = uint16_t(recordLength);
    // Sharing and read-only belong to one opening, so they are kept out of the stored mode;
    // openMode still receives the mode as passed.
    h.mode = uint16_t(mode & ~(KF_MODE_SHARED | KF_MODE_READONLY));
    // KF_MODE_PERMANENT keeps KfReleaseHandle from picking the host, whose handle its members
    // depend on.
    if (isHost)
        h.mode |= KF_MODE_PERMANENT | KF_MODE_VARIABLE;
    h.creationMode = uint16_t(h.mode & 0x06F4);
    h.role = isHost ? KF_ROLE_HOST : host ? KF_ROLE_MEMBER : KF_ROLE_ORDINARY;
    h.keyType = 0;
    h.duplicates = 1;
    h.nodeKeep = variable ? 2 : 0;
    h.superMemberNumber = superMember;
    h.headerPosition = headerPos;
    h.closeTime = 0;
    if (int rc = StartNewFile(c, f, h, name, host, headerPos, mode, KF_DATA_EXISTS, KF_DATA_CREATE_FAILED))
        return rc;
    // The header area is one node for variable data, or the fewest whole records that cover 128
    // bytes: records of 50 need three, so the logical end is 149. The ends must be set before
    // OpenNewFile, which fills the file up to them.
    if (variable)
        f->hdr.logicalEnd = f->hdr.nodeSize - 1u;
    else
        f->hdr.logicalEnd = uint32_t(recordLength) * ((128 + recordLength - 1) / recordLength) - 1;
    f->hdr.physicalEnd = f->hdr.logicalEnd;
    if (host) {
        // A member starts empty and has no extension of its own, because KfExtendFile takes its
        // space from the host.
        f->hdr.logicalEnd = f->hdr.physicalEnd = 0xFFFFFFFFu;
        f->hdr.extensionSize = 0;
    } else {
        f->hdr.extensionSize =
            RoundedExtension(extensionSize, variable ? f->hdr.nodeSize : uint32_t(recordLength), mode);
    }
    if (int rc = OpenNewFile(c, f, host))
        return rc;
    c.lastError = 0;
    return 0;
}

// Creates the main index and reserves the file numbers that follow it for its members: number 7
// with two members takes 7, 8 and 9. Each reserved member is completed later by
// KfCreateIndexMember.
int KfCreateIndexAt(KfEngineContext &c, int fileNo, const std::string &name, int keyLength, int keyType,
                    int duplicates, int members, int extensionSize, int mode, KfFileControl *host,
                    uint32_t headerPos, uint32_t superMember) {
    if (members > 31 || members < 0)
        return c.lastError = KF_BAD_MEMBER;
    if (fileNo < 0 || fileNo + members >= c.fileCount)
        return c.lastError = KF_BAD_FILE_NUMBER;
    if (mode & KF_MODE_TRANSACTION)
        return c.lastError = KF_TRANSACTION_MODE;
    // The whole run is checked before anything is created, since members are found by their
    // distance from the main number.
    for (int i = 0; i <= members; ++i)
        if (c.files[fileNo + i]->state != 'n')
            return c.lastError = KF_FILE_NUMBER_IN_USE;
    KfFileControl *f = c.files[fileNo].get();
    uint32_t ns = host ? c.pageSize - 18 : c.pageSize;
    KfFileHeader h;
    bool txn = (mode & KF_MODE_BIGEXT) || (host && (host->hdr.mode & KF_MODE_TRANSACTION));
    if (int rc = KfSetKeyParameters(c, h, keyLength, keyType, duplicates, ns, txn))
        return c.lastError = int16_t(rc);
    h.fileType = KF_INDEX;
    h.role = host ? (superMember == 1 ? KF_ROLE_DIRECTORY : KF_ROLE_MEMBER) : KF_ROLE_ORDINARY;
    h.mode = uint16_t(mode & ~(KF_MODE_SHARED | KF_MODE_READONLY));
    h.creationMode = uint16_t(h.mode & 0x06F4);
    // Such an index is stored with KF_MODE_TRANSACTION, so KfCheckWritable later refuses changes
    // outside a rebuild.
    if (mode & KF_MODE_BIGEXT) {
        h.creationMode |= 0x30;
        h.mode |= KF_MODE_TRANSACTION;
    }
    h.members = uint16_t(members);
    h.memberNameLength = uint16_t(host ? c.memberNameLength : 255);
    h.features = 8;
    h.superMemberNumber = superMember;
    h.headerPosition = headerPos;
    if (int rc = StartNewFile(c, f, h, name, host, headerPos, mode, KF_INDEX_EXISTS, KF_INDEX_CREATE_FAILED))
        return rc;
    if (!host) {
        // Each header takes 128 bytes, rounded up to whole nodes: 31 members need 4096 bytes,
        // which is two nodes of 2048 and a logical end of 4095.
        uint32_t nodes = (128u * uint32_t(members + 1) + ns - 1) / ns;
        f->hdr.logicalEnd = f->hdr.physicalEnd = nodes * ns - 1;
        f->hdr.extensionSize = RoundedExtension(extensionSize, ns, mode);
    } else {
        f->hdr.logicalEnd = f->hdr.physicalEnd = 0xFFFFFFFFu;
        f->hdr.extensionSize = 0;
    }
    f->curKey.assign(size_t(keyLength), 0);
    if (int rc = OpenNewFile(c, f, host))
        return rc;
    // Runs after the file has been written, so a failed creation leaves the member blocks free.
    // State 'm' means reserved, and memberNumber lets KfNodeOwner find the main index.
    for (int i = 1; i <= members; ++i) {
        KfFileControl *m = c.files[fileNo + i].get();
        m->state = 'm';
        m->hdr = f->hdr;
        m->hdr.memberNumber = uint16_t(i);
    }
    c.lastError = 0;
    return 0;
}

// Expects a name that KfMemberName can split, as both callers check first. Virtually closed hosts
// count as open; members and additional indexes are skipped because they carry a name that is not
// their own file. Returns -1 if no host matches.
int KfFindOpenHost(KfEngineContext &c, const std::string &memberName) {
    int at = KfMemberName(memberName, nullptr);
    std::string hostPart = memberName.substr(0, size_t(at));
    for (auto &fp : c.files) {
        KfFileControl *f = fp.get();
        if ((f->state != 'y' && f->state != 'v') || f->IsMember() || f->hdr.memberNumber > 0)
            continue;
        if (f->name.empty())
            continue;
        if (KfCompareFileNames(f->name, hostPart) == 0)
            return f->fileNo;
    }
    return -1;
}

int KfCreateDataFile(int fileNo, const char *name, int recordLength, int extensionSize, int mode) {
    KfEngineContext *cp = KfStartedContext();
    if (!cp)
        return KF_NO_FILE_TABLE;
    KfEngineContext &c = *cp;
    c.lastError = 0;
    std::string n = name ? name : "";
    // A superfile gets fixed settings: permanent, record length 0 and an extension of 32768 unless
    // bit 15 is already set in the given one.
    if (mode & SUPERFILE) {
        mode |= KF_MODE_PERMANENT;
        recordLength = 0;
        if (!(extensionSize & 0x8000))
            extensionSize = 32768;
    }
    // A member name needs its host open already; the host's number is looked up by name and
    // creation passes to KfCreateMember. A superfile cannot itself be a member.
    if (KfMemberName(n, nullptr) > 0) {
        if (mode & SUPERFILE)
            return c.lastError = KF_SUPERFILE_MEMBER_MODE;
        int host = KfFindOpenHost(c, n);
        if (host < 0)
            return c.lastError = KF_HOST_NOT_OPEN;
        return KfCreateMember(host, fileNo, n.c_str(), 0, 0, 0, 0, mode, false, recordLength);
    }
    if (int rc = KfCreateDataAt(c, fileNo, n, recordLength, extensionSize, mode, nullptr, 0, 0))
        return rc;
    KfFileControl *f = c.files[fileNo].get();
    if (!(mode & KF_MODE_NO_RESOURCES)) {
        int rc = KfEnableResources(fileNo);
        // Resources that exist already are accepted. Any other failure deletes the new file again,
        // and rc is stored after the delete so that the first error is the one reported.
        if (rc && rc != KF_INDEX_EXISTS && rc != KF_DATA_EXISTS) {
            KfDeleteFile(fileNo);
            return c.lastError = int16_t(rc);
        }
    }
    if (mode & SUPERFILE) {
        // The directory index takes the mode held in the block, which includes the flags
        // KfCreateDataAt added for a host.
        if (int rc = KfCreateDirectoryIndex(fileNo, f->hdr.mode)) {
            KfDeleteFile(fileNo);
            return c.lastError = int16_t(rc);
        }
    }
    return c.lastError = 0;
}

int KfCreateIndexFile(int fileNo, const char *name, int keyLength, int keyType, int duplicates, int members,
                      int extensionSize, int mode) {
    KfEngineContext *cp = KfStartedContext();
    if (!cp)
        return KF_NO_FILE_TABLE;
    KfEngineContext &c = *cp;
    c.lastError = 0;
    std::string n = name ? name : "";
    if (KfMemberName(n, nullptr) > 0) {
        int host = KfFindOpenHost(c, n);
        if (host < 0)
            return c.lastError = KF_HOST_NOT_OPEN;
        return KfCreateMember(host, fileNo, n.c_str(), keyLength, keyType, duplicates, members, mode, true,
                              0);
    }
    return KfCreateIndexAt(c, fileNo, n, keyLength, keyType, duplicates, members, extensionSize, mode,
                           nullptr, 0, 0);
}

// Turns a block reserved by KfCreateIndexAt into a usable index. hostNo is the main index here,
// not a superfile, and member counts from 1.
int KfCreateIndexMember(int hostNo, int keyLength, int keyType, int duplicates, int member) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *host = KfIndexByNumber(hostNo);
    if (!host)
        return c.lastError;
    if (member < 1 || member > host->hdr.members)
        return c.lastError = KF_BAD_MEMBER;
    KfFileControl *m = KfBlock(c, hostNo + member);
    if (!m || m->state != 'm')
        return c.lastError = KF_FILE_NUMBER_IN_USE;
    // Starting from the main index's header carries over mode and node size. The fields describing
    // its own tree and space are reset below, or the member would point at the main index's nodes.
    KfFileHeader h = host->hdr;
    bool txn = (host->hdr.mode & KF_MODE_TRANSACTION) != 0;
    if (int rc = KfSetKeyParameters(c, h, keyLength, keyType, duplicates, host->hdr.nodeSize, txn))
        return c.lastError = int16_t(rc);
    h.memberNumber = uint16_t(member);
    h.members = 0;
    h.root = h.firstLeaf = h.entryCount = h.freeHead = 0;
    h.resourceAnchor = 0;
    h.logicalEnd = h.physicalEnd = 0xFFFFFFFFu;
    // Headers follow the main one in steps of 128 bytes, so with the main header at 0, member 2
    // lies at 256, inside the area KfCreateIndexAt sized for it.
    h.headerPosition = host->headerPosition + 128u * uint32_t(member);
    KfPlaceFile(m, h, host->name, host->host, h.headerPosition);
    m->curKey.assign(size_t(keyLength), 0);
    m->state = 'y';
    // Appended at the tail, so the chain keeps the order of creation.
    KfFileControl *last = host;
    while (last->nextMember)
        last = last->nextMember;
    last->nextMember = m;
    return c.lastError = int16_t(KfWriteHeader(m));
}

// On entry buffer holds a folder prefix and on success the complete name. The prefix is used as
// given, so it must end in a slash to name a folder; a failure leaves buffer unchanged.
int KfMakeTempName(char *buffer, int bufferLength) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    std::string folder = buffer ? buffer : "";
    if (folder.empty()) {
        // No folder given: a private folder of this instance, readable by the user alone.
        if (c.privateTempDir.empty()) {
            const char *tmp = std::getenv("TMPDIR");
            std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vlkf-XXXXXX";
            // mkdtemp replaces the X characters in place, so it needs a writable array with a
            // closing zero.
            std::vector<char> t(tmpl.begin(), tmpl.end());
            t.push_back(0);
            if (!mkdtemp(t.data()))
                return c.lastError = KF_NO_TEMP_NAME;
            c.privateTempDir = t.data();
        }
        folder = c.privateTempDir + "/";
    }
    std::random_device rd;
    // Only errors other than a name in use count towards the limit of five, so an unwritable
    // folder ends the loop while collisions just draw again.
    for (int failures = 0; failures < 5;) {
        c.tempSeed = c.tempSeed * 11737u + 3731u;
        // The mask leaves 28 bits, which are exactly seven hex digits: with the T and the closing
        // zero they fill the nine bytes of digits.
        uint32_t v = (rd() ^ c.tempSeed ^ KfNow()) & 0x0FFFFFFF;
        char digits[9];
        std::snprintf(digits, sizeof digits, "T%07X", v);
        std::string candidate = folder + digits;
        if (int(candidate.size()) + 1 > bufferLength)
            return c.lastError = KF_BUFFER_TOO_SHORT;
        // The name is reserved by creating it exclusively; a name in use draws new digits.
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST)
                ++failures;
            continue;
        }
        ::close(fd);
        ::unlink(candidate.c_str());
        std::memcpy(buffer, candidate.c_str(), candidate.size() + 1);
        return 0;
    }
    return c.lastError = KF_DATA_CREATE_FAILED;
}
