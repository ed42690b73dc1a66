// The list of open databases: adding and removing databases by id, enumeration, the
// current database, the result sets and the import handle, id-based access to reference
// lists and the default display font.
#include "database/access/CDBHDatabaseList.h"

#include <algorithm>

#include "DBMStringHelper.h"
#include "RTFFontTable.h"
#include "database/access/CDBHRefList.h"
#include "database/access/TAllDBView.h"
#include "database/access/TransferIdxSys.h"

// Keeps the open databases in a map from id to owned handle and answers id-based requests by
// resolving the id first. Ordinary ids are map entries; reserved ids lead to the fixed objects
// made in Init: the combined view, the import handle and two result sets. Those objects, and the
// current selection, point at engine databases or handles they do not own, so removal detaches
// them before the handle is deleted. Positions, counts, marks and sorts go through the reference
// list behind the id, and the default font is remembered here and applied to each database as it
// is added.
CDBHDatabaseList::CDBHDatabaseList(std::string programFolder) : fProgramFolder(std::move(programFolder)) {
    Init();
}

// The duplicate-check set must exist before the import handle, which is given a bare pointer to
// it.
void CDBHDatabaseList::Init() {
    fCurrent = nullptr;
    fCurrentId = kNoId;
    fRetrieval = std::make_unique<CDBHRetrieval>(fProgramFolder, 1);
    fDupCheck = std::make_unique<CDBHDupCheckRet>(fProgramFolder);
    fImport = std::make_unique<CDBHCapDatabase>();
    fImport->SetDupCheckResults(fDupCheck.get());
    fAllHandle = std::make_unique<CDBHDatabase>();
    auto view = std::make_unique<TMultiDataBase>();
    // Taken before the move below: the handle owns the view from then on, and fView is only a
    // shortcut to it.
    fView = view.get();
    fAllHandle->SetDatabase(std::move(view));
    fListCurrent = nullptr;
    fViewAsCurrent = true;
}

// The databases go first because removing them still uses the view, the import handle and both
// result sets.
CDBHDatabaseList::~CDBHDatabaseList() {
    RemoveAllDatabases();
    fDupCheck.reset();
    fRetrieval.reset();
    fAllHandle.reset();
    fView = nullptr;
    fImport.reset();
}

// ---- adding and removing ----

int CDBHDatabaseList::AddDatabase(std::unique_ptr<CDBHDatabase> &handle, WORD_ID &id) {
    // The handle is moved into the map only after every check has passed, so on any failure code
    // the caller still owns it. A database that was opened here before a later check failed stays
    // open.
    if (!handle)
        return kCannotOpen;
    if (GetCount() >= kMaxOpen)
        return kFull;
    TDBMDataBase *db = handle->GetDatabase();
    if (!db)
        return kCannotOpen;
    // Any code from Open is reduced to kCannotOpen; a caller that needs the engine's own code has
    // to open the database before adding it.
    if (!db->IsOpen() && db->Open(TDBMDataBase::kAccessAsAllowed) != 0)
        return kCannotOpen;
    // The count check above leaves at least one id free, so the lowest free one cannot exceed
    // kMaxOpen.
    if (id == kNoId)
        FindFreeId(id);
    // An id must be free and in 1..15; anything else would overwrite a handle or lie
    // outside the view's member slots.
    if (id < 1 || id > kMaxOpen || fMap.count(id))
        return kUnknownId;
    // Stored before the view and the transfer index system are given the database, as both receive
    // only the pointer.
    db->SetId(id);
    handle->SetInList(1);
    // The caller's handle is empty from here on; the rest of the method works through db.
    fMap[id] = std::move(handle);
    fAddOrder.push_back(id);
    // The first database becomes current by itself. This has to follow the map insertion, because
    // SelectDatabase looks the id up there.
    if (GetCount() == 1)
        SelectDatabase(id);
    fView->AddMember(db);
    if (db->GetType() != TDBMDataBase::kKindAllDatabases)
        ApplyDefaultFont(db);
    // Runs once the database is selected, a member of the view and has its font, so the hook finds
    // it usable through this list.
    if (GetCount() == 1 && fHooks.firstDatabaseOpened)
        fHooks.firstDatabaseOpened();
    if (db->GetType() != TDBMDataBase::kKindTemporary)
        GetTransferIdxSys().RegisterDatabase(db);
    return kOk;
}

