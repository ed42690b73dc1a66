// TZorlDataBase: the native reference database over the keyed-file storage engine. A
// database is base + ".vld" (records), base + ".vlx" (an index superfile with the record-
// number index and the term, sort and word-index members) and, while it is open in shared
// use, base + ".loc" (the lock file). This class creates, opens, closes, tests and deletes
// that set of files, chooses between single-user, shared and read-only access, starts and
// stops the engine, and brings together the parts that do the rest: the file table
// (TZorlFileTable), the term keys (TZorlKeySet), the header record (TZorlHeaderKeeper), the
// record store (TZorlRecordStore), the sort order (TZorlSorter), the word index
// (TZorlWordIndexer), the damage checks (TZorlDBChecker) and the keyword scan
// (TZorlKeywordScan).
//
// Contract:
// - Create, Open, Close and the other operations answer 0 or a code: 11000 + an engine code,
//   12002..12050 the database's own (12005 record number too large, 12020 a reference that
//   cannot be stored or read as a reference, 12021 no buffer, 12022 no record at a position,
//   12023 no such record, 12028 no file numbers, 12030..12032 sort entries, 12035 no room to
//   write, 12038 unfinished rebuild, 12041 delete while open, 12042 delete failed, 12043 lock
//   file not usable, 12044 lock file not closed, 12045..12048 brackets, 12049 a rebuild needs
//   exclusive use, 12050 cancelled), and the keys' codes. A failed Open leaves the object
//   closed and reusable; a failed Create removes the files it made.
// - A failed AddReference or UpdateReference is taken back whole: the record, term postings,
//   terms it created, sort entries, word-index hits and ID reservations are as they were.
// - The first object of the process starts the storage engine (120 node buffers, 252 file
//   numbers, 16 sectors, 20 data buffers, options 641), the last one stops it; the engine
//   context found at start is made current before each engine call, so other engine users
//   of the process are not disturbed.
// - Every read runs inside BeginRead/EndRead of the transaction handler, every change inside
//   BeginWrite/EndWrite.
// - User-interface thread only; nothing is locked within the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DBMStrHandler.h"
#include "database/model/TDBMDataBase.h"
#include "database/native/TZorlDBContext.h"
#include "database/native/TZorlFileTable.h"
#include "database/native/TZorlHeaderKeeper.h"
#include "database/native/TZorlReferenceSource.h"
#include "database/native/ZorlEngine.h"
#include "database/native/ZorlFileSet.h"
#include "database/native/ZorlHeaderRecord.h"

class TDBMFileTransactionHandler;
class TZorlDBMChangeLogMgr;
class TZorlDBMDbDef;
class TZorlLockFile;
class TZorlDBMSimpKey;
class TZorlDBMRefIDSimpKey;
class TZorlRefWordIdx;
class TZorlDBChecker;
class TZorlKeySet;
class TZorlKeywordScan;
class TZorlRebuildWatcher;
class TZorlRecordStore;
class TZorlSorter;
class TZorlWordIndexer;
struct KfEngineContext;

// 1 when a database at this place must be opened read only.
int IsReadOnlyLocation(const char *superfileName);
class TZorlDataBase : public TDBMDataBase, public TZorlDBContext, private TZorlReferenceSource {
    TDBM_DECLARE_CLASS(TZorlDataBase)
public:
    static constexpr int kBlocks = TZorlFileTable::kBlocks;
    static constexpr int kBlockSize = TZorlFileTable::kBlockSize;
    static constexpr int kFileNames = TZorlFileTable::kFileNames;
    using FileName = TZorlFileTable::FileName;
    using enum TZorlFileTable::FileName;
    static constexpr const char *kRebuildMarker = "_####ReBuIlDINcOmPeTe####_";

    TZorlDataBase();
    ~TZorlDataBase() override;

