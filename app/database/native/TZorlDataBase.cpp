// The native database: engine lifetime, access choice, create, open, close, existence test,
// deletion, brackets and the read-only probe; the rest is handed to its parts.
#include "database/native/TZorlDataBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "database/model/TDBMEvents.h"
#include "database/native/TZorlDBChecker.h"
#include "database/native/TZorlDBMDbDef.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlKeySet.h"
#include "database/native/TZorlKeywordScan.h"
#include "database/native/TZorlLockFile.h"
#include "database/native/TZorlRecordStore.h"
#include "database/native/TZorlRefWordIdx.h"
#include "database/native/TZorlSorter.h"
#include "database/native/TZorlTransaction.h"
#include "database/native/TZorlWordIndexer.h"
#include "database/native/ZorlCodes.h"
#include "database/native/ZorlRecords.h"
#include "kf_engine.h"
#include "kf_header.h"

// Keeps the native database's superfile of indexes and its data file from creation to close, and
// hands record, key, sort, word-index and keyword work to part objects that share one file
// description. The base path has to be set first; opening then reserves a block of file numbers,
// settles the access mode, opens the files and reads the header, the definition, the keys and the
// word index in that order. Changes run inside brackets of the transaction handler, and closing or
// a failed open gives the file numbers back. Engine codes pass through DBMEngineResult on their
// way to the caller.
TDBM_IMPLEMENT_CLASS(TZorlDataBase, TDBMDataBase)

namespace {

// One index member as CreateIndexFiles passes it to the engine. The slot selects both the file
// number and the file name, so the two cannot drift apart.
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

// stat follows symbolic links: a link whose target is gone counts as missing, and a folder counts
// as existing.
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
    // An empty folder stays empty, so the probe lands in the working directory; adding the slash
    // there would probe the root folder instead.
    if (!name.empty() && name.back() != '/')
        name += '/';
    name += ".vlprobe-XXXXXX";
    // mkstemp replaces the six X in the buffer itself, so it needs writable storage, and
    // afterwards `name` holds the real file name that unlink takes.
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
    // Callers may pass the data file's path, while SetPath wants the base: "/data/Refs.vld"
    // becomes "/data/Refs". The size test leaves a path that is nothing but ".vld" alone. A mixed
    // spelling such as ".Vld" is not cut.
    for (const char *ext : {".vld", ".VLD"})
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0)
            path.resize(path.size() - 4);
    // The sharing mode is program-wide and stays at 2 after the return. It has to be set before
    // Open, because ChooseAccess reads it to pick the engine mode and, if needed, to make the lock
    // file.
    SetSharingMode(2);
    db.SetPath(path);
    return db.Open(TDBMDataBase::kReadOnly);
}

// The tests run from the plainest cause to the vaguest, and each one relies on those before it:
// the index is only looked for once the data file is known to exist. The code in `rc` appears only
// in the last text, where no other cause was found.
std::string ZorlOpenFailureText(std::string path, int rc) {
    for (const char *ext : {".vld", ".VLD"})
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0)
            path.resize(path.size() - 4);
    const std::string data = path + ".vld", index = path + ".vlx";
    // A folder "Refs" with a database "Refs.vld" beside it is no error of this kind, hence the
    // second condition.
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

