// The running program's own cost of a long request with call-backs: a document of 500
// citations formatted by `vellicor --headless` for a client that hands it a format sink
// (the request, the progress call-backs and the result sent back to the sink), beside the same
// payload on plain sd-bus between this process and a bare server in another process (the
// request's bytes in one call, answered with as many bytes as the program's result). Each
// pair of requests records bare time ÷ program time, the rate ratio the small call records
// too; the median is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <vector>

#include "AutomationCodes.h"
#include "BenchBus.h"
#include "BenchMedian.h"
#include "BenchSessionBus.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "EmbeddedCitations.h"
#include "TestSinks.h"
#include "WTTransport.h"

extern char **environ;

using namespace vlcom;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCitations = 500;
constexpr const char *kBareName = "org.vellicor.Bench.BareFormat";
constexpr const char *kBarePath = "/org/vellicor/BareFormat";
constexpr const char *kBareInterface = "org.vellicor.BareFormat1";

// The document formatted: 500 citations with their own records, in the shipped numbered style.
WT::FormatSpec DocumentOf500() {
    return EmbeddedCitationsDocument(kCitations, 5,
                                     std::filesystem::path(VL_VELLICOR_EXE).parent_path().string() +
                                         "/Styles/Numbered Citation Order.os");
}

// The bare server: Format(ay request, u replySize) answers with replySize bytes.
int OnFormat(sd_bus_message *m, void *, sd_bus_error *) {
    const void *data = nullptr;
    size_t size = 0;
    uint32_t replySize = 0;
    int r = sd_bus_message_read_array(m, 'y', &data, &size);
    if (r >= 0)
        r = sd_bus_message_read(m, "u", &replySize);
    if (r < 0)
        return r;
    static std::vector<uint8_t> reply;
    reply.assign(replySize ? replySize : 1, 'r');
    return vlbench::SendReply(m, [&](sd_bus_message *answer) {
        return sd_bus_message_append_array(answer, 'y', reply.data(), replySize);
    });
}

// Unprivileged, as the program's own methods are: a privileged method makes sd-bus ask the
// bus for the caller's credentials on every call, a round trip the program never pays.
const sd_bus_vtable kBareVtable[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Format", "ayu", "ay", OnFormat, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

class FormatPeers {
public:
    ~FormatPeers() {
        m_server = CDispatchDriver();
        if (m_client)
            sd_bus_flush_close_unref(m_client);
        vlbench::EndRun({m_program, m_bare}, -1, m_folder);
    }
    bool Ready() {
        if (!m_tried) {
            m_tried = true;
            m_ok = Start();
        }
        return m_ok;
    }
    // One request to the program, timed until its sink has the result; 0 on failure.
    double ProgramUs(const Variant &request) {
        auto *sink = new CBaseObject<TestFormatSink>();
        sink->AddRef();
        const auto t0 = Clock::now();
        m_server.Call("FormatBibliography", {request, Variant::Dispatch(sink)});
        const bool done = ComRunUntil([sink] { return sink->Done(); }, 120000);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        const bool ok = done && sink->completes == 1 && sink->result.FormattedCitations.size() == kCitations;
        if (ok && m_resultBytes == 0)
            m_resultBytes = static_cast<uint32_t>(WT::ToBytes(sink->result).size());
        sink->Release();
        return ok ? us : 0;
    }
    // The same bytes both ways on plain sd-bus; 0 on failure.
    double BareUs(const std::string &request) {
        const auto t0 = Clock::now();
        sd_bus_message *call = nullptr, *reply = nullptr;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        int r =
            sd_bus_message_new_method_call(m_client, &call, kBareName, kBarePath, kBareInterface, "Format");
        if (r >= 0)
            r = sd_bus_message_append_array(call, 'y', request.data(), request.size());
        if (r >= 0)
            r = sd_bus_message_append(call, "u", m_resultBytes);
        if (r >= 0)
            r = sd_bus_call(m_client, call, 60 * 1000000ULL, &error, &reply);
        const void *data = nullptr;
        size_t size = 0;
        if (r >= 0)
            r = sd_bus_message_read_array(reply, 'y', &data, &size);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        sd_bus_error_free(&error);
        sd_bus_message_unref(call);
        sd_bus_message_unref(reply);
        return r >= 0 && size == m_resultBytes ? us : 0;
    }
    uint32_t ResultBytes() const { return m_resultBytes; }

private:
    bool Start() {
        const std::string address = vlbench::RuntimeBusAddress();
        if (!ComIsInitialized() || address.empty())
            return false;
        m_folder = vlbench::RunFolder("format");
        // The program's own bus and folders for the run: the person's stay untouched.
        std::vector<std::string> env{"DBUS_SESSION_BUS_ADDRESS=" + address};
        for (auto [name, sub] : vlbench::kProgramFolders) {
            std::filesystem::create_directories(m_folder + "/" + sub);
            env.push_back(std::string(name) + "=" + m_folder + "/" + sub);
        }
        // Then the rest of this process's environment.
        const size_t own = env.size();
        for (char **e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            bool replaced = false;
            for (size_t i = 0; i < own; ++i)
                replaced = replaced || entry.rfind(env[i].substr(0, env[i].find('=') + 1), 0) == 0;
            if (!replaced)
                env.push_back(entry);
        }
        std::vector<char *> envp;
        for (std::string &s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        m_program = vlbench::SpawnHeadless(VL_VELLICOR_EXE, m_folder + "/program.log", envp.data());
        m_bare = fork();
        if (m_bare == 0)
            vlbench::ServeBusPeer(address, kBarePath, kBareInterface, kBareVtable, kBareName);
        m_client = vlbench::ConnectBus(address);
        if (m_program < 0 || m_bare < 0 || m_client == nullptr)
            return false;
        if (!ComWaitForName("org.vellicor.Vellicor", true, 30000) || !ComWaitForName(kBareName, true, 30000))
            return false;
        // The class names the program's bus name here, whichever server another benchmark
        // registered it for.
        ServerClassRegistration reg;
        Guid::Parse(automation::kServerClsid, reg.clsid);
        reg.progId = automation::kServerProgId;
        reg.busName = "org.vellicor.Vellicor";
        CBasePtr<IDispatch> p;
        if (Failed(ComRegisterServerClass(reg)) ||
            Failed(ComCreateInstance(automation::kServerProgId, p.Out())))
            return false;
        m_server.Attach(p.Detach());
        return true;
    }

    bool m_tried = false, m_ok = false;
    pid_t m_program = -1, m_bare = -1;
    sd_bus *m_client = nullptr;
    std::string m_folder;
    CDispatchDriver m_server;
    uint32_t m_resultBytes = 0;
};

FormatPeers &Peers() {
    static FormatPeers peers;
    return peers;
}

void BM_Program_Format500WithSink_vs_BareSdBus(benchmark::State &state) {
    FormatPeers &peers = Peers();
    if (!peers.Ready()) {
        state.SkipWithError("the program or the bare server did not start");
        return;
    }
    const WT::FormatSpec document = DocumentOf500();
    const std::string requestBytes = WT::ToBytes(document);
    const Variant request = ObjectToVariant(document);
    // One request first, which also tells the bare server how many bytes the result takes.
    if (peers.ProgramUs(request) == 0) {
        state.SkipWithError("the program did not complete the request");
        return;
    }
    double programUs = 0, bareUs = 0;
    int round = 0;
    for (auto _ : state) {
        // The two sides take turns going first, so that neither gets the warmer start.
        double prog, bare;
        if (round++ % 2 == 0) {
            prog = peers.ProgramUs(request);
            bare = peers.BareUs(requestBytes);
        } else {
            bare = peers.BareUs(requestBytes);
            prog = peers.ProgramUs(request);
        }
        if (prog == 0 || bare == 0) {
            state.SkipWithError("a request failed");
            return;
        }
        programUs += prog;
        bareUs += bare;
        // Rates, as the printed ratios are: above 1 the program answers faster.
        vlbench::RecordRatio("program/bare 500-citation format", bare / prog);
    }
    state.counters["program_ms"] = programUs / state.iterations() / 1000;
    state.counters["bare_ms"] = bareUs / state.iterations() / 1000;
    state.counters["request_kB"] = requestBytes.size() / 1024.0;
    state.counters["result_kB"] = peers.ResultBytes() / 1024.0;
    state.SetItemsProcessed(state.iterations() * kCitations);
}

BENCHMARK(BM_Program_Format500WithSink_vs_BareSdBus)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(7);

} // namespace
