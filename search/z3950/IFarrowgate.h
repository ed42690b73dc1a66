// The library's object model as the caller sees it: interfaces of the namespace
// IFarrowgate, all derived from IBase. Contract for every operation:
// - objects returned by factories and accessors have count 0 (or are cached, as
//   GetSettings/GetHosts); the receiver calls AddRef on receipt and Release when done;
// - text results are CRefCountedText blocks that the receiver releases;
// - a wrong index gives 0, an empty text or null (no exception crosses the boundary);
// - everything runs on the caller's thread; counts are not interlocked.
#pragma once

#include "IBase.h"
#include "RefCountedText.h"

#include <cstdint>

namespace IFarrowgate {

class ISettings;
class IHosts;
class IHost;
class IDatabases;
class IDatabase;
class IQuery;
class IAssocManager;
class IAssocSink;
class IDatabaseRecord;
class IStatusMsg;

class IApplication : public IBase {
public:
    virtual ISettings *GetSettings() = 0;                    // 5
    virtual IHosts *GetHosts() = 0;                          // 6
    virtual int32_t ConfigureHosts() = 0;                    // 7
    virtual int32_t ChooseDatabases(IDatabases *chosen) = 0; // 8
    virtual IQuery *CreateQuery() = 0;                       // 9
    virtual IDatabases *CreateDatabases() = 0;               // 10
    virtual IAssocManager *CreateAssocManager() = 0;         // 11
};

class ISettings : public IBase {
public:
    virtual int32_t SetRegistryRoot(void *root, const char *key) = 0; // 5
    virtual int32_t SetSharedFolder(const char *folder) = 0;          // 6
    virtual CRefCountedText GetSharedFolder() = 0;                    // 7
    virtual int32_t Configure() = 0;                                  // 8
};

class IHosts : public IBase {
public:
    virtual int32_t Load() = 0;                                                   // 5
    virtual int32_t Save() = 0;                                                   // 6
    virtual int32_t Count() = 0;                                                  // 7
    virtual IHost *Item(int32_t index) = 0;                                       // 8
    virtual IHost *Find(const char *name, const char *address, int32_t port) = 0; // 9
    virtual int32_t GetKind() = 0;                                                // 10
    virtual int32_t Configure() = 0;                                              // 11
};

class IHost : public IBase {
public:
    virtual CRefCountedText GetName() = 0;        // 5
    virtual CRefCountedText GetDescription() = 0; // 6
    virtual CRefCountedText GetAddress() = 0;     // 7
    virtual CRefCountedText GetLocation() = 0;    // 8
    virtual CRefCountedText GetLibraryType() = 0; // 9
    virtual CRefCountedText GetUrl() = 0;         // 10
    virtual int32_t GetPort() = 0;                // 11
    virtual int32_t GetTestStatus() = 0;          // 12
    virtual int32_t Reserved13() = 0;             // 13
    virtual IDatabases *GetDatabases() = 0;       // 14
    virtual int32_t RequiresUserName() = 0;       // 15
    virtual CRefCountedText GetUserName() = 0;    // 16
    virtual int32_t RequiresPassword() = 0;       // 17
    virtual CRefCountedText GetPassword() = 0;    // 18
};

class IDatabases : public IBase {
public:
    virtual int32_t Add(IDatabase *database) = 0;                            // 5
    virtual void Clear() = 0;                                                // 6
    virtual int32_t Count() = 0;                                             // 7
    virtual IDatabase *Item(int32_t index) = 0;                              // 8
    virtual int32_t Contains(IDatabase *database) = 0;                       // 9
    virtual IDatabase *FindByName(const char *name) = 0;                     // 10
    virtual int32_t IsEmpty() = 0;                                           // 11
    virtual IHosts *GetHostsOfType(int32_t recordType) = 0;                  // 12
    virtual IDatabases *GetDatabasesOf(int32_t recordType, IHost *host) = 0; // 13
};

class IDatabase : public IBase {
public:
    virtual IHost *GetHost() = 0;                        // 5
    virtual CRefCountedText GetName() = 0;               // 6
    virtual CRefCountedText GetDescription() = 0;        // 7
    virtual int32_t GetRecordType() = 0;                 // 8
    virtual CRefCountedText GetFormat() = 0;             // 9
    virtual int32_t GetFieldCount() = 0;                 // 10
    virtual CRefCountedText GetFieldName(int32_t i) = 0; // 11
    virtual int32_t GetUse(int32_t i) = 0;               // 12
    virtual int32_t GetNormalizer(int32_t i) = 0;        // 13
    virtual int32_t GetRelation(int32_t i) = 0;          // 14
    virtual int32_t GetPosition(int32_t i) = 0;          // 15
    virtual int32_t GetStructure(int32_t i) = 0;         // 16
    virtual int32_t GetTruncation(int32_t i) = 0;        // 17
    virtual int32_t GetCompleteness(int32_t i) = 0;      // 18
};

class IQuery : public IBase {
public:
    virtual void AddItem(int32_t op, const char *field, const char *term) = 0; // 5
    virtual int32_t Count() = 0;                                               // 6
    virtual int32_t GetOperator(int32_t i) = 0;                                // 7
    virtual CRefCountedText GetField(int32_t i) = 0;                           // 8
    virtual CRefCountedText GetTerm(int32_t i) = 0;                            // 9
};

class IDatabaseRecord : public IBase {
public:
    virtual IHost *GetHost() = 0;                                             // 5
    virtual IDatabase *GetDatabase() = 0;                                     // 6
    virtual int32_t GetRecordType() = 0;                                      // 7
    virtual CRefCountedText GetDatabaseName() = 0;                            // 8
    virtual void GetRawData(const unsigned char **data, int32_t *length) = 0; // 9
    virtual CRefCountedText GetDisplayText() = 0;                             // 10
};

class IStatusMsg : public IBase {
public:
    virtual CRefCountedText Reserved5() = 0;  // 5
    virtual IHost *GetHost() = 0;             // 6 (no reference added)
    virtual int32_t Reserved7() = 0;          // 7
    virtual CRefCountedText GetText() = 0;    // 8
    virtual int32_t Reserved9() = 0;          // 9
    virtual int32_t Reserved10() = 0;         // 10
    virtual CRefCountedText Reserved11() = 0; // 11
    virtual int32_t Reserved12() = 0;         // 12
    // The database the message is about (the one being searched), or null; no reference
    // added, valid during the sink call.
    virtual IDatabase *GetDatabase() = 0; // 13
};

// Implemented by the caller; called only on the caller's thread, from the message
// pump (FrwgPumpMessages). The manager holds no reference on the sink.
class IAssocSink : public IBase {
public:
    virtual void OnAllFinished() = 0;                   // 5
    virtual void OnSearchesDone() = 0;                  // 6
    virtual void OnRecord(IDatabaseRecord *record) = 0; // 7
    virtual void OnStatus(IStatusMsg *status) = 0;      // 8
    virtual void OnError(IStatusMsg *error) = 0;        // 9
    virtual void OnHits(int32_t hits, IHost *host) = 0; // 10
};

// Declares, in a sink's class body, every event of IAssocSink.
#define VL_DECLARE_FARROWGATE_ASSOC_SINK()                                                                   \
    void OnAllFinished() override;                                                                           \
    void OnSearchesDone() override;                                                                          \
    void OnRecord(IFarrowgate::IDatabaseRecord *record) override;                                            \
    void OnStatus(IFarrowgate::IStatusMsg *status) override;                                                 \
    void OnError(IFarrowgate::IStatusMsg *error) override;                                                   \
    void OnHits(int32_t hits, IFarrowgate::IHost *host) override;

// Asks the user for a host's login. The caller implements it (a dialog in the main
// program); without one, login prompts are answered "cancelled".
class ILoginPrompt : public IBase {
public:
    // userName and password are in/out buffers of 256 bytes. Return 1 for OK, 2 for
    // cancel; *remember is set nonzero when the login should be saved.
    virtual int32_t PromptLogin(const char *caption, int32_t askUserName, char *userName, int32_t askPassword,
                                char *password, int32_t *remember) = 0;
};

class IAssocManager : public IBase {
public:
    virtual int32_t Start(IAssocSink *sink) = 0;                      // 5
    virtual int32_t Search(IQuery *query, IDatabases *databases) = 0; // 6
    virtual int32_t QuitAll() = 0;                                    // 7
    virtual int32_t CancelAll() = 0;                                  // 8
    virtual int32_t GetJobCount() = 0;                                // 9
    virtual int32_t GetAssociationCount() = 0;                        // 10
    virtual int32_t PauseAll() = 0;                                   // 11
    virtual int32_t IsAllPaused() = 0;                                // 12
    virtual int32_t ResumeAll() = 0;                                  // 13
    virtual void SetLoginPrompt(ILoginPrompt *prompt) = 0;            // 14 (not counted)
    virtual int32_t AddTestJob(IHost *host) = 0;                      // 15
};

} // namespace IFarrowgate
