// Database handles: what windows, services and automation hold for an open database.
// CDBHDatabaseWrapper forwards the database interface to the engine database it wraps;
// CDBHDatabase adds a one-record read cache, the marked and ordered reference list of
// the database, marking of new references, temporary databases and new reference IDs;
// CDBHCapDatabase is the import handle, which borrows another handle's engine database.
//
// Contract:
// - A CDBHDatabase owns its engine database (closed and deleted with the handle) and its
//   reference list; the import handle owns neither its borrowed database nor its target.
// - Forwarded operations answer the engine database's codes; the handle adds none of its
//   own, except kNoEngine (12906) for a forwarded operation on a handle that holds no
//   engine database, and kNotSupported from MakeReferenceID when the reference-ID key
//   cannot produce IDs.
// - The read cache holds only references that the engine read successfully.
// - User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMEvents.h"

class CEnhancedRefList;
class CDBHResultSet;

// The forwarding database: every operation goes to the engine database.
class CDBHDatabaseWrapper : public TDBMDataBase {
    TDBM_DECLARE_CLASS(CDBHDatabaseWrapper)
public:
    // Answered by a forwarding operation while the handle holds no engine database.
    static constexpr int kNoEngine = 12906;

    CDBHDatabaseWrapper() = default;
    ~CDBHDatabaseWrapper() override = default;

    uint32_t GetRecordCount() override;
    int32_t GetHeaderNumber() override;
    int GetType() const override;
    int GetCapabilityA() const override;
    int GetCapabilityB() const override;
    int IsReadOnly() const override;
    int GetAccessMode() const override;
    void ApplySortOrder(const int32_t *sortOrder) override;
    int64_t GetCreatedTime() override { return -1; }
    int64_t GetModifiedTime() override { return -1; }
    std::string &GetDatabaseAuthor(std::string &out) override { return out = std::string(); }
    int SetDatabaseAuthor(const std::string &) override { return 0; }
    std::string &GetDatabaseSubject(std::string &out) override { return out = std::string(); }
    int SetDatabaseSubject(const std::string &) override { return 0; }
    char *GetListLine(uint32_t recNum, char *buffer) override;
    void SetSortKeyOptions(int32_t, int32_t) override {}
    // The record number in ten columns, whatever the engine database would answer.
    TDBMString &GetSortKeyText(uint32_t recNum, TDBMString &out) override;
    void GetStoredSortOrder(int32_t *sixWords) override;
    void SetStoredSortOrder(const int32_t *sixWords) override;
    int IsOpen() override;
    int Exists(TDBMString path) override;
    void SetPath(TDBMString path) override;
    int Open(int requestedAccess) override;
    int Create(int) override { return 0; }
    int Close() override;
    int DeleteFiles() override;
    int ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int quick) override;
    int ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) override;
    int AddReference(TDBMRecNum &recOut, TDBMReference &ref) override;
    int BeginWrite() override;
    int EndWrite() override;
    int BeginWriteBatch() override;
    int EndWriteBatch() override;
    int BeginRead() override;
    int EndRead() override;
    int UpdateReference(TDBMReference &ref) override;
    int DeleteReference(TDBMRecNum &rec) override;
    int UpdateReferenceForTerm(TDBMReference &ref, const TDBMBasicSimpKeyType &term, int keyKind) override;
    int GetFirstRecNum(TDBMRecNum &rec, int inSortOrder) override;
    int GetNextRecNum(TDBMRecNum &rec, int inSortOrder) override;
    int GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder) override;
    int HasKey(int keyKind) const override;
    TDBMSimpKey *GetKey(int keyKind) const override;
    TDBMSimpKey *GetRefIDKey() const override;
    void SetKey(int keyKind, TDBMSimpKey *key) override;
    TDBMRefWordIdx *GetWordIndex() const override;
    TDBMDatabaseDef *GetDatabaseDef() const override;
    void SetDatabaseDef(TDBMDatabaseDef *def) override;
    TDBMString GetKeyLabel(int keyKind) const override;
    int GetKeyTermCount(int keyKind) override;
    int GetKeyTermText(int keyKind, int position, TDBMString &text, TDBMRecNum &termNumber) override;
    int FindKeyTermEqual(int keyKind, TDBMString &text, TDBMRecNum &termNumber) override;
    int FindKeyTermAtLeast(int keyKind, TDBMString &text, TDBMRecNum &termNumber) override;
    int GetRefTypeCount() const override;
    int GetRefTypeAt(int index) const override;
    TDBMString &GetRefTypeName(TDBMString &out, int refType) const override;
    TDBMString &GetFieldLabel(TDBMString &out, int refType, int field) const override;
    TDBM_DECLARE_FONT_TABLE
    TDBMString &GetDisplayName(TDBMString &out) override;
    intptr_t PrepareFieldEdit(IRichEditCell &control, int field, int refType) override;
    int IsSamePathText(const TDBMString &path) const override;
    int IsSameFile(const std::string &path) const override;
    int ScanReferenceKeywords(TDBMReference &ref) override;
    int ScanFieldKeywords(TDBMBaseRefFieldType &value, TDBMRepeatingSimpKeyType *&keywords) override;
    int SortKeywordField(TDBMReference &ref) override;
    int GetId() const override;
    void SetId(int id) override;
    TDBMChangeLogMgr *GetChangeLogMgr() const override;
    const std::string &GetPathString() const override;
    void SetReferenceFont(TDBMReference &ref, const char *faceName, int points) override;

protected:
    TDBMDataBase *fEngine = nullptr;
};

// What a reference-ID key offers to make new IDs; the native reference-ID key
// implements it. Both answer 0 or the key's code.
class CDBHRefIDMaker {
public:
    virtual ~CDBHRefIDMaker() = default;
    // The next numeric ID of the database.
    virtual int MakeNumericID(TDBMBasicSimpKeyType &out) = 0;
    // A unique ID made from a year text and a base text.
    virtual int MakeTextID(const TDBMString &year, const TDBMString &base, TDBMBasicSimpKeyType &out) = 0;
};

// How a handle finds the ID maker of a reference-ID key that is not one itself: the
// native database registers a maker over its key here (CDBHNativeRefIDMaker.cpp). The
// creator answers a maker bound to the key (not owning it), or null when it cannot make
// IDs with that key.
using CDBHRefIDMakerCreator = std::function<std::unique_ptr<CDBHRefIDMaker>(TDBMSimpKey *key)>;
void SetRefIDMakerCreator(CDBHRefIDMakerCreator creator);
// Installs the native reference-ID key's maker (part of RegisterNativeDatabaseAccess).
void RegisterNativeRefIDMaker();

// How a handle makes the engine database of a temporary database; the native database
// registers itself here (see CDBHNativeFactory.cpp). Answers a new, closed database or null.
using CDBHNativeCreator = std::function<std::unique_ptr<TDBMDataBase>()>;
void SetNativeDatabaseCreator(CDBHNativeCreator creator);
// Installs the native database's creators (temporary databases, the view's definition and
// collation); the application calls it once at start-up.
void RegisterNativeDatabaseAccess();
std::unique_ptr<TDBMDataBase> CreateNativeDatabase();

// Where temporary databases are made: a folder of this process's own (mode 0700), made
// on first use inside the system temporary folder. Ends with '/'; empty when it could not
// be made. Tests may point it elsewhere.
const std::string &GetTempDatabaseFolder();
void SetTempDatabaseFolder(const std::string &folder);

// The two settings of databases, each read here only; tests can replace them.
// "Default Access Rights" of section "General": the index of the access the user chose
// for opening databases where no other is asked for: 0 "Read-Write Share", 1 "Read-Only
// Share", 2 "Read-Write Exclusive" (the default). "Ref ID Mode" of section
// "ReferenceEdit" (default 0).
using CDBHIntSetting = std::function<int()>;
int GetDefaultAccessRights();
// Writes "Default Access Rights"; 0 or non-zero when it could not be written.
int SetDefaultAccessRights(int index);
int GetRefIDMode();
void SetDefaultAccessRightsSource(CDBHIntSetting source);
void SetRefIDModeSource(CDBHIntSetting source);
// The open mode of an access-rights index: 0 -> 2 (read-write shared), 1 -> 3 (read-only
// shared), 2 -> 1 (read-write exclusive), any other -> kNoAccessChoice, which opens as
// the database allows.
inline constexpr int kNoAccessChoice = 255;
int AccessModeFromSetting(int index);
// The open mode of "Default Access Rights".
int DefaultAccessMode();

class CDBHDatabase : public CDBHDatabaseWrapper, public IDatabaseEventClient {
    TDBM_DECLARE_CLASS(CDBHDatabase)
public:
    CDBHDatabase();
    ~CDBHDatabase() override;

    // Closes and deletes the engine database held so far, then holds `db`. Answers 1.
    int SetDatabase(std::unique_ptr<TDBMDataBase> db);
    TDBMDataBase *GetDatabase() const { return fEngine; }
    // Gives up the engine database without closing it.
    std::unique_ptr<TDBMDataBase> ReleaseDatabase();

    int ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request, int quick) override;
    int ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) override;
    int AddReference(TDBMRecNum &recOut, TDBMReference &ref) override;
    int UpdateReference(TDBMReference &ref) override;
    int DeleteReference(TDBMRecNum &rec) override;
    int GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder) override;

    virtual CEnhancedRefList *GetRefList() const { return fList.get(); }
    // The display name with every "&" doubled (for menus and tabs).
    virtual TDBMString &GetName(TDBMString &out);
    // 0 when the list was sorted, non-zero when cancelled or interrupted.
    virtual int SortList(const int32_t *sortOrder);
    virtual int SortMarkedFirst();
    virtual int SetMarkNewReferences();
    virtual int ClearMarkNewReferences();
    // Forgets the cache and the marks and starts a new empty list; the handle then holds
    // no engine database (one it owned is closed and deleted). Answers the new list.
    virtual CEnhancedRefList *Reset();

    // 0 and the position of record n in list (or database sort) order, else -1.
    int FindRecordPosition(uint32_t n, int &position);
    // Forgets the cached reference when n is 0 or the cached record.
    void InvalidateCachedRecord(uint32_t n);
    uint32_t GetCachedRecNum() const { return fCachedRec.Get(); }
    // Rewrites the styled texts of the cached reference to a new default font.
    void ReencodeCachedReference(const std::string &faceName, int points);
    // Makes a temporary native database (named, or " Temp DB n" in the private temporary
    // folder) and holds it. 0, or the engine's Create code (the handle then holds none).
    int CreateTempDatabase(const char *name);
    // A new reference ID for `ref` in this database (numeric or from author and year by
    // the "Ref ID Mode" setting).
    int MakeReferenceID(TDBMReference &ref, TDBMBasicSimpKeyType &out);
    // The base text of a text ID: first author before ",", upper case, only the
    // characters the reference-ID field allows, at most 229; "ANON" when empty.
    TDBMString MakeIDBaseText(const TDBMReference &ref) const;

    int IsInList() const { return fInList; }
    void SetInList(int inList) { fInList = inList; }

    void OnDatabaseChanged(TDBMDataBase *db) override;

protected:
    // Whether a new reference is appended to the list (rather than found in database
    // order): a list that holds its entries explicitly.
    virtual bool ListTakesNewRecords() const;

    int fInList = 0;
    TDBMRecNum fCachedRec;
    TDBMReference fCachedRef;
    int fWholeCache = 0;
    TDBMRefRequest fCachedRequest;
    int fCachedQuick = 0;
    int fMarkNew = 0;
    std::unique_ptr<CEnhancedRefList> fList;

private:
    // Closes and deletes the engine database this handle owns, if any.
    void DropOwnedEngine();

    // The engine database this handle owns; fEngine points at it (the import handle owns
    // none: its fEngine is borrowed from its target).
    std::unique_ptr<TDBMDataBase> fOwnedEngine;
};

// The import database handle (id 254): borrows the engine database of a target handle.
class CDBHCapDatabase : public CDBHDatabase {
    TDBM_DECLARE_CLASS(CDBHCapDatabase)
public:
    CDBHCapDatabase();
    ~CDBHCapDatabase() override;

    // Starts an import batch: the list is emptied unless the keep flag is set and it has
    // entries; the list's sort is applied to the database. Answers 0.
    int BeginWrite() override;
    // Ends the batch: clears the keep flag. Answers 0.
    int EndWrite() override;
    int AddReference(TDBMRecNum &recOut, TDBMReference &ref) override;
    int GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder) override;

    virtual int GetListRecNum(int position, int *recnum);
    // Shares the target's engine database and extends its list with imported references.
    // A null target unbinds the handle.
    virtual void BindTarget(CDBHDatabase *target);
    // Lets go of the borrowed database and the target list.
    void Unbind();
    int HasEntries() const;

    void SetKeep(int keep) { fKeep = keep; }
    int GetKeep() const { return fKeep; }
    void SetDupCheck(int on) { fDupCheck = on; }
    int GetDupCheck() const { return fDupCheck; }
    // Where imported references are also recorded as duplicate-check hits.
    void SetDupCheckResults(CDBHResultSet *results) { fDupResults = results; }
    CEnhancedRefList *GetTargetList() const { return fTargetList; }

protected:
    // The import list collects every reference of the batch.
    bool ListTakesNewRecords() const override;

private:
    int fKeep = 0;
    int fDupCheck = 0;
    CEnhancedRefList *fTargetList = nullptr;
    CDBHResultSet *fDupResults = nullptr;
};
