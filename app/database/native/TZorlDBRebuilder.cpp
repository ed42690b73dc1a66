// The native database rebuild: engine files, open, header, definition, term records,
// references, finish; with the report, progress, cancel and the recovery file of removed items.
#include "database/native/TZorlDBRebuilder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "VlFileLock.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/TZorlRecordStore.h"
#include "database/native/TZorlRefWordIdx.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/TZorlWordIndexer.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlFileSet.h"
#include "database/native/ZorlRecords.h"
#include "kf_context.h"
#include "kf_engine.h"
#include "kf_header.h"
#include "kf_rebuild.h"

TDBM_IMPLEMENT_CLASS(TZorlDBRebuilder, TDBMObject)

namespace {

std::string FreshName(const std::string &base) {
    std::error_code ec;
    std::string name = base;
    for (int n = 1; std::filesystem::exists(name, ec); ++n)
        name = base + "." + std::to_string(n);
    return name;
}

// True when the engine kept refused or damaged data beside the data file.
bool SalvageFileExists(const std::string &dataName) {
    std::error_code ec;
    std::filesystem::path data(dataName);
    std::string prefix = data.filename().string() + ".rejected";
    for (const auto &entry : std::filesystem::directory_iterator(data.parent_path(), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0 && entry.file_size(ec) > 0)
            return true;
    return false;
}

// True when the superfile's own header (at its start) carries an update flag: a write bracket
// did not end, and the data file it guards may hold part of it.
// Bytes as hexadecimal, 32 to a line.
std::string HexLines(const uint8_t *bytes, size_t length) {
    std::string text;
    char hex[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
        if (i % 32 == 31)
            text += "\r\n";
    }
    if (length % 32)
        text += "\r\n";
    return text;
}

bool SuperfileFlagged(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    uint8_t raw[KF_HEADER_SIZE] = {};
    if (!in.read(reinterpret_cast<char *>(raw), sizeof raw))
        return false;
    return KfDecodeHeader(raw).updateFlag != KF_FLAG_CLEAN;
}

} // namespace

TZorlDBRebuilder::TZorlDBRebuilder() = default;
TZorlDBRebuilder::~TZorlDBRebuilder() = default;

int TZorlDBRebuilder::GetProgressPercent() const {
    if (!fRunning)
        return 100;
    return int(fDone / fTotal * 100.0);
}

void TZorlDBRebuilder::Pump() {
    if (fPump)
        fPump();
}

// ---- recovery file ----

void TZorlDBRebuilder::KeepText(const std::string &text) {
    if (fRecoveryPath.empty())
        fRecoveryPath = FreshName(fPath.GetString() + ".lost");
    std::ofstream out(fRecoveryPath, std::ios::binary | std::ios::app);
    out << text;
}

std::string TZorlDBRebuilder::StoredHex(uint32_t recNum) {
    int length = 0;
    TZorlDataBase::UseEngine();
    if (ReadDataRecord(fDb->GetFileNumber(TZorlDataBase::kSeqIndex),
                       fDb->GetFileNumber(TZorlDataBase::kDataFile), recNum, fDb->RecordBuffer(),
                       fDb->RecordBufferSize(), length) != 0)
        return {};
    return HexLines(reinterpret_cast<const uint8_t *>(fDb->RecordBuffer()), size_t(length));
}

void TZorlDBRebuilder::KeepRecord(uint32_t recNum, const std::string &reason, bool report) {
    if (report)
        fReport.push_back("\r\nDamaged record " + std::to_string(recNum) + ":\r\n\t" + reason +
                          "; its stored bytes are in the recovery file\r\n");
    // The stored bytes, unscrambled, as hexadecimal: nothing is lost even when it cannot be
    // decoded any more.
    std::string hex = StoredHex(recNum);
    KeepText("Record " + std::to_string(recNum) + ": " + reason + "\r\n" +
             (hex.empty() ? std::string("(the record could not be read)\r\n") : hex) + "\r\n");
}

std::string TZorlDBRebuilder::LostNotePrefix(uint32_t recNum, const std::string &database) {
    return "Record " + std::to_string(recNum) + " of " + database + ": ";
}

void TZorlDBRebuilder::KeepLostReference(uint32_t recNum, const std::string &reason, const TDBMReference &ref,
                                         const std::string &hex) {
    LostReference lost;
    lost.number = recNum;
    lost.reason = reason;
    lost.ref = ref;
    lost.hex = hex;
    fLostRefs.push_back(std::move(lost));
}

// ---- called by the reference reader ----

void TZorlDBRebuilder::CountLostField(TDBMBaseRefFieldType &value) {
    if (auto *term = dynamic_cast<TDBMBasicSimpKeyType *>(&value)) {
        term->SetText(TDBMString(kLostData));
        term->SetTermNumber(0);
        term->SetTermAttribute(0);
    } else if (auto *text = dynamic_cast<TDBMStrFieldType *>(&value)) {
        text->SetText(TDBMString(kLostData));
    }
    value.SetEmpty(0);
    ++fLost;
}

void TZorlDBRebuilder::CheckReferenceID(TDBMBasicSimpKeyType &value) {
    // A reference being decoded for the lost references database keeps the ID it had.
    if (fDecodingLost) {
        value.SetEmpty(0);
        return;
    }
    TDBMBasicSimpKeyType probe;
    probe.Assign(value);
    TDBMString plain;
    std::string codes = fDb->GetZorlRefIDKey()->GetHelper()->ToCodes(value.GetText());
    bool taken = !codes.empty() && fDb->GetZorlRefIDKey()->FindTermEqual(probe) == 0;
    if (taken || codes.empty() || codes.size() > 234) {
        std::string old = value.GetText();
        uint32_t rec = fRef.GetRecNum().Get();
        value.SetText(TDBMString("REASSIGNED" + std::to_string(rec)));
        fNewID = true;
        KeepText("Record " + std::to_string(rec) + ": reference ID \"" + old + "\" replaced by REASSIGNED" +
                 std::to_string(rec) + (taken ? " (another reference has it)" : "") + "\r\n\r\n");
    }
    value.SetEmpty(0);
}

// ---- the run ----

namespace {

// A base name beside `base` whose data and index files do not exist yet.
std::string FreshWorkBase(const std::string &base) {
    std::error_code ec;
    for (int n = 0;; ++n) {
        std::string work = base + ".rebuilding" + (n ? "." + std::to_string(n) : std::string());
        if (!std::filesystem::exists(work + ".vld", ec) && !std::filesystem::exists(work + ".vlx", ec))
            return work;
    }
}

bool SyncFile(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void RemoveWorkFiles(const std::string &work) {
    std::error_code ec;
    for (const char *ext : {".vld", ".vlx", ".loc"})
        std::filesystem::remove(work + ext, ec);
}

// Holds the database's files against every other open (the engine's own share lock, taken
// exclusively) while the rebuild works on its copy, so that nothing written meanwhile is
// replaced by the rebuilt files.
class TOriginalHold {
public:
    // False when another process has one of the files open.
    bool Take(const std::string &base) {
        for (const char *ext : {".vld", ".vlx"}) {
            int fd = ::open((base + ext).c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                continue;
            fFds.push_back(fd);
            if (vl::os::TryLockRange(fd, uint64_t(1) << 62, 1, vl::os::LockKind::Exclusive) != 0)
                return false;
        }
        return true;
    }
    ~TOriginalHold() {
        for (int fd : fFds)
            ::close(fd);
    }

private:
    std::vector<int> fFds;
};

} // namespace

// The rebuild works on a copy of the data file beside it and replaces the database's files
// only when it finished (0 or 12207): the copy and the new index are synced and renamed over
// the old ones. A rebuild that fails or is cancelled leaves the database as it found it.
int TZorlDBRebuilder::Rebuild(TDBMString path) {
    const std::string base = path.GetString();
    const std::string work = FreshWorkBase(base);
    TOriginalHold hold;
    int rc = hold.Take(base) ? 0 : kZorlRebuildFilesRefused;
    std::error_code ec;
    // Both files are copied: the index's header tells the engine how far to trust the data
    // file's, before the index is made anew.
    for (const char *ext : {".vld", ".vlx"})
        if (rc == 0 && std::filesystem::exists(base + ext, ec)) {
            std::filesystem::copy_file(base + ext, work + ext, ec);
            if (ec)
                rc = ec == std::errc::no_space_on_device ? kZorlRebuildNoDiskRoom
                                                         : DBMEngineResult(KF_OPEN_FAILED);
        }
    if (rc == 0)
        rc = RebuildFiles(path, TDBMString(work));
    else
        fReport.clear();
    const bool finished = rc == 0 || rc == kZorlRebuildWithLosses;
    if (finished &&
        !(SyncFile(work + ".vld") && SyncFile(work + ".vlx") && std::filesystem::exists(work + ".vlx", ec))) {
        rc = DBMEngineResult(KF_SHORT_WRITE);
    } else if (finished) {
        std::filesystem::rename(work + ".vlx", base + ".vlx", ec);
        if (!ec)
            std::filesystem::rename(work + ".vld", base + ".vld", ec);
        if (ec)
            rc = DBMEngineResult(KF_SHORT_WRITE);
        std::string folder = std::filesystem::path(base).parent_path().string();
        SyncFile(folder.empty() ? "." : folder);
    }
    RemoveWorkFiles(work);
    MoveEngineSalvage(work, base);
    if (rc == 0 || rc == kZorlRebuildWithLosses)
        WriteLostDatabase(base);
    // The report speaks of the database, not of the copy the rebuild worked on.
    for (std::string &line : fReport)
        for (size_t at = 0; (at = line.find(work, at)) != std::string::npos; at += base.size())
            line.replace(at, work.size(), base);
    return rc;
}

int TZorlDBRebuilder::RoomRefusal(int rc) {
    fDb->UseEngine();
    const int files[2] = {fDb->GetFileNumber(TZorlDataBase::kSuperfile),
                          fDb->GetFileNumber(TZorlDataBase::kDataFile)};
    int reason = 0;
    const int failure = KfWriteFailure(files, 2, &reason);
    if (failure == KF_FILE_TOO_BIG)
        return kZorlRebuildFileAtLimit;
    if (failure == KF_SHORT_WRITE && (reason == ENOSPC || reason == EDQUOT))
        return kZorlRebuildNoDiskRoom;
    return rc;
}

int TZorlDBRebuilder::RebuildFiles(TDBMString path, TDBMString work) {
    fPath = path;
    fReport.clear();
    fDone = 0;
    fTotal = 1;
    fCancel = false;
    fUnreadable = fWritten = 0;
    fHoldsBracket = false;
    fRunning = true;
    fRecoveryPath.clear();
    fLostDatabase.clear();
    fLostRefs.clear();
    fSalvagedRefs.clear();
    fWorkBase = work.GetString();
    fDb = std::make_unique<TZorlDataBase>();
    fDb->SetPath(work);
    int rc = fDb->TakeFileNumberBlock() ? 0 : kZorlNoFileBlock;
    using Phase = int (TZorlDBRebuilder::*)();
    for (Phase phase :
         {&TZorlDBRebuilder::PhaseFiles, &TZorlDBRebuilder::PhaseOpen, &TZorlDBRebuilder::PhaseHeader,
          &TZorlDBRebuilder::PhaseDefinition, &TZorlDBRebuilder::PhaseTerms,
          &TZorlDBRebuilder::PhaseReferences, &TZorlDBRebuilder::PhaseFinish}) {
        if (rc || fCancel)
            break;
        rc = (this->*phase)();
    }
    // A file of the rebuilt set that reached its largest size, or a disk that filled, is
    // named as the reason: rebuilding again cannot help.
    if (rc)
        rc = RoomRefusal(rc);
    // The end of the bracket and the close write what the phases changed: a failure there is
    // the rebuild's failure, and the old files stay.
    int end = 0;
    if (fHoldsBracket) {
        fDb->GetTransactionHandler()->EndWrite(&end);
        fHoldsBracket = false;
    }
    fDb->SetRebuildWatcher(nullptr);
    if (end)
        end = RoomRefusal(end);
    int closed = fDb->Close();
    if (rc == 0)
        rc = end ? end : closed;
    fDb->GiveBackFileNumberBlock();
    fDb.reset();
    fRunning = false;
    if (!fRecoveryPath.empty())
        fReport.push_back("\r\nWhat the rebuild removed or replaced is kept in the file " + fRecoveryPath +
                          "\r\n");
    if (fCancel)
        return kZorlRebuildCancelled;
    if (rc == kDBMEngineBase + KF_OPEN_FAILED || rc == kDBMEngineBase + KF_DATA_EXISTS)
        return kZorlRebuildFilesRefused;
    if (rc)
        return rc;
    return !fReport.empty() || fUnreadable ? kZorlRebuildWithLosses : 0;
}

// The engine keeps damaged stretches and refused records beside the data file it rebuilt, the
// work copy: they move beside the database, under a fresh name, and the report names that.
void TZorlDBRebuilder::MoveEngineSalvage(const std::string &work, const std::string &base) {
    std::error_code ec;
    std::filesystem::path workData(work + ".vld");
    const std::string prefix = workData.filename().string() + ".rejected";
    std::vector<std::filesystem::path> found;
    for (const auto &entry : std::filesystem::directory_iterator(
             workData.parent_path().empty() ? "." : workData.parent_path(), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    for (const auto &from : found) {
        std::string to = FreshName(base + ".vld.rejected");
        std::filesystem::rename(from, to, ec);
        if (ec)
            continue;
        for (std::string &line : fReport)
            for (size_t at; (at = line.find(from.string())) != std::string::npos;)
                line.replace(at, from.string().size(), to);
    }
}

int TZorlDBRebuilder::PhaseFiles() {
    TZorlDataBase &db = *fDb;
    TZorlDataBase::UseEngine();
    KfEngineContext *ctx = KfCurrentContext();
    // The engine's report lines (records it set aside, its recovery file) join ours.
    auto savedSink = ctx->reportSink;
    std::vector<std::string> engineLines;
    ctx->reportSink = [&engineLines](const std::string &line) { engineLines.push_back(line + "\r\n"); };
    // The superfile's update flag guards the data file too (its commit group): when it was
    // left set, the data file is recovered even if its own header reads clean.
    ctx->distrustCleanData = SuperfileFlagged(db.GetFileName(TZorlDataBase::kSuperfile));
    // The superfile's members are all made again from the records below, so a fresh, empty
    // superfile serves as well as a repaired one.
    ::unlink(db.GetFileName(TZorlDataBase::kSuperfile).c_str());
    int rc = db.CreateIndexFiles(KF_MODE_PERMANENT);
    if (rc == 0)
        rc = KfCreateIndexFile(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                               db.GetFileName(TZorlDataBase::kSeqIndex).c_str(), 4, 4, 0, 0, 0,
                               KF_MODE_PERMANENT);
    KfCloseFile(db.GetFileNumber(TZorlDataBase::kSeqIndex), 0);
    for (int slot = TZorlDataBase::kAuthors; slot <= TZorlDataBase::kWordHit; ++slot)
        KfCloseFile(db.GetFileNumber(slot), 0);
    if (rc == 0) {
        IFIL &set = db.FileSetDescription();
        set.dataMode = KF_MODE_VARIABLE;
        set.indexMode = 0;
        set.openFileNumber = -101;
        rc = KfRebuildFileSet(set, " ", nullptr);
        // Records the engine set aside are in its own recovery file, which its report names.
        if (rc == KF_KEYS_REJECTED || rc == 651 ||
            SalvageFileExists(db.GetFileName(TZorlDataBase::kDataFile)))
            fReport.insert(fReport.end(), engineLines.begin(), engineLines.end());
        if (rc == KF_KEYS_REJECTED || rc == 651)
            rc = 0;
    }
    KfCloseFile(db.GetFileNumber(TZorlDataBase::kSuperfile), 0);
    ctx->distrustCleanData = false;
    ctx->reportSink = savedSink;
    return DBMEngineResult(rc);
}

int TZorlDBRebuilder::PhaseOpen() {
    TZorlDataBase &db = *fDb;
    db.ChooseAccess(1);
    int rc = db.OpenFiles();
    if (rc)
        return DBMEngineResult(rc);
    if (!db.HasWordIndexFiles())
        db.WordIndexer().CreateFiles();
    db.SetFilesOpen();
    RestoreSalvaged();
    if (int placed = PlaceLeadingRecords())
        return placed;
    db.BindKeys();
    db.Definition().SetLocation(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                                db.GetFileNumber(TZorlDataBase::kDataFile), db.GetDefinitionRecNum());
    if (db.HasWordIndexFiles()) {
        db.WordIndexer().OpenAnyway();
        db.SyncWordIndex();
    }
    int bracket = 0;
    db.GetTransactionHandler()->BeginWrite(&bracket);
    fHoldsBracket = bracket == 0;
    db.SetRebuildWatcher(this);
    fTotal = 8.0 * double(KfGetEntryCount(db.GetFileNumber(TZorlDataBase::kSeqIndex)));
    if (fTotal <= 0)
        fTotal = 1;
    return 0;
}

namespace {

constexpr int kNotesField = 6;

bool IsKnownKind(uint8_t kind) {
    return kind >= kZorlRecReference && kind <= kZorlRecPubYearTerm;
}

} // namespace

// The header and the definition are the two lowest-numbered records: the open takes them from
// there. When damage took either one, a new record is made in its place under a free number
// below every other record (the header and definition phases then fill it), so that the
// references behind it are still recovered. What is left of a damaged record there, of no
// known kind, goes to the recovery file first. Only when no number is free below the first
// reference does the rebuild stop, as any record put there would be taken for the header.
int TZorlDBRebuilder::PlaceLeadingRecords() {
    TZorlDataBase &db = *fDb;
    int rc = 0;
    auto records = CollectRecords(rc);
    if (rc)
        return rc;
    size_t next = 0;
    uint32_t below = 0; // the number of the record placed last
    auto dropUnknown = [&] {
        for (; next < records.size() && !IsKnownKind(records[next].second); ++next) {
            KeepRecord(records[next].first,
                       "damaged record of unknown kind " + std::to_string(records[next].second) + " removed");
            TZorlDataBase::UseEngine();
            DeleteDataRecord(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                             db.GetFileNumber(TZorlDataBase::kDataFile), records[next].first);
        }
    };
    auto place = [&](uint8_t kind, uint32_t &number) {
        dropUnknown();
        if (next < records.size() && records[next].second == kind) {
            number = below = records[next++].first;
            return 0;
        }
        uint32_t wanted = below + 1;
        if (next < records.size() && records[next].first <= wanted)
            return int(kZorlRebuildNoHeader);
        if (MakeRecordNumbered(kind, wanted) != 0)
            return int(kZorlRebuildNoHeader);
        number = below = wanted;
        fReport.push_back(kind == kZorlRecHeader
                              ? "The database's header was lost: its settings (subject, sort order, "
                                "fonts) are set to their defaults\r\n\r\n"
                              : "The database's field and type definition was lost\r\n\r\n");
        return 0;
    };
    if (int r = place(kZorlRecHeader, db.HeaderKeeper().HeaderRecNum()))
        return r;
    return place(kZorlRecDefinition, db.HeaderKeeper().DefinitionRecNum());
}

// Adds an empty record of the kind and gives it the number wanted (free, and below the
// serial counter, so that later additions never meet it).
int TZorlDBRebuilder::MakeRecordNumbered(uint8_t kind, uint32_t wanted) {
    TZorlDataBase &db = *fDb;
    TZorlDataBase::UseEngine();
    int seq = db.GetFileNumber(TZorlDataBase::kSeqIndex), data = db.GetFileNumber(TZorlDataBase::kDataFile);
    uint32_t given = 0;
    if (int rc = AddSerialRecord(seq, data, given, kind))
        return rc;
    if (given == wanted)
        return 0;
    uint8_t fixed[5];
    if (int rc = ZorlFindRecord(seq, given, fixed))
        return rc;
    uint8_t image[8] = {0, 0, 0, 0, kind, 0, 0, 0};
    KfPut32(image, wanted);
    ZorlScramble(image, int(sizeof image));
    return ZorlRewriteCurrent(data, image, uint32_t(sizeof image));
}

// The engine's data recovery turns a chunk whose mark or lengths it cannot trust into free
// space and keeps its bytes (position, length, bytes) in its recovery file. A chunk whose mark
// alone was damaged still holds a whole record there: when its lengths fit the stretch, its
// kind is known and no record has its number, the record is put back under its own number and
// the phases below read and index it like any other (or keep it, when it is unreadable).
// Everything else of that file goes to the rebuild's recovery file, with where it lay.
void TZorlDBRebuilder::RestoreSalvaged() {
    const std::string salvage = fWorkBase + ".vld.rejected";
    std::ifstream in(salvage, std::ios::binary);
    if (!in)
        return;
    TZorlDataBase &db = *fDb;
    TZorlDataBase::UseEngine();
    const int seq = db.GetFileNumber(TZorlDataBase::kSeqIndex),
              data = db.GetFileNumber(TZorlDataBase::kDataFile);
    constexpr uint32_t kChunkHeader = 10, kLongest = 64u << 20;
    uint8_t head[8];
    while (in.read(reinterpret_cast<char *>(head), 8)) {
        const uint32_t at = KfGet32(head), length = KfGet32(head + 4);
        if (length > kLongest)
            break;
        std::vector<uint8_t> bytes(length);
        if (!in.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(length)))
            break;
        bool restored = false, totalOverran = false;
        uint32_t number = 0;
        if (length >= kChunkHeader + 5) {
            const uint32_t total = KfGet32(bytes.data() + 2), used = KfGet32(bytes.data() + 6);
            const uint8_t *record = bytes.data() + kChunkHeader;
            uint8_t fixed[5];
            // Lengths that agree with the stretch, or a total length that overran it (changed
            // upwards, which is why the stretch ended at the next chunk) beside a used length
            // that fits: the record's bytes are the stretch's.
            const bool fits = used >= 5 && used <= length - kChunkHeader;
            totalOverran = fits && total > length;
            if (fits && (totalOverran || total >= kChunkHeader + used) && IsKnownKind(record[4]) &&
                (number = KfGet32(record)) != 0 && number <= kZorlMaxRecNum &&
                ZorlFindRecord(seq, number, fixed) != 0) {
                uint32_t given = 0;
                restored = AddSerialRecord(seq, data, given, record[4]) == 0 &&
                           ZorlFindRecord(seq, given, fixed) == 0 &&
                           ZorlRewriteCurrent(data, record, used) == 0;
            }
        }
        if (restored) {
            fReport.push_back("\r\nRecord " + std::to_string(number) + " (at byte " + std::to_string(at) +
                              " of the data file) had a damaged " + (totalOverran ? "length" : "mark") +
                              " and was put back\r\n");
            // Its bytes stay in the recovery file too, in case the used length was damaged as well.
            if (totalOverran)
                KeepText("Damaged data at byte " + std::to_string(at) + " of the data file, " +
                         std::to_string(length) + " bytes, put back as record " + std::to_string(number) +
                         ":\r\n" + HexLines(bytes.data(), bytes.size()) + "\r\n");
            continue;
        }
        KeepText("Damaged data at byte " + std::to_string(at) + " of the data file, " +
                 std::to_string(length) + " bytes:\r\n" + HexLines(bytes.data(), bytes.size()) + "\r\n");
        // A reference record whose own number and kind are whole is decoded once the terms are
        // indexed again, for the lost references database, and named by its number.
        if (length >= kChunkHeader + 5 && bytes[kChunkHeader + 4] == kZorlRecReference &&
            (number = KfGet32(bytes.data() + kChunkHeader)) != 0 && number <= kZorlMaxRecNum) {
            uint8_t fixed[5];
            if (ZorlFindRecord(seq, number, fixed) != 0) {
                fSalvagedRefs.push_back(
                    {number, at, std::vector<uint8_t>(bytes.begin() + kChunkHeader, bytes.end())});
                continue;
            }
        }
        fReport.push_back("\r\nDamaged data at byte " + std::to_string(at) + " of the data file (" +
                          std::to_string(length) + " bytes) could not be read as a record\r\n");
    }
    in.close();
    std::error_code ec;
    std::filesystem::remove(salvage, ec);
}

int TZorlDBRebuilder::PhaseHeader() {
    TZorlDataBase &db = *fDb;
    if (db.ReadHeader() != 0) {
        db.InitHeader();
        if (db.WriteHeader() != 0)
            return kZorlRebuildHeaderFailed;
    }
    std::string &subject = db.Header().subject;
    if (subject.find(TZorlDataBase::kRebuildMarker) == std::string::npos)
        subject.insert(0, TZorlDataBase::kRebuildMarker);
    BuildCollationTable(db.Header().collation);
    db.Header().changes.RemoveAll();
    return db.WriteHeader() ? kZorlRebuildHeaderFailed : 0;
}

int TZorlDBRebuilder::PhaseDefinition() {
    TZorlDataBase &db = *fDb;
    if (db.Definition().Load() == 0)
        return 0;
    fReport.push_back(
        "Any Edits you might have made via the \"Field and Type Editor\" for this database have "
        "been lost\r\n\r\n");
    if (db.Definition().LoadBuiltIn() != 0 || db.Definition().Save() != 0)
        return kZorlRebuildNoDefinition;
    return 0;
}

std::vector<std::pair<uint32_t, uint8_t>> TZorlDBRebuilder::CollectRecords(int &rc) {
    // The numbers are collected first, so records deleted or rewritten on the way never move
    // the walk.
    std::vector<std::pair<uint32_t, uint8_t>> records;
    TZorlDataBase::UseEngine();
    int seq = fDb->GetFileNumber(TZorlDataBase::kSeqIndex);
    uint8_t fixed[5];
    rc = 0;
    for (int r = ZorlFirstRecord(seq, fixed); r == 0; r = ZorlNextRecord(seq, fixed)) {
        records.push_back({KfGet32(fixed), fixed[4]});
        rc = 0;
    }
    int last = KfIsamError();
    if (last && last != KF_NO_RECORD_FOUND)
        rc = DBMEngineResult(last);
    return records;
}

int TZorlDBRebuilder::PhaseTerms() {
    TZorlDataBase &db = *fDb;
    int rc = 0;
    auto records = CollectRecords(rc);
    for (auto [number, kind] : records) {
        if (fCancel)
            return 0;
        fDone += 1;
        if (number == db.GetHeaderRecNum() || number == db.GetDefinitionRecNum())
            continue;
        TZorlDataBase::UseEngine();
        if (kind < 1 || kind > 7) {
            KeepRecord(number, "record of unknown kind " + std::to_string(kind) + " removed");
            DeleteDataRecord(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                             db.GetFileNumber(TZorlDataBase::kDataFile), number);
            continue;
        }
        int keyKind = kind == 2 ? 8 : kind == 3 ? 2 : kind == 4 ? 3 : kind == 7 ? 6 : 0;
        if (!keyKind)
            continue;
        TZorlDBMSimpKey *key = db.GetZorlKey(keyKind);
        TDBMSimpSynonyms synonyms;
        int count = 0, highest = 0;
        if (key->ReadTermRecord(synonyms, number, count, highest) != 0) {
            KeepRecord(number, "unreadable term record removed");
            DeleteDataRecord(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                             db.GetFileNumber(TZorlDataBase::kDataFile), number);
        } else {
            TDBMRecNum term(number);
            if (key->StoreTerm(synonyms, term, highest, 0) != 0) {
                KeepRecord(number, "term that could not be indexed again removed");
                TZorlDataBase::UseEngine();
                DeleteDataRecord(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                                 db.GetFileNumber(TZorlDataBase::kDataFile), number);
            }
        }
        Pump();
    }
    return rc;
}

int TZorlDBRebuilder::PhaseReferences() {
    TZorlDataBase &db = *fDb;
    int rc = 0;
    DecodeSalvagedReferences();
    auto records = CollectRecords(rc);
    TDBMRefRequest all;
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
        all.Set(f, 255);
    for (auto [number, kind] : records) {
        if (fCancel || rc)
            return rc;
        fDone += 7;
        if (kind != kZorlRecReference)
            continue;
        fLost = 0;
        fNewID = false;
        fUnreadableRef = false;
        Pump();
        fRef.Clear();
        fRef.GetRecNum() = number;
        TDBMRecNum rec(number);
        if (db.ReadReference(rec, fRef, all, 0) != 0) {
            ++fUnreadable;
            fUnreadableRef = true;
            KeepLostReference(number, "the reference could not be read whole", fRef, StoredHex(number));
            KeepRecord(number, "unreadable reference removed", false);
            TZorlDataBase::UseEngine();
            DeleteDataRecord(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                             db.GetFileNumber(TZorlDataBase::kDataFile), number);
            fReport.push_back(
                "\r\nReference in record " + std::to_string(number) +
                ":\r\n\tCould not be read and was removed; its stored bytes are in the recovery file\r\n");
            continue;
        }
        auto *label = dynamic_cast<TDBMBasicSimpKeyType *>(fRef.GetField(TDBMReference::kFieldRefID));
        // The ID as read, taken now: replacing a missing ID frees the field it came from.
        std::string readId = label ? std::string(label->GetText()) : std::string();
        if (!label || label->IsEmpty() || label->GetText().empty()) {
            auto id = std::make_unique<TDBMRefLabelType>();
            id->SetText(TDBMString("REASSIGNED" + std::to_string(number)));
            fRef.SetField(TDBMReference::kFieldRefID, std::move(id));
            fNewID = true;
        }
        int step = db.Store().AddReferenceKeys(fRef);
        if (step == 0 && db.GetZorlWordIndex())
            step = db.GetZorlWordIndex()->IndexReference(fRef);
        int length = 0;
        if (step == 0 &&
            EnsureBuffer(db.RecordBuffer(), db.RecordBufferSize(), db.Store().GetStoredSize(fRef)) != 0)
            step = kZorlNoBuffer;
        if (step == 0)
            step = db.Store().SerializeReference(fRef, db.RecordBuffer(), unsigned(db.RecordBufferSize()),
                                                 length);
        if (step == 0) {
            TZorlDataBase::UseEngine();
            step = WriteDataRecord(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                                   db.GetFileNumber(TZorlDataBase::kDataFile), db.RecordBuffer(), number,
                                   length);
        }
        if (step == 0) {
            ++fWritten;
        } else {
            // A reference that cannot be indexed again costs only itself: its keys are taken
            // out again, its record goes to the recovery file and the walk goes on.
            db.Store().RemoveReferenceKeys(fRef, true);
            ++fUnreadable;
            KeepLostReference(number,
                              "the reference could not be indexed again (error " + std::to_string(step) + ")",
                              fRef, {});
            KeepRecord(number,
                       "reference that could not be indexed again removed (error " + std::to_string(step) +
                           ")",
                       false);
            TZorlDataBase::UseEngine();
            DeleteDataRecord(db.GetFileNumber(TZorlDataBase::kSeqIndex),
                             db.GetFileNumber(TZorlDataBase::kDataFile), number);
            fReport.push_back("\r\nReference " + readId + " in record " + std::to_string(number) +
                              ":\r\n\tCould not be indexed again (error " + std::to_string(step) +
                              ") and was removed; its stored bytes are in the recovery file\r\n");
            continue;
        }
        if (fLost || fNewID) {
            std::string id = readId;
            if (auto *now = dynamic_cast<TDBMBasicSimpKeyType *>(fRef.GetField(TDBMReference::kFieldRefID)))
                id = now->GetText();
            std::string line = "\r\nReference " + id + ":\r\n";
            if (fNewID)
                line += "\tWas given a new Reference ID\r\n";
            if (fLost)
                line += "\tPortions of this reference were lost\r\n";
            fReport.push_back(line);
        }
    }
    return rc;
}

void TZorlDBRebuilder::DecodeSalvagedReferences() {
    TDBMRefRequest all;
    for (int f = 1; f <= TDBMReference::kFieldCount; ++f)
        all.Set(f, 255);
    for (SalvagedReference &salvaged : fSalvagedRefs) {
        std::vector<uint8_t> plain = salvaged.bytes;
        ZorlScramble(plain.data(), int(plain.size()));
        fRef.Clear();
        fDecodingLost = true;
        const int lost = fLost;
        fDb->Store().DeserializeReference(fRef, reinterpret_cast<const char *>(plain.data()),
                                          int(plain.size()), all);
        fLost = lost;
        fDecodingLost = false;
        fRef.GetRecNum() = salvaged.number;
        const std::string where = "at byte " + std::to_string(salvaged.at) + " of the data file";
        KeepLostReference(salvaged.number, "its stored data " + where + " was damaged", fRef,
                          HexLines(plain.data(), plain.size()));
        ++fUnreadable;
        auto *label = dynamic_cast<TDBMBasicSimpKeyType *>(fRef.GetField(TDBMReference::kFieldRefID));
        std::string id = label && !label->IsEmpty() ? std::string(label->GetText()) : std::string();
        fReport.push_back("\r\nReference " + (id.empty() ? std::string() : id + " ") + "in record " +
                          std::to_string(salvaged.number) + ":\r\n\tIts stored data " + where +
                          " was damaged and it was removed; what could be read of it is in the lost "
                          "references database\r\n");
    }
    fSalvagedRefs.clear();
    fRef.Clear();
}

void TZorlDBRebuilder::WriteLostDatabase(const std::string &base) {
    if (fLostRefs.empty())
        return;
    std::error_code ec;
    std::string lostBase = base + ".lost";
    for (int n = 1;
         std::filesystem::exists(lostBase + ".vld", ec) || std::filesystem::exists(lostBase + ".vlx", ec);
         ++n)
        lostBase = base + ".lost." + std::to_string(n);
    const std::string database = base + ".vld";
    TZorlDataBase lost;
    lost.SetPath(TDBMString(lostBase));
    if (lost.Create(1) != 0) {
        fReport.push_back("\r\nThe lost references database " + lostBase +
                          ".vld could not be made; the references the rebuild removed are only in the "
                          "recovery file\r\n");
        return;
    }
    int stored = 0;
    for (LostReference &kept : fLostRefs) {
        std::string note = LostNotePrefix(kept.number, database) + kept.reason;
        if (!kept.hex.empty())
            note += "\r\nIts stored bytes:\r\n" + kept.hex;
        auto *notes = dynamic_cast<TDBMStrFieldType *>(kept.ref.GetField(kNotesField));
        if (notes && !notes->IsEmpty() && !notes->GetText().empty())
            note += "\r\n\r\n" + std::string(notes->GetText());
        auto withNote = [&](TDBMReference &ref) {
            auto value = std::make_unique<TDBMFreeTextType>();
            value->SetText(TDBMString(note));
            value->SetEmpty(0);
            ref.SetField(kNotesField, std::move(value));
        };
        auto withId = [](TDBMReference &ref, const std::string &id) {
            auto value = std::make_unique<TDBMRefLabelType>();
            value->SetText(TDBMString(id));
            value->SetEmpty(0);
            ref.SetField(TDBMReference::kFieldRefID, std::move(value));
        };
        const std::string fallbackId = "LOST" + std::to_string(kept.number);
        auto *label = dynamic_cast<TDBMBasicSimpKeyType *>(kept.ref.GetField(TDBMReference::kFieldRefID));
        TDBMReference ref = kept.ref;
        ref.GetRecNum() = TDBMRecNum();
        if (!label || label->IsEmpty() || label->GetText().empty())
            withId(ref, fallbackId);
        withNote(ref);
        TDBMRecNum rec;
        int rc = lost.AddReference(rec, ref);
        if (rc != 0) {
            // Its ID taken or unusable: the same fields under an ID of its own.
            withId(ref, fallbackId);
            rc = lost.AddReference(rec, ref);
        }
        if (rc != 0) {
            // Some field cannot be stored: the reference as its number, the reason and its bytes.
            TDBMReference bare;
            withId(bare, fallbackId);
            withNote(bare);
            rc = lost.AddReference(rec, bare);
        }
        stored += rc == 0;
    }
    if (lost.Close() != 0 || stored == 0) {
        fReport.push_back("\r\nThe lost references database " + lostBase +
                          ".vld could not be written; the references the rebuild removed are only in the "
                          "recovery file\r\n");
        return;
    }
    fLostDatabase = lostBase + ".vld";
    fReport.push_back("\r\nThe references the rebuild could not keep are in the database " + fLostDatabase +
                      ", each one's notes beginning with its record number\r\n");
}

int TZorlDBRebuilder::PhaseFinish() {
    TZorlDataBase &db = *fDb;
    std::string &subject = db.Header().subject;
    if (subject.compare(0, 26, TZorlDataBase::kRebuildMarker) == 0)
        subject.erase(0, 26);
    return db.WriteHeader() ? kZorlRebuildHeaderFailed : 0;
}
