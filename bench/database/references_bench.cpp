// Native references against SQLite doing the same work on the same generated references:
// storing them with all their keys in one write bracket (one transaction), author-prefix
// lookups, two-year ranges, reads by ID, sort positions and list lines.
//
// Like with like: the SQLite side keeps the same keys (ID, authors, keywords, journal, year,
// sort key, an FTS5 title index) in WAL mode with synchronous=NORMAL and one transaction,
// the native side stores in one write bracket whose end syncs. Every lookup returns the
// whole references it found on both sides (native: ReadWholeReference; SQLite: the row with
// its authors and keywords), and both sides must find the same number of them. Each
// benchmark runs as repetitions; the median of the native ÷ SQLite ratios (above 1: the
// native database is faster) is printed at the end. VL_BENCH_REFS sets the number of
// references (100,000 unless set).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchMedian.h"
#include "CLanguageSort.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"

namespace {

using Clock = std::chrono::steady_clock;

long RefCount() {
    const char *env = std::getenv("VL_BENCH_REFS");
    long n = env ? std::atol(env) : 0;
    return n > 0 ? n : 100000;
}

std::string BenchFolder() {
    static const vlbench::ScratchFolder folder("refs");
    return folder.Path();
}

// ---- the generated references ----

// 27,000 surnames from three syllables, 800 journals, 5,000 keywords, 2,000 title words.
const char *const kSyllables[30] = {"ka",  "ver", "lin", "mo", "dar", "sel", "po", "tin", "ru",  "gan",
                                    "bel", "ost", "fa",  "ny", "mer", "hul", "zi", "dor", "pe",  "vask",
                                    "lo",  "tre", "mac", "su", "wen", "gra", "ib", "cor", "hed", "an"};

std::string Surname(int i) {
    std::string s = std::string(kSyllables[i % 30]) + kSyllables[(i / 30) % 30] + kSyllables[(i / 900) % 30];
    s[0] = char(s[0] - 'a' + 'A');
    return s;
}

std::string Word(int i) {
    return std::string(kSyllables[i % 30]) + kSyllables[(i / 30) % 30] + (i >= 900 ? "ic" : "");
}

struct Generated {
    std::string id, title, journal;
    std::vector<std::string> authors, keywords;
    int year = 0;
};

Generated Make(long i) {
    std::mt19937 r(uint32_t(i * 2654435761u + 17));
    Generated g;
    g.id = std::to_string(i + 1);
    int authors = 1 + int(r() % 4);
    for (int a = 0; a < authors; ++a)
        g.authors.push_back(Surname(int(r() % 27000)) + ", " + char('A' + r() % 26) + ".");
    int words = 6 + int(r() % 7);
    for (int w = 0; w < words; ++w)
        g.title += (w ? " " : "") + Word(int(r() % 2000));
    g.year = 1950 + int(r() % 75);
    int keywords = 1 + int(r() % 5);
    for (int k = 0; k < keywords; ++k) {
        std::string kw = "topic " + Word(int(r() % 5000 % 1800)) + std::to_string(r() % 3);
        if (std::find(g.keywords.begin(), g.keywords.end(), kw) == g.keywords.end())
            g.keywords.push_back(kw);
    }
    g.journal = "Journal of " + Word(int(r() % 800)) + " " + std::to_string(r() % 800 / 30);
    return g;
}

TDBMReference ToReference(const Generated &g) {
    TDBMReference ref(TDBMDataBase::kGenericType);
    auto id = std::make_unique<TDBMRefLabelType>();
    id->SetText(TDBMString(g.id));
    ref.SetField(2, std::move(id));
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(g.title)));
    auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
    for (const std::string &a : g.authors)
        authors->AddTerm(TDBMBasicSimpKeyType(TDBMString(a)));
    ref.SetField(4, std::move(authors));
    auto date = std::make_unique<TDBMPubDateType>();
    TVuzDate d;
    d.SetYearWithCentury(int16_t(g.year), 0);
    date->SetDate(d);
    ref.SetField(5, std::move(date));
    auto keywords = std::make_unique<TDBMRepeatingSimpKeyType>();
    for (const std::string &k : g.keywords)
        keywords->AddTerm(TDBMBasicSimpKeyType(TDBMString(k)));
    ref.SetField(7, std::move(keywords));
    auto journal = std::make_unique<TDBMJournalType>();
    journal->SetText(TDBMString(g.journal));
    ref.SetField(11, std::move(journal));
    return ref;
}