// Must run while the handle still holds its engine database, since borrowers are recognised by
// comparing that pointer. No other database is selected in its place: fCurrent stays null until
// the next selection.
void CDBHDatabaseList::ForgetHandle(CDBHDatabase *handle) {
    TDBMDataBase *db = handle->GetDatabase();
    // The current handles and every holder bound to this database would otherwise point
    // at a deleted object until something else is selected or bound.
    if (fCurrent == handle)
        fCurrent = nullptr;
    if (fListCurrent == handle)
        fListCurrent = nullptr;
    // Without the test of db, a handle that holds no engine database would match an unbound import
    // handle, both pointers being null.
    if (db && fImport->GetDatabase() == db)
        fImport->Unbind();
    for (CDBHRetrieval *rs :
         {static_cast<CDBHRetrieval *>(fRetrieval.get()), static_cast<CDBHRetrieval *>(fDupCheck.get())})
        if (db && rs->GetDatabase() == db)
            rs->Unbind();
}

int CDBHDatabaseList::RemoveDatabase(WORD_ID id) {
    auto it = fMap.find(id);
    if (it == fMap.end())
        return kUnknownId;
    CDBHDatabase *handle = it->second.get();
    TDBMDataBase *db = handle->GetDatabase();
    // Called before anything is taken apart, so the hook can still reach the last database.
    if (GetCount() == 1 && fHooks.lastDatabaseClosed)
        fHooks.lastDatabaseClosed();
    // The view and the transfer index system must let go first: erasing the map entry deletes the
    // handle and with it the engine database. Temporary databases were never registered with the
    // index system, hence the same type test as in AddDatabase.
    if (db) {
        fView->RemoveMember(db);
        if (db->GetType() != TDBMDataBase::kKindTemporary)
            GetTransferIdxSys().UnregisterDatabase(id);
    }
    ForgetHandle(handle);
    // Both handle and db dangle after this line.
    fMap.erase(it); // deletes the handle
    fAddOrder.erase(std::remove(fAddOrder.begin(), fAddOrder.end(), id), fAddOrder.end());
    return kOk;
}

// The closing hook runs once for the whole set, not once per database. The handles are detached in
// the loop and deleted together afterwards, so the map does not change while it is walked.
int CDBHDatabaseList::RemoveAllDatabases() {
    if (GetCount() > 0 && fHooks.lastDatabaseClosed)
        fHooks.lastDatabaseClosed();
    for (auto &[id, handle] : fMap) {
        TDBMDataBase *db = handle->GetDatabase();
        if (db) {
            fView->RemoveMember(db);
            if (db->GetType() != TDBMDataBase::kKindTemporary)
                GetTransferIdxSys().UnregisterDatabase(id);
        }
        ForgetHandle(handle.get());
    }
    fMap.clear(); // deletes the handles
    fAddOrder.clear();
    // ForgetHandle clears these only when they point at a removed handle; a selected combined view
    // is dropped here.
    fListCurrent = nullptr;
    fCurrent = nullptr;
    return kOk;
}

int CDBHDatabaseList::AddEngineDatabase(std::unique_ptr<TDBMDataBase> &db, WORD_ID &id) {
    auto handle = std::make_unique<CDBHDatabase>();
    handle->SetDatabase(std::move(db));
    const int code = AddDatabase(handle, id);
    // A failed AddDatabase leaves the local handle filled. Without the release, the caller's
    // database would be closed and deleted with that handle on return.
    if (code != kOk)
        db = handle->ReleaseDatabase(); // the database stays the caller's
    return code;
}

