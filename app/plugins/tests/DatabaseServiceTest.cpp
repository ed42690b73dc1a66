// The database service over native databases in a scratch folder: opening (one engine per
// file, the program's windows or the services only), closing, record operations with their
// failure statuses and record-id checks, the sibling products' databases read-only, database
// lists, searches, record lists, reference types and the call-backs with their `own` flags.
#include "ServiceTestHost.h"
#include "foreign/tests/ForeignTestSupport.h"
#include "plugins/DatabaseList.h"
#include "plugins/RecordService.h"
#include "plugins/ServiceRequest.h"
#include "plugins/ServiceXml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using namespace KWServices;

// The cases reach each return of NormalizeDatabasePath. Upper-case extensions show that case is
// ignored, "/d.dir/Refs" that a dot in a folder name is no extension, and kinds 5 and 6 that their
// paths keep the extension while the others lose it.
TEST(DatabasePathTest, KindsByExtension) {
    struct Case {
        const char *path;
        const char *normalized;
        int kind;
    };
    const Case cases[] = {
        {"/d/Refs", "/d/Refs", 3},         {"/d/Refs.VLD", "/d/Refs", 3}, {"/d/Refs.vl", "/d/Refs", 1},
        {"/d/Lib.qvl", "/d/Lib.qvl", 5},   {"/d/Db.TDT", "/d/Db.TDT", 6}, {"/d/Refs.txt", "/d/Refs", 2},
        {"/d.dir/Refs", "/d.dir/Refs", 3},
    };
    for (const Case &c : cases) {
        NormalizedDatabasePath n = NormalizeDatabasePath(c.path);
        EXPECT_EQ(n.path, c.normalized) << c.path;
        EXPECT_EQ(n.kind, c.kind) << c.path;
    }
}

// Gives each test a scratch host with the database "Refs" of three records and a service that acts
// for plug-in 1. A second argument of 0 to OpenDatabase opens in the program's windows, 1 for the
// services only.
class DatabaseServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = m_host.MakeDatabase("Refs", SampleReferences());
        m_service = new Kestrelwood::CBaseObject<IDatabaseServiceImp>(1);
        // The new object starts with count 0, so the fixture takes the reference that TearDown
        // gives back; without it the first Release elsewhere could destroy the service.
        m_service->Retain();
    }
    void TearDown() override { m_service->Release(); }

    // The program's own list of open databases. Its count tells the tests whether an open or close
    // reached the program's windows.
    CDBHDatabaseList &Program() { return *m_host.GetDatabaseList(); }
    // Looks behind the interface for the engine, so that tests can compare identity. The tests
    // call it on objects that are still open.
    static TDBMDataBase *EngineOf(IDatabase *db) {
        return static_cast<IDatabaseImp *>(db)->GetHandle()->GetDatabase();
    }

    // Declared first and so destroyed last; the service is already released in TearDown, before
    // the host goes.
    ServiceTestHost m_host;
    std::string m_path;
    IDatabaseService *m_service = nullptr;
};

TEST_F(DatabaseServiceTest, ServicesOnlyOpenSharesOneEngineAndClosesAtTheLastClose) {
    Held<IDatabase> a, b;
    ASSERT_EQ(m_service->OpenDatabase(m_path.c_str(), 1, a.Out()), kServiceOk);
    // The added ".VLD" is stripped by NormalizeDatabasePath, so both spellings lead to the same
    // file and must share an engine.
    ASSERT_EQ(m_service->OpenDatabase((m_path + ".VLD").c_str(), 1, b.Out()), kServiceOk);
    EXPECT_EQ(Program().GetCount(), 0); // no window opened
    TDBMDataBase *engine = EngineOf(a.Get());
    EXPECT_EQ(EngineOf(b.Get()), engine);
    EXPECT_EQ(ServiceDatabaseUses(engine), 2);
    EXPECT_EQ(a->GetRecordCount(), 3);
    // Preset to the opposite of the expected answer, so that a call which writes nothing is
    // noticed.
    bool foreign = true;
    EXPECT_EQ(a->IsForeignFormat(&foreign), kServiceOk);
    EXPECT_FALSE(foreign);
    a->Close();
    EXPECT_EQ(ServiceDatabaseUses(engine), 1);
    ServiceErrorCodes status = kServiceOk;
    // Closing ends this object alone: it answers -1 with a failure status, while b still reads
    // through the shared engine.
    EXPECT_EQ(a->GetRecordCount(&status), -1);
    EXPECT_EQ(status, kServiceGeneric);
    EXPECT_EQ(b->GetRecordCount(&status), 3);
    EXPECT_EQ(status, kServiceOk);
}

