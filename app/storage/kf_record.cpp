// ISAM record operations of an open file set: add a record with all its keys, find and read
// by key, read whole, rewrite, delete, and walk in key order or in file order. Every change
// goes through the record-level key maintenance, which undoes a half-done step.
#include <algorithm>
#include <cstring>

#include "kf_internal.h"
#include "kf_isam.h"

namespace {

int Isam(int code, int fileNo) {
    KfSetIsamError(code, fileNo);
    return code;
}

// The open file `fileNo`, the error state cleared first; null with `rc` set when none is open.
KfFileControl *OpenFile(KfEngineContext &c, int fileNo, int &rc) {
    c.isamError = 0;
    c.isamFile = 0;
    KfFileControl *f = KfFileByNumber(fileNo);
    rc = f ? 0 : Isam(c.lastError, fileNo);
    return f;
}

KfFileControl *VarData(KfEngineContext &c, int dataNo, int &rc) {
    KfFileControl *f = OpenFile(c, dataNo, rc);
    if (!f)
        return nullptr;
    if (!f->IsVariable()) {
        rc = Isam(KF_WRONG_FILE_TYPE, dataNo);
        return nullptr;
    }
    rc = 0;
    return f;
}

// The variable-length data file when it has a current record and may be written; null with
// `rc` set otherwise.
static KfFileControl *ChangeableVarData(KfEngineContext &c, int dataNo, int &rc) {
    KfFileControl *f = VarData(c, dataNo, rc);
    if (!f)
        return nullptr;
    if (!f->curRecord)
        rc = Isam(KF_NO_CURRENT_RECORD, dataNo);
    else if (f->hdr.mode & KF_MODE_READONLY)
        rc = Isam(KF_READ_ONLY, dataNo);
    return rc ? nullptr : f;
}

// Reads `want` bytes of the record at pos (after its chunk header, or the slot of a fixed
// file); 114 when the position holds no active record.
int ReadAt(KfEngineContext &c, KfFileControl *data, uint32_t pos, std::vector<uint8_t> &out, uint32_t want,
           bool whole) {
    if (data->IsVariable() || data->IsSuperPart()) {
        KfChunkHeader h;
        // The body follows the header, mostly in the same block or the next: a header that
        // misses the cache brings the next block with it, so a record costs one transfer.
        c.readAheadBlocks = 1;
        const int header = KfReadChunkHeader(data, pos, h);
        c.readAheadBlocks = 0;
        if (int rc = header)
            return rc;
        if (h.mark != KF_MARK_ACTIVE || h.used == 0)
            return KF_DELETED_RECORD;
        uint32_t n = whole ? h.used : std::min(want, h.used);
        // The read fills all n bytes or fails (and the caller drops them): a vector kept from
        // the last read is not cleared first.
        out.resize(n);
        if (n == 0)
            return 0;
        return KfFileIo(KF_IO_READ, data, pos + uint32_t(KfChunkHeaderSize(data)), out.data(), n);
    }
    out.assign(data->hdr.recordLength, 0);
    if (int rc = KfRecordIo(KF_IO_READ, data, pos, out.data(), 0))
        return rc;
    if (out[0] == 0xFF || (out.size() > 1 && out[0] == 0xFE && out[1] == 0xFE))
        return KF_DELETED_RECORD;
    return 0;
}

// Reads the record an index key points to, checks it carries that key and makes it current.
int ReadByIndexKey(KfEngineContext &c, KfFileControl *idx, uint32_t pos, void *buffer) {
    KfFileControl *data = KfBlock(c, idx->isamData);
    if (!data || (data->state != 'y' && data->state != 'v'))
        return Isam(KF_BAD_KEY_NUMBER, idx->fileNo);
    std::vector<uint8_t> rec;
    if (int rc = ReadAt(c, data, pos, rec, data->hdr.recordLength, false))
        return Isam(rc, data->fileNo);
    c.postponedCheck = -1;
    std::vector<uint8_t> key(idx->hdr.keyLength);
    int n = rec.empty() ? 0 : KfBuildKey(idx->fileNo, rec.data(), key.data(), pos, uint32_t(rec.size()));
    bool same = n > 0 && std::memcmp(key.data(), c.isamKeyWork.data(), idx->hdr.keyLength) == 0;
    if (!same) {
        if (!idx->isamVarPart)
            return Isam(KF_KEY_MISMATCH, idx->fileNo);
        c.postponedCheck = idx->fileNo; // checked by the next whole-record read
    }
    c.isamError = 0;
    KfSetCurrentFromRecord(data->fileNo, pos, rec.empty() ? nullptr : rec.data(), uint32_t(rec.size()), -1);
    c.isamError = 0;
    if (buffer && !rec.empty())
        std::memcpy(buffer, rec.data(), std::min<size_t>(rec.size(), data->hdr.recordLength));
    return 0;
}

// Looks the key up (or the first key after it); on success the index and the record's
// position, with the key kept in isamKeyWork for the carries-the-key check.
// Reads the record an index step found at `pos`, 0 when the step found none.
int ReadFoundByIndex(KfEngineContext &c, KfFileControl *idx, int fileNo, uint32_t pos, void *buffer) {
    if (!pos)
        return Isam(c.lastError ? c.lastError : KF_NO_RECORD_FOUND, fileNo);
    return ReadByIndexKey(c, idx, pos, buffer);
}

int SearchKey(KfEngineContext &c, int indexNo, uint8_t *key, bool after, KfFileControl *&idx, uint32_t &pos) {
    c.isamError = 0;
    c.isamFile = 0;
    idx = KfFileByNumber(indexNo);
    if (!idx)
        return Isam(c.lastError, indexNo);
    if (idx->hdr.fileType != KF_INDEX || idx->isamData < 0)
        return Isam(KF_WRONG_FILE_TYPE, indexNo);
    if (!(c.options & 1) && !KfTransformKey(indexNo, key))
        return c.isamError;
    c.isamKeyWork.assign(key, key + idx->hdr.keyLength);
    pos = after ? KfGetKeyGreater(indexNo, c.isamKeyWork.data(), c.isamKeyWork.data())
                : KfGetEqualKey(indexNo, c.isamKeyWork.data());
    if (!pos)
        return Isam(c.lastError ? c.lastError : KF_NO_RECORD_FOUND, indexNo);
    return 0;
}

int SearchAndRead(int indexNo, uint8_t *key, void *buffer, bool after) {
    KfEngineContext &c = KfCtx();
    KfFileControl *idx = nullptr;
    uint32_t pos = 0;
    if (int rc = SearchKey(c, indexNo, key, after, idx, pos))
        return rc;
    return ReadByIndexKey(c, idx, pos, buffer);
}

int WalkFrom(KfEngineContext &c, KfFileControl *f, uint32_t pos, bool first, void *buffer) {
    // File order: chunks of a variable-length file, slots of a fixed-length file.
    KfFileControl *phys = KfPhysicalFile(c, f);
    uint64_t end = uint64_t(phys->hdr.logicalEnd) + 1;
    uint64_t guard = end / 10 + 2;
    if (f->IsVariable() || f->IsSuperPart()) {
        KfChunkHeader h;
        if (!first) {
            if (KfReadChunkHeader(f, pos, h))
                return Isam(KF_NO_RECORD_FOUND, f->fileNo);
            pos = f->IsMember() ? h.chain : pos + h.total;
        }
        for (uint64_t steps = 0; steps < guard; ++steps) {
            if (pos == 0 || pos >= end)
                return Isam(KF_NO_RECORD_FOUND, f->fileNo);
            if (KfReadChunkHeader(f, pos, h))
                return Isam(KF_NO_RECORD_FOUND, f->fileNo);
            if (KfCheckMark(h) || h.total < uint32_t(KfChunkHeaderSize(f)))
                return Isam(KF_NOT_ACTIVE_RECORD, f->fileNo);
            if (h.mark == KF_MARK_ACTIVE && h.used > 0 &&
                (!f->IsSuperPart() || h.member == f->hdr.superMemberNumber))
                break;
            pos = f->IsMember() ? h.chain : pos + h.total;
        }
    } else {
        uint32_t rl = f->hdr.recordLength;
        if (!first)
            pos += rl;
        for (uint64_t steps = 0; steps < end / rl + 2; ++steps) {
            if (uint64_t(pos) + rl > end)
                return Isam(KF_NO_RECORD_FOUND, f->fileNo);
            uint8_t head[6];
            if (KfFileIo(KF_IO_READ, f, pos, head, 6))
                return Isam(KF_NO_RECORD_FOUND, f->fileNo);
            if (head[0] == 0xFE && head[1] == 0xFE) {
                uint32_t total = KfGet32(head + 2);
                pos += std::max<uint32_t>(rl, (total + rl - 1) / rl * rl);
                continue;
            }
            if (head[0] == 0xFF) {
                pos += rl;
                continue;
            }
            break;
        }
    }
    std::vector<uint8_t> rec;
    if (int rc = ReadAt(c, f, pos, rec, f->hdr.recordLength, false))
        return Isam(rc, f->fileNo);
    c.postponedCheck = -1;
    KfSetCurrentFromRecord(f->fileNo, pos, rec.empty() ? nullptr : rec.data(), uint32_t(rec.size()), -1);
    c.isamError = 0;
    if (buffer && !rec.empty())
        std::memcpy(buffer, rec.data(), std::min<size_t>(rec.size(), f->hdr.recordLength));
    return 0;
}

} // namespace

