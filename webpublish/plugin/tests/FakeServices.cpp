// The fake host services of the unit tests.
#include "FakeServices.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace fakes {

// Builds the one id form that the fakes exchange, for example <RecordID database="Sample"
// recNum="3"/>. ParseId depends on this exact spelling and attribute order, so the two must change
// together. The name is not escaped.
std::string IdOf(const std::string &name, int recNum) {
    return "<RecordID database=\"" + name + "\" recNum=\"" + std::to_string(recNum) + "\"/>";
}

// Reverses IdOf: the text must start with the opening tag, the name runs to the next quote, and
// the number follows recNum. On failure it returns false and leaves both outputs as they were.
bool ParseId(const std::string &id, std::string &name, int &recNum) {
    const std::string open = "<RecordID database=\"";
    size_t a = id.find(open);
    if (a != 0)
        return false;
    size_t b = id.find('"', open.size());
    size_t c = id.find("recNum=\"", b);
    if (b == std::string::npos || c == std::string::npos)
        return false;
    name = id.substr(open.size(), b - open.size());
    // The 8 skips the characters of recNum=" so that atoi starts on the first digit and stops at
    // the closing quote.
    recNum = std::atoi(id.c_str() + c + 8);
    return true;
}

// Common exit of the getters: a null out pointer gives the generic error, anything else is stored
// through SetOut. The object itself may be null, which lets a lookup report "nothing found" with
// an Ok status.
template <class T> ServiceErrorCodes Hand(T **out, T *object) {
    if (!out)
        return kServiceGeneric;
    SetOut(out, object);
    return kServiceOk;
}

ServiceErrorCodes FakeRecord::GetXml(IString **out) {
    return Hand<IString>(out, New<FakeString>(text));
}

ServiceErrorCodes FakeRecord::SetXml(const char *xml) {
    text = xml;
    return kServiceOk;
}

ServiceErrorCodes FakeReferenceType::GetName(IString **out) {
    return Hand<IString>(out, New<FakeString>(name));
}

ServiceErrorCodes FakeReferenceType::GetFieldName(int field, IString **out) {
    for (const auto &[n, text] : fields)
        if (n == field)
            return Hand<IString>(out, New<FakeString>(text));
    return kServiceGeneric;
}

// Steps through the fields in list order. With fields 1, 3 and 7, asking after 3 gives 7, while
// asking after 7 or after an unknown number gives 0, the end mark, still with Ok.
ServiceErrorCodes FakeReferenceType::GetNextField(int after, int *out) {
    *out = 0;
    // Writing the bound as i + 1 < size keeps an empty list from wrapping around, as size() - 1
    // would.
    for (size_t i = 0; i + 1 < fields.size(); ++i)
        if (fields[i].first == after)
            *out = fields[i + 1].first;
    return kServiceOk;
}

int FakeReferenceTypes::GetCount(ServiceErrorCodes *status) {
    if (status)
        *status = kServiceOk;
    return int(world.types.size());
}

ServiceErrorCodes FakeReferenceTypes::GetItem(int index, IReferenceType **out) {
    if (index < 0 || size_t(index) >= world.types.size())
        return kServiceGeneric;
    return Hand<IReferenceType>(out, world.types[size_t(index)]);
}

// The lookup is logged in world.queries before the search, so misses are logged too. Unlike
// GetItem, which fails on a bad index, a miss here is Ok with a null object; FindById behaves the
// same way.
ServiceErrorCodes FakeReferenceTypes::FindByName(const char *name, IReferenceType **out) {
    world.queries.push_back(std::string("type name ") + name);
    for (FakeReferenceType *t : world.types)
        if (t->name == name)
            return Hand<IReferenceType>(out, t);
    return Hand<IReferenceType>(out, nullptr);
}

ServiceErrorCodes FakeReferenceTypes::FindById(int id, IReferenceType **out) {
    world.queries.push_back("type number " + std::to_string(id));
    for (FakeReferenceType *t : world.types)
        if (t->number == id)
            return Hand<IReferenceType>(out, t);
    return Hand<IReferenceType>(out, nullptr);
}

