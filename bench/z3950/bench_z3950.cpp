// A search and the present of its 25 records from a local yaz-ztest, on an open
// association: the library's whole road (worker, APDU exchange, message window, record
// parsing and display text) against one yaz-client kept running and driven through pipes
// ("find 25", then "show" in batches of ten, waiting for its prompt after each), so that
// both sides do the same work with no process start on either. Prints the median over the
// repetitions of the ratio library time / yaz-client time.
#include "AssocManager.h"
#include "BenchZtest.h"
#include "ObjectModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRecords = 25;
constexpr int kRepetitions = 9;
bench::ZtestServer g_server;
std::vector<double> g_libraryTimes, g_clientTimes; // seconds per search, per repetition

struct CountingSink : IFarrowgate::IAssocSink {
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    void OnAllFinished() override { ++ended; }
    void OnSearchesDone() override { ++done; }
    void OnRecord(IFarrowgate::IDatabaseRecord *r) override {
        CRefCountedText t = r->GetDisplayText();
        bytes += t.Length();
        t.Release();
        ++records;
    }
    void OnStatus(IFarrowgate::IStatusMsg *) override {}
    void OnError(IFarrowgate::IStatusMsg *) override {}
    void OnHits(int32_t, IFarrowgate::IHost *) override {}
    int records = 0, done = 0, ended = 0;
    size_t bytes = 0;
};

void BM_LibraryRecords(benchmark::State &state) {
    CHostArray hosts;
    hosts.m_ownsHosts = 1;
    auto *h = new CHost();
    hosts.push_back(h);
    h->m_name = "bench";
    h->m_address = "127.0.0.1";
    h->m_port = g_server.port;
    auto *d = new CDatabaseDef(h);
    d->m_name = "Default";
    SrchAttrItem any;
    any.SetName("Any");
    any.use = 1016;
    d->m_fields.push_back(any);

    CountingSink sink;
    CBaseObject<ZFarrowgate::ZAssocManager> manager;
    manager.Start(&sink);
    CBaseObject<ZFarrowgate::ZQuery> query;
    query.AddItem(0, "Any", std::to_string(kRecords).c_str());
    CBaseObject<ZFarrowgate::ZDatabases> dbs;
    dbs.m_list.push_back(d);
    int64_t total = 0;
    for (auto _ : state) {
        sink.records = 0;
        sink.done = 0;
        manager.Search(&query, &dbs);
        while (!(sink.done > 0 && manager.GetJobCount() == 0))
            PumpWindowMessages(5);
        total += sink.records;
    }
    manager.QuitAll();
    while (manager.GetAssociationCount() > 0)
        PumpWindowMessages(5);
    state.SetItemsProcessed(total);
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

// yaz-client on pipes: commands in, output read until its prompt ends a command.
class YazClient {
public:
    bool Start() {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            execlp("yaz-client", "yaz-client", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        // The first prompt comes before any command.
        return m_pid > 0 && ReadPrompt() && Command("open tcp:127.0.0.1:" + std::to_string(g_server.port));
    }
    // Sends one command and reads until the prompt comes back. False when the client ended.
    bool Command(const std::string &line) {
        std::string text = line + "\n";
        if (write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return false;
        return ReadPrompt();
    }
    bool ReadPrompt() {
        std::string seen;
        char buf[65536];
        for (;;) {
            ssize_t n = read(m_out, buf, sizeof buf);
            if (n <= 0)
                return false;
            seen.append(buf, static_cast<size_t>(n));
            if (seen.size() >= 3 && seen.compare(seen.size() - 3, 3, "Z> ") == 0)
                return true;
            if (seen.size() > 4)
                seen.erase(0, seen.size() - 4);
        }
    }
    ~YazClient() {
        if (m_in >= 0) {
            [[maybe_unused]] ssize_t n = write(m_in, "quit\n", 5);
            close(m_in);
        }
        if (m_out >= 0)
            close(m_out);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid = -1;
    int m_in = -1, m_out = -1;
};

void BM_YazClientRecords(benchmark::State &state) {
    YazClient client;
    if (!client.Start()) {
        state.SkipWithError("yaz-client could not be started");
        return;
    }
    std::vector<std::string> commands = {"find " + std::to_string(kRecords)};
    for (int i = 1; i <= kRecords; i += 10)
        commands.push_back("show " + std::to_string(i) + "+" +
                           std::to_string(std::min(10, kRecords - i + 1)));
    int64_t total = 0;
    for (auto _ : state) {
        for (const auto &c : commands)
            if (!client.Command(c)) {
                state.SkipWithError("yaz-client ended");
                return;
            }
        total += kRecords;
    }
    state.SetItemsProcessed(total);
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

// Keeps each repetition's time per search of both benchmarks for the ratio.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const auto &r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0)
                continue;
            double seconds = r.real_accumulated_time / static_cast<double>(r.iterations);
            if (r.benchmark_name().find("Library") != std::string::npos)
                g_libraryTimes.push_back(seconds);
            else
                g_clientTimes.push_back(seconds);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

BENCHMARK(BM_LibraryRecords)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_YazClientRecords)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(kRepetitions);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!g_server.Start()) {
        std::fprintf(stderr, "yaz-ztest could not be started\n");
        return 1;
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_server.Stop();
    size_t n = std::min(g_libraryTimes.size(), g_clientTimes.size());
    if (n > 0) {
        std::vector<double> ratios;
        for (size_t i = 0; i < n; ++i)
            ratios.push_back(g_libraryTimes[i] / g_clientTimes[i]);
        std::printf("\nsearch + present of %d records: library %.3f ms, yaz-client %.3f ms (medians); "
                    "median ratio library/yaz-client over %zu repetitions %.2f\n",
                    kRecords, Median(g_libraryTimes) * 1e3, Median(g_clientTimes) * 1e3, n, Median(ratios));
    }
    benchmark::Shutdown();
    return 0;
}
