// The IWeb object model and the message window.
#include "WebObjectModel.h"

#include "CPProtect.h"
#include "WebProfile.h"
#include "WebStrings.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ZMoravel {

WebDialogHooks &DialogHooks() {
    static WebDialogHooks hooks;
    return hooks;
}

namespace {

CRefCountedText Text(const std::string &s) {
    return CRefCountedText::Make(s);
}

CDatabaseRec *RecordOf(IWeb::IDatabase *db) {
    auto *z = dynamic_cast<ZDatabase *>(db);
    return z ? z->Record() : nullptr;
}

CHost *RecordOf(IWeb::IHost *host) {
    auto *z = dynamic_cast<ZHost *>(host);
    return z ? z->Record() : nullptr;
}

} // namespace

// ---- ZHost ----

CRefCountedText ZHost::GetName() {
    return Text(m_host->definitionName);
}
CRefCountedText ZHost::GetDescription() {
    return Text(m_host->description);
}
CRefCountedText ZHost::GetAddress() {
    return Text(m_host->address);
}
CRefCountedText ZHost::GetLibraryLocation() {
    return Text(m_host->libraryLocation);
}
CRefCountedText ZHost::GetLibraryType() {
    return Text(m_host->libraryType);
}
CRefCountedText ZHost::GetHostUrl() {
    return Text(m_host->hostUrl);
}
CRefCountedText ZHost::GetUserName() {
    return Text(m_host->userName);
}
CRefCountedText ZHost::GetPassword() {
    return Text(m_host->password);
}

IWeb::IDatabases *ZHost::GetDatabases() {
    if (m_host->databases.empty())
        return nullptr;
    return new CBaseObject<ZDatabases>(m_host->databases);
}

// ---- ZDatabase ----

IWeb::IHost *ZDatabase::GetHost() {
    return m_db->owner ? new CBaseObject<ZHost>(m_db->owner) : nullptr;
}
CRefCountedText ZDatabase::GetName() {
    return Text(m_db->name);
}
CRefCountedText ZDatabase::GetDescription() {
    return Text(m_db->description);
}
CRefCountedText ZDatabase::GetCaptureFormat() {
    return Text(m_db->captureFormat);
}
CRefCountedText ZDatabase::GetSearchFieldName(int32_t index) {
    return Text(Entry(index).name);
}

const SrchAttrItem &ZDatabase::Entry(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_db->searchAttributes.size())
        throw std::out_of_range("search field index");
    return m_db->searchAttributes[static_cast<size_t>(index)];
}

// ---- ZDatabases ----

int32_t ZDatabases::Add(IWeb::IDatabase *database) {
    CDatabaseRec *rec = RecordOf(database);
    if (!rec || std::find(m_dbs.begin(), m_dbs.end(), rec) != m_dbs.end())
        return 0;
    m_dbs.push_back(rec);
    return 1;
}

IWeb::IDatabase *ZDatabases::Item(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_dbs.size())
        return nullptr;
    return new CBaseObject<ZDatabase>(m_dbs[static_cast<size_t>(index)]);
}

int32_t ZDatabases::Contains(IWeb::IDatabase *database) {
    CDatabaseRec *rec = RecordOf(database);
    return rec && std::find(m_dbs.begin(), m_dbs.end(), rec) != m_dbs.end();
}

IWeb::IDatabase *ZDatabases::FindByName(const char *name) {
    std::string n = name ? name : "";
    for (CDatabaseRec *db : m_dbs)
        if (CompareNames(db->name, n) == 0)
            return new CBaseObject<ZDatabase>(db);
    return nullptr;
}

IWeb::IHosts *ZDatabases::GetHosts(int32_t recordFormat) {
    auto *hosts = new CBaseObject<ZHosts>();
    for (CDatabaseRec *db : m_dbs) {
        auto &arr = hosts->Array().hosts;
        if (db->recordFormat == recordFormat && db->owner &&
            std::find(arr.begin(), arr.end(), db->owner) == arr.end())
            arr.push_back(db->owner);
    }
    if (hosts->Array().hosts.empty()) {
        delete hosts;
        return nullptr;
    }
    return hosts;
}

