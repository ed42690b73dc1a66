// Record-level key maintenance: when a record is added, rewritten or deleted every index of
// its data file follows, and a step that fails half-way puts the indexes already changed back
// as they were. Each index keeps the key of the current record (current slot) and a work key.
#include <algorithm>
#include <cstring>

#include "kf_internal.h"
#include "kf_isam.h"

namespace {

int Isam(int code, int fileNo) {
    KfSetIsamError(code, fileNo);
    return code;
}

// Injected faults apply to forward changes only, never to the undo.
bool FaultNow(KfEngineContext &c) {
    if (c.faultAfter <= 0)
        return false;
    // With 3 set, two changes pass and the third fails; the counter is then 0, which switches the
    // hook off again.
    if (--c.faultAfter == 0)
        return true;
    return false;
}

int AddKey(KfEngineContext &c, KfFileControl *idx, const std::vector<uint8_t> &key, uint32_t pos, int mode,
           bool forward) {
    // The fault is raised before the engine is called, so the index is unchanged, and callers may
    // treat it like a refused add.
    if (forward && FaultNow(c))
        return c.faultCode;
    return addkey(idx, key.data(), pos, mode | 0x80);
}

int DelKey(KfEngineContext &c, KfFileControl *idx, const std::vector<uint8_t> &key, uint32_t pos,
           bool forward) {
    if (forward && FaultNow(c))
        return c.faultCode;
    return delkey(idx, key.data(), pos, 0x80);
}

// Lists the live indexes in the order of indexList. The `done` counts used for undoing are
// positions in this list, so the forward pass and the undo must both see the same order and the
// same live files.
std::vector<KfFileControl *> Indexes(KfEngineContext &c, KfFileControl *data) {
    std::vector<KfFileControl *> out;
    for (int no : data->indexList) {
        if (no < 0 || out.size() >= 32)
            break;
        KfFileControl *f = KfBlock(c, no);
        if (f && (f->state == 'y' || f->state == 'v'))
            out.push_back(f);
    }
    return out;
}

// Indexes() without the list, for the read paths that visit every index after each record.
template <typename Visit> void ForEachIndex(KfEngineContext &c, KfFileControl *data, Visit visit) {
    size_t seen = 0;
    for (int no : data->indexList) {
        if (no < 0 || seen >= 32)
            break;
        KfFileControl *f = KfBlock(c, no);
        if (f && (f->state == 'y' || f->state == 'v')) {
            // Counting live indexes alone keeps the limit of 32 the same as in Indexes().
            ++seen;
            visit(f);
        }
    }
}

// Control blocks of index files are found by number too, so the type is checked before record
// operations go on.
KfFileControl *DataFile(KfEngineContext &c, int dataNo, int &rc) {
    KfFileControl *data = KfFileByNumber(dataNo);
    if (!data) {
        rc = Isam(c.lastError, dataNo);
        return nullptr;
    }
    if (data->hdr.fileType == KF_INDEX) {
        rc = Isam(KF_WRONG_FILE_TYPE, dataNo);
        return nullptr;
    }
    rc = 0;
    return data;
}

// Builds `image`'s key for `idx` in its work slot; the build's error, 0 when none.
int BuildWorkKey(KfEngineContext &c, KfFileControl *idx, const uint8_t *image, uint32_t position,
                 uint32_t length) {
    idx->workSlot.resize(idx->hdr.keyLength);
    c.isamError = 0;
    // workValid is false both for a failed build and for a record the index does not store; only
    // the returned error separates them.
    idx->workValid = KfBuildKey(idx->fileNo, image, idx->workSlot.data(), position, length) > 0;
    return c.isamError;
}

// Reports `err` on `idx`, then undoes the `done` indexes already changed; the error reported
// stays the first one unless the undo itself fails.
int FailAndUndo(KfEngineContext &c, KfFileControl *idx, int err, int mode, int dataNo, int done,
                uint32_t newPos, uint32_t oldPos) {
    Isam(err, idx->fileNo);
    int16_t keep = c.isamError, keepFile = c.isamFile;
    if (KfUndoKeyChanges(mode, dataNo, done, newPos, oldPos) == 0) {
        c.isamError = keep;
        c.isamFile = keepFile;
    }
    return c.isamError;
}

// The data file `dataNo` with its live indexes in `list`, the ISAM error cleared first;
// null with `rc` set when it is no data file.
KfFileControl *DataAndIndexes(KfEngineContext &c, int dataNo, int &rc, std::vector<KfFileControl *> &list) {
    c.isamError = 0;
    KfFileControl *data = DataFile(c, dataNo, rc);
    if (data)
        list = Indexes(c, data);
    return data;
}

// Two missing keys count as the same. The comparison covers the position bytes, so in an index
// with duplicates a moved record has a different key even if its contents did not change.
bool SameKey(KfFileControl *idx) {
    return idx->curValid == idx->workValid &&
           (!idx->curValid ||
            std::memcmp(idx->curSlot.data(), idx->workSlot.data(), idx->hdr.keyLength) == 0);
}

// Without a valid key, curKey keeps what it held before.
void MakeCurrent(KfFileControl *idx) {
    if (idx->curValid)
        idx->curKey = idx->curSlot;
}

} // namespace

