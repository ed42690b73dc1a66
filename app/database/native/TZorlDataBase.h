// TZorlDataBase: the native reference database over the keyed-file storage engine. A
// database is base + ".vld" (records), base + ".vlx" (an index superfile with the record-
// number index and the term, sort and word-index members) and, while it is open in shared
// use, base + ".loc" (the lock file). This class creates, opens, closes, tests and deletes
// that set of files, chooses between single-user, shared and read-only access, shares out
// engine file numbers, starts and stops the engine, and keeps the header record.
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

#include <array>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DBMStrHandler.h"
#include "database/model/TDBMDataBase.h"
#include "database/native/TZorlDBContext.h"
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
class TZorlDBRebuilder;
struct KfEngineContext;

// 1 when a database at this place must be opened read only.
int IsReadOnlyLocation(const char *superfileName);
// The program's default stored sort order that a new database copies into its header
// (4, 1, 5, 1, 0, 1 until set). The language sort type and parameter come from gSortMethod
// and gSortLanguage.
void SetZorlDefaultSortOrder(const int32_t sortOrder[6]);

class TZorlDataBase : public TDBMDataBase, public TZorlDBContext {
    TDBM_DECLARE_CLASS(TZorlDataBase)
public:
    static constexpr int kBlocks = 16;
    static constexpr int kBlockSize = 14;
    static constexpr int kFileNames = 13;
    // File-name slots, in the order of the file numbers base + 0 and base + 2 .. base + 13.
    enum FileName {
        kSuperfile,
        kDataFile,
        kSeqIndex,
        kAuthors,
        kKeywords,
        kJournal,
        kRefID,
        kPubYear,
        kCanon,
        kQuickSort,
        kRefSet,
        kRefWord,
        kWordHit
    };
    static constexpr const char *kRebuildMarker = "_####ReBuIlDINcOmPeTe####_";

    TZorlDataBase();
    ~TZorlDataBase() override;

    // ---- the database interface ----
    int32_t GetHeaderNumber() override { return fHeader.headerNumber; }
    int64_t GetCreatedTime() override { return fHeader.createdTime; }
    int64_t GetModifiedTime() override { return fHeader.modifiedTime; }
    std::string &GetDatabaseAuthor(std::string &out) override { return out = fHeader.author; }
    int SetDatabaseAuthor(const std::string &text) override;
    std::string &GetDatabaseSubject(std::string &out) override { return out = fHeader.subject; }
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
    virtual int16_t GetSetting1() const { return fHeader.setting1; }
    virtual int16_t GetSetting2() const { return fHeader.setting2; }
    virtual int16_t GetSetting3() const { return fHeader.setting3; }
    virtual void SetSetting1(int16_t v) { fHeader.setting1 = v; }
    virtual void SetSetting2(int16_t v) { fHeader.setting2 = v; }
    virtual void SetSetting3(int16_t v) { fHeader.setting3 = v; }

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
    bool IsRebuilding() const override { return fRebuilder != nullptr; }
    bool FilesUnchangedOnDisk() override;
    // Checks the structure of every index the database keeps (0, or 11000 + the engine's
    // code with what was found in `problem`). Inside a read bracket; nothing is written.
    int VerifyFiles(std::string *problem = nullptr);
    int HasWriteRoom();
    const std::string &GetFileName(int slot) const {
        assert(slot >= 0 && slot < kFileNames);
        return fFileNames[size_t(slot)];
    }
    int GetFileNumber(int slot) const;

    // ---- damage ----
    // True for the codes of Open (11000 + engine code, or the database's own) that say the
    // files are damaged or disagree with each other: only a rebuild gives the references back.
    static bool IsDamageCode(int code);
    // True when the data file is there and the index superfile is not.
    bool IndexFileMissing() const;
    int GetEngineOpenMode() const { return fEngineMode; }
    // True when the word-index members opened with the other files.
    bool HasWordIndexFiles() const { return fWordIndexFiles; }
    const std::string &GetProbeFolder() const { return fProbeFolder; }

    // ---- header ----
    void InitHeader();
    int WriteHeader() override;
    int ReadHeader() override;
    TZorlHeaderBlock &Header() override { return fHeader; }
    uint32_t GetHeaderRecNum() const { return fHeaderRecNum; }
    uint32_t GetDefinitionRecNum() const { return fDefinitionRecNum; }
    DBMStrHandler &GetStrHandler() override { return fStrHandler; }
    char *&RecordBuffer() { return fRecordBuffer; }
    int &RecordBufferSize() { return fRecordBufferSize; }

    // ---- brackets and sharing ----
    TDBMFileTransactionHandler *GetTransactionHandler() const override { return fHandler.get(); }
    TZorlDBMChangeLogMgr *GetZorlChangeLog() const override;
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
    int GetStoredSize(const TDBMReference &ref);
    int SerializeReference(const TDBMReference &ref, char *buffer, unsigned size, int &length);
    int DeserializeReference(TDBMReference &ref, const char *buffer, int length,
                             const TDBMRefRequest &request);
    int AddReferenceKeys(TDBMReference &ref);
    // With `tolerant`, missing entries are passed over and every step is tried (undo).
    int RemoveReferenceKeys(TDBMReference &ref, bool tolerant = false);
    int ReplaceStoredReference(TDBMReference &old, TDBMReference &changed);

    // ---- sort order, list lines and positions ----
    void ApplySortOrder(const int32_t *order) override;
    char *GetListLine(uint32_t recNum, char *line) override;
    void SetSortKeyOptions(int32_t authorLimit, int32_t authorsUsed) override;
    TDBMString &GetSortKeyText(uint32_t recNum, TDBMString &out) override;
    // The sort key of a reference into the key buffer (703 bytes); answers its length.
    int BuildSortKey(const TDBMReference &ref, int forListLine);
    int AddSortEntry(const TDBMReference &ref) { return EditSortEntry(ref, true); }
    int DeleteSortEntry(const TDBMReference &ref) { return EditSortEntry(ref, false); }
    int EditSortEntry(const TDBMReference &ref, bool add);
    int AddQuickSortEntry(const TDBMReference &ref);
    int DeleteQuickSortEntry(const TDBMReference &ref);
    bool LoadQuickSortEntry(uint32_t recNum);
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
    TZorlDBMRefIDSimpKey *GetZorlRefIDKey() const { return fRefIDKey.get(); }
    TZorlRefWordIdx *GetZorlWordIndex() const { return fZorlWordIndex.get(); }
    int RebuildWordIndex(int (*progress)(void *context, long done), void *context);

protected:
    friend class TZorlDBRebuilder;
    // The rebuild running on this database, if any: the reader reports lost values and
    // checks reference IDs through it.
    TZorlDBRebuilder *fRebuilder = nullptr;
    void BindKeys();
    void UnbindKeys();
    void OpenWordIndex();
    // Compares the record-number index with the data file it indexes (KF_FILE_DAMAGED when an
    // older or newer copy of either, or a damaged one, would show fewer references).
    int CheckIndexMatchesData();
    // Undo of a failed add or replace: what AddReferenceKeys created.
    struct TCreatedTerm {
        TZorlDBMSimpKey *key;
        uint32_t number;
    };
    std::vector<TCreatedTerm> fCreatedTerms;
    std::vector<std::string> fDroppedReservations;
    bool fTrackCreated = false;
    void UndoAddedKeys(TDBMReference &ref);

    std::unique_ptr<TZorlDBMSimpKey> fAuthorKey, fKeywordKey, fJournalKey, fPubDateKey;
    std::unique_ptr<TZorlDBMRefIDSimpKey> fRefIDKey;
    std::unique_ptr<TZorlRefWordIdx> fZorlWordIndex;
    // Text conversion of kinds 4 and 5 on a read: 0 internal to styled, 1 internal to plain,
    // 2 unchanged.
    int fReadConversion = 0;
    int fQuickConversion = 1;
    int32_t fViewSpec[6] = {};
    int fProducers[3] = {};
    bool fSlowLines = false;
    TDBMRefRequest fViewRequest;
    TDBMRefRequest fSortTextRequest;
    int fAuthorLimit = 255;
    int fAuthorsUsed = 255;
    bool fTitleWanted = false;
    uint8_t fKeyBuffer[704] = {};
    uint8_t fQuickEntry[256] = {};
    int32_t fSequentialPos = 0;
    uint8_t fCursorKey[256] = {};
    uint32_t fCursorRec = 0;
    // The walk of GetFirstRecNum/GetNextRecNum: the last key (sort order) or record number
    // (record-number order) handed out, and the steps made since the first.
    uint8_t fWalkKey[256] = {};
    uint32_t fWalkRec = 0;
    uint32_t fWalkSteps = 0;
    uint32_t fWalkStamp = 0;
    bool fWalkValid = false;
    void InitFileSetDescription();

    int32_t fFileNumbers[kBlockSize] = {};
    IFIL fFileSet;
    std::array<std::string, kFileNames> fFileNames;
    uint16_t fEngineMode = 0;
    int32_t fFilesOpen = 0;
    TZorlHeaderBlock fHeader;
    char *fRecordBuffer = nullptr;
    int fRecordBufferSize = -1;
    std::string fBasePath;
    std::string fProbeFolder;
    struct RoomProbe {
        std::string folder;
        std::chrono::steady_clock::time_point at;
        bool room = false;
    } fRoomProbe; // last answer of HasWriteRoom
    uint64_t fFilesGeneration = 1;
    std::unique_ptr<TZorlLockFile> fLockFile;
    std::unique_ptr<TDBMFileTransactionHandler> fHandler;
    std::unique_ptr<TZorlDBMDbDef> fZorlDef;
    uint32_t fHeaderRecNum = 0;
    uint32_t fDefinitionRecNum = 0;
    int32_t fCursorPos = -1;
    bool fHasBlock = false;
    bool fWordIndexFiles = false;
    DBMStrHandler fStrHandler;

private:
    int CreateSteps(bool &madeIndexFiles, bool &madeDataFiles);
    void RemoveCreatedFiles(bool indexFiles, bool dataFiles);
    void ApplyHeaderFonts(bool firstRead);
    int BracketedChange(void (*change)(TZorlDataBase &, const void *), const void *arg);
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
