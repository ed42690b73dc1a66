// Searches of a 100,000-reference native database against SQLite doing the same work on
// the same data: an author-prefix search, a keyword AND title-word search and a year
// range. SQLite keeps B-tree indexes on the authors and the year and an FTS5 index of the
// titles. Both sides count their hits; each benchmark reports both rates in queries per
// second and their ratio (native / SQLite; above 1 means the native engine is faster);
// repetitions report the median. A last benchmark shows that a 500,000-record result set
// commits only the pages a search touches.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BenchFolder.h"
#include "CLanguageSort.h"
#include "TRTEResultType.h"
#include "database/native/TZorlDataBase.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kReferences = 100000;

std::string BenchFolder() {
    static const vlbench::ScratchFolder folder("retr");
    return folder.Path();
}

struct Generated {
    std::string author, author2, keyword, title;
    int year;
};

Generated Make(long i) {
    return {"Author" + std::to_string(i % 997) + ", A.", "Second" + std::to_string(i % 101) + ", B.",
            "keyword" + std::to_string(i % 311),
            "On the measurement of sample " + std::to_string(i) + " in field " + std::to_string(i % 211),
            int(1900 + i % 120)};
}

TDBMReference ToReference(const Generated &g) {
    TDBMReference ref(TDBMDataBase::kGenericType);
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(g.title)));
    auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
    authors->AddTerm(TDBMBasicSimpKeyType(TDBMString(g.author)));
    authors->AddTerm(TDBMBasicSimpKeyType(TDBMString(g.author2)));
    ref.SetField(4, std::move(authors));
    auto date = std::make_unique<TDBMPubDateType>();
    TVuzDate d;
    d.SetYearWithCentury(int16_t(g.year), 0);
    date->SetDate(d);
    ref.SetField(5, std::move(date));
    auto keywords = std::make_unique<TDBMRepeatingSimpKeyType>();
    keywords->AddTerm(TDBMBasicSimpKeyType(TDBMString(g.keyword)));
    ref.SetField(7, std::move(keywords));
    return ref;
}

