// Records through the file-set layer against SQLite doing the same work: records of 100 to
// 300 bytes with a unique id and a secondary group key are added (one SQLite transaction),
// then read back by id at random. Rates and ratios are printed by storage_bench.cpp's main.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kf_isam.h"
#include "kf_rebuild.h"

namespace {

constexpr int kRecords = 50000;

std::filesystem::path Dir() {
    // Never destroyed: the clean-up at exit still needs it.
    static auto *d = [] {
        auto *p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("vl-bench-records-" + std::to_string(getpid())));
        std::filesystem::create_directories(*p);
        return p;
    }();
    return *d;
}

// Removes the scratch folder when the program ends.
struct DirCleanup {
    ~DirCleanup() {
        std::error_code ec;
        std::filesystem::remove_all(Dir(), ec);
    }
} dirCleanup;

struct Rec {
    std::vector<uint8_t> bytes; // id (8) | group (4) | body
};

const std::vector<Rec> &Records() {
    static std::vector<Rec> recs = [] {
        std::mt19937 rng(5);
        std::vector<Rec> out(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "%08d", (i * 7919) % 100000000);
            Rec &r = out[size_t(i)];
            r.bytes.resize(12 + 100 + rng() % 200, uint8_t('a' + i % 26));
            std::memcpy(r.bytes.data(), id, 8);
            uint32_t g = rng() % 500;
            std::memcpy(r.bytes.data() + 8, &g, 4);
        }
        return out;
    }();
    return recs;
}

IFIL Set(const std::string &base) {
    IFIL set;
    set.dataFileName = base;
    set.recordLength = 12;
    set.dataMode = KF_MODE_VARIABLE | KF_MODE_BIGEXT;
    set.dataExtension = 32767;
    set.indexExtension = 32767;
    KfIndexDesc id;
    id.keyLength = 8;
    id.segments = {{0, 8, 0}};
    id.fileName = base + ".idx";
    KfIndexDesc group;
    group.keyLength = 8;
    group.duplicates = 1;
    group.segments = {{8, 4, 1}};
    set.indexes = {id, group};
    return set;
}

struct EngineSet {
    IFIL set;
    std::string instance;
    explicit EngineSet(const std::string &name) {
        instance = "records-" + name;
        KfRegisterInstance(instance.c_str());
        KfInitEngine(120, 252, 16, 20, 641);
        std::string base = (Dir() / name).string();
        std::filesystem::remove(base + ".dat");
        std::filesystem::remove(base + ".idx");
        set = Set(base);
        if (KfCreateFileSet(set, nullptr, nullptr))
            std::abort();
    }
    void Fill() {
        for (const Rec &r : Records()) {
            std::vector<uint8_t> b = r.bytes;
            if (KfAddVarRecord(set.openFileNumber, b.data(), uint32_t(b.size())))
                std::abort();
        }
    }
    ~EngineSet() {
        KfCloseFileSet(set);
        KfStopEngine();
        KfUnregisterInstance(instance.c_str());
    }
};

