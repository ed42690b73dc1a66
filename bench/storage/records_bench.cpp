// Records through the file-set layer against SQLite doing the same work: records of 100 to
// 300 bytes with a unique id and a secondary group key are added (one SQLite transaction in
// WAL mode with synchronous=NORMAL; the engine's close syncs its files), then read back by id
// at random; a set of 100,000 records is rebuilt against SQLite's REINDEX. Each repetition
// times both sides; storage_bench.cpp's main prints the median ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "StorageBench.h"
#include "kf_isam.h"
#include "kf_rebuild.h"

namespace {

constexpr int kRecords = 50000;

const std::filesystem::path &Dir() {
    return vlbench::StorageDir();
}

struct Rec {
    std::vector<uint8_t> bytes; // id (8) | group (4) | body
};

// Built once from a fixed seed, so both sides and all repetitions work on the same bytes. The
// vector stays alive until the program exits, which the SQLITE_STATIC bindings below depend on.
const std::vector<Rec> &Records() {
    static std::vector<Rec> recs = [] {
        std::mt19937 rng(5);
        std::vector<Rec> out(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            char id[16];
            // 7919 shares no factor with 100,000,000, so no id repeats. The ids climb and wrap: i
            // = 12627 gives 99993213 and i = 12628 gives 00001132. The largest product,
            // 395,942,081, still fits an int.
            std::snprintf(id, sizeof id, "%08d", (i * 7919) % 100000000);
            Rec &r = out[size_t(i)];
            // 112 to 311 bytes in all: 12 for id and group, then a body of 100 to 299. The fill
            // letter also covers the first 12 bytes until the two copies below overwrite them.
            r.bytes.resize(12 + 100 + rng() % 200, uint8_t('a' + i % 26));
            std::memcpy(r.bytes.data(), id, 8);
            // 500 groups over 50,000 records make about 100 records per group, which is why the
            // group index has to allow duplicates.
            uint32_t g = rng() % 500;
            std::memcpy(r.bytes.data() + 8, &g, 4);
        }
        return out;
    }();
    return recs;
}

// Describes the layout of Rec: the first 12 bytes are the fixed part, with the id at offset 0 and
// the group at offset 8. The id index comes first in the list, and the lookup by id addresses it
// as openFileNumber + 1. BM_RecordsRebuild calls this again for files that already exist, so both
// uses must get the same description.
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

// Owns the engine from registration to shutdown, so two of these are not alive at once here. The
// destructor closes the set but leaves its files on disk, which BM_RecordsRebuild needs.
struct EngineSet {
    IFIL set;
    std::string instance;
    explicit EngineSet(const std::string &name) {
        instance = "records-" + name;
        KfRegisterInstance(instance.c_str());
        KfInitEngine(KfNodeBuffersForMemory(), 252, 16, 20, 641);
        std::string base = (Dir() / name).string();
        // Files left by an earlier repetition under the same name are removed, so the set starts
        // empty.
        std::filesystem::remove(base + ".dat");
        std::filesystem::remove(base + ".idx");
        set = Set(base);
        if (KfCreateFileSet(set, nullptr, nullptr))
            std::abort();
    }
    void Fill() {
        for (const Rec &r : Records()) {
            // The engine is given a copy through a writable pointer, so the shared records stay as
            // they are for the SQLite side.
            std::vector<uint8_t> b = r.bytes;
            if (KfAddVarRecord(set.openFileNumber, b.data(), uint32_t(b.size())))
                std::abort();
        }
    }
    ~EngineSet() {
        // The set is closed while the engine still runs, and the instance is unregistered last,
        // the reverse of the constructor.
        KfCloseFileSet(set);
        KfStopEngine();
        KfUnregisterInstance(instance.c_str());
    }
};

struct SqliteSet {
    sqlite3 *db = nullptr;
    std::string name;
    explicit SqliteSet(const std::string &file) {
        name = vlbench::OpenSqlite(file, db);
        // The primary key on id and r_grp give SQLite two indexes to maintain, as the engine set
        // has.
        sqlite3_exec(
            db, "CREATE TABLE r(id BLOB PRIMARY KEY, grp INTEGER, body BLOB); CREATE INDEX r_grp ON r(grp);",
            nullptr, nullptr, nullptr);
    }
    void Fill() {
        // One transaction around all inserts. Without it each insert would be committed by itself.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO r VALUES(?, ?, ?)", -1, &st, nullptr);
        for (const Rec &r : Records()) {
            uint32_t g;
            std::memcpy(&g, r.bytes.data() + 8, 4);
            sqlite3_bind_blob(st, 1, r.bytes.data(), 8, SQLITE_STATIC);
            sqlite3_bind_int(st, 2, int(g));
            // Binds the whole record, id and group included, so a read by id returns the same
            // bytes as the engine's read.
            sqlite3_bind_blob(st, 3, r.bytes.data(), int(r.bytes.size()), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::abort();
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~SqliteSet() { vlbench::CloseSqlite(db, name); }
};

void BM_RecordsAdd(benchmark::State &state) {
    vlbench::CompareFills<EngineSet, SqliteSet>(state, "records added", kRecords, "add", "add.sqlite");
}
BENCHMARK(BM_RecordsAdd)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Both sets are filled before the loop, so only the reads are timed.
void BM_RecordsReadById(benchmark::State &state) {
    EngineSet e("read");
    e.Fill();
    SqliteSet s("read.sqlite");
    s.Fill();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s.db, "SELECT grp, body FROM r WHERE id = ?", -1, &st, nullptr);
    // fixed takes the 12-byte fixed part. whole has room for the longest record, 311 bytes.
    std::vector<uint8_t> fixed(12), whole(400);
    for (auto _ : state) {
        std::mt19937 rng(9);
        double engine = vlbench::Time([&] {
            for (int i = 0; i < kRecords; ++i) {
                uint8_t id[8];
                std::memcpy(id, Records()[rng() % kRecords].bytes.data(), sizeof id);
                // Finds the record by its id and fills the fixed part. The next call passes no key
                // and reads the record found here, so the two must stay in this order.
                if (KfReadRecordByKey(e.set.openFileNumber + 1, id, fixed.data()))
                    std::abort();
                if (KfReadVarRecord(e.set.openFileNumber, whole.data(), uint32_t(whole.size())))
                    std::abort();
                benchmark::DoNotOptimize(whole.data());
            }
        });
        // Starts the same random sequence again, so SQLite is asked for the same ids in the same
        // order.
        rng.seed(9);
        double sqlite = vlbench::Time([&] {
            for (int i = 0; i < kRecords; ++i) {
                const Rec &r = Records()[rng() % kRecords];
                sqlite3_bind_blob(st, 1, r.bytes.data(), 8, SQLITE_STATIC);
                if (sqlite3_step(st) != SQLITE_ROW)
                    std::abort();
                // Result columns count from 0, so 1 is body. The copy must come before the reset,
                // which ends the life of the column's memory.
                std::memcpy(whole.data(), sqlite3_column_blob(st, 1), size_t(sqlite3_column_bytes(st, 1)));
                benchmark::DoNotOptimize(whole.data());
                sqlite3_reset(st);
            }
        });
        vlbench::Compare(state, "records read by id", kRecords, engine, sqlite);
    }
    // Must come before s is destroyed, since sqlite3_close refuses to close a connection that
    // still has open statements.
    sqlite3_finalize(st);
}
BENCHMARK(BM_RecordsReadById)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Rebuild of a whole set of 100,000 records (data file examined, both indexes made again
// through the sort and the ordered load) against SQLite's REINDEX of the same table.
constexpr int kRebuildRecords = 100000;

// Reuses the 50,000 generated records for 100,000 and replaces the id so that it stays unique.
// Record 50003 has the group and body of record 3 and the id 00050003.
std::vector<uint8_t> RebuildRecord(int i) {
    std::vector<uint8_t> b = Records()[size_t(i % kRecords)].bytes;
    char id[16];
    std::snprintf(id, sizeof id, "%08d", i);
    std::memcpy(b.data(), id, 8);
    return b;
}

void BM_RecordsRebuild(benchmark::State &state) {
    std::string base = (Dir() / "rebuild").string();
    {
        // The block ends this set's life before the rebuild: its files are closed and the engine
        // is stopped, while the files stay on disk.
        EngineSet e("rebuild");
        for (int i = 0; i < kRebuildRecords; ++i) {
            std::vector<uint8_t> b = RebuildRecord(i);
            if (KfAddVarRecord(e.set.openFileNumber, b.data(), uint32_t(b.size())))
                std::abort();
        }
    }
    SqliteSet s("reindex.sqlite");
    sqlite3_exec(s.db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s.db, "INSERT INTO r VALUES(?, ?, ?)", -1, &st, nullptr);
    for (int i = 0; i < kRebuildRecords; ++i) {
        std::vector<uint8_t> b = RebuildRecord(i);
        uint32_t g;
        std::memcpy(&g, b.data() + 8, 4);
        // b lives for one turn of the loop only, so SQLite is told to make its own copy. The fill
        // of EngineSet's counterpart can bind without copying because its records outlive the
        // statement.
        sqlite3_bind_blob(st, 1, b.data(), 8, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, int(g));
        sqlite3_bind_blob(st, 3, b.data(), int(b.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    // The engine was stopped with the set above, so it is started again under its own instance
    // name, outside the timed part.
    KfRegisterInstance("records-rebuild-run");
    KfInitEngine(KfNodeBuffersForMemory(), 252, 16, 20, 641);
    // Discards the report text that the engine hands to the sink.
    KfCurrentContext()->reportSink = [](const std::string &) {};
    for (auto _ : state) {
        double engine = vlbench::Time([&] {
            // The set is described anew from the same base path, because the object that created
            // the files is gone.
            IFIL set = Set(base);
            if (KfRebuildFileSet(set, nullptr, nullptr))
                std::abort();
        });
        // REINDEX with a table name rebuilds all indexes of that table, here the one behind the
        // primary key and r_grp.
        double sqlite = vlbench::Time([&] { sqlite3_exec(s.db, "REINDEX r", nullptr, nullptr, nullptr); });
        vlbench::Compare(state, "records rebuilt", kRebuildRecords, engine, sqlite);
    }
    KfStopEngine();
    KfUnregisterInstance("records-rebuild-run");
}
BENCHMARK(BM_RecordsRebuild)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