// Answers 1 for read-only and 0 for writable. Sharing mode 1 looks at the superfile itself, mode 2
// at an access folder beside it, and other modes answer 0 without a look at the disk. A null name
// is treated as an empty one.
int IsReadOnlyLocation(const char *superfileName) {
    std::string name = superfileName ? superfileName : "";
    // access also fails for a file that does not exist, so in this mode a missing superfile counts
    // as read-only.
    if (GetSharingMode() == 1)
        return ::access(name.c_str(), W_OK) == 0 ? 0 : 1;
    if (GetSharingMode() != 2)
        return 0;
    // "/data/Refs.vlx" gives the folder "/data/", slash included. A name without a slash gives an
    // empty folder, and VLACCESS is then looked for in the working directory.
    size_t slash = name.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string access = folder + "VLACCESS";
    std::string test;
    if (PathExists(access)) {
        // If VLACCESS is a plain file and not a folder, the probe file cannot be made inside it
        // and the answer is read-only.
        test = access;
    } else {
        // A shortcut is a symbolic link named "VLACCESS.LNK" to the access folder.
        std::error_code ec;
        std::filesystem::path link = access + ".LNK";
        // With neither VLACCESS nor a link to it, nothing restricts the location and it counts as
        // writable.
        if (!std::filesystem::is_symlink(link, ec))
            return 0;
        // canonical follows the whole chain of links and sets `ec` when the target is missing, so
        // a dangling link is treated as if there were no access folder.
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
    // Balanced by ZorlEngineRelease in the destructor. The parts below are built in the order they
    // depend on each other: the sorter takes the keys, and the store takes the keys, the sorter
    // and the word indexer.
    ZorlEngineAcquire();
    fHandler = std::make_unique<TDBMFileTransactionHandler>(this);
    fZorlDef = std::make_unique<TZorlDBMDbDef>(fHandler.get(), this);
    // The base class gets a plain pointer while fZorlDef keeps the ownership, which is why the
    // destructor clears it before the definition goes.
    SetDatabaseDef(fZorlDef.get());
    InitFileSetDescription();
    fCapabilityB = 1;
    fType = kKindNative;
    fAccessMode = kReadWriteExclusive;
    SetChangeLogMgr(std::make_unique<TZorlDBMChangeLogMgr>(this));
    // The sharing mode is looked at here only once; ChooseAccess makes the lock file later if
    // sharing is switched on after construction.
    if (GetSharingMode() == 2)
        fLockFile = std::make_unique<TZorlLockFile>();
    fKeys = std::make_unique<TZorlKeySet>(this);
    fWords = std::make_unique<TZorlWordIndexer>(this, fFiles);
    // The store keeps the sort entries of what it writes; the sort order reads the references
    // it lists through the database, from the store.
    fSorter =
        std::make_unique<TZorlSorter>(*this, fFiles, *fKeys, static_cast<TZorlReferenceSource &>(*this));
    fStore = std::make_unique<TZorlRecordStore>(*this, fFiles, *fKeys, *fSorter, *fWords);
    fChecker = std::make_unique<TZorlDBChecker>(fFiles);
    fKeywordScan = std::make_unique<TZorlKeywordScan>(*this, fKeys->Keywords());
    // The four author kinds share one key object, so what is done to it through one kind shows in
    // the other three.
    for (int kind : {kKeyPrimaryAuthors, kKeySecondaryAuthors, kKeySeriesAuthors, kKeyAllAuthors})
        SetKey(kind, &fKeys->Authors());
    SetKey(kKeyKeywords, &fKeys->Keywords());
    SetKey(kKeyPeriodicals, &fKeys->Journals());
    SetKey(kKeyYears, &fKeys->Years());
    SetKey(kKeyRefIDs, &fKeys->RefIDs());
    const int32_t noView[6] = {0, 1, 0, 1, 0, 1};
    ApplySortOrder(noView);
    SetSortKeyOptions(255, 255);
}

void TZorlDataBase::BindKeys() {
    fKeys->Bind(fFiles);
}

// Drops the word index together with the key bindings; the sync then replaces the pointer that
// would otherwise still name the dropped index.
void TZorlDataBase::UnbindKeys() {
    fKeys->Unbind();
    fWords->Drop();
    SyncWordIndex();
}

// fWordIndex is a copy of the pointer fWords holds. It has to be refreshed after each step that
// can make, replace or drop the index: Open, Rebuild and Drop.
void TZorlDataBase::SyncWordIndex() {
    fWordIndex = fWords->Index();
}

// Close comes first because it still needs the engine and the file description. Its result is lost
// here, so a caller that wants to know whether closing worked calls Close itself.
TZorlDataBase::~TZorlDataBase() {
    Close();
    SetDatabaseDef(nullptr);
    fZorlDef.reset();
    fHandler.reset();
    ZorlEngineRelease();
    fLockFile.reset();
}

// Fills the description from the current names and numbers. Later SetPath renews the names and
// TakeFileNumberBlock renews the data file's number.
void TZorlDataBase::InitFileSetDescription() {
    ZorlInitFileSet(fFileSet, fFiles.GetFileName(kDataFile), fFiles.GetFileNumber(kDataFile),
                    fFiles.GetFileName(kSeqIndex));
}

// ---- names and probes ----

void TZorlDataBase::SetPath(TDBMString base) {
    // `base` carries no extension. The engine's file description holds names of its own, so they
    // are renewed along with fFiles; otherwise the data file would be opened under the earlier
    // path.
    TDBMDataBase::SetPath(base);
    fBasePath = base.GetString();
    fFiles.SetBase(fBasePath);
    fFileSet.dataFileName = fFiles.GetFileName(kDataFile);
    fFileSet.indexes[0].fileName = fFiles.GetFileName(kSeqIndex);
    if (fLockFile)
        fLockFile->SetPath(fBasePath + ".loc");
}

// Both files must be there; one alone answers 0. Nothing is opened, so a damaged database or a
// file of another kind still answers 1.
int TZorlDataBase::Exists(TDBMString base) {
    std::string b = base.GetString();
    return PathExists(b + ".vlx") && PathExists(b + ".vld") ? 1 : 0;
}

// "/data/Refs" gives "Refs". A path without a slash, or with its only slash at the very start,
// gives an empty name.
TDBMString &TZorlDataBase::GetDisplayName(TDBMString &out) {
    size_t slash = fBasePath.rfind('/');
    if (slash == std::string::npos || slash == 0)
        out = TDBMString();
    else
        out = TDBMString(fBasePath.substr(slash + 1));
    return out;
}

int TZorlDataBase::HasWriteRoom() {
    return fFiles.HasWriteRoom();
}

int TZorlDataBase::DeleteFiles() {
    // The superfile goes first, and if it cannot be removed the data file is left untouched. A
    // file that is already missing counts as a failure, since unlink refuses it.
    if (fFilesOpen)
        return kZorlDeleteWhileOpen;
    if (::unlink(fFiles.GetFileName(kSuperfile).c_str()) != 0)
        return kZorlDeleteFailed;
    if (::unlink(fFiles.GetFileName(kDataFile).c_str()) != 0)
        return kZorlDeleteFailed;
    return 0;
}

// ---- file-number blocks ----

int TZorlDataBase::TakeFileNumberBlock() {
    // Answers 1 for success and 0 for failure, the reverse of the result codes used elsewhere. The
    // data file's number depends on the block taken, so the description is brought up to date at
    // once.
    if (!fFiles.TakeBlock())
        return 0;
    fFileSet.dataFileNumber = int16_t(fFiles.GetFileNumber(kDataFile));
    return 1;
}

void TZorlDataBase::GiveBackFileNumberBlock() {
    fFiles.GiveBackBlock();
}

// ---- access ----

int TZorlDataBase::ChooseAccess(int requested) {
    // A read-only location overrides any wish to write in sharing modes 1 and 2. The return value
    // is this location test and no error code; the mode that was chosen is left in fEngineMode and
    // fAccessMode.
    int ro = IsReadOnlyLocation(fFiles.GetFileName(kSuperfile).c_str());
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
            // KF_MODE_READONLY is not set here: OpenFiles adds it when it sees the write-through
            // flag, which no other branch sets. Giving another mode that flag would make its files
            // read-only.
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
    // Worked out only after fAccessMode is settled. An exclusive database in mode 2 needs no
    // agreement with other processes and therefore takes the single-user brackets.
    bool shared = GetSharingMode() == 2 && fAccessMode != kReadWriteExclusive;
    if (shared && !fLockFile) {
        // Sharing was switched on after construction: shared brackets need the lock file.
        fLockFile = std::make_unique<TZorlLockFile>();
        fLockFile->SetPath(fBasePath + ".loc");
    }
    // Open reads this variant back to decide whether the lock file takes part, so the choice has
    // to be made before that.
    fHandler->SetVariant(shared ? TDBMFileTransactionHandler::kShared
                                : TDBMFileTransactionHandler::kSingleUser);
    return ro;
}

// ---- engine files ----

int TZorlDataBase::CreateIndexFiles(int mode) {
    UseEngine();
    // The superfile is made first because the members live inside it. The first failure ends the
    // work and leaves what was already made; Create removes it.
    int rc = KfCreateDataFile(GetFileNumber(kSuperfile), fFiles.GetFileName(kSuperfile).c_str(), 0, 0,
                              mode | SUPERFILE);
    if (rc)
        return rc;
    for (const MemberLayout &m : kMembers) {
        rc = KfCreateIndexFile(GetFileNumber(m.slot), fFiles.GetFileName(m.slot).c_str(), m.keyLength,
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
    // Only the data file holds records of varying length, so the flag is added to its mode and
    // kept out of the index mode.
    fFileSet.dataMode = int16_t(mode | KF_MODE_VARIABLE);
    fFileSet.indexMode = int16_t(mode);
    int rc = KfOpenFile(GetFileNumber(kSuperfile), fFiles.GetFileName(kSuperfile).c_str(), mode);
    // Relies on the slots from kAuthors to kRefSet being consecutive. The two word-index slots lie
    // outside the range because their absence must not fail the open.
    for (int slot = kAuthors; rc == 0 && slot <= kRefSet; ++slot)
        rc = KfOpenFile(GetFileNumber(slot), fFiles.GetFileName(slot).c_str(), mode);
    // The word index is optional: without its two members the database has none. Its members
    // are only opened beside an open superfile (the engine would otherwise open the superfile
    // on its own and keep it).
    bool superfileOpen = KfGetFileInfo(GetFileNumber(kSuperfile), 3) >= 0;
    // A failure here leaves `rc` alone. If only the first of the two members opens, the database
    // counts as having no word index, and CloseFiles still closes that member.
    fWords->SetHasFiles(superfileOpen &&
                        KfOpenFile(GetFileNumber(kRefWord), fFiles.GetFileName(kRefWord).c_str(), mode) ==
                            0 &&
                        KfOpenFile(GetFileNumber(kWordHit), fFiles.GetFileName(kWordHit).c_str(), mode) == 0);
    // Postings (term to reference, word to reference) and the two sort orders, whose keys end
    // with or begin with the reference's number, never meet a key already there: their
    // additions may wait and join their indexes in key order.
    for (int slot : {kRefSet, kCanon, kQuickSort})
        if (rc == 0)
            KfSetDeferredAdds(GetFileNumber(slot), 1);
    if (fWords->HasFiles())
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
    // The data file may not be open: OpenFiles stops before it when a member fails, and this
    // function also cleans up after such a half-finished open.
    if (KfGetFileInfo(GetFileNumber(kDataFile), 3) >= 0)
        ZorlCloseFileSet(fFileSet);
    for (int slot = kAuthors; slot <= kWordHit; ++slot)
        KfCloseFile(GetFileNumber(slot), 0);
    // The superfile is closed last, after the members inside it. Its result is the only one
    // reported; those of the members and of the data file are dropped.
    return KfCloseFile(GetFileNumber(kSuperfile), 0);
}

// Writes the header, then closes and opens the files again. A failure does not cut the sequence
// short, so reopening is tried even when the header could not be written, and the first error is
// the one returned.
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

// Unlike FlushAndReopen this keeps the files open. The commit runs even when the header write
// failed, and the header's error is returned ahead of the commit's.
int TZorlDataBase::CommitBracket() {
    if (!fFilesOpen)
        return 0;
    int rc = WriteHeader();
    UseEngine();
    const int files[2] = {GetFileNumber(kSuperfile), GetFileNumber(kDataFile)};
    int commit = KfCommitFiles(files, 2);
    return rc ? rc : DBMEngineResult(commit);
}

// True in two cases: the handler has already taken a refused write back, or the engine still
// records a write failure for one of the two files.
bool TZorlDataBase::WriteRefused() {
    if (!fFilesOpen)
        return false;
    UseEngine();
    const int files[2] = {GetFileNumber(kSuperfile), GetFileNumber(kDataFile)};
    return fHandler->TakenBack() != 0 || KfWriteFailure(files, 2, nullptr) != 0;
}

// Returns to the last commit after the engine refused a write. Zero means there was nothing to
// take back. After a successful return to the commit the answer is still an error, because the
// caller's changes are gone.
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
    // When the rollback itself fails, the files are not reopened and the original failure is
    // reported.
    if (KfRollbackFiles(files, 2) != 0)
        return DBMEngineResult(failure);
    // The files hold the last commit again: they are opened anew, so that nothing read or
    // changed since is kept, and the header, the definition and the word index are read again.
    int rc = DBMEngineResult(CloseFiles());
    // Opening is tried even when closing reported an error, and the earlier error is kept.
    if (int open = DBMEngineResult(OpenFiles()); rc == 0)
        rc = open;
    if (rc == 0) {
        GetZorlChangeLog()->ApplyExternalChanges();
        rc = fZorlDef->Load();
    }
    if (rc)
        return rc;
    // Comes after the header has been read again, since the word index is opened with the header's
    // modification time.
    OpenWordIndex();
    InvalidateCursor();
    GetZorlChangeLog()->MarkDatabaseChanged();
    if (failure == KF_FILE_TOO_BIG)
        return kZorlFileAtLimit;
    // A short write with no system reason (0) counts as a full disk. For a failed flush, below,
    // only ENOSPC and EDQUOT do; other reasons go out as the engine's own code.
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
    // Only an answer of 1 for both files counts as unchanged; any other answer is taken as a
    // change.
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
    // Members that are not open are skipped, because a database without a word index is still
    // complete.
    for (int slot = kSeqIndex; slot <= kWordHit; ++slot)
        if (KfGetFileInfo(GetFileNumber(slot), 3) >= 0)
            files.push_back(GetFileNumber(slot));
    // Stops at the first index that fails, so `problem` is not passed on to a later check that
    // could overwrite it.
    for (size_t i = 0; i < files.size() && rc == 0; ++i)
        rc = KfVerifyIndex(files[i], problem);
    int end = 0;
    // The bracket is ended whatever the check found. Its own error is only reported when the check
    // passed.
    bracket.End(end);
    return rc ? DBMEngineResult(rc) : end;
}

// ---- create, open, close ----

int TZorlDataBase::CreateSteps(bool &madeIndex, bool &madeData) {
    // Failures come back as plain codes; Create converts them and removes the files. The steps are
    // chained through `rc`, so after the first failure only the cleanup runs.
    if (int start = ZorlEngineStartCode())
        return start;
    if (!ZorlEngineContext())
        return KF_ENGINE_NOT_STARTED;
    if (!TakeFileNumberBlock())
        return kZorlNoFileBlock;
    fEngineMode = KF_MODE_PERMANENT;
    // Noted before anything is created, so that a failed create removes only files that this run
    // made. If a data file was already there, madeData stays false and the file is kept.
    bool indexExisted = PathExists(fFiles.GetFileName(kSuperfile));
    bool dataExisted = PathExists(fFiles.GetFileName(kDataFile));
    int rc = CreateIndexFiles(KF_MODE_PERMANENT);
    // Set even when the creation stopped halfway, since the superfile may exist by then.
    madeIndex = !indexExisted && PathExists(fFiles.GetFileName(kSuperfile));
    if (rc == 0) {
        fFileSet.dataMode = 4;
        fFileSet.indexMode = 0;
        rc = ZorlCreateFileSet(fFileSet);
        if (rc == 0)
            rc = ZorlWriteSchema(GetFileNumber(kDataFile));
    }
    madeData = !dataExisted && PathExists(fFiles.GetFileName(kDataFile));
    if (rc == 0) {
        // Close does nothing to the files unless this is set, so it must be set before the
        // successful path below reaches it.
        fFilesOpen = 1;
        // The header record has to be the first one added and the definition the second: Open
        // finds them by their place in the sequence index.
        rc = AddSerialRecord(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile), fHeaderKeeper.HeaderRecNum(),
                             kZorlRecHeader);
    }
    if (rc == 0) {
        InitHeader();
        rc = WriteHeader();
    }
    // Follows WriteHeader because the stamp must be the modification time of the header as
    // written.
    if (rc == 0)
        rc = TZorlRefWordIdx::WriteStampTo(GetFileNumber(kRefWord), uint32_t(Header().modifiedTime));
    if (rc == 0)
        rc = AddSerialRecord(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile),
                             fHeaderKeeper.DefinitionRecNum(), kZorlRecDefinition);
    if (rc == 0) {
        fZorlDef->SetLocation(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile), GetDefinitionRecNum());
        rc = fZorlDef->LoadBuiltIn();
    }
    if (rc == 0) {
        // Saves the definition at a raised write depth without going through the handler's
        // BeginWrite, then lowers it again whether or not Save succeeded.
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
        ::unlink(fFiles.GetFileName(kSuperfile).c_str());
    if (dataFiles)
        ::unlink(fFiles.GetFileName(kDataFile).c_str());
}

