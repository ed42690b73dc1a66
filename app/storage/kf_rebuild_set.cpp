// The file-set rebuild driver: recovers the data file, prepares or recreates every index file,
// rebuilds every index from the records and deals with the records whose keys a unique index
// refused: they are always kept in a recovery file beside the data file, and purged from the
// set only when asked.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "kf_internal.h"
#include "kf_isam.h"
#include "kf_rebuild.h"

namespace {

// A file name beside `base` that does not exist yet (base + suffix, then numbered).
std::string FreshName(const std::string &base, const std::string &suffix) {
    for (int n = 0; n < 1000; ++n) {
        // For base "a.dat" and suffix ".rejected" the tries are a.dat.rejected, a.dat.rejected.1
        // and so on up to .999.
        std::string name = base + suffix + (n ? "." + std::to_string(n) : std::string());
        // O_EXCL makes the test for an existing name and the claim on it one step. The empty file
        // stays behind to hold the name, so the caller has to remove it when nothing is written to
        // it.
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
    }
    // An empty string means that none of the 1000 names could be created. The caller tests for it
    // before it hands the path on for rejected records or deletes the file.
    return std::string();
}

// Deletes the keys of every record in the recovery file from the set, then the records.
void Purge(KfEngineContext &c, int dataNo, const std::string &recoveryPath, long expected) {
    KfMessageBox("\nSee %s for details on automatic purging of duplicate keys.\n", c.statusLogPath.c_str());
    std::ifstream in(recoveryPath, std::ios::binary);
    if (!in) {
        KfStatusLog("Could not process any rejected records (tmp)", 0);
        return;
    }
    KfFileControl *data = KfBlock(c, dataNo);
    long done = 0;
    // A short read ends the loop as well, so done counts only entries that were read whole and
    // purged. Comparing it with expected afterwards shows whether the file ran out early.
    for (; done < expected; ++done) {
        uint8_t head[8];
        if (!in.read(reinterpret_cast<char *>(head), 8))
            break;
        uint32_t pos = KfGet32(head), len = KfGet32(head + 4);
        // The length is checked before it sizes a buffer: anything above 64 MiB (67,108,864 bytes)
        // ends the run like a short read.
        if (len > (64u << 20))
            break;
        std::vector<uint8_t> rec(len);
        if (!in.read(reinterpret_cast<char *>(rec.data()), std::streamsize(len)))
            break;
        for (int no : data->indexList) {
            // A negative number ends the index list.
            if (no < 0)
                break;
            KfFileControl *idx = KfBlock(c, no);
            std::vector<uint8_t> key(idx->hdr.keyLength);
            // The key is built from the saved copy of the record, not from the data file. A result
            // of zero or less leaves nothing to delete in this index, and the next one is tried.
            if (KfBuildKey(no, rec.data(), key.data(), pos, len) <= 0)
                continue;
            int rc = delkey(idx, key.data(), pos, 0x81);
            // These two codes are expected here. If records at 100 and 500 share a unique key and
            // 500 was refused, the index holds that key for 100, so deleting it for 500 must not
            // count as a failure.
            if (rc && rc != KF_KEY_OTHER_POSITION && rc != KF_KEY_NOT_FOUND) {
                char line[120];
                std::snprintf(line, sizeof line,
                              "Unexpected key delete error(%d) after processing %ld records", rc, done);
                KfStatusLog(line, 0);
                return;
            }
        }
        // The record's space is released only after all its indexes have been handled, so no key
        // is left pointing at freed space. An unexpected key error returns before this step, while
        // records purged earlier stay purged.
        int rc = data->IsVariable() ? KfFreeRecordSpace(dataNo, pos) : KfDeleteFixedRecord(dataNo, pos, true);
        if (rc) {
            char line[120];
            std::snprintf(line, sizeof line,
                          "Could not mark record %ld deleted(%d) after processing %ld records", long(pos), rc,
                          done);
            KfStatusLog(line, 0);
            return;
        }
    }
    if (done < expected) {
        char line[80];
        std::snprintf(line, sizeof line, "Only found %ld records", done);
        KfStatusLog(line, 0);
        return;
    }
    KfStatusLog("Completed automatic purge of data records with duplicate keys.", 0);
}

} // namespace

int KfSetIndexParams(bool needed, const KfIndexDesc &desc, int indexNo, int mode, int members) {
    KfEngineContext &c = KfCtx();
    KfFileControl *f = KfIndexByNumber(indexNo);
    if (!f)
        return c.lastError;
    // Changes are made on a copy, so a refusal of the key parameters returns with the open file's
    // header as it was.
    KfFileHeader h = f->hdr;
    if (needed &&
        (h.keyLength != desc.keyLength || h.keyType != desc.keyType || h.duplicates != desc.duplicates)) {
        uint8_t padding = h.padding;
        if (int rc =
                KfSetKeyParameters(c, h, desc.keyLength, desc.keyType, desc.duplicates, h.nodeSize, false))
            return c.lastError = int16_t(rc);
        h.padding = padding;
    }
    // A negative padding in the description means none was given, and a blank is used.
    h.padding = uint8_t(desc.padding >= 0 ? desc.padding : ' ');
    // Only a header with member number 0 carries the count of additional members; callers pass -1
    // to leave it alone.
    if (members >= 0 && f->hdr.memberNumber == 0)
        h.members = uint16_t(members);
    // The encoded forms are compared, so only differences that would reach the disk cause a header
    // write at the end.
    uint8_t before[KF_HEADER_SIZE], after[KF_HEADER_SIZE];
    KfEncodeHeader(f->hdr, before);
    KfEncodeHeader(h, after);
    bool changed = std::memcmp(before, after, KF_HEADER_SIZE) != 0;
    f->hdr = h;
    // The current-key buffer must follow the key length, which may just have changed.
    f->curKey.resize(h.keyLength);
    std::vector<uint8_t> table;
    if (!desc.altSequence.empty()) {
        // The table has 256 two-byte entries, with byte value b at offset 2 * b, so 65 lands at
        // 130. Entries beyond a shorter sequence stay zero.
        table.assign(512, 0);
        for (size_t b = 0; b < 256 && b < desc.altSequence.size(); ++b)
            KfPut16(table.data() + 2 * b, desc.altSequence[b]);
    } else if (f->collating.size() == 512) {
        table = f->collating;
    }
    if (!table.empty()) {
        KfFileControl *owner = KfNodeOwner(c, f);
        // A zero anchor means the owning file has no resources yet, so they are enabled before the
        // table is set.
        if (!owner->hdr.resourceAnchor)
            KfEnableResources(owner->fileNo);
        if (int rc = KfSetCollatingTable(indexNo, table.data()))
            return rc;
    }
    (void)mode;
    return changed ? KfWriteHeader(f) : 0;
}

