// CSoapInterfaces.h: the Web Publisher's access to the published databases through the
// host's plug-in services: published names resolved to files, the files opened into one
// list that outlives requests, withdrawn databases closed, records read and written, the
// schema texts, formatting, export and search. An object is made per operation on the
// stack; the state that lives between requests is a CPublishedState.
//
// Host texts are Windows-1252 and message texts UTF-8: everything handed to the host is
// converted here, everything the host hands back is converted before it leaves. Record
// texts are the host's XML record form (UTF-8) and pass unchanged; paths pass unchanged.
// A host status other than 0 raises KWServices::CServiceError.
#pragma once

#include "PublishSettings.h"
#include "ServiceRef.h"

#include <chrono>
#include <string>
#include <vector>

namespace vl::wpplugin {

// What lives from one request to the next.
class CPublishedState {
public:
    CPublishedState() = default;
    ~CPublishedState() { openList.Reset(); }
    CPublishedState(const CPublishedState &) = delete;
    CPublishedState &operator=(const CPublishedState &) = delete;

    Ref<KWServices::IDatabaseList> openList; // the databases opened for requests
    std::vector<std::string> errors;         // messages of the current request
    bool censoring = false;                  // ProcessCensoredDatabases is running
};

struct SoapServices {
    KWServices::IDatabaseService *databases = nullptr;
    KWServices::IFormatService *formats = nullptr;
    KWServices::IExportService *exports = nullptr;
};

struct RecordIDEntry {
    int index = 0;
    std::string text;     // a record id
    std::string database; // a database file name
};

struct PublishedDatabaseEntry {
    int permission = 0;
    std::string name; // file name with extension, without folder
};

struct SearchIDsResult {
    int total = 0;
    std::vector<RecordIDEntry> entries;
};

// The export formats by name (exact case); -1 for any other name.
int ExportFormatNumber(const std::string &name);
// The tag of a field number in field lists; "" outside the table.
const char *FieldTag(int field);
// The file name of a path (after the last "/" or "\").
std::string FileNameOf(const std::string &path);
// Whether two database paths name one database (a ".vld" extension, in any case, aside).
bool SameDatabasePath(const std::string &a, const std::string &b);

class CSoapInterfaces {
public:
    CSoapInterfaces(CPublishedState &state, IPublishSettings &settings, const SoapServices &services);

    std::string ResolvePublishedPath(const std::string &name);
    Ref<KWServices::IDatabase> FindOpenDatabase(const std::string &path);
    // None for a name that is not published; none and "Couldn't Open Database" recorded
    // for a published file that cannot be opened.
    Ref<KWServices::IDatabase> OpenPublishedDatabase(const std::string &name);
    // The reference types of a published database; null when it does not open.
    Ref<KWServices::IReferenceTypes> PublishedReferenceTypes(const std::string &database);
    KWServices::IDatabaseList *GetOpenDatabaseList();
    void AddOpenDatabase(KWServices::IDatabase *database);
    void ProcessCensoredDatabases();
    void CloseAllDatabases();

    std::vector<PublishedDatabaseEntry> GetPublishedDatabaseList();
    std::vector<std::string> GetOutputStyleNames();
    std::vector<std::string> GetSearchableFieldNames();

    // Record operations name the record by its id and the published database that holds
    // it; the id's database must be that one and open. Writing needs "Access Permission"
    // 1 or more ("Service Error: Database Is Read-Only" otherwise).
    std::string ReadRecordText(const std::string &id, const std::string &database);
    void WriteRecordText(const std::string &id, const std::string &database, const std::string &text);
    void DeleteRecordByID(const std::string &id, const std::string &database);
    // Raises CBareStatus for a database that is not published or cannot be opened.
    std::string CreateRecordFromText(const std::string &database, const std::string &text);

    std::string GetFieldsXml(const std::string &database, const std::string &refType);
    std::string GetReferenceTypesXml(const std::string &database);

    std::vector<std::string> FormatRecordList(const std::vector<RecordIDEntry> &entries,
                                              std::string document);
    std::string FormatBibliographyText(const std::vector<RecordIDEntry> &entries, std::string document);
    std::string ExportRecordList(const std::vector<RecordIDEntry> &entries, const std::string &format);

    // Searches over the named databases. Hits beyond "Max Search Hits" are not returned
    // (the total still counts them), and a search that runs past "Search Time Limit"
    // ends with the fault "Search Took Too Long".
    Ref<KWServices::IRecordList> SearchRecordList(const std::string &query,
                                                  const std::vector<std::string> &names,
                                                  const std::string &sort);
    SearchIDsResult SearchRecordIDs(const std::string &query, const std::vector<std::string> &names,
                                    int count, const std::string &sort, int maxRecords);
    std::vector<std::string> SearchRecords(const std::string &query, const std::vector<std::string> &names,
                                           int count, const std::string &sort, int maxRecords);

    bool IsWritable();

private:
    Ref<KWServices::IDatabase> RecordDatabase(const std::string &hostId, const std::string &database);
    // The site's output style put in for "*default*"; throws when the document names a style
    // the site does not list.
    std::string ApplyStyle(std::string document);
    void InsertTruncation(std::string &document);
    int HitLimit(int hits, int maxRecords);
    void CheckDeadline();
    // Runs `each(i, hostId, database)` for the first `limit` hits, with a look at the clock
    // every few of them.
    template <class Each> void ForEachHit(KWServices::IRecordList &hits, int limit, Each each);

    CPublishedState &m_state;
    IPublishSettings &m_settings;
    SoapServices m_services;
    std::chrono::steady_clock::time_point m_deadline;
    std::vector<std::string> m_named; // published paths of the databases a search names
};

} // namespace vl::wpplugin