// The files are built under an exclusive engine mode, closed, and then opened with the access the
// caller asked for. On success the database is therefore left open.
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
    // An open database answers 0 whatever access is requested; to change the access it has to be
    // closed first.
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
    // Must precede the next line, which depends on the handler variant and on the lock file this
    // call may make.
    ChooseAccess(requested);
    bool lockTakesPart = fLockFile && fHandler->GetVariant() == TDBMFileTransactionHandler::kShared;
    int rc = 0;
    // Reset and the Release further down enclose the opening, the header read and the index check.
    // Release also runs when one of these failed.
    if (lockTakesPart && fLockFile->Reset(fBasePath + ".loc") != 0)
        rc = kZorlEnterReadFailed;
    fHeaderKeeper.MarkUnread();
    if (rc == 0)
        rc = OpenFiles();
    if (rc == 0) {
        fFilesOpen = 1;
        uint8_t fixed[5];
        // The first four of the five bytes hold the record number. The first entry is the header
        // and the next one the definition, the order in which CreateSteps added them.
        rc = ZorlFirstRecord(GetFileNumber(kSeqIndex), fixed);
        if (rc == 0)
            fHeaderKeeper.HeaderRecNum() = KfGet32(fixed);
        if (rc == 0)
            rc = ZorlNextRecord(GetFileNumber(kSeqIndex), fixed);
        if (rc == 0)
            fHeaderKeeper.DefinitionRecNum() = KfGet32(fixed);
        if (rc == 0)
            rc = ReadHeader();
        // Refuses a database whose subject begins with the rebuild marker, which a rebuild removes
        // only once it has finished. Text behind the first 26 characters does not matter, and a
        // shorter subject cannot match.
        if (rc == 0 && Header().subject.compare(0, 26, kRebuildMarker) == 0)
            rc = kZorlRebuildUnfinished;
        if (rc == 0)
            rc = fChecker->CheckIndexMatchesData();
    }
    if (lockTakesPart)
        fLockFile->Release();
    // Joining needs the modification time from the header, so it can only follow a successful
    // read.
    if (rc == 0 && lockTakesPart && fLockFile->CreateOrJoin(fBasePath + ".loc", Header().modifiedTime) != 0)
        rc = kZorlLockFileUnusable;
    if (rc == 0) {
        GetZorlChangeLog()->LoadStamps();
        fZorlDef->SetLocation(GetFileNumber(kSeqIndex), GetFileNumber(kDataFile), GetDefinitionRecNum());
        rc = fZorlDef->Load();
    }
    if (rc == 0) {
        // Binding comes after the last step that can fail, so the failure path below has no keys
        // to unbind. The word index gives no result here: the database opens without one.
        BindKeys();
        OpenWordIndex();
        return 0;
    }
    // Undoes what an attempt got done, wherever it stopped. A lock file already created or joined
    // must go too, or it would outlive the failed open.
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
        // There may be no event source. Listeners are told after the files are closed and the keys
        // unbound, so they cannot count on reading records here.
        if (CDatabaseEventSource *events = GetDatabaseEventSource())
            events->NotifyDatabaseClosed(this);
    }
    // Runs even when the files were not open. A lock file that cannot be closed is reported ahead
    // of an error from the files.
    if (fLockFile && fLockFile->IsOpen() && fLockFile->CloseAndDelete() != 0)
        return kZorlLockFileNotClosed;
    return DBMEngineResult(rc);
}

