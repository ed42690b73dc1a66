// Implementations of the caller's object model (namespace ZFarrowgate): application,
// settings, host list, host, database lists and database wrappers, query, record and
// status objects. Wrappers over hosts and databases only point at the definitions,
// which belong to the host list. Caller's thread only.
#pragma once

#include "HostDefs.h"
#include "IFarrowgate.h"
#include "Records.h"

#include <memory>
#include <string>
#include <vector>

struct QueryItem {
    int32_t op = 0;
    std::string field;
    std::string term;
};

namespace ZFarrowgate {

class ZApplication : public IFarrowgate::IApplication {
public:
    ~ZApplication() override;
    IFarrowgate::ISettings *GetSettings() override;
    IFarrowgate::IHosts *GetHosts() override;
    int32_t ConfigureHosts() override;
    int32_t ChooseDatabases(IFarrowgate::IDatabases *chosen) override;
    IFarrowgate::IQuery *CreateQuery() override;
    IFarrowgate::IDatabases *CreateDatabases() override;
    IFarrowgate::IAssocManager *CreateAssocManager() override;

private:
    CBasePtr<IFarrowgate::ISettings> m_settings;
    CBasePtr<IFarrowgate::IHosts> m_hosts;
};

class ZSettings : public IFarrowgate::ISettings {
public:
    int32_t SetRegistryRoot(void *root, const char *key) override { return 1; }
    int32_t SetSharedFolder(const char *folder) override;
    CRefCountedText GetSharedFolder() override;
    int32_t Configure() override { return 0; }
};

class ZHosts : public IFarrowgate::IHosts {
public:
    int32_t Load() override;
    int32_t Save() override;
    int32_t Count() override { return static_cast<int32_t>(m_hosts.size()); }
    IFarrowgate::IHost *Item(int32_t index) override;
    IFarrowgate::IHost *Find(const char *name, const char *address, int32_t port) override;
    int32_t GetKind() override { return 4; }
    int32_t Configure() override;

    CHostArray m_hosts;
    std::string m_lastError;
};

class ZHost : public IFarrowgate::IHost {
public:
    explicit ZHost(CHost *host) : m_host(host) {}
    CRefCountedText GetName() override { return CRefCountedText::Make(m_host->m_name); }
    CRefCountedText GetDescription() override { return CRefCountedText::Make(m_host->m_description); }
    CRefCountedText GetAddress() override { return CRefCountedText::Make(m_host->m_address); }
    CRefCountedText GetLocation() override { return CRefCountedText::Make(m_host->m_location); }
    CRefCountedText GetLibraryType() override { return CRefCountedText::Make(m_host->m_libraryType); }
    CRefCountedText GetUrl() override { return CRefCountedText::Make(m_host->m_url); }
    int32_t GetPort() override { return m_host->m_port; }
    int32_t GetTestStatus() override { return m_host->m_testStatus; }
    int32_t Reserved13() override { return 0; }
    IFarrowgate::IDatabases *GetDatabases() override;
    int32_t RequiresUserName() override { return m_host->m_requiresUserName; }
    CRefCountedText GetUserName() override { return CRefCountedText::Make(m_host->m_userName); }
    int32_t RequiresPassword() override { return m_host->m_requiresPassword; }
    CRefCountedText GetPassword() override { return CRefCountedText::Make(m_host->m_password); }

    CHost *m_host;
};

class ZDatabases : public IFarrowgate::IDatabases {
public:
    int32_t Add(IFarrowgate::IDatabase *database) override;
    void Clear() override { m_list.clear(); }
    int32_t Count() override { return static_cast<int32_t>(m_list.size()); }
    IFarrowgate::IDatabase *Item(int32_t index) override;
    int32_t Contains(IFarrowgate::IDatabase *database) override;
    IFarrowgate::IDatabase *FindByName(const char *name) override;
    int32_t IsEmpty() override { return m_list.empty(); }
    IFarrowgate::IHosts *GetHostsOfType(int32_t recordType) override;
    IFarrowgate::IDatabases *GetDatabasesOf(int32_t recordType, IFarrowgate::IHost *host) override;

