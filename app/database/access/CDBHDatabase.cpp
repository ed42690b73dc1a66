// Database handles: the forwarding wrapper, the handle with its one-record read cache,
// reference list, new-reference marking, temporary databases and new reference IDs, and
// the import handle that borrows another handle's database.
#include "database/access/CDBHDatabase.h"

#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

#include "ProductSettings.h"
#include "RTFValidChars.h"
#include "TVuzDate.h"
#include "VlFolders.h"
#include "database/access/CDBHRefList.h"
#include "database/access/CDBHResultSet.h"
#include "ProcessHook.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDefinition.h"
#include "database/model/TDBMRefIDMaker.h"
#include "database/model/TDBMSimpKey.h"

// Passes database calls to an engine behind the pointer fEngine and answers with fixed fallbacks
// when there is none. CDBHDatabase can own that engine; its reads try the one-record cache first,
// and its writes go to the engine before the cache and the reference list are brought into line.
// The list is given the address of fEngine, so it follows a change of engine. CDBHCapDatabase
// points fEngine at the engine of a target handle without owning it, so it must be bound again or
// unbound before the target drops that engine. Process-wide slots supply the engine creator, the
// ID maker, the settings sources and the temporary folder.
TDBM_IMPLEMENT_CLASS(CDBHDatabaseWrapper, TDBMDataBase)
TDBM_IMPLEMENT_CLASS(CDBHDatabase, CDBHDatabaseWrapper)
TDBM_IMPLEMENT_CLASS(CDBHCapDatabase, CDBHDatabase)

// ---- process-wide hooks ----

namespace {
// The tags are never defined and only tell slots apart: the access rights and the ref ID mode both
// hold a CDBHIntSetting and would otherwise share one. Being local to this file, they also keep
// other files from naming these slots.
struct NativeCreatorTag;
struct TempFolderTag;
struct AccessRightsTag;
struct RefIDModeTag;
struct RefIDMakerTag;
} // namespace

void SetNativeDatabaseCreator(CDBHNativeCreator creator) {
    ProcessSlot<CDBHNativeCreator, NativeCreatorTag>() = std::move(creator);
}

void SetRefIDMakerCreator(CDBHRefIDMakerCreator creator) {
    ProcessSlot<CDBHRefIDMakerCreator, RefIDMakerTag>() = std::move(creator);
}

// Without a registered creator the answer is null, which CreateTempDatabase turns into kNoEngine.
std::unique_ptr<TDBMDataBase> CreateNativeDatabase() {
    const auto &creator = ProcessSlot<CDBHNativeCreator, NativeCreatorTag>();
    return creator ? creator() : nullptr;
}

// The folder is made on first use and then kept in the slot. If it cannot be made, the slot stays
// empty, the caller gets an empty string and the next call tries again.
const std::string &GetTempDatabaseFolder() {
    std::string &folder = ProcessSlot<std::string, TempFolderTag>();
    if (folder.empty()) {
        // A folder only this user can enter: names of temporary databases cannot then be
        // guessed and taken over by someone else sharing the system temporary folder.
        std::string pattern = vl::os::TempFolder() + "vellicor-db-XXXXXX";
        // mkdtemp writes the final name over the X characters in place, so pattern holds the real
        // path afterwards.
        if (mkdtemp(pattern.data()))
            folder = pattern + "/";
    }
    return folder;
}