    // ---- the database interface ----
    int32_t GetHeaderNumber() override { return Header().headerNumber; }
    int64_t GetCreatedTime() override { return Header().createdTime; }
    int64_t GetModifiedTime() override { return Header().modifiedTime; }
    std::string &GetDatabaseAuthor(std::string &out) override { return out = Header().author; }
    int SetDatabaseAuthor(const std::string &text) override;
    std::string &GetDatabaseSubject(std::string &out) override { return out = Header().subject; }
    int SetDatabaseSubject(const std::string &text) override;
    void GetStoredSortOrder(int32_t *sixWords) override;
    void SetStoredSortOrder(const int32_t *sixWords) override;
    int IsOpen() override { return fFilesOpen; }
    int HasKey(int keyKind) const override { return TDBMDataBase::HasKey(keyKind); }
    TDBMDatabaseDef *GetDatabaseDef() const override { return TDBMDataBase::GetDatabaseDef(); }
    TDBMChangeLogMgr *GetChangeLogMgr() const override { return TDBMDataBase::GetChangeLogMgr(); }
    TDBMDataBase *GetModelDatabase() override { return this; }
    int Exists(TDBMString base) override;
    void SetPath(TDBMString base) override;
    int Open(int requestedMode) override;
    int Create(int requestedMode) override;
    int Close() override;
    int DeleteFiles() override;
    int ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) override;
    int BeginWrite() override;
    int EndWrite() override;
    int BeginWriteBatch() override;
    int EndWriteBatch() override;
    int BeginRead() override;
    int EndRead() override;
    TDBMString GetKeyLabel(int keyKind) const override;
    TDBM_DECLARE_FONT_TABLE
    TDBMString &GetDisplayName(TDBMString &out) override;
    virtual int16_t GetSetting1() const { return fHeaderKeeper.Header().setting1; }
    virtual int16_t GetSetting2() const { return fHeaderKeeper.Header().setting2; }
    virtual int16_t GetSetting3() const { return fHeaderKeeper.Header().setting3; }
    virtual void SetSetting1(int16_t v) { Header().setting1 = v; }
    virtual void SetSetting2(int16_t v) { Header().setting2 = v; }
    virtual void SetSetting3(int16_t v) { Header().setting3 = v; }

    // ---- files ----
    int TakeFileNumberBlock();
    void GiveBackFileNumberBlock();
    int ChooseAccess(int requestedMode);
    int CreateIndexFiles(int mode);
    int OpenFiles() override;
    int CloseFiles() override;
    int FlushAndReopen() override;
    int CommitBracket() override;
    int TakeBackRefusedWrites() override;
    bool WriteRefused() override;
    uint64_t FilesGeneration() const override { return fFilesGeneration; }
    bool IsRebuilding() const override;
    bool FilesUnchangedOnDisk() override;
    // Checks the structure of every index the database keeps (0, or 11000 + the engine's
    // code with what was found in `problem`). Inside a read bracket; nothing is written.
    int VerifyFiles(std::string *problem = nullptr);
    int HasWriteRoom();
    const std::string &GetFileName(int slot) const { return fFiles.GetFileName(slot); }
    int GetFileNumber(int slot) const { return fFiles.GetFileNumber(slot); }

    // ---- damage ----
    // True for the codes of Open (11000 + engine code, or the database's own) that say the
    // files are damaged or disagree with each other: only a rebuild gives the references back.
    static bool IsDamageCode(int code);
    // True when the data file is there and the index superfile is not.
    bool IndexFileMissing() const;
    int GetEngineOpenMode() const { return fEngineMode; }
    // True when the word-index members opened with the other files.
    bool HasWordIndexFiles() const;
    const std::string &GetProbeFolder() const { return fFiles.GetFolder(); }

    // ---- header ----
    void InitHeader();
    int WriteHeader() override;
    int ReadHeader() override;
    TZorlHeaderBlock &Header() override { return fHeaderKeeper.Header(); }
    uint32_t GetHeaderRecNum() const { return fHeaderKeeper.GetHeaderRecNum(); }
    uint32_t GetDefinitionRecNum() const { return fHeaderKeeper.GetDefinitionRecNum(); }
    DBMStrHandler &GetStrHandler() override { return fStrHandler; }
    char *&RecordBuffer() { return fFiles.RecordBuffer(); }
    int &RecordBufferSize() { return fFiles.RecordBufferSize(); }

    // ---- brackets and sharing ----
    TDBMFileTransactionHandler *GetTransactionHandler() const override { return fHandler.get(); }
    TZorlDBMChangeLogMgr *GetZorlChangeLog() const override;
    void ApplyExternalChanges() override;
    void PublishChanges() override;
    TZorlLockFile *GetLockFile() const override { return fLockFile.get(); }
    // Forgets the record-order position (after other instances changed the files).
    void InvalidateCursor() override;

    // The engine context the native databases of this process use (none before the first
    // object, or when the engine could not be started).
    static KfEngineContext *GetEngineContext();

    // Makes the native databases' engine instance current.
    static void UseEngine();

    // ---- references (stored records, keys, word index, change log and events) ----
    int ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int quick) override;
    int AddReference(TDBMRecNum &recOut, TDBMReference &ref) override;
    int UpdateReference(TDBMReference &ref) override;
    int DeleteReference(TDBMRecNum &rec) override;
    int UpdateReferenceForTerm(TDBMReference &ref, const TDBMBasicSimpKeyType &oldTerm, int keyKind) override;
    // The record codec and the keys of one reference: Store().

    // ---- sort order, list lines and positions ----
    void ApplySortOrder(const int32_t *order) override;
    char *GetListLine(uint32_t recNum, char *line) override;
    void SetSortKeyOptions(int32_t authorLimit, int32_t authorsUsed) override;
    TDBMString &GetSortKeyText(uint32_t recNum, TDBMString &out) override;
    // Rebuilds the Canon member for the stored sort order; `progress` (may be null) is
    // called with the count of references done every 100 and stops the walk when it answers
    // non-zero (the walk then still finishes, so the order stays whole; result 12050).
    int RebuildSortOrderIndex(int (*progress)(void *context, long done), void *context);
    uint32_t GetRecordCount() override;
    int GetFirstRecNum(TDBMRecNum &rec, int inSortOrder) override;
    int GetNextRecNum(TDBMRecNum &rec, int inSortOrder) override;
    // One read bracket and one pass over the reference set's list of all references, with
    // the walk's checks (11069 for keys out of order, more steps than entries, or fewer
    // references than the sort order counts).
    int GetAllRecNums(std::vector<uint32_t> &recs) override;
    int GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder) override;
    void SeekSortPosition(int position, TDBMRecNum &out);

    // ---- keyword scan of free text ----
    int ScanReferenceKeywords(TDBMReference &ref) override;
    // Creates the list when `keywords` is null (the caller owns it).
    int ScanFieldKeywords(TDBMBaseRefFieldType &value, TDBMRepeatingSimpKeyType *&keywords) override;
    int SortKeywordField(TDBMReference &ref) override;

    // ---- keys and word index ----
    TZorlDBMSimpKey *GetZorlKey(int keyKind) const;
    TZorlDBMRefIDSimpKey *GetZorlRefIDKey() const;
    TZorlRefWordIdx *GetZorlWordIndex() const;
    int RebuildWordIndex(int (*progress)(void *context, long done), void *context);

    // ---- the parts, for a rebuild of the files ----
    TZorlFileTable &Files() { return fFiles; }
    TZorlHeaderKeeper &HeaderKeeper() { return fHeaderKeeper; }
    TZorlKeySet &Keys() { return *fKeys; }
    TZorlRecordStore &Store() { return *fStore; }
    TZorlWordIndexer &WordIndexer() { return *fWords; }
    TZorlDBMDbDef &Definition() { return *fZorlDef; }
    // The rebuild running on the files (null: none): the reads report lost values and
    // reference IDs to it.
    void SetRebuildWatcher(TZorlRebuildWatcher *watcher);
    // Marks the files open after a rebuild opened them itself.
    void SetFilesOpen() { fFilesOpen = 1; }
    IFIL &FileSetDescription() { return fFileSet; }
    // Binds the keys to the open files.
    void BindKeys();
    // Puts the word index current for the model after the word indexer opened or dropped it.
    void SyncWordIndex();

