// Searches over the named published databases.
#include "CSoapInterfaces.h"

#include "HostText.h"
#include "SoapMessages.h"

#include <algorithm>
#include <map>

namespace vl::wpplugin {

using namespace KWServices;

namespace {

// Runs a query over the whole list of open databases and narrows the hits to the databases a
// request names. SearchRecordList does that common work, sets the deadline and leaves the named
// paths in m_named; SearchRecordIDs and SearchRecords start with it and then walk its result up to
// HitLimit. One deadline therefore covers opening, searching, filtering and walking together, and
// a check that finds it passed throws, which discards what was gathered.
std::string Text(IString *s) {
    const char *t = s ? s->Get() : nullptr;
    return t ? t : "";
}

constexpr int kDeadlineStride = 64; // hits walked between two looks at the clock

// The number of items of a host list (a failed count throws).
template <class List> int CountOf(List &list) {
    ServiceErrorCodes status = kServiceOk;
    int count = list.GetCount(&status);
    Check(status);
    return count;
}

std::string PathOf(IDatabase &database) {
    Ref<IString> path;
    Check(database.GetPath(path.Out()));
    return Text(path.Get());
}

bool IsNamed(const std::vector<std::string> &named, const std::string &path) {
    return std::any_of(named.begin(), named.end(),
                       [&](const std::string &p) { return SameDatabasePath(p, path); });
}

// The database that holds hit `i`; `hostId` is the hit's id in the host's text.
Ref<IDatabase> DatabaseOfHit(IRecordList &hits, int i, std::string &hostId) {
    Ref<IString> id;
    Check(hits.GetItemId(i, id.Out()));
    // The id stays in host text, since GetDatabaseOf, AddId and ReadRecord are given it in that
    // form; only ids that leave in a result are converted.
    hostId = Text(id.Get());
    Ref<IDatabase> database;
    Check(hits.GetDatabaseOf(hostId.c_str(), database.Out()));
    Require(database.Get());
    return database;
}

// Whether every database of the open list is among the named ones.
bool NamesEveryOpenDatabase(IDatabaseList *list, const std::vector<std::string> &named) {
    const int count = CountOf(*list);
    for (int i = 0; i < count; ++i) {
        Ref<IDatabase> database;
        Check(list->GetItem(i, database.Out()));
        Require(database.Get());
        if (!IsNamed(named, PathOf(*database.Get())))
            return false;
    }
    return true;
}

} // namespace

// SearchRecordList must have set m_deadline first. The clock is steady, so a change of the system
// time does not shift the limit.
void CSoapInterfaces::CheckDeadline() {
    if (std::chrono::steady_clock::now() > m_deadline)
        throw CSoapFault(fault::kSearchTooLong);
}

template <class Each> void CSoapInterfaces::ForEachHit(IRecordList &hits, int limit, Each each) {
    for (int i = 0; i < limit; ++i) {
        // Looks at the clock at hits 0, 64, 128 and so on, which keeps the checks cheap but lets a
        // passed deadline go unnoticed until the next such hit.
        if (i % kDeadlineStride == 0)
            CheckDeadline();
        std::string hostId;
        Ref<IDatabase> database = DatabaseOfHit(hits, i, hostId);
        each(i, hostId, *database.Get());
    }
}

// The smallest of three bounds wins: with 500 hits and a cap of 200, a maxRecords of 50 gives 50
// and a maxRecords of 0 gives 200. A maxRecords of 0 or less sets no bound of its own, and a cap
// of 0 or less falls back to the default.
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
    m_deadline = std::chrono::steady_clock::now() +
                 std::chrono::seconds(seconds > 0 ? seconds : kDefaultSearchSeconds);
    std::vector<std::string> &named = m_named;
    // The member keeps the published paths for SearchRecordIDs after this method returns, so those
    // of an earlier search must be emptied out here. A name that does not open is left out and
    // does not end the search.
    named.clear();
    for (const std::string &name : names)
        if (Ref<IDatabase> database = OpenPublishedDatabase(name))
            named.push_back(ResolvePublishedPath(name));
    IDatabaseList *list = GetOpenDatabaseList();
    Ref<IRecordList> hits;
    // The search covers the whole open list, including databases opened for earlier requests,
    // which is why the hits may need filtering below. The clock is checked only once the call has
    // returned.
    Check(list->Search(wpwire::Utf8ToHost(query).c_str(), hits.Out()));
    Require(hits.Get());
    CheckDeadline();
    int count = CountOf(*hits.Get());
    if (count == 0)
        return hits;
    // Sorting comes before the filter, which then adds the wanted ids to the result in this order.
    Check(hits->Sort(wpwire::Utf8ToHost(sort).c_str()));
    if (NamesEveryOpenDatabase(list, named))
        return hits; // nothing to filter out
    Ref<IRecordList> result;
    Check(list->NewRecordList(result.Out()));
    Require(result.Get());
    // The list hands out the same object for a database each time; each is judged once.
    std::map<IDatabase *, bool> wanted;
    ForEachHit(*hits.Get(), count, [&](int, const std::string &hostId, IDatabase &database) {
        auto it = wanted.find(&database);
        if (it == wanted.end())
            it = wanted.emplace(&database, IsNamed(named, PathOf(database))).first;
        if (it->second)
            Check(result->AddId(hostId.c_str()));
    });
    return result;
}

SearchIDsResult CSoapInterfaces::SearchRecordIDs(const std::string &query,
                                                 const std::vector<std::string> &names, int,
                                                 const std::string &sort, int maxRecords) {
    Ref<IRecordList> hits = SearchRecordList(query, names, sort);
    int count = CountOf(*hits.Get());
    SearchIDsResult result;
    result.total = count;
    int limit = HitLimit(count, maxRecords);
    std::map<IDatabase *, std::string> fileNames;
    ForEachHit(*hits.Get(), limit, [&](int i, const std::string &hostId, IDatabase &database) {
        auto it = fileNames.find(&database);
        if (it == fileNames.end()) {
            const std::string path = PathOf(database);
            // The published file's name (the host holds native databases without extension).
            std::string name = FileNameOf(path);
            // The host may report "D:\libs\Refs" for the published "D:\libs\Refs.vld"; the loop
            // then replaces "Refs" with "Refs.vld", which keeps the extension for the client.
            for (const std::string &p : m_named)
                if (SameDatabasePath(p, path))
                    name = FileNameOf(p);
            it = fileNames.emplace(&database, name).first;
        }
        result.entries.push_back({i, wpwire::HostToUtf8(hostId), it->second});
    });
    return result;
}

std::vector<std::string> CSoapInterfaces::SearchRecords(const std::string &query,
                                                        const std::vector<std::string> &names, int,
                                                        const std::string &sort, int maxRecords) {
    Ref<IRecordList> hits = SearchRecordList(query, names, sort);
    int count = CountOf(*hits.Get());
    int limit = HitLimit(count, maxRecords);
    std::vector<std::string> out;
    // Each record is read whole, so the clock is looked at for every one.
    for (int i = 0; i < limit; ++i) {
        CheckDeadline();
        std::string hostId;
        Ref<IDatabase> database = DatabaseOfHit(*hits.Get(), i, hostId);
        Ref<IRecord> record;
        Check(database->ReadRecord(hostId.c_str(), record.Out()));
        // A hit whose record comes back null is passed over but still uses up one place of the
        // limit, so fewer texts than the limit may be returned.
        if (!record)
            continue;
        Ref<IString> text;
        Check(record->GetXml(text.Out()));
        out.push_back(Text(text.Get()));
    }
    return out;
}

} // namespace vl::wpplugin
