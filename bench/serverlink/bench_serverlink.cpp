// The add-in's link to the running program, across processes: a citation search with the
// first 50 rows of its result, and a formatting request of 500 citations from request to
// result. Each repetition also sends the same byte arrays through the object model's bare round
// trip (a child process that answers with canned bytes), so the ratio link ÷ bare is what the
// link and the program add to carrying the bytes. A private bus, the program (headless) on a
// library of 1,000 references (100 of them found by the search) and the echo child are started
// here and stopped after the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchCitationsDocument.h"
#include "BenchMain.h"
#include "BenchSessionBus.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "LinkArchive.h"
#include "LinkText.h"
#include "VLServer.h"
#include "VLSinkDispatch.h"

using namespace vlcom;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kReferences = 1000;
constexpr int kCitations = 500;
constexpr int kRows = 50;

// Answers "Reply" with the bytes last given to "SetReply".
class CEchoObject : public CDispatchObject {
public:
    CEchoObject() {
        AddMethod("SetReply", 1, [this](DispArgs &a) { m_reply = a.Bytes(0); });
        AddMethod("Reply", 1, [this](DispArgs &a) { a.SetResult(Variant::Bytes(m_reply)); });
        AddMethod("Quit", 0, [](DispArgs &) { ComPost([] { ComQuit(0); }); });
    }

private:
    std::vector<uint8_t> m_reply;
};

class ResultSink : public penroost::VL::IFormatSink {
public:
    bool OnUpdate(const std::u16string &, int32_t, int32_t, int32_t) override { return true; }
    void OnAbort() override { ended = true; }
    void OnComplete(penroost::VL::IFormatResult *r) override {
        result = r->Result;
        ended = completed = true;
    }
    bool ended = false, completed = false;
    penroost::VL::FormatResult result;

protected:
    ~ResultSink() = default;
};

// One reference in ten is by a Smith: the search finds 100 of the 1,000.
penroost::VL::Citation Embedded(int n) {
    penroost::VL::Citation c;
    const std::string name = n % 10 == 0 ? "Smith" : "Jones";
    c.Author = name + std::to_string(n % 97);
    c.Year = std::to_string(1950 + n % 70);
    c.RecNum = std::to_string(n);
    c.EmbeddedRecord = "<MDL><Ref_ID>" + c.RecNum + "</Ref_ID><Title_Primary>Study number " + c.RecNum +
                       "</Title_Primary><Authors_Primary>" + name + ", A." + std::to_string(n % 97) +
                       "</Authors_Primary><Date_Primary>" + c.Year + "</Date_Primary></MDL>";
    return c;
}

struct Peer {
    pid_t daemon = -1, program = -1, echo = -1;
    std::string folder;
    Guid echoId;
    CDispatchDriver bare;
    Kestrelwood::CBaseObject<penroost::CVLServer> *link = nullptr;
    Kestrelwood::CBaseObject<vlbench::CitationsDocument> *document = nullptr;
    bool ok = false;

    ~Peer() {
        if (bare)
            try {
                bare.Call("Quit");
            } catch (...) {
            }
        bare = CDispatchDriver();
        delete link;
        if (document)
            document->Release();
        if (ComIsInitialized())
            ComUninitialize();
        vlbench::EndRun({program, echo}, daemon, folder);
    }
};

[[noreturn]] void RunEcho(const Guid &id) {
    if (ComInitialize() != S_OK)
        _exit(2);
    auto *obj = new CBaseObject<CEchoObject>();
    obj->AddRef();
    ComRegisterActiveObject(static_cast<IDispatch *>(obj), id, nullptr);
    obj->Release();
    ComSetTimer(3600000, [] { ComQuit(0); });
    ComRun();
    ComUninitialize();
    _exit(0);
}

// Makes the peer's world; what could not be made stays empty.
void StartPeer(Peer &p) {
    std::string address;
    if (!vltest::StartPrivateBus(address, p.daemon))
        return;
    p.folder = vlbench::RunFolder("link");
    std::filesystem::create_directories(p.folder + "/dbs");
    // The run's own folders and bus: the person's stay untouched.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    vlbench::UseProgramFolders(p.folder);
    p.echoId = Guid::New();
    p.echo = fork();
    if (p.echo == 0)
        RunEcho(p.echoId);
    p.program = vlbench::SpawnHeadless(VL_VELLICOR_EXE, p.folder + "/program.log");
    InitOptions options;
    options.callTimeoutMs = 120000;
    if (ComInitialize(options) != S_OK || !ComWaitForName("org.vellicor.Vellicor", true, 60000) ||
        !ComWaitForName(ComRunningObjectBusName(p.echoId), true, 10000))
        return;
    CBasePtr<IDispatch> echo;
    if (Failed(ComGetActiveObject(p.echoId, echo.Out())))
        return;
    p.bare.Attach(echo.Detach());
    p.link = new Kestrelwood::CBaseObject<penroost::CVLServer>();
    p.document = new Kestrelwood::CBaseObject<vlbench::CitationsDocument>();
    p.document->Retain();
    for (int i = 0; i < kReferences; ++i)
        p.document->citations.push_back(Embedded(i + 1));
    try {
        p.ok = p.link->ImportMDL(1, penroost::link::FromAnsi(p.folder + "/dbs/Bench.vld"), p.document);
    } catch (const CComError &e) {
        std::fprintf(stderr, "bench_serverlink: the library was not filled: %s\n", e.Text().c_str());
    }
    p.document->citations.clear(); // searches and requests run with an empty document
}