TEST_F(DatabaseServiceTest, OpeningInTheProgramUsesItsEngineAndTheLastCloseClosesItThere) {
    Held<IDatabase> db;
    ASSERT_EQ(m_service->OpenDatabase(m_path.c_str(), 0, db.Out()), kServiceOk);
    ASSERT_EQ(Program().GetCount(), 1);
    TDBMDataBase *programEngine = nullptr;
    // Asks the program for its engine of this file, to compare it with the one the service uses.
    ASSERT_EQ(Program().FindEngineDatabaseByPath(m_path, programEngine), 0);
    EXPECT_EQ(EngineOf(db.Get()), programEngine); // one engine per file in the process
    Held<IDatabase> again;
    // Although this open asks for the services only, the file is already open in the program and
    // that engine must be used again.
    ASSERT_EQ(m_service->OpenDatabase(m_path.c_str(), 1, again.Out()), kServiceOk);
    EXPECT_EQ(EngineOf(again.Get()), programEngine);
    again->Close();
    // The first object still uses the database, so the program keeps it; the next Close is the
    // last use and takes it out of the program's list.
    EXPECT_EQ(Program().GetCount(), 1);
    db->Close();
    EXPECT_EQ(Program().GetCount(), 0);
    // The program was told of one close, not of one for each object.
    EXPECT_EQ(m_host.closedIds.size(), 1u);
}

TEST_F(DatabaseServiceTest, DatabaseTheUserOpenedStaysOpenAndObjectsFailOnceTheProgramClosesIt) {
    // Opened by the host as the user would do it, before the service knows the file.
    ASSERT_EQ(m_host.OpenDatabaseFile(m_path, 3), 0);
    Held<IDatabase> db;
    ASSERT_EQ(m_service->OpenDatabase(m_path.c_str(), 0, db.Out()), kServiceOk);
    // Still 1: the service joined the open database instead of asking the program to open it
    // again.
    EXPECT_EQ(m_host.programOpens, 1);
    db->Close();
    // The service did not open this database, so the end of its last use must not close the user's
    // window.
    EXPECT_EQ(Program().GetCount(), 1);
    Held<IDatabase> active;
    ASSERT_EQ(m_service->GetActiveDatabase(active.Out()), kServiceOk);
    ASSERT_TRUE(active);
    // The program closes the database while a plug-in still holds an object for it. The object
    // must then fail with -1 instead of using the engine that is gone.
    Program().RemoveAllDatabases();
    EXPECT_EQ(active->GetRecordCount(), -1);
    Held<IDatabase> none;
    // Having no active database is no failure: the status is 0 and the object null.
    EXPECT_EQ(m_service->GetActiveDatabase(none.Out()), kServiceOk);
    EXPECT_FALSE(none);
}

TEST_F(DatabaseServiceTest, OpenAndCreateRefuseBadInput) {
    Held<IDatabase> db;
    const std::string existing = m_path;
    struct Case {
        const char *what;
        std::string path;
        bool create;
    };
    // The extensions ".vl" and ".txt" give kinds 1 and 2, which the service does not open. The
    // file names without a database behind them fail later, at the open itself, and creating is
    // refused for an existing file and for kind 6.
    const Case cases[] = {
        {"older format", m_path + ".vl", false},
        {"other extension", m_path + ".txt", false},
        {"missing file", m_host.scratch.Path("Missing"), false},
        {"missing sibling database", m_host.scratch.Path("Lib.qvl"), false},
        {"create over an existing database", existing, true},
        {"create with another kind", m_host.scratch.Path("New.tdt"), true},
    };
    for (const Case &c : cases) {
        ServiceErrorCodes rc = c.create ? m_service->CreateDatabase(c.path.c_str(), 1, db.Out())
                                        : m_service->OpenDatabase(c.path.c_str(), 1, db.Out());
        EXPECT_EQ(rc, kServiceGeneric) << c.what;
        // A failure must also leave the result empty, so that a plug-in which ignores the status
        // gets no object.
        EXPECT_FALSE(db) << c.what;
    }
    // Null arguments are answered with the failure status; the plug-in gets no crash and no
    // exception.
    EXPECT_EQ(m_service->OpenDatabase(nullptr, 1, db.Out()), kServiceGeneric);
    EXPECT_EQ(m_service->OpenDatabase(m_path.c_str(), 1, nullptr), kServiceGeneric);
    EXPECT_EQ(m_service->Reserved1(nullptr, nullptr, nullptr), kServiceNotImplemented);
    // The database kept its references.
    ASSERT_EQ(m_service->OpenDatabase(m_path.c_str(), 1, db.Out()), kServiceOk);
    EXPECT_EQ(db->GetRecordCount(), 3);
}