// ---- lookups ----

int CDBHDatabaseList::IsDatabaseOpen(const std::string &path, int type) {
    // Path and type must both match; IsPathOpen below compares the path alone.
    for (auto &[id, handle] : fMap)
        if (handle->IsSameFile(path) && handle->GetType() == type)
            return 1;
    return 0;
}

int CDBHDatabaseList::GetDatabase(WORD_ID id, CDBHDatabase *&handle) {
    switch (id) {
    case kAllDatabases:
        handle = fAllHandle.get();
        return kOk;
    case kImportId:
        handle = fImport.get();
        return kOk;
    case kDupCheckId:
    case kRetrievalId:
        // A result set stands for the database it lists. The inner code is not passed on: when
        // that database is not open, the answer is kOk and handle keeps its old value. Callers
        // therefore set it to null beforehand and test it as well as the code.
        GetDatabase(ResultSetOf(id)->GetDbId(), handle);
        return kOk;
    default:
        break;
    }
    auto it = fMap.find(id);
    if (it == fMap.end())
        return kUnknownId;
    handle = it->second.get();
    return kOk;
}

WORD_ID CDBHDatabaseList::GetDatabaseId(CDBHDatabase *handle) {
    if (!handle)
        return kNoId;
    // The import handle is not in the map; it takes the id of the database it borrows. Bound to
    // database 3 it answers 3, unbound it answers kNoId.
    if (handle == fImport.get()) {
        TDBMDataBase *db = fImport->GetDatabase();
        return db ? GetDatabaseIdOf(db) : kNoId;
    }
    if (handle == fAllHandle.get())
        return kAllDatabases;
    for (auto &[id, h] : fMap)
        if (h.get() == handle)
            return id;
    return kNoId;
}

int CDBHDatabaseList::BeginEnum(int includeView) {
    // The list has a single cursor, so starting an enumeration inside another one restarts it for
    // both.
    fEnumLeft = fAddOrder.size();
    fViewToCome = includeView != 0;
    return kOk;
}

int CDBHDatabaseList::GetNext(WORD_ID &id, CDBHDatabase *&handle) {
    // Counts down, newest first: databases added as 1, 2, 5 come back as 5, 2, 1. The caller may
    // remove the database just returned, since the entries still to come lie below it and do not
    // shift.
    if (fEnumLeft > 0) {
        id = fAddOrder[--fEnumLeft];
        handle = fMap.at(id).get();
        return kOk;
    }
    // The view comes last, and only when at least two databases are open; with one it would merely
    // repeat that database.
    if (fViewToCome && GetCount() >= 2) {
        fViewToCome = false;
        id = kAllDatabases;
        handle = fAllHandle.get();
        return kOk;
    }
    fViewToCome = false;
    return kEnumEnd;
}

int CDBHDatabaseList::PrepareImportDatabase(const std::string &path, CDBHCapDatabase *&out) {
    CDBHDatabase *target = nullptr;
    // The answer is kOk even when the path is not open; out is then untouched, so the caller has
    // to look at out and not at the code.
    if (IsPathOpen(path, target) == kOk) {
        fImport->BindTarget(target);
        // The import handle is shared by all imports, so the setting of the previous one is
        // cleared.
        fImport->SetDupCheck(0);
        out = fImport.get();
    }
    return kOk;
}

int CDBHDatabaseList::GetEngineDatabase(WORD_ID id, TDBMDataBase *&db) {
    CDBHDatabase *handle = nullptr;
    // kOk promises a handle, not a database: db comes back null for an import handle that is not
    // bound.
    if (GetDatabase(id, handle) != kOk || !handle)
        return kUnknownId;
    db = handle->GetDatabase();
    return kOk;
}

int CDBHDatabaseList::IsPathOpen(const std::string &path, CDBHDatabase *&handle) {
    for (auto &[id, h] : fMap)
        if (h->IsSameFile(path)) {
            handle = h.get();
            return kOk;
        }
    return kUnknownId;
}