TDBMString TZorlDataBase::GetKeyLabel(int keyKind) const {
    return IsLabelledListKind(keyKind) ? TDBMString(fZorlDef->GetKeyListLabel(keyKind)) : TDBMString();
}

TZorlDBMChangeLogMgr *TZorlDataBase::GetZorlChangeLog() const {
    // The cast is unchecked and holds because the constructor installs a TZorlDBMChangeLogMgr; a
    // manager of another class must not be set.
    return static_cast<TZorlDBMChangeLogMgr *>(GetChangeLogMgr());
}

void TZorlDataBase::ApplyExternalChanges() {
    GetZorlChangeLog()->ApplyExternalChanges();
}

void TZorlDataBase::PublishChanges() {
    GetZorlChangeLog()->PublishChanges();
}

// ---- brackets of the interface ----

int TZorlDataBase::HandlerStep(void (TDBMFileTransactionHandler::*step)(int *result)) {
    // Turns the handler's result-pointer calls into return codes. Starting at 0 means a step that
    // writes nothing counts as success.
    int rc = 0;
    (fHandler.get()->*step)(&rc);
    return rc;
}

namespace {
// Whether BeginWrite/EndWrite take the handler's write bracket: always in sharing mode 1,
// in mode 2 only for a database held exclusively.
bool BracketsSingleWrites(int accessMode) {
    return GetSharingMode() == 1 ||
           (GetSharingMode() == 2 && accessMode == TDBMDataBase::kReadWriteExclusive);
}
} // namespace

