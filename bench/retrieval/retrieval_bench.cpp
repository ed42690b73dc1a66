// Searches of the cached 10,000- and 100,000-reference libraries (bench/BenchNative.h; the
// 1,000,000 one too when VL_BENCH_MILLION=1, one size N alone with VL_BENCH_REFS=N) against SQLite doing the
// same work on the same references: an author-prefix search, a keyword AND title-word search and a year
// range. The native database is opened shared, as the program opens it; SQLite keeps B-tree indexes on the
// authors, the keywords and the year and an FTS5 index of the titles, with its statements prepared once. Both
// sides count their hits, which must agree. Each repetition times both sides; the median of the ratios
// (native rate / SQLite rate; above 1: the native engine is faster) is printed at the end. A last benchmark
// shows that a 500,000-record result set commits only the pages a search touches.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BenchMain.h"
#include "BenchNative.h"
#include "BenchSqlite.h"
#include "CLanguageSort.h"
#include "TRTEResultType.h"
#include "database/native/TZorlDataBase.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Library {
    std::unique_ptr<TZorlDataBase> native;
    std::unique_ptr<vlbench::SqliteReferences> sqlite;
};

// The open libraries, closed by main before the engine's own statics go.
std::map<long, Library> &Libraries() {
    static std::map<long, Library> libraries;
    return libraries;
}

Library &Open(long n) {
    Library &l = Libraries()[n];
    if (!l.native) {
        const std::filesystem::path dir = vlbench::CachedLibrary(n);
        if (dir.empty())
            return l;
        l.native = vlbench::OpenNativeShared((dir / "Refs").string());
        l.sqlite = std::make_unique<vlbench::SqliteReferences>((dir / "refs.sqlite").string(), false);
    }
    return l;
}

using Line = std::tuple<int, int, int, std::string>;

long RunNative(TRTEResultType &driver, const std::vector<Line> &lines) {
    driver.Params().ClearAll();
    int n = 0;
    for (const auto &[kind, code, connector, text] : lines) {
        ++n;
        driver.Params().AddParameter(n - 1, connector, kind, code, text, n);
    }
    if (driver.Execute() != 0)
        return -1;
    uint32_t count = 0;
    driver.GetStepHitCount(n, count);
    return long(count);
}

long RunSqlite(sqlite3_stmt *s, const std::vector<std::string> &args) {
    for (size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(s, int(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
    long n = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        ++n;
    sqlite3_reset(s);
    return n;
}

void Compare(benchmark::State &state, const char *name, const std::vector<Line> &lines, const char *sql,
             const std::vector<std::string> &args) {
    const long n = state.range(0);
    Library &l = Open(n);
    TRTEResultType driver;
    if (!l.native || !l.sqlite || driver.SetDatabase(l.native.get()) != 0) {
        state.SkipWithError("no cached library");
        return;
    }
    vlbench::SqliteStatement statement(l.sqlite->Db(), sql);
    if (!statement.Ok()) {
        state.SkipWithError("bad SQL");
        return;
    }
    constexpr int kRounds = 5;
    for (auto _ : state) {
        long nativeHits = 0, sqliteHits = 0;
        auto t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            nativeHits = RunNative(driver, lines);
        auto t1 = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            sqliteHits = RunSqlite(statement, args);
        auto t2 = Clock::now();
        if (nativeHits != sqliteHits) {
            state.SkipWithError(("hits differ: native " + std::to_string(nativeHits) + ", SQLite " +
                                 std::to_string(sqliteHits))
                                    .c_str());
            return;
        }
        const double native = kRounds / std::chrono::duration<double>(t1 - t0).count(),
                     sqlite = kRounds / std::chrono::duration<double>(t2 - t1).count();
        state.counters["native_q_per_s"] = native;
        state.counters["sqlite_q_per_s"] = sqlite;
        state.counters["ratio"] = native / sqlite;
        state.counters["hits"] = double(nativeHits);
        vlbench::RecordRatio(std::string(name) + " " + vlbench::SizeName(n) + " (" +
                                 std::to_string(nativeHits) + " hits)",
                             native / sqlite);
    }
}

std::string AuthorPrefix() {
    return vlbench::BenchCorpus::Get().Surnames()[20].substr(0, 5);
}

void BM_AuthorPrefix(benchmark::State &state) {
    std::string prefix = AuthorPrefix(), past = prefix;
    past.back() = char(past.back() + 1);
    Compare(state, "author prefix", {{1, 1, 2, prefix + "*"}},
            "SELECT DISTINCT rec FROM authors WHERE name >= ?1 AND name < ?2", {prefix, past});
}

void BM_KeywordAndTitleWord(benchmark::State &state) {
    const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
    const std::string keyword = corpus.Word(3), word = corpus.Word(40);
    Compare(
        state, "keyword AND title word", {{1, 2, 2, keyword}, {1, 5, 1, word}},
        "SELECT rec FROM keywords WHERE term = ?1 INTERSECT SELECT rowid FROM titles WHERE titles MATCH ?2",
        {keyword, word});
}

void BM_YearRange(benchmark::State &state) {
    Compare(state, "year range", {{1, 4, 2, "1990-1995"}},
            "SELECT rec FROM refs WHERE year BETWEEN ?1 AND ?2", {"1990", "1995"});
}

// A database model that only lists record numbers 1..n.
class Numbers : public TDBMDataBase {
public:
    explicit Numbers(uint32_t n) : fCount(n) {}
    uint32_t GetRecordCount() override { return fCount; }
    int GetFirstRecNum(TDBMRecNum &rec, int) override {
        fAt = 0;
        return GetNextRecNum(rec, 0);
    }
    int GetNextRecNum(TDBMRecNum &rec, int) override {
        if (fAt >= fCount)
            return 1;
        rec = ++fAt;
        return 0;
    }

private:
    uint32_t fCount, fAt = 0;
};

void BM_LargeResultSetPaging(benchmark::State &state) {
    Numbers db(500000);
    TRTERetrievalResults rs(16, 500000);
    rs.SetDatabase(&db);
    rs.Fill(); // every record's entry now, as a search that needs them all would
    const double afterFill = double(rs.GetCommittedPages());
    TRTERetrievalResults lazy(16, 500000);
    for (auto _ : state) {
        for (uint32_t r = 1000; r < 2000; ++r)
            rs.SetStepBit(r, 1);
        uint32_t n = 0;
        rs.SetCurrentStep(1);
        rs.GetStepHit(500, n);
        benchmark::DoNotOptimize(n);
    }
    state.counters["pages_reserved"] = double(rs.GetPageCount());
    state.counters["pages_committed"] = afterFill;
    state.counters["unused_set_pages_committed"] = double(lazy.GetCommittedPages());
}

void RegisterSearches() {
    for (long n : vlbench::BenchSizes()) {
        struct Named {
            const char *name;
            void (*run)(benchmark::State &);
        };
        for (const Named &b :
             {Named{"BM_AuthorPrefix", BM_AuthorPrefix},
              Named{"BM_KeywordAndTitleWord", BM_KeywordAndTitleWord}, Named{"BM_YearRange", BM_YearRange}})
            vlbench::RegisterRuns(b.name, b.run, 5)->Arg(n);
    }
}

} // namespace

BENCHMARK(BM_LargeResultSetPaging)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    RegisterSearches();
    const int rc = vlbench::RunBenchmarks(argc, argv, "SQLite");
    Libraries().clear();
    return rc;
}
