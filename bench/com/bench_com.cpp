// Automation round trips: one call with a 1 KB byte array to an object in another process over
// the session bus (answered with its length, or echoed back whole), beside the same call to an
// object in this process. A child process serves the object; without a session bus in the
// environment a private dbus-daemon is started for the run and stopped after it.
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchBus.h"
#include "BenchMedian.h"
#include "BenchSessionBus.h"
#include "ComRuntime.h"
#include "Dispatch.h"

using namespace vlcom;

namespace {

class CBenchObject : public CDispatchObject {
public:
    CBenchObject() {
        AddMethod("Length", 1, [](DispArgs &a) {
            a.SetResult(Variant::I4(static_cast<int32_t>(a[0].GetBytes().size())));
        });
        AddMethod("Echo", 1, [](DispArgs &a) { a.SetResult(a[0]); });
        AddMethod("Quit", 0, [](DispArgs &) { ComPost([] { ComQuit(0); }); });
    }
};

IDispatch *NewBenchObject() {
    auto *obj = new CBaseObject<CBenchObject>();
    obj->AddRef();
    return obj;
}

pid_t g_daemon = -1;
pid_t g_server = -1;
Guid g_objectId;
IDispatch *g_remote = nullptr;
IDispatch *g_local = nullptr;

void StartPrivateBusIfNeeded() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr)
        return;
    std::string address;
    if (vltest::StartPrivateBus(address, g_daemon))
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

// The child: serves one object in its running-object table until told to quit.
[[noreturn]] void RunServer() {
    if (ComInitialize() != S_OK)
        _exit(2);
    IDispatch *obj = NewBenchObject();
    ComRegisterActiveObject(obj, g_objectId, nullptr);
    obj->Release();
    ComSetTimer(600000, [] { ComQuit(0); });
    ComRun();
    ComUninitialize();
    _exit(0);
}

bool Setup() {
    StartPrivateBusIfNeeded();
    if (const char *address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        vlbench::RuntimeBusAddress() = address;
    g_objectId = Guid::New();
    g_server = fork();
    if (g_server == 0)
        RunServer();
    if (g_server < 0 || ComInitialize() != S_OK)
        return false;
    if (!ComWaitForName(ComRunningObjectBusName(g_objectId), true, 10000))
        return false;
    g_local = NewBenchObject();
    return Succeeded(ComGetActiveObject(g_objectId, &g_remote));
}

void Teardown() {
    if (g_remote != nullptr) {
        std::vector<Variant> none;
        g_remote->Invoke(3, DISPATCH_METHOD, none, nullptr, nullptr);
        g_remote->Release();
    }
    if (g_local != nullptr)
        g_local->Release();
    ComUninitialize();
    if (g_server > 0)
        waitpid(g_server, nullptr, 0);
    if (g_daemon > 0)
        kill(g_daemon, SIGTERM);
}

void RoundTrip(benchmark::State &state, IDispatch *target, DISPID id) {
    if (target == nullptr) {
        state.SkipWithError("no object to call (no session bus?)");
        return;
    }
    std::vector<uint8_t> bytes(1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    for (auto _ : state) {
        std::vector<Variant> args = {Variant::Bytes(bytes)};
        Variant result;
        if (Failed(target->Invoke(id, DISPATCH_METHOD, args, &result, nullptr))) {
            state.SkipWithError("call failed");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_CrossProcess_Send1K(benchmark::State &state) {
    RoundTrip(state, g_remote, 1);
}
void BM_CrossProcess_Echo1K(benchmark::State &state) {
    RoundTrip(state, g_remote, 2);
}
void BM_InProcess_Echo1K(benchmark::State &state) {
    RoundTrip(state, g_local, 2);
}

// Round trips wait on another process: rates are per second of wall time.
BENCHMARK(BM_CrossProcess_Send1K)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CrossProcess_Echo1K)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_InProcess_Echo1K)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!Setup())
        std::fprintf(stderr, "bench_com: cross-process setup failed; those benchmarks are skipped\n");
    benchmark::RunSpecifiedBenchmarks();
    Teardown();
    benchmark::Shutdown();
    return vlbench::ExitStatus();
}
