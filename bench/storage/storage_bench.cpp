// Keyed-file engine against SQLite on the same work: 16-byte keys made from the generated
// names and words inserted into one index, then looked up at random. The engine runs with
// the node cache the native database sizes from memory; SQLite gets as many bytes of page
// cache as those node buffers take (StorageBench.h) and stores the keys in a WITHOUT ROWID
// table, WAL mode, synchronous=NORMAL, one transaction; the engine's close syncs its file
// the same way. Each repetition times both sides; the median of the engine ÷ SQLite
// ratios is printed at the end (records_bench.cpp adds its own).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "BenchCorpus.h"
#include "BenchMain.h"
#include "StorageBench.h"
#include "kf_engine.h"

namespace {

constexpr int kKeys = 200000;
constexpr int kLookups = 200000;

// Index keys as a reference database holds them: a surname and a word of the generated
// vocabulary (bench/BenchCorpus.h, Zipf-drawn), cut or padded with spaces to 16 bytes.
// Common pairs repeat; both sides drop the repeats.
std::vector<std::vector<uint8_t>> MakeKeys(int n, uint32_t seed) {
    const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
    vlbench::ZipfTable surnames(corpus.Surnames().size(), 0.8), words(corpus.Words().size(), 1.0);
    std::mt19937_64 rng(seed);
    std::vector<std::vector<uint8_t>> keys(size_t(n), std::vector<uint8_t>(16, ' '));
    for (auto &k : keys) {
        std::string text = corpus.Surnames()[surnames.Draw(rng)] + " " + corpus.Word(words.Draw(rng));
        std::copy_n(text.begin(), std::min<size_t>(16, text.size()), k.begin());
    }
    return keys;
}

const std::vector<std::vector<uint8_t>> &Keys() {
    static auto keys = MakeKeys(kKeys, 1);
    return keys;
}

struct Engine {
    std::string name;
    explicit Engine(const std::string &file) {
        KfRegisterInstance(("bench" + file).c_str());
        KfInitEngine(KfNodeBuffersForMemory(), 252, 16, 20, 641);
        name = vlbench::StorageScratch(file);
        std::filesystem::remove(name);
        KfCreateIndexFile(1, name.c_str(), 16, 0, 0, 0, 32768, 0);
    }
    ~Engine() {
        KfStopEngine();
        KfUnregisterInstance(KfGetInstanceName());
        std::filesystem::remove(name);
    }
    void Fill() {
        for (int i = 0; i < kKeys; ++i) {
            int rc = KfAddKey(1, Keys()[size_t(i)].data(), uint32_t(i + 1), 0);
            if (rc && rc != KF_DUPLICATE_KEY)
                std::abort();
        }
        const int file = 1;
        if (KfCommitFiles(&file, 1))
            std::abort();
    }
};

struct Sqlite {
    sqlite3 *db = nullptr;
    std::string name;
    explicit Sqlite(const std::string &file) {
        name = vlbench::OpenSqlite(file, db);
        sqlite3_exec(db, "CREATE TABLE k(key BLOB PRIMARY KEY, pos INTEGER) WITHOUT ROWID", nullptr, nullptr,
                     nullptr);
    }
    ~Sqlite() { vlbench::CloseSqlite(db, name); }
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

void BM_KeysInsert(benchmark::State &state) {
    vlbench::CompareFills<Engine, Sqlite>(state, "keys inserted", kKeys, "insert.idx", "insert.sqlite");
}
BENCHMARK(BM_KeysInsert)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_KeysLookup(benchmark::State &state) {
    Engine e("lookup.idx");
    e.Fill();
    Sqlite s("lookup.sqlite");
    s.Fill();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT pos FROM k WHERE key = ?", -1, &st, nullptr);
    for (auto _ : state) {
        std::mt19937 rng(2);
        double engine = vlbench::Time([&] {
            for (int i = 0; i < kLookups; ++i)
                if (!KfGetEqualKey(1, Keys()[rng() % kKeys].data()))
                    std::abort();
        });
        rng.seed(2);
        double sqlite = vlbench::Time([&] {
            for (int i = 0; i < kLookups; ++i) {
                sqlite3_bind_blob(st, 1, Keys()[rng() % kKeys].data(), 16, SQLITE_STATIC);
                if (sqlite3_step(st) != SQLITE_ROW)
                    std::abort();
                benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
                sqlite3_reset(st);
            }
        });
        vlbench::Compare(state, "random key lookups", kLookups, engine, sqlite);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_KeysLookup)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    const int rc = vlbench::RunBenchmarks(argc, argv, "SQLite");
    vlbench::RemoveStorageScratch();
    return rc;
}
