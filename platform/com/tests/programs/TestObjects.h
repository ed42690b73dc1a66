// TestObjects.h: the automation objects that the tests and their helper programs share: an
// echo object served by the test server, and a call-back sink that clients pass to it.
#pragma once

#include "ComRuntime.h"
#include "Dispatch.h"

namespace vltest {

// Class of the echo object in the tests.
extern const vlcom::Guid CLSID_TestEcho;
inline constexpr const char *kEchoProgId = "VlTest.Echo";

// Members, by dispatch id:
//  1 Echo(v) -> v                       7 Crash(): ends the process during the call
//  2 EchoBytes(bytes, out count)        8 GetPid() -> process id
//    -> the bytes reversed               9 Quit(): ends the server's loop
//  3 CallSinkNow(sink, i) -> sink.Notify(i), called while the caller waits
//  4 CallSinkLater(sink, ms, i): returns at once; a timer calls sink.Notify(i) later
//  5 LiveObjects() -> echo objects alive in the process
//  6 Fail(code, text): raises an automation error with that code and text
// 10 Stall(ms): blocks the process for ms milliseconds
// 11 Ping(sink, n) -> n == 0 ? 0 : sink.Pong(this, n - 1) + 1
class CTestEcho : public vlcom::CDispatchObject {
public:
    CTestEcho();
    ~CTestEcho() override;
    static int LiveCount();

private:
    vlcom::CAppLock m_lock;
};

// A new echo object with one reference.
vlcom::HRESULT CreateTestEcho(vlcom::IDispatch **out);

// Sink members: 1 Notify(i) -> 2 * i (counted), 2 Pong(echo, n) -> echo.Ping(this, n) + 1.
class CTestSink : public vlcom::CDispatchObject {
public:
    CTestSink();
    int calls = 0;
    int lastValue = 0;
};

} // namespace vltest