uint32_t KfStepFromIsamKey(int indexNo, uint8_t *buffer, int direction) {
    KfFileControl *idx = KfFileByNumber(indexNo);
    if (!idx)
        return 0;
    if (idx->curValid)
        idx->curKey = idx->curSlot;
    return direction == 1 ? KfGetNextKey(indexNo, buffer) : KfGetPreviousKey(indexNo, buffer);
}

int KfAddVarRecord(int dataNo, void *image, uint32_t length) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    KfFileControl *data = VarData(c, dataNo, rc);
    if (!data)
        return rc;
    if (!image || length < data->hdr.recordLength || length == 0)
        return Isam(KF_VAR_RECORD_SHORT, dataNo);
    uint32_t pos = KfAllocRecordSpace(dataNo, length);
    if (!pos)
        return Isam(c.lastError, dataNo);
    uint8_t *rec = static_cast<uint8_t *>(image);
    if (data->serialFieldOffset && uint32_t(data->serialFieldOffset) + 3 <= length)
        KfStoreSerial(dataNo, rec);
    if (int w = KfWriteVarRecord(dataNo, pos, rec, length)) {
        KfFreeSpace(dataNo, -1, pos);
        return Isam(w, dataNo);
    }
    return KfAddRecordKeys(dataNo, rec, pos, length);
}