// The name is the last path component, so "/data/Sample" gives "Sample". Record ids carry this
// name and not the path, so databases in one world need distinct names to be told apart.
std::string FakeDatabase::Name() const {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ServiceErrorCodes FakeDatabase::GetReferenceTypes(IReferenceTypes **out) {
    return Hand<IReferenceTypes>(out, New<FakeReferenceTypes>(world));
}

// The new record has number 0 and empty text, and nothing is stored in the database until
// AddRecord gives it a number.
ServiceErrorCodes FakeDatabase::NewRecord(IRecord **out) {
    return Hand<IRecord>(out, New<FakeRecord>(this, 0, ""));
}

// Stores the text under the next free number and logs the write. The caller learns the number only
// from the returned id, as the record object is not updated.
ServiceErrorCodes FakeDatabase::AddRecord(IRecord *record, IString **id) {
    auto *r = static_cast<FakeRecord *>(record);
    int number = nextNumber++;
    records[number] = r->text;
    world.recordWrites.push_back("add " + std::to_string(number));
    return Hand<IString>(id, New<FakeString>(IdOf(Name(), number)));
}

// A readStatus other than Ok makes each read fail with that status, which lets a test simulate a
// failing database. Otherwise the id must parse, name this database and match a stored record.
ServiceErrorCodes FakeDatabase::ReadRecord(const char *id, IRecord **out) {
    if (readStatus != kServiceOk)
        return readStatus;
    std::string name;
    int number = 0;
    if (!ParseId(id, name, number) || name != Name() || !records.count(number))
        return kServiceGeneric;
    // The count check above has already proved that the number exists, so the subscript does not
    // insert an empty record.
    return Hand<IRecord>(out, New<FakeRecord>(this, number, records[number]));
}

// Overwrites whatever is stored under the record's own number, which ReadRecord filled in from the
// id.
ServiceErrorCodes FakeDatabase::WriteRecord(IRecord *record) {
    auto *r = static_cast<FakeRecord *>(record);
    records[r->number] = r->text;
    world.recordWrites.push_back("write " + std::to_string(r->number));
    return kServiceOk;
}

ServiceErrorCodes FakeDatabase::DeleteRecord(const char *id) {
    std::string name;
    int number = 0;
    // The order of the tests matters: erase runs only once the id has parsed and names this
    // database. It returns 0 for an unknown number, which becomes the error, so only real
    // deletions are logged.
    if (!ParseId(id, name, number) || name != Name() || !records.erase(number))
        return kServiceGeneric;
    world.recordWrites.push_back("delete " + std::to_string(number));
    return kServiceOk;
}

ServiceErrorCodes FakeDatabase::GetPath(IString **out) {
    return Hand<IString>(out, New<FakeString>(path));
}

ServiceErrorCodes FakeRecordList::GetItemId(int index, IString **out) {
    if (index < 0 || size_t(index) >= ids.size())
        return kServiceGeneric;
    return Hand<IString>(out, New<FakeString>(ids[size_t(index)]));
}

// Searches all files of the world, not just the databases of one list as GetDatabaseOfRecord does.
ServiceErrorCodes FakeRecordList::GetDatabaseOf(const char *id, IDatabase **out) {
    std::string name;
    int number = 0;
    if (!ParseId(id, name, number))
        return kServiceGeneric;
    for (auto &[path, db] : world.files)
        if (db->Name() == name)
            return Hand<IDatabase>(out, db);
    return kServiceGeneric;
}

// Only logs the sort request; the ids keep their order.
ServiceErrorCodes FakeRecordList::Sort(const char *sortXml) {
    world.sorts.push_back(sortXml);
    return kServiceOk;
}

// Balances the Retain that Add made for each member still in the list.
FakeDatabaseList::~FakeDatabaseList() {
    for (FakeDatabase *db : members)
        db->Release();
}

ServiceErrorCodes FakeDatabaseList::Add(IDatabase *database) {
    auto *db = static_cast<FakeDatabase *>(database);
    db->Retain();
    members.push_back(db);
    return kServiceOk;
}

// Drops the first matching entry together with the reference Add took for it. A database added
// twice therefore stays in the list once.
ServiceErrorCodes FakeDatabaseList::Remove(IDatabase *database) {
    auto it = std::find(members.begin(), members.end(), database);
    if (it == members.end())
        return kServiceGeneric;
    (*it)->Release();
    members.erase(it);
    return kServiceOk;
}

ServiceErrorCodes FakeDatabaseList::GetItem(int index, IDatabase **out) {
    if (index < 0 || size_t(index) >= members.size())
        return kServiceGeneric;
    return Hand<IDatabase>(out, members[size_t(index)]);
}

ServiceErrorCodes FakeDatabaseList::GetDatabaseOfRecord(const char *id, IDatabase **out) {
    std::string name;
    int number = 0;
    if (!ParseId(id, name, number))
        return kServiceGeneric;
    for (FakeDatabase *db : members)
        if (db->Name() == name)
            return Hand<IDatabase>(out, db);
    return kServiceGeneric;
}

ServiceErrorCodes FakeDatabaseList::NewRecordList(IRecordList **out) {
    return Hand<IRecordList>(out, New<FakeRecordList>(world));
}

ServiceErrorCodes FakeDatabaseList::GetSearchFields(IStringList **out) {
    return Hand<IStringList>(out, New<FakeStringList>(world.searchFields));
}

// Stands in for a real search: the text of the first term is looked for as a plain, case-sensitive
// substring of each record. Field names, wildcards and further terms play no part. Hits follow the
// order of the members, then that of their records.
ServiceErrorCodes FakeDatabaseList::Search(const char *query, IRecordList **out) {
    world.queries.push_back(query);
    // A non-zero searchMillis makes the search slow on purpose, after the query has been logged.
    if (world.searchMillis)
        std::this_thread::sleep_for(std::chrono::milliseconds(world.searchMillis));
    std::string q = query;
    // Searching from "<term" skips the end of any earlier tag. In <query><term
    // field="Authors">Smith</term> it finds the bracket before Smith. Without a term the inner
    // find gives npos, and so does the outer one.
    size_t a = q.find('>', q.find("<term"));
    size_t b = q.find("</term>");
    if (a == std::string::npos || b == std::string::npos)
        return kServiceGeneric;
    std::string term = q.substr(a + 1, b - a - 1);
    auto *hits = New<FakeRecordList>(world);
    for (FakeDatabase *db : members)
        for (const auto &[number, text] : db->records)
            if (text.find(term) != std::string::npos)
                hits->ids.push_back(IdOf(db->Name(), number));
    return Hand<IRecordList>(out, hits);
}

// World.files is keyed by path without extension, so "/data/Sample.vld" is looked up as
// "/data/Sample"; a path without the extension works as well. Only successful opens are counted.
ServiceErrorCodes FakeDatabaseService::OpenDatabase(const char *path, int, IDatabase **out) {
    std::string p = path;
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".vld") == 0)
        p.resize(p.size() - 4);
    auto it = world.files.find(p);
    if (it == world.files.end())
        return kServiceGeneric;
    ++world.opens;
    return Hand<IDatabase>(out, it->second);
}

