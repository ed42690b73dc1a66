// The native side of the reference benchmarks: a generated reference as the program stores
// it, a database made and opened as the program opens it (shared), and databases of a size
// built once into a cache folder (VL_BENCH_CACHE, else under the build folder), with the
// same references in SQLite beside them, and reused by later benchmarks and runs.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "BenchCorpus.h"
#include "BenchNativeOpen.h"
#include "BenchProcess.h"
#include "BenchSqlite.h"
#include "database/model/TDBMFieldValues.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlCacheBudget.h"
#include "database/native/ZorlEngine.h"

namespace vlbench {

// VL_BENCH_CACHE_MB=N runs the native side with a cache budget of N megabytes instead of the
// default "CacheSizeMB", to weigh its memory against its speed.
inline const bool kBenchCacheBudgetApplied = [] {
    if (const char *mb = std::getenv("VL_BENCH_CACHE_MB"))
        SetZorlCacheBudget(size_t(std::strtoul(mb, nullptr, 10)) << 20);
    return true;
}();

inline TDBMReference ToNativeReference(const BenchReference &g) {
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
    ref.SetField(9, std::make_unique<TDBMStrFieldType>(TDBMString(g.startPage)));
    ref.SetField(10, std::make_unique<TDBMStrFieldType>(TDBMString(g.endPage)));
    auto journal = std::make_unique<TDBMJournalType>();
    journal->SetText(TDBMString(g.journal));
    ref.SetField(11, std::move(journal));
    ref.SetField(12, std::make_unique<TDBMStrFieldType>(TDBMString(g.volume)));
    ref.SetField(15, std::make_unique<TDBMStrFieldType>(TDBMString(g.issue)));
    ref.SetField(25, std::make_unique<TDBMFreeTextType>(TDBMString(g.abstract)));
    return ref;
}

// The build folder this benchmark program lies in (build/bench/bench_x -> build).
inline std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// The folder that holds the cached libraries: VL_BENCH_CACHE when set (so that several
// build folders, or a larger disk, share one), else bench-cache in the build folder.
inline std::filesystem::path CacheRoot() {
    const char *root = std::getenv("VL_BENCH_CACHE");
    return root && *root ? std::filesystem::path(root) : BuildFolder() / "bench-cache";
}

// FNV-1a, for the stamps below.
inline uint64_t StampHash(const std::string &text, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// What a cached library was built from, written into its folder as "stamp" and compared
// before every reuse: the corpus (a hash of its first references, so any change to the
// generator shows), the size, and the stored form (the SQLite schema's text and
// kCachedLayout, which counts changes to ToNativeReference and SqliteReferences::Add).
// A folder whose stamp differs, or whose databases do not open with `n` references, is
// built again.
inline constexpr int kCachedLayout = 3;

inline std::string CachedLibraryStamp(long n) {
    const BenchCorpus &corpus = BenchCorpus::Get();
    uint64_t h =
        StampHash(std::to_string(corpus.Words().size()) + " " + std::to_string(corpus.Surnames().size()));
    for (long i = 0; i < 64; ++i) {
        const BenchReference g = corpus.Make(i);
        std::string all = g.id + "|" + g.title + "|" + g.abstract + "|" + g.journal + "|" + g.volume + "|" +
                          g.issue + "|" + g.startPage + "|" + g.endPage + "|" + std::to_string(g.year);
        for (const std::string &a : g.authors)
            all += "|a" + a;
        for (const std::string &k : g.keywords)
            all += "|k" + k;
        h = StampHash(all, h);
    }
    char text[160];
    std::snprintf(text, sizeof text, "corpus %016llx\nsize %ld\nlayout %d sqlite-schema %016llx\n",
                  static_cast<unsigned long long>(h), n, kCachedLayout,
                  static_cast<unsigned long long>(StampHash(SqliteReferenceSchema())));
    return text;
}

// True when the library in `dir` carries `stamp` and both of its databases open with `n`
// references.
inline bool CachedLibraryUsable(const std::filesystem::path &dir, long n, const std::string &stamp) {
    if (ReadWholeFile((dir / "stamp").string()) != stamp)
        return false;
    {
        SqliteReferences sqlite((dir / "refs.sqlite").string(), false);
        SqliteStatement count(sqlite.Db(), "SELECT count(*) FROM refs");
        if (!count.Ok() || sqlite3_step(count) != SQLITE_ROW || sqlite3_column_int64(count, 0) != n)
            return false;
    }
    TZorlDataBase probe;
    SetSharingMode(1);
    probe.SetPath((dir / "Refs").string());
    const bool ok = probe.Open(TDBMDataBase::kReadOnly) == 0 && probe.GetRecordCount() == uint32_t(n);
    probe.Close();
    return ok;
}

// The native database ("Refs", without ".vld") and the SQLite file of `n` generated
// references in the cache folder (CacheRoot), built on first use and reused while its stamp
// matches. Programs that want the same size at once take turns: a lock file beside the
// folder is held while it is checked or built. Answers the folder, or an empty path when
// either could not be built.
inline std::filesystem::path CachedLibrary(long n) {
    namespace fs = std::filesystem;
    const fs::path dir = CacheRoot() / ("library-" + std::to_string(n));
    static std::map<long, fs::path> checked; // checked once per program and size
    if (auto known = checked.find(n); known != checked.end())
        return known->second;
    std::error_code ec;
    fs::create_directories(CacheRoot(), ec);
    const int lock = ::open((dir.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0)
            ::close(lock);
        return {};
    }
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{lock};
    const std::string stamp = CachedLibraryStamp(n);
    if (CachedLibraryUsable(dir, n, stamp))
        return checked[n] = dir;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::fprintf(stderr, "building the cached library of %ld references in %s\n", n, dir.c_str());
    const auto t0 = std::chrono::steady_clock::now();
    SetSharingMode(1);
    TZorlDataBase db;
    db.SetPath((dir / "Refs").string());
    if (db.Create(TDBMDataBase::kReadWriteExclusive) != 0)
        return {};
    SqliteReferences sqlite((dir / "refs.sqlite").string(), true);
    const BenchCorpus &corpus = BenchCorpus::Get();
    bool ok = db.BeginWrite() == 0 && sqlite.Exec("BEGIN");
    for (long i = 0; ok && i < n; ++i) {
        BenchReference g = corpus.Make(i);
        TDBMReference ref = ToNativeReference(g);
        TDBMRecNum rec;
        ok = db.AddReference(rec, ref) == 0 && sqlite.Add(g);
        if (ok && i % 20000 == 19999)
            ok = db.EndWrite() == 0 && db.BeginWrite() == 0 && sqlite.Exec("COMMIT") && sqlite.Exec("BEGIN");
    }
    ok = ok && db.EndWrite() == 0 && sqlite.Exec("COMMIT") && sqlite.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    ok = db.Close() == 0 && ok;
    if (!ok) {
        // Most often a full disk: the half-built files go, and the next caller starts again.
        std::fprintf(stderr, "the cached library of %ld references could not be built\n", n);
        fs::remove_all(dir, ec);
        return {};
    }
    std::ofstream(dir / "stamp") << stamp; // last: a folder without it is never reused
    std::fprintf(stderr, "built the cached library of %ld references in %.0f s\n", n,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    return checked[n] = dir;
}

} // namespace vlbench