int TZorlDataBase::BeginWrite() {
    // In shared use this answers 0 without taking a bracket; callers that need one there use
    // BeginWriteBatch. EndWrite repeats the same test, so neither the sharing mode nor the access
    // mode may change between the two calls.
    return BracketsSingleWrites(fAccessMode) ? HandlerStep(&TDBMFileTransactionHandler::BeginWrite) : 0;
}

int TZorlDataBase::EndWrite() {
    return BracketsSingleWrites(fAccessMode) ? HandlerStep(&TDBMFileTransactionHandler::EndWrite) : 0;
}

// Takes the bracket in every mode, so it must be matched by EndWriteBatch and not by EndWrite,
// which may do nothing.
int TZorlDataBase::BeginWriteBatch() {
    return HandlerStep(&TDBMFileTransactionHandler::BeginWrite);
}

int TZorlDataBase::EndWriteBatch() {
    return HandlerStep(&TDBMFileTransactionHandler::EndWrite);
}

int TZorlDataBase::BeginRead() {
    return HandlerStep(&TDBMFileTransactionHandler::BeginRead);
}

int TZorlDataBase::EndRead() {
    return HandlerStep(&TDBMFileTransactionHandler::EndRead);
}

// ---- damage ----

bool TZorlDataBase::IsDamageCode(int code) {
    return TZorlDBChecker::IsDamageCode(code);
}

bool TZorlDataBase::IndexFileMissing() const {
    return fChecker->IndexFileMissing();
}

bool TZorlDataBase::IsRebuilding() const {
    // A set watcher is what marks a rebuild. While it is set, TakeBackRefusedWrites leaves refused
    // writes alone, so it has to be set back to null when the rebuild ends.
    return fStore->GetRebuildWatcher() != nullptr;
}

void TZorlDataBase::SetRebuildWatcher(TZorlRebuildWatcher *watcher) {
    fStore->SetRebuildWatcher(watcher);
}

// ---- header ----

void TZorlDataBase::InitHeader() {
    fHeaderKeeper.Init();
}

int TZorlDataBase::ReadHeader() {
    return fHeaderKeeper.Read();
}

int TZorlDataBase::WriteHeader() {
    // Other instances notice a write by the modification time moving past the stamp of the
    // last write: two writes within one second must still differ.
    int64_t lastWrite = INT64_MIN;
    // Without a shared lock file the lowest value stays, which sets no lower bound. The step
    // through uint32_t keeps large stamps positive: the bits 0x80000000 count as 2147483648 and
    // not as a negative time.
    if (fHandler->GetVariant() == TDBMFileTransactionHandler::kShared && fLockFile && fLockFile->IsOpen())
        lastWrite = int64_t(uint32_t(fLockFile->ReadValue(4)));
    int rc = fHeaderKeeper.Write(lastWrite);
    // The word index stays current with every header write that it saw.
    if (rc == 0)
        rc = fWords->WriteStamp(uint32_t(Header().modifiedTime));
    return rc;
}

