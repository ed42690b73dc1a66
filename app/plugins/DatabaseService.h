// DatabaseService.h: service 0 and its database objects. A database object holds a handle
// of the program (a database the program has open) or of the services (a database only the
// services opened); either way one engine object serves each database file in the process.
// The registry counts the objects that use each engine: at the last Close a database the
// services opened themselves is closed, and one they opened in the program's windows is
// closed there. Call-backs hear of opened and closed databases and changed records, with
// `own` telling the plug-in its own operations.
// Thread: the user-interface thread only.
#pragma once

#include "database/model/TDBMEvents.h"
#include "plugins/ServiceObjects.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDBHDatabase;
class CDBHDatabaseList;
class TDBMDataBase;

namespace KWServices {

// How the services close a database of the program (the program's close command, which asks
// its windows first). Without one, the database leaves the program's list directly.
void SetServiceDatabaseCloser(std::function<void(uint16_t id)> closer);

// Closes a database of the program by its id, through the closer when one is set.
void CloseProgramDatabase(uint16_t id);

// The program's list of open databases (from the program's automation host), or null.
CDBHDatabaseList *ProgramDatabaseList();

// The number of database objects that use an engine (0 when none); for tests.
int ServiceDatabaseUses(const TDBMDataBase *engine);

class IDatabaseImp : public IDatabase, public IDatabaseEventClient {
public:
    // `handle` has been counted for this object in the registry.
    IDatabaseImp(int pluginNumber, CDBHDatabase *handle);

    void Close() override;
    ServiceErrorCodes GetReferenceTypes(IReferenceTypes **out) override;
    int GetRecordCount(ServiceErrorCodes *status) override;
    ServiceErrorCodes GetAllRecords(IRecordList **out) override;
    ServiceErrorCodes NewRecord(IRecord **out) override;
    ServiceErrorCodes AddRecord(IRecord *record, IString **id) override;
    ServiceErrorCodes ReadRecord(const char *id, IRecord **out) override;
    ServiceErrorCodes WriteRecord(IRecord *record) override;
    ServiceErrorCodes DeleteRecord(const char *id) override;
    ServiceErrorCodes Reserved1(void *, int *out) override;
    ServiceErrorCodes Reserved2(void *, int *out) override;
    ServiceErrorCodes GetPath(IString **out) override;
    ServiceErrorCodes Reserved3(void *, void *) override { return kServiceNotImplemented; }
    ServiceErrorCodes GetAccessMode(int *out) override;
    ServiceErrorCodes IsForeignFormat(bool *out) override;
    void SetNotifyCallback(IDatabaseNotifyCallback *callback) override;

    // Null after Close (or once the program closed the database).
    CDBHDatabase *GetHandle() const { return m_handle; }
    // The handle, or the failure of the status convention.
    CDBHDatabase &Handle() const;
    int GetPluginNumber() const { return m_pluginNumber; }
    // The record id of a record number of this database.
    std::string MakeRecordId(uint32_t recNum) const;
    // The record number an id names; refuses an id that names another database.
    uint32_t RecordOfId(const char *id) const;

    void OnDatabaseClosed(TDBMDataBase *db) override;
    void OnReferenceAdded(TDBMDataBase *db, TDBMReference *ref) override;
    void OnReferenceUpdated(TDBMDataBase *db, TDBMReference *before, TDBMReference *after) override;
    void OnReferenceDeleted(TDBMDataBase *db, TDBMReference *ref) override;

protected:
    ~IDatabaseImp() override;

private:
    bool Concerns(TDBMDataBase *db) const;
    void NotifyRecord(int kind, TDBMReference *ref);

    int m_pluginNumber;
    CDBHDatabase *m_handle;
    TDBMDataBase *m_engine;
    IDatabaseNotifyCallback *m_callback = nullptr;
};

// A new database object over a handle of the program (count 0), counted in the registry.
IDatabase *NewProgramDatabaseObject(int pluginNumber, CDBHDatabase *handle);

class IDatabaseServiceImp : public IDatabaseService, public IDatabaseEventClient {
public:
    explicit IDatabaseServiceImp(int pluginNumber) : m_pluginNumber(pluginNumber) {}

    ServiceErrorCodes OpenDatabase(const char *path, int flags, IDatabase **out) override;
    ServiceErrorCodes CreateDatabase(const char *path, int flags, IDatabase **out) override;
    ServiceErrorCodes NewDatabaseList(IDatabaseList **out) override;
    ServiceErrorCodes GetActiveDatabase(IDatabase **out) override;
    ServiceErrorCodes GetOpenDatabases(IDatabaseList **out) override;
    ServiceErrorCodes Reserved1(void *, void *, void *) override { return kServiceNotImplemented; }
    bool Reserved2(void *) override { return true; }
    ServiceErrorCodes Reserved3() override { return kServiceOk; }
    void SetNotifyCallback(IDatabaseServiceNotifyCallback *callback) override;

    void OnDatabaseOpened(TDBMDataBase *db) override;
    void OnDatabaseClosed(TDBMDataBase *db) override;

protected:
    ~IDatabaseServiceImp() override;

private:
    IDatabase *Open(const std::string &path, int flags);

    int m_pluginNumber;
    IDatabaseServiceNotifyCallback *m_callback = nullptr;
};

} // namespace KWServices