// The stored folder ends in a slash because file names are appended directly: "/tmp/x" becomes
// "/tmp/x/". An empty string stays empty and makes the next GetTempDatabaseFolder call create a
// new folder.
void SetTempDatabaseFolder(const std::string &folder) {
    ProcessSlot<std::string, TempFolderTag>() =
        folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

namespace {
constexpr const char *kAccessSection = "General";
constexpr const char *kAccessName = "Default Access Rights";
} // namespace

// A registered source takes precedence over the stored setting. With neither, the index is 2,
// which AccessModeFromSetting turns into exclusive read and write.
int GetDefaultAccessRights() {
    const auto &source = ProcessSlot<CDBHIntSetting, AccessRightsTag>();
    return source ? source() : vl::settings::product::GetInt(kAccessSection, kAccessName, 2);
}
// Turns the result round, so that 0 means the setting was written. Only the stored setting
// changes; while a source is registered, GetDefaultAccessRights goes on answering from that.
int SetDefaultAccessRights(int index) {
    return vl::settings::product::WriteInt(kAccessSection, kAccessName, index) ? 0 : 1;
}
int AccessModeFromSetting(int index) {
    switch (index) {
    case 0:
        return TDBMDataBase::kReadWriteShared;
    case 1:
        return TDBMDataBase::kReadOnly;
    case 2:
        return TDBMDataBase::kReadWriteExclusive;
    default:
        return kNoAccessChoice;
    }
}
int DefaultAccessMode() {
    return AccessModeFromSetting(GetDefaultAccessRights());
}
// Mode 0, the default, makes MakeReferenceID ask for a numeric ID; any other value asks for one
// made from text.
int GetRefIDMode() {
    const auto &source = ProcessSlot<CDBHIntSetting, RefIDModeTag>();
    return source ? source() : vl::settings::product::GetInt("ReferenceEdit", "Ref ID Mode", 0);
}
void SetDefaultAccessRightsSource(CDBHIntSetting source) {
    ProcessSlot<CDBHIntSetting, AccessRightsTag>() = std::move(source);
}
void SetRefIDModeSource(CDBHIntSetting source) {
    ProcessSlot<CDBHIntSetting, RefIDModeTag>() = std::move(source);
}

// ---- CDBHDatabaseWrapper ----

#define FORWARD(fallback, call)                                                                              \
    do {                                                                                                     \
        if (!fEngine)                                                                                        \
            return fallback;                                                                                 \
        return fEngine->call;                                                                                \
    } while (0)

// The macro returns on both paths, so no statement placed after it would run. The call is pasted
// in as text, so its arguments are evaluated only when there is an engine.
uint32_t CDBHDatabaseWrapper::GetRecordCount() {
    FORWARD(0u, GetRecordCount());
}
int32_t CDBHDatabaseWrapper::GetHeaderNumber() {
    FORWARD(0, GetHeaderNumber());
}
int CDBHDatabaseWrapper::GetType() const {
    FORWARD(fType, GetType());
}
int CDBHDatabaseWrapper::GetCapabilityA() const {
    FORWARD(0, GetCapabilityA());
}
int CDBHDatabaseWrapper::GetCapabilityB() const {
    FORWARD(0, GetCapabilityB());
}
// With no engine the handle counts as read-only, in line with the fallback of GetAccessMode.
int CDBHDatabaseWrapper::IsReadOnly() const {
    FORWARD(1, IsReadOnly());
}
int CDBHDatabaseWrapper::GetAccessMode() const {
    FORWARD(kReadOnly, GetAccessMode());
}
void CDBHDatabaseWrapper::ApplySortOrder(const int32_t *s) {
    if (fEngine)
        fEngine->ApplySortOrder(s);
}
// The buffer must have room for kListLineSize bytes, because that many are cleared when there is
// no engine. A null buffer is accepted in that case only as far as this method shows.
char *CDBHDatabaseWrapper::GetListLine(uint32_t recNum, char *buffer) {
    if (!fEngine) {
        if (buffer)
            std::memset(buffer, 0, kListLineSize);
        return buffer;
    }
    return fEngine->GetListLine(recNum, buffer);
}
// Answered here without the engine. The number is padded on the left to ten places, so text order
// equals number order: 7 sorts before 12, though "7" alone would sort after "12". Ten digits hold
// the largest 32-bit number, so 16 bytes are enough.
TDBMString &CDBHDatabaseWrapper::GetSortKeyText(uint32_t recNum, TDBMString &out) {
    char text[16];
    std::snprintf(text, sizeof text, "%10u", recNum);
    return out = text;
}
void CDBHDatabaseWrapper::GetStoredSortOrder(int32_t *w) {
    if (fEngine)
        fEngine->GetStoredSortOrder(w);
}
void CDBHDatabaseWrapper::SetStoredSortOrder(const int32_t *w) {
    if (fEngine)
        fEngine->SetStoredSortOrder(w);
}
int CDBHDatabaseWrapper::IsOpen() {
    FORWARD(0, IsOpen());
}
int CDBHDatabaseWrapper::Exists(TDBMString path) {
    FORWARD(0, Exists(path));
}
void CDBHDatabaseWrapper::SetPath(TDBMString path) {
    if (fEngine)
        fEngine->SetPath(path);
}
int CDBHDatabaseWrapper::Open(int mode) {
    FORWARD(kNoEngine, Open(mode));
}
int CDBHDatabaseWrapper::Close() {
    FORWARD(1, Close());
}
int CDBHDatabaseWrapper::DeleteFiles() {
    FORWARD(kNoEngine, DeleteFiles());
}
// Callers take 0 as success, so kNoEngine must never be 0.
int CDBHDatabaseWrapper::ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request,
                                       int quick) {
    FORWARD(kNoEngine, ReadReference(rec, ref, request, quick));
}
int CDBHDatabaseWrapper::ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) {
    FORWARD(kNoEngine, ReadWholeReference(rec, ref));
}
int CDBHDatabaseWrapper::AddReference(TDBMRecNum &recOut, TDBMReference &ref) {
    FORWARD(kNoEngine, AddReference(recOut, ref));
}
int CDBHDatabaseWrapper::BeginWrite() {
    FORWARD(kNoEngine, BeginWrite());
}
int CDBHDatabaseWrapper::EndWrite() {
    FORWARD(kNoEngine, EndWrite());
}
int CDBHDatabaseWrapper::BeginWriteBatch() {
    FORWARD(kNoEngine, BeginWriteBatch());
}
int CDBHDatabaseWrapper::EndWriteBatch() {
    FORWARD(kNoEngine, EndWriteBatch());
}
int CDBHDatabaseWrapper::BeginRead() {
    FORWARD(kNoEngine, BeginRead());
}
int CDBHDatabaseWrapper::EndRead() {
    FORWARD(kNoEngine, EndRead());
}
int CDBHDatabaseWrapper::UpdateReference(TDBMReference &ref) {
    FORWARD(kNoEngine, UpdateReference(ref));
}
int CDBHDatabaseWrapper::DeleteReference(TDBMRecNum &rec) {
    FORWARD(kNoEngine, DeleteReference(rec));
}
int CDBHDatabaseWrapper::UpdateReferenceForTerm(TDBMReference &ref, const TDBMBasicSimpKeyType &term,
                                                int keyKind) {
    FORWARD(kNoEngine, UpdateReferenceForTerm(ref, term, keyKind));
}
int CDBHDatabaseWrapper::GetFirstRecNum(TDBMRecNum &rec, int s) {
    FORWARD(kNoEngine, GetFirstRecNum(rec, s));
}
int CDBHDatabaseWrapper::GetNextRecNum(TDBMRecNum &rec, int s) {
    FORWARD(kNoEngine, GetNextRecNum(rec, s));
}
int CDBHDatabaseWrapper::GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int s) {
    FORWARD(kNoEngine, GetRecNumAtPosition(position, rec, s));
}
int CDBHDatabaseWrapper::HasKey(int keyKind) const {
    FORWARD(0, HasKey(keyKind));
}
TDBMSimpKey *CDBHDatabaseWrapper::GetKey(int keyKind) const {
    FORWARD(nullptr, GetKey(keyKind));
}
TDBMSimpKey *CDBHDatabaseWrapper::GetRefIDKey() const {
    FORWARD(nullptr, GetRefIDKey());
}
void CDBHDatabaseWrapper::SetKey(int keyKind, TDBMSimpKey *key) {
    if (fEngine)
        fEngine->SetKey(keyKind, key);
}
TDBMRefWordIdx *CDBHDatabaseWrapper::GetWordIndex() const {
    FORWARD(nullptr, GetWordIndex());
}
TDBMDatabaseDef *CDBHDatabaseWrapper::GetDatabaseDef() const {
    FORWARD(nullptr, GetDatabaseDef());
}
void CDBHDatabaseWrapper::SetDatabaseDef(TDBMDatabaseDef *def) {
    if (fEngine)
        fEngine->SetDatabaseDef(def);
}
TDBMString CDBHDatabaseWrapper::GetKeyLabel(int keyKind) const {
    FORWARD(TDBMString(), GetKeyLabel(keyKind));
}
int CDBHDatabaseWrapper::GetKeyTermCount(int keyKind) {
    FORWARD(0, GetKeyTermCount(keyKind));
}
int CDBHDatabaseWrapper::GetKeyTermText(int keyKind, int position, TDBMString &text, TDBMRecNum &termNumber) {
    FORWARD(kNoEngine, GetKeyTermText(keyKind, position, text, termNumber));
}
int CDBHDatabaseWrapper::FindKeyTermEqual(int keyKind, TDBMString &text, TDBMRecNum &termNumber) {
    FORWARD(kNoEngine, FindKeyTermEqual(keyKind, text, termNumber));
}
int CDBHDatabaseWrapper::FindKeyTermAtLeast(int keyKind, TDBMString &text, TDBMRecNum &termNumber) {
    FORWARD(kNoEngine, FindKeyTermAtLeast(keyKind, text, termNumber));
}
int CDBHDatabaseWrapper::GetRefTypeCount() const {
    FORWARD(35, GetRefTypeCount());
}
int CDBHDatabaseWrapper::GetRefTypeAt(int index) const {
    FORWARD(0, GetRefTypeAt(index));
}
// The engine fills a local string, and out changes only in the final assignment. GetFieldLabel and
// GetDisplayName work the same way.
TDBMString &CDBHDatabaseWrapper::GetRefTypeName(TDBMString &out, int refType) const {
    if (!fEngine)
        return out = TDBMString();
    TDBMString copy;
    fEngine->GetRefTypeName(copy, refType);
    return out = copy;
}
TDBMString &CDBHDatabaseWrapper::GetFieldLabel(TDBMString &out, int refType, int field) const {
    if (!fEngine)
        return out = TDBMString();
    TDBMString copy;
    fEngine->GetFieldLabel(copy, refType, field);
    return out = copy;
}
int CDBHDatabaseWrapper::GetFontCount() {
    FORWARD(0, GetFontCount());
}
void CDBHDatabaseWrapper::GetFont(int index, RTFFontEntry &out) {
    if (fEngine)
        fEngine->GetFont(index, out);
}
int CDBHDatabaseWrapper::AddFont(const RTFFontEntry &font, int lock) {
    FORWARD(-1, AddFont(font, lock));
}
int CDBHDatabaseWrapper::GetDefaultFont() {
    FORWARD(0, GetDefaultFont());
}
void CDBHDatabaseWrapper::SetDefaultFont(int index, int lock) {
    if (fEngine)
        fEngine->SetDefaultFont(index, lock);
}
int CDBHDatabaseWrapper::GetFontSize() {
    FORWARD(0, GetFontSize());
}
void CDBHDatabaseWrapper::SetFontSize(int points, int lock) {
    if (fEngine)
        fEngine->SetFontSize(points, lock);
}
TDBMString &CDBHDatabaseWrapper::GetDisplayName(TDBMString &out) {
    if (!fEngine)
        return out = TDBMString();
    TDBMString copy;
    fEngine->GetDisplayName(copy);
    return out = copy;
}
intptr_t CDBHDatabaseWrapper::PrepareFieldEdit(IRichEditCell &control, int field, int refType) {
    FORWARD(0, PrepareFieldEdit(control, field, refType));
}
int CDBHDatabaseWrapper::IsSamePathText(const TDBMString &path) const {
    FORWARD(0, IsSamePathText(path));
}
int CDBHDatabaseWrapper::IsSameFile(const std::string &path) const {
    FORWARD(0, IsSameFile(path));
}
int CDBHDatabaseWrapper::ScanReferenceKeywords(TDBMReference &ref) {
    FORWARD(0, ScanReferenceKeywords(ref));
}
int CDBHDatabaseWrapper::ScanFieldKeywords(TDBMBaseRefFieldType &value, TDBMRepeatingSimpKeyType *&keywords) {
    FORWARD(0, ScanFieldKeywords(value, keywords));
}
int CDBHDatabaseWrapper::SortKeywordField(TDBMReference &ref) {
    FORWARD(0, SortKeywordField(ref));
}
int CDBHDatabaseWrapper::GetId() const {
    FORWARD(fId, GetId());
}
void CDBHDatabaseWrapper::SetId(int id) {
    if (fEngine)
        fEngine->SetId(id);
}
TDBMChangeLogMgr *CDBHDatabaseWrapper::GetChangeLogMgr() const {
    FORWARD(nullptr, GetChangeLogMgr());
}
// The fallback is a member because a reference is returned; a temporary string would be gone
// before the caller could read it.
const std::string &CDBHDatabaseWrapper::GetPathString() const {
    FORWARD(fPath, GetPathString());
}
void CDBHDatabaseWrapper::SetReferenceFont(TDBMReference &ref, const char *faceName, int points) {
    if (fEngine)
        fEngine->SetReferenceFont(ref, faceName, points);
}