// The sibling products' databases open read-only through the service, alone or in the
// program's windows, and join a list beside a native database.
TEST_F(DatabaseServiceTest, SiblingDatabasesOpenReadOnlyAndJoinSearches) {
    // Their key caches go to the scratch folder for this test.
    const char *cacheWas = ::getenv("XDG_CACHE_HOME");
    // Copied because a later setenv may invalidate the text that getenv returned.
    const std::string savedCache = cacheWas ? cacheWas : "";
    ::setenv("XDG_CACHE_HOME", m_host.scratch.Path("cache").c_str(), 1);
    // Restores the variable in its destructor, since a failing ASSERT returns from the test in the
    // middle. The flag tells a variable that was not set from one that was set to an empty text.
    struct RestoreCache {
        bool had;
        std::string value;
        ~RestoreCache() { had ? ::setenv("XDG_CACHE_HOME", value.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME"); }
    } restore{cacheWas != nullptr, savedCache};
    struct Case {
        const char *file;
        const char *fixture;
        int kind;
        const char *title;
    };
    const Case cases[] = {
        {"Lib.qvl", "one_record.qvl.hex", 5, "and cake"}, // the title has a bold run
        {"Db.tdt", "one_record.tdt.hex", 6, "Tea"},
    };
    for (const Case &c : cases) {
        // Adds the file name to failure messages, because both products run through the same
        // lines.
        SCOPED_TRACE(c.file);
        const std::string bytes =
            foreigntest::ReadHexFixture(std::string(VL_FOREIGN_FIXTURES "/") + c.fixture);
        const std::string path = m_host.scratch.Path(c.file);
        // The stream is a temporary: it is flushed and closed at the end of the statement, before
        // the service opens the file.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

        Held<IDatabase> db;
        ASSERT_EQ(m_service->OpenDatabase(path.c_str(), 1, db.Out()), kServiceOk);
        // Opened for the services only, so the program's list stays empty.
        EXPECT_EQ(Program().GetCount(), 0);
        EXPECT_EQ(EngineOf(db.Get())->GetType(), c.kind);
        bool foreign = false;
        EXPECT_EQ(db->IsForeignFormat(&foreign), kServiceOk);
        EXPECT_TRUE(foreign);
        int access = -1;
        EXPECT_EQ(db->GetAccessMode(&access), kServiceOk);
        // The service's access number is the engine's constant less one.
        EXPECT_EQ(access, TDBMDataBase::kReadOnly - 1);
        ASSERT_EQ(db->GetRecordCount(), 1);

        Held<IRecordList> all;
        ASSERT_EQ(db->GetAllRecords(all.Out()), kServiceOk);
        ASSERT_EQ(all->GetCount(), 1);
        // The id is taken from the list rather than built by hand, so the read below also shows
        // that the service accepts the ids it gives out.
        Held<IString> id;
        ASSERT_EQ(all->GetItemId(0, id.Out()), kServiceOk);
        Held<IRecord> record;
        ASSERT_EQ(db->ReadRecord(id->Get(), record.Out()), kServiceOk);
        Held<IString> xml;
        ASSERT_EQ(record->GetXml(xml.Out()), kServiceOk);
        EXPECT_NE(std::string(xml->Get()).find(c.title), std::string::npos) << xml->Get();

        // Writes are refused and the file stays as it was.
        EXPECT_EQ(db->WriteRecord(record.Get()), kServiceRecordLocked);
        Held<IString> added;
        EXPECT_EQ(db->AddRecord(record.Get(), added.Out()), kServiceRecordLocked);
        // Deleting reports 23000, because 23001 is the failure of adding and rewriting alone.
        EXPECT_EQ(db->DeleteRecord(id->Get()), kServiceGeneric);
        EXPECT_EQ(db->GetRecordCount(), 1);
        // The file is compared byte for byte, which also catches a write that leaves the record
        // count at 1.
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);

        // The year is an exact term of both databases of a list.
        Held<IDatabase> native;
        ASSERT_EQ(m_service->OpenDatabase(m_path.c_str(), 1, native.Out()), kServiceOk);
        Held<IDatabaseList> list;
        ASSERT_EQ(m_service->NewDatabaseList(list.Out()), kServiceOk);
        ASSERT_EQ(list->Add(native.Get()), kServiceOk);
        ASSERT_EQ(list->Add(db.Get()), kServiceOk);
        Held<IRecordList> hits;
        ASSERT_EQ(list->Search("<query><term field=\"Year\">1999</term></query>", hits.Out()), kServiceOk);
        // One hit comes from each database. Hits follow the order of the members, so index 1
        // belongs to the sibling database, which was added second.
        ASSERT_EQ(hits->GetCount(), 2);
        Held<IDatabase> owner;
        Held<IString> second;
        ASSERT_EQ(hits->GetItemId(1, second.Out()), kServiceOk);
        ASSERT_EQ(list->GetDatabaseOfRecord(second->Get(), owner.Out()), kServiceOk);
        // The list gives back the very object that was added, not a new one for the same file.
        EXPECT_EQ(owner.Get(), db.Get());
        list.Reset();
        native.Reset();
        db.Reset();

        // Opened in the program's windows, the program's engine serves the plug-in.
        ASSERT_EQ(m_service->OpenDatabase(path.c_str(), 0, db.Out()), kServiceOk);
        ASSERT_EQ(Program().GetCount(), 1);
        EXPECT_EQ(db->GetRecordCount(), 1);
        // The service opened it in the program, so the end of its last use closes it there and the
        // next case starts with an empty program list.
        db->Close();
        EXPECT_EQ(Program().GetCount(), 0);
    }
}

TEST_F(DatabaseServiceTest, CreatedDatabaseTakesRecordsWrittenAsXml) {
    Held<IDatabase> db;
    std::string path = m_host.scratch.Path("Created");
    ASSERT_EQ(m_service->CreateDatabase(path.c_str(), 1, db.Out()), kServiceOk);
    // Creating also opens: the new database can be used at once and has no records.
    EXPECT_EQ(db->GetRecordCount(), 0);
    Held<IRecord> record;
    ASSERT_EQ(db->NewRecord(record.Out()), kServiceOk);
    ASSERT_EQ(record->SetXml("<xml><records><record><ref-type>17</ref-type><titles><title>A new title"
                             "</title></titles><contributors><authors><author>Brown, C.</author></authors>"
                             "</contributors></record></records></xml>"),
              kServiceOk);
    Held<IString> id;
    ASSERT_EQ(db->AddRecord(record.Get(), id.Out()), kServiceOk);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the record number open.
    EXPECT_EQ(std::string(id->Get()).rfind("<RecordID database=\"Created\" recNum=\"", 0), 0u) << id->Get();
    // Read back through the returned id, so the check covers the stored record and not the object
    // that was filled above.
    Held<IRecord> read;
    ASSERT_EQ(db->ReadRecord(id->Get(), read.Out()), kServiceOk);
    Held<IString> xml;
    ASSERT_EQ(read->GetXml(xml.Out()), kServiceOk);
    EXPECT_NE(std::string(xml->Get()).find("A new title"), std::string::npos);
    // A record added without a Ref ID is given one, as a reference typed in the program is.
    EXPECT_NE(std::string(xml->Get()).find("<rec-number>"), std::string::npos) << xml->Get();
    EXPECT_EQ(db->GetRecordCount(), 1);
}

TEST_F(DatabaseServiceTest, RecordOperationsCheckTheDatabaseOfTheIdAndReportTheirStatuses) {
    Held<IDatabase> db;
    ASSERT_EQ(m_service->OpenDatabase(m_path.c_str(), 1, db.Out()), kServiceOk);
    Held<IRecord> record;
    const uint32_t second = m_host.recordNumbers["Refs"][1];
    // The name in an id is matched by RecordIdNamesDatabase: another letter case and the file name
    // with ".vld" both stand for "Refs".
    EXPECT_EQ(db->ReadRecord(MakeRecordIdXml("refs", second).c_str(), record.Out()), kServiceOk);
    EXPECT_EQ(db->ReadRecord(MakeRecordIdXml("Refs.vld", second).c_str(), record.Out()), kServiceOk);
    // The record number is valid here, so it is the foreign name alone that makes the read and the
    // delete fail; otherwise an id of another database would hit a record of this one.
    EXPECT_EQ(db->ReadRecord(MakeRecordIdXml("Other", second).c_str(), record.Out()), kServiceGeneric);
    EXPECT_EQ(db->DeleteRecord(MakeRecordIdXml("Other", second).c_str()), kServiceGeneric);
    // The name is right but no record has this number.
    EXPECT_EQ(db->ReadRecord("<RecordID database=\"Refs\" recNum=\"99999\"/>", record.Out()),
              kServiceGeneric);
    EXPECT_EQ(db->ReadRecord("not xml", record.Out()), kServiceGeneric);
    // None of the refused operations removed a record.
    EXPECT_EQ(db->GetRecordCount(), 3);

    Held<IRecord> empty;
    ASSERT_EQ(db->NewRecord(empty.Out()), kServiceOk);
    EXPECT_EQ(db->WriteRecord(empty.Get()), kServiceRecordLocked); // no record number yet
    EXPECT_EQ(db->AddRecord(nullptr, nullptr), kServiceGeneric);
    // Preset to 5 so that the -1 is known to have been written by the call.
    int out = 5;
    EXPECT_EQ(db->Reserved1(nullptr, &out), kServiceGeneric);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(db->Reserved3(nullptr, nullptr), kServiceNotImplemented);

    // The same kind of call with the right name succeeds, which shows that the refusals above came
    // from the id.
    EXPECT_EQ(db->DeleteRecord(m_host.Id("Refs", 1).c_str()), kServiceOk);
    EXPECT_EQ(db->GetRecordCount(), 2);
    db->Close();
    // The id was valid before the Close; afterwards the object refuses record operations and new
    // records alike.
    EXPECT_EQ(db->ReadRecord(m_host.Id("Refs", 0).c_str(), record.Out()), kServiceGeneric);
    Held<IRecord> another;
    EXPECT_EQ(db->NewRecord(another.Out()), kServiceGeneric);
}

// Record what the call-backs heard (counted by Kestrelwood::CBaseObject).
class RecordingCallbacks : public IDatabaseServiceNotifyCallback {
public:
    void OnDatabaseOpened(const char *, bool own) override {
        events->push_back(own ? "opened own" : "opened");
    }
    void OnDatabaseClosed(const char *, bool own) override {
        events->push_back(own ? "closed own" : "closed");
    }
    // Must be set before the object is handed to a service, because the handlers use it unchecked.
    // It points to a vector of the test, which has to outlive the registration.
    std::vector<std::string> *events = nullptr;
};

// Notes each event as one text: what happened, "own" when the plug-in did it itself, and the
// record id. A rewrite by the plug-in gives "changed own " followed by the id.
class RecordCallbacks : public IDatabaseNotifyCallback {
public:
    void OnRecordAdded(IDatabase *, const char *id, bool own) override { Note("added", id, own); }
    void OnRecordChanged(IDatabase *, const char *id, bool own) override { Note("changed", id, own); }
    void OnRecordDeleted(IDatabase *, const char *id, bool own) override { Note("deleted", id, own); }
    // A close concerns no record, so the id is empty and the text ends in a space.
    void OnDatabaseClosed(IDatabase *, bool own) override { Note("closed", "", own); }
    void Note(const char *what, const char *id, bool own) {
        events->push_back(std::string(what) + (own ? " own " : " ") + id);
    }
    std::vector<std::string> *events = nullptr;
};

// Two services stand for plug-ins 1 and 2. Just the first one acts, so the same open and close
// must reach it as its own and the other as somebody else's.
TEST_F(DatabaseServiceTest, CallbacksTellEachPluginItsOwnOperations) {
    // Declared before the objects that write to them, so that they are destroyed later.
    std::vector<std::string> first, second, records;
    auto *c1 = new Kestrelwood::CBaseObject<RecordingCallbacks>();
    c1->events = &first;
    auto *c2 = new Kestrelwood::CBaseObject<RecordingCallbacks>();
    c2->events = &second;
    m_service->SetNotifyCallback(c1);
    Held<IDatabaseService> other;
    *other.Out() = new Kestrelwood::CBaseObject<IDatabaseServiceImp>(2);
    other->Retain();
    other->SetNotifyCallback(c2);

    // Taken before the record is deleted, for use in the calls and in the expected texts.
    const std::string third = m_host.Id("Refs", 2);
    Held<IDatabase> db;
    // An EXPECT with a condition instead of an ASSERT, which would return at once and skip the
    // lines at the end that take the call-backs out.
    EXPECT_EQ(m_service->OpenDatabase(m_path.c_str(), 0, db.Out()), kServiceOk);
    if (db) {
        auto *rc = new Kestrelwood::CBaseObject<RecordCallbacks>();
        rc->events = &records;
        db->SetNotifyCallback(rc);
        Held<IRecord> record;
        EXPECT_EQ(db->ReadRecord(third.c_str(), record.Out()), kServiceOk);
        if (record) {
            EXPECT_EQ(db->WriteRecord(record.Get()), kServiceOk);
        }
        EXPECT_EQ(db->DeleteRecord(third.c_str()), kServiceOk);
        // No explicit Close: giving up the last reference must close the database and tell both
        // services.
        db.Reset(); // the last reference closes it in the program
    }

    EXPECT_EQ(first, (std::vector<std::string>{"opened own", "closed own"}));
    EXPECT_EQ(second, (std::vector<std::string>{"opened", "closed"}));
    // There is no "closed" entry: the database object's own call-back is not told of the close
    // that its last release causes.
    EXPECT_EQ(records, (std::vector<std::string>{"changed own " + third, "deleted own " + third}));
    // The service of the fixture outlives this function, so it must let go of the call-back before
    // the vectors are gone.
    other->SetNotifyCallback(nullptr);
    m_service->SetNotifyCallback(nullptr);
}

// Adds a second database, "More", and a list with both: "Refs" is member 0 and "More" member 1,
// which fixes the order of hits in the tests below.
class DatabaseListTest : public DatabaseServiceTest {
protected:
    void SetUp() override {
        DatabaseServiceTest::SetUp();
        std::vector<RefBuilder> more(2);
        // The values overlap with "Refs" on purpose: "Smith" and "mouse" occur in both databases,
        // while the years 1998 and 2002 tell the two new records apart.
        more[0].Id("A").Title("Cell walls").Authors({"Adams, B."}).Year(1998);
        more[1].Id("B").Title("Soil").Authors({"Smith, J."}).Keywords({"mouse"}).Year(2002);
        m_other = m_host.MakeDatabase("More", more);
        ASSERT_EQ(m_service->OpenDatabase(m_path.c_str(), 1, m_refs.Out()), kServiceOk);
        ASSERT_EQ(m_service->OpenDatabase(m_other.c_str(), 1, m_more.Out()), kServiceOk);
        ASSERT_EQ(m_service->NewDatabaseList(m_list.Out()), kServiceOk);
        ASSERT_EQ(m_list->Add(m_refs.Get()), kServiceOk);
        ASSERT_EQ(m_list->Add(m_more.Get()), kServiceOk);
    }
    void TearDown() override {
        // The list and the databases go before the base class releases the service; left to the
        // destructors, they would outlive it.
        m_list.Reset();
        m_refs.Reset();
        m_more.Reset();
        DatabaseServiceTest::TearDown();
    }

    // Collects the ids in list order. It uses EXPECT because an ASSERT can stand only in a
    // function that returns void; a failed item adds an empty text, so the later comparison fails
    // too.
    std::vector<std::string> Ids(IRecordList *list) {
        std::vector<std::string> ids;
        for (int i = 0; i < list->GetCount(); ++i) {
            Held<IString> id;
            EXPECT_EQ(list->GetItemId(i, id.Out()), kServiceOk);
            ids.push_back(id ? id->Get() : "");
        }
        return ids;
    }

    std::string m_other;
    Held<IDatabase> m_refs, m_more;
    Held<IDatabaseList> m_list;
};

TEST_F(DatabaseListTest, MembersAndTheDatabaseOfARecord) {
    EXPECT_EQ(m_list->GetCount(), 2);
    Held<IDatabase> item;
    EXPECT_EQ(m_list->GetItem(1, item.Out()), kServiceOk);
    EXPECT_EQ(item.Get(), m_more.Get());
    // Two members have the indexes 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(m_list->GetItem(2, item.Out()), kServiceGeneric);
    // The member is chosen by the name in the id without regard to letter case; the record number
    // need not be looked up to find its database.
    EXPECT_EQ(m_list->GetDatabaseOfRecord(MakeRecordIdXml("MORE", 1).c_str(), item.Out()), kServiceOk);
    EXPECT_EQ(item.Get(), m_more.Get());
    EXPECT_EQ(m_list->GetDatabaseOfRecord("<RecordID database=\"Elsewhere\" recNum=\"1\"/>", item.Out()),
              kServiceGeneric);
    EXPECT_EQ(item.Get(), m_more.Get()); // unchanged
    // The program's ids of a shared database are not touched by a private list.
    EXPECT_EQ(static_cast<IDatabaseImp *>(m_refs.Get())->GetHandle()->GetId(), 0);
    // Removing takes the database out of the list but does not close it; the fixture still holds
    // it.
    EXPECT_EQ(m_list->Remove(m_more.Get()), kServiceOk);
    EXPECT_EQ(m_list->GetCount(), 1);
}

TEST_F(DatabaseListTest, DatabaseThatClosesLeavesTheList) {
    m_more->Close(); // its last use: the services close the database
    EXPECT_EQ(m_list->GetCount(), 1);
    Held<IRecordList> hits;
    ASSERT_EQ(m_list->Search("<query><term field=\"Authors\">Smith*</term></query>", hits.Out()), kServiceOk);
    // The two records by Smith in "Refs" remain. The third, in "More", is no longer found because
    // its database has left the list.
    EXPECT_EQ(hits->GetCount(), 2);
}

// Two open databases are enough to fill the list: even steps add "More" and odd ones "Refs", and
// each repeated database counts as a further member. The fifteenth is refused.
TEST_F(DatabaseListTest, PrivateListHoldsAtMostFourteenDatabases) {
    Held<IDatabaseList> list;
    ASSERT_EQ(m_service->NewDatabaseList(list.Out()), kServiceOk);
    for (int i = 0; i < 14; ++i)
        ASSERT_EQ(list->Add(i % 2 ? m_refs.Get() : m_more.Get()), kServiceOk) << i;
    EXPECT_EQ(list->GetCount(), 14);
    EXPECT_EQ(list->Add(m_refs.Get()), kServiceGeneric);
}

TEST_F(DatabaseListTest, SearchRunsQueriesWithGroupsAndWildcards) {
    Held<IStringList> fields;
    ASSERT_EQ(m_list->GetSearchFields(fields.Out()), kServiceOk);
    const std::vector<std::string> names = TextsOf(*fields.Get());
    // Two names that the queries below use as "field"; a name outside this list makes a search
    // fail.
    EXPECT_NE(std::find(names.begin(), names.end(), "Authors"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Titles"), names.end());

    struct Case {
        const char *query;
        std::vector<std::string> hits;
    };
    const std::string r1 = m_host.Id("Refs", 0), r2 = m_host.Id("Refs", 1), r3 = m_host.Id("Refs", 2);
    const std::string m1 = m_host.Id("More", 0), m2 = m_host.Id("More", 1);
    // Terms side by side are joined by OR. The NOT group keeps Smith's records and takes out the
    // year 2002, so m2 drops out. The nested group becomes three lines with the connectives 2, 1
    // and 2. "mous" finds nothing, as a term without "*" must match whole. An empty query has no
    // lines and succeeds without hits.
    const Case cases[] = {
        {"<query><term field=\"Authors\">Smith*</term></query>", {r1, r3, m2}},
        {"<query><term field=\"Authors\">Jones*</term><term field=\"Authors\">Adams*</term></query>",
         {r2, m1}},
        {"<query><AND><term field=\"Authors\">Smith*</term><term field=\"Year\">1999</term></AND></query>",
         {r1}},
        {"<query><NOT><term field=\"Authors\">Smith*</term><term field=\"Year\">2002</term></NOT></query>",
         {r1, r3}},
        {"<query><AND><term field=\"Titles\">cell</term><OR><term field=\"Year\">1998</term>"
         "<term field=\"Year\">2000</term></OR></AND></query>",
         {r2, m1}},
        // Exact terms held by both databases, and by one.
        {"<query><term field=\"Keywords\">mouse</term></query>", {r1, m2}},
        {"<query><term field=\"Keywords\">Plants</term></query>", {r3}},
        {"<query><term field=\"Keywords\">mous</term></query>", {}},
        {"<query/>", {}},
    };
    for (const Case &c : cases) {
        Held<IRecordList> hits;
        ASSERT_EQ(m_list->Search(c.query, hits.Out()), kServiceOk) << c.query;
        // The order is compared too: hits of "Refs" come before those of "More".
        EXPECT_EQ(Ids(hits.Get()), c.hits) << c.query;
    }
    Held<IRecordList> hits;
    // The three refusals of a term: an unknown field, no field, and no text. Each fails the whole
    // search rather than leaving out the term.
    EXPECT_EQ(m_list->Search("<query><term field=\"Nowhere\">x</term></query>", hits.Out()), kServiceGeneric);
    EXPECT_EQ(m_list->Search("<query><term>x</term></query>", hits.Out()), kServiceGeneric);
    EXPECT_EQ(m_list->Search("<query><term field=\"Titles\"/></query>", hits.Out()), kServiceGeneric);
}

// A query names terms in the host's code page: a name outside ASCII is found as typed.
TEST_F(DatabaseListTest, SearchFindsNamesOutsideAscii) {
    std::vector<RefBuilder> refs(2);
    // The name is written as bytes of the host code page and not as UTF-8. Each escape ends before
    // the "r", which is no hexadecimal digit.
    refs[0].Id("1").Title("Sagas of the north").Authors({"\xDE\xF3rsson, E."}).Year(2004);
    refs[1].Id("2").Title("Plant growth").Authors({"Smith, J."}).Year(2001);
    Held<IDatabase> db;
    ASSERT_EQ(m_service->OpenDatabase(m_host.MakeDatabase("Sagas", refs).c_str(), 1, db.Out()), kServiceOk);
    Held<IDatabaseList> list;
    ASSERT_EQ(m_service->NewDatabaseList(list.Out()), kServiceOk);
    ASSERT_EQ(list->Add(db.Get()), kServiceOk);
    // A wildcard, the whole name, and the wildcard with the letter case swapped, also in the two
    // letters outside ASCII. The other record has a plain name, so one hit shows that the term was
    // really compared.
    for (const char *term : {"\xDE\xF3rs*", "\xDE\xF3rsson, E.", "\xFE\xD3RS*"}) {
        Held<IRecordList> hits;
        ASSERT_EQ(
            list->Search((std::string("<query><term field=\"Authors\">") + term + "</term></query>").c_str(),
                         hits.Out()),
            kServiceOk)
            << term;
        EXPECT_EQ(hits->GetCount(), 1) << term;
    }
}

TEST_F(DatabaseListTest, RecordListsSortAddAndNameTheirDatabases) {
    Held<IRecordList> list;
    ASSERT_EQ(m_list->NewRecordList(list.Out()), kServiceOk);
    // Added in an order that differs from the sorted one, and from both databases, so that the
    // sort has to compare records across members.
    EXPECT_EQ(list->AddId(m_host.Id("More", 1).c_str()), kServiceOk);
    EXPECT_EQ(list->AddId(m_host.Id("Refs", 0).c_str()), kServiceOk);
    EXPECT_EQ(list->AddId(m_host.Id("Refs", 1).c_str()), kServiceOk);
    // This text has no root element, so no number can be read; the three ids of the sorted list
    // show that nothing was added for it.
    EXPECT_EQ(list->AddId("junk"), kServiceGeneric);
    // By year (key 5), newest first.
    ASSERT_EQ(list->Sort("<recordlist_sort><key id=\"5\" ascending=\"false\"/></recordlist_sort>"),
              kServiceOk);
    // The year 2002 from "More" comes first and 1999 last, with the second record of "Refs"
    // between them.
    EXPECT_EQ(Ids(list.Get()),
              (std::vector<std::string>{m_host.Id("More", 1), m_host.Id("Refs", 1), m_host.Id("Refs", 0)}));
    Held<IString> id;
    EXPECT_EQ(list->GetItemId(3, id.Out()), kServiceGeneric);
    Held<IDatabase> db;
    // The list of records finds the owner through the name in the id and gives back the fixture's
    // own object.
    EXPECT_EQ(list->GetDatabaseOf(m_host.Id("Refs", 0).c_str(), db.Out()), kServiceOk);
    EXPECT_EQ(db.Get(), m_refs.Get());

    Held<IRecordList> all;
    // A single database can also give a record list, without a database list of the plug-in's own.
    ASSERT_EQ(m_refs->GetAllRecords(all.Out()), kServiceOk);
    EXPECT_EQ(all->GetCount(), 3);
}

TEST_F(DatabaseListTest, ReferenceTypesByIndexNameAndFormId) {
    Held<IReferenceTypes> types;
    ASSERT_EQ(m_refs->GetReferenceTypes(types.Out()), kServiceOk);
    EXPECT_GT(types->GetCount(), 30);
    Held<IReferenceType> type;
    // An index past the end succeeds with a null object here, unlike the database and record
    // lists, which report a failure.
    EXPECT_EQ(types->GetItem(999, type.Out()), kServiceOk);
    EXPECT_FALSE(type);
    ASSERT_EQ(types->FindById(17, type.Out()), kServiceOk);
    int id = 0;
    EXPECT_EQ(type->GetId(&id), kServiceOk);
    EXPECT_EQ(id, 17);
    // The two numberings differ: 17 outside is 1 inside. The numbers 40 and -1 both lead to the
    // internal type 33, and in the other direction 36 and 0 both give 0.
    EXPECT_EQ(ExternalToInternalRefType(17), 1);
    EXPECT_EQ(ExternalToInternalRefType(40), 33);
    EXPECT_EQ(ExternalToInternalRefType(-1), 33);
    EXPECT_EQ(InternalToExternalRefType(36), 0);
    EXPECT_EQ(InternalToExternalRefType(0), 0);
    Held<IString> name;
    ASSERT_EQ(type->GetName(name.Out()), kServiceOk);
    Held<IReferenceType> byName;
    // The name comes from the type found by its number, so the test does not depend on how the
    // type is called.
    ASSERT_EQ(types->FindByName(name->Get(), byName.Out()), kServiceOk);
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->IsFieldUsed(4), 1);
    int field = 0, last = 0;
    ASSERT_EQ(byName->GetFirstField(&field), kServiceOk);
    EXPECT_NE(field, 0);
    // Walks the fields until 0 marks the end. The same variable is passed as the current field and
    // as the result, so "last" keeps the final real field.
    while (field != 0) {
        last = field;
        ASSERT_EQ(byName->GetNextField(field, &field), kServiceOk);
    }
    // Asking beyond the final field is a success that answers 0, which is what ends the loop
    // above.
    EXPECT_EQ(byName->GetNextField(last, &field), kServiceOk);
    EXPECT_EQ(field, 0);
    // An unknown name also succeeds, and it replaces the type held from before with null.
    EXPECT_EQ(types->FindByName("No such type", byName.Out()), kServiceOk);
    EXPECT_FALSE(byName);
}

} // namespace
