// Record space: chunks of variable-length data files and superfiles with their marks, the
// free-space index each variable-length file carries inside itself, fixed-length record slots
// with their delete chain, record serial numbers, and the placing of superfile members.
#include <cstring>

#include "kf_internal.h"

namespace {

// The file whose free-space index holds a file's free chunks: a variable-length file keeps
// its own, index members and fixed-length members of a superfile use the host's.
KfFileControl *FreeIndexOf(KfFileControl *f) {
    if (f->IsVariable())
        return f;
    if (f->IsMember())
        return f->host;
    return f;
}

// The number opens the free-space keys and is stored in chunk headers. Files outside a superfile
// use 0, so all their chunks share one key group.
uint32_t MemberNumberOf(KfFileControl *f) {
    return f->IsSuperPart() ? f->hdr.superMemberNumber : 0;
}

// Logs two lines under one code: the physical file's name, then the mark and position in hex. The
// last x in each format is a literal suffix, so position 0x1f4 prints as pos=1f4x.
int LogBadFreeChunk(KfEngineContext &c, KfFileControl *f, uint16_t mark, uint32_t pos) {
    char line[64];
    std::snprintf(line, sizeof line, "mark=%xx pos=%lxx", mark, (unsigned long)pos);
    KfStatusLog(KfPhysicalFile(c, f)->name.c_str(), KF_FREE_CHUNK_NOT_FREE);
    KfStatusLog(line, KF_FREE_CHUNK_NOT_FREE);
    return c.lastError = KF_FREE_CHUNK_NOT_FREE;
}

// Member and host are tested separately, each by its own mode bits, so a change in a member
// without write-through can still write the host's header.
void WriteHeadersIfThrough(KfFileControl *f) {
    if (f->hdr.mode & KF_MODE_WRITETHROUGH)
        KfWriteHeader(f);
    if (f->IsMember() && f->host && (f->host->hdr.mode & KF_MODE_WRITETHROUGH))
        KfWriteHeader(f->host);
}

} // namespace

// The 10 bytes are a 2-byte mark and the 4-byte total and used lengths. Inside a superfile the
// 4-byte member number and 4-byte chain link follow, giving 18.
int KfChunkHeaderSize(KfFileControl *f) {
    return f->IsSuperPart() ? 18 : 10;
}

// Chunk header codec; the layout table is in kf_engine.h above KfChunkHeader.
int KfReadChunkHeader(KfFileControl *f, uint32_t pos, KfChunkHeader &h) {
    KfEngineContext &c = KfCtx();
    if (pos == 0)
        return c.lastError = KF_HEADER_POSITION_ZERO;
    // Slots of a stand-alone fixed-length file have no chunk header, so the bytes at this position
    // would be record data. Fixed-length members do live in chunks and pass.
    if (f->hdr.fileType == KF_FIXED_DATA && !f->IsSuperPart())
        return c.lastError = KF_WRONG_FILE_TYPE;
    uint8_t raw[18] = {};
    int hs = KfChunkHeaderSize(f);
    if (int rc = KfFileIo(KF_IO_READ, f, pos, raw, uint32_t(hs)))
        return rc;
    h.mark = KfGet16(raw);
    h.total = KfGet32(raw + 2);
    h.used = KfGet32(raw + 6);
    // The short header stores neither field, so both are set to 0 and the caller never sees values
    // left from an earlier read into the same struct.
    h.member = hs == 18 ? KfGet32(raw + 10) : 0;
    h.chain = hs == 18 ? KfGet32(raw + 14) : 0;
    return 0;
}

int KfWriteChunkHeader(KfFileControl *f, uint32_t pos, const KfChunkHeader &h) {
    KfEngineContext &c = KfCtx();
    if (pos == 0)
        return c.lastError = KF_HEADER_POSITION_ZERO;
    if (f->hdr.fileType == KF_FIXED_DATA && !f->IsSuperPart())
        return c.lastError = KF_WRONG_FILE_TYPE;
    // All 18 bytes are filled, but only the first hs reach the file, so outside a superfile the
    // member and chain values are dropped here.
    uint8_t raw[18];
    int hs = KfChunkHeaderSize(f);
    KfPut16(raw, h.mark);
    KfPut32(raw + 2, h.total);
    KfPut32(raw + 6, h.used);
    KfPut32(raw + 10, h.member);
    KfPut32(raw + 14, h.chain);
    return KfFileIo(KF_IO_WRITE, f, pos, raw, uint32_t(hs));
}