#undef FORWARD

// ---- CDBHDatabase ----

CDBHDatabase::CDBHDatabase() {
    // Reset also creates fList, which the other methods use without a null check.
    Reset();
}

CDBHDatabase::~CDBHDatabase() {
    DropOwnedEngine();
}

// Only an engine held in fOwnedEngine is closed and destroyed. A borrowed one behind fEngine is
// left alone.
void CDBHDatabase::DropOwnedEngine() {
    if (!fOwnedEngine)
        return;
    // Cleared before the engine is destroyed, so that fEngine never points at a deleted object. A
    // pointer to some other engine stays.
    if (fEngine == fOwnedEngine.get())
        fEngine = nullptr;
    if (fOwnedEngine->IsOpen())
        fOwnedEngine->Close();
    fOwnedEngine.reset();
}

// Destroys the previous list, so list pointers taken earlier end here. The returned pointer
// belongs to the handle.
CEnhancedRefList *CDBHDatabase::Reset() {
    DropOwnedEngine();
    fInList = 0;
    fEngine = nullptr;
    fCachedRec = 0;
    fWholeCache = 0;
    fCachedQuick = 0;
    fMarkNew = 0;
    // The list receives the address of the pointer, not its present value, so a later SetDatabase
    // reaches it without a new list.
    fList = std::make_unique<CEnhancedRefList>(&fEngine);
    return fList.get();
}

// Takes ownership; null is allowed and leaves the handle without an engine. The reference list is
// not rebuilt here.
int CDBHDatabase::SetDatabase(std::unique_ptr<TDBMDataBase> db) {
    DropOwnedEngine();
    fOwnedEngine = std::move(db);
    fEngine = fOwnedEngine.get();
    // Record numbers are meaningful only within one engine. Without this, record 5 of the new
    // database could be answered with record 5 of the old one.
    fCachedRec = 0;
    return 1;
}

// Hands the engine to the caller without closing it. Later calls on this handle get the fallbacks
// until another engine is set.
std::unique_ptr<TDBMDataBase> CDBHDatabase::ReleaseDatabase() {
    assert(!fOwnedEngine || fEngine == fOwnedEngine.get());
    fEngine = nullptr;
    fCachedRec = 0;
    return std::move(fOwnedEngine);
}

int CDBHDatabase::ReadWholeReference(TDBMRecNum &rec, TDBMReference &ref) {
    // Number 0 marks an empty cache and so must never match. A cached partial read does not answer
    // a whole read either.
    if (rec.Get() != 0 && rec.Get() == fCachedRec.Get() && fWholeCache) {
        ref.Assign(fCachedRef);
        return 0;
    }
    const int code = CDBHDatabaseWrapper::ReadWholeReference(rec, ref);
    if (code != 0) {
        // A failed read must not come back later as a success from the cache.
        InvalidateCachedRecord(rec.Get());
        return code;
    }
    fCachedRef.Assign(ref);
    // The number is taken after the call, because the engine gets rec by non-const reference and
    // may change it.
    fCachedRec = rec;
    fWholeCache = 1;
    fCachedQuick = 0; // a whole read is a read of every field with the quick flag clear
    return code;
}

