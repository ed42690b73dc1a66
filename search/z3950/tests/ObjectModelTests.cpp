// The object model as the main program sees it: the shared library loaded with dlopen,
// its two entry points, the counting rule, and a whole search driven only through the
// exported interfaces; plus the wrappers' edge cases.
#include "AssocManager.h"
#include "DataFolder.h"
#include "FrwgApi.h"
#include "HostFile.h"
#include "ObjectModel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <functional>
#include <thread>

using namespace ztest;

namespace {

// Writes `hosts` as the host file "TestHosts" of the data folder the suite set up.
void WriteHostFile(CHostArray &hosts) {
    SetModuleHostFileName("TestHosts");
    SaveHosts(hosts);
    SetModuleHostFileName("");
}

class LoadedLibrary : public ::testing::Test {
protected:
    // One data folder for the suite: the loaded library keeps its own settings store,
    // which reads the environment once.
    static void SetUpTestSuite() {
        std::string dir = MakeTempDir();
        UseDataFolderIn(dir);
    }

    void SetUp() override {
        handle = dlopen(FRWGAPI_SO, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        getApp = reinterpret_cast<PFN_GetApplicationObject>(dlsym(handle, "GetApplicationObject"));
        setName = reinterpret_cast<PFN_SetHostFileName>(dlsym(handle, "SetHostFileName"));
        pump = reinterpret_cast<PFN_FrwgPumpMessages>(dlsym(handle, "FrwgPumpMessages"));
        ASSERT_TRUE(getApp && setName && pump);
    }
    // The library stays loaded, as it does in the main program: unloading a library
    // that registered fork handlers (through its dependencies) is not worth the risk here.
    void *handle = nullptr;
    PFN_GetApplicationObject getApp = nullptr;
    PFN_SetHostFileName setName = nullptr;
    PFN_FrwgPumpMessages pump = nullptr;
};

TEST_F(LoadedLibrary, OneApplicationObjectCountedByTheModule) {
    CHostArray hosts;
    MakeHost(hosts, "First", 210);
    MakeHost(hosts, "Second", 211);
    WriteHostFile(hosts);
    setName("TestHosts");
    IFarrowgate::IApplication *app = getApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(getApp(), app);
    EXPECT_EQ(app->AddRef(), 2);
    IFarrowgate::IHosts *list = app->GetHosts();
    ASSERT_NE(list, nullptr);
    list->Load();
    EXPECT_EQ(app->GetHosts(), list);
    EXPECT_EQ(app->GetSettings(), app->GetSettings());
    EXPECT_EQ(list->GetKind(), 4);
    ASSERT_EQ(list->Count(), 2);
    IFarrowgate::IHost *h = list->Item(1);
    h->AddRef();
    EXPECT_EQ(TakeText(h->GetName()), "Second");
    EXPECT_EQ(h->GetPort(), 211);
    EXPECT_EQ(h->GetTestStatus(), -1);
    IFarrowgate::IDatabases *dbs = h->GetDatabases();
    dbs->AddRef();
    EXPECT_EQ(dbs->Count(), 1);
    IFarrowgate::IDatabase *db = dbs->Item(0);
    db->AddRef();
    EXPECT_EQ(TakeText(db->GetName()), "Default");
    EXPECT_EQ(db->GetFieldCount(), 6);
    EXPECT_EQ(TakeText(db->GetFieldName(1)), "Author");
    EXPECT_EQ(db->GetUse(1), 1003);
    EXPECT_EQ(db->GetUse(99), 0); // a wrong index answers 0, never throws
    db->Release();
    dbs->Release();
    EXPECT_EQ(list->Item(2), nullptr);
    EXPECT_EQ(list->Find(nullptr, "127.0.0.1", 999), nullptr);
    h->Release();
    EXPECT_EQ(app->Release(), 1);
}

TEST_F(LoadedLibrary, WholeSearchThroughTheExports) {
    ZtestServer server;
    if (!server.Start())
        GTEST_SKIP() << "yaz-ztest is not available";
    CHostArray hosts;
    MakeHost(hosts, "ztest", server.port);
    WriteHostFile(hosts);
    setName("TestHosts");
    IFarrowgate::IApplication *app = getApp();
    app->AddRef();
    IFarrowgate::IHosts *list = app->GetHosts();
    list->Load(); // the module may have loaded another host file in an earlier test
    ASSERT_EQ(list->Count(), 1);

    IFarrowgate::IHost *h = list->Item(0);
    h->AddRef();
    IFarrowgate::IDatabases *hostDbs = h->GetDatabases();
    hostDbs->AddRef();
    IFarrowgate::IDatabases *chosen = app->CreateDatabases();
    chosen->AddRef();
    IFarrowgate::IDatabase *db = hostDbs->Item(0);
    db->AddRef();
    EXPECT_EQ(chosen->Add(db), 1);
    EXPECT_EQ(chosen->Add(db), 0);
    EXPECT_EQ(chosen->Count(), 1);
    EXPECT_EQ(chosen->Contains(db), 1);
    EXPECT_EQ(chosen->Contains(nullptr), 0);
    EXPECT_EQ(chosen->GetHostsOfType(6), nullptr);
    db->Release();

    IFarrowgate::IQuery *query = app->CreateQuery();
    query->AddRef();
    query->AddItem(0, "Any", "12");
    query->AddItem(0, "Title", "computer");
    query->AddItem(1, "Year", "1991");
    EXPECT_EQ(query->Count(), 3);
    EXPECT_EQ(TakeText(query->GetTerm(2)), "1991");
    EXPECT_EQ(query->GetOperator(2), 1);

    RecordingSink sink;
    IFarrowgate::IAssocManager *manager = app->CreateAssocManager();
    manager->AddRef();
    EXPECT_EQ(manager->IsAllPaused(), 0);
    ASSERT_NE(manager->Start(&sink), 0);
    EXPECT_EQ(manager->Search(query, chosen), 1);
    auto pumpUntil = [&](const std::function<bool()> &done) {
        for (int i = 0; i < 750 && !done(); ++i)
            pump(20);
        return done();
    };
    ASSERT_TRUE(pumpUntil([&] { return sink.searchesDone > 0; }));
    EXPECT_EQ(sink.Count("record"), 12); // yaz-ztest finds as many records as the first term says
    manager->QuitAll();
    ASSERT_TRUE(pumpUntil([&] { return sink.allFinished > 0; }));
    EXPECT_EQ(manager->GetAssociationCount(), 0);
    manager->Release();
    query->Release();
    chosen->Release();
    hostDbs->Release();
    h->Release();
    app->Release();
}

TEST(ObjectModel, HostWithoutDatabasesAndRecordRefusal) {
    CHostArray hosts;
    hosts.m_ownsHosts = 1;
    hosts.push_back(new CHost());
    auto *h = new CBaseObject<ZFarrowgate::ZHost>(hosts[0]);
    h->AddRef();
    EXPECT_EQ(h->GetDatabases(), nullptr);

    // A GRS-1 record handed to the message window is refused without a sink call;
    // a status message carries its text and host.
    RecordingSink sink;
    CMessageWnd window(&sink);
    RecordNote note{h, nullptr, 1, "abc", 3};
    EXPECT_EQ(SendWindowMessage(window.Handle(), kMsgRecord, 0, reinterpret_cast<intptr_t>(&note)), 0);
    EXPECT_EQ(sink.Count("record"), 0);
    StatusNote status{h, nullptr, "Idle"};
    SendWindowMessage(window.Handle(), kMsgStatus, 0, reinterpret_cast<intptr_t>(&status));
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].text, "Idle");
    h->Release();

