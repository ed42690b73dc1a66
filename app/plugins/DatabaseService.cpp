// The database service, the database objects and the registry of the engines they use.
#include "plugins/DatabaseService.h"

#include "AutomationHost.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseKinds.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMFieldValues.h"
#include "plugins/DatabaseList.h"
#include "plugins/RecordService.h"
#include "plugins/ServiceXml.h"

#include <strings.h>
#include <sys/stat.h>

#include <map>

namespace KWServices {

namespace {

std::function<void(uint16_t)> &Closer() {
    static std::function<void(uint16_t)> closer;
    return closer;
}

// Engines in use by database objects: how many objects use each, the handle they share, and
// what the last Close does.
class CServiceDatabaseRegistry : public IDatabaseEventClient {
public:
    struct Entry {
        CDBHDatabase *handle = nullptr;
        std::unique_ptr<CDBHDatabase> owned; // a database only the services have open
        int uses = 0;
        bool closeInProgram = false; // the services opened it in the program's windows
    };

    // Counts one more use of the handle's engine; the registry takes an owned handle.
    CDBHDatabase *Acquire(CDBHDatabase *handle, std::unique_ptr<CDBHDatabase> owned, bool closeInProgram) {
        CDBHDatabase *h = owned ? owned.get() : handle;
        Entry &e = m_entries[h->GetDatabase()];
        if (!e.handle) {
            e.handle = h;
            e.owned = std::move(owned);
        }
        e.closeInProgram = e.closeInProgram || closeInProgram;
        ++e.uses;
        return e.handle;
    }

    void Release(TDBMDataBase *engine) {
        auto it = m_entries.find(engine);
        if (it == m_entries.end() || --it->second.uses > 0)
            return;
        Entry entry = std::move(it->second);
        m_entries.erase(it);
        if (entry.owned) {
            entry.owned.reset(); // closes and deletes the engine
            return;
        }
        if (!entry.closeInProgram)
            return;
        CDBHDatabaseList *list = ProgramDatabaseList();
        uint16_t id = list ? list->GetDatabaseIdOf(engine) : CDBHDatabaseList::kNoId;
        if (id != CDBHDatabaseList::kNoId)
            CloseProgramDatabase(id);
    }

    // A database the services opened themselves, by its file.
    CDBHDatabase *FindOwned(const std::string &path, int kind) {
        for (auto &[engine, e] : m_entries)
            if (e.owned && engine->GetType() == kind && engine->IsSameFile(path))
                return e.handle;
        return nullptr;
    }

    int Uses(const TDBMDataBase *engine) const {
        auto it = m_entries.find(const_cast<TDBMDataBase *>(engine));
        return it == m_entries.end() ? 0 : it->second.uses;
    }

    // The program closed a database the objects shared with it: forget it.
    void OnDatabaseClosed(TDBMDataBase *db) override {
        auto it = m_entries.find(db);
        if (it != m_entries.end() && !it->second.owned)
            m_entries.erase(it);
    }

private:
    std::map<TDBMDataBase *, Entry> m_entries;
};

CServiceDatabaseRegistry &Registry() {
    static CServiceDatabaseRegistry registry;
    return registry;
}

bool FileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Holds `next` in `held` in place of what it held: the new one retained, the old released.
template <class Callback> void HoldCallback(Callback *&held, Callback *next) {
    if (next)
        next->Retain();
    if (held)
        held->Release();
    held = next;
}

} // namespace

void SetServiceDatabaseCloser(std::function<void(uint16_t id)> closer) {
    Closer() = std::move(closer);
}

void CloseProgramDatabase(uint16_t id) {
    if (Closer()) {
        Closer()(id);
        return;
    }
    if (CDBHDatabaseList *list = ProgramDatabaseList())
        list->RemoveDatabase(id);
}

CDBHDatabaseList *ProgramDatabaseList() {
    IAutomationHost *host = GetAutomationHost();
    return host ? host->GetDatabaseList() : nullptr;
}

int ServiceDatabaseUses(const TDBMDataBase *engine) {
    return Registry().Uses(engine);
}

// ---- database objects ----

IDatabaseImp::IDatabaseImp(int pluginNumber, CDBHDatabase *handle)
    : m_pluginNumber(pluginNumber), m_handle(handle), m_engine(handle ? handle->GetDatabase() : nullptr) {}

IDatabaseImp::~IDatabaseImp() {
    if (m_handle)
        Close();
    if (m_callback)
        m_callback->Release();
}

IDatabase *NewProgramDatabaseObject(int pluginNumber, CDBHDatabase *handle) {
    CDBHDatabase *h = Registry().Acquire(handle, nullptr, false);
    return new Kestrelwood::CBaseObject<IDatabaseImp>(pluginNumber, h);
}

CDBHDatabase &IDatabaseImp::Handle() const {
    Require(m_handle && m_handle->GetDatabase());
    return *m_handle;
}

std::string IDatabaseImp::MakeRecordId(uint32_t recNum) const {
    TDBMString name;
    Handle().GetDisplayName(name);
    return MakeRecordIdXml(name, recNum);
}

uint32_t IDatabaseImp::RecordOfId(const char *id) const {
    Require(id != nullptr);
    TDBMString own;
    Handle().GetDisplayName(own);
    bool mismatch = false;
    uint32_t recNum = 0;
    int rc = ParseRecordIdXml(id, recNum, [&](const std::string &name) {
        mismatch = !RecordIdNamesDatabase(name, own);
        return -1;
    });
    Require(rc == kServiceOk && !mismatch);
    return recNum & 0x0FFFFFFFu;
}

void IDatabaseImp::Close() {
    RunService([&] {
        if (!m_handle)
            return;
        CServiceOperationGuard op(m_pluginNumber, kOpCloseDatabase);
        TDBMDataBase *engine = m_engine;
        m_handle = nullptr;
        m_engine = nullptr;
        Registry().Release(engine);
    });
}

ServiceErrorCodes IDatabaseImp::GetReferenceTypes(IReferenceTypes **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        Require(Handle().GetDatabaseDef() != nullptr);
        SetOut<IReferenceTypes>(out, new Kestrelwood::CBaseObject<IReferenceTypesImp>(this));
    });
}