int CDBHDatabaseList::FindEngineDatabaseByPath(const std::string &path, TDBMDataBase *&db) {
    CDBHDatabase *handle = nullptr;
    if (IsPathOpen(path, handle) != kOk)
        return kUnknownId;
    db = handle->GetDatabase();
    return kOk;
}

WORD_ID CDBHDatabaseList::GetDatabaseIdOf(TDBMDataBase *db) {
    for (auto &[id, h] : fMap)
        if (h->GetDatabase() == db)
            return id;
    return kNoId;
}

std::string CDBHDatabaseList::GetDatabaseName(WORD_ID id, int handleName) {
    CDBHDatabase *handle = nullptr;
    if (GetDatabase(id, handle) != kOk || !handle)
        return std::string();
    TDBMString name;
    // GetName doubles each "&" for menus and tabs, so "R&D" becomes "R&&D"; the display name is
    // left plain.
    if (handleName)
        handle->GetName(name);
    else
        handle->GetDisplayName(name);
    return name;
}

int CDBHDatabaseList::CountNonTemporaryDatabases() {
    int n = 0;
    for (auto &[id, h] : fMap)
        if (h->GetType() != TDBMDataBase::kKindTemporary)
            ++n;
    return n;
}

int CDBHDatabaseList::IsTypeOpen(int type) {
    for (auto &[id, h] : fMap)
        if (h->GetType() == type)
            return 1;
    return 0;
}

// Answers the lowest unused id: with 1, 2 and 4 taken it is 3, so ids of closed databases are used
// again. It sets no upper limit itself; AddDatabase checks the count first.
void CDBHDatabaseList::FindFreeId(WORD_ID &id) {
    WORD_ID n = 1;
    while (fMap.count(n))
        ++n;
    id = n;
}

// ---- current database ----

int CDBHDatabaseList::SelectDatabase(WORD_ID id) {
    if (id == kAllDatabases) {
        fCurrent = fAllHandle.get();
        // With fViewAsCurrent off, the list selection stays on the last single database while the
        // view is current.
        if (fViewAsCurrent)
            fListCurrent = fAllHandle.get();
        return kOk;
    }
    auto it = fMap.find(id);
    if (it == fMap.end())
        return kUnknownSelect;
    fCurrent = fListCurrent = it->second.get();
    return kOk;
}

int CDBHDatabaseList::SetCurrentDatabase(WORD_ID id) {
    // Remembers the id as asked for, even a result set or the import handle, while the selection
    // below moves to the database behind it. The two can therefore differ.
    fCurrentId = id;
    if (id == kDupCheckId || id == kRetrievalId) {
        const WORD_ID owner = ResultSetOf(id)->GetDbId();
        if (owner != GetCurrentDatabaseId())
            SelectDatabase(owner);
    } else if (id == kImportId) {
        SelectDatabase(GetDatabaseId(fImport.get()));
    } else if (id != GetCurrentDatabaseId()) {
        SelectDatabase(id);
    }
    return kOk;
}

int CDBHDatabaseList::GetRecNumAt(WORD_ID id, int position, TDBMRecNum &rec, int inSortOrder) {
    // Has to come before GetDatabase, which would turn these ids into the underlying database and
    // read the position from the wrong list.
    if (id == kDupCheckId || id == kRetrievalId) {
        int n = 0;
        const int code = ResultSetOf(id)->GetRecNumAtPos(position, &n);
        // On failure rec keeps the value the caller passed in.
        if (code == 0)
            rec = static_cast<uint32_t>(n);
        return code;
    }
    if (id == kImportId)
        return fImport->GetRecNumAtPosition(static_cast<uint32_t>(position), rec, inSortOrder);
    CDBHDatabase *handle = nullptr;
    if (GetDatabase(id, handle) != kOk || !handle)
        return kUnknownId;
    return handle->GetRecNumAtPosition(static_cast<uint32_t>(position), rec, inSortOrder);
}