// Applies `change` to the header block in memory, inside a write bracket. If the bracket cannot
// begin, the block stays as it was. The callbacks are plain function pointers without captures, so
// the new value travels through `arg`.
int TZorlDataBase::BracketedChange(void (*change)(TZorlHeaderBlock &, const void *), const void *arg) {
    int rc = 0;
    TZorlHandlerBracket bracket(*fHandler, TZorlHandlerBracket::kWrite, rc);
    if (rc)
        return rc;
    change(Header(), arg);
    bracket.End(rc);
    return rc;
}

int TZorlDataBase::SetDatabaseAuthor(const std::string &text) {
    return BracketedChange(
        [](TZorlHeaderBlock &h, const void *a) { h.author = *static_cast<const std::string *>(a); }, &text);
}

int TZorlDataBase::SetDatabaseSubject(const std::string &text) {
    return BracketedChange(
        [](TZorlHeaderBlock &h, const void *a) { h.subject = *static_cast<const std::string *>(a); }, &text);
}

void TZorlDataBase::GetStoredSortOrder(int32_t *sixWords) {
    for (int i = 0; sixWords && i < 6; ++i)
        sixWords[i] = Header().sortOrder[i];
}

// Changes only the block in memory, without a bracket; the order reaches the file with the next
// header write. A null pointer changes nothing.
void TZorlDataBase::SetStoredSortOrder(const int32_t *sixWords) {
    for (int i = 0; sixWords && i < 6; ++i)
        Header().sortOrder[i] = sixWords[i];
}

// ---- fonts of the header ----

int TZorlDataBase::GetFontCount() {
    return fStrHandler.GetFontCount();
}

void TZorlDataBase::GetFont(int index, RTFFontEntry &out) {
    fStrHandler.GetFontEntry(index, out);
}

// Runs a change of the font table, inside a write bracket when `lock` is set (nothing changes
// when the bracket cannot begin).
template <class Change> void TZorlDataBase::FontChange(int lock, Change &&change) {
    // With `lock` at 0 no bracket is taken, which suits a caller that already holds one. The
    // bracket's result does not leave this function.
    int rc = 0;
    if (lock) {
        fHandler->BeginWrite(&rc);
        if (rc)
            return;
    }
    change();
    if (lock)
        fHandler->EndWrite(&rc);
}

int TZorlDataBase::AddFont(const RTFFontEntry &font, int lock) {
    // Stays -1 when the write bracket could not begin, or when the face name is not found after
    // the add.
    int index = -1;
    FontChange(lock, [&] {
        fStrHandler.AddFont(font);
        index = fStrHandler.FontTable().Find(font.faceName);
    });
    return index;
}

int TZorlDataBase::GetDefaultFont() {
    return fStrHandler.GetDefaultFont();
}

void TZorlDataBase::SetDefaultFont(int index, int lock) {
    FontChange(lock, [&] { fStrHandler.SetDefaultFont(index); });
}

int TZorlDataBase::GetFontSize() {
    return fStrHandler.GetFontSize();
}

void TZorlDataBase::SetFontSize(int points, int lock) {
    FontChange(lock, [&] { fStrHandler.SetFontSize(points); });
}

// ---- references ----

int TZorlDataBase::ReadStoredReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request,
                                       int quick, int quickConversion) {
    // Differs from ReadReference only in passing the caller's quickConversion on; ReadReference
    // leaves it to the store's default.
    return fStore->ReadReference(rec, ref, request, quick, quickConversion);
}

int TZorlDataBase::ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request,
                                 int quick) {
    return fStore->ReadReference(rec, ref, request, quick);
}

int TZorlDataBase::ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) {
    return fStore->ReadWholeReference(rec, ref);
}

int TZorlDataBase::AddReference(TDBMRecNum &recOut, TDBMReference &ref) {
    return fStore->AddReference(recOut, ref);
}

int TZorlDataBase::UpdateReference(TDBMReference &ref) {
    return fStore->UpdateReference(ref);
}

int TZorlDataBase::DeleteReference(TDBMRecNum &rec) {
    return fStore->DeleteReference(rec);
}

int TZorlDataBase::UpdateReferenceForTerm(TDBMReference &ref, const TDBMBasicSimpKeyType &oldTerm,
                                          int keyKind) {
    return fStore->UpdateReferenceForTerm(ref, oldTerm, keyKind);
}

// ---- sort order, list lines and positions ----

void TZorlDataBase::InvalidateCursor() {
    fSorter->ForgetCursor();
}

