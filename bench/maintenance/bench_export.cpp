// Export throughput per format (references per second, peak memory) and the
// batch duplicate search, over a scratch native database of generated references.
#include <sys/resource.h>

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

void BM_Export(benchmark::State &state) {
    const int format = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    Fixture &f = Shared(count);
    size_t bytes = 0;
    for (auto _ : state) {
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
        bytes = out.GetBytes().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["refs/s"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(bytes);
    state.counters["peak_rss_kb"] = double(PeakRssKb());
}
BENCHMARK(BM_Export)->ArgsProduct({{0, 1, 2, 3, 4}, {100000}})->Unit(benchmark::kMillisecond)->Iterations(1);

// The same references as rows of an SQLite table, read back and written as quoted CSV
// into memory in this process: the same work as the comma-delimited export (read every
// row from the database, write it delimited into memory).
void BM_Sqlite3Csv(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    Fixture &f = Shared(count);
    const std::string dbPath = f.folder.Path() + "/rows.sqlite";
    std::remove(dbPath.c_str());
    sqlite3 *sql = nullptr;
    if (sqlite3_open(dbPath.c_str(), &sql) != SQLITE_OK) {
        state.SkipWithError("sqlite3_open failed");
        return;
    }
    sqlite3_exec(sql, "CREATE TABLE refs(type,id,title,authors,year,abstract);BEGIN", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(sql, "INSERT INTO refs VALUES(?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const TDBMReference &ref : f.refs) {
        std::string cols[6];
        cols[0] = CExportLo::GetVUZTypeName(ref.GetRefType());
        for (int i = 1; i < 6; ++i)
            if (const TDBMBaseRefFieldType *v = ref.GetField(i == 5 ? 25 : i + 1))
                v->GetPlainText(cols[i]);
        for (int i = 0; i < 6; ++i)
            sqlite3_bind_text(insert, i + 1, cols[i].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(sql, "SELECT * FROM refs", -1, &select, nullptr);
    for (auto _ : state) {
        std::string csv;
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < 6; ++c) {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(select, c));
                csv += c ? ",\"" : "\"";
                for (const char *p = text ? text : ""; *p; ++p)
                    csv += *p == '"' ? '\'' : *p;
                csv += '"';
            }
            csv += "\r\n";
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(csv.size());
    }
    sqlite3_finalize(select);
    sqlite3_close(sql);
    state.counters["refs/s"] =
        benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sqlite3Csv)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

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
