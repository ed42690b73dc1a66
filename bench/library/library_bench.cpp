// A library's size against SQLite: each side in its own child process, on the same
// generated references (bench/BenchCorpus.h), with the peak memory of each side printed
// beside the median ratio of the interleaved repetitions.
//
//   - open plus first read of databases of 10,000 and 100,000 references (and 1,000,000
//     when VL_BENCH_MILLION=1), built once into the cache folder (VL_BENCH_CACHE, else
//     build/bench-cache) and reused by later benchmarks and runs;
//   - a person adding references one at a time, to a new database and to a copy of each
//     cached library: one write bracket per reference in the
//     program's sharing mode (shared) against one SQLite transaction per reference in WAL
//     mode with synchronous=NORMAL and with synchronous=FULL; the syncs per reference of
//     each side are printed (the engine's file syncs, SQLite's xSync calls);
//   - whole-process searches: vl-search against the sqlite3 shell over the same cached
//     references (a title word, an author prefix, a year range, and the title word with its
//     first line written with AND as typed), hit counts compared.
//
// VL_BENCH_MILLION=1 adds the 1,000,000-reference library (its first build takes a while);
// VL_BENCH_REFS=N runs that size alone (e.g. 10000 for a quick run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "BenchMain.h"
#include "BenchNative.h"
#include "BenchProcess.h"
#include "BenchSqlite.h"
#include "kf_context.h"

