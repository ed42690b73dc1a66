// Opening, closing and deleting engine files and superfile members, file information and the
// search for free file numbers. A header read from disk is checked field by field before
// anything is trusted, so a damaged or foreign file gives a code and is left untouched.
#include <cstring>

#include "kf_internal.h"

namespace {

// Checks of the values the engine relies on when it walks a file, beyond the format checks.
// A header failing them cannot have been written by the engine.
bool GeometryPlausible(const KfEngineContext &c, const KfFileHeader &h) {
    if (h.fileType == KF_FIXED_DATA)
        return h.recordLength >= 5;
    if (h.nodeSize < 20 || h.keyLength == 0)
        return false;
    if (h.fileType == KF_INDEX && h.duplicates && h.keyLength <= 4)
        return false;
    if (uint32_t(h.leafCapacity) + h.keyLength > uint32_t(h.nodeSize) - 18)
        return false;
    if (h.maxKeys == 0)
        return false;
    return true;
}

// Examines a file whose header was unusable: a file that is only engine fill bytes (an empty
// create interrupted) is flagged with system error -539 so that the caller can recreate it.
void Examine(KfEngineContext &c, KfFileControl *f) {
    uint32_t size = KfOsFileSize(f);
    c.lastError = KF_BAD_HEADER;
    if (size < 128) {
        c.systemError = -539;
        return;
    }
    if (size > 192 * 1024)
        return;
    std::vector<uint8_t> all(size);
    uint32_t got = 0;
    KfFileIo(KF_IO_READ | KF_IO_BYPASS, f, 0, all.data(), size, &got);
    c.lastError = KF_BAD_HEADER;
    bool onlyFill = true;
    for (uint32_t i = 0; i < got && onlyFill; ++i) {
        if (all[i] == 0xFF)
            continue;
        if (i + 22 <= got && KfGet16(&all[i]) == KF_MARK_RESOURCE) {
            uint32_t total = KfGet32(&all[i + 2]);
            if (total >= 22 && i + total <= got) {
                i += total - 1;
                continue;
            }
        }
        onlyFill = false;
    }
    if (onlyFill)
        c.systemError = -539;
}

int CheckHeader(KfEngineContext &c, const KfFileHeader &h, int mode, bool member) {
    if ((h.mirror & 1) && h.mirror != 0xFFFF && !(mode & (KF_MODE_IGNORE_MIRROR | KF_MODE_READONLY)))
        return KF_MIRRORED;
    if (h.fileType > 2)
        return KF_BAD_HEADER;
    if (h.role > 6)
        return KF_BAD_HEADER;
    if ((h.fileType == KF_INDEX || h.members == 0) && h.nodeSize > c.pageSize)
        return KF_NODE_TOO_BIG;
    if ((mode & KF_MODE_VARIABLE) && h.fileType != KF_VAR_DATA)
        return KF_WRONG_FILE_TYPE;
    if (h.role == KF_ROLE_HOST && h.nodeSize != c.pageSize)
        return KF_HOST_NODE_SIZE;
    if (h.role != KF_ROLE_ORDINARY && h.memberNameLength > c.memberNameLength)
        return KF_MEMBER_NAME_LENGTH;
    if (h.format != KF_FORMAT_WORD)
        return KF_BAD_FORMAT_WORD;
    if (h.keyLength >= 256)
        return KF_KEY_TOO_LONG;
    if (h.updateFlag == KF_FLAG_COMPACTED)
        return KF_COMPACTED;
    if (h.members > 31 || h.memberNumber > 0)
        return KF_BAD_MEMBER;
    if ((h.creationMode & KF_MODE_TRANSACTION) && !(mode & KF_MODE_READONLY) && !c.rebuild)
        return KF_TRANSACTION_MODE;
    if (h.fileType != KF_INDEX && h.members > 0)
        return KF_BAD_HEADER;
    if (!GeometryPlausible(c, h))
        return KF_BAD_HEADER;
    if (member != (h.role == KF_ROLE_MEMBER || h.role == KF_ROLE_DIRECTORY))
        return KF_BAD_HEADER;
    return 0;
}

// Reads and checks the additional members of an index file; they follow the host header
// and take the file numbers after the index's own, which must all be free.
int OpenIndexMembers(KfEngineContext &c, KfFileControl *f) {
    if (f->fileNo + f->hdr.members >= c.fileCount)
        return KF_BAD_FILE_NUMBER;
    for (int i = 1; i <= f->hdr.members; ++i)
        if (c.files[f->fileNo + i]->state != 'n')
            return KF_FILE_NUMBER_IN_USE;
    KfFileControl *last = f;
    for (int i = 1; i <= f->hdr.members; ++i) {
        KfFileControl *m = c.files[f->fileNo + i].get();
        uint8_t raw[KF_HEADER_SIZE];
        uint32_t pos = f->headerPosition + 128u * uint32_t(i);
        uint32_t got = 0;
        KfFileIo(KF_IO_READ | KF_IO_BYPASS, f, pos, raw, KF_HEADER_SIZE, &got);
        if (got < KF_HEADER_SIZE)
            return KF_MEMBER_HEADER_MISSING;
        KfFileHeader h = KfDecodeHeader(raw);
        if (h.keyType & 3)
            return KF_BAD_KEY_TYPE;
        if (h.memberNumber != i || h.fileType != KF_INDEX || h.nodeSize != f->hdr.nodeSize ||
            h.keyLength >= 256 || !GeometryPlausible(c, h))
            return KF_BAD_HEADER;
        KfPlaceFile(m, h, f->name, f->host, pos);
        m->curKey.assign(h.keyLength, 0);
        m->state = 'y';
        last->nextMember = m;
        last = m;
    }
    return 0;
}

// Frees the control blocks of `f` and of its additional members. A failed open frees only
// the members it linked: the count in a header it refused may be damaged, reaching past the
// file table or over numbers another open file holds. A close frees every number the file's
// checked count holds, members reserved at creation and not added yet too.
enum class Members { kLinked, kCounted };
void DropBlocks(KfEngineContext &c, KfFileControl *f, Members which) {
    std::vector<KfFileControl *> members;
    if (which == Members::kLinked) {
        for (KfFileControl *m = f->nextMember; m; m = m->nextMember)
            members.push_back(m);
    } else if (f->hdr.fileType == KF_INDEX) {
        for (int i = 1; i <= f->hdr.members && f->fileNo + i < c.fileCount; ++i)
            members.push_back(c.files[f->fileNo + i].get());
    }
    for (KfFileControl *m : members)
        KfFreeBlock(c, m);
    KfFreeBlock(c, f);
}

int FinishOpen(KfEngineContext &c, KfFileControl *f, int mode) {
    KfFileHeader &h = f->hdr;
    bool writable = !(mode & KF_MODE_READONLY);
    if (h.updateFlag != KF_FLAG_CLEAN) {
        h.updateFlag = KF_FLAG_REOPENED;
        if (!(mode & KF_MODE_OPEN_FLAGGED)) {
            if (writable)
                KfWriteHeader(f);
            return KF_NOT_CLOSED;
        }
    }
    if (h.mirror == 0xFFFF)
        h.mirror = 0;
    if ((h.mirror & 1) && writable) {
        KfStatusLog("Following file is opened without mirror ...", 0);
        KfStatusLog(f->name.c_str(), 0);
        h.mirror &= ~1;
    }
    uint16_t eff = uint16_t((mode & 0x7FCF) | h.creationMode);
    if (h.creationMode & KF_MODE_TRANSACTION)
        eff &= ~KF_MODE_WRITETHROUGH;
    if (h.role == KF_ROLE_HOST)
        eff |= KF_MODE_PERMANENT;
    if (eff != h.mode) {
        h.mode = eff;
        if (!(eff & (KF_MODE_PERMANENT | KF_MODE_READONLY)) && writable)
            KfWriteHeader(f);
    }
    return 0;
}

int OpenDirectory(KfEngineContext &c, KfFileControl *host) {
    int dn = host->fileNo + 1;
    if (dn >= c.fileCount)
        return KF_BAD_FILE_NUMBER;
    KfFileControl *d = c.files[dn].get();
    if (d->state != 'n')
        return KF_FILE_NUMBER_IN_USE;
    uint8_t raw[KF_HEADER_SIZE];
    uint32_t got = 0;
    KfFileIo(KF_IO_READ, host, host->hdr.directoryHeader, raw, KF_HEADER_SIZE, &got);
    if (got < KF_HEADER_SIZE)
        return KF_BAD_HEADER;
    KfFileHeader h = KfDecodeHeader(raw);
    if (h.fileType != KF_INDEX || h.role != KF_ROLE_DIRECTORY || h.format != KF_FORMAT_WORD ||
        h.keyLength != host->hdr.memberNameLength || !GeometryPlausible(c, h))
        return KF_BAD_HEADER;
    d->hdr = h;
    d->hdr.mode = uint16_t(host->hdr.mode & ~(SUPERFILE | KF_MODE_VARIABLE));
    d->host = host;
    d->headerPosition = host->hdr.directoryHeader;
    d->bodyPosition = d->headerPosition + 12;
    d->curKey.assign(h.keyLength, 0);
    d->state = 'y';
    host->host = d;
    return 0;
}

int OpenOrdinary(KfEngineContext &c, KfFileControl *f, const std::string &name, int mode) {
    f->name = name;
    f->openMode = uint16_t(mode);
    f->hdr.mode = uint16_t(mode);
    if (KfOsOpen(f, name, uint16_t(mode)) < 0) {
        KfFreeBlock(c, f);
        return KF_OPEN_FAILED;
    }
    f->state = 'y';
    uint8_t raw[KF_HEADER_SIZE];
    uint32_t got = 0;
    KfFileIo(KF_IO_READ | KF_IO_BYPASS, f, 0, raw, KF_HEADER_SIZE, &got);
    int rc = 0;
    if (got < KF_HEADER_SIZE) {
        Examine(c, f);
        rc = KF_BAD_HEADER;
    } else {
        KfFileHeader disk = KfDecodeHeader(raw);
        rc = CheckHeader(c, disk, mode, false);
        if (rc == 0 && disk.headerPosition != 0)
            rc = KF_BAD_HEADER;
        // A file shorter than its header says was cut: what lies past its end (nodes, records)
        // is gone and must not read as empty. Shared files are left out, since another process
        // may have written the header before the bytes it covers.
        if (rc == 0 && !(mode & KF_MODE_SHARED) && uint64_t(disk.logicalEnd) + 1 > KfOsFileSize(f)) {
            KfStatusLog(("File is shorter than its header says: " + name).c_str(), 0);
            c.fatalNumber = 702;
            f->damaged = true;
            rc = KF_FILE_DAMAGED;
        }
        f->hdr = disk;
        if (rc == 0 && disk.fileType == KF_INDEX)
            rc = OpenIndexMembers(c, f);
        if (rc == 0 && disk.role == KF_ROLE_HOST)
            rc = OpenDirectory(c, f);
        if (rc == KF_BAD_HEADER)
            Examine(c, f);
    }
    if (rc == 0)
        rc = FinishOpen(c, f, mode);
    if (rc) {
        int16_t sys = c.systemError;
        if (f->host && f->hdr.role == KF_ROLE_HOST)
            KfFreeBlock(c, f->host);
        KfOsClose(f);
        KfCacheDropFile(c, f->fileNo);
        DropBlocks(c, f, Members::kLinked);
        c.systemError = sys;
        return rc;
    }
    f->curKey.assign(f->hdr.keyLength, 0);
    return 0;
}

int OpenMember(KfEngineContext &c, KfFileControl *f, const std::string &name, int mode) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int hostNo = KfFindOpenHost(c, name);
        if (hostNo < 0) {
            if (attempt > 0)
                return KF_HOST_NOT_OPEN;
            // Open the host automatically at the two highest free numbers.
            int at = -1;
            for (int i = c.fileCount - 5; i >= 0; --i) {
                if (c.files[i]->state == 'n' && c.files[i + 1]->state == 'n') {
                    at = i;
                    break;
                }
            }
            if (at < 0 || at == f->fileNo || at + 1 == f->fileNo)
                return KF_HOST_NOT_OPEN;
            int sep = KfMemberName(name, nullptr);
            int rc = OpenOrdinary(c, c.files[at].get(), name.substr(0, size_t(sep)),
                                  mode | KF_MODE_AUTO_HOST | KF_MODE_SHARED);
            if (rc)
                return KF_HOST_NOT_OPEN;
            c.files[at]->state = 'y';
            KfTouchFile(c.files[at].get());
            continue;
        }
        KfFileControl *host = c.files[hostNo].get();
        if (host->hdr.role != KF_ROLE_HOST || !host->host)
            return KF_HOST_NOT_OPEN;
        std::string padded;
        KfMemberName(name, &padded);
        uint32_t pos = KfGetEqualKey(host->host->fileNo, reinterpret_cast<const uint8_t *>(padded.data()));
        if (!pos)
            return c.lastError ? c.lastError : KF_OPEN_FAILED;
        uint8_t raw[KF_HEADER_SIZE];
        uint32_t got = 0;
        KfFileIo(KF_IO_READ, host, pos, raw, KF_HEADER_SIZE, &got);
        if (got < KF_HEADER_SIZE)
            return KF_BAD_HEADER;
        KfFileHeader h = KfDecodeHeader(raw);
        int rc = CheckHeader(c, h, mode, true);
        if (rc == 0 && h.headerPosition != pos)
            rc = KF_BAD_HEADER;
        if (rc)
            return rc;
        KfPlaceFile(f, h, name, host, pos);
        f->openMode = uint16_t(mode);
        f->state = 'y';
        if (h.fileType == KF_INDEX)
            rc = OpenIndexMembers(c, f);
        if (rc == 0)
            rc = FinishOpen(c, f, mode & ~KF_MODE_PERMANENT);
        if (rc) {
            DropBlocks(c, f, Members::kLinked);
            return rc;
        }
        f->hdr.mode |= KF_MODE_PERMANENT;
        f->curKey.assign(h.keyLength, 0);
        return 0;
    }
    return KF_HOST_NOT_OPEN;
}

} // namespace