// Returns the code without touching lastError; callers that fail on it set lastError themselves.
int KfCheckMark(const KfChunkHeader &h) {
    switch (h.mark) {
    case KF_MARK_ACTIVE:
    case KF_MARK_FREE:
    case KF_MARK_MEMBER_FREE:
    case KF_MARK_FREE_NODE:
    case KF_MARK_RESOURCE:
        return 0;
    default:
        return KF_UNKNOWN_MARK;
    }
}

// Big-endian parts make byte order equal numeric order: by member, then length, then position.
// Length 255 (00 00 00 FF) sorts before 256 (00 00 01 00), which little-endian bytes would
// reverse. A search with position 0 therefore starts ahead of every chunk of that length.
void KfSpaceKey(KfFileControl *f, uint8_t key[12], uint32_t length, uint32_t pos) {
    KfPutBE32(key, MemberNumberOf(f));
    KfPutBE32(key + 4, length);
    KfPutBE32(key + 8, pos);
}

uint32_t KfTakeSerial(KfFileControl *f, int countDelta, bool take) {
    KfEngineContext &c = KfCtx();
    // Only fixed-length files count records here. In a variable-length file entryCount belongs to
    // its free-space index: KfAllocSpace reads it to see whether there are free chunks to search.
    if (f->hdr.fileType == KF_FIXED_DATA)
        f->hdr.entryCount += uint32_t(countDelta);
    if (!take)
        return 0;
    uint32_t next = f->hdr.serial + 1;
    // After serial 0xFFFFFFFF the sum is 0, which is also the failure result. The header keeps the
    // old value, so later calls fail the same way instead of starting over at 1.
    if (next == 0) {
        c.lastError = KF_SERIAL_WRAPPED;
        return 0;
    }
    f->hdr.serial = next;
    f->lastSerial = next;
    return next;
}

void KfStoreSerial(int fileNo, uint8_t *record) {
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f || !f->serialFieldOffset || !record)
        return;
    // The field offset counts from 1, with 0 meaning no serial field: offset 1 fills bytes 0 to 3.
    // The value is the last serial taken on this file, so this call belongs before the next
    // allocation there.
    KfPut32(record + f->serialFieldOffset - 1, f->lastSerial);
}

// Returns the position of the chunk's header, not of its data, or 0 with lastError set. A fileNo
// of -1 skips the writable check and takes no serial; counting matters only for fixed-length
// files.
uint32_t KfAllocSpace(KfFileControl *f, int fileNo, uint32_t dataLength, bool chain, bool counting) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    if (fileNo != -1 && KfCheckWritable(f))
        return 0;
    if (!f->IsVariable() && !f->IsSuperPart()) {
        c.lastError = KF_WRONG_FILE_TYPE;
        return 0;
    }
    uint32_t hs = uint32_t(KfChunkHeaderSize(f));
    // The test subtracts instead of adding, so it cannot wrap itself; past it, dataLength + hs
    // fits in 32 bits.
    if (dataLength > 0xFFFFFFFFu - hs) {
        c.lastError = KF_SIZE_OVERFLOW;
        return 0;
    }
    uint32_t want = dataLength + hs;
    bool indexMember = f->IsMember() && f->hdr.fileType == KF_INDEX;
    KfFileControl *fi = FreeIndexOf(f);
    if (!indexMember && fi && fi->hdr.entryCount > 0) {
        uint8_t key[12], found[12];
        KfSpaceKey(f, key, want, 0);
        // Asks for the first key at or above (member, want, 0), which is the smallest free chunk
        // that fits. The result may belong to a higher member number, hence the member test below.
        uint32_t cpos = fndkey(fi, key, 'G', found);
        if (c.lastError)
            return 0;
        if (cpos) {
            uint32_t member = KfGetBE32(found), total = KfGetBE32(found + 4);
            // Members' chunks are not split when written, so in a superfile a chunk of twice the
            // need or more is refused: for want = 118, 235 bytes is taken and 236 is not. Keys
            // ascend by length, so looking further would only find larger ones. Elsewhere any size
            // will do, since KfWriteVarRecord can split off the surplus.
            bool take = f->IsSuperPart() ? (member == MemberNumberOf(f) && uint64_t(total) < 2ull * want)
                                         : member == MemberNumberOf(f);
            if (take) {
                KfChunkHeader h;
                if (KfReadChunkHeader(f, cpos, h))
                    return 0;
                // The index entry alone is not enough: the header in the file must agree that the
                // chunk is free and large enough before its key is removed.
                if (h.mark != KF_MARK_FREE && h.mark != KF_MARK_MEMBER_FREE) {
                    LogBadFreeChunk(c, f, h.mark, cpos);
                    return 0;
                }
                if (h.total < want) {
                    KfDamaged(c, f, 147);
                    return 0;
                }
                if (delkey(fi, found, cpos, 0)) {
                    c.lastError = KF_FREE_KEY_DELETE;
                    return 0;
                }
                if (fileNo != -1) {
                    KfMarkUpdated(f);
                    if (!KfTakeSerial(f, counting ? 1 : 0, true))
                        return 0;
                }
                WriteHeadersIfThrough(f);
                c.lastError = 0;
                // A reused chunk is handed out with its free mark still in the file; it turns
                // active when the caller writes its header, as KfWriteVarRecord and KfCreateMember
                // do.
                return cpos;
            }
        }
    }
    if (fileNo != -1 && !indexMember) {
        if (!KfTakeSerial(f, counting ? 1 : 0, true))
            return 0;
    }
    uint32_t at = KfExtendFile(f, want, indexMember ? c.pageSize : 0);
    if (!at)
        return 0;
    KfChunkHeader h;
    h.mark = KF_MARK_ACTIVE;
    h.total = want;
    h.used = 0;
    h.member = MemberNumberOf(f);
    // A member's chunks form a list, newest first: with the head at 500, a new chunk at 900 stores
    // 500 and the head becomes 900. Reused chunks skip this because freeing keeps their link. In a
    // host the same header field holds the number of members.
    if (f->IsMember() && chain) {
        h.chain = f->hdr.memberCountOrChain;
        f->hdr.memberCountOrChain = at;
    }
    WriteHeadersIfThrough(f);
    KfMarkUpdated(f);
    if (KfWriteChunkHeader(f, at, h))
        return 0;
    c.lastError = 0;
    return at;
}

