// The IWeb object model: the exported entry points, collections, reference counts
// and lookups.
#include "MoravelApi.h"
#include "WebObjectModel.h"
#include "WebTestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace ZMoravel;
using namespace webtest;

namespace {

// Exercises the reference-counted objects through which callers see hosts and databases. The
// fixture fills a ZHosts collection with Alpha and Beta, two databases each, and its tests go from
// there to single hosts, database collections and the status window. What a collection answers is
// given a reference with AddRef before it is used. A failed lookup answers null, so the tests
// check for that before AddRef where a search could miss. The later tests leave the fixture aside
// and use the process-wide application object, first linked in and then loaded from the shared
// library.
class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        UseSettingsIn(dir);
        hosts = new CBaseObject<ZHosts>();
        hosts->AddRef();
        for (const char *n : {"Alpha", "Beta"})
            hosts->AddHostDefinition(LoadDefinition(defs, dir, n, "http://127.0.0.1:9", false, 2));
    }
    // Ownership has to be passed on before Release, which may end the collection; the hosts are
    // then deleted along with it.
    void TearDown() override {
        hosts->SetOwnership(1);
        hosts->Release();
    }
    std::string dir;
    QueryObjectArray defs;
    CBaseObject<ZHosts> *hosts = nullptr;
};

TEST_F(ObjectModel, HostsAnswerTheirRecords) {
    EXPECT_EQ(hosts->Count(), 2);
    // With two hosts the valid indexes are 0 and 1; one past the end and a negative index both
    // answer null.
    EXPECT_EQ(hosts->GetHost(2), nullptr);
    EXPECT_EQ(hosts->GetHost(-1), nullptr);
    CBasePtr<IWeb::IHost> h(hosts->GetHost(1));
    h->AddRef();
    EXPECT_EQ(TakeText(h->GetName()), "Beta");
    EXPECT_EQ(TakeText(h->GetAddress()), "http://127.0.0.1:9/eutils/esearch.fcgi");
    EXPECT_EQ(h->GetPort(), 80);
    EXPECT_EQ(h->GetStatus(), -1);
    EXPECT_EQ(hosts->GetFormatVersion(), 4);
    // Alpha has the same address and port, so only the name singles out Beta. Name and address are
    // both matched without regard to case.
    CBasePtr<IWeb::IHost> found(hosts->FindHost("beta", "HTTP://127.0.0.1:9/eutils/esearch.fcgi", 80));
    ASSERT_TRUE(found);
    found->AddRef();
    EXPECT_EQ(TakeText(found->GetName()), "Beta");
    // The address fits both hosts but neither uses port 81, so nothing is found.
    EXPECT_EQ(hosts->FindHost(nullptr, "http://127.0.0.1:9/eutils/esearch.fcgi", 81), nullptr);
}

TEST_F(ObjectModel, DatabaseCollections) {
    CBasePtr<IWeb::IHost> alpha(hosts->GetHost(0));
    alpha->AddRef();
    CBasePtr<IWeb::IDatabases> dbs(alpha->GetDatabases());
    ASSERT_TRUE(dbs);
    dbs->AddRef();
    EXPECT_EQ(dbs->Count(), 2);

    auto *chosen = new CBaseObject<ZDatabases>();
    CBasePtr<IWeb::IDatabases> keep(chosen);
    chosen->AddRef();
    CBasePtr<IWeb::IDatabase> first(dbs->Item(0));
    first->AddRef();
    // Add answers 1 when the database is new to the collection and 0 when it is already there, in
    // which case the count stays at 1.
    EXPECT_EQ(chosen->Add(first.Get()), 1);
    EXPECT_EQ(chosen->Add(first.Get()), 0);
    EXPECT_EQ(chosen->Count(), 1);
    EXPECT_EQ(chosen->Contains(first.Get()), 1);
    EXPECT_EQ(chosen->Contains(nullptr), 0);
    EXPECT_EQ(dbs->Item(2), nullptr);

    // Names are matched as CompareNames does it, without regard to case or hyphen, so DB-2 finds
    // db2.
    CBasePtr<IWeb::IDatabase> byName(dbs->FindByName("DB-2"));
    ASSERT_TRUE(byName);
    byName->AddRef();
    EXPECT_EQ(TakeText(byName->GetName()), "db2");
    EXPECT_EQ(dbs->FindByName("db3"), nullptr);

    CBasePtr<IWeb::IHosts> owning(dbs->GetHosts(0));
    ASSERT_TRUE(owning);
    owning->AddRef();
    // Both databases belong to Alpha, and a host is listed once however many of its databases are
    // in the collection.
    EXPECT_EQ(owning->Count(), 1);
    EXPECT_EQ(dbs->GetHosts(2), nullptr);
    CBasePtr<IWeb::IDatabases> ofHost(dbs->GetHostDatabases(kAnyFormat, alpha.Get()));
    ASSERT_TRUE(ofHost);
    ofHost->AddRef();
    EXPECT_EQ(ofHost->Count(), 2);

    EXPECT_EQ(first->GetSearchFieldCount(), 0);
    // The database has no search fields, so even index 0 is out of range. Unlike the collections,
    // these getters throw instead of answering null.
    EXPECT_THROW(first->GetSearchFieldName(0), std::out_of_range);
    EXPECT_THROW(first->GetSearchFieldUse(-1), std::out_of_range);
}

TEST_F(ObjectModel, HostWithoutDatabasesHasNoCollection) {
    // Takes the databases from the host but leaves the host in the list.
    CHostArray::RemoveHostDatabases(hosts->Array()[0]);
    CBasePtr<IWeb::IHost> h(hosts->GetHost(0));
    h->AddRef();
    // The answer is null rather than an empty collection, so callers have to check it.
    EXPECT_EQ(h->GetDatabases(), nullptr);
}

TEST_F(ObjectModel, RemoveHost) {
    EXPECT_EQ(hosts->RemoveHost(5), 0);
    // Beta moves up to index 0 once Alpha is gone; the failed call before this changed nothing.
    EXPECT_EQ(hosts->RemoveHost(0), 1);
    EXPECT_EQ(hosts->Count(), 1);
    CBasePtr<IWeb::IHost> h(hosts->GetHost(0));
    h->AddRef();
    EXPECT_EQ(TakeText(h->GetName()), "Beta");
}

TEST_F(ObjectModel, StatusMessagesReachTheSinkWithTheirHost) {
    auto *sink = new CBaseObject<RecordingSink>();
    sink->AddRef();
    {
        // The inner block ends the window before the sink it reports to is released.
        CMsgWnd window(sink);
        CBasePtr<IWeb::IHost> h(hosts->GetHost(0));
        h->AddRef();
        std::string text = "Searching databases";
        StatusRecord rec;
        rec.host = h.Get();
        // The record only points into text, so both have to stay alive until the messages have
        // been handled.
        rec.text = text.c_str();
        SendWindowMessage(window.Handle(), WebMsg::Status, 0, reinterpret_cast<intptr_t>(&rec));
        SendWindowMessage(window.Handle(), WebMsg::Error, 0, reinterpret_cast<intptr_t>(&rec));
        // A record count carries the number in the first parameter and the host itself, not a
        // StatusRecord, in the second.
        SendWindowMessage(window.Handle(), WebMsg::RecordCount, 7, reinterpret_cast<intptr_t>(h.Get()));
        // A login message without a record is answered with 2 and leaves no event in the sink.
        EXPECT_EQ(SendWindowMessage(window.Handle(), WebMsg::Login, 0, 0), 2);
    }
    EXPECT_EQ(sink->events, (std::vector<std::string>{"status Alpha: Searching databases",
                                                      "error Alpha: Searching databases", "count Alpha 7"}));
    sink->Release();
}

TEST(Application, SingletonAndCollections) {
    auto *app = static_cast<CBaseObject<ZApplication> *>(GetApplicationObject());
    EXPECT_EQ(GetApplicationObject(), app);
    // Two calls leave the count at 1: the object holds one reference of its own, and asking for it
    // adds none.
    EXPECT_EQ(app->GetRefCount(), 1);
    IWeb::IHosts *first = app->GetHosts(0);
    EXPECT_EQ(app->GetHosts(0), first);
    EXPECT_EQ(app->AddHostDefinition(nullptr), 1);
    EXPECT_EQ(first->Count(), 1);
    // Set before the collection is replaced, so that the host just added goes with it. The pointer
    // first is not used after the renewal.
    first->SetOwnership(1);
    // The argument 1 asks for a new collection, which therefore starts empty.
    IWeb::IHosts *renewed = app->GetHosts(1);
    EXPECT_EQ(renewed->Count(), 0);
    renewed->SetOwnership(1);
    IWeb::ISettings *settings = app->GetSettings();
    EXPECT_EQ(app->GetSettings(), settings);
    EXPECT_EQ(settings->SetRegistryRoot(nullptr, "x"), 1);
    // This test has no fixture, so it moves the settings to a private folder itself before it
    // writes the shared folder.
    UseSettingsIn(MakeTempDir());
    settings->SetSharedFolder("/srv/shared");
    EXPECT_EQ(TakeText(settings->GetSharedFolder()), "/srv/shared");
    EXPECT_EQ(app->ChooseDatabases(nullptr), 0);
    EXPECT_EQ(app->ConfigureHosts(), 0);
    ReleaseApplicationObject();
}

TEST(Library, ExportsTheEntryPointsOnly) {
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL
    // keeps the library's symbols out of the program's global scope.
    void *lib = dlopen(MORAVEL_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto get = reinterpret_cast<PFN_GetApplicationObject>(dlsym(lib, "GetApplicationObject"));
    auto setRequest = reinterpret_cast<PFN_SetRequestInfo>(dlsym(lib, "SetRequestInfo"));
    auto setName = reinterpret_cast<PFN_SetHostFileName>(dlsym(lib, "SetHostFileName"));
    auto pump = reinterpret_cast<PFN_MoravelPumpMessages>(dlsym(lib, "MoravelPumpMessages"));
    ASSERT_TRUE(get && setRequest && setName && pump);
    EXPECT_EQ(dlsym(lib, "CompareNames"), nullptr);
    // A C++ function would be exported under its mangled name, so the plain name looked up above
    // would not prove it hidden.
    EXPECT_EQ(
        dlsym(lib, "_ZN8ZMoravel12CompareNamesERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES8_"),
        nullptr);
    EXPECT_EQ(setRequest(nullptr), nullptr);
    setName("Hosts");
    IWeb::IApplication *app = get();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(get(), app);
    app->AddRef();
    IWeb::IDatabases *dbs = app->CreateDatabases();
    dbs->AddRef();
    EXPECT_EQ(dbs->IsEmpty(), 1);
    dbs->Release();
    // The caller's reference made it 2, and giving it back leaves the library's own.
    EXPECT_EQ(app->Release(), 1);
    EXPECT_EQ(pump(0), 0);
    // Kept loaded, as the program keeps it: the library's message queues live as long as
    // the process, and unloading it would take away the only pointer to them.
}

} // namespace
