// TestObjects.cpp: the echo object and the call-back sink used by the automation tests.
#include "TestObjects.h"

#include <algorithm>
#include <unistd.h>

namespace vltest {

using namespace vlcom;

const Guid CLSID_TestEcho = {0x3F1E5A7C, 0x2B64, 0x4D0E, {0x8A, 0x11, 0x5C, 0x90, 0x7E, 0x2D, 0x41, 0xB3}};

static int g_live = 0;

int CTestEcho::LiveCount() {
    return g_live;
}

CTestEcho::~CTestEcho() {
    --g_live;
}

CTestEcho::CTestEcho() {
    ++g_live;
    AddMethod("Echo", 1, [](DispArgs &a) { a.SetResult(a[0]); });
    AddMethod("EchoBytes", 2, [](DispArgs &a) {
        std::vector<uint8_t> bytes = a.Bytes(0);
        a.Out(1) = Variant::I4(static_cast<int32_t>(bytes.size()));
        std::reverse(bytes.begin(), bytes.end());
        a.SetResult(Variant::Bytes(std::move(bytes)));
    });
    AddMethod("CallSinkNow", 2, [](DispArgs &a) {
        CDispatchDriver sink(a.Dispatch(0));
        a.SetResult(sink.Call("Notify", {Variant::I4(a.I4(1))}));
    });
    AddMethod("CallSinkLater", 3, [](DispArgs &a) {
        IDispatch *sink = a.Dispatch(0);
        if (sink == nullptr)
            throw CComError(E_INVALIDARG, "No sink.");
        sink->AddRef(); // kept until the timer has called it
        int32_t value = a.I4(2);
        ComSetTimer(static_cast<uint32_t>(a.I4(1)), [sink, value] {
            std::vector<Variant> args{Variant::I4(value)};
            Variant result;
            DISPID id;
            if (Succeeded(sink->GetIDsOfNames("Notify", &id)))
                sink->Invoke(id, DISPATCH_METHOD, args, &result, nullptr);
            sink->Release();
        });
    });
    AddMethod("LiveObjects", 0, [](DispArgs &a) { a.SetResult(Variant::I4(g_live)); });
    AddMethod("Fail", 2, [](DispArgs &a) { throw CComError::Exception(a.I4(0), a.Utf8(1)); });
    AddMethod("Crash", 0, [](DispArgs &) { _exit(3); });
    AddMethod("GetPid", 0, [](DispArgs &a) { a.SetResult(Variant::I4(static_cast<int32_t>(getpid()))); });
    AddMethod("Quit", 0, [](DispArgs &) { ComPost([] { ComQuit(0); }); });
    AddMethod("Stall", 1, [](DispArgs &a) { usleep(static_cast<useconds_t>(a.I4(0)) * 1000); });
    AddMethod("Ping", 2, [this](DispArgs &a) {
        int32_t n = a.I4(1);
        if (n == 0) {
            a.SetResult(Variant::I4(0));
            return;
        }
        CDispatchDriver sink(a.Dispatch(0));
        Variant r = sink.Call("Pong", {Variant::Dispatch(this), Variant::I4(n - 1)});
        int32_t v = 0;
        r.ToI4(v);
        a.SetResult(Variant::I4(v + 1));
    });
}

HRESULT CreateTestEcho(IDispatch **out) {
    auto *obj = new CBaseObject<CTestEcho>();
    obj->AddRef();
    *out = obj;
    return S_OK;
}

CTestSink::CTestSink() {
    AddMethod("Notify", 1, [this](DispArgs &a) {
        ++calls;
        lastValue = a.I4(0);
        a.SetResult(Variant::I4(lastValue * 2));
    });
    AddMethod("Pong", 2, [this](DispArgs &a) {
        CDispatchDriver echo(a.Dispatch(0));
        Variant r = echo.Call("Ping", {Variant::Dispatch(this), Variant::I4(a.I4(1))});
        int32_t v = 0;
        r.ToI4(v);
        a.SetResult(Variant::I4(v + 1));
    });
}

} // namespace vltest
