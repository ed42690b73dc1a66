// A search and the present of its 25 records from a local yaz-ztest, on an open
// association: the library's whole road (worker, APDU exchange, message window, record
// parsing and display text) against one yaz-client kept running and driven through pipes
// ("find 25", then "show" in batches of ten, waiting for its prompt after each), so that
// both sides do the same work with no process start on either. Each repetition runs a batch
// of searches on each side, the two batches one after the other (which goes first
// alternates), so that both see the same load; both must receive every record of every
// search, else the program fails. Prints the median over the repetitions of the ratio
// yaz-client time / library time (above 1: the library is faster).
#include "AssocManager.h"
#include "BenchMedian.h"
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

// The library's side: one association manager with the local server as its host.
class LibrarySide {
public:
    LibrarySide() {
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
        manager.Start(&sink);
        query.AddItem(0, "Any", std::to_string(kRecords).c_str());
        dbs.m_list.push_back(d);
    }
    ~LibrarySide() {
        manager.QuitAll();
        while (manager.GetAssociationCount() > 0)
            PumpWindowMessages(5);
    }
    // One search with the present of its records; answers the records received.
    long Search() {
        sink.records = 0;
        sink.done = 0;
        manager.Search(&query, &dbs);
        while (!(sink.done > 0 && manager.GetJobCount() == 0))
            PumpWindowMessages(5);
        return sink.records;
    }

private:
    CHostArray hosts;
    CountingSink sink;
    CBaseObject<ZFarrowgate::ZAssocManager> manager;
    CBaseObject<ZFarrowgate::ZQuery> query;
    CBaseObject<ZFarrowgate::ZDatabases> dbs;
};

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
    // The records it printed are counted (Records).
    bool Command(const std::string &line) {
        std::string text = line + "\n";
        if (write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return false;
        return ReadPrompt();
    }
    bool ReadPrompt() {
        static const std::string kRecordMark = "Record type: ";
        std::string seen;
        char buf[65536];
        for (;;) {
            ssize_t n = read(m_out, buf, sizeof buf);
            if (n <= 0)
                return false;
            seen.append(buf, static_cast<size_t>(n));
            for (size_t at = seen.find(kRecordMark); at != std::string::npos; at = seen.find(kRecordMark)) {
                ++m_records;
                seen.erase(0, at + kRecordMark.size());
            }
            if (seen.size() >= 3 && seen.compare(seen.size() - 3, 3, "Z> ") == 0)
                return true;
            // Kept: enough for a record mark or the prompt cut between two reads.
            if (seen.size() > kRecordMark.size())
                seen.erase(0, seen.size() - kRecordMark.size());
        }
    }
    long Records() const { return m_records; }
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
    long m_records = 0;
};

constexpr int kSearches = 20; // a side's batch in one repetition

using Clock = std::chrono::steady_clock;

void BM_LibraryAgainstYazClient(benchmark::State &state) {
    YazClient client;
    if (!client.Start()) {
        state.SkipWithError("yaz-client could not be started");
        return;
    }
    LibrarySide library;
    std::vector<std::string> commands = {"find " + std::to_string(kRecords)};
    for (int i = 1; i <= kRecords; i += 10)
        commands.push_back("show " + std::to_string(i) + "+" +
                           std::to_string(std::min(10, kRecords - i + 1)));
    // One search of each first, unmeasured: both sides' associations are open and warm.
    long warm = library.Search();
    for (const auto &c : commands)
        if (!client.Command(c)) {
            state.SkipWithError("yaz-client ended");
            return;
        }
    if (warm != kRecords || client.Records() != kRecords) {
        vlbench::NoteDisagreement("z39.50 warm-up: library " + std::to_string(warm) + ", yaz-client " +
                                  std::to_string(client.Records()) + " records");
        state.SkipWithError("the two sides received different records");
        return;
    }
    int repetition = 0;
    for (auto _ : state) {
        long libraryRecords = 0;
        const long clientBefore = client.Records();
        double librarySeconds = 0, clientSeconds = 0;
        bool ended = false;
        auto runLibrary = [&] {
            const auto t0 = Clock::now();
            for (int i = 0; i < kSearches; ++i)
                libraryRecords += library.Search();
            librarySeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        };
        auto runClient = [&] {
            const auto t0 = Clock::now();
            for (int i = 0; i < kSearches && !ended; ++i)
                for (const auto &c : commands)
                    if (!client.Command(c))
                        ended = true;
            clientSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        };
        if (repetition++ % 2 == 0) {
            runLibrary();
            runClient();
        } else {
            runClient();
            runLibrary();
        }
        if (ended) {
            state.SkipWithError("yaz-client ended");
            return;
        }
        const long clientRecords = client.Records() - clientBefore;
        if (libraryRecords != long(kSearches) * kRecords || clientRecords != libraryRecords) {
            const std::string what = "z39.50 search and present: library " + std::to_string(libraryRecords) +
                                     ", yaz-client " + std::to_string(clientRecords) + " records";
            vlbench::Disagree(state, what);
            return;
        }
        state.SetIterationTime(librarySeconds);
        vlbench::RecordRatio("search + present of " + std::to_string(kRecords) + " records",
                             vlbench::CountSides(state, "library_ms", librarySeconds * 1e3 / kSearches,
                                                 "yaz_client_ms", clientSeconds * 1e3 / kSearches));
    }
}

} // namespace

BENCHMARK(BM_LibraryAgainstYazClient)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(9);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!g_server.Start()) {
        std::fprintf(stderr, "yaz-ztest could not be started\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_server.Stop();
    vlbench::PrintMedianRatios("yaz-client");
    benchmark::Shutdown();
    return vlbench::ExitStatus();
}
