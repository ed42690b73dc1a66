// Native references against SQLite doing the same work on the same generated references:
// storing them with all their keys in one write bracket (one transaction), author-prefix
// lookups, two-year ranges, reads by ID, sort positions and list lines.
//
// Like with like: the SQLite side keeps the same keys (ID, authors, keywords, journal, year,
// sort key, an FTS5 title index) in WAL mode with synchronous=NORMAL and one transaction,
// the native side stores in one write bracket whose end syncs. Both get the same memory:
// SQLite's page cache is the native cache budget ("CacheSizeMB"). The lookups open both as
// a program does: the native database shared, each query in one read bracket; SQLite with
// one statement per query that returns the whole rows it finds (which hold their authors
// and keywords), the native side reading each found reference whole (ReadWholeReference).
// Both sides must find the same references (their count and a digest of their IDs), else
// the benchmark fails. The references come from bench/BenchCorpus.h; storing runs each side
// in a child process and prints its peak memory; the lookups read the cached library of the
// size (bench/BenchNative.h), which later runs reuse. Each benchmark runs as repetitions; the
// median of the native ÷ SQLite ratios (above 1: the native database is faster) is printed
// at the end, with the peaks of storing. Sizes: 10,000 and 100,000 references;
// VL_BENCH_MILLION=1 adds 1,000,000; VL_BENCH_REFS=N runs N alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchCorpus.h"
#include "BenchFolder.h"
#include "BenchMain.h"
#include "BenchNative.h"
#include "BenchProcess.h"
#include "BenchSqlite.h"
#include "CLanguageSort.h"
#include "database/native/TZorlDBMSimpKey.h"
#include "database/native/TZorlDataBase.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string BenchFolder() {
    static const vlbench::ScratchFolder folder("refs");
    return folder.Path();
}

// ---- the SQLite side's lookups ----

// What both sides found, compared after every query set: how many references and a digest
// of their IDs (a sum of hashes, so the order found does not count). Two sides that found
// different references, or the same number of different ones, disagree.
struct Found {
    long count = 0;
    uint64_t digest = 0;
    void Add(const std::string &id) {
        ++count;
        digest += vlbench::StampHash(id);
    }
    Found &operator+=(const Found &o) {
        count += o.count;
        digest += o.digest;
        return *this;
    }
    bool operator==(const Found &) const = default;
};

// The shared SQLite reference tables with the lookups of these benchmarks, each one
// statement that returns the whole rows it finds (as a program on SQLite would write it),
// with a page cache of the native side's cache budget.
class SqliteRefs : public vlbench::SqliteReferences {
public:
    explicit SqliteRefs(const std::string &path, bool create = true)
        : SqliteReferences(path, create),
          fByAuthor(Db(),
                    "SELECT refid, year, journal, volume, issue, pages, title, abstract, authors, keywords"
                    " FROM refs WHERE rec IN (SELECT rec FROM authors WHERE name >= ?1 AND name < ?2)"
                    " ORDER BY rec"),
          fByYears(Db(),
                   "SELECT refid, year, journal, volume, issue, pages, title, abstract, authors, keywords"
                   " FROM refs WHERE year BETWEEN ? AND ? ORDER BY rec"),
          fLine(Db(), "SELECT year, refid, authors FROM refs WHERE rec=?") {
        const std::string cache = "PRAGMA cache_size=-" + std::to_string(ZorlCacheBudget() / 1024) + ";";
        Exec(cache.c_str());
    }

    // The references a statement returns, each read whole as Read reads one.
    Found ReadAll(sqlite3_stmt *s) {
        Found found;
        vlbench::BenchReference ref;
        while (FetchRow(s, ref)) {
            found.Add(ref.id);
            benchmark::DoNotOptimize(ref);
        }
        sqlite3_reset(s);
        return found;
    }
    // Case-insensitive, as the author column's collation is.
    Found ByAuthorPrefix(const std::string &prefix) {
        std::string past = prefix;
        past.back() = char(past.back() + 1);
        sqlite3_bind_text(fByAuthor, 1, prefix.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(fByAuthor, 2, past.c_str(), -1, SQLITE_STATIC);
        return ReadAll(fByAuthor);
    }
    Found ByYears(int from, int to) {
        sqlite3_bind_int(fByYears, 1, from);
        sqlite3_bind_int(fByYears, 2, to);
        return ReadAll(fByYears);
    }
    // A list line: year, ID and the first author.
    int Line(long rec) {
        sqlite3_bind_int64(fLine, 1, rec);
        int n = 0;
        if (sqlite3_step(fLine) == SQLITE_ROW) {
            const unsigned char *authors = sqlite3_column_text(fLine, 2);
            const char *end = authors ? std::strchr(reinterpret_cast<const char *>(authors), '\n') : nullptr;
            n = sqlite3_column_bytes(fLine, 1) +
                (end ? int(end - reinterpret_cast<const char *>(authors)) : sqlite3_column_bytes(fLine, 2));
        }
        sqlite3_reset(fLine);
        return n;
    }

private:
    vlbench::SqliteStatement fByAuthor, fByYears, fLine;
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

// One query's read bracket, as the program's searches hold one (a shared database checks the
// lock file once for the query, not at every call inside it); SQLite's statement is its
// own read transaction likewise.
class ReadHold {
public:
    explicit ReadHold(TZorlDataBase &db) : fDb(db), fOk(db.BeginRead() == 0) {}
    ~ReadHold() {
        if (fOk)
            fDb.EndRead();
    }
    ReadHold(const ReadHold &) = delete;
    ReadHold &operator=(const ReadHold &) = delete;

private:
    TZorlDataBase &fDb;
    bool fOk;
};

// The ID of a native reference, as the SQLite side's refid column holds it.
std::string NativeId(const TDBMReference &ref) {
    std::string id;
    if (const TDBMBaseRefFieldType *f = ref.GetField(2))
        f->GetPlainText(id);
    return id;
}

// The records of every term from `from` on while `inRange` holds for its text, each
// reference read whole; answers how many references.
template <class InRange>
Found NativeReadTerms(TZorlDataBase &db, TDBMSimpKey *key, const std::string &from, InRange inRange) {
    ReadHold hold(db);
    Found found;
    int position = 0;
    if (key->FindTermText(TDBMString(from), position) != 0)
        return found;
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
        if (db.ReadWholeReference(rec, ref) == 0)
            found.Add(NativeId(ref));
        benchmark::DoNotOptimize(ref);
    }
    return found;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void Report(benchmark::State &state, const std::string &what, double nativeSeconds, double sqliteSeconds,
            double operations) {
    double native = operations / nativeSeconds, sqlite = operations / sqliteSeconds;
    state.counters["native_per_s"] = native;
    state.counters["sqlite_per_s"] = sqlite;
    state.counters["ratio"] = native / sqlite;
    const long n = state.range(0);
    vlbench::RecordRatio(what + " " + vlbench::SizeName(n), native / sqlite);
}

// ---- storing ----

void BM_RefsStoreWithAllKeys(benchmark::State &state) {
    const long n = state.range(0);
    std::vector<vlbench::BenchReference> rows;
    for (long i = 0; i < n; ++i)
        rows.push_back(vlbench::BenchCorpus::Get().Make(i));
    // Made here, not in a child: a folder first asked for in a child would be named by the
    // child's pid and left behind, with the stored databases in it, when the child exits.
    const std::string folder = BenchFolder();
    int round = 0;
    for (auto _ : state) {
        const std::string name = "Store" + std::to_string(round++);
        // Each side in its own child, so that its peak memory is its own.
        vlbench::SideResult native = vlbench::InChild([&]() -> long {
            auto db = NewNative(name);
            if (!db || db->BeginWrite() != 0)
                return -1;
            for (const vlbench::BenchReference &g : rows) {
                TDBMReference ref = vlbench::ToNativeReference(g);
                TDBMRecNum rec;
                if (db->AddReference(rec, ref) != 0)
                    return -1;
            }
            return db->EndWrite() == 0 && db->GetRecordCount() == uint32_t(n) ? 1 : -1;
        });
        vlbench::SideResult sqlite = vlbench::InChild([&]() -> long {
            SqliteRefs db(folder + "/" + name + ".sqlite");
            bool ok = db.Exec("BEGIN");
            for (const vlbench::BenchReference &g : rows)
                ok = ok && db.Add(g);
            vlbench::SqliteStatement count(db.Db(), "SELECT count(*) FROM refs");
            ok = ok && db.Exec("COMMIT") && sqlite3_step(count) == SQLITE_ROW &&
                 sqlite3_column_int64(count, 0) == n;
            return ok ? 1 : -1;
        });
        if (!native.ok || !sqlite.ok) {
            vlbench::NoteDisagreement("store with all keys: a side did not store every reference");
            state.SkipWithError("a side failed to store");
            return;
        }
        Report(state, "store with all keys", native.seconds, sqlite.seconds, double(n));
        vlbench::RecordPeaks("store with all keys " + vlbench::SizeName(n), native.peakKb, sqlite.peakKb);
        TZorlDataBase stored;
        stored.SetPath(folder + "/" + name);
        stored.DeleteFiles();
        for (const char *suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(folder + "/" + name + ".sqlite" + suffix);
    }
}

// ---- the shared pair of stored references ----

// The cached library of a size (bench/BenchNative.h), both sides opened as a program opens
// them: the native database shared (every lookup in a read bracket of the lock file), the
// SQLite file in WAL mode, with the same cache budget; the native side sorted by author.
struct BigPair {
    long count = 0;
    std::unique_ptr<TZorlDataBase> native;
    std::unique_ptr<SqliteRefs> sqlite;
    std::vector<std::string> surnames; // of stored references, for prefixes
};

// The pair held now (one size at a time), let go before the program's statics go at exit
// (ReleaseReferencePairs), since closing a database calls on them.
std::unique_ptr<BigPair> &HeldPair() {
    static std::unique_ptr<BigPair> held;
    return held;
}

// The pair of `n` references.
BigPair &Big(long n) {
    std::unique_ptr<BigPair> &held = HeldPair();
    if (held && held->count == n)
        return *held;
    held.reset();
    held = std::make_unique<BigPair>([n] {
        BigPair p;
        p.count = n;
        const std::filesystem::path dir = vlbench::CachedLibrary(n);
        if (dir.empty())
            return p;
        gSortMethod = 0;
        p.native = vlbench::OpenNativeShared((dir / "Refs").string());
        if (!p.native)
            return p;
        p.sqlite = std::make_unique<SqliteRefs>((dir / "refs.sqlite").string(), false);
        for (long i = 0; i < p.count; i += 97)
            p.surnames.push_back(vlbench::BenchCorpus::Get().Make(i).authors[0]);
        const int32_t byAuthor[6] = {4, 1, 5, 1, 0, 1};
        p.native->ApplySortOrder(byAuthor);
        return p;
    }());
    return *held;
}

// Runs both sides over the same queries; `native` and `sqlite` answer what each query found
// (Found), which must agree: the benchmark fails when it does not.
template <class Query, class Native, class Sqlite>
void Compare(benchmark::State &state, const char *name, const std::vector<Query> &queries, Native native,
             Sqlite sqlite) {
    BigPair &big = Big(state.range(0));
    if (!big.native) {
        state.SkipWithError("create failed");
        return;
    }
    for (auto _ : state) {
        Found nativeFound, sqliteFound;
        auto t0 = Clock::now();
        for (const Query &q : queries)
            nativeFound += native(big, q);
        double nativeTime = Seconds(t0);
        t0 = Clock::now();
        for (const Query &q : queries)
            sqliteFound += sqlite(big, q);
        double sqliteTime = Seconds(t0);
        if (!(nativeFound == sqliteFound) || nativeFound.count == 0) {
            const std::string what = std::string(name) + ": the native side found " +
                                     std::to_string(nativeFound.count) + " references, SQLite " +
                                     std::to_string(sqliteFound.count) +
                                     (nativeFound.count == sqliteFound.count ? ", not the same ones" : "");
            vlbench::NoteDisagreement(what);
            state.SkipWithError(what.c_str());
            return;
        }
        state.counters["references"] = double(nativeFound.count);
        Report(state, name, nativeTime, sqliteTime, double(queries.size()));
    }
}

void BM_RefsAuthorPrefix(benchmark::State &state) {
    BigPair &big = Big(state.range(0));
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

void BM_RefsReadById(benchmark::State &state) {
    BigPair &big = Big(state.range(0));
    std::mt19937 random(7);
    std::vector<std::string> ids;
    for (int i = 0; i < 20000; ++i)
        ids.push_back(std::to_string(random() % std::max(1L, big.count) + 1));
    Compare(
        state, "20,000 reads by ID", ids,
        [](BigPair &b, const std::string &id) {
            ReadHold hold(*b.native);
            Found found;
            TDBMString text(id);
            TDBMRecNum rec;
            TDBMReference ref;
            if (b.native->GetRefIDKey()->FindTermTextEqual(text, rec) == 0 &&
                b.native->ReadWholeReference(rec, ref) == 0)
                found.Add(NativeId(ref));
            benchmark::DoNotOptimize(ref);
            return found;
        },
        [](BigPair &b, const std::string &id) {
            Found found;
            vlbench::BenchReference ref;
            if (b.sqlite->ReadById(id, ref))
                found.Add(ref.id);
            benchmark::DoNotOptimize(ref);
            return found;
        });
}

// The reference at a position of the sort order (the list window's scroll). SQLite has no
// counterpart short of an O(n) OFFSET scan, which no SQLite program would run, so this one
// prints the native rate alone.
void BM_RefsRecNumAtRandomPosition(benchmark::State &state) {
    BigPair &big = Big(state.range(0));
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

void BM_RefsListLines(benchmark::State &state) {
    BigPair &big = Big(state.range(0));
    if (!big.native) {
        state.SkipWithError("create failed");
        return;
    }
    std::mt19937 random(13);
    // Reference i is the native record its ID names and SQLite's row i + 1.
    struct Wanted {
        uint32_t rec;
        long row;
    };
    std::vector<Wanted> wanted;
    for (int i = 0; i < 5000; ++i) {
        const long row = long(random() % uint32_t(big.count)) + 1;
        TDBMString id(std::to_string(row));
        TDBMRecNum rec;
        if (big.native->GetRefIDKey()->FindTermTextEqual(id, rec) == 0)
            wanted.push_back({rec.Get(), row});
    }
    char line[TDBMDataBase::kListLineSize];
    Compare(
        state, "5,000 list lines", wanted,
        [&](BigPair &b, const Wanted &w) {
            ReadHold hold(*b.native);
            Found found;
            benchmark::DoNotOptimize(b.native->GetListLine(w.rec, line));
            if (line[0])
                found.Add(std::to_string(w.row));
            return found;
        },
        [](BigPair &b, const Wanted &w) {
            Found found;
            if (b.sqlite->Line(w.row) > 0)
                found.Add(std::to_string(w.row));
            return found;
        });
}

// Every benchmark for every size, size after size (bench/BenchCorpus.h: VL_BENCH_REFS,
// VL_BENCH_MILLION).
const bool kRegistered = [] {
    for (long n : vlbench::BenchSizes()) {
        // A million stored takes minutes a side: once. The lookups that read whole
        // references read over a million of them a side at that size: once too.
        const int lookupRepetitions = n >= 1000000 ? 1 : 5;
        vlbench::RegisterRuns("BM_RefsStoreWithAllKeys", BM_RefsStoreWithAllKeys, n >= 1000000 ? 1 : 3)
            ->Arg(n);
        vlbench::RegisterRuns("BM_RefsAuthorPrefix", BM_RefsAuthorPrefix, lookupRepetitions)->Arg(n);
        vlbench::RegisterRuns("BM_RefsTwoYearRange", BM_RefsTwoYearRange, lookupRepetitions)->Arg(n);
        vlbench::RegisterRuns("BM_RefsReadById", BM_RefsReadById, lookupRepetitions)->Arg(n);
        benchmark::RegisterBenchmark("BM_RefsRecNumAtRandomPosition", BM_RefsRecNumAtRandomPosition)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond);
        vlbench::RegisterRuns("BM_RefsListLines", BM_RefsListLines, lookupRepetitions)->Arg(n);
    }
    return true;
}();

} // namespace

void ReleaseReferencePairs() {
    HeldPair().reset();
}
