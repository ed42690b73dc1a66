// RecordService.h: records, record lists and reference types that the database objects
// hand out. A record keeps its database object alive; a record list keeps its database
// object or database list alive. Reference-type ids are those of the XML record form.
// Thread: the user-interface thread only.
#pragma once

#include "database/model/TDBMReference.h"
#include "plugins/ServiceObjects.h"

#include <cstdint>
#include <vector>

class TDBMDataBase;
class TDBMRefDefType;

namespace KWServices {

class IDatabaseImp;
class IDatabaseListImp;

class IRecordImp : public IRecord {
public:
    explicit IRecordImp(IDatabaseImp *database); // retained

    ServiceErrorCodes GetId(IString **out) override;
    ServiceErrorCodes GetDatabase(IDatabase **out) override;
    ServiceErrorCodes GetXml(IString **out) override;
    ServiceErrorCodes SetXml(const char *xml) override;

    TDBMReference &Reference() { return m_reference; }
    IDatabaseImp &Database() const { return *m_database; }

protected:
    ~IRecordImp();

private:
    IDatabaseImp *m_database;
    TDBMReference m_reference;
};

class IRecordListImp : public IRecordList {
public:
    explicit IRecordListImp(IDatabaseImp *database); // numbers of that database
    explicit IRecordListImp(IDatabaseListImp *list); // numbers of the list's view

    int GetCount(ServiceErrorCodes *status) override;
    ServiceErrorCodes GetItemId(int index, IString **out) override;
    ServiceErrorCodes GetDatabaseOf(const char *id, IDatabase **out) override;
    ServiceErrorCodes Sort(const char *sortXml) override;
    ServiceErrorCodes AddId(const char *id) override;

    std::vector<uint32_t> &Numbers() { return m_numbers; }
    // The database the numbers refer to (the database's handle or the list's view).
    TDBMDataBase &Source() const;
    IDatabaseListImp *GetList() const { return m_list; }

protected:
    ~IRecordListImp();

private:
    IDatabaseImp *m_database = nullptr;
    IDatabaseListImp *m_list = nullptr;
    std::vector<uint32_t> m_numbers;
};

class IReferenceTypesImp : public IReferenceTypes {
public:
    explicit IReferenceTypesImp(IDatabaseImp *database); // retained

    int GetCount(ServiceErrorCodes *status) override;
    ServiceErrorCodes GetItem(int index, IReferenceType **out) override;
    ServiceErrorCodes FindByName(const char *name, IReferenceType **out) override;
    ServiceErrorCodes FindById(int id, IReferenceType **out) override;

protected:
    ~IReferenceTypesImp();

private:
    IDatabaseImp *m_database;
};

class IReferenceTypeImp : public IReferenceType {
public:
    // The database's type `refType`, answering `id` as its id.
    IReferenceTypeImp(IDatabaseImp *database, int refType, int id);

    ServiceErrorCodes GetName(IString **out) override;
    ServiceErrorCodes GetId(int *out) override;
    int IsFieldUsed(int field, ServiceErrorCodes *status) override;
    ServiceErrorCodes GetFieldName(int field, IString **out) override;
    ServiceErrorCodes GetFirstField(int *out) override { return GetNextField(0, out); }
    ServiceErrorCodes GetNextField(int after, int *out) override;

protected:
    ~IReferenceTypeImp();

private:
    const TDBMRefDefType &Definition() const;

    IDatabaseImp *m_database;
    int m_refType;
    int m_id;
};

// Reference-type numbers of the XML record form and of the database.
int ExternalToInternalRefType(int id);
int InternalToExternalRefType(int refType);

} // namespace KWServices