class SqliteRefs {
public:
    explicit SqliteRefs(const std::string &path) {
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &fDb);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
             "CREATE TABLE refs(rec INTEGER PRIMARY KEY, author TEXT, author2 TEXT, year INTEGER,"
             " keyword TEXT, title TEXT);"
             "CREATE INDEX refs_author ON refs(author); CREATE INDEX refs_author2 ON refs(author2);"
             "CREATE INDEX refs_keyword ON refs(keyword); CREATE INDEX refs_year ON refs(year);"
             "CREATE VIRTUAL TABLE refs_words USING fts5(title, content='refs', content_rowid='rec');");
        sqlite3_stmt *insert = nullptr, *words = nullptr;
        sqlite3_prepare_v2(fDb, "INSERT INTO refs(author, author2, year, keyword, title) VALUES(?,?,?,?,?)",
                           -1, &insert, nullptr);
        sqlite3_prepare_v2(fDb, "INSERT INTO refs_words(rowid, title) VALUES(?,?)", -1, &words, nullptr);
        Exec("BEGIN");
        for (long i = 0; i < kReferences; ++i) {
            const Generated g = Make(i);
            sqlite3_bind_text(insert, 1, g.author.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, g.author2.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, g.year);
            sqlite3_bind_text(insert, 4, g.keyword.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, g.title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            sqlite3_bind_int64(words, 1, sqlite3_last_insert_rowid(fDb));
            sqlite3_bind_text(words, 2, g.title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(words);
            sqlite3_reset(words);
        }
        Exec("COMMIT");
        sqlite3_finalize(insert);
        sqlite3_finalize(words);
    }
    ~SqliteRefs() { sqlite3_close(fDb); }
    void Exec(const char *sql) { sqlite3_exec(fDb, sql, nullptr, nullptr, nullptr); }
    // Rows of a query with text parameters.
    long Count(const char *sql, const std::vector<std::string> &args) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(fDb, sql, -1, &s, nullptr);
        for (size_t i = 0; i < args.size(); ++i)
            sqlite3_bind_text(s, int(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
        long n = 0;
        while (sqlite3_step(s) == SQLITE_ROW)
            n += sqlite3_column_int64(s, 0) != 0;
        sqlite3_finalize(s);
        return n;
    }

private:
    sqlite3 *fDb = nullptr;
};

struct Fixture {
    std::unique_ptr<TZorlDataBase> native;
    std::unique_ptr<SqliteRefs> sqlite;
};

Fixture &Data() {
    static Fixture f = [] {
        Fixture x;
        SetSharingMode(1);
        gSortMethod = 0;
        x.native = std::make_unique<TZorlDataBase>();
        x.native->SetPath(BenchFolder() + "/Refs");
        x.native->DeleteFiles();
        if (x.native->Create(1) == 0) {
            x.native->BeginWrite();
            for (long i = 0; i < kReferences; ++i) {
                TDBMReference ref = ToReference(Make(i));
                TDBMRecNum rec;
                x.native->AddReference(rec, ref);
                if (i % 1000 == 999) {
                    x.native->EndWrite();
                    x.native->BeginWrite();
                }
            }
            x.native->EndWrite();
        }
        x.sqlite = std::make_unique<SqliteRefs>(BenchFolder() + "/refs.sqlite");
        return x;
    }();
    return f;
}

using Line = std::tuple<int, int, int, std::string>;

long RunNative(TRTEResultType &driver, const std::vector<Line> &lines) {
    driver.Params().ClearAll();
    int n = 0;
    for (const auto &[kind, code, connector, text] : lines) {
        ++n;
        driver.Params().AddParameter(n - 1, connector, kind, code, text, n);
    }
    driver.Execute();
    uint32_t count = 0;
    driver.GetStepHitCount(n, count);
    return long(count);
}

void Compare(benchmark::State &state, const std::vector<Line> &lines, const char *sql,
             const std::vector<std::string> &args) {
    Fixture &f = Data();
    TRTEResultType driver;
    if (driver.SetDatabase(f.native.get()) != 0) {
        state.SkipWithError("no database");
        return;
    }
    double nativeTime = 0, sqliteTime = 0, queries = 0;
    long nativeHits = 0, sqliteHits = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        nativeHits = RunNative(driver, lines);
        auto t1 = Clock::now();
        sqliteHits = f.sqlite->Count(sql, args);
        auto t2 = Clock::now();
        nativeTime += std::chrono::duration<double>(t1 - t0).count();
        sqliteTime += std::chrono::duration<double>(t2 - t1).count();
        queries += 1;
    }
    state.counters["native_q_per_s"] = queries / nativeTime;
    state.counters["sqlite_q_per_s"] = queries / sqliteTime;
    state.counters["ratio"] = (queries / nativeTime) / (queries / sqliteTime);
    state.counters["native_hits"] = double(nativeHits);
    state.counters["sqlite_hits"] = double(sqliteHits);
}

void BM_AuthorPrefix(benchmark::State &state) {
    Compare(state, {{1, 1, 2, "Author12*"}},
            "SELECT rec FROM refs WHERE (author >= ?1 AND author < ?2) OR (author2 >= ?1 AND author2 < ?2)",
            {"Author12", "Author13"});
}

void BM_KeywordAndTitleWord(benchmark::State &state) {
    Compare(state, {{1, 2, 2, "keyword7"}, {1, 5, 1, "measurement"}},
            "SELECT refs.rec FROM refs JOIN refs_words ON refs_words.rowid = refs.rec"
            " WHERE refs.keyword = ?1 AND refs_words MATCH ?2",
            {"keyword7", "measurement"});
}

void BM_YearRange(benchmark::State &state) {
    Compare(state, {{1, 4, 2, "1990-1995"}}, "SELECT rec FROM refs WHERE year BETWEEN ?1 AND ?2",
            {"1990", "1995"});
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

} // namespace

BENCHMARK(BM_AuthorPrefix)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeywordAndTitleWord)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearRange)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeResultSetPaging)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