ServiceErrorCodes FakeDatabaseService::NewDatabaseList(IDatabaseList **out) {
    return Hand<IDatabaseList>(out, New<FakeDatabaseList>(world));
}

ServiceErrorCodes FakeFormatService::GetStyleList(IStringList **out) {
    return Hand<IStringList>(out, New<FakeStringList>(world.styles));
}

// The result is "bib:" followed by the ids in list order, so a test can read from the text which
// records arrived and in what order.
ServiceErrorCodes FakeFormatService::FormatRecords(IDatabaseList *, IRecordList *records, const char *request,
                                                   IString **out) {
    world.formatRequests.push_back(request);
    std::string text = "bib:";
    for (const std::string &id : static_cast<FakeRecordList *>(records)->ids)
        text += id;
    return Hand<IString>(out, New<FakeString>(text));
}

ServiceErrorCodes FakeFormatService::FormatRecordIds(IDatabaseList *, const char *ids, const char *request,
                                                     IStringList **out) {
    world.formatRequests.push_back(request);
    world.formatIds.push_back(ids);
    std::vector<std::string> texts;
    std::string all = ids;
    // Each id element becomes one string, "ref:" plus the element; the + 2 keeps its closing "/>".
    // Advancing pos by one moves past the current match, so the next find reaches the following
    // element.
    for (size_t pos = 0; (pos = all.find("<RecordID ", pos)) != std::string::npos; ++pos)
        texts.push_back("ref:" + all.substr(pos, all.find("/>", pos) + 2 - pos));
    return Hand<IStringList>(out, New<FakeStringList>(texts));
}

ServiceErrorCodes FakeExportService::Export(IDatabaseList *, IRecordList *records, const char *request,
                                            IString **out) {
    world.exportRequests.push_back(request);
    std::string text;
    for (const std::string &id : static_cast<FakeRecordList *>(records)->ids)
        text += id + "\n";
    return Hand<IString>(out, New<FakeString>(text));
}

// The services get a reference to this world, where they log calls and look up data. The world
// holds its own reference to each until the destructor releases it.
World::World()
    : databases(New<FakeDatabaseService>(*this)), formats(New<FakeFormatService>(*this)),
      exports(New<FakeExportService>(*this)) {
    databases->Retain();
    formats->Retain();
    exports->Retain();
}

World::~World() {
    for (auto &[path, db] : files)
        db->Release();
    for (FakeReferenceType *t : types)
        t->Release();
    databases->Release();
    formats->Release();
    exports->Release();
}

// Path must come without the .vld extension, because OpenDatabase strips it before the lookup. The
// texts get consecutive record numbers in the order given.
FakeDatabase &World::AddDatabase(const std::string &path, const std::vector<std::string> &texts) {
    auto *db = New<FakeDatabase>(*this, path);
    db->Retain();
    files[path] = db;
    for (const std::string &t : texts)
        db->records[db->nextNumber++] = t;
    return *db;
}

Harness::Harness() {
    vl::wpplugin::SoapEnvironment env;
    env.services = {world.databases, world.formats, world.exports};
    // Settings are passed by address, so Publish can add entries to the same object after the
    // dispatcher has been built.
    env.settings = &settings;
    env.programFolder = "/nonexistent-program-folder";
    dispatch = std::make_unique<vl::wpplugin::CSOAPDispatch>(env);
}

// The counter gives each published database its own key, such as "Published DB0" and then
// "Published DB1" when it starts at 0.
void Harness::Publish(const std::string &hostPath) {
    settings.instance["Published DB" + std::to_string(slots++)] = hostPath + ".vld";
}

std::string Harness::Call(const std::string &body) {
    return dispatch->SoapHandler(body);
}

// Parameters are inserted as they are, so markup meant as text, such as a query, must already be
// escaped by the caller. Passing false for version leaves out the version element.
std::string Envelope(const std::string &operation, const std::string &parameters, bool version) {
    return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
           "<m:" +
           operation + " xmlns:m=\"urn:KWSoap1.0\">" + (version ? "<version>1.0</version>" : "") +
           parameters + "</m:" + operation + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

} // namespace fakes