    CDatabaseArray m_list;
};

class ZDatabase : public IFarrowgate::IDatabase {
public:
    explicit ZDatabase(CDatabaseDef *db) : m_db(db) {}
    IFarrowgate::IHost *GetHost() override;
    CRefCountedText GetName() override { return CRefCountedText::Make(m_db->m_name); }
    CRefCountedText GetDescription() override { return CRefCountedText::Make(m_db->m_description); }
    int32_t GetRecordType() override { return m_db->m_recordType; }
    CRefCountedText GetFormat() override { return CRefCountedText::Make(m_db->m_format); }
    int32_t GetFieldCount() override { return static_cast<int32_t>(m_db->m_fields.size()); }
    CRefCountedText GetFieldName(int32_t i) override;
    int32_t GetUse(int32_t i) override { return Field(i).use; }
    int32_t GetNormalizer(int32_t i) override { return Field(i).normaliser; }
    int32_t GetRelation(int32_t i) override { return Field(i).relation; }
    int32_t GetPosition(int32_t i) override { return Field(i).position; }
    int32_t GetStructure(int32_t i) override { return Field(i).structure; }
    int32_t GetTruncation(int32_t i) override { return Field(i).truncation; }
    int32_t GetCompleteness(int32_t i) override { return Field(i).completeness; }

    CDatabaseDef *m_db;

private:
    const SrchAttrItem &Field(int32_t i) const; // an empty item for a wrong index
};

class ZQuery : public IFarrowgate::IQuery {
public:
    void AddItem(int32_t op, const char *field, const char *term) override;
    int32_t Count() override { return static_cast<int32_t>(m_items.size()); }
    int32_t GetOperator(int32_t i) override;
    CRefCountedText GetField(int32_t i) override;
    CRefCountedText GetTerm(int32_t i) override;
    std::vector<QueryItem> m_items;
};

class ZDatabaseRecord : public IFarrowgate::IDatabaseRecord {
public:
    explicit ZDatabaseRecord(std::unique_ptr<CDatabaseRec> record) : m_record(std::move(record)) {}
    IFarrowgate::IHost *GetHost() override;
    IFarrowgate::IDatabase *GetDatabase() override;
    int32_t GetRecordType() override { return m_record->GetRecordType(); }
    CRefCountedText GetDatabaseName() override { return CRefCountedText::Make(m_record->GetDatabaseName()); }
    void GetRawData(const unsigned char **data, int32_t *length) override;
    CRefCountedText GetDisplayText() override { return CRefCountedText::Make(m_record->GetDisplayText()); }
    std::unique_ptr<CDatabaseRec> m_record;
};

class ZStatusMsg : public IFarrowgate::IStatusMsg {
public:
    ZStatusMsg(std::string text, IFarrowgate::IHost *host, IFarrowgate::IDatabase *database = nullptr)
        : m_text(std::move(text)), m_host(host), m_database(database) {}
    CRefCountedText Reserved5() override { return CRefCountedText::Make(""); }
    IFarrowgate::IHost *GetHost() override { return m_host; }
    int32_t Reserved7() override { return 0; }
    CRefCountedText GetText() override { return CRefCountedText::Make(m_text); }
    int32_t Reserved9() override { return 0; }
    int32_t Reserved10() override { return 0; }
    CRefCountedText Reserved11() override { return CRefCountedText::Make(""); }
    int32_t Reserved12() override { return 0; }
    IFarrowgate::IDatabase *GetDatabase() override { return m_database; }
    std::string m_text;
    IFarrowgate::IHost *m_host;
    IFarrowgate::IDatabase *m_database;
};

// Helpers to reach the definitions behind the library's own wrappers (null for others).
CHost *HostOf(IFarrowgate::IHost *host);
CDatabaseDef *DatabaseOf(IFarrowgate::IDatabase *database);

} // namespace ZFarrowgate

// The module's application object: made on first call with one reference the module
// holds (released by ReleaseModuleApplication at unload).
IFarrowgate::IApplication *FrwgGetApplicationObject();
void ReleaseModuleApplication();