// The peer's world, made once for the program.
Peer &GetPeer() {
    static Peer peer;
    static std::once_flag once;
    std::call_once(once, [] { StartPeer(peer); });
    return peer;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The bare round trip: `request` out, the bytes set before back.
void Bare(CDispatchDriver &bare, const std::vector<uint8_t> &request) {
    benchmark::DoNotOptimize(bare.Call("Reply", {Variant::Bytes(request)}));
}

void Report(benchmark::State &state, double linkMs, double bareMs) {
    const double n = static_cast<double>(state.iterations());
    state.counters["link_ms"] = linkMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = bareMs > 0 ? linkMs / bareMs : 0;
}

void BM_Search50Rows_LinkVsBare(benchmark::State &state) {
    Peer &p = GetPeer();
    if (!p.ok) {
        state.SkipWithError("the program or the echo child did not start");
        return;
    }
    // The same byte arrays: the search spec out, the 50 archived rows back.
    penroost::VL::SearchSpec spec{"smith"};
    const std::vector<uint8_t> searchBytes = penroost::link::Archived(spec).GetBytes();
    std::vector<uint8_t> rowBytes;
    double linkMs = 0, bareMs = 0, searchMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        penroost::VL::IRecordSet *set = nullptr;
        if (!p.link->SearchLibrary(u"smith", &set, p.document)) {
            state.SkipWithError("nothing found");
            return;
        }
        const auto tSearch = Clock::now();
        std::vector<penroost::VL::RecordSetRow> rows;
        set->GetRange(0, kRows - 1, rows);
        set->Release();
        const auto t1 = Clock::now();
        searchMs += Ms(tSearch - t0);
        if (rowBytes.empty()) {
            rowBytes = penroost::link::Archived(rows).GetBytes();
            p.bare.Call("SetReply", {Variant::Bytes(rowBytes)});
        }
        const auto t2 = Clock::now();
        Bare(p.bare, searchBytes); // the search call
        Bare(p.bare, {});          // the rows
        const auto t3 = Clock::now();
        linkMs += Ms(t1 - t0);
        bareMs += Ms(t3 - t2);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    Report(state, linkMs, bareMs);
    state.counters["search_ms"] = searchMs / static_cast<double>(state.iterations());
}

void BM_Format500_LinkVsBare(benchmark::State &state) {
    Peer &p = GetPeer();
    if (!p.ok) {
        state.SkipWithError("the program or the echo child did not start");
        return;
    }
    penroost::VL::FormatSpec spec;
    spec.DocID = 1;
    spec.Style = std::string(VL_BENCH_STYLES) + "/Numbered Citation Order.os";
    for (int i = 0; i < kCitations; ++i) {
        penroost::VL::FormattedCitation c;
        static_cast<penroost::VL::Citation &>(c) = Embedded((i * 7) % kReferences + 1);
        spec.Citations.push_back(c);
    }
    const std::vector<uint8_t> requestBytes = penroost::link::Archived(spec).GetBytes();
    bool replySet = false;
    double linkMs = 0, bareMs = 0;
    for (auto _ : state) {
        auto *sink = new Kestrelwood::CBaseObject<ResultSink>();
        sink->Retain();
        const auto t0 = Clock::now();
        p.link->FormatBibliography(spec, sink);
        const bool done = ComRunUntil([sink] { return sink->ended; }, 120000);
        const auto t1 = Clock::now();
        const bool ok = done && sink->completed && sink->result.FormattedCitations.size() == kCitations;
        if (ok && !replySet) {
            const std::string bytes = ::WT::ToBytes(sink->result);
            p.bare.Call("SetReply", {Variant::Bytes({bytes.begin(), bytes.end()})});
            replySet = true;
        }
        sink->Release();
        if (!ok) {
            state.SkipWithError("the request did not complete");
            return;
        }
        const auto t2 = Clock::now();
        Bare(p.bare, requestBytes);
        const auto t3 = Clock::now();
        linkMs += Ms(t1 - t0);
        bareMs += Ms(t3 - t2);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    Report(state, linkMs, bareMs);
    state.SetItemsProcessed(state.iterations() * kCitations);
}

BENCHMARK(BM_Search50Rows_LinkVsBare)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Format500_LinkVsBare)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv) {
    return vlbench::RunBenchmarks(argc, argv, nullptr);
}