int KfReadRecordByKey(int indexNo, uint8_t *key, void *buffer) {
    return SearchAndRead(indexNo, key, buffer, false);
}
int KfReadRecordAfterKey(int indexNo, uint8_t *key, void *buffer) {
    return SearchAndRead(indexNo, key, buffer, true);
}

namespace {

// Record numbers up to this value have their position kept (4 bytes each).
constexpr uint32_t kDirectLimit = 1u << 22;

// The slot of a key in its index's position table, or null when the index has none for it.
// The table grows by doubling and is zero-filled only where it grows; an unknown change to
// the index's nodes (a load, a rebuild) drops it, while a change through addkey/delkey forgets just
// its own keys (KfDirectKeysChanged), so a bracket adding records keeps the places it knows.
uint32_t *DirectSlot(KfFileControl *idx, const uint8_t *key) {
    if (idx->hdr.keyLength != 4 || idx->hdr.duplicates)
        return nullptr;
    const uint32_t value = KfGetBE32(key);
    if (value >= kDirectLimit)
        return nullptr;
    if (idx->directStamp != idx->nodeStamp) {
        idx->directPos.clear();
        idx->directStamp = idx->nodeStamp;
    }
    if (value >= idx->directPos.size())
        idx->directPos.resize(std::max<size_t>(size_t(value) + 1, idx->directPos.size() * 2), 0);
    return &idx->directPos[value];
}

// Every record number of the leaf the last search ended in, with its place: a search by
// record number fills the table for its whole leaf, so reads at random or in order go
// straight to their places after one search per leaf. A place is checked when it is used.
void FillDirectFromLeaf(KfEngineContext &c, KfFileControl *idx) {
    if (idx->hdr.keyLength != 4 || idx->hdr.duplicates || !c.searchEndNode)
        return;
    KfNodeBuffer *n = qzgetnod(3, c.searchEndNode, idx);
    if (!n || n->Freed() || !n->leaf || n->index != idx || n->keyLength != 4 ||
        n->keys.size() < size_t(n->Count()) * size_t(n->keyWidth))
        return;
    uint8_t key[4];
    for (int i = 1; i <= n->Count(); ++i) {
        KfExpandKey(n, i, key);
        if (uint32_t *slot = DirectSlot(idx, key))
            *slot = n->ptrs[size_t(i - 1)];
    }
}

} // namespace