int IDatabaseImp::GetRecordCount(ServiceErrorCodes *status) {
    return RunServiceCount(status, [&] {
        TDBMReadBracket read(Handle());
        Require(read.IsOpen());
        return int(Handle().GetRecordCount());
    });
}

ServiceErrorCodes IDatabaseImp::GetAllRecords(IRecordList **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        CDBHDatabase &db = Handle();
        auto *list = new Kestrelwood::CBaseObject<IRecordListImp>(this);
        CServiceHold hold(list);
        TDBMReadBracket read(db);
        Require(read.IsOpen());
        TDBMRecNum rec;
        for (int rc = db.GetFirstRecNum(rec, 1); rc == 0; rc = db.GetNextRecNum(rec, 1))
            list->Numbers().push_back(rec.Get());
        SetOut<IRecordList>(out, list);
    });
}

ServiceErrorCodes IDatabaseImp::NewRecord(IRecord **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        Handle();
        SetOut<IRecord>(out, new Kestrelwood::CBaseObject<IRecordImp>(this));
    });
}

namespace {

// A record added without a Ref ID gets one as a reference typed in the program does (numeric
// or from author and year, by the "Ref ID Mode" setting). A database whose kind makes no IDs
// stores the record as it is.
void GiveRefIdWhenMissing(CDBHDatabase &db, TDBMReference &ref) {
    if (auto *given = dynamic_cast<TDBMRefLabelType *>(ref.GetField(2))) {
        TDBMString plain;
        given->GetText().GetPlainText(plain, 1, 0);
        if (!plain.empty())
            return;
    }
    TDBMBasicSimpKeyType made;
    if (db.MakeReferenceID(ref, made) != 0)
        return;
    auto label = std::make_unique<TDBMRefLabelType>();
    label->SetText(made.GetText());
    ref.SetField(2, std::move(label));
}

} // namespace

ServiceErrorCodes IDatabaseImp::AddRecord(IRecord *record, IString **id) {
    if (!record || !id)
        return kServiceGeneric;
    return RunService(
        [&] {
            CServiceOperationGuard op(m_pluginNumber, kOpAddRecord);
            auto *r = static_cast<IRecordImp *>(record);
            Require(&r->Database() == this);
            CDBHDatabase &db = Handle();
            TDBMWriteBracket write(db);
            Require(write.IsOpen());
            GiveRefIdWhenMissing(db, r->Reference());
            TDBMRecNum rec;
            ThrowServiceError(db.AddReference(rec, r->Reference()));
            ThrowServiceError(write.End());
            r->Reference().GetRecNum() = rec;
            SetOut<IString>(id, NewServiceString(MakeRecordId(rec.Get())));
        },
        kServiceRecordLocked);
}

ServiceErrorCodes IDatabaseImp::ReadRecord(const char *id, IRecord **out) {
    if (!out || !id)
        return kServiceGeneric;
    return RunService([&] {
        CDBHDatabase &db = Handle();
        uint32_t recNum = RecordOfId(id);
        auto *record = new Kestrelwood::CBaseObject<IRecordImp>(this);
        CServiceHold hold(record);
        TDBMReadBracket read(db);
        Require(read.IsOpen());
        TDBMRecNum rec(recNum);
        ThrowServiceError(db.ReadWholeReference(rec, record->Reference()));
        record->Reference().GetRecNum() = rec;
        SetOut<IRecord>(out, record);
    });
}

ServiceErrorCodes IDatabaseImp::WriteRecord(IRecord *record) {
    if (!record)
        return kServiceGeneric;
    return RunService(
        [&] {
            CServiceOperationGuard op(m_pluginNumber, kOpRewriteRecord);
            auto *r = static_cast<IRecordImp *>(record);
            Require(&r->Database() == this && r->Reference().GetRecNum().Get() != 0);
            CDBHDatabase &db = Handle();
            TDBMWriteBracket write(db);
            Require(write.IsOpen());
            ThrowServiceError(db.UpdateReference(r->Reference()));
            ThrowServiceError(write.End());
        },
        kServiceRecordLocked);
}

ServiceErrorCodes IDatabaseImp::DeleteRecord(const char *id) {
    if (!id)
        return kServiceGeneric;
    return RunService([&] {
        CServiceOperationGuard op(m_pluginNumber, kOpDeleteRecord);
        CDBHDatabase &db = Handle();
        TDBMRecNum rec(RecordOfId(id));
        TDBMWriteBracket write(db);
        Require(write.IsOpen());
        ThrowServiceError(db.DeleteReference(rec));
        ThrowServiceError(write.End());
    });
}

ServiceErrorCodes IDatabaseImp::Reserved1(void *, int *out) {
    if (out)
        *out = -1;
    return kServiceGeneric;
}

ServiceErrorCodes IDatabaseImp::Reserved2(void *, int *out) {
    if (out)
        *out = 0;
    return kServiceGeneric;
}

ServiceErrorCodes IDatabaseImp::GetPath(IString **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] { SetOut<IString>(out, NewServiceString(Handle().GetPathString())); });
}

ServiceErrorCodes IDatabaseImp::GetAccessMode(int *out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] { *out = Handle().GetAccessMode() - 1; });
}

ServiceErrorCodes IDatabaseImp::IsForeignFormat(bool *out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] { *out = Handle().GetType() != TDBMDataBase::kKindNative; });
}

void IDatabaseImp::SetNotifyCallback(IDatabaseNotifyCallback *callback) {
    HoldCallback(m_callback, callback);
}

bool IDatabaseImp::Concerns(TDBMDataBase *db) const {
    return db && m_engine && (db == m_engine || db == m_handle);
}

void IDatabaseImp::OnDatabaseClosed(TDBMDataBase *db) {
    if (!Concerns(db))
        return;
    // The program closed it under this object: nothing to release any more.
    m_handle = nullptr;
    m_engine = nullptr;
    if (!m_callback)
        return;
    CServiceHold hold(this);
    m_callback->OnDatabaseClosed(this, GetCurrentServiceOperation(kOpCloseDatabase) == m_pluginNumber);
}

void IDatabaseImp::NotifyRecord(int kind, TDBMReference *ref) {
    if (!m_callback || !ref)
        return;
    CServiceHold hold(this);
    std::string id = MakeRecordId(ref->GetRecNum().Get());
    bool own = GetCurrentServiceOperation(kind) == m_pluginNumber;
    IDatabaseNotifyCallback *callback = m_callback;
    CServiceHold holdCallback(callback);
    switch (kind) {
    case kOpAddRecord:
        callback->OnRecordAdded(this, id.c_str(), own);
        break;
    case kOpRewriteRecord:
        callback->OnRecordChanged(this, id.c_str(), own);
        break;
    default:
        callback->OnRecordDeleted(this, id.c_str(), own);
    }
}

void IDatabaseImp::OnReferenceAdded(TDBMDataBase *db, TDBMReference *ref) {
    if (Concerns(db))
        NotifyRecord(kOpAddRecord, ref);
}

void IDatabaseImp::OnReferenceUpdated(TDBMDataBase *db, TDBMReference *, TDBMReference *after) {
    if (Concerns(db))
        NotifyRecord(kOpRewriteRecord, after);
}

void IDatabaseImp::OnReferenceDeleted(TDBMDataBase *db, TDBMReference *ref) {
    if (Concerns(db))
        NotifyRecord(kOpDeleteRecord, ref);
}

// ---- the service ----

IDatabaseServiceImp::~IDatabaseServiceImp() {
    if (m_callback)
        m_callback->Release();
}