void TZorlDataBase::ApplySortOrder(const int32_t *order) {
    fSorter->ApplySortOrder(order);
}

char *TZorlDataBase::GetListLine(uint32_t recNum, char *line) {
    return fSorter->GetListLine(recNum, line);
}

void TZorlDataBase::SetSortKeyOptions(int32_t authorLimit, int32_t authorsUsed) {
    fSorter->SetSortKeyOptions(authorLimit, authorsUsed);
}

TDBMString &TZorlDataBase::GetSortKeyText(uint32_t recNum, TDBMString &out) {
    return fSorter->GetSortKeyText(recNum, out);
}

uint32_t TZorlDataBase::GetRecordCount() {
    return fSorter->GetRecordCount();
}

int TZorlDataBase::GetFirstRecNum(TDBMRecNum &rec, int inSortOrder) {
    return fSorter->GetFirstRecNum(rec, inSortOrder);
}

int TZorlDataBase::GetNextRecNum(TDBMRecNum &rec, int inSortOrder) {
    return fSorter->GetNextRecNum(rec, inSortOrder);
}

int TZorlDataBase::GetAllRecNums(std::vector<uint32_t> &recs) {
    return fSorter->GetAllRecNums(recs);
}

int TZorlDataBase::GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder) {
    return fSorter->GetRecNumAtPosition(position, rec, inSortOrder);
}

void TZorlDataBase::SeekSortPosition(int position, TDBMRecNum &out) {
    fSorter->SeekSortPosition(position, out);
}

int TZorlDataBase::RebuildSortOrderIndex(int (*progress)(void *, long), void *context) {
    // The sort index is rebuilt in place and the files are closed and reopened afterwards, so
    // exclusive access is required.
    if (fAccessMode != kReadWriteExclusive)
        return kZorlNeedsExclusive;
    int failures = 0;
    bool cancelled = false;
    if (int rc = fSorter->RebuildCanon(progress, context, failures, cancelled))
        return rc;
    // Runs after a cancelled or partly failed rebuild as well; only an error from RebuildCanon
    // skips it. A cancel outranks failed additions: cancelled with 3 failures answers
    // kZorlCancelled.
    int rc = FlushAndReopen();
    if (rc == 0 && cancelled)
        rc = kZorlCancelled;
    if (rc == 0 && failures)
        rc = kZorlSortAddFailed;
    return rc;
}

// ---- keys, word index and keyword scan ----

TZorlDBMSimpKey *TZorlDataBase::GetZorlKey(int keyKind) const {
    return fKeys->Get(keyKind);
}

TZorlDBMRefIDSimpKey *TZorlDataBase::GetZorlRefIDKey() const {
    return &fKeys->RefIDs();
}

TZorlRefWordIdx *TZorlDataBase::GetZorlWordIndex() const {
    return fWords->Index();
}

bool TZorlDataBase::HasWordIndexFiles() const {
    return fWords->HasFiles();
}

void TZorlDataBase::OpenWordIndex() {
    fWords->Open(uint32_t(Header().modifiedTime));
    SyncWordIndex();
}

int TZorlDataBase::RebuildWordIndex(int (*progress)(void *, long), void *context) {
    if (fAccessMode != kReadWriteExclusive)
        return kZorlNeedsExclusive;
    UseEngine();
    // The numbers are gathered before the rebuild starts, so the walk over the records does not
    // overlap with the reads and index writes that follow.
    std::vector<uint32_t> records;
    TDBMRecNum rec;
    for (int r = GetFirstRecNum(rec, 0); r == 0; r = GetNextRecNum(rec, 0))
        records.push_back(rec.Get());
    // Cleared so that nothing reaches the old index through this pointer while fWords replaces it.
    // SyncWordIndex sets it again after a failure too.
    fWordIndex = nullptr;
    int rc = fWords->Rebuild(
        records,
        [this](uint32_t number, TDBMReference &ref) {
            TDBMRecNum r(number);
            return ReadWholeReference(r, ref);
        },
        *fHandler, progress, context);
    SyncWordIndex();
    // Only a complete rebuild is flushed here; after a failure or a cancel the code is returned at
    // once.
    if (rc == 0)
        rc = FlushAndReopen();
    return rc;
}

int TZorlDataBase::ScanFieldKeywords(TDBMBaseRefFieldType &value, TDBMRepeatingSimpKeyType *&keywords) {
    return fKeywordScan->ScanField(value, keywords);
}

int TZorlDataBase::ScanReferenceKeywords(TDBMReference &ref) {
    return fKeywordScan->ScanReference(ref);
}

int TZorlDataBase::SortKeywordField(TDBMReference &ref) {
    // Needs only the reference itself, so unlike the two scans above it does not go through the
    // fKeywordScan object.
    return TZorlKeywordScan::SortKeywordField(ref);
}