bool KfDirectValid(const KfFileControl *idx) {
    return idx->hdr.keyLength == 4 && !idx->hdr.duplicates && idx->directStamp == idx->nodeStamp;
}

void KfDirectKeysChanged(KfFileControl *idx, const uint8_t *keys, size_t stride, size_t count) {
    idx->directStamp = idx->nodeStamp;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t value = KfGetBE32(keys + i * stride);
        if (value < idx->directPos.size())
            idx->directPos[value] = 0;
    }
}

int KfReadWholeRecordByKey(int indexNo, uint8_t *key, std::vector<uint8_t> &record) {
    KfEngineContext &c = KfCtx();
    record.clear();
    KfFileControl *idx = nullptr;
    uint32_t pos = 0;
    uint32_t *direct = nullptr;
    // A record number read before goes straight to its place while the index is unchanged;
    // any other key, or a place that no longer holds its record, takes the index search.
    if ((c.options & 1) && (idx = KfFileByNumber(indexNo)) && idx->hdr.fileType == KF_INDEX &&
        idx->isamData >= 0 && (direct = DirectSlot(idx, key)) && *direct) {
        c.isamError = 0;
        c.isamFile = 0;
        c.isamKeyWork.assign(key, key + 4);
        pos = *direct;
    } else if (int rc = SearchKey(c, indexNo, key, false, idx, pos)) {
        return rc;
    } else {
        // Found by the search, not the table (whose room the fill may move).
        direct = nullptr;
        if (c.options & 1)
            FillDirectFromLeaf(c, idx);
    }
    KfFileControl *data = KfBlock(c, idx->isamData);
    if (!data || (data->state != 'y' && data->state != 'v'))
        return Isam(KF_BAD_KEY_NUMBER, idx->fileNo);
    if (!data->IsVariable())
        return Isam(KF_WRONG_FILE_TYPE, data->fileNo);
    const bool fromTable = direct && *direct == pos;
    auto retry = [&]() {
        *direct = 0;
        return KfReadWholeRecordByKey(indexNo, key, record);
    };
    if (int rc = ReadAt(c, data, pos, record, 0, true)) {
        record.clear();
        if (fromTable)
            return retry();
        return Isam(rc, data->fileNo);
    }
    c.postponedCheck = -1;
    // The whole record is at hand, so a key in the variable part is checked now too (a
    // record-number key is built on the stack: this runs for every reference read).
    uint8_t shortKey[64];
    std::vector<uint8_t> longKey;
    uint8_t *built = shortKey;
    if (idx->hdr.keyLength > sizeof shortKey) {
        longKey.resize(idx->hdr.keyLength);
        built = longKey.data();
    }
    int n = KfBuildKey(idx->fileNo, record.data(), built, pos, uint32_t(record.size()));
    if (n <= 0 || std::memcmp(built, c.isamKeyWork.data(), idx->hdr.keyLength) != 0) {
        record.clear();
        if (fromTable)
            return retry();
        return Isam(KF_KEY_MISMATCH, idx->fileNo);
    }
    if (!direct)
        direct = DirectSlot(idx, c.isamKeyWork.data());
    if (direct)
        *direct = pos;
    c.isamError = 0;
    KfSetCurrentFromRecord(data->fileNo, pos, record.data(), uint32_t(record.size()), -1);
    c.isamError = 0;
    return 0;
}

uint32_t KfCurrentRecordPosition(int dataNo) {
    KfFileControl *f = KfFileByNumber(dataNo);
    return f ? f->curRecord : 0;
}

