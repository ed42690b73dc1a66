// Application, settings, host, database, query, record and status objects.
#include "ObjectModel.h"

#include "AssocManager.h"
#include "FrwgDialogs.h"
#include "HostFile.h"
#include "Profile.h"

#include <mutex>
#include <new>

namespace ZFarrowgate {

namespace {
const char kDirectoriesSection[] = "Farrowgate API\\Directories";
} // namespace

CHost *HostOf(IFarrowgate::IHost *host) {
    auto *z = dynamic_cast<ZHost *>(host);
    return z ? z->m_host : nullptr;
}

CDatabaseDef *DatabaseOf(IFarrowgate::IDatabase *database) {
    auto *z = dynamic_cast<ZDatabase *>(database);
    return z ? z->m_db : nullptr;
}

ZApplication::~ZApplication() = default;

IFarrowgate::ISettings *ZApplication::GetSettings() {
    if (!m_settings)
        m_settings.Share(new (std::nothrow) CBaseObject<ZSettings>());
    return m_settings.Get();
}

IFarrowgate::IHosts *ZApplication::GetHosts() {
    if (!m_hosts) {
        m_hosts.Share(new (std::nothrow) CBaseObject<ZHosts>());
        if (!m_hosts)
            return nullptr;
        m_hosts->Load();
    }
    return m_hosts.Get();
}

// The host configuration dialog and the database chooser belong to the window layer
// (FrwgDialogs); without it both report "not confirmed" and change nothing.
int32_t ZApplication::ConfigureHosts() {
    IFarrowgate::IHosts *hosts = GetHosts();
    return hosts ? hosts->Configure() : 0;
}

int32_t ZApplication::ChooseDatabases(IFarrowgate::IDatabases *chosen) {
    auto *list = dynamic_cast<ZDatabases *>(chosen);
    auto &hook = FrwgDialogs().chooseDatabases;
    IFarrowgate::IHosts *hosts = GetHosts();
    auto *zhosts = dynamic_cast<ZHosts *>(hosts);
    if (!list || !hook || !zhosts)
        return 0;
    return hook(zhosts->m_hosts, list->m_list) == 1;
}

IFarrowgate::IQuery *ZApplication::CreateQuery() {
    return new (std::nothrow) CBaseObject<ZQuery>();
}

IFarrowgate::IDatabases *ZApplication::CreateDatabases() {
    return new (std::nothrow) CBaseObject<ZDatabases>();
}

IFarrowgate::IAssocManager *ZApplication::CreateAssocManager() {
    return new (std::nothrow) CBaseObject<ZAssocManager>();
}

int32_t ZSettings::SetSharedFolder(const char *folder) {
    return FrwgProfile::WriteString(kDirectoriesSection, "Shared", folder ? folder : "") ? 1 : 0;
}

CRefCountedText ZSettings::GetSharedFolder() {
    return CRefCountedText::Make(FrwgProfile::GetString(kDirectoriesSection, "Shared").value_or(""));
}

int32_t ZHosts::Load() {
    return LoadHosts(m_hosts, &m_lastError) ? 1 : 0;
}

int32_t ZHosts::Save() {
    return SaveHosts(m_hosts, &m_lastError) ? 1 : 0;
}

IFarrowgate::IHost *ZHosts::Item(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_hosts.size())
        return nullptr;
    return new (std::nothrow) CBaseObject<ZHost>(m_hosts[static_cast<size_t>(index)]);
}

IFarrowgate::IHost *ZHosts::Find(const char *name, const char *address, int32_t port) {
    CHost *h = FindHost(m_hosts, name, address ? address : "", port);
    return h ? new (std::nothrow) CBaseObject<ZHost>(h) : nullptr;
}

IFarrowgate::IDatabases *ZHost::GetDatabases() {
    if (m_host->empty())
        return nullptr;
    auto *d = new (std::nothrow) CBaseObject<ZDatabases>();
    if (d)
        d->m_list.assign(m_host->begin(), m_host->end());
    return d;
}

int32_t ZDatabases::Add(IFarrowgate::IDatabase *database) {
    CDatabaseDef *d = DatabaseOf(database);
    return d ? AddUnique(m_list, d) : 0;
}

IFarrowgate::IDatabase *ZDatabases::Item(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_list.size())
        return nullptr;
    return new (std::nothrow) CBaseObject<ZDatabase>(m_list[static_cast<size_t>(index)]);
}

int32_t ZDatabases::Contains(IFarrowgate::IDatabase *database) {
    CDatabaseDef *d = database ? DatabaseOf(database) : nullptr;
    if (!d)
        return 0;
    for (CDatabaseDef *e : m_list)
        if (e == d)
            return 1;
    return 0;
}

IFarrowgate::IDatabase *ZDatabases::FindByName(const char *name) {
    CDatabaseDef *d = FindDatabase(m_list, name ? name : "");
    return d ? new (std::nothrow) CBaseObject<ZDatabase>(d) : nullptr;
}

IFarrowgate::IHosts *ZDatabases::GetHostsOfType(int32_t recordType) {
    auto *h = new (std::nothrow) CBaseObject<ZHosts>();
    if (!h)
        return nullptr;
    if (CollectHosts(m_list, recordType, h->m_hosts) == 0) {
        delete h;
        return nullptr;
    }
    return h;
}

IFarrowgate::IDatabases *ZDatabases::GetDatabasesOf(int32_t recordType, IFarrowgate::IHost *host) {
    CHost *ch = HostOf(host);
    auto *d = new (std::nothrow) CBaseObject<ZDatabases>();
    if (!d)
        return nullptr;
    if (!ch || CollectDatabases(m_list, ch, recordType, d->m_list) == 0) {
        delete d;
        return nullptr;
    }
    return d;
}

IFarrowgate::IHost *ZDatabase::GetHost() {
    return m_db->m_owner ? new (std::nothrow) CBaseObject<ZHost>(m_db->m_owner) : nullptr;
}

CRefCountedText ZDatabase::GetFieldName(int32_t i) {
    return CRefCountedText::Make(Field(i).Name());
}

const SrchAttrItem &ZDatabase::Field(int32_t i) const {
    static const SrchAttrItem empty{};
    if (i < 0 || static_cast<size_t>(i) >= m_db->m_fields.size())
        return empty;
    return m_db->m_fields[static_cast<size_t>(i)];
}

void ZQuery::AddItem(int32_t op, const char *field, const char *term) {
    m_items.push_back({op, field ? field : "", term ? term : ""});
}

int32_t ZQuery::GetOperator(int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < m_items.size() ? m_items[static_cast<size_t>(i)].op : 0;
}

CRefCountedText ZQuery::GetField(int32_t i) {
    return CRefCountedText::Make(i >= 0 && static_cast<size_t>(i) < m_items.size()
                                     ? m_items[static_cast<size_t>(i)].field
                                     : std::string());
}

CRefCountedText ZQuery::GetTerm(int32_t i) {
    return CRefCountedText::Make(i >= 0 && static_cast<size_t>(i) < m_items.size()
                                     ? m_items[static_cast<size_t>(i)].term
                                     : std::string());
}

IFarrowgate::IHost *ZDatabaseRecord::GetHost() {
    return m_record->m_host ? new (std::nothrow) CBaseObject<ZHost>(m_record->m_host) : nullptr;
}

IFarrowgate::IDatabase *ZDatabaseRecord::GetDatabase() {
    return m_record->m_database ? new (std::nothrow) CBaseObject<ZDatabase>(m_record->m_database) : nullptr;
}

void ZDatabaseRecord::GetRawData(const unsigned char **data, int32_t *length) {
    if (data)
        *data = reinterpret_cast<const unsigned char *>(m_record->m_data);
    if (length)
        *length = static_cast<int32_t>(m_record->m_length);
}

int32_t ZHosts::Configure() {
    return RunHostConfiguration(m_hosts);
}

} // namespace ZFarrowgate

namespace {
std::mutex g_appMu;
CBasePtr<IFarrowgate::IApplication> g_application;
} // namespace

IFarrowgate::IApplication *FrwgGetApplicationObject() {
    std::lock_guard lk(g_appMu);
    if (!g_application)
        g_application.Share(new (std::nothrow) CBaseObject<ZFarrowgate::ZApplication>());
    return g_application.Get();
}

void ReleaseModuleApplication() {
    std::lock_guard lk(g_appMu);
    g_application.Reset();
}
