// Native references against SQLite doing the same work: references added with all their keys,
// a reference read by its ID, the reference at random sort positions and list lines of a
// 100,000-reference database. The SQLite side keeps a references table with the same
// secondary indexes (ID, authors, keywords, journal, year, sort key) and an FTS5 word index.
// Each benchmark times both sides in the same run and reports both rates and their ratio
// (native ÷ SQLite; above 1 means the native database is faster).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "CLanguageSort.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string BenchFolder() {
    static const vlbench::ScratchFolder folder("refs");
    return folder.Path();
}

// The i-th generated reference: a few hundred distinct authors, keywords and journals.
struct Generated {
    std::string id, author, author2, keyword, journal, title;
    int year;
};

Generated Make(long i) {
    return {std::to_string(i + 1),
            "Author" + std::to_string(i % 997) + ", A.",
            "Second" + std::to_string(i % 101) + ", B.",
            "keyword" + std::to_string(i % 311),
            "Journal " + std::to_string(i % 53),
            "On the measurement of sample " + std::to_string(i) + " in field " + std::to_string(i % 211),
            int(1900 + i % 120)};
}

TDBMReference ToReference(const Generated &g) {
    TDBMReference ref(TDBMDataBase::kGenericType);
    auto id = std::make_unique<TDBMRefLabelType>();
    id->SetText(TDBMString(g.id));
    ref.SetField(2, std::move(id));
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
    auto journal = std::make_unique<TDBMJournalType>();
    journal->SetText(TDBMString(g.journal));
    ref.SetField(11, std::move(journal));
    return ref;
}

// ---- SQLite side ----