uint32_t KfCurrentVarRecord(int dataNo) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    KfFileControl *f = VarData(c, dataNo, rc);
    if (!f)
        return 0;
    if (!f->curRecord) {
        Isam(KF_NO_CURRENT_RECORD, dataNo);
        return 0;
    }
    return f->curRecord;
}

uint32_t KfGetVarRecordLength(int dataNo) {
    KfEngineContext &c = KfCtx();
    uint32_t pos = KfCurrentVarRecord(dataNo);
    if (!pos)
        return 0;
    uint32_t n = KfGetVarLength(dataNo, pos);
    if (!n)
        Isam(c.lastError, dataNo);
    return n;
}

int KfReadVarRecord(int dataNo, void *buffer, uint32_t length) {
    KfEngineContext &c = KfCtx();
    uint32_t pos = KfCurrentVarRecord(dataNo);
    if (!pos)
        return c.isamError;
    KfFileControl *data = KfBlock(c, dataNo);
    std::vector<uint8_t> rec;
    if (int rc = ReadAt(c, data, pos, rec, 0, true))
        return Isam(rc, dataNo);
    if (rec.size() > length)
        return Isam(KF_BUFFER_TOO_SHORT, dataNo);
    if (c.postponedCheck >= 0) {
        int idxNo = c.postponedCheck;
        c.postponedCheck = -1;
        KfFileControl *idx = KfBlock(c, idxNo);
        if (idx && idx->isamData == dataNo) {
            std::vector<uint8_t> key(idx->hdr.keyLength);
            int n = KfBuildKey(idxNo, rec.data(), key.data(), pos, uint32_t(rec.size()));
            if (n <= 0 || c.isamKeyWork.size() < key.size() ||
                std::memcmp(key.data(), c.isamKeyWork.data(), key.size()) != 0)
                return Isam(KF_KEY_MISMATCH, idxNo);
        }
    }
    if (buffer && !rec.empty())
        std::memcpy(buffer, rec.data(), rec.size());
    KfSetCurrentFromRecord(dataNo, pos, rec.data(), uint32_t(rec.size()), -1);
    c.isamError = 0;
    return 0;
}

int KfRewriteVarRecord(int dataNo, const void *image, uint32_t length) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    KfFileControl *data = ChangeableVarData(c, dataNo, rc);
    if (!data)
        return rc;
    uint32_t oldPos = data->curRecord;
    if (!image || length < data->hdr.recordLength || length == 0)
        return Isam(KF_VAR_RECORD_SHORT, dataNo);
    const uint8_t *rec = static_cast<const uint8_t *>(image);
    uint32_t hs = uint32_t(KfChunkHeaderSize(data));
    KfChunkHeader h;
    if (int r = KfReadChunkHeader(data, oldPos, h))
        return Isam(r, dataNo);
    if (h.mark != KF_MARK_ACTIVE)
        return Isam(KF_NOT_ACTIVE_RECORD, dataNo);
    uint32_t newPos = oldPos;
    if (uint64_t(length) + hs > h.total) {
        KfChunkHeader fh;
        uint32_t next = oldPos + h.total;
        bool absorbed = false;
        if (!data->IsMember() && uint64_t(next) + hs <= uint64_t(data->hdr.logicalEnd) + 1 &&
            KfReadChunkHeader(data, next, fh) == 0 && fh.mark == KF_MARK_FREE &&
            uint64_t(h.total) + fh.total >= uint64_t(length) + hs) {
            uint8_t key[12];
            KfPutBE32(key, fh.member);
            KfPutBE32(key + 4, fh.total);
            KfPutBE32(key + 8, next);
            int d = delkey(data, key, next, 0);
            if (d && d != KF_KEY_NOT_FOUND && d != KF_KEY_OTHER_POSITION)
                return Isam(KF_FREE_KEY_DELETE, dataNo);
            h.total += fh.total;
            if (KfWriteChunkHeader(data, oldPos, h))
                return Isam(KF_FREE_KEY_DELETE, dataNo);
            absorbed = true;
        }
        if (!absorbed) {
            newPos = KfAllocRecordSpace(dataNo, length);
            if (!newPos)
                return Isam(c.lastError, dataNo);
        }
    }
    int k = KfUpdateRecordKeys(dataNo, rec, newPos, oldPos, length);
    if (k > 0)
        return k; // undone already, record space included
    if (int w = KfWriteVarRecord(dataNo, newPos, rec, length)) {
        Isam(w, dataNo);
        int16_t keep = c.isamError, keepFile = c.isamFile;
        if (KfUndoKeyChanges(3, dataNo, -k, newPos, oldPos) == 0) {
            c.isamError = keep;
            c.isamFile = keepFile;
        }
        return c.isamError;
    }
    // The new keys (work slots) become the current ones.
    data->savedRecord = newPos;
    KfSaveCurrent(dataNo, 2);
    if (newPos != oldPos)
        KfFreeRecordSpace(dataNo, oldPos);
    c.isamError = 0;
    return 0;
}

