// DatabaseList.h: lists of databases for the services: a list over the program's own list
// of open databases, or a private list of at most 14 databases with its own all-databases
// view. Record numbers of a list carry the member id in their top 4 bits.
// Thread: the user-interface thread only.
#pragma once

#include "plugins/ServiceObjects.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDBHDatabase;
class CDBHDatabaseList;
class TDBMDataBase;

namespace KWServices {

class IDatabaseImp;

// The open-database list a database list works on.
class CServiceDatabaseSet {
public:
    virtual ~CServiceDatabaseSet() = default;
    // 0 and the member id, or a failure status of the list.
    virtual int Add(CDBHDatabase *handle, uint16_t &id) = 0;
    virtual int Remove(uint16_t id) = 0;
    // Members in enumeration order.
    virtual std::vector<std::pair<uint16_t, CDBHDatabase *>> Members() = 0;
    virtual CDBHDatabase *Member(uint16_t id) = 0;
    // The member id of a handle (or of a handle over the same engine); -1 when none.
    virtual int IdOf(CDBHDatabase *handle) = 0;
    // The all-databases view, whose record numbers carry the member ids.
    virtual TDBMDataBase *View() = 0;
};

std::unique_ptr<CServiceDatabaseSet> NewPrivateDatabaseSet();
std::unique_ptr<CServiceDatabaseSet> NewProgramDatabaseSet(CDBHDatabaseList &list);

class IDatabaseListImp : public IDatabaseList {
public:
    // Over a set; for the program's set, one object (plug-in number 0) per member now open.
    IDatabaseListImp(std::unique_ptr<CServiceDatabaseSet> set, bool program);

    ServiceErrorCodes Add(IDatabase *database) override;
    ServiceErrorCodes Remove(IDatabase *database) override;
    int GetCount(ServiceErrorCodes *status) override;
    ServiceErrorCodes GetItem(int index, IDatabase **out) override;
    ServiceErrorCodes GetDatabaseOfRecord(const char *id, IDatabase **out) override;
    ServiceErrorCodes NewRecordList(IRecordList **out) override;
    ServiceErrorCodes GetSearchFields(IStringList **out) override;
    ServiceErrorCodes Search(const char *query, IRecordList **out) override;

    CServiceDatabaseSet &Set() { return *m_set; }
    // The record number (member id in the top bits) that a record id names, through the
    // member names of this list.
    uint32_t RecordOfId(const std::string &id);
    // The member id of the first member with that display name (case ignored), or -1.
    int MemberIdOf(const std::string &displayName);
    // The record id of a record number of the view.
    std::string MakeRecordId(uint32_t viewRecNum);
    // The database object of a member id, or null.
    IDatabase *ObjectOf(uint16_t memberId);

protected:
    ~IDatabaseListImp();

private:
    std::unique_ptr<CServiceDatabaseSet> m_set;
    std::map<CDBHDatabase *, IDatabase *> m_objects; // one reference each
};

// A new private database list (count 0).
IDatabaseList *MakeDatabaseList();

} // namespace KWServices