IWeb::IDatabases *ZDatabases::GetHostDatabases(int32_t recordFormat, IWeb::IHost *host) {
    CHost *h = RecordOf(host);
    CDatabaseArray out;
    for (CDatabaseRec *db : m_dbs)
        if (h && db->owner == h && (recordFormat == kAnyFormat || db->recordFormat == recordFormat) &&
            std::find(out.begin(), out.end(), db) == out.end())
            out.push_back(db);
    if (out.empty())
        return nullptr;
    return new CBaseObject<ZDatabases>(std::move(out));
}

// ---- ZHosts ----

int32_t ZHosts::SaveHosts() {
    m_hosts.SaveAll();
    return 1;
}

IWeb::IHost *ZHosts::GetHost(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_hosts.size())
        return nullptr;
    return new CBaseObject<ZHost>(m_hosts[static_cast<size_t>(index)]);
}

IWeb::IHost *ZHosts::FindHost(const char *name, const char *address, int32_t port) {
    std::string a = address ? address : "";
    for (CHost *h : m_hosts.hosts)
        if (EqualNoCase(h->address, a) && h->port == port && (!name || EqualNoCase(h->hostName, name)))
            return new CBaseObject<ZHost>(h);
    return nullptr;
}

int32_t ZHosts::ConfigureHosts() {
    auto &hook = DialogHooks().configureHosts;
    if (!hook)
        return 2;
    bool changed = false;
    int result = hook(m_hosts, changed);
    if (changed)
        m_hosts.SaveAll();
    return result;
}

int32_t ZHosts::SetOwnership(int32_t owns) {
    for (CHost *h : m_hosts.hosts)
        h->ownsDatabases = owns != 0;
    m_hosts.ownsHosts = owns != 0;
    return 1;
}

int32_t ZHosts::RemoveHost(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_hosts.size())
        return 0;
    CHost *h = m_hosts[static_cast<size_t>(index)];
    CHostArray::RemoveHostDatabases(h);
    m_hosts.hosts.erase(m_hosts.hosts.begin() + index);
    delete h;
    return 1;
}

// ---- ZSettings ----

void ZSettings::SetSharedFolder(const char *folder) {
    WebProfile::WriteString(kDirectoriesSection, "Shared", folder ? folder : "");
}

CRefCountedText ZSettings::GetSharedFolder() {
    return Text(WebProfile::GetText(kDirectoriesSection, "Shared"));
}

// ---- message window ----

intptr_t CMsgWnd::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto *rec = reinterpret_cast<StatusRecord *>(lParam);
    switch (message) {
    case WebMsg::Login:
        return OnLogin(reinterpret_cast<LoginRequest *>(lParam));
    case WebMsg::RecordCount:
        if (m_sink)
            m_sink->OnRecordCount(static_cast<int32_t>(wParam), reinterpret_cast<IWeb::IHost *>(lParam));
        return 0;
    case WebMsg::Record:
        if (m_sink && rec)
            m_sink->OnRecord(rec->host, rec->value);
        return 1;
    case WebMsg::SearchDone:
        if (m_sink)
            m_sink->OnSearchDone();
        return 0;
    case WebMsg::WorkerEnded:
        if (m_sink)
            m_sink->OnFinished();
        return 0;
    case WebMsg::Status:
    case WebMsg::Error: {
        if (!m_sink || !rec)
            return 0;
        auto *msg = new CBaseObject<ZStatusMsg>(rec->text ? rec->text : "", rec->host);
        msg->AddRef();
        if (message == WebMsg::Status)
            m_sink->OnStatus(msg);
        else
            m_sink->OnError(msg);
        msg->Release();
        return 0;
    }
    default:
        return 0;
    }
}

