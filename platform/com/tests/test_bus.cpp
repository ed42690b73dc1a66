// Automation across processes over the session bus: a server process and this test as client
// (and a client process where the test needs one). Byte arrays and out parameters, call-backs
// into the client during and after a call, errors with codes, dead servers and dead clients,
// running-object-table entries that vanish with their process, starting a server on demand,
// the caller's uid, and calls from the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BusTestSupport.h"
#include "ComNotice.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "VlPrivateBus.h"
#include "programs/TestObjects.h"

using namespace vlcom;

namespace {

const auto *const g_env = ::testing::AddGlobalTestEnvironment(new vltest::TestBusEnvironment);

class BusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ComInitialize(), S_OK) << "no session bus for the cross-process tests";
        ComSetCallTimeout(15000);
    }
    void TearDown() override {
        m_sink.Reset();
        m_server.Kill();
        // The class registration is process-wide: leave none behind for the next test.
        ComUnregisterServerClass(vltest::CLSID_TestEcho);
        ComUninitialize();
    }

    // Starts the test server under a fresh bus name and registers the echo class there.
    void StartServer(std::vector<std::string> extra = {}) {
        m_busName = vltest::UniqueBusName("Server");
        std::vector<std::string> argv = {VL_COM_TEST_SERVER, "--name", m_busName, "--lifetime", "30000"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        ASSERT_TRUE(m_server.Start(argv));
        std::string line = m_server.ReadLine(10000);
        ASSERT_EQ(line.rfind("ready ", 0), 0u) << "server did not start: " << line;
        RegisterEchoClass({});
    }

    void RegisterEchoClass(std::vector<std::string> command) {
        ServerClassRegistration reg;
        reg.clsid = vltest::CLSID_TestEcho;
        reg.progId = vltest::kEchoProgId;
        reg.busName = m_busName;
        reg.command = std::move(command);
        ASSERT_EQ(ComRegisterServerClass(reg), S_OK);
    }

    CDispatchDriver CreateEcho() {
        CBasePtr<IDispatch> obj;
        HRESULT hr = ComCreateInstance(vltest::kEchoProgId, obj.Out());
        EXPECT_EQ(hr, S_OK) << HResultText(hr);
        CDispatchDriver d;
        d.Attach(obj.Detach());
        return d;
    }

    vltest::CTestSink *NewSink() {
        auto *sink = new CBaseObject<vltest::CTestSink>();
        sink->AddRef();
        m_sink.Reset(sink);
        return sink;
    }

    std::string m_busName;
    vltest::ChildProcess m_server;
    CBasePtr<IDispatch> m_sink;
};

TEST_F(BusTest, ByteArrayAndOutParameterCrossProcesses) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    ASSERT_TRUE(echo);
    std::vector<uint8_t> bytes(1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    Variant count;
    Variant result = echo.Call("EchoBytes", {Variant::Bytes(bytes), Variant::ByRef(&count)});
    std::reverse(bytes.begin(), bytes.end());
    EXPECT_EQ(result, Variant::Bytes(bytes));
    EXPECT_EQ(count, Variant::I4(1024));
}

TEST_F(BusTest, EveryVariantKindRoundTrips) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    std::vector<Variant> values = {
        Variant(),
        Variant::Null(),
        Variant::I2(-32768),
        Variant::I4(-2147483647 - 1),
        Variant::Bool(false),
        Variant::R8(1.0 / 3.0),
        Variant::Date(OleDateFromParts(1999, 12, 31, 23, 59, 59)),
        Variant::Str(u"caf\u00e9 \U0001F4DA"),
        Variant::Str(""),
        Variant::Bytes({}),
        Variant::Array({Variant::I2(1), Variant::Array({Variant::Str("deep"), Variant::Bytes({9})})}),
        Variant::Missing(),
    };
    for (const Variant &v : values)
        EXPECT_EQ(echo.Call("Echo", {v}), v) << v.Describe();
}

