// What the storage benchmarks share: their scratch folder, a SQLite database opened the way
// every comparison opens it (WAL, synchronous=NORMAL, as many bytes of page cache as the
// engine's node cache takes), timing of
// one side and the recording of a repetition's ratio.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchMedian.h"
#include "kf_engine.h"

namespace vlbench {

inline const std::filesystem::path &StorageDir() {
    // Never destroyed: the clean-up at exit still needs it.
    static auto *dir = [] {
        auto *p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("vl-bench-storage-" + std::to_string(getpid())));
        std::filesystem::create_directories(*p);
        return p;
    }();
    return *dir;
}

inline std::string StorageScratch(const std::string &file) {
    return (StorageDir() / file).string();
}

inline void RemoveStorageScratch() {
    std::error_code ec;
    std::filesystem::remove_all(StorageDir(), ec);
}

// The bytes the engine's node cache takes: its buffers of about 16 kB (a 2 kB node decoded
// into full keys), as KfNodeBuffersForMemory counts them.
inline long EngineCacheKb() {
    return long(KfNodeBuffersForMemory()) * 16;
}

// A new SQLite database with the durability and cache memory the engine has; answers its path.
inline std::string OpenSqlite(const std::string &file, sqlite3 *&db) {
    std::string name = StorageScratch(file);
    for (const char *suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(name + suffix);
    sqlite3_open(name.c_str(), &db);
    std::string pragmas = "PRAGMA page_size=2048; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                          "PRAGMA cache_size=-" +
                          std::to_string(EngineCacheKb()) + ";";
    sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
    return name;
}

inline void CloseSqlite(sqlite3 *db, const std::string &name) {
    sqlite3_close(db);
    for (const char *suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(name + suffix);
}

template <class Work> double Time(Work work) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline void Compare(benchmark::State &state, const char *name, double items, double engineSeconds,
                    double sqliteSeconds) {
    state.counters["engine_per_s"] = items / engineSeconds;
    state.counters["sqlite_per_s"] = items / sqliteSeconds;
    state.counters["ratio"] = sqliteSeconds / engineSeconds;
    RecordRatio(name, sqliteSeconds / engineSeconds);
}

// Each iteration fills a new engine set (file `engineFile`) and a new SQLite set (file
// `sqliteFile`) of `items` items, and compares the two times.
template <class EngineSet, class SqliteSet>
void CompareFills(benchmark::State &state, const char *name, double items, const char *engineFile,
                  const char *sqliteFile) {
    for (auto _ : state) {
        double engine = Time([&] {
            EngineSet e(engineFile);
            e.Fill();
        });
        double sqlite = Time([&] {
            SqliteSet s(sqliteFile);
            s.Fill();
        });
        Compare(state, name, items, engine, sqlite);
    }
}

} // namespace vlbench