// ---- SQLite side ----

class Statement {
public:
    Statement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &fStmt, nullptr); }
    ~Statement() { sqlite3_finalize(fStmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    operator sqlite3_stmt *() const { return fStmt; }

private:
    sqlite3_stmt *fStmt = nullptr;
};

// A reference as the SQLite side hands it back: every column and every author and keyword.
struct SqliteReference {
    std::string id, title, journal;
    std::vector<std::string> authors, keywords;
    int year = 0;
};

std::string Text(sqlite3_stmt *s, int column) {
    const unsigned char *t = sqlite3_column_text(s, column);
    return t ? std::string(reinterpret_cast<const char *>(t), size_t(sqlite3_column_bytes(s, column)))
             : std::string();
}

class SqliteRefs {
public:
    explicit SqliteRefs(const std::string &path) {
        std::filesystem::remove(path);
        std::filesystem::remove(path + "-wal");
        std::filesystem::remove(path + "-shm");
        sqlite3_open(path.c_str(), &fDb);
        Exec(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE refs(rec INTEGER PRIMARY KEY, refid TEXT UNIQUE, year INTEGER, journal TEXT,"
            " title TEXT, sortkey TEXT);"
            "CREATE INDEX refs_year ON refs(year); CREATE INDEX refs_journal ON refs(journal);"
            "CREATE INDEX refs_sort ON refs(sortkey, rec);"
            "CREATE TABLE authors(rec INTEGER, seq INTEGER, name TEXT, PRIMARY KEY(rec, seq)) WITHOUT ROWID;"
            "CREATE INDEX authors_name ON authors(name, rec);"
            "CREATE TABLE keywords(rec INTEGER, seq INTEGER, term TEXT, PRIMARY KEY(rec, seq)) WITHOUT ROWID;"
            "CREATE INDEX keywords_term ON keywords(term, rec);"
            "CREATE VIRTUAL TABLE refs_words USING fts5(title, content='refs', content_rowid='rec');");
        fInsert = std::make_unique<Statement>(
            fDb, "INSERT INTO refs(refid, year, journal, title, sortkey) VALUES(?,?,?,?,?)");
        fInsertAuthor = std::make_unique<Statement>(fDb, "INSERT INTO authors VALUES(?,?,?)");
        fInsertKeyword = std::make_unique<Statement>(fDb, "INSERT INTO keywords VALUES(?,?,?)");
        fInsertWords = std::make_unique<Statement>(fDb, "INSERT INTO refs_words(rowid, title) VALUES(?,?)");
        fById = std::make_unique<Statement>(fDb, "SELECT rec FROM refs WHERE refid=?");
        fRow = std::make_unique<Statement>(fDb, "SELECT refid, year, journal, title FROM refs WHERE rec=?");
        fAuthorsOf = std::make_unique<Statement>(fDb, "SELECT name FROM authors WHERE rec=? ORDER BY seq");
        fKeywordsOf = std::make_unique<Statement>(fDb, "SELECT term FROM keywords WHERE rec=? ORDER BY seq");
        fByAuthor = std::make_unique<Statement>(
            fDb, "SELECT DISTINCT rec FROM authors WHERE name >= ?1 AND name < ?1 || char(255) ORDER BY rec");
        fByYears = std::make_unique<Statement>(fDb, "SELECT rec FROM refs WHERE year BETWEEN ? AND ?");
        fLine = std::make_unique<Statement>(
            fDb, "SELECT r.year, r.refid, (SELECT name FROM authors a WHERE a.rec=r.rec AND a.seq=0)"
                 " FROM refs r WHERE r.rec=?");
    }
    ~SqliteRefs() {
        fInsert.reset();
        fInsertAuthor.reset();
        fInsertKeyword.reset();
        fInsertWords.reset();
        fById.reset();
        fRow.reset();
        fAuthorsOf.reset();
        fKeywordsOf.reset();
        fByAuthor.reset();
        fByYears.reset();
        fLine.reset();
        sqlite3_close(fDb);
    }
    void Exec(const char *sql) { sqlite3_exec(fDb, sql, nullptr, nullptr, nullptr); }

    void Add(const Generated &g) {
        char year[8];
        std::snprintf(year, sizeof year, "%04d", g.year);
        std::string sortkey = g.authors[0] + "\x01" + year;
        sqlite3_stmt *s = *fInsert;
        sqlite3_bind_text(s, 1, g.id.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 2, g.year);
        sqlite3_bind_text(s, 3, g.journal.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 4, g.title.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 5, sortkey.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_int64 rec = sqlite3_last_insert_rowid(fDb);
        auto list = [&](sqlite3_stmt *st, const std::vector<std::string> &items) {
            for (size_t i = 0; i < items.size(); ++i) {
                sqlite3_bind_int64(st, 1, rec);
                sqlite3_bind_int(st, 2, int(i));
                sqlite3_bind_text(st, 3, items[i].c_str(), -1, SQLITE_STATIC);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        };
        list(*fInsertAuthor, g.authors);
        list(*fInsertKeyword, g.keywords);
        sqlite3_bind_int64(*fInsertWords, 1, rec);
        sqlite3_bind_text(*fInsertWords, 2, g.title.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(*fInsertWords);
        sqlite3_reset(*fInsertWords);
    }

    bool Read(sqlite3_int64 rec, SqliteReference &out) {
        sqlite3_stmt *s = *fRow;
        sqlite3_bind_int64(s, 1, rec);
        bool found = sqlite3_step(s) == SQLITE_ROW;
        if (found) {
            out.id = Text(s, 0);
            out.year = sqlite3_column_int(s, 1);
            out.journal = Text(s, 2);
            out.title = Text(s, 3);
        }
        sqlite3_reset(s);
        auto list = [&](sqlite3_stmt *st, std::vector<std::string> &items) {
            items.clear();
            sqlite3_bind_int64(st, 1, rec);
            while (sqlite3_step(st) == SQLITE_ROW)
                items.push_back(Text(st, 0));
            sqlite3_reset(st);
        };
        list(*fAuthorsOf, out.authors);
        list(*fKeywordsOf, out.keywords);
        return found;
    }

    bool ReadById(const std::string &id, SqliteReference &out) {
        sqlite3_stmt *s = *fById;
        sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_STATIC);
        sqlite3_int64 rec = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        sqlite3_reset(s);
        return rec && Read(rec, out);
    }

    // The references found by a statement, each read whole; answers how many.
    long ReadAll(sqlite3_stmt *s) {
        std::vector<sqlite3_int64> recs;
        while (sqlite3_step(s) == SQLITE_ROW)
            recs.push_back(sqlite3_column_int64(s, 0));
        sqlite3_reset(s);
        SqliteReference ref;
        for (sqlite3_int64 rec : recs) {
            Read(rec, ref);
            benchmark::DoNotOptimize(ref);
        }
        return long(recs.size());
    }
    long ByAuthorPrefix(const std::string &prefix) {
        sqlite3_bind_text(*fByAuthor, 1, prefix.c_str(), -1, SQLITE_STATIC);
        return ReadAll(*fByAuthor);
    }
    long ByYears(int from, int to) {
        sqlite3_bind_int(*fByYears, 1, from);
        sqlite3_bind_int(*fByYears, 2, to);
        return ReadAll(*fByYears);
    }
    int Line(long rec) {
        sqlite3_stmt *s = *fLine;
        sqlite3_bind_int64(s, 1, rec);
        int n = 0;
        if (sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_bytes(s, 1) + sqlite3_column_bytes(s, 2);
        sqlite3_reset(s);
        return n;
    }

private:
    sqlite3 *fDb = nullptr;
    std::unique_ptr<Statement> fInsert, fInsertAuthor, fInsertKeyword, fInsertWords, fById, fRow, fAuthorsOf,
        fKeywordsOf, fByAuthor, fByYears, fLine;
};

// ---- native side ----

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

bool StartsWith(const std::string &text, const std::string &prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The records of every term from `from` on while `inRange` holds for its text, each
// reference read whole; answers how many references.
template <class InRange>
long NativeReadTerms(TZorlDataBase &db, TDBMSimpKey *key, const std::string &from, InRange inRange) {
    int position = 0;
    if (key->FindTermText(TDBMString(from), position) != 0)
        return 0;
    std::vector<uint32_t> recs;
    const int count = key->GetTermCount();
    for (; position < count; ++position) {
        TDBMString text;
        TDBMRecNum term;
        if (key->GetTermTextAt(position, text, term) != 0 || !inRange(text.GetString()))
            break;
        TDBMRecNum rec;
        for (int rc = key->GetFirstRecordOfTermNumber(term, rec); rc == 0;
             rc = key->GetNextRecordOfTermNumber(term, rec))
            recs.push_back(rec.Get());
    }
    std::sort(recs.begin(), recs.end());
    recs.erase(std::unique(recs.begin(), recs.end()), recs.end());
    for (uint32_t r : recs) {
        TDBMRecNum rec(r);
        TDBMReference ref;
        db.ReadWholeReference(rec, ref);
        benchmark::DoNotOptimize(ref);
    }
    return long(recs.size());
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Report(benchmark::State &state, const char *name, double nativeSeconds, double sqliteSeconds,
            double operations) {
    double native = operations / nativeSeconds, sqlite = operations / sqliteSeconds;
    state.counters["native_per_s"] = native;
    state.counters["sqlite_per_s"] = sqlite;
    state.counters["ratio"] = native / sqlite;
    vlbench::RecordRatio(name, native / sqlite);
}

// ---- storing ----

void BM_RefsStoreWithAllKeys(benchmark::State &state) {
    const long n = RefCount();
    std::vector<Generated> rows;
    for (long i = 0; i < n; ++i)
        rows.push_back(Make(i));
    int round = 0;
    for (auto _ : state) {
        auto native = NewNative("Store" + std::to_string(round));
        SqliteRefs sqlite(BenchFolder() + "/store" + std::to_string(round) + ".sqlite");
        ++round;
        if (!native) {
            state.SkipWithError("create failed");
            return;
        }
        auto t0 = Clock::now();
        native->BeginWrite();
        for (const Generated &g : rows) {
            TDBMReference ref = ToReference(g);
            TDBMRecNum rec;
            if (native->AddReference(rec, ref) != 0) {
                state.SkipWithError("native add failed");
                return;
            }
        }
        if (native->EndWrite() != 0) {
            state.SkipWithError("native end of bracket failed");
            return;
        }
        double nativeTime = Seconds(t0);
        t0 = Clock::now();
        sqlite.Exec("BEGIN");
        for (const Generated &g : rows)
            sqlite.Add(g);
        sqlite.Exec("COMMIT");
        double sqliteTime = Seconds(t0);
        Report(state, "store with all keys", nativeTime, sqliteTime, double(n));
        native->Close();
        native->DeleteFiles();
    }
}
BENCHMARK(BM_RefsStoreWithAllKeys)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// ---- the shared pair of stored references ----

struct BigPair {
    long count = 0;
    std::unique_ptr<TZorlDataBase> native;
    std::unique_ptr<SqliteRefs> sqlite;
    std::vector<uint32_t> recs;
    std::vector<std::string> surnames; // of stored references, for prefixes
};

BigPair &Big() {
    static BigPair pair = [] {
        BigPair p;
        p.count = RefCount();
        p.native = NewNative("Big");
        p.sqlite = std::make_unique<SqliteRefs>(BenchFolder() + "/big.sqlite");
        if (!p.native)
            return p;
        p.native->BeginWrite();
        p.sqlite->Exec("BEGIN");
        for (long i = 0; i < p.count; ++i) {
            Generated g = Make(i);
            TDBMReference ref = ToReference(g);
            TDBMRecNum rec;
            p.native->AddReference(rec, ref);
            p.recs.push_back(rec.Get());
            p.sqlite->Add(g);
            if (i % 97 == 0)
                p.surnames.push_back(g.authors[0]);
        }
        p.sqlite->Exec("COMMIT");
        p.native->EndWrite();
        const int32_t byAuthor[6] = {4, 1, 5, 1, 0, 1};
        p.native->ApplySortOrder(byAuthor);
        return p;
    }();
    return pair;
}

// Runs both sides over the same queries; `native` and `sqlite` answer how many references
// each query found, which must agree.
template <class Query, class Native, class Sqlite>
void Compare(benchmark::State &state, const char *name, const std::vector<Query> &queries, Native native,
             Sqlite sqlite) {
    BigPair &big = Big();
    if (!big.native) {
        state.SkipWithError("create failed");
        return;
    }
    for (auto _ : state) {
        long nativeFound = 0, sqliteFound = 0;
        auto t0 = Clock::now();
        for (const Query &q : queries)
            nativeFound += native(big, q);
        double nativeTime = Seconds(t0);
        t0 = Clock::now();
        for (const Query &q : queries)
            sqliteFound += sqlite(big, q);
        double sqliteTime = Seconds(t0);
        if (nativeFound != sqliteFound) {
            state.SkipWithError(("the two sides found " + std::to_string(nativeFound) + " and " +
                                 std::to_string(sqliteFound) + " references")
                                    .c_str());
            return;
        }
        state.counters["references"] = double(nativeFound);
        Report(state, name, nativeTime, sqliteTime, double(queries.size()));
    }
}

void BM_RefsAuthorPrefix(benchmark::State &state) {
    BigPair &big = Big();
    std::mt19937 random(3);
    std::vector<std::string> prefixes;
    for (int i = 0; i < 500 && !big.surnames.empty(); ++i)
        prefixes.push_back(big.surnames[random() % big.surnames.size()].substr(0, 5));
    Compare(
        state, "500 author prefixes", prefixes,
        [](BigPair &b, const std::string &prefix) {
            return NativeReadTerms(*b.native, b.native->GetKey(TDBMDataBase::kKeyAllAuthors), prefix,
                                   [&](const std::string &t) { return StartsWith(t, prefix); });
        },
        [](BigPair &b, const std::string &prefix) { return b.sqlite->ByAuthorPrefix(prefix); });
}
BENCHMARK(BM_RefsAuthorPrefix)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_RefsTwoYearRange(benchmark::State &state) {
    std::vector<int> starts;
    for (int i = 0; i < 40; ++i)
        starts.push_back(1950 + (i * 37) % 73);
    Compare(
        state, "40 two-year ranges", starts,
        [](BigPair &b, int from) {
            std::string last = std::to_string(from + 1);
            return NativeReadTerms(*b.native, b.native->GetKey(TDBMDataBase::kKeyYears), std::to_string(from),
                                   [&](const std::string &t) { return t.compare(0, 4, last) <= 0; });
        },
        [](BigPair &b, int from) { return b.sqlite->ByYears(from, from + 1); });
}
BENCHMARK(BM_RefsTwoYearRange)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_RefsReadById(benchmark::State &state) {
    BigPair &big = Big();
    std::mt19937 random(7);
    std::vector<std::string> ids;
    for (int i = 0; i < 20000; ++i)
        ids.push_back(std::to_string(random() % std::max(1L, big.count) + 1));
    Compare(
        state, "20,000 reads by ID", ids,
        [](BigPair &b, const std::string &id) -> long {
            TDBMString text(id);
            TDBMRecNum rec;
            TDBMReference ref;
            if (b.native->GetRefIDKey()->FindTermTextEqual(text, rec) != 0 ||
                b.native->ReadWholeReference(rec, ref) != 0)
                return 0;
            benchmark::DoNotOptimize(ref);
            return 1;
        },
        [](BigPair &b, const std::string &id) -> long {
            SqliteReference ref;
            bool found = b.sqlite->ReadById(id, ref);
            benchmark::DoNotOptimize(ref);
            return found ? 1 : 0;
        });
}
BENCHMARK(BM_RefsReadById)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// The reference at a position of the sort order (the list window's scroll). SQLite has no
// counterpart short of an O(n) OFFSET scan, which no SQLite program would run, so this one
// prints the native rate alone.
void BM_RefsRecNumAtRandomPosition(benchmark::State &state) {
    BigPair &big = Big();
    if (!big.native) {
        state.SkipWithError("create failed");
        return;
    }
    std::mt19937 random(11);
    for (auto _ : state) {
        for (int i = 0; i < 2000; ++i) {
            TDBMRecNum rec;
            big.native->GetRecNumAtPosition(uint32_t(random() % uint32_t(big.count)), rec, 1);
            benchmark::DoNotOptimize(rec);
        }
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_RefsRecNumAtRandomPosition)->Unit(benchmark::kMillisecond);

void BM_RefsListLines(benchmark::State &state) {
    BigPair &big = Big();
    std::mt19937 random(13);
    // Indexes into the stored references: native record number recs[i], SQLite row i + 1.
    std::vector<size_t> wanted;
    for (int i = 0; i < 5000 && !big.recs.empty(); ++i)
        wanted.push_back(random() % big.recs.size());
    char line[TDBMDataBase::kListLineSize];
    Compare(
        state, "5,000 list lines", wanted,
        [&](BigPair &b, size_t i) -> long {
            benchmark::DoNotOptimize(b.native->GetListLine(b.recs[i], line));
            return line[0] ? 1 : 0;
        },
        [](BigPair &b, size_t i) -> long { return b.sqlite->Line(long(i + 1)) > 0 ? 1 : 0; });
}
BENCHMARK(BM_RefsListLines)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace
