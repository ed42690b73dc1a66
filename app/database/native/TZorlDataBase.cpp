// The native database's files: engine lifetime, file-number blocks, names, access choice,
// create, open, close, existence test, deletion and the read-only and free-space probes.
#include "database/native/TZorlDataBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "database/model/TDBMEvents.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/TZorlRefWordIdx.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlRecords.h"
#include "kf_engine.h"
#include "kf_header.h"

TDBM_IMPLEMENT_CLASS(TZorlDataBase, TDBMDataBase)

namespace {

bool gBlockTaken[TZorlDataBase::kBlocks] = {};

const char *const kFileLiterals[TZorlDataBase::kFileNames] = {
    ".vlx",         "!Seq.IDX",     "!Authors.IDX", "!Keywords.IDX",  "!Journal.IDX",
    "!RefID.IDX",   "!PubYear.IDX", "!Canon.IDX",   "!QuickSort.IDX", "!RefSet.IDX",
    "!RefWord.IDX", "!WordHit.IDX", ".vld"};

struct MemberLayout {
    int slot;
    int keyLength;
    int keyType;
};

// The ten members created with the superfile, in creation order.
const MemberLayout kMembers[10] = {{TZorlDataBase::kAuthors, 255, 12},   {TZorlDataBase::kKeywords, 255, 12},
                                   {TZorlDataBase::kJournal, 255, 12},   {TZorlDataBase::kRefID, 255, 12},
                                   {TZorlDataBase::kPubYear, 255, 12},   {TZorlDataBase::kCanon, 255, 12},
                                   {TZorlDataBase::kQuickSort, 255, 12}, {TZorlDataBase::kRefSet, 8, 12},
                                   {TZorlDataBase::kRefWord, 255, 12},   {TZorlDataBase::kWordHit, 12, 4}};

bool PathExists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates and removes a uniquely named file in the folder: 1 when that is refused.
int ProbeFolderReadOnly(const std::string &folder) {
    std::string name = folder;
    if (!name.empty() && name.back() != '/')
        name += '/';
    name += ".vlprobe-XXXXXX";
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return 1;
    ::close(fd);
    ::unlink(name.c_str());
    return 0;
}

} // namespace

// ---- program-wide settings ----

int OpenZorlDatabaseForReading(TZorlDataBase &db, std::string path) {
    for (const char *ext : {".vld", ".VLD"})
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0)
            path.resize(path.size() - 4);
    SetSharingMode(2);
    db.SetPath(path);
    return db.Open(TDBMDataBase::kReadOnly);
}

std::string ZorlOpenFailureText(std::string path, int rc) {
    for (const char *ext : {".vld", ".VLD"})
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0)
            path.resize(path.size() - 4);
    const std::string data = path + ".vld", index = path + ".vlx";
    if (IsFolder(path) && !PathExists(data))
        return path + " is a folder, not a database";
    if (!PathExists(data))
        return "no database at " + path + " (" + data + " does not exist)";
    if (!PathExists(index))
        return data + " is not a database: its index " + index + " is missing";
    if (KfOsHeldExclusively(data) || KfOsHeldExclusively(index))
        return path + " is held by another program that has it open for its own use; close it there first";
    if (::access(data.c_str(), R_OK) != 0 || ::access(index.c_str(), R_OK) != 0)
        return "cannot read " + path + ": " + std::strerror(EACCES);
    return data + " is not a database this program can read (damaged, or a file of another kind; code " +
           std::to_string(rc) + ")";
}

int IsReadOnlyLocation(const char *superfileName) {
    std::string name = superfileName ? superfileName : "";
    if (GetSharingMode() == 1)
        return ::access(name.c_str(), W_OK) == 0 ? 0 : 1;
    if (GetSharingMode() != 2)
        return 0;
    size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string access = folder + "VLACCESS";
    std::string test;
    if (PathExists(access)) {
        test = access;
    } else {
        // A shortcut is a symbolic link named "VLACCESS.LNK" to the access folder.
        std::error_code ec;
        std::filesystem::path link = access + ".LNK";
        if (!std::filesystem::is_symlink(link, ec))
            return 0;
        std::filesystem::path target = std::filesystem::canonical(link, ec);
        if (ec || !IsFolder(target.string()))
            return 0;
        test = target.string();
    }
    return ProbeFolderReadOnly(test);
}

// ---- engine lifetime ----

KfEngineContext *TZorlDataBase::GetEngineContext() {
    return ZorlEngineContext();
}

void TZorlDataBase::UseEngine() {
    ZorlUseEngine();
}

// ---- construction ----

TZorlDataBase::TZorlDataBase() {
    fCapabilityA = 1;
    ZorlEngineAcquire();
    fHandler = std::make_unique<TDBMFileTransactionHandler>(this);
    fZorlDef = std::make_unique<TZorlDBMDbDef>(fHandler.get(), this);
    SetDatabaseDef(fZorlDef.get());
    InitFileSetDescription();
    fCapabilityB = 1;
    fType = kKindNative;
    fAccessMode = kReadWriteExclusive;
    SetChangeLogMgr(std::make_unique<TZorlDBMChangeLogMgr>(this));
    if (GetSharingMode() == 2)
        fLockFile = std::make_unique<TZorlLockFile>();
    for (int32_t &n : fFileNumbers)
        n = -1;
    fAuthorKey = std::make_unique<TZorlDBMSimpKey>(this, kKeyAllAuthors, 1);
    fKeywordKey = std::make_unique<TZorlDBMSimpKey>(this, kKeyKeywords, 0);
    fJournalKey = std::make_unique<TZorlDBMJournalSimpKey>(this);
    fPubDateKey = std::make_unique<TZorlDBMPubDateSimpKey>(this);
    fRefIDKey = std::make_unique<TZorlDBMRefIDSimpKey>(this, kKeyRefIDs);
    for (int kind : {kKeyPrimaryAuthors, kKeySecondaryAuthors, kKeySeriesAuthors, kKeyAllAuthors})
        SetKey(kind, fAuthorKey.get());
    SetKey(kKeyKeywords, fKeywordKey.get());
    SetKey(kKeyPeriodicals, fJournalKey.get());
    SetKey(kKeyYears, fPubDateKey.get());
    SetKey(kKeyRefIDs, fRefIDKey.get());
    const int32_t noView[6] = {0, 1, 0, 1, 0, 1};
    ApplySortOrder(noView);
    SetSortKeyOptions(255, 255);
}

void TZorlDataBase::BindKeys() {
    int seq = GetFileNumber(kSeqIndex), data = GetFileNumber(kDataFile), refSet = GetFileNumber(kRefSet);
    fAuthorKey->Bind(seq, data, GetFileNumber(kAuthors), refSet);
    fKeywordKey->Bind(seq, data, GetFileNumber(kKeywords), refSet);
    fJournalKey->Bind(seq, data, GetFileNumber(kJournal), refSet);
    fPubDateKey->Bind(seq, data, GetFileNumber(kPubYear), refSet);
    fRefIDKey->GetHelper()->Bind(seq, data, GetFileNumber(kRefID), refSet);
}

void TZorlDataBase::UnbindKeys() {
    for (TZorlDBMSimpKey *key : {fAuthorKey.get(), fKeywordKey.get(), fJournalKey.get(), fPubDateKey.get(),
                                 static_cast<TZorlDBMSimpKey *>(fRefIDKey->GetHelper())})
        key->Bind(-1, -1, -1, -1);
    fWordIndex = nullptr;
    fZorlWordIndex.reset();
}

TZorlDataBase::~TZorlDataBase() {
    Close();
    SetDatabaseDef(nullptr);
    fZorlDef.reset();
    fHandler.reset();
    ZorlEngineRelease();
    delete[] fRecordBuffer;
    fRecordBuffer = nullptr;
    fLockFile.reset();
}

void TZorlDataBase::InitFileSetDescription() {
    ZorlInitFileSet(fFileSet, fFileNames[kDataFile], fFileNumbers[2], fFileNames[kSeqIndex]);
}

int TZorlDataBase::GetFileNumber(int slot) const {
    if (slot < 0 || slot >= kFileNames)
        return -1;
    return slot == kSuperfile ? fFileNumbers[0] : fFileNumbers[size_t(slot + 1)];
}

// ---- names and probes ----

void TZorlDataBase::SetPath(TDBMString base) {
    TDBMDataBase::SetPath(base);
    fBasePath = base.GetString();
    // The folder that holds the files: a bare name lies in the current folder.
    size_t slash = fBasePath.rfind('/');
    fProbeFolder = slash == std::string::npos ? std::string(".") : fBasePath.substr(0, slash + 1);
    fFileNames[kSuperfile] = fBasePath + ".vlx";
    fFileNames[kDataFile] = fBasePath + ".vld";
    for (int slot = kSeqIndex; slot <= kWordHit; ++slot)
        fFileNames[size_t(slot)] = fFileNames[kSuperfile] + kFileLiterals[slot - 1];
    fFileSet.dataFileName = fFileNames[kDataFile];
    fFileSet.indexes[0].fileName = fFileNames[kSeqIndex];
    if (fLockFile)
        fLockFile->SetPath(fBasePath + ".loc");
}

int TZorlDataBase::Exists(TDBMString base) {
    std::string b = base.GetString();
    return PathExists(b + ".vlx") && PathExists(b + ".vld") ? 1 : 0;
}

TDBMString &TZorlDataBase::GetDisplayName(TDBMString &out) {
    size_t slash = fBasePath.rfind('/');
    if (slash == std::string::npos || slash == 0)
        out = TDBMString();
    else
        out = TDBMString(fBasePath.substr(slash + 1));
    return out;
}

int TZorlDataBase::HasWriteRoom() {
    std::string folder = fProbeFolder.empty() ? std::string(".") : fProbeFolder;
    // One probe of the file system a second is enough for a margin of 64 KB; a folder
    // without room is probed again every time.
    auto now = std::chrono::steady_clock::now();
    if (fRoomProbe.room && fRoomProbe.folder == folder && now - fRoomProbe.at < std::chrono::seconds(1))
        return 1;
    struct statvfs st;
    unsigned long long bytes = 0;
    if (::statvfs(folder.c_str(), &st) == 0)
        bytes = (unsigned long long)st.f_bavail * st.f_frsize;
    fRoomProbe = {folder, now, bytes > 65536};
    return fRoomProbe.room ? 1 : 0;
}

int TZorlDataBase::DeleteFiles() {
    if (fFilesOpen)
        return kZorlDeleteWhileOpen;
    if (::unlink(fFileNames[kSuperfile].c_str()) != 0)
        return kZorlDeleteFailed;
    if (::unlink(fFileNames[kDataFile].c_str()) != 0)
        return kZorlDeleteFailed;
    return 0;
}

// ---- file-number blocks ----

int TZorlDataBase::TakeFileNumberBlock() {
    for (int i = 0; i < kBlocks; ++i) {
        if (gBlockTaken[i])
            continue;
        gBlockTaken[i] = true;
        for (int k = 0; k < kBlockSize; ++k)
            fFileNumbers[k] = kBlockSize * i + k;
        fFileSet.dataFileNumber = int16_t(fFileNumbers[2]);
        fHasBlock = true;
        return 1;
    }
    return 0;
}

void TZorlDataBase::GiveBackFileNumberBlock() {
    if (!fHasBlock)
        return;
    int block = fFileNumbers[0] / kBlockSize;
    if (block >= 0 && block < kBlocks)
        gBlockTaken[block] = false;
    fHasBlock = false;
}

// ---- access ----

int TZorlDataBase::ChooseAccess(int requested) {
    int ro = IsReadOnlyLocation(fFileNames[kSuperfile].c_str());
    if (GetSharingMode() == 1) {
        if (ro || requested == kReadOnly) {
            fEngineMode = KF_MODE_PERMANENT | KF_MODE_READONLY;
            fAccessMode = kReadOnly;
        } else {
            fEngineMode = KF_MODE_PERMANENT;
            fAccessMode = kReadWriteExclusive;
        }
    } else if (GetSharingMode() == 2) {
        if (ro || requested == kReadOnly) {
            fEngineMode = KF_MODE_WRITETHROUGH | KF_MODE_PERMANENT | KF_MODE_SHARED;
            fAccessMode = kReadOnly;
        } else if (requested == kReadWriteExclusive) {
            fEngineMode = KF_MODE_PERMANENT;
            fAccessMode = kReadWriteExclusive;
        } else {
            // Shared and permanent, without write-through: a write bracket's changes reach
            // the disk together when the bracket ends (the files are closed and opened
            // again before the writer gate opens), and no other process looks at the files
            // while a bracket is open. Writing every node and header through as it changed
            // left nodes and headers of the index file out of step after a few dozen
            // references.
            fEngineMode = KF_MODE_PERMANENT | KF_MODE_SHARED;
            fAccessMode = kReadWriteShared;
        }
    } else if (requested == kReadWriteExclusive) {
        fEngineMode = KF_MODE_PERMANENT;
        fAccessMode = kReadWriteExclusive;
    }
    bool shared = GetSharingMode() == 2 && fAccessMode != kReadWriteExclusive;
    if (shared && !fLockFile) {
        // Sharing was switched on after construction: shared brackets need the lock file.
        fLockFile = std::make_unique<TZorlLockFile>();
        fLockFile->SetPath(fBasePath + ".loc");
    }
    fHandler->SetVariant(shared ? TDBMFileTransactionHandler::kShared
                                : TDBMFileTransactionHandler::kSingleUser);
    return ro;
}

// ---- engine files ----

int TZorlDataBase::CreateIndexFiles(int mode) {
    UseEngine();
    int rc =
        KfCreateDataFile(GetFileNumber(kSuperfile), fFileNames[kSuperfile].c_str(), 0, 0, mode | SUPERFILE);
    if (rc)
        return rc;
    for (const MemberLayout &m : kMembers) {
        rc = KfCreateIndexFile(GetFileNumber(m.slot), fFileNames[size_t(m.slot)].c_str(), m.keyLength,
                               m.keyType, 0, 0, 0, mode);
        if (rc)
            return rc;
    }
    return 0;
}

int TZorlDataBase::OpenFiles() {
    UseEngine();
    ++fFilesGeneration;
    // The shared read-only open mode (the only one with write-through) opens the files read
    // only for the engine too, so that reading writes no byte of them (no header takes the
    // mode). Taken from the open mode, not the access mode, which a temporary database may
    // switch back to writing while its files stay open.
    const int mode = (fEngineMode & KF_MODE_WRITETHROUGH) ? fEngineMode | KF_MODE_READONLY : fEngineMode;
    fFileSet.dataMode = int16_t(mode | KF_MODE_VARIABLE);
    fFileSet.indexMode = int16_t(mode);
    int rc = KfOpenFile(GetFileNumber(kSuperfile), fFileNames[kSuperfile].c_str(), mode);
    for (int slot = kAuthors; rc == 0 && slot <= kRefSet; ++slot)
        rc = KfOpenFile(GetFileNumber(slot), fFileNames[size_t(slot)].c_str(), mode);
    // The word index is optional: without its two members the database has none. Its members
    // are only opened beside an open superfile (the engine would otherwise open the superfile
    // on its own and keep it).
    bool superfileOpen = KfGetFileInfo(GetFileNumber(kSuperfile), 3) >= 0;
    fWordIndexFiles = superfileOpen &&
                      KfOpenFile(GetFileNumber(kRefWord), fFileNames[kRefWord].c_str(), mode) == 0 &&
                      KfOpenFile(GetFileNumber(kWordHit), fFileNames[kWordHit].c_str(), mode) == 0;
    // Postings (term to reference, word to reference) and the two sort orders, whose keys end
    // with or begin with the reference's number, never meet a key already there: their
    // additions may wait and join their indexes in key order.
    for (int slot : {kRefSet, kCanon, kQuickSort})
        if (rc == 0)
            KfSetDeferredAdds(GetFileNumber(slot), 1);
    if (fWordIndexFiles)
        KfSetDeferredAdds(GetFileNumber(kWordHit), 1);
    if (rc == 0)
        rc = ZorlOpenFileSet(fFileSet);
    // The superfile's flag stands for the data file too: a write bracket syncs it once before
    // its first change instead of once for every file it touches.
    if (rc == 0 && !(mode & KF_MODE_READONLY))
        rc = KfSetCommitGroup(GetFileNumber(kSuperfile), GetFileNumber(kDataFile));
    return rc;
}

int TZorlDataBase::CloseFiles() {
    UseEngine();
    if (KfGetFileInfo(GetFileNumber(kDataFile), 3) >= 0)
        ZorlCloseFileSet(fFileSet);
    for (int slot = kAuthors; slot <= kWordHit; ++slot)
        KfCloseFile(GetFileNumber(slot), 0);
    return KfCloseFile(GetFileNumber(kSuperfile), 0);
}

int TZorlDataBase::FlushAndReopen() {
    if (!fFilesOpen)
        return 0;
    int rc = WriteHeader();
    int close = CloseFiles();
    if (rc == 0)
        rc = DBMEngineResult(close);
    int open = OpenFiles();
    if (rc == 0)
        rc = DBMEngineResult(open);
    return rc;
}

int TZorlDataBase::CommitBracket() {
    if (!fFilesOpen)
        return 0;
    int rc = WriteHeader();
    UseEngine();
    const int files[2] = {GetFileNumber(kSuperfile), GetFileNumber(kDataFile)};
    int commit = KfCommitFiles(files, 2);
    return rc ? rc : DBMEngineResult(commit);
}

bool TZorlDataBase::WriteRefused() {
    if (!fFilesOpen)
        return false;
    UseEngine();
    const int files[2] = {GetFileNumber(kSuperfile), GetFileNumber(kDataFile)};
    return fHandler->TakenBack() != 0 || KfWriteFailure(files, 2, nullptr) != 0;
}

int TZorlDataBase::TakeBackRefusedWrites() {
    // A rebuild answers its own refusals: its files are not a committed state to go back to.
    if (!fFilesOpen || IsRebuilding())
        return 0;
    UseEngine();
    const int files[2] = {GetFileNumber(kSuperfile), GetFileNumber(kDataFile)};
    int reason = 0;
    const int failure = KfWriteFailure(files, 2, &reason);
    if (!failure)
        return 0;
    if (KfRollbackFiles(files, 2) != 0)
        return DBMEngineResult(failure);
    // The files hold the last commit again: they are opened anew, so that nothing read or
    // changed since is kept, and the header, the definition and the word index are read again.
    int rc = DBMEngineResult(CloseFiles());
    if (int open = DBMEngineResult(OpenFiles()); rc == 0)
        rc = open;
    if (rc == 0) {
        GetZorlChangeLog()->ApplyExternalChanges();
        rc = fZorlDef->Load();
    }
    if (rc)
        return rc;
    OpenWordIndex();
    InvalidateCursor();
    GetZorlChangeLog()->MarkDatabaseChanged();
    if (failure == KF_FILE_TOO_BIG)
        return kZorlFileAtLimit;
    if (failure == KF_SHORT_WRITE && (reason == ENOSPC || reason == EDQUOT || reason == EFBIG || reason == 0))
        return kZorlNoWriteRoom;
    if (failure == KF_FLUSH_FAILED && (reason == ENOSPC || reason == EDQUOT))
        return kZorlNoWriteRoom;
    return DBMEngineResult(failure);
}

bool TZorlDataBase::FilesUnchangedOnDisk() {
    if (!fFilesOpen)
        return false;
    UseEngine();
    return KfFileUnchangedOnDisk(GetFileNumber(kSuperfile)) == 1 &&
           KfFileUnchangedOnDisk(GetFileNumber(kDataFile)) == 1;
}

int TZorlDataBase::VerifyFiles(std::string *problem) {
    if (!fFilesOpen)
        return 0;
    UseEngine();
    int rc = 0;
    TZorlHandlerBracket bracket(*fHandler, TZorlHandlerBracket::kRead, rc);
    if (rc)
        return rc;
    // The superfile's directory and free-space index, then every index member.
    std::vector<int> files = {GetFileNumber(kSuperfile) + 1, GetFileNumber(kSuperfile)};
    for (int slot = kSeqIndex; slot <= kWordHit; ++slot)
        if (KfGetFileInfo(GetFileNumber(slot), 3) >= 0)
            files.push_back(GetFileNumber(slot));
    for (size_t i = 0; i < files.size() && rc == 0; ++i)
        rc = KfVerifyIndex(files[i], problem);
    int end = 0;
    bracket.End(end);
    return rc ? DBMEngineResult(rc) : end;
}

// ---- create, open, close ----

int TZorlDataBase::CreateSteps(bool &madeIndex, bool &madeData) {
    if (int start = ZorlEngineStartCode())
        return start;
    if (!ZorlEngineContext())
        return KF_ENGINE_NOT_STARTED;
    if (!TakeFileNumberBlock())
        return kZorlNoFileBlock;
    fEngineMode = KF_MODE_PERMANENT;
    bool indexExisted = PathExists(fFileNames[kSuperfile]);
    bool dataExisted = PathExists(fFileNames[kDataFile]);
    int rc = CreateIndexFiles(KF_MODE_PERMANENT);
    madeIndex = !indexExisted && PathExists(fFileNames[kSuperfile]);
    if (rc == 0) {
        fFileSet.dataMode = 4;
        fFileSet.indexMode = 0;
        rc = ZorlCreateFileSet(fFileSet);
        if (rc == 0)
            rc = ZorlWriteSchema(GetFileNumber(kDataFile));
    }
    madeData = !dataExisted && PathExists(fFileNames[kDataFile]);
    if (rc == 0) {
        fFilesOpen = 1;
        rc = AddSerialRecord(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile), fHeaderRecNum,
                             kZorlRecHeader);
    }
    if (rc == 0) {
        InitHeader();
        rc = WriteHeader();
    }
    if (rc == 0)
        rc = TZorlRefWordIdx::WriteStampTo(GetFileNumber(kRefWord), uint32_t(fHeader.modifiedTime));
    if (rc == 0)
        rc = AddSerialRecord(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile), fDefinitionRecNum,
                             kZorlRecDefinition);
    if (rc == 0) {
        fZorlDef->SetLocation(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile), fDefinitionRecNum);
        rc = fZorlDef->LoadBuiltIn();
    }
    if (rc == 0) {
        fHandler->RaiseWriteDepth();
        rc = fZorlDef->Save();
        fHandler->LowerWriteDepth();
    }
    if (rc == 0) {
        rc = Close();
    } else {
        // Close the files that were made before they are removed.
        if (madeIndex || madeData)
            CloseFiles();
        fFilesOpen = 0;
    }
    GiveBackFileNumberBlock();
    return rc;
}

void TZorlDataBase::RemoveCreatedFiles(bool indexFiles, bool dataFiles) {
    if (indexFiles)
        ::unlink(fFileNames[kSuperfile].c_str());
    if (dataFiles)
        ::unlink(fFileNames[kDataFile].c_str());
}

int TZorlDataBase::Create(int requested) {
    if (fFilesOpen)
        return kZorlDeleteWhileOpen;
    UseEngine();
    bool madeIndex = false, madeData = false;
    int rc = CreateSteps(madeIndex, madeData);
    if (rc) {
        // A failed create leaves nothing behind that a later open could mistake for a database.
        RemoveCreatedFiles(madeIndex, madeData);
        return DBMEngineResult(rc);
    }
    return Open(requested);
}

int TZorlDataBase::Open(int requested) {
    if (fFilesOpen)
        return 0;
    UseEngine();
    InvalidateCursor();
    fFilesOpen = 0;
    if (int start = ZorlEngineStartCode())
        return DBMEngineResult(start);
    if (!ZorlEngineContext())
        return DBMEngineResult(KF_ENGINE_NOT_STARTED);
    if (!TakeFileNumberBlock())
        return kZorlNoFileBlock;
    ChooseAccess(requested);
    bool lockTakesPart = fLockFile && fHandler->GetVariant() == TDBMFileTransactionHandler::kShared;
    int rc = 0;
    if (lockTakesPart && fLockFile->Reset(fBasePath + ".loc") != 0)
        rc = kZorlEnterReadFailed;
    fHeader.version = -1;
    if (rc == 0)
        rc = OpenFiles();
    if (rc == 0) {
        fFilesOpen = 1;
        uint8_t fixed[5];
        rc = ZorlFirstRecord(GetFileNumber(kSeqIndex), fixed);
        if (rc == 0)
            fHeaderRecNum = KfGet32(fixed);
        if (rc == 0)
            rc = ZorlNextRecord(GetFileNumber(kSeqIndex), fixed);
        if (rc == 0)
            fDefinitionRecNum = KfGet32(fixed);
        if (rc == 0)
            rc = ReadHeader();
        if (rc == 0 && fHeader.subject.compare(0, 26, kRebuildMarker) == 0)
            rc = kZorlRebuildUnfinished;
        if (rc == 0)
            rc = CheckIndexMatchesData();
    }
    if (lockTakesPart)
        fLockFile->Release();
    if (rc == 0 && lockTakesPart && fLockFile->CreateOrJoin(fBasePath + ".loc", fHeader.modifiedTime) != 0)
        rc = kZorlLockFileUnusable;
    if (rc == 0) {
        GetZorlChangeLog()->LoadStamps();
        fZorlDef->SetLocation(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile), fDefinitionRecNum);
        rc = fZorlDef->Load();
    }
    if (rc == 0) {
        BindKeys();
        OpenWordIndex();
        return 0;
    }
    CloseFiles();
    if (fLockFile && fLockFile->IsOpen())
        fLockFile->CloseAndDelete();
    GiveBackFileNumberBlock();
    fFilesOpen = 0;
    return DBMEngineResult(rc);
}

