// Records delivered per second from a local yaz-ztest: the library's whole road
// (worker, APDU exchange, message window, record parsing and display text) against
// yaz-client fetching the same records in batches of ten, in the same run. Prints the
// ratio at the end.
#include "AssocManager.h"
#include "ObjectModel.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRecords = 200;
int g_port = 0;
pid_t g_server = -1;
double g_libraryRate = 0, g_clientRate = 0;

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len);
    close(fd);
    return ntohs(sa.sin_port);
}

bool StartServer() {
    g_port = FreePort();
    std::string listen = "tcp:127.0.0.1:" + std::to_string(g_port);
    g_server = fork();
    if (g_server == 0) {
        setpgid(0, 0); // its own group: the per-session children are stopped with it
        execlp("yaz-ztest", "yaz-ztest", "-l", "/dev/null", listen.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    if (g_server > 0)
        setpgid(g_server, g_server);
    for (int i = 0; i < 250; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(g_port));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) == 0;
        close(fd);
        if (ok)
            return true;
        usleep(20000);
    }
    return false;
}

void StopServer() {
    if (g_server > 0) {
        kill(-g_server, SIGTERM);
        waitpid(g_server, nullptr, 0);
    }
}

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
    h->m_port = g_port;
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

void BM_YazClientRecords(benchmark::State &state) {
    std::string script =
        "open tcp:127.0.0.1:" + std::to_string(g_port) + "\nfind " + std::to_string(kRecords) + "\n";
    for (int i = 1; i <= kRecords; i += 10)
        script += "show " + std::to_string(i) + "+10\n";
    script += "quit\n";
    std::string path = "/tmp/bench_z3950_client.txt";
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    std::string cmd = "yaz-client -f " + path + " >/dev/null 2>&1 </dev/null";
    int64_t total = 0;
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("yaz-client failed");
            break;
        }
        total += kRecords;
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(total);
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

// Keeps the last records/s of each benchmark for the ratio.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const auto &r : runs) {
            auto it = r.counters.find("records/s");
            if (it == r.counters.end())
                continue;
            if (r.benchmark_name().find("Library") != std::string::npos)
                g_libraryRate = it->second.value;
            else
                g_clientRate = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_LibraryRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_YazClientRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!StartServer()) {
        std::fprintf(stderr, "yaz-ztest could not be started\n");
        return 1;
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    StopServer();
    if (g_libraryRate > 0 && g_clientRate > 0)
        std::printf("\nrecords/s: library %.0f, yaz-client %.0f, ratio library/yaz-client %.2f\n",
                    g_libraryRate, g_clientRate, g_libraryRate / g_clientRate);
    benchmark::Shutdown();
    return 0;
}