void KfInjectKeyFault(int afterChanges, int code) {
    KfEngineContext &c = KfCtx();
    c.faultAfter = afterChanges;
    c.faultCode = code;
}

// Action 0 saves the current record and keys, 1 brings them back, 2 exchanges the two sets. The
// saved keys live in the work slots, which the add and rewrite maintenance overwrites, so a save
// does not survive those calls.
int KfSaveCurrent(int dataNo, int action) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    KfFileControl *data = DataFile(c, dataNo, rc);
    if (!data)
        return rc;
    std::vector<KfFileControl *> list = Indexes(c, data);
    switch (action) {
    case 0:
        data->savedRecord = data->curRecord;
        for (KfFileControl *idx : list) {
            idx->workSlot = idx->curSlot;
            idx->workValid = idx->curValid;
        }
        return 0;
    case 1:
        data->curRecord = data->savedRecord;
        for (KfFileControl *idx : list) {
            idx->curSlot = idx->workSlot;
            idx->curValid = idx->workValid;
            MakeCurrent(idx);
        }
        return 0;
    // The exchange also serves after KfAddRecordKeys, which leaves the previously current record
    // in the saved set.
    case 2:
        std::swap(data->curRecord, data->savedRecord);
        for (KfFileControl *idx : list) {
            std::swap(idx->curSlot, idx->workSlot);
            std::swap(idx->curValid, idx->workValid);
            MakeCurrent(idx);
        }
        return 0;
    default:
        return Isam(KF_BAD_SELECTOR, dataNo);
    }
}

// Makes the record at position current and rebuilds current keys from its image: for one index
// when indexNo is 0 or more, for none when it is -2 or image is null, otherwise for all. A length
// of 0 means the fixed record length.
int KfSetCurrentFromRecord(int dataNo, uint32_t position, const uint8_t *image, uint32_t length,
                           int indexNo) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    KfFileControl *data = DataFile(c, dataNo, rc);
    if (!data)
        return rc;
    if (length == 0)
        length = data->hdr.recordLength;
    int last = 0;
    if (image && indexNo != -2) {
        ForEachIndex(c, data, [&](KfFileControl *idx) {
            if (indexNo >= 0 && idx->fileNo != indexNo)
                return;
            idx->curSlot.resize(idx->hdr.keyLength);
            // The error is cleared for every index, so a failure is remembered in last. The
            // remaining indexes are still brought up to date, and the last failure is the one
            // reported.
            c.isamError = 0;
            idx->curValid = KfBuildKey(idx->fileNo, image, idx->curSlot.data(), position, length) > 0;
            if (c.isamError)
                last = c.isamError;
            if (idx->curValid) {
                // An index that has no tree position yet gets the first entry of its first leaf;
                // an existing one is kept.
                if (!idx->curNode) {
                    idx->curNode = idx->hdr.firstLeaf;
                    idx->curEntry = 1;
                }
                idx->curKey = idx->curSlot;
            }
        });
    }
    data->curRecord = position;
    c.isamError = int16_t(last);
    return last;
}

// Takes back an add (kind 1), a delete (2) or a rewrite (3) for the first `done` indexes. It works
// from the current and work slots, so these must still hold the old and new keys of the forward
// pass. A failing step does not stop the others; the result is then KF_UNDO_FAILED.
int KfUndoKeyChanges(int kind, int dataNo, int done, uint32_t newPos, uint32_t oldPos) {
    KfEngineContext &c = KfCtx();
    KfFileControl *data = KfFileByNumber(dataNo);
    if (!data)
        return Isam(c.lastError, dataNo);
    int16_t keepErr = c.isamError, keepFile = c.isamFile;
    bool failed = false;
    // A new record, or the new place of a moved one, gives its space back. A rewrite in place took
    // none, and freeing there would lose the live record.
    if (kind == 1 || (kind == 3 && newPos != oldPos)) {
        int rc =
            data->IsVariable() ? KfFreeSpace(dataNo, -1, newPos) : KfDeleteFixedRecord(dataNo, newPos, true);
        if (rc)
            failed = true;
    }
    std::vector<KfFileControl *> list = Indexes(c, data);
    // Undoing runs from the last changed index to the first: with done at 3 it visits 2, 1 and 0.
    for (int i = std::min<int>(done, int(list.size())) - 1; i >= 0; --i) {
        KfFileControl *idx = list[size_t(i)];
        switch (kind) {
        case 1:
            if (idx->workValid && DelKey(c, idx, idx->workSlot, newPos, false))
                failed = true;
            break;
        case 2:
            if (idx->curValid && AddKey(c, idx, idx->curSlot, oldPos, 0, false))
                failed = true;
            break;
        case 3: {
            // The forward pass skipped this index for the same reason, so there is nothing to take
            // back.
            if (newPos == oldPos && SameKey(idx))
                break;
            // A unique index holds one entry for this key, and the rewrite pointed it at the new
            // position. Adding with 0x40 points it back; a delete afterwards would remove that
            // very entry.
            bool replace =
                newPos != oldPos && !idx->hdr.duplicates && idx->curValid && idx->workValid && SameKey(idx);
            if (idx->curValid && AddKey(c, idx, idx->curSlot, oldPos, replace ? 0x40 : 0, false))
                failed = true;
            if (!replace && idx->workValid && DelKey(c, idx, idx->workSlot, newPos, false))
                failed = true;
            break;
        }
        default:
            break;
        }
    }
    if (failed)
        return Isam(KF_UNDO_FAILED, dataNo);
    // After a complete undo the caller finds the error that caused it, not one left by the steps
    // above.
    c.isamError = keepErr;
    c.isamFile = keepFile;
    return 0;
}

