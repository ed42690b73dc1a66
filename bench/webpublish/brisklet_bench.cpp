// Calls of the plug-in's request object across processes: "SoapHandler" (GetOutputStyles)
// from a client process over the session bus, against busctl --user calling the same
// object's simplest member ("GetMainWnd", which only reads a number) from the command line,
// as a script would. Both reach the object in a plug-in host of its own, with the plug-in
// loaded as the program loads it.
#include "ServiceWorld.h"

#include "ComRuntime.h"
#include "Dispatch.h"
#include "RequestObjectId.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

const std::string kRequest =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
    "<m:GetOutputStyles xmlns:m=\"urn:KWSoap1.0\"><version>1.0</version></m:GetOutputStyles></SOAP-ENV:Body>"
    "</SOAP-ENV:Envelope>";

struct PluginWorld {
    vltest::TempDir dir;
    std::unique_ptr<vlwptest::PrivateBus> bus;
    vlwptest::Spawned host;
    bool ready = false;

    PluginWorld() {
        bus = std::make_unique<vlwptest::PrivateBus>(false);
        if (bus->address().empty())
            return;
        std::filesystem::create_directories(dir / "plugins");
        std::filesystem::copy_file(BRISKLET_MODULE, dir / "plugins/libbrisklet.so");
        const std::string root = dir.path();
        host = vlwptest::Spawn({BRISKLET_HOST, "0", root + "/plugins", "--lifetime", "600000"},
                               {"DBUS_SESSION_BUS_ADDRESS=" + bus->address(), "HOME=" + root,
                                "XDG_DATA_HOME=" + root + "/xdg", "VELLICOR_DATA_DIR=" + root + "/data",
                                "VELLICOR_COMMON_DATA_DIR=" + root + "/common",
                                "VELLICOR_CONFIG_DIR=" + root + "/config", "PATH=/usr/bin:/bin"},
                               false);
        if (vlwptest::ReadLine(host.out, 20000).rfind("ready 1", 0) != 0)
            return;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str(), 1);
        vlcom::InitOptions options;
        options.busAddress = bus->address();
        ready = vlcom::ComInitialize(options) == vlcom::S_OK;
    }
    ~PluginWorld() {
        if (ready)
            vlcom::ComUninitialize();
        vlwptest::Stop(host.pid);
        if (host.out >= 0)
            ::close(host.out);
    }
};

PluginWorld &TheWorld() {
    static PluginWorld world;
    return world;
}

void BM_SoapHandlerAcrossProcesses(benchmark::State &state) {
    PluginWorld &w = TheWorld();
    if (!w.ready) {
        state.SkipWithError("the bus or the plug-in host could not be started");
        return;
    }
    CBasePtr<vlcom::IDispatch> object;
    if (vlcom::ComGetActiveObject(vl::wpendpoint::kRequestObjectId, object.Out()) != vlcom::S_OK) {
        state.SkipWithError("the request object is not registered");
        return;
    }
    vlcom::CDispatchDriver driver(object.Get());
    vlcom::DISPID id = 0;
    driver.GetId("SoapHandler", &id);
    for (auto _ : state) {
        vlcom::Variant copy = vlcom::Variant::Str(std::string_view());
        std::vector<vlcom::Variant> args{vlcom::Variant::Str(std::string_view(kRequest)),
                                         vlcom::Variant::ByRef(&copy),
                                         vlcom::Variant::Str(std::string_view("8080"))};
        vlcom::Variant result;
        vlcom::ExcepInfo error;
        std::string reply;
        if (vlcom::Failed(driver.Invoke(id, vlcom::DISPATCH_METHOD, args, &result, &error)) ||
            vlcom::Failed(result.ToUtf8(reply)) ||
            reply.find("GetOutputStylesResults") == std::string::npos) {
            state.SkipWithError("the call failed");
            break;
        }
    }
    state.counters["calls"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoapHandlerAcrossProcesses)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BusctlEmptyCall(benchmark::State &state) {
    PluginWorld &w = TheWorld();
    if (!w.ready || !std::filesystem::exists("/usr/bin/busctl")) {
        state.SkipWithError("busctl, the bus or the plug-in host is missing");
        return;
    }
    const std::string name = vlcom::ComRunningObjectBusName(vl::wpendpoint::kRequestObjectId);
    const std::string guid = vl::wpendpoint::kRequestObjectId.ToString();
    for (auto _ : state) {
        vlwptest::RunResult r =
            vlwptest::RunProgram({"/usr/bin/busctl", "--user", "call", name, "/org/vellicor/Com",
                                  "org.vellicor.Com1", "CallActive", "ssav", guid, "GetMainWnd", "0"},
                                 {"DBUS_SESSION_BUS_ADDRESS=" + w.bus->address(), "PATH=/usr/bin:/bin"}, "");
        if (r.exitCode != 0) {
            state.SkipWithError(("busctl failed: " + r.output).c_str());
            break;
        }
    }
    state.counters["calls"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusctlEmptyCall)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