int KfDeleteVarRecord(int dataNo) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    KfFileControl *data = ChangeableVarData(c, dataNo, rc);
    if (!data)
        return rc;
    uint32_t pos = data->curRecord;
    int k = KfDeleteRecordKeys(dataNo, pos);
    if (k > 0)
        return k;
    if (int f = KfFreeRecordSpace(dataNo, pos)) {
        Isam(f, dataNo);
        int16_t keep = c.isamError, keepFile = c.isamFile;
        if (KfUndoKeyChanges(2, dataNo, -k, 0, pos) == 0) {
            c.isamError = keep;
            c.isamFile = keepFile;
        }
        return c.isamError;
    }
    for (int no : data->indexList) {
        if (no < 0)
            break;
        if (KfFileControl *idx = KfBlock(c, no))
            idx->curValid = false;
    }
    c.isamError = 0;
    return 0;
}

int KfReadFirstRecord(int fileNo, void *buffer) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    KfFileControl *f = OpenFile(c, fileNo, rc);
    if (!f)
        return rc;
    if (f->hdr.fileType == KF_INDEX) {
        if (f->isamData < 0)
            return Isam(KF_WRONG_FILE_TYPE, fileNo);
        c.isamKeyWork.assign(f->hdr.keyLength, 0);
        return ReadFoundByIndex(c, f, fileNo, frskey(fileNo, c.isamKeyWork.data()), buffer);
    }
    uint32_t first;
    if (f->IsMember())
        first = f->hdr.memberCountOrChain;
    else if (f->IsVariable())
        first = f->hdr.nodeSize;
    else
        first = uint32_t(f->hdr.recordLength) * ((128u + f->hdr.recordLength - 1) / f->hdr.recordLength);
    return WalkFrom(c, f, first, true, buffer);
}

int KfReadNextRecord(int fileNo, void *buffer) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    KfFileControl *f = OpenFile(c, fileNo, rc);
    if (!f)
        return rc;
    if (f->hdr.fileType == KF_INDEX) {
        KfFileControl *data = KfBlock(c, f->isamData);
        if (!data || !data->curRecord)
            return Isam(KF_NO_CURRENT_RECORD, fileNo);
        c.isamKeyWork.assign(f->hdr.keyLength, 0);
        return ReadFoundByIndex(c, f, fileNo, KfStepFromIsamKey(fileNo, c.isamKeyWork.data(), 1), buffer);
    }
    if (!f->curRecord)
        return Isam(KF_NO_CURRENT_RECORD, fileNo);
    return WalkFrom(c, f, f->curRecord, false, buffer);
}

const uint8_t *KfGetCurrentKey(int indexNo, uint8_t *buffer, int *length) {
    KfEngineContext &c = KfCtx();
    if (length)
        *length = 0;
    KfFileControl *idx = KfFileByNumber(indexNo);
    if (!idx)
        return nullptr;
    if (idx->hdr.fileType != KF_INDEX) {
        Isam(KF_WRONG_FILE_TYPE, indexNo);
        return nullptr;
    }
    if (!idx->curValid)
        return nullptr;
    if (length)
        *length = idx->hdr.keyLength;
    if (!buffer)
        return idx->curSlot.data();
    std::memcpy(buffer, idx->curSlot.data(), idx->hdr.keyLength);
    (void)c;
    return buffer;
}
