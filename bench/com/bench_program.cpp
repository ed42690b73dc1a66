// The running program's own cost of answering a call from another process: a small call (an
// import object's Initialize by its dispatch id) to `vellicor --headless`, beside the same
// message answered by a bare sd-bus echo server in another process. Both sides are called
// from this process with plain sd-bus over one private bus, so that the client costs the same;
// each repetition times calls in pairs (one to each side, see below), checks that both
// answered every call alike, and records bare time ÷ program time (the rate ratio; 1 would
// make the program's own work free). The program and the bus are started here and stopped
// after the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>

#include "BenchBus.h"
#include "BenchMedian.h"
#include "BenchSessionBus.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kEchoName = "org.vellicor.Bench.Echo";
constexpr const char *kEchoPath = "/org/vellicor/Object/1";
constexpr const char *kDispatch = "org.vellicor.Dispatch1";

struct ProgramPeer {
    pid_t daemon = -1, program = -1, echo = -1;
    std::string address, folder;
    sd_bus *bus = nullptr;
    std::string objectOwner, objectPath;
    std::string echoOwner; // the echo server's unique name, as the program's object is called
    bool ok = false;

    ~ProgramPeer() {
        if (bus)
            sd_bus_flush_close_unref(bus);
        vlbench::EndRun({program, echo}, daemon, folder);
    }
};

// The bare server: answers Invoke(iqtav) with (true, []) as the program answers Initialize.
int OnInvoke(sd_bus_message *m, void *, sd_bus_error *) {
    return vlbench::SendReply(m, [](sd_bus_message *reply) {
        const int r = sd_bus_message_append(reply, "v", "b", 1);
        return r < 0 ? r : sd_bus_message_append(reply, "av", 0);
    });
}

// Unprivileged, as the program's own methods are: a privileged method makes sd-bus ask the
// bus for the caller's credentials on every call, a round trip the program never pays.
const sd_bus_vtable kEchoVtable[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Invoke", "iqtav", "vav", OnInvoke, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// The unique name that owns `name`, or "".
std::string OwnerOf(sd_bus *bus, const char *name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    const char *owner = nullptr;
    std::string out;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", &error, &reply, "s", name) >= 0 &&
        sd_bus_message_read(reply, "s", &owner) > 0 && owner)
        out = owner;
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return out;
}

bool HasOwner(sd_bus *bus, const char *name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message *reply = nullptr;
    int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &error, &reply, "s", name);
    int has = 0;
    if (r >= 0)
        sd_bus_message_read(reply, "b", &has);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return has != 0;
}

// One Invoke(1, method, 0, []) call; true when answered as Initialize answers: (true, []).
bool CallInvoke(sd_bus *bus, const char *dest, const char *path) {
    sd_bus_message *call = nullptr, *reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(bus, &call, dest, path, kDispatch, "Invoke");
    if (r >= 0)
        r = sd_bus_message_append(call, "iqtav", 1, uint16_t(1), uint64_t(0), 0);
    if (r >= 0)
        r = sd_bus_call(bus, call, 10 * 1000000ULL, &error, &reply);
    int value = 0;
    bool answered = r >= 0 && sd_bus_message_read(reply, "v", "b", &value) > 0 && value != 0 &&
                    sd_bus_message_enter_container(reply, 'a', "v") > 0 &&
                    sd_bus_message_at_end(reply, 0) > 0;
    sd_bus_error_free(&error);
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    return answered;
}

ProgramPeer &Peer() {
    static ProgramPeer peer = [] {
        ProgramPeer p;
        if (!vltest::StartPrivateBus(p.address, p.daemon))
            return p;
        p.folder = vlbench::RunFolder("program");
        // The program's own folders and bus for the run: the person's stay untouched.
        setenv("DBUS_SESSION_BUS_ADDRESS", p.address.c_str(), 1);
        vlbench::UseProgramFolders(p.folder);
        p.program = vlbench::SpawnHeadless(VL_VELLICOR_EXE, p.folder + "/program.log");
        p.echo = fork();
        if (p.echo == 0)
            vlbench::ServeBusPeer(p.address, kEchoPath, kDispatch, kEchoVtable, kEchoName);
        p.bus = vlbench::ConnectBus(p.address);
        if (p.bus == nullptr)
            return p;
        auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end &&
               !(HasOwner(p.bus, "org.vellicor.Vellicor") && HasOwner(p.bus, kEchoName)))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // One import object of the program, held for the run.
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message *reply = nullptr;
        if (sd_bus_call_method(p.bus, "org.vellicor.Vellicor", "/org/vellicor/Com", "org.vellicor.Com1",
                               "CreateInstance", &error, &reply, "s",
                               "Vellicor9.ImportTaggedReference") >= 0) {
            const char *owner = nullptr, *path = nullptr;
            if (sd_bus_message_read(reply, "(so)", &owner, &path) >= 0) {
                p.objectOwner = owner;
                p.objectPath = path;
                // Both sides are called by their unique names, so the bus routes each call alike.
                p.echoOwner = OwnerOf(p.bus, kEchoName);
                p.ok = !p.echoOwner.empty() && CallInvoke(p.bus, owner, path) &&
                       CallInvoke(p.bus, p.echoOwner.c_str(), kEchoPath);
            }
        } else {
            std::fprintf(stderr, "bench_com: the program did not create its object: %s\n",
                         error.message ? error.message : "?");
        }
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        return p;
    }();
    return peer;
}

// Calls taken in pairs, one to each side and each timed alone, the side that goes first
// alternating, so that a burst of load on a shared machine falls on both sides alike. The
// ratio is the rate ratio every comparison prints (bare time ÷ program time): this one once
// printed the time ratio, the reciprocal, so that a program faster than the bare server read
// as slower (0.75 where the rate convention gives 1.33).
void BM_Program_SmallCall_vs_BareSdBus(benchmark::State &state) {
    ProgramPeer &p = Peer();
    if (!p.ok) {
        state.SkipWithError("the program or the echo server did not start");
        return;
    }
    constexpr int kCalls = 500;
    double programUs = 0, bareUs = 0;
    auto timeCall = [&](const char *dest, const char *path, double &us) {
        const auto t0 = Clock::now();
        const bool ok = CallInvoke(p.bus, dest, path);
        us += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        return ok;
    };
    for (auto _ : state) {
        double prog = 0, bare = 0;
        int progOk = 0, bareOk = 0;
        for (int i = 0; i < kCalls; ++i) {
            if (i % 2 == 0) {
                progOk += timeCall(p.objectOwner.c_str(), p.objectPath.c_str(), prog);
                bareOk += timeCall(p.echoOwner.c_str(), kEchoPath, bare);
            } else {
                bareOk += timeCall(p.echoOwner.c_str(), kEchoPath, bare);
                progOk += timeCall(p.objectOwner.c_str(), p.objectPath.c_str(), prog);
            }
        }
        if (progOk != kCalls || bareOk != kCalls) {
            const std::string what = "small call: the program answered " + std::to_string(progOk) +
                                     " calls as Initialize does, the bare server " + std::to_string(bareOk) +
                                     " of " + std::to_string(kCalls);
            vlbench::Disagree(state, what);
            return;
        }
        programUs += prog / kCalls;
        bareUs += bare / kCalls;
        // Rates, as every comparison prints them: above 1 the program answers faster.
        vlbench::RecordRatio("program/bare small call", bare / prog);
    }
    state.counters["program_us"] = programUs / state.iterations();
    state.counters["bare_us"] = bareUs / state.iterations();
    state.SetItemsProcessed(state.iterations() * kCalls);
}

BENCHMARK(BM_Program_SmallCall_vs_BareSdBus)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7);

// Prints the median ratio once the benchmarks have run (the program's rate over the bare
// server's: below 1 it is slower), and leaves the exit status for main.
struct PrintAtExit {
    PrintAtExit() { vlbench::Ratios(); } // made first, so that it outlives this printer
    ~PrintAtExit() {
        if (!vlbench::Ratios().empty()) {
            std::printf(
                "\nMedian ratios (program rate / bare sd-bus rate; above 1: the program is faster):\n");
            for (const auto &[name, values] : vlbench::Ratios())
                std::printf("  %-28s %8.2f  (%zu repetitions)\n", name.c_str(), vlbench::Median(values),
                            values.size());
        }
    }
} g_printAtExit;

} // namespace