uint32_t KfAllocRecordSpace(int fileNo, uint32_t dataLength) {
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return 0;
    return KfAllocSpace(f, fileNo, dataLength, true, true);
}

// The header of the chunk at `pos`, checked to carry a known mark; 0 or the error.
static int ReadMarkedChunkHeader(KfEngineContext &c, KfFileControl *f, uint32_t pos, KfChunkHeader &h) {
    if (int rc = KfReadChunkHeader(f, pos, h))
        return rc;
    if (KfCheckMark(h))
        return c.lastError = KF_UNKNOWN_MARK;
    return 0;
}

// A checkNo of -1 skips the writable check; KfCreateMember uses it to give back a chunk after a
// failure.
int KfFreeSpace(int fileNo, int checkNo, uint32_t pos) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return c.lastError;
    if (checkNo != -1)
        if (int rc = KfCheckWritable(f))
            return rc;
    KfChunkHeader h;
    if (int rc = ReadMarkedChunkHeader(c, f, pos, h))
        return rc;
    if (h.total < uint32_t(KfChunkHeaderSize(f)))
        return KfDamaged(c, f, 148);
    KfFileControl *fi = FreeIndexOf(f);
    KfMarkUpdated(f);
    // Only the chunk directly behind is merged, and not for members, whose chunks are linked by
    // their headers; swallowing one would break that chain.
    if (!f->IsMember()) {
        uint64_t next = uint64_t(pos) + h.total;
        KfFileControl *phys = KfPhysicalFile(c, f);
        // logicalEnd is the last byte in use, so a whole header must fit up to and including it.
        // With a 10-byte header and logicalEnd 999, next may be at most 990.
        if (next + KfChunkHeaderSize(f) <= uint64_t(phys->hdr.logicalEnd) + 1) {
            KfChunkHeader fh;
            if (KfReadChunkHeader(f, uint32_t(next), fh) == 0 && fh.mark == KF_MARK_FREE &&
                uint64_t(h.total) + fh.total <= 0xFFFFFFFFull && fh.total >= uint32_t(KfChunkHeaderSize(f))) {
                // The neighbour's key must leave the index before its bytes are absorbed, or a
                // later allocation could be given space inside the merged chunk. Freeing 300 bytes
                // at 1000 with 200 free at 1300 deletes the key for (200, 1300) and files 500 at
                // 1000.
                uint8_t key[12];
                KfPutBE32(key, fh.member);
                KfPutBE32(key + 4, fh.total);
                KfPutBE32(key + 8, uint32_t(next));
                int rc = delkey(fi, key, uint32_t(next), 0);
                if (rc == 0)
                    h.total += fh.total;
                else if (rc != KF_KEY_NOT_FOUND && rc != KF_KEY_OTHER_POSITION)
                    return c.lastError = KF_FREE_KEY_DELETE;
                // A free chunk that is not in the index (a filler) is simply left alone.
            }
        }
    }
    h.mark = f->IsMember() ? KF_MARK_MEMBER_FREE : KF_MARK_FREE;
    h.used = 0;
    // The free mark goes to the file before the key is added, so an indexed chunk passes the mark
    // test in KfAllocSpace.
    if (int rc = KfWriteChunkHeader(f, pos, h))
        return rc;
    uint8_t key[12];
    KfSpaceKey(f, key, h.total, pos);
    int rc = addkey(fi, key, pos, 0);
    return c.lastError = int16_t(rc);
}