IDatabase *IDatabaseServiceImp::Open(const std::string &path, int flags) {
    NormalizedDatabasePath n = NormalizeDatabasePath(path);
    Require(n.kind == TDBMDataBase::kKindNative || n.kind == TDBMDataBase::kKindQuiverly ||
            n.kind == TDBMDataBase::kKindTandrel);
    CDBHDatabaseList *list = ProgramDatabaseList();
    CDBHDatabase *programHandle = nullptr;
    bool wasOpen =
        list && list->IsDatabaseOpen(n.path, n.kind) && list->IsPathOpen(n.path, programHandle) == 0;
    if (!(flags & 1)) {
        IAutomationHost *host = GetAutomationHost();
        Require(host && list);
        if (!wasOpen)
            Require(host->OpenDatabaseFile(n.path, n.kind) == 0 &&
                    list->IsPathOpen(n.path, programHandle) == 0);
    }
    CDBHDatabase *handle = nullptr;
    if (programHandle) {
        // One engine per file: the program's serves the plug-in as well.
        handle = Registry().Acquire(programHandle, nullptr, !wasOpen);
    } else if (CDBHDatabase *shared = Registry().FindOwned(n.path, n.kind)) {
        handle = Registry().Acquire(shared, nullptr, false);
    } else {
        std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(n.kind);
        Require(db != nullptr);
        Require(db->Exists(TDBMString(n.path)) == 1);
        db->SetPath(TDBMString(n.path));
        Require(db->Open(TDBMDataBase::kAccessAsAllowed) == 0);
        auto owned = std::make_unique<CDBHDatabase>();
        owned->SetDatabase(std::move(db));
        handle = Registry().Acquire(nullptr, std::move(owned), false);
    }
    return new Kestrelwood::CBaseObject<IDatabaseImp>(m_pluginNumber, handle);
}

ServiceErrorCodes IDatabaseServiceImp::OpenDatabase(const char *path, int flags, IDatabase **out) {
    if (!path || !out)
        return kServiceGeneric;
    return RunService([&] {
        CServiceOperationGuard op(m_pluginNumber, kOpOpenDatabase);
        SetOut<IDatabase>(out, Open(path, flags));
    });
}

ServiceErrorCodes IDatabaseServiceImp::CreateDatabase(const char *path, int flags, IDatabase **out) {
    if (!path || !out)
        return kServiceGeneric;
    return RunService([&] {
        CServiceOperationGuard op(m_pluginNumber, kOpOpenDatabase);
        NormalizedDatabasePath n = NormalizeDatabasePath(path);
        Require(n.kind == TDBMDataBase::kKindNative);
        // Never over an existing database: its references would be lost.
        Require(!FileExists(n.path + ".vld") && !FileExists(n.path + ".vlx"));
        {
            std::unique_ptr<TDBMDataBase> db = CreateDatabaseOfKind(n.kind);
            Require(db != nullptr);
            db->SetPath(TDBMString(n.path));
            Require(db->Create(TDBMDataBase::kAccessAsAllowed) == 0);
            db->Close();
        }
        SetOut<IDatabase>(out, Open(n.path, flags));
    });
}

ServiceErrorCodes IDatabaseServiceImp::NewDatabaseList(IDatabaseList **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] { SetOut<IDatabaseList>(out, MakeDatabaseList()); });
}

ServiceErrorCodes IDatabaseServiceImp::GetActiveDatabase(IDatabase **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        CDBHDatabaseList *list = ProgramDatabaseList();
        CDBHDatabase *current = list ? list->GetCurrentDatabase() : nullptr;
        if (!current || !current->GetDatabase()) {
            SetOut<IDatabase>(out, nullptr);
            return;
        }
        SetOut<IDatabase>(out, NewProgramDatabaseObject(m_pluginNumber, current));
    });
}

ServiceErrorCodes IDatabaseServiceImp::GetOpenDatabases(IDatabaseList **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        CDBHDatabaseList *list = ProgramDatabaseList();
        Require(list != nullptr);
        SetOut<IDatabaseList>(
            out, new Kestrelwood::CBaseObject<IDatabaseListImp>(NewProgramDatabaseSet(*list), true));
    });
}

void IDatabaseServiceImp::SetNotifyCallback(IDatabaseServiceNotifyCallback *callback) {
    HoldCallback(m_callback, callback);
}

void IDatabaseServiceImp::OnDatabaseOpened(TDBMDataBase *db) {
    if (!m_callback || !db)
        return;
    CServiceHold hold(m_callback);
    std::string path = db->GetPathString();
    m_callback->OnDatabaseOpened(path.c_str(), GetCurrentServiceOperation(kOpOpenDatabase) == m_pluginNumber);
}

void IDatabaseServiceImp::OnDatabaseClosed(TDBMDataBase *db) {
    if (!m_callback || !db)
        return;
    CServiceHold hold(m_callback);
    std::string path = db->GetPathString();
    m_callback->OnDatabaseClosed(path.c_str(),
                                 GetCurrentServiceOperation(kOpCloseDatabase) == m_pluginNumber);
}

} // namespace KWServices