int KfOpenFile(int fileNo, const char *name, int mode) {
    KfEngineContext *cp = KfStartedContext();
    if (!cp)
        return KF_NO_FILE_TABLE;
    KfEngineContext &c = *cp;
    c.lastError = 0;
    c.systemError = 0;
    std::string n = name ? name : "";
    if (n.empty())
        return c.lastError = KF_EMPTY_NAME;
    if (fileNo < 0 || fileNo >= c.fileCount)
        return c.lastError = KF_BAD_FILE_NUMBER;
    KfFileControl *f = c.files[fileNo].get();
    if (f->state != 'n')
        return c.lastError = KF_FILE_NUMBER_IN_USE;
    if ((mode & 0x0009) == 0x0009)
        mode &= ~KF_MODE_SHARED;
    if (mode & KF_MODE_TREAT_PERMANENT)
        mode |= KF_MODE_PERMANENT;
    int rc = KfMemberName(n, nullptr) > 0 ? OpenMember(c, f, n, mode) : OpenOrdinary(c, f, n, mode);
    if (rc) {
        if (f->state != 'n')
            DropBlocks(c, f, Members::kLinked);
        return c.lastError = int16_t(rc);
    }
    for (KfFileControl *m = f; m; m = m->nextMember) {
        m->curNode = 0;
        m->curEntry = 0;
    }
    rc = KfLoadFileDefinitions(f);
    if (rc) {
        KfCloseFile(fileNo, 0);
        return c.lastError = int16_t(rc);
    }
    KfTouchFile(f);
    ++c.filesOpen;
    ++c.filesInUse;
    return c.lastError = 0;
}

int KfCloseFile(int fileNo, int mode) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return c.lastError;
    if (f->hdr.fileType == KF_INDEX && f->hdr.memberNumber > 0)
        return c.lastError = KF_BAD_MEMBER;
    if (f->state == 'v') {
        if (int rc = KfReopenFile(f))
            return c.lastError = int16_t(rc);
    }
    // Changes reach the disk, synced, before any header is written clean; a file whose
    // changes could not be brought to disk keeps its update flag, so the next open rebuilds.
    const int commit = (f->hdr.mode & KF_MODE_READONLY) ? 0 : KfCommitFiles(&fileNo, 1);
    int first = commit;
    if (f->hdr.role == KF_ROLE_HOST) {
        for (auto &mp : c.files) {
            KfFileControl *m = mp.get();
            if (m->state == 'y' && m->IsMember() && m->host == f && m->hdr.role != KF_ROLE_DIRECTORY &&
                m->hdr.memberNumber == 0) {
                int rc = KfCloseFile(m->fileNo, mode);
                if (rc && !first)
                    first = rc;
            }
        }
        if (f->host && f->host->state == 'y') {
            KfFileControl *d = f->host;
            int rc = KfCloseFile(d->fileNo, mode);
            if (rc && !first)
                first = rc;
        }
    }
    if (f->hdr.fileType == KF_INDEX || f->hdr.fileType == KF_VAR_DATA) {
        int rc = KfFlushIndexNodes(c, f, true);
        if (rc && !first)
            first = rc;
    }
    bool flagged = f->hdr.updateFlag != KF_FLAG_CLEAN;
    bool writable = !(f->hdr.mode & KF_MODE_READONLY);
    for (KfFileControl *m = f; m; m = m->nextMember) {
        if (m->hdr.updateFlag == KF_FLAG_UPDATING && !f->damaged && commit == 0) {
            // A file found damaged keeps its flag so that the next open asks for a rebuild.
            m->hdr.closeTime = KfNow();
            m->hdr.updateFlag = KF_FLAG_CLEAN;
        }
        if ((flagged || m->hdr.updateFlag != KF_FLAG_CLEAN) && writable) {
            int rc = KfWriteHeader(m);
            if (rc && !first)
                first = rc;
        }
    }
    if (f->hdr.fileType != KF_INDEX) {
        int rc = KfCacheFlushFile(f, f->IsMember());
        if (rc && !first)
            first = rc;
    }
    if (!f->IsMember()) {
        // The last commit's clean header reaches the disk before the file is let go.
        if (writable) {
            int rc = KfSyncPendingClean(f);
            if (rc && !first)
                first = rc;
        }
        KfCacheDropFile(c, f->fileNo);
        if (KfOsClose(f) != 0 && !first)
            first = KF_CLOSE_FAILED;
    }
    DropBlocks(c, f, Members::kCounted);
    if (c.filesInUse)
        --c.filesInUse;
    return c.lastError = int16_t(first);
}