int KfFreeRecordSpace(int fileNo, uint32_t pos) {
    return KfFreeSpace(fileNo, fileNo, pos);
}

int KfWriteVarRecord(int fileNo, uint32_t pos, const void *buffer, uint32_t length) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return c.lastError;
    if (pos == 0)
        return c.lastError = KF_HEADER_POSITION_ZERO;
    if (!buffer)
        return c.lastError = KF_NO_BUFFER;
    if (int rc = KfCheckWritable(f))
        return rc;
    KfChunkHeader h;
    if (int rc = ReadMarkedChunkHeader(c, f, pos, h))
        return rc;
    uint32_t hs = uint32_t(KfChunkHeaderSize(f));
    if (uint64_t(h.total) < uint64_t(hs) + length)
        return c.lastError = KF_CHUNK_TOO_SMALL;
    KfMarkUpdated(f);
    h.mark = KF_MARK_ACTIVE;
    h.used = length;
    h.member = MemberNumberOf(f);
    uint32_t spare = h.total - hs - length;
    uint32_t tail = 0;
    // The surplus becomes a chunk of its own only if it could hold a header plus more than
    // recordLength bytes. With total 400, header 10, length 200 and recordLength 100, spare is
    // 190: the chunk shrinks to 210 and the tail starts at pos + 210.
    if (spare > uint32_t(f->hdr.recordLength) + hs && spare > 64 && !f->IsMember()) {
        h.total = hs + length;
        tail = pos + hs + length;
        KfChunkHeader t;
        t.mark = KF_MARK_FREE;
        t.total = spare;
        t.member = h.member;
        // The tail gets its header before the front chunk shrinks, so the position just past the
        // shortened chunk already holds a valid header.
        if (int rc = KfWriteChunkHeader(f, tail, t))
            return rc;
    }
    if (int rc = KfWriteChunkHeader(f, pos, h))
        return rc;
    if (length)
        if (int rc = KfFileIo(KF_IO_WRITE, f, pos + hs, const_cast<void *>(buffer), length))
            return rc;
    // Until this call the tail is marked free but has no key. KfFreeSpace reads its header back,
    // merges it with a free chunk behind it and adds the key.
    if (tail)
        return KfFreeRecordSpace(fileNo, tail);
    return 0;
}

uint32_t KfCheckVarRead(int fileNo, uint32_t pos, void *buffer, int32_t length, bool strict) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return 0;
    if (pos == 0) {
        c.lastError = KF_POSITION_ZERO;
        return 0;
    }
    if (!buffer) {
        c.lastError = KF_NO_BUFFER;
        return 0;
    }
    KfChunkHeader h;
    if (KfReadChunkHeader(f, pos, h))
        return 0;
    if (KfCheckMark(h)) {
        c.lastError = KF_UNKNOWN_MARK;
        return 0;
    }
    if (length < 0) {
        c.lastError = KF_NEGATIVE_BUFFER;
        return 0;
    }
    if (h.used > uint32_t(length)) {
        if (strict) {
            c.lastError = KF_BUFFER_TOO_SHORT;
            return 0;
        }
        // A non-strict read is cut to the buffer: 80 used bytes and a length of 50 give 50. A
        // length of 0 gives 0 with lastError still 0, which KfReadVarRecordAt reports as
        // KF_EMPTY_RECORD.
        return uint32_t(length);
    }
    // KfFreeSpace sets used to 0, so a freed chunk normally ends here and not at the mark test
    // below.
    if (h.used == 0) {
        c.lastError = KF_EMPTY_RECORD;
        return 0;
    }
    if (h.mark != KF_MARK_ACTIVE) {
        c.lastError = KF_NOT_ACTIVE_RECORD;
        return 0;
    }
    return h.used;
}

int KfReadVarRecordAt(int fileNo, uint32_t pos, void *buffer, int32_t length, bool strict) {
    KfEngineContext &c = KfCtx();
    uint32_t n = KfCheckVarRead(fileNo, pos, buffer, length, strict);
    if (!n)
        return c.lastError ? c.lastError : KF_EMPTY_RECORD;
    KfFileControl *f = KfFileByNumber(fileNo);
    return KfFileIo(KF_IO_READ, f, pos + uint32_t(KfChunkHeaderSize(f)), buffer, n);
}

int KfReadVarRecordAtStrict(int fileNo, uint32_t pos, void *buffer, int32_t length) {
    return KfReadVarRecordAt(fileNo, pos, buffer, length, true);
}

uint32_t KfGetVarLength(int fileNo, uint32_t pos) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return 0;
    if (!f->IsVariable()) {
        c.lastError = KF_WRONG_FILE_TYPE;
        return 0;
    }
    if (pos == 0) {
        c.lastError = KF_POSITION_ZERO;
        return 0;
    }
    KfChunkHeader h;
    if (KfReadChunkHeader(f, pos, h))
        return 0;
    if (h.mark != KF_MARK_ACTIVE) {
        c.lastError = KF_NOT_ACTIVE_RECORD;
        return 0;
    }
    // An allocated chunk that has not been written yet is active with used 0, so a result of 0 is
    // an error only if lastError is set.
    return h.used;
}

int KfCheckFixedPosition(KfFileControl *f, uint32_t pos) {
    KfEngineContext &c = KfCtx();
    if (pos == 0)
        return c.lastError = KF_POSITION_ZERO;
    // Positions in a member are offsets in the shared physical file, so the end to compare with is
    // that file's.
    KfFileControl *phys = KfPhysicalFile(c, f);
    if (pos > phys->hdr.logicalEnd)
        return c.lastError = KF_POSITION_PAST_END;
    return 0;
}

int KfReadFixedRecord(int fileNo, uint32_t pos, void *buffer) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return c.lastError;
    if (int rc = KfCheckFixedPosition(f, pos))
        return rc;
    // Where records sit in chunks, pos names the chunk header and the data starts 10 or 18 bytes
    // later; in a stand-alone fixed-length file the record starts at pos itself.
    uint32_t skip = (f->IsVariable() || f->IsSuperPart()) ? uint32_t(KfChunkHeaderSize(f)) : 0;
    return KfRecordIo(KF_IO_READ, f, pos + skip, buffer, 0);
}

int KfDeleteFixedRecord(int fileNo, uint32_t pos, bool counting) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    if (!f)
        return c.lastError;
    if (int rc = KfCheckWritable(f))
        return rc;
    if (int rc = KfCheckFixedPosition(f, pos))
        return rc;
    if (f->hdr.fileType != KF_FIXED_DATA)
        return c.lastError = KF_WRONG_FILE_TYPE;
    if (pos == f->hdr.freeHead)
        return c.lastError = KF_ALREADY_DELETED;
    if (counting)
        f->hdr.entryCount--;
    // A deleted slot holds 0xFF and the previous head of the delete chain. With the head at 300,
    // deleting 700 writes FF and 300 there, then makes 700 the head.
    uint8_t slot[5];
    slot[0] = 0xFF;
    KfPut32(slot + 1, f->hdr.freeHead);
    // In a member the link goes behind the 18-byte chunk header, which stays intact.
    uint32_t at = pos + (f->IsMember() ? 18u : 0u);
    KfMarkUpdated(f);
    if (int rc = KfFileIo(KF_IO_WRITE, f, at, slot, 5)) {
        if (counting)
            f->hdr.entryCount++;
        return rc;
    }
    // The head moves only once the link is in the file, so a failed write leaves the chain as it
    // was.
    f->hdr.freeHead = pos;
    WriteHeadersIfThrough(f);
    return 0;
}

int KfDeleteFixedRecordCounted(int fileNo, uint32_t pos) {
    return KfDeleteFixedRecord(fileNo, pos, true);
}