TEST_F(BusTest, ObjectsKeepTheirIdentityAcrossTheBus) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    vltest::CTestSink *sink = NewSink();
    // The client's own object comes back as itself, not as a proxy of a proxy.
    Variant back = echo.Call("Echo", {Variant::Dispatch(m_sink.Get())});
    EXPECT_EQ(back.GetDispatch(), static_cast<IDispatch *>(sink));
    // The server's object passed back to the server is the server's object again.
    Variant self = echo.Call("Echo", {Variant::Dispatch(echo.Get())});
    EXPECT_EQ(self.GetDispatch(), echo.Get());
}

TEST_F(BusTest, QueryInterfaceIsAnsweredByTheRemoteObject) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    void *p = nullptr;
    ASSERT_EQ(echo.Get()->QueryInterface(IID_IDispatchInfo, &p), S_OK);
    EXPECT_EQ(p, static_cast<void *>(echo.Get())); // the proxy itself, with a new reference
    echo.Get()->Release();
    p = nullptr;
    EXPECT_EQ(echo.Get()->QueryInterface(Guid::New(), &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
}

TEST_F(BusTest, SinkIsCalledBackDuringTheCall) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    vltest::CTestSink *sink = NewSink();
    Variant r = echo.Call("CallSinkNow", {Variant::Dispatch(m_sink.Get()), Variant::I4(21)});
    EXPECT_EQ(r, Variant::I4(42));
    EXPECT_EQ(sink->calls, 1);
}

TEST_F(BusTest, CallsNestToAnyDepthWithoutDeadlock) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    NewSink();
    // client -> server.Ping -> client.Pong -> server.Ping -> ... four levels each way.
    EXPECT_EQ(echo.Call("Ping", {Variant::Dispatch(m_sink.Get()), Variant::I4(4)}), Variant::I4(8));
}

TEST_F(BusTest, SinkIsCalledLaterFromATimerAndThenReleased) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    vltest::CTestSink *sink = NewSink();
    echo.Call("CallSinkLater", {Variant::Dispatch(m_sink.Get()), Variant::I4(50), Variant::I4(7)});
    EXPECT_EQ(sink->calls, 0); // the call returned before the call-back
    EXPECT_TRUE(ComRunUntil([&] { return sink->calls == 1; }, 10000));
    EXPECT_EQ(sink->lastValue, 7);
    // The server gives back its reference once the timer has run.
    EXPECT_TRUE(ComRunUntil([] { return ComExportedObjectCount() == 0; }, 10000));
}

TEST_F(BusTest, ServiceErrorCarriesCodeAndText) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    std::vector<Variant> args = {Variant::I4(23003), Variant::Str("Service Error: Busy")};
    ExcepInfo info;
    EXPECT_EQ(echo.InvokeByName("Fail", DISPATCH_METHOD, args, nullptr, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(info.code, 23003);
    EXPECT_EQ(info.description, "Service Error: Busy");
    DISPID id;
    EXPECT_EQ(echo.GetId("NoSuchMember", &id), DISP_E_UNKNOWNNAME);
    std::vector<Variant> none;
    EXPECT_EQ(echo.Invoke(1, DISPATCH_METHOD, none, nullptr, nullptr), DISP_E_BADPARAMCOUNT);
}

TEST_F(BusTest, ServerDyingDuringACallGivesAnErrorNotAHang) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    std::vector<Variant> none;
    HRESULT hr = echo.InvokeByName("Crash", DISPATCH_METHOD, none, nullptr, nullptr);
    EXPECT_TRUE(Failed(hr));
    EXPECT_NE(hr, RPC_E_TIMEOUT);
    // Later calls on the dead object fail too.
    std::vector<Variant> one = {Variant::I4(1)};
    EXPECT_TRUE(Failed(echo.InvokeByName("Echo", DISPATCH_METHOD, one, nullptr, nullptr)));
}

TEST_F(BusTest, KilledServerGivesAnError) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    m_server.Kill();
    ASSERT_TRUE(ComWaitForName(m_busName, false, 10000));
    std::vector<Variant> one = {Variant::I4(1)};
    EXPECT_TRUE(Failed(echo.Invoke(1, DISPATCH_METHOD, one, nullptr, nullptr)));
}

TEST_F(BusTest, StalledServerTimesOut) {
    StartServer();
    CDispatchDriver echo = CreateEcho();
    ComSetCallTimeout(300);
    std::vector<Variant> args = {Variant::I4(3000)};
    EXPECT_EQ(echo.InvokeByName("Stall", DISPATCH_METHOD, args, nullptr, nullptr), RPC_E_TIMEOUT);
}

TEST_F(BusTest, DeadClientReleasesItsObjects) {
    StartServer({"--automation"});
    vltest::ChildProcess client;
    ASSERT_TRUE(client.Start({VL_COM_TEST_CLIENT, "--create", vltest::kEchoProgId}));
    ASSERT_EQ(client.ReadLine(10000), "ready");
    client.Kill();
    // The server drops the dead client's object, its last one, and so ends by itself.
    EXPECT_TRUE(ComWaitForName(m_busName, false, 10000));
    EXPECT_EQ(m_server.WaitExit(10000), 0);
}

// Notice windows: every window of a class is found, this process's and another's; a posted
// message reaches each window's handler; a window whose process ended is no longer listed.
TEST_F(BusTest, NoticeWindowsAreFoundAndHearWhatIsPosted) {
    const std::string className = "VlTestClient_P" + std::to_string(::getpid());
    std::vector<std::string> found;
    ASSERT_EQ(ComFindNoticeWindows(className, found), S_OK);
    EXPECT_TRUE(found.empty());

    std::vector<uint32_t> heard;
    std::string own;
    ASSERT_EQ(ComCreateNoticeWindow(className, [&](uint32_t m) { heard.push_back(m); }, &own), S_OK);
    EXPECT_EQ(own.rfind(kNoticeBusPrefix + className + ".", 0), 0u) << own;
    vltest::ChildProcess client;
    ASSERT_TRUE(client.Start({VL_COM_TEST_CLIENT, "--notice", className}));
    const std::string ready = client.ReadLine(10000);
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    const std::string other = ready.substr(6);

    ASSERT_EQ(ComFindNoticeWindows(className, found), S_OK);
    std::vector<std::string> both{own, other};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(found, both);
    // Another class's windows are not this class's, even when its name starts the same.
    ASSERT_EQ(ComFindNoticeWindows(className + "X", found), S_OK);
    EXPECT_TRUE(found.empty());

    EXPECT_EQ(ComPostNotice(other, 1147), S_OK);
    EXPECT_EQ(client.ReadLine(10000), "notice 1147");
    EXPECT_EQ(ComPostNotice(own, 7), S_OK);
    EXPECT_TRUE(ComRunUntil([&] { return !heard.empty(); }, 10000));
    EXPECT_EQ(heard, std::vector<uint32_t>{7});

    client.Kill();
    EXPECT_TRUE(ComWaitForName(other, false, 10000));
    ASSERT_EQ(ComFindNoticeWindows(className, found), S_OK);
    EXPECT_EQ(found, std::vector<std::string>{own});
    EXPECT_EQ(ComPostNotice(other, 1147), MK_E_UNAVAILABLE);
    EXPECT_EQ(ComDestroyNoticeWindow(own), S_OK);
    ASSERT_EQ(ComFindNoticeWindows(className, found), S_OK);
    EXPECT_TRUE(found.empty());
}

TEST_F(BusTest, NoticeWindowNamesAreChecked) {
    for (const char *bad : {"", "1abc", "a.b", "a-b", "a b"})
        EXPECT_EQ(ComCreateNoticeWindow(bad, [](uint32_t) {}, nullptr), E_INVALIDARG) << bad;
    EXPECT_EQ(ComCreateNoticeWindow("Fine", nullptr, nullptr), E_INVALIDARG);
    std::vector<std::string> found;
    EXPECT_EQ(ComFindNoticeWindows("a.b", found), E_INVALIDARG);
    EXPECT_EQ(ComPostNotice("org.vellicor.Vellicor", 1147), E_INVALIDARG); // not a notice window
}

