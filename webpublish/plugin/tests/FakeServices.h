// One fake per host service interface, over a small world of databases held in memory,
// and settings in memory: what the unit tests of the request handler stand on. Each fake
// records what it was asked, so that tests can tell what reached the host.
#pragma once

#include "CSOAPDispatch.h"
#include "PublishSettings.h"
#include "plugins/KWServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fakes {

using namespace KWServices;

template <class T, class... A> T *New(A &&...args) {
    return new Kestrelwood::CBaseObject<T>(std::forward<A>(args)...);
}

class FakeString : public IString {
public:
    explicit FakeString(std::string t) : text(std::move(t)) {}
    void Set(const char *t) override { text = t ? t : ""; }
    const char *Get() override { return text.c_str(); }
    int GetLength() override { return int(text.size()); }
    std::string text;
};

class FakeStringList : public IStringList {
public:
    explicit FakeStringList(std::vector<std::string> t) : texts(std::move(t)) {}
    void Add(const char *t) override { texts.push_back(t); }
    int GetCount() override { return int(texts.size()); }
    const char *Get(int i) override {
        return i >= 0 && size_t(i) < texts.size() ? texts[size_t(i)].c_str() : nullptr;
    }
    std::vector<std::string> texts;
};

struct World;
class FakeDatabase;

std::string IdOf(const std::string &name, int recNum);
// The "database" and "recNum" of an id; false when the text is no record id.
bool ParseId(const std::string &id, std::string &name, int &recNum);

class FakeRecord : public IRecord {
public:
    FakeRecord(FakeDatabase *db, int recNum, std::string xml)
        : database(db), number(recNum), text(std::move(xml)) {}
    ServiceErrorCodes GetId(IString **) override { return kServiceNotImplemented; }
    ServiceErrorCodes GetDatabase(IDatabase **) override { return kServiceNotImplemented; }
    ServiceErrorCodes GetXml(IString **out) override;
    ServiceErrorCodes SetXml(const char *xml) override;
    FakeDatabase *database;
    int number;
    std::string text;
};

class FakeReferenceType : public IReferenceType {
public:
    FakeReferenceType(int n, std::string name_, std::vector<std::pair<int, std::string>> fields_)
        : number(n), name(std::move(name_)), fields(std::move(fields_)) {}
    ServiceErrorCodes GetName(IString **out) override;
    ServiceErrorCodes GetId(int *out) override {
        *out = number;
        return kServiceOk;
    }
    int IsFieldUsed(int, ServiceErrorCodes *) override { return 0; }
    ServiceErrorCodes GetFieldName(int field, IString **out) override;
    ServiceErrorCodes GetFirstField(int *out) override {
        *out = fields.empty() ? 0 : fields.front().first;
        return kServiceOk;
    }
    ServiceErrorCodes GetNextField(int after, int *out) override;
    int number;
    std::string name;
    std::vector<std::pair<int, std::string>> fields;
};

class FakeReferenceTypes : public IReferenceTypes {
public:
    explicit FakeReferenceTypes(World &w) : world(w) {}
    int GetCount(ServiceErrorCodes *status) override;
    ServiceErrorCodes GetItem(int index, IReferenceType **out) override;
    ServiceErrorCodes FindByName(const char *name, IReferenceType **out) override;
    ServiceErrorCodes FindById(int id, IReferenceType **out) override;
    World &world;
};

class FakeDatabase : public IDatabase {
public:
    FakeDatabase(World &w, std::string p) : world(w), path(std::move(p)) {}
    void Close() override { ++closes; }
    ServiceErrorCodes GetReferenceTypes(IReferenceTypes **out) override;
    int GetRecordCount(ServiceErrorCodes *) override { return int(records.size()); }
    ServiceErrorCodes GetAllRecords(IRecordList **) override { return kServiceNotImplemented; }
    ServiceErrorCodes NewRecord(IRecord **out) override;
    ServiceErrorCodes AddRecord(IRecord *record, IString **id) override;
    ServiceErrorCodes ReadRecord(const char *id, IRecord **out) override;
    ServiceErrorCodes WriteRecord(IRecord *record) override;
    ServiceErrorCodes DeleteRecord(const char *id) override;
    ServiceErrorCodes Reserved1(void *, int *) override { return kServiceNotImplemented; }
    ServiceErrorCodes Reserved2(void *, int *) override { return kServiceNotImplemented; }
    ServiceErrorCodes GetPath(IString **out) override;
    ServiceErrorCodes Reserved3(void *, void *) override { return kServiceNotImplemented; }
    ServiceErrorCodes GetAccessMode(int *out) override {
        *out = 0;
        return kServiceOk;
    }
    ServiceErrorCodes IsForeignFormat(bool *out) override {
        *out = false;
        return kServiceOk;
    }
    void SetNotifyCallback(IDatabaseNotifyCallback *) override {}

    // The display name: the file name without folder and ".vld".
    std::string Name() const;

    World &world;
    std::string path; // as the host holds it: without ".vld"
    std::map<int, std::string> records;
    int nextNumber = 1;
    int closes = 0;
    ServiceErrorCodes readStatus = kServiceOk;
};

class FakeRecordList : public IRecordList {
public:
    explicit FakeRecordList(World &w) : world(w) {}
    int GetCount(ServiceErrorCodes *status) override {
        if (status)
            *status = kServiceOk;
        return int(ids.size());
    }
    ServiceErrorCodes GetItemId(int index, IString **out) override;
    ServiceErrorCodes GetDatabaseOf(const char *id, IDatabase **out) override;
    ServiceErrorCodes Sort(const char *sortXml) override;
    ServiceErrorCodes AddId(const char *id) override {
        ids.push_back(id);
        return kServiceOk;
    }
    World &world;
    std::vector<std::string> ids;
};

class FakeDatabaseList : public IDatabaseList {
public:
    explicit FakeDatabaseList(World &w) : world(w) {}
    ~FakeDatabaseList();
    ServiceErrorCodes Add(IDatabase *database) override;
    ServiceErrorCodes Remove(IDatabase *database) override;
    int GetCount(ServiceErrorCodes *status) override {
        if (status)
            *status = kServiceOk;
        return int(members.size());
    }
    ServiceErrorCodes GetItem(int index, IDatabase **out) override;
    ServiceErrorCodes GetDatabaseOfRecord(const char *id, IDatabase **out) override;
    ServiceErrorCodes NewRecordList(IRecordList **out) override;
    ServiceErrorCodes GetSearchFields(IStringList **out) override;
    // Hits: every record of the members whose text holds the term of the query.
    ServiceErrorCodes Search(const char *query, IRecordList **out) override;
    World &world;
    std::vector<FakeDatabase *> members; // one reference each
};

class FakeDatabaseService : public IDatabaseService {
public:
    explicit FakeDatabaseService(World &w) : world(w) {}
    ServiceErrorCodes OpenDatabase(const char *path, int flags, IDatabase **out) override;
    ServiceErrorCodes CreateDatabase(const char *, int, IDatabase **) override {
        return kServiceNotImplemented;
    }
    ServiceErrorCodes NewDatabaseList(IDatabaseList **out) override;
    ServiceErrorCodes GetActiveDatabase(IDatabase **) override { return kServiceNotImplemented; }
    ServiceErrorCodes GetOpenDatabases(IDatabaseList **) override { return kServiceNotImplemented; }
    ServiceErrorCodes Reserved1(void *, void *, void *) override { return kServiceNotImplemented; }
    bool Reserved2(void *) override { return true; }
    ServiceErrorCodes Reserved3() override { return kServiceOk; }
    void SetNotifyCallback(IDatabaseServiceNotifyCallback *) override {}
    World &world;
};

class FakeFormatService : public IFormatService {
public:
    explicit FakeFormatService(World &w) : world(w) {}
    ServiceErrorCodes GetStyleList(IStringList **out) override;
    ServiceErrorCodes FormatRecord(void *, IRecord *, const char *, IString **) override {
        return kServiceNotImplemented;
    }
    // The bibliography: "bib:" and the record numbers.
    ServiceErrorCodes FormatRecords(IDatabaseList *, IRecordList *records, const char *request,
                                    IString **out) override;
    // One text per id: "ref:" and the id.
    ServiceErrorCodes FormatRecordIds(IDatabaseList *, const char *ids, const char *request,
                                      IStringList **out) override;
    ServiceErrorCodes Reserved1(void *, void *) override { return kServiceOk; }
    World &world;
};

class FakeExportService : public IExportService {
public:
    explicit FakeExportService(World &w) : world(w) {}
    // "format N:" and the ids, one a line.
    ServiceErrorCodes Export(IDatabaseList *, IRecordList *records, const char *request,
                             IString **out) override;
    World &world;
};

using FakeSettings = vl::wpplugin::CMemoryPublishSettings;

// Databases by the path the host holds (without ".vld"), the calls the host saw.
struct World {
    World();
    ~World();
    // A database file that opens, with records holding the texts.
    FakeDatabase &AddDatabase(const std::string &path, const std::vector<std::string> &texts = {});

    std::map<std::string, FakeDatabase *> files; // one reference each
    std::vector<FakeReferenceType *> types;      // one reference each
    std::vector<std::string> styles = {"Annotated", "VL11WebPublisher"};
    std::vector<std::string> searchFields = {"Author", "Title"};
    int opens = 0;
    std::vector<std::string> queries, sorts, formatRequests, formatIds, exportRequests;
    int searchMillis = 0; // each search takes this long
    std::vector<std::string> recordWrites;

    FakeDatabaseService *databases;
    FakeFormatService *formats;
    FakeExportService *exports;
};

// A dispatcher over a world and settings; paths published as "Published DB"n.
struct Harness {
    Harness();
    // Publishes the database path (with ".vld") in the next slot.
    void Publish(const std::string &hostPath);
    std::string Call(const std::string &body);
    World world;
    FakeSettings settings;
    int slots = 0;
    std::unique_ptr<vl::wpplugin::CSOAPDispatch> dispatch; // destroyed first
};

// A request envelope around one operation element's content.
std::string Envelope(const std::string &operation, const std::string &parameters, bool version = true);

} // namespace fakes