int CDBHDatabaseList::GetRecNumAndMemberAt(WORD_ID id, int position, TDBMRecNum &rec, WORD_ID &memberId,
                                           int inSortOrder) {
    const int code = GetRecNumAt(id, position, rec, inSortOrder);
    if (code != 0)
        return code;
    // Whether the number is split depends on the selected database, not on id, so the selection
    // must already match the id asked about.
    if (fCurrent == fAllHandle.get()) {
        // View record numbers carry the member id in the top four bits and the member's own record
        // number in the lower 28: 0x30000005 is record 5 of database 3. Four bits are also why ids
        // end at 15.
        memberId = static_cast<WORD_ID>(rec.Get() >> 28);
        rec = rec.Get() & 0x0FFFFFFFu;
    } else {
        memberId = GetCurrentDatabaseId();
    }
    return code;
}

// ---- result sets ----

CDBHRetrieval *CDBHDatabaseList::ResultSetOf(WORD_ID id) {
    if (id == kDupCheckId)
        return fDupCheck.get();
    if (id == kRetrievalId)
        return fRetrieval.get();
    return nullptr;
}

int CDBHDatabaseList::SetRetrievalDatabase(WORD_ID id) {
    TDBMDataBase *db = nullptr;
    if (GetEngineDatabase(id, db) != kOk)
        return kUnknownId;
    // The set needs both: the pointer is what ForgetHandle compares, the id is what lookups and
    // record removal go by.
    fRetrieval->SetDatabase(db);
    fRetrieval->SetDbId(id);
    return kOk;
}

int CDBHDatabaseList::ResultSetQueryA(int step, WORD_ID id) {
    if (CDBHRetrieval *rs = ResultSetOf(id))
        rs->SetCurrentStep(step);
    return 0;
}

int CDBHDatabaseList::ResultSetQueryB(int step, WORD_ID id) {
    if (CDBHRetrieval *rs = ResultSetOf(id))
        return rs->Refresh(step);
    return 0;
}

void CDBHDatabaseList::RemoveRecordFromResults(WORD_ID memberId, uint32_t recNum) {
    // The inverse of the split in GetRecNumAndMemberAt: record 7 of database 2 becomes 0x20000007.
    const uint32_t viewNumber = static_cast<uint32_t>(memberId) << 28 | (recNum & 0x0FFFFFFFu);
    for (CDBHRetrieval *rs :
         {static_cast<CDBHRetrieval *>(fRetrieval.get()), static_cast<CDBHRetrieval *>(fDupCheck.get())}) {
        CEnhancedRefList *list = rs->GetRefList();
        if (!list->IsMaterialized())
            continue;
        // A set over one database lists plain record numbers, a set over the view lists view
        // numbers; removing the wrong form could hit another member's record.
        if (rs->GetDbId() == memberId)
            list->RemoveRecord(recNum);
        else if (rs->GetDbId() == kAllDatabases)
            list->RemoveRecord(viewNumber);
    }
    CEnhancedRefList *importList = fImport->GetRefList();
    // The import list holds its target's plain record numbers, so it is matched by the id of the
    // borrowed database.
    if (importList->IsMaterialized() && memberId == GetDatabaseId(fImport.get()))
        importList->RemoveRecord(recNum);
}

// ---- reference lists by id ----

CEnhancedRefList *CDBHDatabaseList::ListOf(WORD_ID id) {
    // Result sets are asked first because they have lists of their own, which GetDatabase would
    // bypass.
    if (CDBHRetrieval *rs = ResultSetOf(id))
        return rs->GetRefList();
    if (id == kImportId)
        return fImport->GetRefList();
    CDBHDatabase *handle = nullptr;
    if (GetDatabase(id, handle) != kOk || !handle)
        return nullptr;
    return handle->GetRefList();
}