int KfCreateMember(int hostNo, int memberNo, const char *memberName, int keyLength, int keyType,
                   int duplicates, int members, int mode, bool isIndex, int recordLength) {
    KfEngineContext &c = KfCtx();
    c.lastError = 0;
    KfFileControl *host = KfFileByNumber(hostNo);
    if (!host)
        return c.lastError;
    if (host->hdr.role != KF_ROLE_HOST)
        return c.lastError = KF_NOT_SUPERFILE_HOST;
    if (memberNo < 0 || memberNo >= c.fileCount)
        return c.lastError = KF_BAD_FILE_NUMBER;
    if (c.files[memberNo]->state != 'n')
        return c.lastError = KF_FILE_NUMBER_IN_USE;
    uint32_t nameLen = host->hdr.memberNameLength;
    // The chunk holds the padded name, a 128-byte header and 128 more for each extra index member:
    // a 128-byte name with members = 2 needs 512 bytes.
    uint32_t size = nameLen + 128u * uint32_t(members) + 128u;
    std::string name = memberName ? memberName : "";
    std::string padded;
    if (!name.empty()) {
        KfMemberName(name, &padded);
        // Padding to the fixed length makes the stored name and the directory key the same bytes,
        // so the exact search below can match.
        padded.resize(nameLen, ' ');
        KfFileControl *dir = host->host;
        if (dir && dir->hdr.root &&
            fndkey(dir, reinterpret_cast<const uint8_t *>(padded.data()), 'E', nullptr))
            return c.lastError = isIndex ? KF_INDEX_EXISTS : KF_DATA_EXISTS;
    }
    uint32_t chunk = KfAllocSpace(host, hostNo, size, false, false);
    if (!chunk)
        return c.lastError;
    auto undo = [&](int rc) {
        // KfFreeSpace resets lastError, so the original code is stored after it.
        KfFreeSpace(hostNo, -1, chunk);
        return c.lastError = int16_t(rc);
    };
    KfChunkHeader ch;
    if (int rc = KfReadChunkHeader(host, chunk, ch))
        return undo(rc);
    ch.mark = KF_MARK_ACTIVE;
    ch.used = size;
    if (int rc = KfWriteChunkHeader(host, chunk, ch))
        return undo(rc);
    if (!padded.empty())
        if (int rc = KfFileIo(KF_IO_WRITE, host, chunk + 18, padded.data(), nameLen))
            return undo(rc);
    // The number is only provisional; the host's count is raised after the member has been
    // created.
    uint32_t number = host->hdr.memberCountOrChain + 1;
    uint32_t headerPos = chunk + 18 + nameLen;
    int rc = isIndex ? KfCreateIndexAt(c, memberNo, name, keyLength, keyType, duplicates, members, 0,
                                       mode | KF_MODE_PERMANENT, host, headerPos, number)
                     : KfCreateDataAt(c, memberNo, name, recordLength, 0, mode | KF_MODE_PERMANENT, host,
                                      headerPos, number);
    if (rc)
        return undo(rc);
    host->hdr.memberCountOrChain = number;
    // The first member becomes the directory index: the host header records where its header lies
    // and host->host points to its control block. It is not listed in itself; later named members
    // are added as name and header position.
    if (number == 1) {
        host->hdr.directoryHeader = headerPos;
        host->host = c.files[memberNo].get();
    }
    KfMarkUpdated(host);
    if (number > 1 && !padded.empty()) {
        rc = addkey(host->host, reinterpret_cast<const uint8_t *>(padded.data()), headerPos, 0x10);
        if (rc) {
            // The member is closed before undo gives its chunk back, so no open file still refers
            // to that space.
            KfCloseFile(memberNo, 0);
            return undo(rc);
        }
    }
    if (!isIndex && !(mode & KF_MODE_NO_RESOURCES)) {
        rc = KfEnableResources(memberNo);
        if (rc && rc != KF_RESOURCES_ENABLED)
            return c.lastError = int16_t(rc);
    }
    WriteHeadersIfThrough(host);
    return c.lastError = 0;
}

int KfCreateDirectoryIndex(int hostNo, int mode) {
    KfEngineContext &c = KfCtx();
    int m = (mode & ~(SUPERFILE | KF_MODE_VARIABLE)) | KF_MODE_NO_RESOURCES | KF_MODE_AUTO_HOST;
    // The directory takes the file number right after the host's, which must be unused. The null
    // name skips the directory lookup and the stored name, as there is no directory yet.
    int rc = KfCreateMember(hostNo, hostNo + 1, nullptr, c.memberNameLength, 28, 0, 0, m, true, 0);
    return rc;
}
