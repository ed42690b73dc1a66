// The runtime within one process: class factories, the running-object table, the keep-alive
// count, the loop (timers, tasks posted from other threads), the thread rule, and a bus that
// cannot be reached.
#include <gtest/gtest.h>

#include <thread>

#include "ComRuntime.h"
#include "LocalComTest.h"
#include "programs/TestObjects.h"

using namespace vlcom;

namespace {

using LocalRuntimeTest = vltest::LocalComTest;

TEST_F(LocalRuntimeTest, ClassFactoryCreatesByProgIdAndClassId) {
    uint32_t cookie = 0;
    ASSERT_EQ(
        ComRegisterClassObject(vltest::CLSID_TestEcho, vltest::kEchoProgId, vltest::CreateTestEcho, &cookie),
        S_OK);
    // One registration answers to three spellings: the ProgID, the same in another letter case,
    // and the class identifier in its text form.
    for (std::string name :
         {std::string("VlTest.Echo"), std::string("vltest.echo"), vltest::CLSID_TestEcho.ToString()}) {
        CBasePtr<IDispatch> obj;
        ASSERT_EQ(ComCreateInstance(name, obj.Out()), S_OK) << name;
        EXPECT_EQ(CDispatchDriver(obj.Get()).Call("Echo", {Variant::I4(5)}), Variant::I4(5));
    }
    EXPECT_EQ(ComRevokeClassObject(cookie), S_OK);
    CBasePtr<IDispatch> obj;
    EXPECT_EQ(ComCreateInstance("VlTest.Echo", obj.Out()), REGDB_E_CLASSNOTREG);
    // A cookie is good for one revocation; using it again is reported as an invalid argument.
    EXPECT_EQ(ComRevokeClassObject(cookie), E_INVALIDARG);
}

TEST_F(LocalRuntimeTest, RunningObjectTableRegisterGetRevoke) {
    Guid id = Guid::New();
    // The raw pointer is kept beside the holder only to read the count; the holder owns the
    // reference taken by AddRef.
    auto *counted = new CBaseObject<vltest::CTestEcho>();
    counted->AddRef();
    CBasePtr<IDispatch> echo(counted);
    uint32_t cookie = 0;
    ASSERT_EQ(ComRegisterActiveObject(echo.Get(), id, &cookie), S_OK);
    EXPECT_EQ(counted->GetRefCount(), 2); // strong registration
    {
        // The inner block ends before the count is read again, so a reference held by found cannot
        // disturb the 1 expected after the revocation.
        CBasePtr<IDispatch> found;
        ASSERT_EQ(ComGetActiveObject(id, found.Out()), S_OK);
        EXPECT_EQ(found.Get(), echo.Get());
    }
    EXPECT_EQ(ComRevokeActiveObject(cookie), S_OK);
    EXPECT_EQ(counted->GetRefCount(), 1);
    CBasePtr<IDispatch> none;
    EXPECT_EQ(ComGetActiveObject(id, none.Out()), MK_E_UNAVAILABLE);
    EXPECT_EQ(ComRevokeActiveObject(cookie), E_INVALIDARG);
}

TEST_F(LocalRuntimeTest, LastUnlockRunsHandlerFromTheLoop) {
    int runs = 0;
    ComSetLastUnlockHandler([&] { ++runs; });
    // The locks nest: two locks and two unlocks take the count 2, 1, 0, and only reaching 0 makes
    // the handler due.
    ComLockApp();
    ComLockApp();
    ComUnlockApp();
    ComUnlockApp();
    EXPECT_EQ(runs, 0); // not from inside the release
    EXPECT_TRUE(ComRunUntil([&] { return runs == 1; }, 2000));
    ComUnlockApp(); // below zero is ignored
    EXPECT_EQ(ComAppLockCount(), 0);
}

TEST_F(LocalRuntimeTest, TimersAndPostedTasksRunOnTheLoop) {
    std::vector<int> order;
    ComSetTimer(30, [&] { order.push_back(2); });
    // Due before the other one-shot timer but killed before the loop first runs, so 99 must not
    // show up in order.
    uint32_t killed = ComSetTimer(10, [&] { order.push_back(99); });
    ComKillTimer(killed);
    // The task is empty, so the worker shares no data with the test; what is exercised is posting
    // from a thread other than the loop's.
    std::thread worker([] { ComPost([] {}); });
    worker.join();
    // Posted after the 30 timer was set, yet it runs first because it has no delay to wait for,
    // which gives the order 1, 2.
    ComPost([&] { order.push_back(1); });
    int ticks = 0;
    uint32_t repeating = ComSetTimer(
        5, [&] { ++ticks; }, true);
    // Three ticks can only come from a timer that fires again, so the condition also proves the
    // repeat flag. The limit keeps a broken loop from hanging the test.
    EXPECT_TRUE(ComRunUntil([&] { return order.size() == 2 && ticks >= 3; }, 5000));
    ComKillTimer(repeating);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(LocalRuntimeTest, RunEndsWithQuitCode) {
    // The quit is posted before the loop starts and runs as its task; without it ComRun would have
    // no reason to return.
    ComPost([] { ComQuit(7); });
    EXPECT_EQ(ComRun(), 7);
}

TEST_F(LocalRuntimeTest, OtherThreadsAreRefused) {
    // Both start as S_OK so that a call that was wrongly accepted, or never made, fails the
    // comparisons. They are read only after the join.
    HRESULT create = S_OK, init = S_OK;
    std::thread other([&] {
        CBasePtr<IDispatch> obj;
        create = ComCreateInstance("VlTest.Echo", obj.Out());
        init = ComInitialize();
    });
    other.join();
    EXPECT_EQ(create, RPC_E_WRONG_THREAD);
    EXPECT_EQ(init, RPC_E_WRONG_THREAD);
}

TEST_F(LocalRuntimeTest, CrossProcessFunctionsFailCleanlyWithoutBus) {
    EXPECT_FALSE(ComBusAvailable());
    EXPECT_EQ(ComRequestBusName("org.vellicor.Test.NoBus"), RPC_E_UNAVAILABLE);
    CBasePtr<IDispatch> obj;
    // A fresh identifier cannot be in the local table, and with no bus to ask, the answer is the
    // same as for an object that is not running.
    EXPECT_EQ(ComGetActiveObject(Guid::New(), obj.Out()), MK_E_UNAVAILABLE);
}

TEST(RuntimeInitTest, UnreachableBusIsReportedOnceAndProgramGoesOn) {
    InitOptions o;
    o.busAddress = "unix:path=/nonexistent/vellicor-test-bus";
    std::vector<std::string> reports;
    o.reporter = [&](const std::string &text) { reports.push_back(text); };
    // S_FALSE is a success code: the runtime is usable, as the class registration and creation
    // below show.
    ASSERT_EQ(ComInitialize(o), S_FALSE);
    EXPECT_EQ(ComInitialize(o), S_FALSE); // nested: no second report
    // An assertion that stops the test, because reports[0] is read next.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("not available"), std::string::npos);
    uint32_t cookie;
    EXPECT_EQ(
        ComRegisterClassObject(vltest::CLSID_TestEcho, vltest::kEchoProgId, vltest::CreateTestEcho, &cookie),
        S_OK);
    CBasePtr<IDispatch> obj;
    EXPECT_EQ(ComCreateInstance("VlTest.Echo", obj.Out()), S_OK);
    obj.Reset();
    EXPECT_EQ(ComRevokeClassObject(cookie), S_OK); // the class table outlives this test
    // Each successful ComInitialize, the nested one included, is paired with one ComUninitialize.
    ComUninitialize();
    ComUninitialize();
    EXPECT_FALSE(ComIsInitialized());
}

// Uses no fixture and relies on earlier tests having balanced their initialisations; a leftover
// one would change the expected error.
TEST(RuntimeInitTest, CallsBeforeInitialisationFail) {
    CBasePtr<IDispatch> obj;
    EXPECT_EQ(ComCreateInstance("VlTest.Echo", obj.Out()), CO_E_NOTINITIALIZED);
    EXPECT_EQ(ComAppLockCount(), 0);
}

} // namespace