namespace {

namespace fs = std::filesystem;
using vlbench::SideResult;

// The program's scratch folder, removed when it ends.
const std::string &Scratch() {
    static const vlbench::ScratchFolder folder{"library"};
    return folder.Path();
}

bool Record(benchmark::State &state, const std::string &name, const SideResult &native,
            const SideResult &peer, double operations) {
    if (!native.ok || !peer.ok) {
        state.SkipWithError((name + ": a side failed").c_str());
        return false;
    }
    const double ratio = peer.seconds / native.seconds;
    state.counters["native_per_s"] = operations / native.seconds;
    state.counters["peer_per_s"] = operations / peer.seconds;
    state.counters["ratio"] = ratio;
    state.counters["native_peak_MB"] = native.peakKb / 1024;
    state.counters["peer_peak_MB"] = peer.peakKb / 1024;
    vlbench::RecordRatio(name, ratio);
    vlbench::RecordPeaks(name, native.peakKb, peer.peakKb);
    return true;
}

// ---- open plus first read ----

void BM_OpenAndFirstRead(benchmark::State &state) {
    const long n = state.range(0);
    const fs::path dir = vlbench::CachedLibrary(n);
    if (dir.empty()) {
        state.SkipWithError("the cached library could not be built");
        return;
    }
    for (auto _ : state) {
        SideResult native = vlbench::InChild([&]() -> long {
            auto db = vlbench::OpenNativeShared((dir / "Refs").string());
            TDBMRecNum rec;
            TDBMReference ref;
            if (!db || db->GetFirstRecNum(rec, 0) != 0 || db->ReadWholeReference(rec, ref) != 0)
                return -1;
            benchmark::DoNotOptimize(ref);
            return 1;
        });
        SideResult sqlite = vlbench::InChild([&]() -> long {
            vlbench::SqliteReferences db((dir / "refs.sqlite").string(), false);
            vlbench::BenchReference ref;
            if (!db.Ok() || !db.Read(1, ref))
                return -1;
            benchmark::DoNotOptimize(ref);
            return 1;
        });
        Record(state, "open + first read " + vlbench::SizeName(n), native, sqlite, 1);
    }
}

// ---- one reference per write bracket ----

constexpr int kAddedOneByOne = 200;

// The syncs a side made, written by the child into a file beside its database.
long ReadCount(const std::string &path) {
    return std::atol(vlbench::ReadWholeFile(path).c_str());
}

// Copies of the cached library of `n` references for a benchmark that writes: the native
// database at base and one SQLite file per mode beside it (base-MODE.sqlite). False when the
// copies would leave less free disk than they take.
bool CopyLibrary(long n, const std::string &base) {
    const fs::path dir = vlbench::CachedLibrary(n);
    if (dir.empty())
        return false;
    std::error_code ec;
    const uintmax_t native = fs::file_size(dir / "Refs.vld", ec) + fs::file_size(dir / "Refs.vlx", ec),
                    sqlite = fs::file_size(dir / "refs.sqlite", ec);
    if (ec || fs::space(Scratch(), ec).available < 2 * (native + 2 * sqlite)) {
        std::fprintf(stderr, "no room for copies of the %ld-reference library\n", n);
        return false;
    }
    for (const char *suffix : {".vld", ".vlx"})
        fs::copy_file(dir / (std::string("Refs") + suffix), base + suffix,
                      fs::copy_options::overwrite_existing, ec);
    for (const char *mode : {"NORMAL", "FULL"})
        if (!ec)
            fs::copy_file(dir / "refs.sqlite", base + "-" + mode + ".sqlite",
                          fs::copy_options::overwrite_existing, ec);
    return !ec;
}

void RemoveCopies(const std::string &base) {
    std::error_code ec;
    for (const char *suffix : {".vld", ".vlx", ".loc", ".syncs"})
        fs::remove(base + suffix, ec);
    for (const char *mode : {"NORMAL", "FULL"})
        for (const char *suffix : {"", "-wal", "-shm", ".syncs"})
            fs::remove(base + "-" + mode + ".sqlite" + suffix, ec);
}

// References added one bracket (one transaction) each: into new databases (n = 0), or into
// copies of the cached library of n references, where every repetition adds the next ones.
void BM_OneReferencePerBracket(benchmark::State &state) {
    const long n = state.range(0);
    const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
    const std::string into = Scratch() + "/Into" + std::to_string(n);
    if (n > 0 && !CopyLibrary(n, into)) {
        state.SkipWithError("the cached library could not be copied");
        RemoveCopies(into);
        return;
    }
    const std::string where = n > 0 ? " into " + vlbench::SizeName(n) : "";
    int round = 0;
    for (auto _ : state) {
        const long first = n + long(round) * kAddedOneByOne; // references first.. are added
        const std::string base = n > 0 ? into : Scratch() + "/OneByOne" + std::to_string(round);
        ++round;
        SideResult native = vlbench::InChild([&]() -> long {
            auto db = n > 0 ? vlbench::OpenNativeShared(base) : vlbench::NewNativeShared(base);
            if (!db || !ZorlEngineContext())
                return -1;
            long syncs = 0;
            ZorlEngineContext()->afterSync = [&](const std::string &) { ++syncs; };
            for (long i = first; i < first + kAddedOneByOne; ++i) {
                TDBMReference ref = vlbench::ToNativeReference(corpus.Make(i));
                TDBMRecNum rec;
                if (db->BeginWrite() != 0 || db->AddReference(rec, ref) != 0 || db->EndWrite() != 0)
                    return -1;
            }
            ZorlEngineContext()->afterSync = nullptr;
            if (db->GetRecordCount() != uint32_t(first + kAddedOneByOne))
                return -1;
            std::ofstream(base + ".syncs") << syncs;
            return syncs;
        });
        const double nativeSyncs = double(ReadCount(base + ".syncs")) / kAddedOneByOne;
        state.counters["native_syncs_per_ref"] = nativeSyncs;
        for (const char *mode : {"NORMAL", "FULL"}) {
            const std::string path = base + "-" + mode + ".sqlite";
            SideResult sqlite = vlbench::InChild([&]() -> long {
                vlbench::SqliteReferences db(path, n == 0, mode);
                const long before = vlbench::SqliteSyncs();
                for (long i = first; i < first + kAddedOneByOne; ++i)
                    if (!db.Exec("BEGIN") || !db.Add(corpus.Make(i)) || !db.Exec("COMMIT"))
                        return -1;
                std::ofstream(path + ".syncs") << vlbench::SqliteSyncs() - before;
                vlbench::SqliteStatement count(db.Db(), "SELECT count(*) FROM refs");
                return sqlite3_step(count) == SQLITE_ROW &&
                               sqlite3_column_int64(count, 0) == first + kAddedOneByOne
                           ? 1
                           : -1;
            });
            const double sqliteSyncs = double(ReadCount(path + ".syncs")) / kAddedOneByOne;
            state.counters[std::string("sqlite_") + mode + "_syncs_per_ref"] = sqliteSyncs;
            char name[112];
            std::snprintf(name, sizeof name, "one ref per bracket%s vs %s (syncs/ref %.2f : %.2f)",
                          where.c_str(), mode, nativeSyncs, sqliteSyncs);
            if (!Record(state, name, native, sqlite, kAddedOneByOne)) {
                RemoveCopies(into);
                return;
            }
        }
        if (n == 0) {
            SetSharingMode(1);
            TZorlDataBase cleanup;
            cleanup.SetPath(base);
            cleanup.DeleteFiles();
            RemoveCopies(base);
        }
    }
    RemoveCopies(into);
}

// ---- whole-process searches ----

struct Search {
    const char *name;
    std::string line; // vl-search's line
    std::string sql;  // the shell's statement, one hit per output line
};

std::vector<Search> Searches() {
    const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
    const std::string word = corpus.Word(300);
    const std::string prefix = corpus.Surnames()[20].substr(0, 5);
    return {
        {"title word", "1:5:2:" + word, "SELECT rowid FROM titles WHERE titles MATCH '" + word + "';"},
        {"author prefix", "1:1:2:" + prefix + "*",
         "SELECT DISTINCT rec FROM authors WHERE name LIKE '" + prefix + "%';"},
        {"year range", "1:4:2:2000-2004", "SELECT rec FROM refs WHERE year BETWEEN 2000 AND 2004;"},
        // As a person may type it, and as the Search window's first line may carry it: the
        // first line's connector is AND, which the search must treat as no connector.
        {"title word, first line AND", "1:5:1:" + word,
         "SELECT rowid FROM titles WHERE titles MATCH '" + word + "';"},
    };
}

long CountLines(const std::string &text) {
    long n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// vl-search's hit count: "line 1: N hits".
long NativeHits(const std::string &text) {
    return text.rfind("line 1: ", 0) == 0 ? std::atol(text.c_str() + 8) : -1;
}

void BM_SearchProcess(benchmark::State &state) {
    const long n = state.range(0);
    const Search search = Searches()[size_t(state.range(1))];
    const fs::path dir = vlbench::CachedLibrary(n);
    const std::string vlSearch = (vlbench::BuildFolder() / "bin" / "vl-search").string();
    if (dir.empty() || !fs::exists(vlSearch)) {
        state.SkipWithError("no cached library or no vl-search");
        return;
    }
    if (std::system("command -v sqlite3 > /dev/null 2>&1") != 0) {
        state.SkipWithError("the sqlite3 shell (Debian package sqlite3) is not installed");
        return;
    }
    const std::string out = Scratch() + "/search.out";
    for (auto _ : state) {
        SideResult native = vlbench::RunProgram({vlSearch, (dir / "Refs").string(), search.line}, out);
        std::string nativeText = vlbench::ReadWholeFile(out);
        const long nativeHits = NativeHits(nativeText);
        SideResult sqlite =
            vlbench::RunProgram({"sqlite3", "-readonly", (dir / "refs.sqlite").string(), search.sql}, out);
        const long sqliteHits = CountLines(vlbench::ReadWholeFile(out));
        if (nativeHits != sqliteHits || nativeHits != CountLines(nativeText) - 1) {
            state.SkipWithError(("hits differ: vl-search " + std::to_string(nativeHits) + ", sqlite3 " +
                                 std::to_string(sqliteHits))
                                    .c_str());
            return;
        }
        state.counters["hits"] = double(nativeHits);
        Record(state,
               std::string(search.name) + " " + vlbench::SizeName(n) + " (" + std::to_string(nativeHits) +
                   " hits)",
               native, sqlite, 1);
    }
}

void Register() {
    vlbench::RegisterRuns("BM_OneReferencePerBracket", BM_OneReferencePerBracket, 3)->Arg(0);
    for (long n : vlbench::BenchSizes()) {
        vlbench::RegisterRuns("BM_OneReferencePerBracket", BM_OneReferencePerBracket, 3)->Arg(n);
        vlbench::RegisterRuns("BM_OpenAndFirstRead", BM_OpenAndFirstRead, 5)->Arg(n);
        for (int s = 0; s < int(Searches().size()); ++s)
            vlbench::RegisterRuns("BM_SearchProcess", BM_SearchProcess, 5)->Args({n, s});
    }
}

} // namespace

int main(int argc, char **argv) {
    Register();
    const int rc = vlbench::RunBenchmarks(argc, argv, "SQLite");
    return rc;
}