protected:
    void UnbindKeys();
    void OpenWordIndex();
    // One bracket step of the transaction handler (BeginWrite, EndRead...); its result code.
    int HandlerStep(void (TDBMFileTransactionHandler::*step)(int *result));

    TZorlFileTable fFiles;
    DBMStrHandler fStrHandler;
    TZorlHeaderKeeper fHeaderKeeper{fFiles, fStrHandler};
    std::unique_ptr<TZorlKeySet> fKeys;
    std::unique_ptr<TZorlWordIndexer> fWords;
    std::unique_ptr<TZorlSorter> fSorter;
    std::unique_ptr<TZorlRecordStore> fStore;
    std::unique_ptr<TZorlDBChecker> fChecker;
    std::unique_ptr<TZorlKeywordScan> fKeywordScan;
    void InitFileSetDescription();

    IFIL fFileSet;
    uint16_t fEngineMode = 0;
    int32_t fFilesOpen = 0;
    std::string fBasePath;
    uint64_t fFilesGeneration = 1;
    std::unique_ptr<TZorlLockFile> fLockFile;
    std::unique_ptr<TDBMFileTransactionHandler> fHandler;
    std::unique_ptr<TZorlDBMDbDef> fZorlDef;

private:
    int ReadStoredReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int quick,
                            int quickConversion) override;
    int CreateSteps(bool &madeIndexFiles, bool &madeDataFiles);
    void RemoveCreatedFiles(bool indexFiles, bool dataFiles);
    int BracketedChange(void (*change)(TZorlHeaderBlock &, const void *), const void *arg);
    template <class Change> void FontChange(int lock, Change &&change);
};

// A native database for the program's own working sets (retrieval and duplicate-check
// results, the import database): type 7, switchable to read only, brackets that always reach
// the transaction handler.
class TTempZorlDatabase : public TZorlDataBase {
    TDBM_DECLARE_CLASS(TTempZorlDatabase)
public:
    TTempZorlDatabase();
    ~TTempZorlDatabase() override = default;

    int BeginWrite() override;
    int EndWrite() override;
    // Answers 1 when the database was read only before; read only when `readOnly` is not 0,
    // else back to the access mode of construction.
    virtual int SetReadOnly(int readOnly);
    // Sets the type code and answers the previous one.
    virtual int SetType(int type);

private:
    int32_t fInitialAccess;
};

// Opens the database at `path` (with or without its ".vld") read only, for the
// command-line tools. It shares the files as the program does, so a tool can read a
// database that is open in the program; answers Open's code.
int OpenZorlDatabaseForReading(TZorlDataBase &db, std::string path);
// Why the database at `path` could not be opened with code `rc`, in words for a person:
// no database there, a file that is no database, one that another program holds, or one
// that cannot be read.
std::string ZorlOpenFailureText(std::string path, int rc);
