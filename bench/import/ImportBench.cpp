// Import speed and memory: references imported per second from generated VUZ
// files of 10,000 and 100,000 references (about 10 and 100 MB) through the
// shipped VUZ filter into an in-memory database that keeps no references, with
// the peak resident memory of each run (it must stay flat as the file grows).
// When the bibutils converter ris2xml is installed, it converts the same file
// to its XML in the same run and the ratio of the two times is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "CapParse.h"
#include "CapShippedFilters.h"
#include "database/model/TDBMSimpKey.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

namespace {

std::filesystem::path WorkFolder() {
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("vl-bench-import-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        cZorlSysInfo::Get().SetPath(0, d.string() + "/");
        cZorlSysInfo::Get().SetPath(2, d.string() + "/");
        return d;
    }();
    return dir;
}

// A VUZ file of n references of about 1 KB each, written once per size.
std::string VuzFile(int n) {
    std::filesystem::path path = WorkFolder() / ("refs-" + std::to_string(n) + ".vuz");
    if (std::filesystem::exists(path))
        return path.string();
    std::ofstream out(path, std::ios::binary);
    static const char *const words[] = {"heart", "lung", "kidney", "liver", "brain", "blood", "cell", "gene"};
    std::string abstract;
    for (int w = 0; abstract.size() < 600; ++w)
        abstract += std::string(words[w % 8]) + " function is measured in the study group; ";
    for (int i = 0; i < n; ++i) {
        out << "TY  - JOUR\r\n"
            << "AU  - Author" << (i % 50) << ", John R.\r\n"
            << "AU  - Second" << (i % 40) << ", A.\r\n"
            << "TI  - The effect of " << words[i % 8] << " on " << words[(i + 3) % 8] << " number " << i
            << "\r\n"
            << "JO  - J Test Med " << (i % 20) << "\r\n"
            << "PY  - " << (1950 + i % 70) << "/" << (1 + i % 12) << "/" << (1 + i % 28) << "/\r\n"
            << "VL  - " << (i % 300) << "\r\nIS  - " << (i % 12) << "\r\n"
            << "SP  - " << (1000 + i % 9000) << "\r\nEP  - " << (i % 90) << "\r\n"
            << "KW  - " << words[i % 8] << "; " << words[(i + 1) % 8] << "_disease\r\n"
            << "AB  - " << abstract << "\r\n"
            << "ER  - \r\n\r\n";
    }
    return path.string();
}

// Resets the peak resident size and reads it back (kB).
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
long ReadStatus(const char *key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return 0;
}

// The in-memory database that only counts what it is given: no reference-ID
// key and no postings, so that the run measures the engine, not the growth of
// a database's indexes.
class BenchDatabase : public CDBHMemoryDatabase {
public:
    BenchDatabase() : CDBHMemoryDatabase(kImportTarget) {}
    TDBMSimpKey *GetRefIDKey() const override { return nullptr; }
    int AddReference(TDBMRecNum &recOut, TDBMReference &) override {
        recOut = ++fCount;
        return 0;
    }
    uint32_t fCount = 0;
};

std::map<int, double> gEngineSeconds, gBibutilsSeconds;

void BM_ImportVuz(benchmark::State &state) {
    int n = static_cast<int>(state.range(0));
    std::string path = VuzFile(n);
    CCapService filter;
    BuildVuzFilter(filter);
    long peak = 0;
    for (auto _ : state) {
        ResetPeak();
        BenchDatabase db;
        CCapParse parse;
        auto t0 = std::chrono::steady_clock::now();
        int rc = parse.ImportFile(path, &filter, &db);
        gEngineSeconds[n] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rc != 0 || parse.Imported() != n)
            state.SkipWithError("import failed");
        peak = ReadStatus("VmHWM:");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
    state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_ImportVuz)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Bibutils(benchmark::State &state) {
    int n = static_cast<int>(state.range(0));
    if (std::system("command -v ris2xml > /dev/null 2>&1") != 0) {
        state.SkipWithError("ris2xml (Debian package bibutils) is not installed");
        return;
    }
    std::string path = VuzFile(n);
    std::string command = "ris2xml '" + path + "' > /dev/null 2>&1";
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("ris2xml failed");
        gBibutilsSeconds[n] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Bibutils)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    for (const auto &[n, engine] : gEngineSeconds) {
        auto it = gBibutilsSeconds.find(n);
        if (it != gBibutilsSeconds.end() && engine > 0)
            std::printf("%d references: import %.2f s, ris2xml %.2f s, ris2xml / import = %.2f\n", n, engine,
                        it->second, it->second / engine);
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(WorkFolder());
    return 0;
}
