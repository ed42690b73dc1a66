// The implementations of the IWeb interfaces (namespace ZMoravel), the message
// window that carries the workers' events to the caller's sink, and the hooks
// through which the object model shows its dialogs.
//
// Lifetimes: ZHost and ZDatabase only point at records owned by a host array and
// must not outlive it. ZAssocManager owns its manager and message window from Start
// on and deletes the manager first. Thread: the caller's thread only.
#pragma once

#include "IWeb.h"
#include "VlHiddenWindow.h"
#include "WebAssocManager.h"
#include "WebHostDefs.h"
#include "WebMessages.h"

#include <functional>
#include <memory>
#include <string>

namespace ZMoravel {

// The dialogs the object model shows. Each hook may be empty (no screen): then the
// dialog counts as cancelled.
struct WebDialogHooks {
    // Configure Hosts over the array; answers 1 for OK. `changed` tells whether
    // anything was changed (the hosts are then saved).
    std::function<int(CHostArray &hosts, bool &changed)> configureHosts;
    // The host choice sheet: edits the working array of chosen databases; 1 for OK.
    std::function<int(CHostArray &hosts, CDatabaseArray &chosen)> chooseDatabases;
    // The login dialog: caption, the request to edit in place, remember out; true for OK.
    std::function<bool(const std::string &caption, LoginRequest &request, bool &remember)> login;
};
WebDialogHooks &DialogHooks();

class ZHost : public IWeb::IHost {
public:
    explicit ZHost(CHost *host) : m_host(host) {}
    CHost *Record() const { return m_host; }

    CRefCountedText GetName() override;
    CRefCountedText GetDescription() override;
    CRefCountedText GetAddress() override;
    CRefCountedText GetLibraryLocation() override;
    CRefCountedText GetLibraryType() override;
    CRefCountedText GetHostUrl() override;
    int32_t GetPort() override { return m_host->port; }
    int32_t GetStatus() override { return m_host->status; }
    int32_t Reserved13(int32_t) override { return 0; }
    IWeb::IDatabases *GetDatabases() override;
    int32_t GetUserRequired() override { return m_host->userRequired; }
    CRefCountedText GetUserName() override;
    int32_t GetPasswordRequired() override { return m_host->passwordRequired; }
    CRefCountedText GetPassword() override;
    CQuery *GetDefinition() override { return m_host->definition; }
    void SetDefinition(CQuery *definition) override { m_host->definition = definition; }
    int32_t GetSearchOneAtATime() override { return m_host->searchOneAtATime; }

private:
    CHost *m_host;
};

class ZDatabase : public IWeb::IDatabase {
public:
    explicit ZDatabase(CDatabaseRec *db) : m_db(db) {}
    CDatabaseRec *Record() const { return m_db; }

    IWeb::IHost *GetHost() override;
    CRefCountedText GetName() override;
    CRefCountedText GetDescription() override;
    int32_t GetRecordFormat() override { return m_db->recordFormat; }
    CRefCountedText GetCaptureFormat() override;
    int32_t GetSearchFieldCount() override { return static_cast<int32_t>(m_db->searchAttributes.size()); }
    CRefCountedText GetSearchFieldName(int32_t index) override;
    int32_t GetSearchFieldUse(int32_t index) override { return Entry(index).use; }
    int32_t GetSearchFieldType(int32_t index) override { return Entry(index).fieldType; }
    int32_t GetSearchFieldRelation(int32_t index) override { return Entry(index).relation; }
    int32_t GetSearchFieldPosition(int32_t index) override { return Entry(index).position; }
    int32_t GetSearchFieldStructure(int32_t index) override { return Entry(index).structure; }
    int32_t GetSearchFieldTruncation(int32_t index) override { return Entry(index).truncation; }
    int32_t GetSearchFieldCompleteness(int32_t index) override { return Entry(index).completeness; }

private:
    const SrchAttrItem &Entry(int32_t index) const; // throws std::out_of_range
    CDatabaseRec *m_db;
};

class ZDatabases : public IWeb::IDatabases {
public:
    ZDatabases() = default;
    explicit ZDatabases(CDatabaseArray dbs) : m_dbs(std::move(dbs)) {}
    CDatabaseArray &Array() { return m_dbs; }

    int32_t Add(IWeb::IDatabase *database) override;
    void Clear() override { m_dbs.clear(); }
    int32_t Count() override { return static_cast<int32_t>(m_dbs.size()); }
    IWeb::IDatabase *Item(int32_t index) override;
    int32_t Contains(IWeb::IDatabase *database) override;
    IWeb::IDatabase *FindByName(const char *name) override;
    int32_t IsEmpty() override { return m_dbs.empty(); }
    IWeb::IHosts *GetHosts(int32_t recordFormat) override;
    IWeb::IDatabases *GetHostDatabases(int32_t recordFormat, IWeb::IHost *host) override;

private:
    CDatabaseArray m_dbs;
};

class ZHosts : public IWeb::IHosts {
public:
    CHostArray &Array() { return m_hosts; }

