// Calls of the plug-in's request object across processes, both from a client already on the
// bus: "SoapHandler" (GetOutputStyles) through the program's automation layer (the object's
// dispatch proxy), against the same member with the same arguments called by a bare sd-bus
// client through the running object's bus name (CallActive, as a script's busctl call
// reaches it, without starting a process per call). Both reach the object in a plug-in host
// of its own, with the plug-in loaded as the program loads it; each repetition takes the
// calls in pairs, one to each side, and both replies must be the same answer, else the
// benchmark fails. The median ratio is printed as a rate ratio (above 1: the automation
// layer is faster).
#include "ServiceWorld.h"

#include "ComRuntime.h"
#include "Dispatch.h"
#include "RequestObjectId.h"

#include "BenchMedian.h"

#include <benchmark/benchmark.h>
#include <systemd/sd-bus.h>

#include <chrono>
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

// SoapHandler through the automation layer; its reply, or empty when the call failed.
std::string ProxyCall(vlcom::CDispatchDriver &driver, vlcom::DISPID id) {
    vlcom::Variant copy = vlcom::Variant::Str(std::string_view());
    std::vector<vlcom::Variant> args{vlcom::Variant::Str(std::string_view(kRequest)),
                                     vlcom::Variant::ByRef(&copy),
                                     vlcom::Variant::Str(std::string_view("8080"))};
    vlcom::Variant result;
    vlcom::ExcepInfo error;
    std::string reply;
    if (vlcom::Failed(driver.Invoke(id, vlcom::DISPATCH_METHOD, args, &result, &error)) ||
        vlcom::Failed(result.ToUtf8(reply)))
        return {};
    return reply;
}

// The same call from a bare sd-bus client: CallActive(object, "SoapHandler", arguments) on
// the running object's bus name; its reply, or empty when the call failed.
std::string BareCall(sd_bus *bus, const std::string &name, const std::string &guid) {
    sd_bus_message *call = nullptr, *reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(bus, &call, name.c_str(), "/org/vellicor/Com", "org.vellicor.Com1",
                                           "CallActive");
    if (r >= 0)
        r = sd_bus_message_append(call, "ssav", guid.c_str(), "SoapHandler", 3, "s", kRequest.c_str(), "s",
                                  "", "s", "8080");
    if (r >= 0)
        r = sd_bus_call(bus, call, 30 * 1000000ULL, &error, &reply);
    const char *text = nullptr;
    std::string out;
    if (r >= 0 && sd_bus_message_read(reply, "v", "s", &text) > 0 && text)
        out = text;
    sd_bus_error_free(&error);
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    return out;
}

void BM_SoapHandler_ProxyVsBareSdBus(benchmark::State &state) {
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
    sd_bus *bus = nullptr;
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, w.bus->address().c_str()) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        state.SkipWithError("no bare bus connection");
        return;
    }
    const std::string name = vlcom::ComRunningObjectBusName(vl::wpendpoint::kRequestObjectId);
    const std::string guid = vl::wpendpoint::kRequestObjectId.ToString();
    using Clock = std::chrono::steady_clock;
    constexpr int kCalls = 200;
    for (auto _ : state) {
        double proxySeconds = 0, bareSeconds = 0;
        bool agree = true;
        std::string first;
        for (int i = 0; i < kCalls && agree; ++i) {
            std::string a, b;
            auto timed = [](auto call, double &seconds) {
                const auto t0 = Clock::now();
                std::string reply = call();
                seconds += std::chrono::duration<double>(Clock::now() - t0).count();
                return reply;
            };
            auto proxy = [&] { return ProxyCall(driver, id); };
            auto bare = [&] { return BareCall(bus, name, guid); };
            if (i % 2 == 0) {
                a = timed(proxy, proxySeconds);
                b = timed(bare, bareSeconds);
            } else {
                b = timed(bare, bareSeconds);
                a = timed(proxy, proxySeconds);
            }
            agree = a == b && a.find("GetOutputStylesResults") != std::string::npos;
            if (!agree)
                first = "SoapHandler: the automation layer answered \"" + a.substr(0, 120) +
                        "\", the bare call \"" + b.substr(0, 120) + "\"";
        }
        if (!agree) {
            vlbench::Disagree(state, first);
            break;
        }
        state.SetIterationTime(proxySeconds);
        vlbench::RecordRatio("SoapHandler call, automation layer / bare sd-bus",
                             vlbench::CountSides(state, "proxy_us", proxySeconds * 1e6 / kCalls, "bare_us",
                                                 bareSeconds * 1e6 / kCalls));
    }
    sd_bus_flush_close_unref(bus);
}
BENCHMARK(BM_SoapHandler_ProxyVsBareSdBus)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7);

} // namespace