int CDBHDatabase::ReadReference(TDBMRecNum &rec, TDBMReference &ref, const TDBMRefRequest &request,
                                int quick) {
    // After a whole read, any request with quick 0 is answered from the cache, while quick 1 goes
    // to the engine. After a partial read the request must be covered both ways, that is, ask for
    // the same fields: a wider cached copy would hand back fields nobody requested.
    if (rec.Get() != 0 && rec.Get() == fCachedRec.Get() && quick == fCachedQuick &&
        (fWholeCache || (request.IsCoveredBy(fCachedRequest) && fCachedRequest.IsCoveredBy(request)))) {
        ref.Assign(fCachedRef);
        return 0;
    }
    const int code = CDBHDatabaseWrapper::ReadReference(rec, ref, request, quick);
    if (code != 0) {
        InvalidateCachedRecord(rec.Get());
        return code;
    }
    fCachedRef.Assign(ref);
    // This partial read replaces whatever was cached, even a whole copy of the same record, so the
    // next whole read goes to the engine again.
    fWholeCache = 0;
    fCachedRequest.Assign(request);
    fCachedRec = rec;
    fCachedQuick = quick;
    return code;
}

// The engine comes first, since it supplies the record number the list needs. Once the record is
// stored the answer is success, even if no position for its mark is found.
int CDBHDatabase::AddReference(TDBMRecNum &recOut, TDBMReference &ref) {
    const int code = CDBHDatabaseWrapper::AddReference(recOut, ref);
    if (code != 0)
        return code;
    // This call is virtual: the import handle accepts new records as soon as its list has a store,
    // while this class also wants the list materialized.
    if (ListTakesNewRecords()) {
        fList->AddRecord(recOut.Get(), fMarkNew, 1);
    } else if (fMarkNew) {
        int position = 0;
        if (FindRecordPosition(recOut.Get(), position) == 0)
            fList->SetMarkAt(position, 1);
    }
    return code;
}