int KfDeleteFile(int fileNo) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return c.lastError;
    if ((f->hdr.mode & (KF_MODE_SHARED | KF_MODE_READONLY)) || f->hdr.role == KF_ROLE_DIRECTORY)
        return c.lastError = KF_DELETE_NOT_EXCLUSIVE;
    std::string name = f->name;
    bool member = f->IsMember();
    KfFileControl *host = f->host;
    uint32_t headerPos = f->headerPosition;
    uint32_t nameLen = f->hdr.memberNameLength;
    if (int rc = KfCloseFile(fileNo, 0))
        return rc;
    if (member) {
        if (!host || !host->host)
            return c.lastError = KF_HOST_NOT_OPEN;
        std::string padded;
        KfMemberName(name, &padded);
        int rc = delkey(host->host, reinterpret_cast<const uint8_t *>(padded.data()), headerPos, 0x80);
        if (rc)
            return c.lastError = int16_t(rc);
        uint32_t chunk = headerPos - nameLen - 18;
        KfChunkHeader ch;
        if (KfReadChunkHeader(host, chunk, ch) == 0) {
            ch.mark = KF_MARK_FREE;
            ch.used = 0;
            KfWriteChunkHeader(host, chunk, ch);
        }
        return c.lastError = 0;
    }
    return KfOsDelete(name);
}

long KfGetFileInfo(int fileNo, int selector) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return -1;
    const KfFileHeader &h = f->hdr;
    const std::vector<uint8_t> &lay = f->layout;
    switch (selector) {
    case 0:
        return h.recordLength;
    case 1:
        return h.keyLength;
    case 2:
        return h.fileType;
    case 3:
        return h.mode;
    case 4:
        return f->isamData;
    case 5:
        return h.keyType;
    case 6:
        return h.duplicates;
    case 10:
        return long(KfPhysicalFile(c, f)->hdr.logicalEnd) + 1;
    case 11:
        return long(KfPhysicalFile(c, f)->hdr.physicalEnd) + 1;
    case 12:
        return h.nodeSize;
    case 13:
        return h.memberNumber;
    case 14:
        return h.padding;
    case 15:
        return lay.size() >= 16 ? lay[3] : 0;
    case 16:
        return lay.size() >= 16 ? lay[2] : 32;
    case 18:
        return f->isamKey;
    case 20:
        return long(h.features);
    case 21:
        return lay.size() >= 16 ? lay[1] : (h.engineBytes[1] ? h.engineBytes[1] : 8);
    case 22:
        return h.extensionSize;
    case 23:
        return h.role;
    case 24:
        return long(h.superMemberNumber);
    case 25:
        return long(h.serial);
    default:
        c.lastError = KF_BAD_SELECTOR;
        return -1;
    }
}

uint64_t KfGetNodeStamp(int fileNo) {
    KfFileControl *f = KfFileByNumber(fileNo);
    return f ? f->nodeStamp : 0;
}

uint32_t KfGetEntryCount(int fileNo) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return 0;
    if (f->hdr.fileType == KF_FIXED_DATA) {
        c.lastError = KF_WRONG_FILE_TYPE;
        return 0;
    }
    return f->hdr.entryCount;
}

int KfFindFreeFileNumbers(int first, int count, int mode) {
    KfEngineContext *cp = KfCurrentContext();
    if (!cp || !cp->started)
        return -KF_NO_FILE_TABLE;
    KfEngineContext &c = *cp;
    int n = count + 1 + ((mode & SUPERFILE) ? 1 : 0);
    auto freeRun = [&](int at) {
        for (int i = at; i < at + n; ++i)
            if (i >= c.fileCount || c.files[i]->state != 'n')
                return false;
        return true;
    };
    if (first >= 0) {
        if (first + n > c.fileCount)
            return -KF_BAD_FILE_NUMBER;
        return freeRun(first) ? first : -KF_FILE_NUMBER_IN_USE;
    }
    for (int i = 0; i + n <= c.fileCount - 4; ++i)
        if (freeRun(i))
            return i;
    return -KF_FILE_NUMBER_IN_USE;
}
