// The add-in server across processes, as the word-processor add-in uses it: formatting a
// document of 500 citations end to end (request, progress call-backs, result), and a citation
// search over 100,000 references. A child process serves the classes over the session bus
// (the bus of bench_com's set-up); it is started on first use and stopped at exit.
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "AutomationCodes.h"
#include "ComRuntime.h"
#include "Dispatch.h"
#include "TestSinks.h"
#include "WTTransport.h"

using namespace vlcom;

namespace {

constexpr int kReferences = 100000;
constexpr int kCitations = 500;

class AddinServerProcess {
public:
    ~AddinServerProcess() {
        m_server = CDispatchDriver();
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        ComUnregisterServerClass(Clsid());
    }
    // The server object, started on first use; empty without a bus.
    const CDispatchDriver &Server() {
        if (!m_tried) {
            m_tried = true;
            Start();
        }
        return m_server;
    }

private:
    static Guid Clsid() {
        Guid g;
        Guid::Parse(automation::kServerClsid, g);
        return g;
    }
    void Start() {
        if (!ComIsInitialized() || !ComBusAvailable())
            return;
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
            return;
        std::string dir(self);
        dir.erase(dir.find_last_of('/'));
        const std::string program = dir + "/../app/automation/automation_test_server";
        const std::string styles = std::string(VL_BENCH_STYLES);
        const std::string name = "org.vellicor.Bench.Addin.P" + std::to_string(getpid());
        m_pid = fork();
        if (m_pid == 0) {
            const std::string refs = std::to_string(kReferences);
            execl(program.c_str(), program.c_str(), "--name", name.c_str(), "--refs", refs.c_str(),
                  "--styles", styles.c_str(), "--lifetime", "3600000", static_cast<char *>(nullptr));
            _exit(127);
        }
        if (!ComWaitForName(name, true, 120000))
            return;
        ServerClassRegistration reg;
        reg.clsid = Clsid();
        reg.progId = automation::kServerProgId;
        reg.busName = name;
        if (Failed(ComRegisterServerClass(reg)))
            return;
        CBasePtr<IDispatch> p;
        if (Succeeded(ComCreateInstance(automation::kServerProgId, p.Out())))
            m_server.Attach(p.Detach());
    }

    bool m_tried = false;
    pid_t m_pid = -1;
    CDispatchDriver m_server;
};

AddinServerProcess &Process() {
    static AddinServerProcess process;
    return process;
}

WT::FormatSpec DocumentOf500() {
    WT::FormatSpec format;
    format.DocID = 1;
    format.Style = "Numbered Citation Order";
    for (int i = 0; i < kCitations; ++i) {
        WT::FormattedCitation c;
        const int n = (i * 193) % kReferences; // spread over the database
        c.RecNum = std::to_string(1000 + n);
        c.Author = "Author" + std::to_string(n % 997);
        c.Year = std::to_string(1950 + n % 70);
        c.IDText = "Study number " + std::to_string(n);
        format.Citations.push_back(c);
    }
    return format;
}

void BM_FormatBibliography500_CrossProcess(benchmark::State &state) {
    const CDispatchDriver &server = Process().Server();
    if (!server) {
        state.SkipWithError("no add-in server (no session bus?)");
        return;
    }
    const Variant request = ObjectToVariant(DocumentOf500());
    for (auto _ : state) {
        auto *sink = new CBaseObject<TestFormatSink>();
        sink->AddRef();
        server.Call("FormatBibliography", {request, Variant::Dispatch(sink)});
        const bool done = ComRunUntil([sink] { return sink->Done(); }, 120000);
        const bool ok = done && sink->completes == 1 && sink->result.FormattedCitations.size() == kCitations;
        sink->Release();
        if (!ok) {
            state.SkipWithError("the request did not complete");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCitations);
}

void BM_SearchLibrary100k_CrossProcess(benchmark::State &state) {
    const CDispatchDriver &server = Process().Server();
    if (!server) {
        state.SkipWithError("no add-in server (no session bus?)");
        return;
    }
    auto *doc = new CBaseObject<TestDocumentSink>();
    doc->AddRef();
    int64_t rows = 0;
    for (auto _ : state) {
        Variant set;
        server.Call("SearchLibrary", {ObjectToVariant(WT::SearchSpec{"Author17 1967"}), Variant::ByRef(&set),
                                      Variant::Dispatch(doc)});
        CBasePtr<IDispatch> p;
        set.ToDispatch(p.Out());
        rows += CDispatchDriver(p.Get()).Call("GetCount").GetI4();
    }
    doc->Release();
    state.counters["rows"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

// Both wait on another process: rates are per second of wall time.
BENCHMARK(BM_FormatBibliography500_CrossProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchLibrary100k_CrossProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