int CDBHDatabase::UpdateReference(TDBMReference &ref) {
    const int code = CDBHDatabaseWrapper::UpdateReference(ref);
    if (code != 0) {
        // What the engine holds now is not known: the cached copy may be stale.
        InvalidateCachedRecord(ref.GetRecNum().Get());
        return code;
    }
    // A reference without a number would match an empty cache, as both are 0, so 0 is ruled out
    // first.
    if (ref.GetRecNum().Get() != 0 && ref.GetRecNum().Get() == fCachedRec.Get())
        fCachedRef.Assign(ref);
    // The base condition of ListTakesNewRecords is written out here, so the looser version of the
    // import handle does not apply to updates.
    if (fList->HasStore() && fList->IsMaterialized())
        fList->RefreshEntryText(ref.GetRecNum().Get());
    return code;
}

// Cache and list change only after the engine has deleted the record; after a failure both still
// show it.
int CDBHDatabase::DeleteReference(TDBMRecNum &rec) {
    const int code = CDBHDatabaseWrapper::DeleteReference(rec);
    if (code == 0) {
        InvalidateCachedRecord(rec.Get());
        fList->RemoveRecord(rec.Get());
    }
    return code;
}

// A materialized list decides the position by itself, and inSortOrder is then ignored. Whatever
// error the list gives becomes -1, with rec unchanged.
int CDBHDatabase::GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int inSortOrder) {
    if (fList->IsMaterialized()) {
        int n = 0;
        if (fList->GetRecNum(static_cast<int>(position), &n) != 0)
            return -1;
        rec = static_cast<uint32_t>(n);
        return 0;
    }
    return CDBHDatabaseWrapper::GetRecNumAtPosition(position, rec, inSortOrder);
}

// Each ampersand is doubled, so "R&D" becomes "R&&D". Windows menus and labels draw the pair as
// one ampersand instead of taking it as a shortcut mark.
TDBMString &CDBHDatabase::GetName(TDBMString &out) {
    TDBMString name;
    GetDisplayName(name);
    std::string doubled;
    for (char c : name) {
        doubled += c;
        if (c == '&')
            doubled += '&';
    }
    return out = doubled;
}

// Both paths meet at EndProgress, which gets the state BeginProgress returned; an early return in
// between would skip it. A list that is not materialized is built first and sorted by text only if
// that succeeded.
int CDBHDatabase::SortList(const int32_t *sortOrder) {
    const int previous = fList->BeginProgress();
    int answer;
    if (fList->IsMaterialized()) {
        answer = fList->Resort(sortOrder);
    } else {
        answer = fList->Rebuild(sortOrder, 0);
        if (answer == 0)
            fList->SortByText();
    }
    fList->EndProgress(previous);
    return answer;
}

int CDBHDatabase::SortMarkedFirst() {
    const int previous = fList->BeginProgress();
    if (!fList->IsMaterialized())
        fList->Rebuild(nullptr, 0);
    const int answer = fList->SortMarkedFirst();
    fList->EndProgress(previous);
    return answer;
}

// The earlier flag is returned so that a caller can restore it: after a 0 it calls
// ClearMarkNewReferences when done, after a 1 it leaves marking on.
int CDBHDatabase::SetMarkNewReferences() {
    const int previous = fMarkNew;
    fMarkNew = 1;
    return previous;
}

int CDBHDatabase::ClearMarkNewReferences() {
    const int previous = fMarkNew;
    fMarkNew = 0;
    return previous;
}

// Gives 0 and a position counted from 0, or -1 with no match. Without a materialized list it walks
// the engine in sorted order, which takes time in proportion to the position: for records 5, 9 and
// 12, looking for 12 gives 2 after three steps.
int CDBHDatabase::FindRecordPosition(uint32_t n, int &position) {
    if (fList->IsMaterialized()) {
        return fList->FindPos(n, position) == 0 ? 0 : -1;
    }
    if (!fEngine)
        return -1;
    // The bracket object lives until the method returns, so it spans the whole walk, including the
    // early return on a match.
    TDBMReadBracket read(*fEngine);
    if (!read.IsOpen())
        return -1;
    TDBMRecNum rec;
    int pos = 0;
    for (int code = fEngine->GetFirstRecNum(rec, 1); code == 0; code = fEngine->GetNextRecNum(rec, 1), ++pos)
        if (rec.Get() == n) {
            position = pos;
            return 0;
        }
    return -1;
}