class SqliteRefs {
public:
    explicit SqliteRefs(const std::string &path) {
        std::filesystem::remove(path);
        sqlite3_open(path.c_str(), &fDb);
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
             "CREATE TABLE refs(rec INTEGER PRIMARY KEY, refid TEXT UNIQUE, author TEXT, author2 TEXT,"
             " year INTEGER, keyword TEXT, journal TEXT, title TEXT, sortkey TEXT);"
             "CREATE INDEX refs_author ON refs(author); CREATE INDEX refs_author2 ON refs(author2);"
             "CREATE INDEX refs_keyword ON refs(keyword); CREATE INDEX refs_journal ON refs(journal);"
             "CREATE INDEX refs_year ON refs(year); CREATE INDEX refs_sort ON refs(sortkey, rec);"
             "CREATE VIRTUAL TABLE refs_words USING fts5(title, content='refs', content_rowid='rec');");
        sqlite3_prepare_v2(fDb,
                           "INSERT INTO refs(refid, author, author2, year, keyword, journal, title, sortkey)"
                           " VALUES(?,?,?,?,?,?,?,?)",
                           -1, &fInsert, nullptr);
        sqlite3_prepare_v2(fDb, "INSERT INTO refs_words(rowid, title) VALUES(?,?)", -1, &fInsertWords,
                           nullptr);
        sqlite3_prepare_v2(fDb, "SELECT * FROM refs WHERE refid=?", -1, &fById, nullptr);
        sqlite3_prepare_v2(fDb, "SELECT rec FROM refs ORDER BY sortkey, rec LIMIT 1 OFFSET ?", -1,
                           &fAtPosition, nullptr);
        sqlite3_prepare_v2(fDb, "SELECT author, year, refid FROM refs WHERE rec=?", -1, &fLine, nullptr);
    }
    ~SqliteRefs() {
        for (sqlite3_stmt *s : {fInsert, fInsertWords, fById, fAtPosition, fLine})
            sqlite3_finalize(s);
        sqlite3_close(fDb);
    }
    void Exec(const char *sql) { sqlite3_exec(fDb, sql, nullptr, nullptr, nullptr); }
    void Add(const Generated &g) {
        char year[8];
        std::snprintf(year, sizeof year, "%04d", g.year);
        std::string sortkey = g.author + "\x01" + year;
        sqlite3_bind_text(fInsert, 1, g.id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(fInsert, 2, g.author.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(fInsert, 3, g.author2.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(fInsert, 4, g.year);
        sqlite3_bind_text(fInsert, 5, g.keyword.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(fInsert, 6, g.journal.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(fInsert, 7, g.title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(fInsert, 8, sortkey.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(fInsert);
        sqlite3_reset(fInsert);
        sqlite3_bind_int64(fInsertWords, 1, sqlite3_last_insert_rowid(fDb));
        sqlite3_bind_text(fInsertWords, 2, g.title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(fInsertWords);
        sqlite3_reset(fInsertWords);
    }
    int ReadById(const std::string &id) {
        sqlite3_bind_text(fById, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        int columns = 0;
        if (sqlite3_step(fById) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(fById); ++c)
                columns += sqlite3_column_bytes(fById, c);
        sqlite3_reset(fById);
        return columns;
    }
    long AtPosition(long position) {
        sqlite3_bind_int64(fAtPosition, 1, position);
        long rec = sqlite3_step(fAtPosition) == SQLITE_ROW ? long(sqlite3_column_int64(fAtPosition, 0)) : 0;
        sqlite3_reset(fAtPosition);
        return rec;
    }
    int Line(long rec) {
        sqlite3_bind_int64(fLine, 1, rec);
        int n = 0;
        if (sqlite3_step(fLine) == SQLITE_ROW)
            n = sqlite3_column_bytes(fLine, 0) + sqlite3_column_bytes(fLine, 2);
        sqlite3_reset(fLine);
        return n;
    }

private:
    sqlite3 *fDb = nullptr;
    sqlite3_stmt *fInsert = nullptr, *fInsertWords = nullptr, *fById = nullptr, *fAtPosition = nullptr,
                 *fLine = nullptr;
};

std::unique_ptr<TZorlDataBase> NewNative(const std::string &name) {
    SetSharingMode(1);
    gSortMethod = 0;
    auto db = std::make_unique<TZorlDataBase>();
    db->SetPath(BenchFolder() + "/" + name);
    db->DeleteFiles();
    if (db->Create(1) != 0)
        return nullptr;
    return db;
}

void Report(benchmark::State &state, double nativeSeconds, double sqliteSeconds, double operations) {
    double native = operations / nativeSeconds, sqlite = operations / sqliteSeconds;
    state.counters["native_per_s"] = native;
    state.counters["sqlite_per_s"] = sqlite;
    state.counters["ratio"] = native / sqlite;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// ---- adding references ----

void BM_RefsAddWithAllKeys(benchmark::State &state) {
    const long batch = 1000;
    auto native = NewNative("Adds");
    SqliteRefs sqlite(BenchFolder() + "/adds.sqlite");
    if (!native) {
        state.SkipWithError("create failed");
        return;
    }
    long next = 0;
    double nativeTime = 0, sqliteTime = 0, done = 0;
    for (auto _ : state) {
        std::vector<Generated> rows;
        for (long i = 0; i < batch; ++i)
            rows.push_back(Make(next + i));
        next += batch;
        auto t0 = Clock::now();
        native->BeginWrite();
        for (const Generated &g : rows) {
            TDBMReference ref = ToReference(g);
            TDBMRecNum rec;
            native->AddReference(rec, ref);
        }
        native->EndWrite();
        nativeTime += Seconds(t0);
        t0 = Clock::now();
        sqlite.Exec("BEGIN");
        for (const Generated &g : rows)
            sqlite.Add(g);
        sqlite.Exec("COMMIT");
        sqliteTime += Seconds(t0);
        done += double(batch);
    }
    Report(state, nativeTime, sqliteTime, done);
}
BENCHMARK(BM_RefsAddWithAllKeys)->Iterations(5)->Unit(benchmark::kMillisecond);

// ---- the shared 100,000-reference pair ----

struct BigPair {
    static constexpr long kCount = 100000;
    std::unique_ptr<TZorlDataBase> native;
    std::unique_ptr<SqliteRefs> sqlite;
    std::vector<uint32_t> recs;
};

BigPair &Big() {
    static BigPair pair = [] {
        BigPair p;
        p.native = NewNative("Big");
        p.sqlite = std::make_unique<SqliteRefs>(BenchFolder() + "/big.sqlite");
        if (!p.native)
            return p;
        p.native->BeginWrite();
        p.sqlite->Exec("BEGIN");
        for (long i = 0; i < BigPair::kCount; ++i) {
            Generated g = Make(i);
            TDBMReference ref = ToReference(g);
            TDBMRecNum rec;
            p.native->AddReference(rec, ref);
            p.recs.push_back(rec.Get());
            p.sqlite->Add(g);
        }
        p.sqlite->Exec("COMMIT");
        p.native->EndWrite();
        const int32_t byAuthor[6] = {4, 1, 5, 1, 0, 1};
        p.native->ApplySortOrder(byAuthor);
        return p;
    }();
    return pair;
}

void BM_RefsReadById(benchmark::State &state) {
    BigPair &big = Big();
    if (!big.native) {
        state.SkipWithError("create failed");
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<long> pick(0, BigPair::kCount - 1);
    TDBMSimpKey *ids = big.native->GetRefIDKey();
    double nativeTime = 0, sqliteTime = 0, done = 0;
    const int batch = 2000;
    for (auto _ : state) {
        std::vector<std::string> wanted;
        for (int i = 0; i < batch; ++i)
            wanted.push_back(std::to_string(pick(random) + 1));
        auto t0 = Clock::now();
        for (const std::string &id : wanted) {
            TDBMString text(id);
            TDBMRecNum rec;
            TDBMReference ref;
            if (ids->FindTermTextEqual(text, rec) == 0)
                big.native->ReadWholeReference(rec, ref);
            benchmark::DoNotOptimize(ref);
        }
        nativeTime += Seconds(t0);
        t0 = Clock::now();
        for (const std::string &id : wanted)
            benchmark::DoNotOptimize(big.sqlite->ReadById(id));
        sqliteTime += Seconds(t0);
        done += batch;
    }
    Report(state, nativeTime, sqliteTime, done);
}
BENCHMARK(BM_RefsReadById)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_RefsRecNumAtRandomPosition(benchmark::State &state) {
    BigPair &big = Big();
    if (!big.native) {
        state.SkipWithError("create failed");
        return;
    }
    std::mt19937 random(11);
    std::uniform_int_distribution<long> pick(0, BigPair::kCount - 1);
    double nativeTime = 0, sqliteTime = 0, done = 0;
    const int batch = 200;
    for (auto _ : state) {
        std::vector<long> positions;
        for (int i = 0; i < batch; ++i)
            positions.push_back(pick(random));
        auto t0 = Clock::now();
        for (long p : positions) {
            TDBMRecNum rec;
            big.native->GetRecNumAtPosition(uint32_t(p), rec, 1);
            benchmark::DoNotOptimize(rec);
        }
        nativeTime += Seconds(t0);
        t0 = Clock::now();
        for (long p : positions)
            benchmark::DoNotOptimize(big.sqlite->AtPosition(p));
        sqliteTime += Seconds(t0);
        done += batch;
    }
    Report(state, nativeTime, sqliteTime, done);
}
BENCHMARK(BM_RefsRecNumAtRandomPosition)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_RefsListLines(benchmark::State &state) {
    BigPair &big = Big();
    if (!big.native) {
        state.SkipWithError("create failed");
        return;
    }
    std::mt19937 random(13);
    std::uniform_int_distribution<size_t> pick(0, big.recs.size() - 1);
    double nativeTime = 0, sqliteTime = 0, done = 0;
    const int batch = 5000;
    char line[TDBMDataBase::kListLineSize];
    for (auto _ : state) {
        std::vector<uint32_t> wanted;
        for (int i = 0; i < batch; ++i)
            wanted.push_back(big.recs[pick(random)]);
        auto t0 = Clock::now();
        for (uint32_t rec : wanted)
            benchmark::DoNotOptimize(big.native->GetListLine(rec, line));
        nativeTime += Seconds(t0);
        t0 = Clock::now();
        for (uint32_t rec : wanted)
            benchmark::DoNotOptimize(big.sqlite->Line(long(rec)));
        sqliteTime += Seconds(t0);
        done += batch;
    }
    Report(state, nativeTime, sqliteTime, done);
}
BENCHMARK(BM_RefsListLines)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
