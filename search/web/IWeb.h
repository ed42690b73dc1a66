// The web-database library's interfaces (namespace IWeb). Every interface derives
// from IBase; operations are declared in slot order. Every string result is a
// CRefCountedText that the receiver releases. An interface returned by an operation
// is a new wrapper with count 0 (the caller adds its own reference) unless said
// otherwise. Thread: the caller's thread only.
#pragma once

#include "IBase.h"
#include "RefCountedText.h"

#include <cstdint>

class CQuery;

namespace IWeb {

class IHost;
class IHosts;
class IDatabase;
class IDatabases;
class ISettings;
class IAssocManager;

class IStatusMsg : public IBase {
public:
    virtual CRefCountedText Reserved5() = 0;
    // The worker's host (not counted: a caller that keeps it adds a reference).
    virtual IHost *GetHost() = 0;
    virtual int32_t Reserved7() = 0;
    virtual CRefCountedText GetText() = 0;
    virtual int32_t Reserved9() = 0;
    virtual int32_t Reserved10(int32_t) = 0;
    virtual CRefCountedText Reserved11(int32_t) = 0;
    virtual int32_t Reserved12(int32_t) = 0;
};

// Implemented by the caller; called only on the caller's thread.
class IAssocSink : public IBase {
public:
    virtual void OnFinished() = 0;
    virtual void OnSearchDone() = 0;
    virtual void OnRecord(IHost *host, int32_t flag) = 0;
    virtual void OnStatus(IStatusMsg *message) = 0;
    virtual void OnError(IStatusMsg *message) = 0;
    virtual void OnRecordCount(int32_t count, IHost *host) = 0;
};

// Declares, in a sink's class body, every event of IAssocSink.
#define VL_DECLARE_WEB_ASSOC_SINK()                                                                          \
    void OnFinished() override;                                                                              \
    void OnSearchDone() override;                                                                            \
    void OnRecord(IWeb::IHost *host, int32_t flag) override;                                                 \
    void OnStatus(IWeb::IStatusMsg *message) override;                                                       \
    void OnError(IWeb::IStatusMsg *message) override;                                                        \
    void OnRecordCount(int32_t count, IWeb::IHost *host) override;

class ISettings : public IBase {
public:
    virtual int32_t SetRegistryRoot(void *root, const char *key) = 0;
    virtual void SetSharedFolder(const char *folder) = 0;
    virtual CRefCountedText GetSharedFolder() = 0;
    virtual int32_t ShowConfiguration() = 0;
    virtual void Reserved9() = 0;
};

class IDatabase : public IBase {
public:
    virtual IHost *GetHost() = 0;
    virtual CRefCountedText GetName() = 0;
    virtual CRefCountedText GetDescription() = 0;
    virtual int32_t GetRecordFormat() = 0;
    virtual CRefCountedText GetCaptureFormat() = 0;
    virtual int32_t GetSearchFieldCount() = 0;
    // Index operations throw std::out_of_range for an index outside the entries.
    virtual CRefCountedText GetSearchFieldName(int32_t index) = 0;
    virtual int32_t GetSearchFieldUse(int32_t index) = 0;
    virtual int32_t GetSearchFieldType(int32_t index) = 0;
    virtual int32_t GetSearchFieldRelation(int32_t index) = 0;
    virtual int32_t GetSearchFieldPosition(int32_t index) = 0;
    virtual int32_t GetSearchFieldStructure(int32_t index) = 0;
    virtual int32_t GetSearchFieldTruncation(int32_t index) = 0;
    virtual int32_t GetSearchFieldCompleteness(int32_t index) = 0;
};

class IDatabases : public IBase {
public:
    virtual int32_t Add(IDatabase *database) = 0;
    virtual void Clear() = 0;
    virtual int32_t Count() = 0;
    virtual IDatabase *Item(int32_t index) = 0;
    virtual int32_t Contains(IDatabase *database) = 0;
    virtual IDatabase *FindByName(const char *name) = 0;
    virtual int32_t IsEmpty() = 0;
    virtual IHosts *GetHosts(int32_t recordFormat) = 0;
    virtual IDatabases *GetHostDatabases(int32_t recordFormat, IHost *host) = 0;
};

class IHost : public IBase {
public:
    virtual CRefCountedText GetName() = 0;
    virtual CRefCountedText GetDescription() = 0;
    virtual CRefCountedText GetAddress() = 0;
    virtual CRefCountedText GetLibraryLocation() = 0;
    virtual CRefCountedText GetLibraryType() = 0;
    virtual CRefCountedText GetHostUrl() = 0;
    virtual int32_t GetPort() = 0;
    virtual int32_t GetStatus() = 0;
    virtual int32_t Reserved13(int32_t) = 0;
    virtual IDatabases *GetDatabases() = 0;
    virtual int32_t GetUserRequired() = 0;
    virtual CRefCountedText GetUserName() = 0;
    virtual int32_t GetPasswordRequired() = 0;
    virtual CRefCountedText GetPassword() = 0;
    virtual CQuery *GetDefinition() = 0;
    virtual void SetDefinition(CQuery *definition) = 0;
    virtual int32_t GetSearchOneAtATime() = 0;
};

class IHosts : public IBase {
public:
    virtual int32_t SaveHosts() = 0;
    virtual int32_t Count() = 0;
    virtual IHost *GetHost(int32_t index) = 0;
    virtual int32_t AddHostDefinition(CQuery *definition) = 0;
    virtual IHost *FindHost(const char *name, const char *address, int32_t port) = 0;
    virtual int32_t GetFormatVersion() = 0;
    virtual int32_t ConfigureHosts() = 0;
    virtual int32_t SetOwnership(int32_t owns) = 0;
    virtual int32_t RemoveHost(int32_t index) = 0;
};

class IAssocManager : public IBase {
public:
    virtual void *Start(IAssocSink *sink) = 0;
    virtual int32_t Search(IDatabases *databases) = 0;
    virtual void SuspendAll() = 0;
    virtual void ResumeSuspended() = 0;
    virtual int32_t StopAll() = 0;
    virtual void FinishAll() = 0;
    virtual int32_t PendingCount() = 0;
    virtual int32_t AssociationCount() = 0;
    virtual int32_t PauseAll() = 0;
    virtual int32_t AllPaused() = 0;
    virtual int32_t ResumeAll() = 0;
};

class IApplication : public IBase {
public:
    virtual ISettings *GetSettings() = 0;
    virtual IHosts *GetHosts(int32_t renew) = 0;
    virtual int32_t ConfigureHosts() = 0;
    virtual int32_t ChooseDatabases(IDatabases *chosen) = 0;
    virtual int32_t AddHostDefinition(CQuery *definition) = 0;
    virtual IDatabases *CreateDatabases() = 0;
    virtual IAssocManager *CreateAssocManager() = 0;
};

} // namespace IWeb