// Passing 0 drops whatever record is cached; another number drops the cache only if it holds that
// record.
void CDBHDatabase::InvalidateCachedRecord(uint32_t n) {
    if (n == 0 || n == fCachedRec.Get())
        fCachedRec = 0;
}

// If no engine can be created, the handle keeps its present database. The later failures, a
// missing folder or a failed Create, leave it with none.
int CDBHDatabase::CreateTempDatabase(const char *name) {
    std::unique_ptr<TDBMDataBase> db = CreateNativeDatabase();
    if (!db)
        return kNoEngine;
    // A given name is used as the full path, without the temporary folder and without a check for
    // an existing database.
    if (name && *name) {
        db->SetPath(TDBMString(name));
    } else {
        const std::string &folder = GetTempDatabaseFolder();
        if (folder.empty()) {
            SetDatabase(nullptr);
            return kNoEngine;
        }
        // Takes the first free number: if 1 and 2 exist, the new database gets 3.
        for (unsigned n = 1;; ++n) {
            const std::string path = folder + " Temp DB " + std::to_string(n);
            if (!db->Exists(TDBMString(path))) {
                db->SetPath(TDBMString(path));
                break;
            }
        }
    }
    const int code = db->Create(DefaultAccessMode());
    if (code != 0) {
        db->Close();
        SetDatabase(nullptr);
        return code;
    }
    // The engine is handed over only after Create succeeded, so a database that failed to come
    // into being never serves the handle.
    SetDatabase(std::move(db));
    return 0;
}

// Builds the text part of an ID from the first author: "Smith, John" gives "SMITH" if the field
// allows these letters. A missing author field, one of another type, an empty first term or a text
// with no allowed characters gives "ANON".
TDBMString CDBHDatabase::MakeIDBaseText(const TDBMReference &ref) const {
    std::string base = "ANON";
    const auto *authors =
        dynamic_cast<const TDBMRepeatingSimpKeyType *>(ref.GetField(TDBMReference::kFieldAuthors));
    const TDBMBasicSimpKeyType *first = authors ? authors->GetTerm(0) : nullptr;
    if (!first || first->IsEmpty() || first->GetText().empty())
        return TDBMString(base);
    TDBMString plain;
    first->GetText().GetPlainText(plain, 1, 0);
    // Without a comma find gives npos, and substr then takes the whole name.
    std::string text = plain.substr(0, plain.find(','));
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Keep only what the reference-ID field of the generic type allows, set by set.
    const TDBMDatabaseDef *def = GetDatabaseDef();
    const TDBMRefDefType *generic = def ? def->GetRefType(kGenericType) : nullptr;
    const TDBMFieldDefType *idField = generic ? generic->GetField(TDBMReference::kFieldRefID) : nullptr;
    const CRTFValidChars *valid = idField ? idField->GetCharSet() : nullptr;
    if (valid) {
        // Each set filters what the one before it left, so a character must be in all of them.
        // With A-Z and 0-9 in one set and only A-Z in the next, "O'BRIEN2" becomes "OBRIEN2" and
        // then "OBRIEN".
        for (int i = 0; i < valid->GetCount(); ++i) {
            CSetOfChar set;
            int kind = -1;
            std::optional<std::string> face;
            valid->GetEntry(i, &set, &kind, &face);
            std::string kept;
            for (char c : text)
                if (set.Contains(c))
                    kept += c;
            text = kept;
        }
    }
    // The limit is applied after filtering, so dropped characters do not use up any of the 229
    // bytes.
    if (text.size() > 229)
        text.resize(229);
    return TDBMString(text.empty() ? base : text);
}

// Uses the ID key itself if it is a maker, otherwise wraps it with the registered creator. With
// neither, the answer is kNotSupported and out is not touched.
int CDBHDatabase::MakeReferenceID(TDBMReference &ref, TDBMBasicSimpKeyType &out) {
    TDBMSimpKey *key = GetRefIDKey();
    auto *maker = dynamic_cast<CDBHRefIDMaker *>(key);
    // Owns a maker created below until the method returns; maker itself is only a borrowed
    // pointer.
    std::unique_ptr<CDBHRefIDMaker> made;
    const auto &makerCreator = ProcessSlot<CDBHRefIDMakerCreator, RefIDMakerTag>();
    if (!maker && key && makerCreator) {
        made = makerCreator(key);
        maker = made.get();
    }
    if (!maker)
        return kNotSupported;
    if (GetRefIDMode() == 0)
        return maker->MakeNumericID(out);
    return maker->MakeTextID(ReferenceIDYearText(ref), MakeIDBaseText(ref), out);
}