// Expects the record's space at position to be allocated already; on failure it is released again
// through the undo. The current slots are untouched until every index has accepted its key, so a
// failed add leaves the current record as it was.
int KfAddRecordKeys(int dataNo, const uint8_t *image, uint32_t position, uint32_t length) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    std::vector<KfFileControl *> list;
    KfFileControl *data = DataAndIndexes(c, dataNo, rc, list);
    if (!data)
        return rc;
    int done = 0;
    for (KfFileControl *idx : list) {
        int err = BuildWorkKey(c, idx, image, position, length);
        if (idx->workValid) {
            if (int r = AddKey(c, idx, idx->workSlot, position, 0, true))
                err = r;
        }
        if (err) {
            Isam(err, idx->fileNo);
            // This index took nothing; undo the ones before it and the record's space.
            idx->workValid = false;
            KfUndoKeyChanges(1, dataNo, done, position, 0);
            // Holds the original error after a complete undo and KF_UNDO_FAILED otherwise.
            return c.isamError;
        }
        ++done;
    }
    // Makes the new record current and keeps the previous one as saved: with 100 current and 200
    // added, the swap leaves 200 current and 100 saved. The key slots are exchanged likewise.
    data->savedRecord = position;
    std::swap(data->curRecord, data->savedRecord);
    for (KfFileControl *idx : list) {
        std::swap(idx->curSlot, idx->workSlot);
        std::swap(idx->curValid, idx->workValid);
        MakeCurrent(idx);
    }
    c.isamError = 0;
    return 0;
}

// Needs the old record's keys in the current slots and leaves the new ones in the work slots
// without making them current. Success returns minus the number of indexes, so -3 for three and 0
// for none; an error comes back as its code.
int KfUpdateRecordKeys(int dataNo, const uint8_t *image, uint32_t newPos, uint32_t oldPos, uint32_t length) {
    KfEngineContext &c = KfCtx();
    int rc = 0;
    std::vector<KfFileControl *> list;
    if (!DataAndIndexes(c, dataNo, rc, list))
        return rc;
    int done = 0;
    for (KfFileControl *idx : list) {
        int err = BuildWorkKey(c, idx, image, newPos, length);
        bool stopAfter = false;
        // An unchanged key at an unchanged position needs no index access.
        if (!err && !(newPos == oldPos && SameKey(idx))) {
            // In a unique index a plain add of the same key would collide with the record's own
            // old entry, so a moved record has its entry replaced in one step.
            bool replace =
                newPos != oldPos && !idx->hdr.duplicates && idx->curValid && idx->workValid && SameKey(idx);
            if (replace) {
                err = AddKey(c, idx, idx->workSlot, newPos, 0x40, true);
            } else {
                // The new key goes in before the old one comes out, so a refused key, such as a
                // duplicate in a unique index, leaves this index as it was. A record that no
                // longer has a key here only loses the old one.
                if (idx->workValid)
                    err = AddKey(c, idx, idx->workSlot, newPos, 0, true);
                if (!err && idx->curValid) {
                    err = DelKey(c, idx, idx->curSlot, oldPos, true);
                    if (err) {
                        // The new key went in: take it out again before undoing the rest.
                        if (idx->workValid && DelKey(c, idx, idx->workSlot, newPos, false))
                            err = KF_UNDO_FAILED;
                        stopAfter = true;
                    }
                }
            }
        }
        (void)stopAfter;
        if (err)
            return FailAndUndo(c, idx, err, 3, dataNo, done, newPos, oldPos);
        ++done;
    }
    return -done;
}

// Removes the keys held in the current slots, so the record at position must be the current one.
// The data record itself is not touched. The result follows KfUpdateRecordKeys: minus the index
// count, or the error code.
int KfDeleteRecordKeys(int dataNo, uint32_t position) {
    KfEngineContext &c = KfCtx();
    c.isamError = 0;
    int rc = 0;
    KfFileControl *data = DataFile(c, dataNo, rc);
    if (!data)
        return rc;
    int done = 0;
    for (KfFileControl *idx : Indexes(c, data)) {
        if (idx->curValid) {
            if (int err = DelKey(c, idx, idx->curSlot, position, true))
                return FailAndUndo(c, idx, err, 2, dataNo, done, 0, position);
        }
        // Indexes without a key for this record count too, because the undo uses the number as a
        // list position.
        ++done;
    }
    return -done;
}