CEnhancedRefList *CDBHDatabaseList::GetRefList(WORD_ID id) {
    CEnhancedRefList *list = ListOf(id);
    if (!list || id == kDupCheckId || id == kRetrievalId || id == kImportId)
        return list;
    // Null means that the database has no explicit list and is shown in its own order;
    // GetRecordCount then falls back to the engine's count.
    return list->IsMaterialized() ? list : nullptr;
}

int CDBHDatabaseList::GetRecordCount(WORD_ID id) {
    if (CDBHRetrieval *rs = ResultSetOf(id))
        return rs->GetRefList()->GetCount();
    // An import list without entries of its own counts as 0, not as the target's whole record
    // count.
    if (id == kImportId)
        return fImport->GetRefList()->IsMaterialized() ? fImport->GetRefList()->GetCount() : 0;
    if (CEnhancedRefList *list = GetRefList(id))
        return list->GetCount();
    TDBMDataBase *db = nullptr;
    if (GetEngineDatabase(id, db) != kOk || !db)
        return 0;
    return static_cast<int>(db->GetRecordCount());
}

int CDBHDatabaseList::GetMarkedCount(WORD_ID id, int marked) {
    // Uses ListOf, not GetRefList, so that marks also work on a database whose list is not
    // materialized.
    CEnhancedRefList *list = ListOf(id);
    return list ? list->GetMarkedCount(marked) : 0;
}

int CDBHDatabaseList::IsMarked(WORD_ID id, int position) {
    CEnhancedRefList *list = ListOf(id);
    return list ? list->IsMarkedAt(position) : 0;
}

int CDBHDatabaseList::SetMark(WORD_ID id, int position, int mark) {
    CEnhancedRefList *list = ListOf(id);
    return list ? list->SetMarkAt(position, mark) : -1;
}

void CDBHDatabaseList::MarkAll(WORD_ID id, int mark) {
    if (CEnhancedRefList *list = ListOf(id))
        list->MarkAll(mark);
}

int CDBHDatabaseList::FindFirstMarked(WORD_ID id, int &position, int wanted) {
    CEnhancedRefList *list = ListOf(id);
    return list ? list->FindFirst(position, wanted) : -1;
}

int CDBHDatabaseList::FindNextMarked(WORD_ID id, int &position, int wanted) {
    CEnhancedRefList *list = ListOf(id);
    return list ? list->FindNext(position, wanted) : -1;
}

namespace {

// One of the list's record-number searches, its answer given as a record number.
int FindRecNum(CEnhancedRefList &list, int (CEnhancedRefList::*find)(int &, int), TDBMRecNum &rec,
               int wanted) {
    // The searches fill an int; it is copied to rec only on success, so a failed search leaves rec
    // alone.
    int n = 0;
    const int code = (list.*find)(n, wanted);
    if (code == 0)
        rec = static_cast<uint32_t>(n);
    return code;
}

} // namespace

int CDBHDatabaseList::FindFirstMarkedRecNum(WORD_ID id, TDBMRecNum &rec, int wanted) {
    CEnhancedRefList *list = ListOf(id);
    if (!list || !list->IsMaterialized())
        return -1;
    return FindRecNum(*list, &CEnhancedRefList::FindFirstRecNum, rec, wanted);
}

// Unlike the first search, the next one asks no materialized list: it goes on from where the
// first search, which asked it, stopped.
int CDBHDatabaseList::FindNextMarkedRecNum(WORD_ID id, TDBMRecNum &rec, int wanted) {
    CEnhancedRefList *list = ListOf(id);
    if (!list)
        return -1;
    return FindRecNum(*list, &CEnhancedRefList::FindNextRecNum, rec, wanted);
}

int CDBHDatabaseList::SortList(WORD_ID id, const int32_t *sortOrder) {
    if (CDBHRetrieval *rs = ResultSetOf(id))
        return rs->Resort(sortOrder);
    CDBHDatabase *handle = nullptr;
    if (id == kImportId)
        handle = fImport.get();
    else if (GetDatabase(id, handle) != kOk || !handle)
        return kUnknownId;
    return handle->SortList(sortOrder);
}

