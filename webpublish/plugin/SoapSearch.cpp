// Searches over the named published databases.
#include "CSoapInterfaces.h"

#include "HostText.h"
#include "SoapMessages.h"

#include <algorithm>
#include <map>

namespace vl::wpplugin {

using namespace KWServices;

namespace {

// Runs a query over the open databases, keeps the hits of the named ones, and returns them as
// record identifiers or as record texts. Both public searches first get a sorted, filtered hit
// list from the shared search step, then cut it to the hit limit and walk it. That step also sets
// the deadline and the list of named paths, members that the walks read afterwards, so it must run
// first. Host status codes are checked after each call and end the request when they are not 0.
std::string Text(IString *s) {
    const char *t = s ? s->Get() : nullptr;
    return t ? t : "";
}

constexpr int kDeadlineStride = 64; // hits walked between two looks at the clock

// Whether every database of the open list is among the named ones.
bool NamesEveryOpenDatabase(IDatabaseList *list, const std::vector<std::string> &named) {
    ServiceErrorCodes status = kServiceOk;
    int count = list->GetCount(&status);
    Check(status);
    for (int i = 0; i < count; ++i) {
        Ref<IDatabase> database;
        Check(list->GetItem(i, database.Out()));
        Require(database.Get());
        Ref<IString> path;
        Check(database->GetPath(path.Out()));
        bool in = false;
        // Paths are compared by SameDatabasePath and not as plain strings, because the host's path
        // may lack the extension of the published one.
        for (const std::string &p : named)
            in = in || SameDatabasePath(p, Text(path.Get()));
        if (!in)
            return false;
    }
    // An empty open list also ends here, as there is nothing that would need filtering.
    return true;
}

} // namespace

// Can't interrupt a host call that is running; a slow search is noticed at the first check after
// it returns.
void CSoapInterfaces::CheckDeadline() {
    if (std::chrono::steady_clock::now() > m_deadline)
        throw CSoapFault(fault::kSearchTooLong);
}

// Gives the smallest of the request's limit, the hits and the cap. With 2000 hits and the default
// cap of 1000, a request for 0 or a negative number gets 1000, and one for 50 gets 50.
int CSoapInterfaces::HitLimit(int hits, int maxRecords) {
    int cap = m_settings.InstanceNumber(value::kMaxSearchHits, kDefaultMaxSearchHits);
    if (cap <= 0)
        cap = kDefaultMaxSearchHits;
    int limit = maxRecords > 0 ? maxRecords : hits;
    return std::min({limit, hits, cap});
}

Ref<IRecordList> CSoapInterfaces::SearchRecordList(const std::string &query,
                                                   const std::vector<std::string> &names,
                                                   const std::string &sort) {
    int seconds = m_settings.InstanceNumber(value::kSearchSeconds, kDefaultSearchSeconds);
    // Set before the databases are opened, so the time spent opening them counts against the limit
    // too.
    m_deadline = std::chrono::steady_clock::now() +
                 std::chrono::seconds(seconds > 0 ? seconds : kDefaultSearchSeconds);
    std::vector<std::string> &named = m_named;
    named.clear();
    for (const std::string &name : names)
        if (Ref<IDatabase> database = OpenPublishedDatabase(name))
            named.push_back(ResolvePublishedPath(name));
    IDatabaseList *list = GetOpenDatabaseList();
    Ref<IRecordList> hits;
    // The search covers the whole open list, which can hold databases opened by earlier requests;
    // that is why the hits may need filtering below.
    Check(list->Search(wpwire::Utf8ToHost(query).c_str(), hits.Out()));
    Require(hits.Get());
    CheckDeadline();
    ServiceErrorCodes status = kServiceOk;
    int count = hits->GetCount(&status);
    Check(status);
    if (count == 0)
        return hits;
    // Sorting comes before filtering: the loop below adds identifiers in hit order, so the result
    // keeps the sorted order.
    Check(hits->Sort(wpwire::Utf8ToHost(sort).c_str()));
    if (NamesEveryOpenDatabase(list, named))
        return hits; // nothing to filter out
    Ref<IRecordList> result;
    Check(list->NewRecordList(result.Out()));
    Require(result.Get());
    // The list hands out the same object for a database each time; each is judged once.
    std::map<IDatabase *, bool> wanted;
    for (int i = 0; i < count; ++i) {
        if (i % kDeadlineStride == 0)
            CheckDeadline();
        Ref<IString> id;
        Check(hits->GetItemId(i, id.Out()));
        Ref<IDatabase> database;
        Check(hits->GetDatabaseOf(Text(id.Get()).c_str(), database.Out()));
        Require(database.Get());
        auto it = wanted.find(database.Get());
        if (it == wanted.end()) {
            Ref<IString> path;
            Check(database->GetPath(path.Out()));
            bool in = false;
            for (const std::string &p : named)
                in = in || SameDatabasePath(p, Text(path.Get()));
            it = wanted.emplace(database.Get(), in).first;
        }
        if (it->second)
            Check(result->AddId(Text(id.Get()).c_str()));
    }
    return result;
}

SearchIDsResult CSoapInterfaces::SearchRecordIDs(const std::string &query,
                                                 const std::vector<std::string> &names, int,
                                                 const std::string &sort, int maxRecords) {
    Ref<IRecordList> hits = SearchRecordList(query, names, sort);
    ServiceErrorCodes status = kServiceOk;
    int count = hits->GetCount(&status);
    Check(status);
    SearchIDsResult result;
    // The total is taken before the limit, so the caller learns how many hits there were even when
    // fewer are returned.
    result.total = count;
    int limit = HitLimit(count, maxRecords);
    std::map<IDatabase *, std::string> fileNames;
    for (int i = 0; i < limit; ++i) {
        if (i % kDeadlineStride == 0)
            CheckDeadline();
        Ref<IString> id;
        Check(hits->GetItemId(i, id.Out()));
        std::string hostId = Text(id.Get());
        Ref<IDatabase> database;
        Check(hits->GetDatabaseOf(hostId.c_str(), database.Out()));
        Require(database.Get());
        auto it = fileNames.find(database.Get());
        if (it == fileNames.end()) {
            Ref<IString> path;
            Check(database->GetPath(path.Out()));
            // The published file's name (the host holds native databases without extension).
            std::string name = FileNameOf(Text(path.Get()));
            // Prefers the name from the published path, which keeps the extension: a host path
            // "/db/Sample" is reported as "Sample.vld". The answer is kept for each database
            // object, so the comparison isn't repeated for each hit.
            for (const std::string &p : m_named)
                if (SameDatabasePath(p, Text(path.Get())))
                    name = FileNameOf(p);
            it = fileNames.emplace(database.Get(), name).first;
        }
        result.entries.push_back({i, wpwire::HostToUtf8(hostId), it->second});
    }
    return result;
}

std::vector<std::string> CSoapInterfaces::SearchRecords(const std::string &query,
                                                        const std::vector<std::string> &names, int,
                                                        const std::string &sort, int maxRecords) {
    Ref<IRecordList> hits = SearchRecordList(query, names, sort);
    ServiceErrorCodes status = kServiceOk;
    int count = hits->GetCount(&status);
    Check(status);
    int limit = HitLimit(count, maxRecords);
    std::vector<std::string> out;
    for (int i = 0; i < limit; ++i) {
        // The clock is read for each record here, not every 64 hits, since each step reads a
        // record and renders it as XML.
        CheckDeadline();
        Ref<IString> id;
        Check(hits->GetItemId(i, id.Out()));
        Ref<IDatabase> database;
        Check(hits->GetDatabaseOf(Text(id.Get()).c_str(), database.Out()));
        Require(database.Get());
        Ref<IRecord> record;
        Check(database->ReadRecord(Text(id.Get()).c_str(), record.Out()));
        // A hit whose record can't be found is skipped, so fewer texts than the limit may come
        // back.
        if (!record)
            continue;
        Ref<IString> text;
        Check(record->GetXml(text.Out()));
        out.push_back(Text(text.Get()));
    }
    return out;
}

} // namespace vl::wpplugin