// The work runs in a fixed order: recover the data file, prepare all index files, load the keys,
// store the description, then purge or report. openFileNumber carries the option in, holds the
// data file's number during the run and gets the option back on return.
int KfRebuildFileSet(IFIL &set, const char *dataExtGiven, const char *indexExtGiven, long, const char *,
                     const char *) {
    KfEngineContext &c = KfCtx();
    int16_t option = set.openFileNumber;
    bool storeAgain = option == -99 || option == -200;
    bool purge = option == -101 || option == -200;
    c.rebuildError = 0;
    c.rebuildFile = 0;
    // Every return passes through here, directly or by way of finish, so the option is restored,
    // the rebuild flag cleared and the ISAM error set on success and failure alike.
    auto done = [&](int code, int file) {
        set.openFileNumber = option;
        c.rebuild = false;
        c.rebuildError = code;
        c.rebuildFile = file;
        KfSetIsamError(code, file);
        return code;
    };
    if (set.dataMode & SUPERFILE)
        return done(KF_WRONG_FILE_TYPE, set.dataFileNumber);
    if (set.indexes.size() > 32)
        return done(KF_TOO_MANY_INDEXES, set.dataFileNumber);
    std::string dataExt = KfFileSetExtension(dataExtGiven, c.dataExtension),
                indexExt = KfFileSetExtension(indexExtGiven, c.indexExtension);
    // The numbers form one block: with the data file at 5, three indexes take 6, 7 and 8. A
    // negative result is an error code with its sign turned.
    int dataNo = KfFindFreeFileNumbers(set.dataFileNumber >= 0 ? set.dataFileNumber : -1,
                                       int(set.indexes.size()), set.dataMode);
    if (dataNo < 0)
        return done(-dataNo, set.dataFileNumber);
    std::string dataName = set.dataFileName + dataExt;
    // The report stays with the database unless the caller takes the lines.
    std::string savedLog = c.rebuildLogPath;
    // Stays empty when the caller supplies a sink; the messages further down test this to choose
    // which path to name.
    std::string reportPath;
    if (!c.reportSink) {
        reportPath = dataName + ".rebuild.log";
        c.rebuildLogPath = reportPath;
    }
    std::string recoveryPath;
    // Takes over from done once the log path has been changed. It also removes a recovery file
    // that is still the empty placeholder made by FreshName.
    auto finish = [&](int code, int file) {
        c.rebuildLogPath = savedLog;
        std::error_code ec;
        if (!recoveryPath.empty() && std::filesystem::exists(recoveryPath, ec) &&
            std::filesystem::file_size(recoveryPath, ec) == 0)
            std::filesystem::remove(recoveryPath, ec);
        return done(code, file);
    };
    c.rebuild = true;
    set.openFileNumber = int16_t(dataNo);
    // Refused records and damaged stretches are kept in a recovery file beside the data file.
    recoveryPath = FreshName(dataName, ".rejected");
    // The salvage path is redirected for the examination alone and put back before its result is
    // tested, so a failure cannot leave it changed.
    std::string savedSalvage = c.salvagePath;
    c.salvagePath = recoveryPath;
    int examined =
        KfExamineDataFile(dataNo, dataName.c_str(), set.recordLength, set.dataExtension, set.dataMode);
    c.salvagePath = savedSalvage;
    if (examined)
        return finish(examined, dataNo);
    long salvaged = 0;
    {
        // Opened at its end, the stream's position is the file size. It must be taken before the
        // index rebuilds add refused records, so that a size above zero stands for damaged data
        // alone.
        std::ifstream probe(recoveryPath, std::ios::binary | std::ios::ate);
        salvaged = probe ? long(probe.tellg()) : 0;
    }
    // Shared and read-only bits are taken out of the mode because the rebuild has to write to the
    // file.
    if (int rc = KfOpenFile(dataNo, dataName.c_str(),
                            (set.dataMode & ~(KF_MODE_SHARED | KF_MODE_READONLY)) | 0x2002))
        return finish(rc, dataNo);
    auto closeData = [&]() { KfCloseFile(dataNo, 0); };
    set.openFileNumber = int16_t(dataNo);
    // All index files are prepared before any keys are loaded. Each group is one physical file:
    // its first index is the host and the other count - 1 are additional members.
    for (auto [first, count] : KfIndexFileGroups(set)) {
        int no = dataNo + 1 + int(first);
        const KfIndexDesc &d = set.indexes[first];
        std::string name = d.fileName.empty() ? set.dataFileName + indexExt : d.fileName;
        int r = KfResetIndexFile(no, name.c_str());
        // -2 ends the whole rebuild, -1 has the file deleted and created again from the
        // description, and any other result keeps the file as it was reset.
        if (r == -2) {
            closeData();
            return finish(c.lastError ? c.lastError : KF_OPEN_FAILED, no);
        }
        if (r == -1) {
            KfOsDelete(name);
            int rc =
                KfCreateIndexFile(no, name.c_str(), d.keyLength, d.keyType, d.duplicates, int(count - 1),
                                  set.indexExtension, set.indexMode & ~(KF_MODE_SHARED | KF_MODE_READONLY));
            for (size_t m = 1; rc == 0 && m < count; ++m) {
                const KfIndexDesc &md = set.indexes[first + m];
                rc = KfCreateIndexMember(no, md.keyLength, md.keyType, md.duplicates, int(m));
            }
            // The new file is closed so that the loading pass can open created and reset files in
            // the same way.
            if (rc == 0)
                rc = KfCloseFile(no, 0);
            if (rc) {
                closeData();
                return finish(rc, no);
            }
        }
    }
    long rejectedTotal = 0;
    int error = 0, errorFile = 0;
    for (auto [first, count] : KfIndexFileGroups(set)) {
        int no = dataNo + 1 + int(first);
        const KfIndexDesc &d = set.indexes[first];
        std::string name = d.fileName.empty() ? set.dataFileName + indexExt : d.fileName;
        int mode = (set.indexMode & ~(KF_MODE_SHARED | KF_MODE_READONLY)) | 0x3000 | KF_MODE_OPEN_FLAGGED;
        if (int rc = KfOpenFile(no, name.c_str(), mode)) {
            error = rc;
            errorFile = no;
            break;
        }
        for (size_t m = 0; m < count && !error; ++m) {
            if (int rc = KfDefineIndexSegments(int(first + m), set)) {
                error = rc;
                errorFile = no + int(m);
                break;
            }
            const KfIndexDesc &md = set.indexes[first + m];
            // Headers are left alone unless the description is to be stored again or this index
            // names its own padding or collating sequence. Only the group's first index passes a
            // member count.
            if (storeAgain || md.padding >= 0 || !md.altSequence.empty()) {
                if (int rc =
                        KfSetIndexParams(storeAgain, md, no + int(m), mode, m == 0 ? int(count - 1) : -1)) {
                    error = rc;
                    errorFile = no + int(m);
                    break;
                }
            }
            long rejected = 0;
            // Records about to be purged are copied to the recovery file first; otherwise the
            // report lists the refused keys.
            const char *path = purge && !recoveryPath.empty() ? recoveryPath.c_str() : nullptr;
            int rc = m == 0 ? KfRebuildHostIndex(dataNo, nullptr, no, path, purge, &rejected)
                            : KfRebuildIndexMember(dataNo, nullptr, no, int(m), path, purge, &rejected);
            rejectedTotal += rejected;
            // A duplicate key is not a failure here: the refusals are already in the total, and
            // the next index still gets built.
            if (rc && rc != KF_DUPLICATE_KEY) {
                error = rc;
                errorFile = no + int(m);
            }
        }
        // Runs before the error test so that a failed load does not leave the index file open.
        if (KfFileControl *f = KfBlock(c, no); f && f->state == 'y')
            KfCloseFile(no, 0);
        if (error)
            break;
    }
    if (!error && storeAgain && !(set.dataMode & KF_MODE_NO_RESOURCES)) {
        KfMessageBox("\nUpdating IFIL resource in <%s>\n", dataName.c_str());
        // The set is passed with -1 instead of this run's file number, which is put back
        // afterwards even if storing fails.
        int16_t keep = set.openFileNumber;
        set.openFileNumber = -1;
        if (int rc = KfStoreFileSetDescription(dataNo, set, dataExt.c_str(), indexExt.c_str())) {
            error = rc;
            errorFile = dataNo;
        }
        set.openFileNumber = keep;
    }
    if (!error && rejectedTotal > 0) {
        char line[600];
        std::snprintf(line, sizeof line,
                      "%ld duplicate key(s) rejected... %s: records kept in %s, report in %s", rejectedTotal,
                      dataName.c_str(), recoveryPath.c_str(),
                      reportPath.empty() ? "(caller)" : reportPath.c_str());
        KfStatusLog(line, 0);
        if (purge) {
            // Reopen the indexes with the data file so that the purge can take their keys out.
            IFIL open = set;
            // Only the copy is changed, so the caller's set keeps its own numbers and modes. The
            // data file is closed first because the set opens it again under newly chosen numbers.
            open.dataFileNumber = -1;
            closeData();
            open.indexMode = int16_t(open.indexMode & ~(KF_MODE_SHARED | KF_MODE_READONLY));
            if (KfOpenFileSet(open, dataExt.c_str(), indexExt.c_str())) {
                // A failed reopening is only logged; the function still returns 650 and the
                // recovery file stays.
                KfStatusLog("Could not process any rejected records (dat)", 0);
            } else {
                Purge(c, open.openFileNumber, recoveryPath, rejectedTotal);
                KfCloseFileSet(open);
            }
        } else {
            KfMessageBox("\nSee %s for details on duplicate keys.\n",
                         reportPath.empty() ? recoveryPath.c_str() : reportPath.c_str());
        }
    }
    // The purge branch has already closed the data file, so the state is checked to avoid closing
    // it twice.
    if (KfFileControl *f = KfBlock(c, dataNo); f && f->state == 'y')
        closeData();
    // The recovery file survives when it holds damaged data or when a purge was asked for and keys
    // were refused.
    if ((rejectedTotal == 0 || !purge) && salvaged == 0 && !recoveryPath.empty())
        std::remove(recoveryPath.c_str());
    else if (salvaged > 0)
        KfStatusLog(("Damaged data of " + dataName + " kept in " + recoveryPath).c_str(), 0);
    // 650 is returned even after a completed purge, so the caller learns that records were
    // refused; a real error takes precedence.
    if (!error && rejectedTotal > 0)
        return finish(KF_KEYS_REJECTED, dataNo);
    return finish(error, errorFile);
}
