// The native database's damage checks.
#include <sys/stat.h>

#include "database/native/TZorlDBChecker.h"

#include "database/native/TZorlFileTable.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlEngine.h"
#include "kf_engine.h"
#include "kf_header.h"
#include "kf_isam.h"

bool TZorlDBChecker::IsDamageCode(int code) {
    switch (code) {
    case kZorlBadDefinitionImage: // definition unreadable
    case kZorlHeaderMismatch:     // header record of another kind or number
    case kZorlHeaderShort:        // header record cut short
    case kZorlBadReference:       // a record that is no reference where one should be
    case kZorlNoRecordAtPosition:
    case kZorlRecordNotFound:
    case kZorlHeaderTooOld:      // header record of no known version
    case kZorlRebuildUnfinished: // an interrupted rebuild
        return true;
    default:
        break;
    }
    if (code < kDBMEngineBase || code >= kDBMOwnBase)
        return false;
    switch (code - kDBMEngineBase) {
    case KF_BAD_HEADER:
    case KF_NOT_CLOSED:
    case KF_COMPACTED:
    case KF_BAD_MEMBER:
    case KF_BROKEN_FREE_CHAIN:
    case KF_POSITION_ZERO:
    case KF_POSITION_PAST_END:
    case KF_BROKEN_LEAF_CHAIN:
    case KF_SHORT_READ:
    case KF_NODE_TOO_BIG:
    case KF_BAD_FORMAT_WORD:
    case KF_KEY_TOO_LONG:
    case KF_WRONG_FILE_TYPE:
    case KF_BAD_KEY_TYPE:
    case KF_BAD_NODE:
    case KF_NO_RECORD_FOUND:
    case KF_DELETED_RECORD:
    case KF_UNKNOWN_MARK:
    case KF_NOT_ACTIVE_RECORD:
    case KF_HEADER_POSITION_ZERO:
    case KF_KEY_MISMATCH:
    case KF_MEMBER_HEADER_MISSING:
    case KF_CHUNK_TOO_SMALL:
    case KF_NODE_PAST_END:
    case KF_NO_LEAF:
    case KF_HOST_NODE_SIZE:
    case KF_MEMBER_NAME_LENGTH:
    case KF_FILE_DAMAGED:
        return true;
    default:
        return false;
    }
}

bool TZorlDBChecker::IndexFileMissing() const {
    struct stat st;
    return ::stat(fFiles.GetFileName(TZorlFileTable::kDataFile).c_str(), &st) == 0 &&
           ::stat(fFiles.GetFileName(TZorlFileTable::kSuperfile).c_str(), &st) != 0;
}

// Every record number the data file gave out is below its serial counter, and the index holds
// the numbers of the records still there. An index naming a number above the counter belongs
// to another (newer) data file; a record numbered above the index's highest entry was added
// after the index was copied or lost from it. Unless the commit stamp shows the two files were
// written together (files of older writers carry none), the data file is walked to tell.
int TZorlDBChecker::CheckIndexMatchesData() const {
    ZorlUseEngine();
    const int seq = fFiles.GetFileNumber(TZorlFileTable::kSeqIndex);
    const int data = fFiles.GetFileNumber(TZorlFileTable::kDataFile);
    uint8_t key[4] = {};
    if (!lstkey(seq, key))
        return KF_FILE_DAMAGED;
    uint32_t highest = KfGetBE32(key);
    long serial = KfGetFileInfo(data, 25);
    if (serial < 0)
        return KF_FILE_DAMAGED;
    if (highest > uint32_t(serial))
        return KF_FILE_DAMAGED;
    // The last write bracket left in the superfile's header the data file's serial number and
    // header write counter: while both are as recorded, the pair was committed together.
    if (highest == uint32_t(serial) ||
        KfCommitStampMatches(fFiles.GetFileNumber(TZorlFileTable::kSuperfile), data))
        return 0;
    uint8_t fixed[5];
    int rc = KfReadFirstRecord(data, fixed);
    for (; rc == 0; rc = KfReadNextRecord(data, fixed)) {
        uint32_t number = KfGet32(fixed);
        if (number > highest)
            return KF_FILE_DAMAGED;
    }
    return rc == KF_NO_RECORD_FOUND ? 0 : KF_FILE_DAMAGED;
}
