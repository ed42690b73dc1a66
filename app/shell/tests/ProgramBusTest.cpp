// The running program called by other processes over a private session bus: the real program
// (headless) started and stopped by each test, this test process as one client and the
// tagged-file import client as another. Calls are answered by the program's own loop as they
// arrive; a client that goes away or a stop signal in the middle of an import keeps what was
// stored; the stream object's cap on held-back text holds across the bus.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sdbus-c++/sdbus-c++.h>

#include "ProgramBusFixture.h"
#include "database/testsupport/StoredReferences.h"

using namespace vlcom;
using vltest::StoredReferences;

namespace {

// The most bytes the stream import object holds back waiting for a reference's end.
constexpr size_t kMaxPendingBytes = 16u << 20;

// One reference of the VUZ filter's tagged text.
std::string TaggedReference(int n) {
    return "TY  - JOUR\r\nA1  - Writer, A.\r\nT1  - Reference number " + std::to_string(n) +
           "\r\nJF  - Journal of Tests\r\nY1  - 2001\r\nER  - \r\n\r\n";
}

std::string TaggedText(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += TaggedReference(i);
    return text;
}

int CountLines(const std::string &text, const std::string &start) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

class ProgramBusTest : public ProgramBusFixture {
protected:
    void SetUp() override {
        ProgramBusFixture::SetUp();
        filter = std::filesystem::path(VELLICOR_EXE).parent_path().string() + "/Import/VUZ.cap";
    }
    // Initialize, target and filter, then BeginImport.
    void Begin(CDispatchDriver &d) {
        ASSERT_TRUE(d.Call("Initialize").GetBool());
        ASSERT_TRUE(d.Call("SetTargetDatabase", {Variant::Str(db + ".vld")}).GetBool()) << program.Log();
        ASSERT_TRUE(d.Call("SetImportFormat", {Variant::Str(filter)}).GetBool()) << program.Log();
        ASSERT_TRUE(d.Call("BeginImport").GetBool()) << program.Log();
    }
    // The tagged-file import client importing a file of `count` references into the database.
    bool StartImportClient(TestProcess &client, int count) {
        const std::string file = WriteTaggedFile(count);
        return client.Start({IMPORTUI_CLIENT, "--db", db + ".vld", "--file", file, "--format", filter},
                            root + "/client.log");
    }
    std::string WriteTaggedFile(int count) {
        std::string path = root + "/refs.vuz";
        std::ofstream(path, std::ios::binary) << TaggedText(count);
        return path;
    }
    // Voluntary context switches of the program's main thread: each is one sleep ended.
    long MainThreadWakeUps() {
        std::ifstream in("/proc/" + std::to_string(program.Pid()) + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::stol(line.substr(line.find(':') + 1));
        return -1;
    }
    // Cases run on both backends' loops.
    void CallsAreAnsweredAsTheyArriveAndTheProgramSleepsBetween();
    void SigtermDuringOneLongCallCancelsItAndKeepsWhatWasStored();
    std::string filter;
};

// The same program waiting in Qt's event loop: the bus is watched by socket notifiers.
class ProgramBusScreenTest : public ProgramBusTest {
protected:
    bool OnScreen() const override { return true; }
};

TEST_F(ProgramBusTest, CallsAreAnsweredAsTheyArriveAndTheProgramSleepsBetween) {
    CallsAreAnsweredAsTheyArriveAndTheProgramSleepsBetween();
}
TEST_F(ProgramBusScreenTest, CallsAreAnsweredAsTheyArriveAndTheProgramSleepsBetween) {
    CallsAreAnsweredAsTheyArriveAndTheProgramSleepsBetween();
}
TEST_F(ProgramBusTest, SigtermDuringOneLongCallCancelsItAndKeepsWhatWasStored) {
    SigtermDuringOneLongCallCancelsItAndKeepsWhatWasStored();
}
TEST_F(ProgramBusScreenTest, SigtermDuringOneLongCallCancelsItAndKeepsWhatWasStored) {
    SigtermDuringOneLongCallCancelsItAndKeepsWhatWasStored();
}

void ProgramBusTest::CallsAreAnsweredAsTheyArriveAndTheProgramSleepsBetween() {
    CDispatchDriver d = Create("Vellicor9.ImportTaggedReference");
    ASSERT_TRUE(d);
    // With a short call time-out, a loop that does not watch the bus fails these calls.
    ComSetCallTimeout(5000);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(d.Call("Initialize").GetBool()) << i;
    // Nothing arrives for a second: the program's thread stays asleep (a timer polling the
    // bus would wake it dozens of times).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long before = MainThreadWakeUps();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const long after = MainThreadWakeUps();
    ASSERT_GE(before, 0);
    EXPECT_LT(after - before, 10) << "wake-ups in one idle second";
    EXPECT_TRUE(d.Call("Initialize").GetBool());
}

// The import client's lines ("value N" per stored reference) until it has stored `count`.
// Up to two minutes: under the sanitizers on a busy machine a bus import stores a few dozen
// references a second.
bool WaitForValues(TestProcess &client, int count) {
    for (int i = 0; i < 6000; ++i) {
        if (CountLines(client.Log(), "value ") >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_F(ProgramBusTest, AClientThatEndsMidImportLeavesItsReferencesStoredAndTheProgramServing) {
    TestProcess client;
    ASSERT_TRUE(StartImportClient(client, 20000));
    ASSERT_TRUE(WaitForValues(client, 50)) << client.Log() << program.Log();
    client.Kill();
    const int stored = CountLines(client.Log(), "value ");

    // The program goes on: another client imports into the same database.
    CDispatchDriver d = Create("Vellicor9.ImportTaggedReference");
    ASSERT_TRUE(d);
    ASSERT_TRUE(d.Call("Initialize").GetBool());
    ASSERT_TRUE(d.Call("SetTargetDatabase", {Variant::Str(db + ".vld")}).GetBool());
    d = CDispatchDriver();
    ASSERT_EQ(StopProgram(), 0) << program.Log();
    EXPECT_NE(program.Log().find("shutdown: done"), std::string::npos) << program.Log();
    EXPECT_GE(StoredReferences(db), static_cast<uint32_t>(stored));
    EXPECT_LT(StoredReferences(db), 20000u);
}

TEST_F(ProgramBusTest, SigtermBetweenImportCallsEndsTheImportAndTheProgramInOrder) {
    TestProcess client;
    ASSERT_TRUE(StartImportClient(client, 20000));
    ASSERT_TRUE(WaitForValues(client, 50)) << client.Log() << program.Log();
    program.Signal(SIGTERM);
    ASSERT_EQ(program.WaitExit(30000), 0) << program.Log();
    client.WaitExit(20000);
    const std::string log = program.Log();
    EXPECT_NE(log.find("signal received: closing"), std::string::npos) << log;
    EXPECT_NE(log.find("a stop was requested: the running import ends"), std::string::npos) << log;
    EXPECT_NE(log.find("shutdown: done"), std::string::npos) << log;
    const uint32_t count = StoredReferences(db);
    EXPECT_GE(count, static_cast<uint32_t>(CountLines(client.Log(), "value ")));
    EXPECT_LT(count, 20000u);
}

void ProgramBusTest::SigtermDuringOneLongCallCancelsItAndKeepsWhatWasStored() {
    CDispatchDriver d = Create("Vellicor9.ImportTaggedStream");
    ASSERT_TRUE(d);
    Begin(d);
    const std::string text = TaggedText(40000);
    // The signal goes once the first write batch has reached the disk.
    const auto sizeAtStart = std::filesystem::file_size(db + ".vld");
    const pid_t pid = program.Pid();
    std::thread stopper([&] {
        for (int i = 0; i < 3000; ++i) {
            std::error_code ec;
            if (std::filesystem::file_size(db + ".vld", ec) > sizeAtStart)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGTERM);
    });
    bool answered = false, result = true;
    try {
        result = d.Call("ProcessData", {Variant::Bytes({text.begin(), text.end()})}).GetBool();
        answered = true;
    } catch (const CComError &e) {
        ADD_FAILURE() << e.what();
    }
    stopper.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result); // cancelled
    d = CDispatchDriver();
    ComUninitialize();
    comUp = false;
    ASSERT_EQ(program.WaitExit(30000), 0) << program.Log();
    EXPECT_NE(program.Log().find("shutdown: done"), std::string::npos) << program.Log();
    const uint32_t count = StoredReferences(db);
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 40000u);
}

TEST_F(ProgramBusTest, HeldBackTextBeyondTheCapIsRefusedAndTheImportGoesOn) {
    CDispatchDriver d = Create("Vellicor9.ImportTaggedStream");
    ASSERT_TRUE(d);
    Begin(d);
    const std::string head = "TY  - JOUR\r\nT1  - Held back\r\n";
    EXPECT_TRUE(d.Call("ProcessData", {Variant::Bytes({head.begin(), head.end()})}).GetBool());
    // Exactly one byte more than the cap, counted with what is held back: refused whole.
    std::vector<uint8_t> flood(kMaxPendingBytes - head.size() + 1, 'x');
    EXPECT_FALSE(d.Call("ProcessData", {Variant::Bytes(std::move(flood))}).GetBool());
    const std::string tail = "ER  - \r\n\r\n" + TaggedReference(2);
    EXPECT_TRUE(d.Call("ProcessData", {Variant::Bytes({tail.begin(), tail.end()})}).GetBool());
    d.Call("EndImport");
    d = CDispatchDriver();
    ASSERT_EQ(StopProgram(), 0) << program.Log();
    EXPECT_EQ(StoredReferences(db), 2u);
    EXPECT_NE(program.Log().find("was refused"), std::string::npos);
}

} // namespace

namespace {

// A client that speaks the program's bus interface itself, on a connection of its own, with
// one object of the class it names.
struct RawClient {
    RawClient(const std::string &address, const std::string &progId)
        : conn(sdbus::createSessionBusConnectionWithAddress(address)),
          service(sdbus::createProxy(*conn, "org.vellicor.Vellicor", "/org/vellicor/Com")) {
        sdbus::Struct<std::string, sdbus::ObjectPath> ref;
        service->callMethod("CreateInstance")
            .onInterface("org.vellicor.Com1")
            .withArguments(progId)
            .storeResultsTo(ref);
        obj = sdbus::createProxy(*conn, ref.get<0>(), ref.get<1>());
    }
    // A member by name; its BOOL result.
    bool Call(const std::string &member, std::vector<sdbus::Variant> args = {}) {
        sdbus::Variant result;
        std::vector<sdbus::Variant> values;
        obj->callMethod("Call").onInterface(kDispatch).withArguments(member, args).storeResultsTo(result, values);
        return result.get<bool>();
    }
    static constexpr const char *kDispatch = "org.vellicor.Dispatch1";
    std::unique_ptr<sdbus::IConnection> conn;
    std::unique_ptr<sdbus::IProxy> service, obj;
};

// A client that asks for the answer to its Release.
TEST_F(ProgramBusTest, ReleasingAnObjectMidImportIsAnsweredAsDone) {
    const std::string file = WriteTaggedFile(50);
    {
        RawClient client(busAddress, "Vellicor9.ImportTaggedFile");
        ASSERT_TRUE(client.Call("SetTargetDatabase", {sdbus::Variant(db + ".vld")}));
        ASSERT_TRUE(client.Call("SetImportFormat", {sdbus::Variant(filter)}));
        ASSERT_TRUE(client.Call("SetImportFile", {sdbus::Variant(file)}));
        ASSERT_TRUE(client.Call("BeginImport"));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(client.Call("ProcessFile"));
        // The last reference goes: the import ends, and the caller hears that the release is done.
        try {
            client.obj->callMethod("Release").onInterface(RawClient::kDispatch).withArguments(uint32_t(1));
        } catch (const sdbus::Error &e) {
            ADD_FAILURE() << e.getName() << ": " << e.getMessage();
        }
    }
    ASSERT_EQ(StopProgram(), 0) << program.Log();
    EXPECT_EQ(StoredReferences(db), 3u);
}

// A client that goes away while its long call runs: the program finishes the call, its answer
// finds nobody, the client's object is released (its import ends and stays stored) and the
// program serves the next client.
TEST_F(ProgramBusTest, AClientThatEndsDuringALongCallLeavesTheProgramServing) {
    {
        RawClient client(busAddress, "Vellicor9.ImportTaggedStream");
        ASSERT_TRUE(client.Call("SetTargetDatabase", {sdbus::Variant(db + ".vld")}));
        ASSERT_TRUE(client.Call("SetImportFormat", {sdbus::Variant(filter)}));
        ASSERT_TRUE(client.Call("BeginImport"));
        // 2,000 references and the start of one more, held back: the call runs a while.
        const std::string text = TaggedText(2000) + "TY  - JOUR\r\n";
        const auto sizeAtStart = std::filesystem::file_size(db + ".vld");
        client.obj->callMethodAsync("Call")
            .onInterface(RawClient::kDispatch)
            .withArguments(std::string("ProcessData"),
                           std::vector<sdbus::Variant>{sdbus::Variant(std::vector<uint8_t>(text.begin(), text.end()))})
            .uponReplyInvoke([](const sdbus::Error *, sdbus::Variant, std::vector<sdbus::Variant>) {});
        // The client ends once the program has begun to store.
        for (int i = 0; i < 3000 && std::filesystem::file_size(db + ".vld") == sizeAtStart; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The next client is served.
    CDispatchDriver d = Create("Vellicor9.ImportTaggedReference");
    ASSERT_TRUE(d) << program.Log();
    ASSERT_TRUE(d.Call("Initialize").GetBool());
    ASSERT_TRUE(d.Call("SetTargetDatabase", {Variant::Str(db + ".vld")}).GetBool());
    d = CDispatchDriver();
    ASSERT_EQ(StopProgram(), 0) << program.Log();
    const std::string log = program.Log();
    EXPECT_NE(log.find("shutdown: done"), std::string::npos) << log;
    // The gone client's import had ended already: the stop found none running.
    EXPECT_EQ(log.find("a stop was requested"), std::string::npos) << log;
    // Every reference of the whole call; the held-back start is not a reference.
    EXPECT_EQ(StoredReferences(db), 2000u) << log;
}

// The program killed in the middle of a bus import: the database keeps the batches that were
// stored, and the next program run opens it (rebuilt) and imports into it.
TEST_F(ProgramBusTest, AProgramKilledMidImportLeavesADatabaseTheNextRunImportsInto) {
    TestProcess client;
    ASSERT_TRUE(StartImportClient(client, 20000));
    // Killed once a first write batch (at most 2,000 references) has been stored.
    ASSERT_TRUE(WaitForValues(client, 2100)) << client.Log() << program.Log();
    program.Kill();
    client.WaitExit(20000);
    client.Kill();
    const int acknowledged = CountLines(client.Log(), "value ");

    TestProcess next;
    ASSERT_TRUE(next.Start({VELLICOR_EXE, "--headless"}, root + "/next.log"));
    ASSERT_TRUE(ComWaitForName("org.vellicor.Vellicor", true, 30000)) << next.Log();
    {
        CDispatchDriver d = Create("Vellicor9.ImportTaggedReference");
        ASSERT_TRUE(d) << next.Log();
        ASSERT_TRUE(d.Call("Initialize").GetBool());
        ASSERT_TRUE(d.Call("SetTargetDatabase", {Variant::Str(db + ".vld")}).GetBool()) << next.Log();
        ASSERT_TRUE(d.Call("SetImportFormat", {Variant::Str(filter)}).GetBool()) << next.Log();
        ASSERT_TRUE(d.Call("BeginImport").GetBool()) << next.Log();
        EXPECT_TRUE(d.Call("ProcessReference", {Variant::Str(TaggedReference(30000))}).GetBool()) << next.Log();
        d.Call("EndImport");
    }
    ComUninitialize();
    comUp = false;
    next.Signal(SIGTERM);
    ASSERT_EQ(next.WaitExit(30000), 0) << next.Log();
    // The batches stored before the kill (the first one at least: it ends after 2,000
    // references or a second) and the new reference. The batch open at the kill is lost, as it
    // would be for File > Import; the next run rebuilds the database from its data file.
    const uint32_t count = StoredReferences(db);
    EXPECT_GE(count, 2u) << next.Log();
    EXPECT_LE(count, static_cast<uint32_t>(acknowledged) + 1) << next.Log();
}

} // namespace
