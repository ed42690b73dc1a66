// Keyed-file engine against SQLite on the same work: random 16-byte keys inserted into one
// index, then looked up at random. The engine runs with the 120-node cache of the native
// database; SQLite stores the keys in a WITHOUT ROWID table in one transaction. The ratios
// (engine rate / SQLite rate) are printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kf_engine.h"

namespace {

constexpr int kKeys = 200000;
constexpr int kLookups = 200000;

std::vector<std::vector<uint8_t>> MakeKeys(int n, uint32_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<std::vector<uint8_t>> keys(size_t(n), std::vector<uint8_t>(16));
    for (auto &k : keys)
        for (auto &b : k)
            b = uint8_t('A' + rng() % 26);
    return keys;
}

const std::vector<std::vector<uint8_t>> &Keys() {
    static auto keys = MakeKeys(kKeys, 1);
    return keys;
}

std::filesystem::path ScratchDir() {
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("vl-bench-storage-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

struct Engine {
    std::string name;
    explicit Engine(const std::string &file) {
        KfRegisterInstance(("bench" + file).c_str());
        KfInitEngine(120, 252, 16, 20, 641);
        name = (ScratchDir() / file).string();
        std::filesystem::remove(name);
    }
    ~Engine() {
        KfStopEngine();
        KfUnregisterInstance(KfGetInstanceName());
        std::filesystem::remove(name);
    }
};

void FillEngine() {
    for (int i = 0; i < kKeys; ++i) {
        int rc = KfAddKey(1, Keys()[size_t(i)].data(), uint32_t(i + 1), 0);
        if (rc && rc != KF_DUPLICATE_KEY)
            std::abort();
    }
}

void BM_EngineInsert(benchmark::State &state) {
    for (auto _ : state) {
        Engine e("insert.idx");
        KfCreateIndexFile(1, e.name.c_str(), 16, 0, 0, 0, 32768, 0);
        FillEngine();
        KfCloseFile(1, 0);
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_EngineLookup(benchmark::State &state) {
    Engine e("lookup.idx");
    KfCreateIndexFile(1, e.name.c_str(), 16, 0, 0, 0, 32768, 0);
    FillEngine();
    std::mt19937 rng(2);
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i)
            if (!KfGetEqualKey(1, Keys()[rng() % kKeys].data()))
                std::abort();
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    KfCloseFile(1, 0);
}

struct Sqlite {
    sqlite3 *db = nullptr;
    std::string name;
    // equalCache: SQLite gets the engine's memory, 120 pages of 2048 bytes; otherwise its
    // default cache.
    Sqlite(const std::string &file, bool equalCache) {
        name = (ScratchDir() / file).string();
        std::filesystem::remove(name);
        sqlite3_open(name.c_str(), &db);
        sqlite3_exec(db, "PRAGMA page_size=2048; PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;",
                     nullptr, nullptr, nullptr);
        if (equalCache)
            sqlite3_exec(db, "PRAGMA cache_size=120;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE k(key BLOB PRIMARY KEY, pos INTEGER) WITHOUT ROWID", nullptr, nullptr,
                     nullptr);
    }
    ~Sqlite() {
        sqlite3_close(db);
        std::filesystem::remove(name);
    }
    void Fill() {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO k VALUES(?, ?)", -1, &st, nullptr);
        for (int i = 0; i < kKeys; ++i) {
            sqlite3_bind_blob(st, 1, Keys()[size_t(i)].data(), 16, SQLITE_STATIC);
            sqlite3_bind_int(st, 2, i + 1);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

void BM_SqliteInsert(benchmark::State &state) {
    for (auto _ : state) {
        Sqlite s("insert.sqlite", state.range(0) != 0);
        s.Fill();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}

void BM_SqliteLookup(benchmark::State &state) {
    Sqlite s("lookup.sqlite", state.range(0) != 0);
    s.Fill();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT pos FROM k WHERE key = ?", -1, &st, nullptr);
    std::mt19937 rng(2);
    for (auto _ : state) {
        for (int i = 0; i < kLookups; ++i) {
            sqlite3_bind_blob(st, 1, Keys()[rng() % kKeys].data(), 16, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_ROW)
                std::abort();
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kLookups);
}

BENCHMARK(BM_EngineInsert)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SqliteInsert)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Arg(1)->Arg(0);
BENCHMARK(BM_EngineLookup)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SqliteLookup)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Arg(1)->Arg(0);

// Keeps the rates of the runs so that main can print engine / SQLite ratios.
class RateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rates;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end())
                rates[r.benchmark_name()] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char *what, const char *ours, const char *theirs) {
        if (reporter.rates.count(ours) && reporter.rates.count(theirs))
            std::printf("%-32s engine %.0f/s, SQLite %.0f/s, ratio %.2f\n", what, reporter.rates[ours],
                        reporter.rates[theirs], reporter.rates[ours] / reporter.rates[theirs]);
    };
    std::printf("Arg 1: SQLite with the engine's cache (120 x 2048 bytes); Arg 0: SQLite's default cache\n");
    ratio("keys inserted (equal cache)", "BM_EngineInsert/min_time:1.000/real_time",
          "BM_SqliteInsert/1/min_time:1.000/real_time");
    ratio("keys inserted (default cache)", "BM_EngineInsert/min_time:1.000/real_time",
          "BM_SqliteInsert/0/min_time:1.000/real_time");
    ratio("random lookups (equal cache)", "BM_EngineLookup/min_time:1.000/real_time",
          "BM_SqliteLookup/1/min_time:1.000/real_time");
    ratio("random lookups (default cache)", "BM_EngineLookup/min_time:1.000/real_time",
          "BM_SqliteLookup/0/min_time:1.000/real_time");
    ratio("records added", "BM_EngineRecordsAdd/min_time:1.000/real_time",
          "BM_SqliteRecordsAdd/min_time:1.000/real_time");
    ratio("records read by key", "BM_EngineRecordsRead/min_time:1.000/real_time",
          "BM_SqliteRecordsRead/min_time:1.000/real_time");
    ratio("records rebuilt", "BM_EngineRebuild/min_time:1.000/real_time",
          "BM_SqliteReindex/min_time:1.000/real_time");
    std::filesystem::remove_all(ScratchDir());
    benchmark::Shutdown();
    return 0;
}