    int32_t SaveHosts() override;
    int32_t Count() override { return static_cast<int32_t>(m_hosts.size()); }
    IWeb::IHost *GetHost(int32_t index) override;
    int32_t AddHostDefinition(CQuery *definition) override { return m_hosts.AddFromDefinition(definition); }
    IWeb::IHost *FindHost(const char *name, const char *address, int32_t port) override;
    int32_t GetFormatVersion() override { return 4; }
    int32_t ConfigureHosts() override;
    int32_t SetOwnership(int32_t owns) override;
    int32_t RemoveHost(int32_t index) override;

private:
    CHostArray m_hosts;
};

class ZSettings : public IWeb::ISettings {
public:
    int32_t SetRegistryRoot(void *, const char *) override { return 1; }
    void SetSharedFolder(const char *folder) override;
    CRefCountedText GetSharedFolder() override;
    int32_t ShowConfiguration() override { return 2; } // an empty sheet: nothing to confirm
    void Reserved9() override {}
};

class ZStatusMsg : public IWeb::IStatusMsg {
public:
    ZStatusMsg(std::string text, IWeb::IHost *host) : m_text(std::move(text)), m_host(host) {}
    CRefCountedText Reserved5() override { return CRefCountedText::Make(""); }
    IWeb::IHost *GetHost() override { return m_host; }
    int32_t Reserved7() override { return 0; }
    CRefCountedText GetText() override { return CRefCountedText::Make(m_text); }
    int32_t Reserved9() override { return 0; }
    int32_t Reserved10(int32_t) override { return 0; }
    CRefCountedText Reserved11(int32_t) override { return CRefCountedText::Make(""); }
    int32_t Reserved12(int32_t) override { return 0; }

private:
    std::string m_text;
    IWeb::IHost *m_host;
};

// Hidden window on the caller's thread that hands the workers' events to the sink.
class CMsgWnd : public CHiddenWindow {
public:
    explicit CMsgWnd(IWeb::IAssocSink *sink) : CHiddenWindow("MsgWnd"), m_sink(sink) {}
    intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    intptr_t OnLogin(LoginRequest *request);
    IWeb::IAssocSink *m_sink; // no reference taken
};

class ZAssocManager : public IWeb::IAssocManager {
public:
    ~ZAssocManager() override;
    void *Start(IWeb::IAssocSink *sink) override;
    int32_t Search(IWeb::IDatabases *databases) override;
    void SuspendAll() override;
    void ResumeSuspended() override;
    int32_t StopAll() override { return m_manager ? m_manager->Stop(false) : 0; }
    void FinishAll() override;
    int32_t PendingCount() override { return m_manager ? m_manager->PendingCount() : 0; }
    int32_t AssociationCount() override { return m_manager ? m_manager->AssociationCount() : 0; }
    int32_t PauseAll() override { return m_manager ? m_manager->PauseAll() : 0; }
    int32_t AllPaused() override { return m_manager && m_manager->AllPaused(); }
    int32_t ResumeAll() override { return m_manager ? m_manager->ResumeAll() : 0; }

private:
    std::unique_ptr<CMsgWnd> m_window;
    std::unique_ptr<CAssocManager> m_manager;
};

class ZApplication : public IWeb::IApplication {
public:
    ~ZApplication() override;
    IWeb::ISettings *GetSettings() override;
    IWeb::IHosts *GetHosts(int32_t renew) override;
    int32_t ConfigureHosts() override;
    int32_t ChooseDatabases(IWeb::IDatabases *chosen) override;
    int32_t AddHostDefinition(CQuery *definition) override;
    IWeb::IDatabases *CreateDatabases() override { return new CBaseObject<ZDatabases>(); }
    IWeb::IAssocManager *CreateAssocManager() override { return new CBaseObject<ZAssocManager>(); }

private:
    IWeb::ISettings *m_settings = nullptr; // one reference held
    IWeb::IHosts *m_hosts = nullptr;       // one reference held
};

// The library's application object (created on first use, one reference kept by
// the library itself until ReleaseApplicationObject). The library's entry point installs
// its own dialogs (InstallWebDialogs) first when no hooks are set.
IWeb::IApplication *GetApplicationObject();
void ReleaseApplicationObject();

} // namespace ZMoravel