// Changes only the cached copy, so that a read answered from the cache shows the new font. An
// empty cache needs nothing.
void CDBHDatabase::ReencodeCachedReference(const std::string &faceName, int points) {
    if (fCachedRec.Get() != 0)
        SetReferenceFont(fCachedRef, faceName.c_str(), points);
}

// The notice does not say which record changed, so any cached one is dropped. It counts whether it
// names the engine or this handle; null and other databases are ignored.
void CDBHDatabase::OnDatabaseChanged(TDBMDataBase *db) {
    if (db && (db == fEngine || db == this))
        InvalidateCachedRecord(0);
}

// ---- CDBHCapDatabase ----

CDBHCapDatabase::CDBHCapDatabase() {
    fList->ReserveForCount(CEnhancedRefList::kStoreStep, nullptr);
}

CDBHCapDatabase::~CDBHCapDatabase() {
    Unbind();
}

// The list is emptied but not replaced, so pointers to it stay valid, unlike after
// CDBHDatabase::Reset.
void CDBHCapDatabase::Unbind() {
    fEngine = nullptr; // borrowed: never closed or deleted here
    fTargetList = nullptr;
    fCachedRec = 0;
    fList->Reset();
}

// Takes the list and engine the target has at this moment. If the target is reset or given another
// engine, both pointers are out of date and BindTarget must be called again.
void CDBHCapDatabase::BindTarget(CDBHDatabase *target) {
    if (!target) {
        Unbind();
        return;
    }
    fTargetList = target->GetRefList();
    fEngine = target->GetDatabase();
    fCachedRec = 0;
}

// Starts a new import list without telling the engine. With fKeep set and entries present, the
// list is kept and the next records are added to it.
int CDBHCapDatabase::BeginWrite() {
    if (!(fKeep && fList->GetCount() > 0))
        fList->Reset();
    fList->SetSortSpec(nullptr);
    return 0;
}

// Keeping the list is good for one write only: unless fKeep is set again, the next BeginWrite
// starts empty.
int CDBHCapDatabase::EndWrite() {
    fKeep = 0;
    return 0;
}

int CDBHCapDatabase::AddReference(TDBMRecNum &recOut, TDBMReference &ref) {
    const int code = CDBHDatabase::AddReference(recOut, ref);
    if (code != 0)
        return code;
    // Only a materialized target list needs the new record. Otherwise the target looks up
    // positions in the engine, which already holds it.
    if (fTargetList && fTargetList->IsMaterialized())
        fTargetList->AddRecord(recOut.Get(), 0, 1);
    if (fDupCheck && fDupResults) {
        uint32_t n = recOut.Get();
        TDBMDataBase *owner = fDupResults->GetDatabase();
        // When the results cover all databases, the database id goes into the top four bits and
        // the record number into the lower 28: id 3 and record 5 give 0x30000005. This leaves room
        // for ids up to 15.
        if (owner && owner->GetType() == kKindAllDatabases && fEngine)
            n = static_cast<uint32_t>(fEngine->GetId()) << 28 | (n & 0x0FFFFFFFu);
        fDupResults->AddHit(n);
    }
    return code;
}

// Positions count within the import list alone. There is no fallback to the engine, the sort
// argument is ignored and the list's own error code is returned.
int CDBHCapDatabase::GetRecNumAtPosition(uint32_t position, TDBMRecNum &rec, int) {
    int n = 0;
    const int code = fList->GetRecNum(static_cast<int>(position), &n);
    if (code == 0)
        rec = static_cast<uint32_t>(n);
    return code;
}

int CDBHCapDatabase::GetListRecNum(int position, int *recnum) {
    return fList->GetRecNum(position, recnum);
}

int CDBHCapDatabase::HasEntries() const {
    return fList->GetCount() > 0;
}

bool CDBHDatabase::ListTakesNewRecords() const {
    return fList->HasStore() && fList->IsMaterialized();
}

// An import records its additions even before the list is materialized, so that GetListRecNum and
// HasEntries can answer from it.
bool CDBHCapDatabase::ListTakesNewRecords() const {
    return fList->HasStore();
}
