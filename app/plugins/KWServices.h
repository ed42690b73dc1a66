// KWServices.h: the interfaces between the main program and its plug-ins. Plug-ins are built
// apart and call these by slot position, so the declaration order of every virtual operation
// below is the contract; add nothing in the middle. Every interface has an explicit destroy
// slot 0 (Kestrelwood::IBase), never a virtual destructor.
//
// Statuses are 16-bit KWServices::ServiceErrorCodes (ServiceErrors.h): 0 success, 23000 failure.
// Out-parameters (pointer to an interface pointer): when the new object differs from the one
// held, the held one is released and the new one retained; finding nothing sets null.
// Thread: the main program's user-interface thread only.
#pragma once

#include "IBaseKestrelwood.h"
#include "plugins/ServiceErrors.h"

namespace KWServices {

// Service numbers of CServiceRequest::GetService.
enum ServiceNumber : int {
    kDatabaseService = 0,
    kUIService = 1, // none while the program runs as services instance (host mode 2)
    kFormatService = 2,
    kExportService = 3,
};

// Host modes (CServiceRequest::GetHostMode).
enum HostMode : int {
    kHostNoServicesHelper = 0, // plug-in serves requests and offers its user interface here
    kHostInteractive = 1,      // plug-in offers its user interface only
    kHostServicesHelper = 2,   // no visible window; plug-in serves requests only
};

// What a plug-in receives in "Init". Not reference counted: the host owns it and deletes it
// after the plug-in's "Exit" (which releases every cached service).
class CServiceRequest {
public:
    virtual void DeleteThis() = 0;                                                      // slot 0
    virtual int GetPluginIndex() = 0;                                                   // slot 1
    virtual Kestrelwood::IBase *QueryService(int number) { return GetService(number); } // slot 2
    // The cached service of that number (no reference for the caller); null when none.
    virtual Kestrelwood::IBase *GetService(int number) = 0; // slot 3
    virtual int GetHostMode() = 0;                          // slot 4
    // A new service object (count 0), or null.
    virtual Kestrelwood::IBase *CreateService(int number) = 0; // slot 5

protected:
    ~CServiceRequest() = default;
};

// Implemented by a plug-in: the user chose its menu command.
class IUIServiceNotifyCallback : public Kestrelwood::IBase {
public:
    virtual void OnCommand() = 0; // slot 3

protected:
    ~IUIServiceNotifyCallback() = default;
};

// Service 1: menu commands and modal windows of a plug-in.
class IUIService : public Kestrelwood::IBase {
public:
    // Appends a command to the program's "<Plugins>" menu place; 23000 for null arguments.
    virtual ServiceErrorCodes AddMenuCommand(const char *text, IUIServiceNotifyCallback *callback) = 0; // 3
    // Disables the program's modeless windows; true, false on failure.
    virtual bool BeginModal(void *unused) = 0; // slot 4
    // Enables them again; 0, or 23000 on failure.
    virtual ServiceErrorCodes EndModal() = 0; // slot 5
    virtual void Reserved1() = 0;             // slot 6, does nothing
    virtual void Reserved2() = 0;             // slot 7, does nothing

protected:
    ~IUIService() = default;
};

class IString;
class IStringList;
class IDatabase;
class IDatabaseList;
class IRecord;
class IRecordList;
class IReferenceType;
class IReferenceTypes;

// Counts: methods answering a count give -1 on failure (never a number that reads as a
// count) and, when `status` is not null, 0 or the failure status (23000) there.

// A byte string made by the services (count 0).
class IString : public Kestrelwood::IBase {
public:
    virtual void Set(const char *text) = 0; // slot 3; a failure keeps the old text
    // The text, valid until the next Set or the release; null on failure.
    virtual const char *Get() = 0; // slot 4
    virtual int GetLength() = 0;   // slot 5, bytes

protected:
    ~IString() = default;
};

class IStringList : public Kestrelwood::IBase {
public:
    virtual void Add(const char *text) = 0; // slot 3, appends a copy
    virtual int GetCount() = 0;             // slot 4
    // The string at index, valid while the list lives and is not added to; null outside.
    virtual const char *Get(int index) = 0; // slot 5

protected:
    ~IStringList() = default;
};

// Implemented by a plug-in: databases opened and closed in the program. `own` is true when
// the plug-in's own service call did it.
class IDatabaseServiceNotifyCallback : public Kestrelwood::IBase {
public:
    virtual void OnDatabaseOpened(const char *path, bool own) = 0; // slot 3
    virtual void OnDatabaseClosed(const char *path, bool own) = 0; // slot 4

protected:
    ~IDatabaseServiceNotifyCallback() = default;
};

// Implemented by a plug-in: changes of one database object's database.
class IDatabaseNotifyCallback : public Kestrelwood::IBase {
public:
    virtual void OnRecordAdded(IDatabase *database, const char *recordId, bool own) = 0;   // slot 3
    virtual void OnRecordChanged(IDatabase *database, const char *recordId, bool own) = 0; // slot 4
    virtual void OnRecordDeleted(IDatabase *database, const char *recordId, bool own) = 0; // slot 5
    virtual void OnDatabaseClosed(IDatabase *database, bool own) = 0;                      // slot 6

protected:
    ~IDatabaseNotifyCallback() = default;
};

// Service 0: the program's databases.
class IDatabaseService : public Kestrelwood::IBase {
public:
    // Opens a database file: none or ".vld" native, ".qvl" and ".tdt" the sibling products';
    // flags bit 0 set: for the services only, clear: in the program's windows as well. One
    // engine object serves each file in the process, whoever opened it.
    virtual ServiceErrorCodes OpenDatabase(const char *path, int flags, IDatabase **out) = 0;   // slot 3
    virtual ServiceErrorCodes CreateDatabase(const char *path, int flags, IDatabase **out) = 0; // slot 4
    virtual ServiceErrorCodes NewDatabaseList(IDatabaseList **out) = 0;                         // slot 5
    // The program's current database; null and 0 when there is none.
    virtual ServiceErrorCodes GetActiveDatabase(IDatabase **out) = 0; // slot 6
    // A list over the program's own list of open databases.
    virtual ServiceErrorCodes GetOpenDatabases(IDatabaseList **out) = 0;          // slot 7
    virtual ServiceErrorCodes Reserved1(void *, void *, void *) = 0;              // slot 8, 23004
    virtual bool Reserved2(void *) = 0;                                           // slot 9, true
    virtual ServiceErrorCodes Reserved3() = 0;                                    // slot 10, 0
    virtual void SetNotifyCallback(IDatabaseServiceNotifyCallback *callback) = 0; // slot 11

protected:
    ~IDatabaseService() = default;
};

// One database as a plug-in holds it; record ids name records (ServiceXml.h).
class IDatabase : public Kestrelwood::IBase {
public:
    // Ends this object's use; later calls that need the database answer 23000.
    virtual void Close() = 0;                                               // slot 3
    virtual ServiceErrorCodes GetReferenceTypes(IReferenceTypes **out) = 0; // slot 4
    virtual int GetRecordCount(ServiceErrorCodes *status = nullptr) = 0;    // slot 5, -1 on failure
    virtual ServiceErrorCodes GetAllRecords(IRecordList **out) = 0;         // slot 6
    virtual ServiceErrorCodes NewRecord(IRecord **out) = 0;                 // slot 7
    // Stores the record as a new reference; id gets its record id. Failure: 23001.
    virtual ServiceErrorCodes AddRecord(IRecord *record, IString **id) = 0; // slot 8
    // The record named by a record id; an id naming another database is refused (23000).
    virtual ServiceErrorCodes ReadRecord(const char *id, IRecord **out) = 0; // slot 9
    // Rewrites the record under its record number. Failure: 23001.
    virtual ServiceErrorCodes WriteRecord(IRecord *record) = 0; // slot 10
    // Deletes the record named by a record id; an id naming another database is refused.
    virtual ServiceErrorCodes DeleteRecord(const char *id) = 0;            // slot 11
    virtual ServiceErrorCodes Reserved1(void *, int *out) = 0;             // slot 12: -1, 23000
    virtual ServiceErrorCodes Reserved2(void *, int *out) = 0;             // slot 13: 0, 23000
    virtual ServiceErrorCodes GetPath(IString **out) = 0;                  // slot 14
    virtual ServiceErrorCodes Reserved3(void *, void *) = 0;               // slot 15, 23004
    virtual ServiceErrorCodes GetAccessMode(int *out) = 0;                 // slot 16: access mode - 1
    virtual ServiceErrorCodes IsForeignFormat(bool *out) = 0;              // slot 17
    virtual void SetNotifyCallback(IDatabaseNotifyCallback *callback) = 0; // slot 18

protected:
    ~IDatabase() = default;
};

// A list of databases: the program's open databases or a private list (at most 14).
class IDatabaseList : public Kestrelwood::IBase {
public:
    virtual ServiceErrorCodes Add(IDatabase *database) = 0;            // slot 3
    virtual ServiceErrorCodes Remove(IDatabase *database) = 0;         // slot 4
    virtual int GetCount(ServiceErrorCodes *status = nullptr) = 0;     // slot 5, -1 on failure
    virtual ServiceErrorCodes GetItem(int index, IDatabase **out) = 0; // slot 6
    virtual ServiceErrorCodes GetDatabaseOfRecord(const char *id, IDatabase **out) = 0; // slot 7
    virtual ServiceErrorCodes NewRecordList(IRecordList **out) = 0;                     // slot 8
    // Names of the searchable fields (the "field" values of a query's terms).
    virtual ServiceErrorCodes GetSearchFields(IStringList **out) = 0; // slot 9
    // Runs an XML query over the list's databases; out = the hits.
    virtual ServiceErrorCodes Search(const char *query, IRecordList **out) = 0; // slot 10

protected:
    ~IDatabaseList() = default;
};

// One reference being read or written.
class IRecord : public Kestrelwood::IBase {
public:
    virtual ServiceErrorCodes GetId(IString **out) = 0;         // slot 3
    virtual ServiceErrorCodes GetDatabase(IDatabase **out) = 0; // slot 4
    virtual ServiceErrorCodes GetXml(IString **out) = 0;        // slot 5, the XML record form
    virtual ServiceErrorCodes SetXml(const char *xml) = 0;      // slot 6

protected:
    ~IRecord() = default;
};

// Record numbers of one database or of a database list.
class IRecordList : public Kestrelwood::IBase {
public:
    virtual int GetCount(ServiceErrorCodes *status = nullptr) = 0;                // slot 3
    virtual ServiceErrorCodes GetItemId(int index, IString **out) = 0;            // slot 4
    virtual ServiceErrorCodes GetDatabaseOf(const char *id, IDatabase **out) = 0; // slot 5
    virtual ServiceErrorCodes Sort(const char *sortXml) = 0;                      // slot 6
    virtual ServiceErrorCodes AddId(const char *id) = 0;                          // slot 7

protected:
    ~IRecordList() = default;
};

class IReferenceTypes : public Kestrelwood::IBase {
public:
    virtual int GetCount(ServiceErrorCodes *status = nullptr) = 0;                    // slot 3
    virtual ServiceErrorCodes GetItem(int index, IReferenceType **out) = 0;           // slot 4
    virtual ServiceErrorCodes FindByName(const char *name, IReferenceType **out) = 0; // slot 5
    virtual ServiceErrorCodes FindById(int id, IReferenceType **out) = 0;             // slot 6

protected:
    ~IReferenceTypes() = default;
};

class IReferenceType : public Kestrelwood::IBase {
public:
    virtual ServiceErrorCodes GetName(IString **out) = 0; // slot 3
    virtual ServiceErrorCodes GetId(int *out) = 0;        // slot 4
    // 1 when the type uses the field, 0 when not, -1 on failure (status as for counts).
    virtual int IsFieldUsed(int field, ServiceErrorCodes *status = nullptr) = 0; // slot 5
    virtual ServiceErrorCodes GetFieldName(int field, IString **out) = 0;        // slot 6
    virtual ServiceErrorCodes GetFirstField(int *out) = 0;                       // slot 7
    // The next used field after `after` (0: from the start); 0 when none follows.
    virtual ServiceErrorCodes GetNextField(int after, int *out) = 0; // slot 8

protected:
    ~IReferenceType() = default;
};

// Service 2: references formatted through an output style (requests: ServiceXml.h).
class IFormatService : public Kestrelwood::IBase {
public:
    virtual ServiceErrorCodes GetStyleList(IStringList **out) = 0; // slot 3
    virtual ServiceErrorCodes FormatRecord(void *unused, IRecord *record, const char *request,
                                           IString **out) = 0; // slot 4
    virtual ServiceErrorCodes FormatRecords(IDatabaseList *unused, IRecordList *records, const char *request,
                                            IString **out) = 0; // slot 5
    // One text per record id, in the ids' order.
    virtual ServiceErrorCodes FormatRecordIds(IDatabaseList *databases, const char *recordIds,
                                              const char *request, IStringList **out) = 0; // slot 6
    virtual ServiceErrorCodes Reserved1(void *, void *) = 0;                               // slot 7, 0

protected:
    ~IFormatService() = default;
};

// Service 3: references exported as tagged, delimited or XML text.
class IExportService : public Kestrelwood::IBase {
public:
    // `records` must be a list made over `databases`. Output type 0 answers the text in out;
    // type 1 writes the file named in the request and leaves out alone.
    virtual ServiceErrorCodes Export(IDatabaseList *databases, IRecordList *records, const char *request,
                                     IString **out) = 0; // slot 3

protected:
    ~IExportService() = default;
};

// The out-parameter convention of every service method.
template <class I> void SetOut(I **out, I *object) {
    if (*out == object)
        return;
    if (object)
        object->Retain();
    if (*out)
        (*out)->Release();
    *out = object;
}

} // namespace KWServices

// The two exports of a plug-in library (C linkage).
extern "C" {
using VlPluginInitFn = bool (*)(KWServices::CServiceRequest *request);
using VlPluginExitFn = bool (*)();
}
