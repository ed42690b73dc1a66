// Export throughput per format (references per second, peak memory), the
// comma-delimited export against the same rows read from SQLite and written the same
// way (median ratio over repetitions), and the batch duplicate search, over a scratch
// native database of generated references.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "BatchOps.h"
#include "BenchFolder.h"
#include "CExportLo.h"
#include "ExportOutput.h"
#include "database/native/TZorlDataBase.h"

namespace {

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TDBMReference MakeRef(int i) {
    TDBMReference ref(i % 3 ? 1 : 33);
    auto id = std::make_unique<TDBMRefLabelType>();
    id->SetText(TDBMString(std::to_string(i + 1)));
    ref.SetField(2, std::move(id));
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(
                        TDBMString("Study number " + std::to_string(i) + " of \"things\"\tand more things")));
    auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
    authors->AddTerm(TDBMBasicSimpKeyType(TDBMString("Author" + std::to_string(i % 997) + ", John R")));
    authors->AddTerm(TDBMBasicSimpKeyType(TDBMString("Second, Anne")));
    ref.SetField(4, std::move(authors));
    auto date = std::make_unique<TDBMPubDateType>();
    TVuzDate d;
    d.SetYear(static_cast<int16_t>(1950 + i % 70));
    d.SetMonth(static_cast<int16_t>(1 + i % 12));
    date->SetDate(d);
    ref.SetField(5, std::move(date));
    ref.SetField(25, std::make_unique<TDBMFreeTextType>(TDBMString(std::string(400, 'a' + i % 26))));
    return ref;
}

struct Fixture {
    vlbench::ScratchFolder folder{"maintenance"};
    std::unique_ptr<TZorlDataBase> db = std::make_unique<TZorlDataBase>();
    std::vector<TDBMReference> refs;
    std::vector<uint32_t> recNums;
    explicit Fixture(int count) {
        SetSharingMode(1);
        db->SetPath(folder.Path() + "/Bench");
        if (db->Create(1) != 0)
            return;
        db->BeginWrite();
        for (int i = 0; i < count; ++i) {
            TDBMReference ref = MakeRef(i);
            TDBMRecNum rec;
            db->AddReference(rec, ref);
            refs.push_back(ref);
            recNums.push_back(rec.Get());
        }
        db->EndWrite();
    }
};

std::unique_ptr<Fixture> &SharedSlot() {
    static std::unique_ptr<Fixture> fixture;
    return fixture;
}

Fixture &Shared(int count) {
    std::unique_ptr<Fixture> &fixture = SharedSlot();
    if (!fixture || static_cast<int>(fixture->refs.size()) != count)
        fixture = std::make_unique<Fixture>(count);
    return *fixture;
}

// Exports every reference of the database in one format into memory; returns the bytes.
std::string ExportAll(Fixture &f, int format) {
    CExportMemFile out;
    CExportLo exporter;
    exporter.Init(f.db.get(), &out, format);
    // Every reference is read from the database, as an export does.
    int n = 0;
    f.db->BeginRead();
    for (uint32_t recNum : f.recNums) {
        TDBMRecNum rec(recNum);
        TDBMReference ref;
        if (f.db->ReadWholeReference(rec, ref) == 0)
            exporter.ExportReference(ref, ++n);
    }
    f.db->EndRead();
    exporter.Finish();
    const auto &bytes = out.GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

void BM_Export(benchmark::State &state) {
    const int format = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    Fixture &f = Shared(count);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = ExportAll(f, format).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["refs/s"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes);
    state.counters["peak_rss_kb"] = double(PeakRssKb());
}
BENCHMARK(BM_Export)->ArgsProduct({{0, 1, 2, 3, 4}, {100000}})->Unit(benchmark::kMillisecond)->Iterations(1);

// The same references as rows of an SQLite table (WAL, synchronous=NORMAL) with as many
// columns as the comma-delimited export writes, the empty ones included. Both sides
// read every row from their database and write it as quoted CSV into memory in this
// process; each repetition times both, and the median of "ratio" (native rate /
// SQLite rate; above 1 means the native export is faster) is the figure to read.
class SqliteRows {
public:
    SqliteRows(Fixture &f, int columns) {
        const std::string path = f.folder.Path() + "/rows.sqlite";
        std::remove(path.c_str());
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            return;
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        std::string create = "CREATE TABLE refs(c0", insert = "INSERT INTO refs VALUES(?";
        for (int c = 1; c < columns; ++c) {
            create += ",c" + std::to_string(c);
            insert += ",?";
        }
        sqlite3_exec(m_db, (create + ");BEGIN").c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt *add = nullptr;
        sqlite3_prepare_v2(m_db, (insert + ")").c_str(), -1, &add, nullptr);
        for (const TDBMReference &ref : f.refs) {
            std::vector<std::string> cols(static_cast<size_t>(columns));
            cols[0] = CExportLo::GetVUZTypeName(ref.GetRefType());
            for (int i = 1; i < 6 && i < columns; ++i)
                if (const TDBMBaseRefFieldType *v = ref.GetField(i == 5 ? 25 : i + 1))
                    v->GetPlainText(cols[static_cast<size_t>(i)]);
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_text(add, i + 1, cols[static_cast<size_t>(i)].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(add);
            sqlite3_reset(add);
        }
        sqlite3_finalize(add);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT * FROM refs", -1, &m_select, nullptr);
        m_columns = columns;
    }
    ~SqliteRows() {
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
    }
    bool Ready() const { return m_select != nullptr; }

    std::string Csv() {
        std::string csv;
        while (sqlite3_step(m_select) == SQLITE_ROW) {
            for (int c = 0; c < m_columns; ++c) {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_select, c));
                csv += c ? ",\"" : "\"";
                for (const char *p = text ? text : ""; *p; ++p)
                    csv += *p == '"' ? '\'' : *p;
                csv += '"';
            }
            csv += "\r\n";
        }
        sqlite3_reset(m_select);
        return csv;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_select = nullptr;
    int m_columns = 0;
};

void BM_CommaDelimitedAgainstSqlite(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    Fixture &f = Shared(count);
    const std::string sample = ExportAll(f, CExportLo::kCommaDelimited);
    const std::string firstLine = sample.substr(0, sample.find('\n'));
    const int columns = 1 + static_cast<int>(std::count(firstLine.begin(), firstLine.end(), ','));
    SqliteRows rows(f, columns);
    if (!rows.Ready()) {
        state.SkipWithError("SQLite table not made");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double nativeSeconds = 0, sqliteSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(ExportAll(f, CExportLo::kCommaDelimited).size());
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(rows.Csv().size());
        auto t2 = Clock::now();
        nativeSeconds += std::chrono::duration<double>(t1 - t0).count();
        sqliteSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(count) * double(state.iterations());
    state.counters["native_refs/s"] = n / nativeSeconds;
    state.counters["sqlite_rows/s"] = n / sqliteSeconds;
    state.counters["ratio"] = sqliteSeconds / nativeSeconds;
    state.counters["columns"] = columns;
}
BENCHMARK(BM_CommaDelimitedAgainstSqlite)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BatchDuplicateSearch(benchmark::State &state) {
    Fixture &f = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BatchDuplicateResult r = RunBatchDuplicateSearch(*f.db, 1, "", "");
        benchmark::DoNotOptimize(r.groups.size());
    }
    state.counters["refs"] = double(state.range(0));
    state.counters["peak_rss_kb"] = double(PeakRssKb());
}
BENCHMARK(BM_BatchDuplicateSearch)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The database is closed before the program's own statics go away.
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SharedSlot().reset();
    benchmark::Shutdown();
    return 0;
}