TEST_F(BusTest, ServerIsStartedOnDemandAndEndsWithItsLastObject) {
    m_busName = vltest::UniqueBusName("OnDemand");
    RegisterEchoClass({VL_COM_TEST_SERVER, "--name", m_busName, "--automation", "--lifetime", "30000"});
    std::string owner;
    ASSERT_EQ(ComGetNameOwner(m_busName, &owner), MK_E_UNAVAILABLE);
    {
        CDispatchDriver echo = CreateEcho();
        ASSERT_TRUE(echo);
        EXPECT_EQ(echo.Call("Echo", {Variant::Str("started")}), Variant::Str("started"));
        EXPECT_EQ(ComGetNameOwner(m_busName, &owner), S_OK);
    }
    EXPECT_TRUE(ComWaitForName(m_busName, false, 10000));
}

TEST_F(BusTest, UnknownClassAndUnstartableServerFail) {
    CBasePtr<IDispatch> obj;
    EXPECT_EQ(ComCreateInstance("VlTest.NotRegistered", obj.Out()), REGDB_E_CLASSNOTREG);
    m_busName = vltest::UniqueBusName("Broken");
    RegisterEchoClass({"/nonexistent/program", "--automation"});
    InitOptions quick;
    ComUninitialize();
    quick.startTimeoutMs = 500;
    ASSERT_EQ(ComInitialize(quick), S_OK);
    EXPECT_EQ(ComCreateInstance(vltest::kEchoProgId, obj.Out()), CO_E_SERVER_EXEC_FAILURE);
}

TEST_F(BusTest, RunningObjectEntryVanishesWithItsProcess) {
    Guid id = Guid::New();
    StartServer({"--rot", id.ToString()});
    {
        CBasePtr<IDispatch> active;
        ASSERT_EQ(ComGetActiveObject(id, active.Out()), S_OK);
        EXPECT_EQ(CDispatchDriver(active.Get()).Call("Echo", {Variant::I4(3)}), Variant::I4(3));
    }
    m_server.Kill();
    ASSERT_TRUE(ComWaitForName(ComRunningObjectBusName(id), false, 10000));
    CBasePtr<IDispatch> gone;
    EXPECT_EQ(ComGetActiveObject(id, gone.Out()), MK_E_UNAVAILABLE);
}

TEST_F(BusTest, OtherProcessFindsThisProcessRunningObject) {
    Guid id = Guid::New();
    CBasePtr<IDispatch> echo;
    vltest::CreateTestEcho(echo.Out());
    uint32_t cookie = 0;
    ASSERT_EQ(ComRegisterActiveObject(echo.Get(), id, &cookie), S_OK);
    vltest::ChildProcess client;
    ASSERT_TRUE(client.Start({VL_COM_TEST_CLIENT, "--active", id.ToString()}));
    // The client's look-up is answered by this process's loop; its output arrives outside the
    // loop, so a short repeating timer makes the loop look at it.
    std::string line;
    uint32_t tick = ComSetTimer(
        10, [] {}, true);
    bool ready = ComRunUntil(
        [&] {
            line = client.ReadLine(0);
            return !line.empty();
        },
        10000);
    ComKillTimer(tick);
    ASSERT_TRUE(ready);
    EXPECT_EQ(line, "ready");
    EXPECT_TRUE(ComRunUntil([] { return ComExportedObjectCount() == 1; }, 10000));
    client.Kill();
    // The dead client's reference is dropped.
    EXPECT_TRUE(ComRunUntil([] { return ComExportedObjectCount() == 0; }, 10000));
    EXPECT_EQ(ComRevokeActiveObject(cookie), S_OK);
}

TEST_F(BusTest, CallersOfAnotherUserAreRefused) {
    // The server accepts only a user id that is not ours, so this test's calls are refused.
    StartServer({"--allowed-uid", std::to_string(getuid() + 4242)});
    CBasePtr<IDispatch> obj;
    EXPECT_EQ(ComCreateInstance(vltest::kEchoProgId, obj.Out()), E_ACCESSDENIED);
}

TEST_F(BusTest, CommandLineCallsReachTheObjects) {
    StartServer();
    int status = 0;
    bool ran = false;
    if (vltest::RunCommand("sh -c 'command -v busctl'", &status), status == 0) {
        ran = true;
        std::string out = vltest::RunCommand("busctl --user --timeout=10 call " + m_busName +
                                                 " /org/vellicor/Com org.vellicor.Com1 CallClass ssav " +
                                                 vltest::kEchoProgId + " Echo 1 s hello",
                                             &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out, "vav s \"hello\" 1 s \"hello\"");
        out = vltest::RunCommand("busctl --user --timeout=10 call " + m_busName +
                                     " /org/vellicor/Com org.vellicor.Com1 CallClass ssav " +
                                     vltest::kEchoProgId + " Fail 2 i 23003 s 'Service Error: Busy'",
                                 &status);
        EXPECT_NE(status, 0);
        EXPECT_NE(out.find("Service Error: Busy"), std::string::npos) << out;
        out = vltest::RunCommand("busctl --user --timeout=10 call " + m_busName +
                                     " /org/vellicor/Com org.vellicor.Com1 ListClasses",
                                 &status);
        EXPECT_EQ(out, "a(ss) 1 \"VlTest.Echo\" \"" + vltest::CLSID_TestEcho.ToString() + "\"");
    }
    if (vltest::RunCommand("sh -c 'command -v gdbus'", &status), status == 0) {
        ran = true;
        std::string out =
            vltest::RunCommand("gdbus call --session --timeout 10 --dest " + m_busName +
                                   " --object-path /org/vellicor/Com --method "
                                   "org.vellicor.Com1.CallClass " +
                                   vltest::kEchoProgId + " EchoBytes \"[<@ay [1, 2, 3]>, <0>]\"",
                               &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(out, "(<[byte 0x03, 0x02, 0x01]>, [<[byte 0x01, 0x02, 0x03]>, <3>])");
    }
    if (!ran)
        GTEST_SKIP() << "neither busctl nor gdbus is installed";
}

TEST(BusLossTest, LostBusIsReportedOnceAndTheProgramGoesOn) {
    // A bus of this test's own, so that it can be stopped under the running program.
    std::string address;
    pid_t daemon = -1;
    if (!vltest::StartPrivateBus(address, daemon))
        GTEST_SKIP() << "dbus-daemon could not be started";

    InitOptions o;
    o.busAddress = address;
    std::vector<std::string> reports;
    o.reporter = [&](const std::string &text) { reports.push_back(text); };
    ASSERT_EQ(ComInitialize(o), S_OK);
    ASSERT_TRUE(ComBusAvailable());
    kill(daemon, SIGTERM);
    EXPECT_TRUE(ComRunUntil([&] { return !reports.empty(); }, 10000));
    ComPump(0);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(ComBusAvailable());
    EXPECT_EQ(ComRequestBusName("org.vellicor.Test.Lost"), RPC_E_UNAVAILABLE);
    // Objects of this process still work.
    CBasePtr<IDispatch> echo;
    vltest::CreateTestEcho(echo.Out());
    EXPECT_EQ(CDispatchDriver(echo.Get()).Call("Echo", {Variant::I4(9)}), Variant::I4(9));
    echo.Reset();
    ComUninitialize();
}

// A handled signal that arrives while the connection waits for the bus's hello, or for the
// bus's answer to a query, interrupts that wait (poll() is never restarted); the program must
// still come up with the bus, and the query must still be answered.
TEST(BusSignalTest, SignalsCostNeitherTheOpenNorACallToTheBus) {
    struct sigaction sa {}, old {};
    sa.sa_handler = [](int) {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
    const pthread_t opener = pthread_self();
    std::atomic<bool> stop{false};
    std::thread storm([&] {
        while (!stop) {
            pthread_kill(opener, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    int connected = 0;
    constexpr int kOpens = 30;
    int answered = 0;
    for (int i = 0; i < kOpens; ++i) {
        if (ComInitialize() == S_OK && ComBusAvailable())
            ++connected;
        std::string owner;
        for (int call = 0; call < 20; ++call)
            answered += Succeeded(ComGetNameOwner("org.freedesktop.DBus", &owner)) ? 1 : 0;
        ComUninitialize();
    }
    stop = true;
    storm.join();
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_EQ(connected, kOpens);
    EXPECT_EQ(answered, kOpens * 20) << "calls to the bus failed when a signal came";
}

} // namespace