int TZorlDataBase::Close() {
    int rc = 0;
    if (fFilesOpen) {
        UseEngine();
        GiveBackFileNumberBlock();
        rc = CloseFiles();
        fFilesOpen = 0;
        UnbindKeys();
        if (CDatabaseEventSource *events = GetDatabaseEventSource())
            events->NotifyDatabaseClosed(this);
    }
    if (fLockFile && fLockFile->IsOpen() && fLockFile->CloseAndDelete() != 0)
        return kZorlLockFileNotClosed;
    return DBMEngineResult(rc);
}

TDBMString TZorlDataBase::GetKeyLabel(int keyKind) const {
    switch (keyKind) {
    case kKeyKeywords:
    case kKeyPeriodicals:
    case kKeyYears:
    case kKeyRefIDs:
    case kKeyAllAuthors:
        return TDBMString(fZorlDef->GetKeyListLabel(keyKind));
    default:
        return TDBMString();
    }
}

TZorlDBMChangeLogMgr *TZorlDataBase::GetZorlChangeLog() const {
    return static_cast<TZorlDBMChangeLogMgr *>(GetChangeLogMgr());
}

// ---- brackets of the interface ----

int TZorlDataBase::BeginWrite() {
    int rc = 0;
    if (GetSharingMode() == 1 || (GetSharingMode() == 2 && fAccessMode == kReadWriteExclusive))
        fHandler->BeginWrite(&rc);
    return rc;
}

int TZorlDataBase::EndWrite() {
    int rc = 0;
    if (GetSharingMode() == 1 || (GetSharingMode() == 2 && fAccessMode == kReadWriteExclusive))
        fHandler->EndWrite(&rc);
    return rc;
}

int TZorlDataBase::BeginWriteBatch() {
    int rc = 0;
    fHandler->BeginWrite(&rc);
    return rc;
}

int TZorlDataBase::EndWriteBatch() {
    int rc = 0;
    fHandler->EndWrite(&rc);
    return rc;
}

int TZorlDataBase::BeginRead() {
    int rc = 0;
    fHandler->BeginRead(&rc);
    return rc;
}

int TZorlDataBase::EndRead() {
    int rc = 0;
    fHandler->EndRead(&rc);
    return rc;
}

// ---- temporary database ----

TDBM_IMPLEMENT_CLASS(TTempZorlDatabase, TZorlDataBase)

TTempZorlDatabase::TTempZorlDatabase() {
    fInitialAccess = fAccessMode;
    fType = kKindTemporary;
    fHandler->SetVariant(TDBMFileTransactionHandler::kSingleUser);
}

int TTempZorlDatabase::BeginWrite() {
    int rc = 0;
    fHandler->BeginWrite(&rc);
    return rc;
}

int TTempZorlDatabase::EndWrite() {
    int rc = 0;
    fHandler->EndWrite(&rc);
    return rc;
}

int TTempZorlDatabase::SetReadOnly(int readOnly) {
    int was = fAccessMode == kReadOnly ? 1 : 0;
    fAccessMode = readOnly ? kReadOnly : fInitialAccess;
    return was;
}

int TTempZorlDatabase::SetType(int type) {
    int previous = fType;
    fType = type;
    return previous;
}