intptr_t CMsgWnd::OnLogin(LoginRequest *request) {
    auto &hook = DialogHooks().login;
    if (!request || !hook)
        return 2;
    const std::string name = request->host ? TakeText(request->host->GetName()) : std::string();
    LoginRequest edited = *request;
    bool remember = false;
    if (!hook(FormatWebString(WebStr::LoggingInto, name.c_str()), edited, remember))
        return 2;
    edited.userName[sizeof edited.userName - 1] = '\0';
    edited.password[sizeof edited.password - 1] = '\0';
    std::memcpy(request->userName, edited.userName, sizeof request->userName);
    std::memcpy(request->password, edited.password, sizeof request->password);
    if (remember) {
        if (CHost *h = RecordOf(request->host)) {
            h->userName = request->userName;
            h->password = request->password;
            std::string sealed = Kestrelwood::CP::ProtectBytes(h->userName + "\n" + h->password);
            if (!sealed.empty())
                WebProfile::WriteString(kHostFileSection, h->GetLoginKey(), sealed);
        }
    }
    return 1;
}

// ---- ZAssocManager ----

ZAssocManager::~ZAssocManager() {
    m_manager.reset();
    m_window.reset();
}

void *ZAssocManager::Start(IWeb::IAssocSink *sink) {
    m_manager.reset();
    m_window = std::make_unique<CMsgWnd>(sink);
    m_manager = std::make_unique<CAssocManager>(m_window->Handle());
    return m_manager.get();
}

int32_t ZAssocManager::Search(IWeb::IDatabases *databases) {
    auto *z = dynamic_cast<ZDatabases *>(databases);
    if (!m_manager || !z)
        return 0;
    return m_manager->Search(z->Array());
}

void ZAssocManager::SuspendAll() {
    if (m_manager)
        m_manager->SuspendAll();
}

void ZAssocManager::ResumeSuspended() {
    if (m_manager)
        m_manager->ResumeSuspended();
}

void ZAssocManager::FinishAll() {
    if (m_manager)
        m_manager->FinishAll();
}

// ---- ZApplication ----

ZApplication::~ZApplication() {
    if (m_settings)
        m_settings->Release();
    if (m_hosts)
        m_hosts->Release();
}

IWeb::ISettings *ZApplication::GetSettings() {
    if (!m_settings) {
        m_settings = new CBaseObject<ZSettings>();
        m_settings->AddRef();
    }
    return m_settings;
}

IWeb::IHosts *ZApplication::GetHosts(int32_t renew) {
    if (renew && m_hosts) {
        m_hosts->Release();
        m_hosts = nullptr;
    }
    if (!m_hosts) {
        m_hosts = new CBaseObject<ZHosts>();
        m_hosts->AddRef();
    }
    return m_hosts;
}

int32_t ZApplication::ConfigureHosts() {
    return GetHosts(0)->ConfigureHosts() == 1;
}

int32_t ZApplication::ChooseDatabases(IWeb::IDatabases *chosen) {
    auto *z = dynamic_cast<ZDatabases *>(chosen);
    auto &hook = DialogHooks().chooseDatabases;
    if (!z || !hook)
        return 0;
    auto *hosts = static_cast<ZHosts *>(GetHosts(0));
    CDatabaseArray working = z->Array();
    if (hook(hosts->Array(), working) != 1)
        return 0;
    z->Array() = std::move(working);
    return 1;
}

int32_t ZApplication::AddHostDefinition(CQuery *definition) {
    if (m_hosts)
        m_hosts->AddHostDefinition(definition);
    return 1;
}

namespace {
IWeb::IApplication *g_application = nullptr;
}

IWeb::IApplication *GetApplicationObject() {
    if (!g_application) {
        g_application = new CBaseObject<ZApplication>();
        g_application->AddRef();
    }
    return g_application;
}

void ReleaseApplicationObject() {
    if (g_application) {
        IWeb::IApplication *app = g_application;
        g_application = nullptr;
        app->Release();
    }
}

} // namespace ZMoravel