void BM_EngineRecordsAdd(benchmark::State &state) {
    for (auto _ : state) {
        EngineSet e("add");
        e.Fill();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_EngineRecordsRead(benchmark::State &state) {
    EngineSet e("read");
    e.Fill();
    std::mt19937 rng(9);
    std::vector<uint8_t> fixed(12), whole(400);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            rng();
            const Rec &r = Records()[rng() % kRecords];
            std::vector<uint8_t> id(r.bytes.begin(), r.bytes.begin() + 8);
            if (KfReadRecordByKey(e.set.openFileNumber + 1, id.data(), fixed.data()))
                std::abort();
            if (KfReadVarRecord(e.set.openFileNumber, whole.data(), uint32_t(whole.size())))
                std::abort();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

struct SqliteSet {
    sqlite3 *db = nullptr;
    std::string name;
    explicit SqliteSet(const std::string &file) {
        name = (Dir() / file).string();
        std::filesystem::remove(name);
        sqlite3_open(name.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA page_size=2048; PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;"
                     "CREATE TABLE r(id BLOB PRIMARY KEY, grp INTEGER, body BLOB);"
                     "CREATE INDEX r_grp ON r(grp);",
                     nullptr, nullptr, nullptr);
    }
    void Fill() {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO r VALUES(?, ?, ?)", -1, &st, nullptr);
        for (const Rec &r : Records()) {
            uint32_t g;
            std::memcpy(&g, r.bytes.data() + 8, 4);
            sqlite3_bind_blob(st, 1, r.bytes.data(), 8, SQLITE_STATIC);
            sqlite3_bind_int(st, 2, int(g));
            sqlite3_bind_blob(st, 3, r.bytes.data(), int(r.bytes.size()), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~SqliteSet() {
        sqlite3_close(db);
        std::filesystem::remove(name);
    }
};

void BM_SqliteRecordsAdd(benchmark::State &state) {
    for (auto _ : state) {
        SqliteSet s("add.sqlite");
        s.Fill();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_SqliteRecordsRead(benchmark::State &state) {
    SqliteSet s("read.sqlite");
    s.Fill();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT body FROM r WHERE id = ?", -1, &st, nullptr);
    std::mt19937 rng(9);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            rng();
            const Rec &r = Records()[rng() % kRecords];
            sqlite3_bind_blob(st, 1, r.bytes.data(), 8, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_ROW)
                std::abort();
            benchmark::DoNotOptimize(sqlite3_column_blob(st, 0));
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// Rebuild of a whole set of 100,000 records (data file examined, both indexes made again
// through the sort and the ordered load) against SQLite's REINDEX of the same table.
constexpr int kRebuildRecords = 100000;

void BM_EngineRebuild(benchmark::State &state) {
    std::string base = (Dir() / "rebuild").string();
    {
        EngineSet e("rebuild");
        for (int i = 0; i < kRebuildRecords; ++i) {
            std::vector<uint8_t> b = Records()[size_t(i % kRecords)].bytes;
            std::snprintf(reinterpret_cast<char *>(b.data()), 9, "%08d", i);
            if (KfAddVarRecord(e.set.openFileNumber, b.data(), uint32_t(b.size())))
                std::abort();
        }
    }
    KfRegisterInstance("records-rebuild-run");
    KfInitEngine(120, 252, 16, 20, 641);
    KfCurrentContext()->reportSink = [](const std::string &) {};
    for (auto _ : state) {
        IFIL set = Set(base);
        if (KfRebuildFileSet(set, nullptr, nullptr))
            std::abort();
    }
    KfStopEngine();
    KfUnregisterInstance("records-rebuild-run");
    state.SetItemsProcessed(state.iterations() * kRebuildRecords);
}

void BM_SqliteReindex(benchmark::State &state) {
    SqliteSet s("reindex.sqlite");
    sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s.db, "INSERT INTO r VALUES(?, ?, ?)", -1, &st, nullptr);
    for (int i = 0; i < kRebuildRecords; ++i) {
        std::vector<uint8_t> b = Records()[size_t(i % kRecords)].bytes;
        std::snprintf(reinterpret_cast<char *>(b.data()), 9, "%08d", i);
        uint32_t g;
        std::memcpy(&g, b.data() + 8, 4);
        sqlite3_bind_blob(st, 1, b.data(), 8, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, int(g));
        sqlite3_bind_blob(st, 3, b.data(), int(b.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    for (auto _ : state)
        sqlite3_exec(s.db, "REINDEX r", nullptr, nullptr, nullptr);
    state.SetItemsProcessed(state.iterations() * kRebuildRecords);
}

BENCHMARK(BM_EngineRebuild)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SqliteReindex)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_EngineRecordsAdd)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SqliteRecordsAdd)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_EngineRecordsRead)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SqliteRecordsRead)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace
