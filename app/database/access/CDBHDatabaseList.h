// The list of open databases: the one program-wide place where windows, dialogs,
// services and automation reach a database by a small id. Ids 1..15 are open databases,
// 0 the all-databases view, 253 the duplicate-check results, 254 the import database and
// 255 the retrieval results. The list also keeps the current database, gives id-based
// access to every id's reference list and carries the default display font.
//
// Contract:
// - Result codes: 0 success, 3 the database could not be opened, 4 unknown id
//   (SelectDatabase), 5 unknown id or not found, 6 already 15 databases open, 7 end of
//   an enumeration.
// - The list owns every handle in its id map, the all-databases handle and the three
//   special holders. Removing a database also unbinds the current handle, the import
//   handle and the result sets that referred to it.
// - User-interface thread only; no locks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHResultSet.h"

class TMultiDataBase;

using WORD_ID = uint16_t;

class IMultiDatabase {
public:
    virtual ~IMultiDatabase() = default;
    virtual int GetCount() = 0;
    // Takes the handle (moved out of `handle`) when it answers 0; otherwise the caller
    // keeps it.
    virtual int AddDatabase(std::unique_ptr<CDBHDatabase> &handle, WORD_ID &id) = 0;
    virtual int RemoveDatabase(WORD_ID id) = 0;
    virtual int IsDatabaseOpen(const std::string &path, int type) = 0;
    virtual int GetDatabase(WORD_ID id, CDBHDatabase *&handle) = 0;
    virtual WORD_ID GetDatabaseId(CDBHDatabase *handle) = 0;
    virtual int BeginEnum(int includeView) = 0;
    virtual int GetNext(WORD_ID &id, CDBHDatabase *&handle) = 0;
    virtual TMultiDataBase *GetAllDatabasesView() = 0;
};

// What the list asks of the application shell when its first database arrives and its
// last one leaves: the term browsers and the main window's change-log timer 1108.
struct CDBHShellHooks {
    std::function<void()> firstDatabaseOpened;
    std::function<void()> lastDatabaseClosed;
};

class CDBHDatabaseList : public IMultiDatabase {
public:
    static constexpr WORD_ID kAllDatabases = 0;
    static constexpr WORD_ID kDupCheckId = 253;
    static constexpr WORD_ID kImportId = 254;
    static constexpr WORD_ID kRetrievalId = 255;
    static constexpr WORD_ID kNoId = 0xFFFF;
    static constexpr int kMaxOpen = 15;
    enum Result { kOk = 0, kCannotOpen = 3, kUnknownSelect = 4, kUnknownId = 5, kFull = 6, kEnumEnd = 7 };

    explicit CDBHDatabaseList(std::string programFolder);
    ~CDBHDatabaseList() override;
    CDBHDatabaseList(const CDBHDatabaseList &) = delete;
    CDBHDatabaseList &operator=(const CDBHDatabaseList &) = delete;
    // The program folder the list was made with (ends with "/").
    const std::string &GetProgramFolder() const { return fProgramFolder; }

    // ---- IMultiDatabase ----
    int GetCount() override { return static_cast<int>(fMap.size()); }
    int AddDatabase(std::unique_ptr<CDBHDatabase> &handle, WORD_ID &id) override;
    int RemoveDatabase(WORD_ID id) override;
    int IsDatabaseOpen(const std::string &path, int type) override;
    int GetDatabase(WORD_ID id, CDBHDatabase *&handle) override;
    WORD_ID GetDatabaseId(CDBHDatabase *handle) override;
    int BeginEnum(int includeView) override;
    int GetNext(WORD_ID &id, CDBHDatabase *&handle) override;
    TMultiDataBase *GetAllDatabasesView() override { return fView; }

    void SetShellHooks(CDBHShellHooks hooks) { fHooks = std::move(hooks); }
    int RemoveAllDatabases();

    // ---- handles and ids ----
    // Wraps an engine database in a new handle and adds it, taking the database (moved out
    // of `db`) when it answers 0; otherwise the caller keeps it.
    int AddEngineDatabase(std::unique_ptr<TDBMDataBase> &db, WORD_ID &id);
    int PrepareImportDatabase(const std::string &path, CDBHCapDatabase *&out);
    int GetEngineDatabase(WORD_ID id, TDBMDataBase *&db);
    int IsPathOpen(const std::string &path, CDBHDatabase *&handle);
    int FindEngineDatabaseByPath(const std::string &path, TDBMDataBase *&db);
    WORD_ID GetDatabaseIdOf(TDBMDataBase *db);
    std::string GetDatabaseName(WORD_ID id, int handleName);
    int CountNonTemporaryDatabases();
    int IsTypeOpen(int type);
    void FindFreeId(WORD_ID &id);

    // ---- current database ----
    int SelectDatabase(WORD_ID id);
    int SetCurrentDatabase(WORD_ID id);
    int SelectCurrentDatabase(WORD_ID id) { return GetDatabase(id, fListCurrent); }
    WORD_ID GetCurrentDatabaseId() { return fCurrent ? GetDatabaseId(fCurrent) : kNoId; }
    CDBHDatabase *GetCurrentDatabase() const { return fCurrent; }
    CDBHDatabase *GetListCurrentHandle() const { return fListCurrent; }
    WORD_ID GetCurrentId() const { return fCurrentId; }
    // The record number at a position of the current id's list.
    int GetRecNumAtCurrent(int position, TDBMRecNum &rec, int inSortOrder) {
        return GetRecNumAt(fCurrentId, position, rec, inSortOrder);
    }
    int GetRecNumAt(WORD_ID id, int position, TDBMRecNum &rec, int inSortOrder);
    int GetRecNumAndMemberAt(WORD_ID id, int position, TDBMRecNum &rec, WORD_ID &memberId, int inSortOrder);

    // ---- result sets ----
    CDBHRetrieval *GetRetrievalResults() const { return fRetrieval.get(); }
    CDBHDupCheckRet *GetDupCheckResults() const { return fDupCheck.get(); }
    CDBHCapDatabase *GetImportDatabase() const { return fImport.get(); }
    CDBHDatabase *GetAllDatabasesHandle() const { return fAllHandle.get(); }
    int SetRetrievalDatabase(WORD_ID id);
    WORD_ID GetRetrievalDatabaseId() const { return fRetrieval->GetDbId(); }
    int ResultSetQueryA(int step, WORD_ID id);
    int ResultSetQueryB(int step, WORD_ID id);
    void RemoveRecordFromResults(WORD_ID memberId, uint32_t recNum);

    // ---- reference lists by id ----
    CEnhancedRefList *GetRefList(WORD_ID id);
    int GetRecordCount(WORD_ID id);
    int GetMarkedCount(WORD_ID id, int marked);
    int IsMarked(WORD_ID id, int position);
    int SetMark(WORD_ID id, int position, int mark);
    void MarkAll(WORD_ID id, int mark);
    int FindFirstMarked(WORD_ID id, int &position, int wanted);
    int FindNextMarked(WORD_ID id, int &position, int wanted);
    int FindFirstMarkedRecNum(WORD_ID id, TDBMRecNum &rec, int wanted);
    int FindNextMarkedRecNum(WORD_ID id, TDBMRecNum &rec, int wanted);
    int SortList(WORD_ID id, const int32_t *sortOrder);
    int SortMarkedFirst(WORD_ID id);
    int BeginDeferredRemoval();
    int EndDeferredRemoval();
    int ForgetCachedRecords();

    // ---- default font ----
    void BuildFontEntry(const std::string &name, int size, RTFFontEntry *out);
    void ApplyDefaultFont(TDBMDataBase *db);
    int ChangeDefaultFont(const std::string &name, int size);
    const std::string &GetDefaultFontName() const { return fFontName; }
    int GetDefaultFontSize() const { return fFontSize; }

private:
    // Runs `step` on every list that may hold removed references: the materialized
    // program lists and every database's own list.
    void ForEachRemovingList(int (CEnhancedRefList::*step)());
    void Init();
    // The list of any id, or null for an unknown one.
    CEnhancedRefList *ListOf(WORD_ID id);
    CDBHRetrieval *ResultSetOf(WORD_ID id);
    // Unbinds everything but the map that refers to a handle about to be deleted.
    void ForgetHandle(CDBHDatabase *handle);

    std::string fFontName;
    int fFontSize = 0;
    std::vector<WORD_ID> fAddOrder; // ids in the order their databases were added
    size_t fEnumLeft = 0;           // entries of fAddOrder still to enumerate, from the back
    bool fViewToCome = false;
    bool fViewAsCurrent = false;
    WORD_ID fCurrentId = kNoId;
    std::string fProgramFolder;
    std::map<WORD_ID, std::unique_ptr<CDBHDatabase>> fMap;
    std::unique_ptr<CDBHDatabase> fAllHandle;
    TMultiDataBase *fView = nullptr; // owned by the all-databases handle
    CDBHDatabase *fListCurrent = nullptr;
    CDBHDatabase *fCurrent = nullptr;
    std::unique_ptr<CDBHRetrieval> fRetrieval;
    std::unique_ptr<CDBHDupCheckRet> fDupCheck;
    std::unique_ptr<CDBHCapDatabase> fImport;
    CDBHShellHooks fHooks;
};