    CBaseObject<ZFarrowgate::ZStatusMsg> msg("text", nullptr);
    EXPECT_EQ(TakeText(msg.Reserved5()), "");
    EXPECT_EQ(msg.Reserved7(), 0);
    EXPECT_EQ(TakeText(msg.GetText()), "text");
}

TEST(MessageWindows, SentMessagesWaitAndDeadWindowsDropThem) {
    struct Echo : CHiddenWindow {
        Echo() : CHiddenWindow("echo") {}
        intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t) override {
            return static_cast<intptr_t>(m + w);
        }
    };
    auto echo = std::make_unique<Echo>();
    WindowHandle handle = echo->Handle();
    intptr_t answer = -1;
    std::thread worker([&] { answer = SendWindowMessage(handle, 1000, 5, 0); });
    for (int i = 0; i < 500 && answer == -1; ++i)
        PumpWindowMessages(10);
    worker.join();
    EXPECT_EQ(answer, 1005);
    // A worker blocked on a window that goes away is answered 0.
    answer = -1;
    std::thread blocked([&] { answer = SendWindowMessage(handle, 1, 1, 0); });
    while (true) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (answer == -1) {
            echo.reset();
            break;
        }
    }
    blocked.join();
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(IsWindowAlive(handle));
    EXPECT_FALSE(PostWindowMessage(handle, 1, 0, 0));
}

} // namespace