int CDBHDatabaseList::SortMarkedFirst(WORD_ID id) {
    if (CDBHRetrieval *rs = ResultSetOf(id))
        return rs->SortMarkedFirst();
    CDBHDatabase *handle = nullptr;
    if (id == kImportId)
        handle = fImport.get();
    else if (GetDatabase(id, handle) != kOk || !handle)
        return kUnknownId;
    return handle->SortMarkedFirst();
}

// Begin and end share this walk so that both follow the same rule: the result and import lists
// join only when materialized, the list of each open database always. The view's own list takes no
// part.
void CDBHDatabaseList::ForEachRemovingList(int (CEnhancedRefList::*step)()) {
    for (CEnhancedRefList *list : {fRetrieval->GetRefList(), fDupCheck->GetRefList(), fImport->GetRefList()})
        if (list->IsMaterialized())
            (list->*step)();
    for (auto &[id, h] : fMap)
        (h->GetRefList()->*step)();
}

int CDBHDatabaseList::BeginDeferredRemoval() {
    ForEachRemovingList(&CEnhancedRefList::BeginDeferredRemoval);
    return 1;
}

int CDBHDatabaseList::EndDeferredRemoval() {
    ForEachRemovingList(&CEnhancedRefList::EndDeferredRemoval);
    return 1;
}

int CDBHDatabaseList::ForgetCachedRecords() {
    // Record 0 tells a handle to forget whatever it has cached. Only the open databases' handles
    // are visited, and the answer is kEnumEnd although nothing failed.
    for (auto &[id, h] : fMap)
        h->InvalidateCachedRecord(0);
    return kEnumEnd;
}

// ---- default font ----

void CDBHDatabaseList::BuildFontEntry(const std::string &name, int size, RTFFontEntry *out) {
    // Remembered even while no database is open, so that AddDatabase can apply the font later.
    fFontName = name;
    fFontSize = size;
    RTFFontEntry scratch;
    RTFFontEntry &entry = out ? *out : scratch;
    // A screen font of this face: its character set comes from the installed fonts; the
    // layer has no logical-font query, so family and pitch stay "don't care".
    entry.charSet = InstalledFontCharSet(name);
    entry.family = 0;
    entry.pitch = 0;
    entry.faceName = name;
    // Also changes the program's shared default font, so calling this has an effect even when no
    // entry is asked for.
    SetSharedDefaultFont(name.c_str(), size, entry.charSet);
}

void CDBHDatabaseList::ApplyDefaultFont(TDBMDataBase *db) {
    // Until a font has been chosen, databases keep their own.
    if (!db || fFontName.empty())
        return;
    RTFFontEntry current;
    db->GetFont(db->GetDefaultFont(), current);
    // Leaves early when face and size already match, which spares the database a write; the
    // character set is not compared.
    if (current.faceName == fFontName && db->GetFontSize() == fFontSize)
        return;
    RTFFontEntry entry;
    BuildFontEntry(fFontName, fFontSize, &entry);
    const int index = db->AddFont(entry, 0);
    if (index < 0)
        return; // the write bracket could not be taken; the database keeps its font
    db->SetDefaultFont(index, 0);
    db->SetFontSize(fFontSize, 0);
}

int CDBHDatabaseList::ChangeDefaultFont(const std::string &name, int size) {
    // Must come first: ApplyDefaultFont takes no font argument and reads the name and size stored
    // here.
    BuildFontEntry(name, size, nullptr);
    for (auto &[id, h] : fMap) {
        ApplyDefaultFont(h->GetDatabase());
        // The cached reference was read with the old font in its styled texts and would otherwise
        // go on being handed out that way.
        h->ReencodeCachedReference(name, size);
    }
    return kEnumEnd;
}
