// The native side of the reference benchmarks: a generated reference as the program stores
// it, a database made and opened as the program opens it (shared), and databases of a size
// built once into a cache folder under the build folder (with the same references in
// SQLite beside them) and reused by later runs.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchCorpus.h"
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

// Opens the database at `base` as the program opens every database: shared.
inline std::unique_ptr<TZorlDataBase> OpenNativeShared(const std::string &base) {
    SetSharingMode(2);
    auto db = std::make_unique<TZorlDataBase>();
    db->SetPath(base);
    if (db->Open(TDBMDataBase::kAccessAsAllowed) != 0)
        return nullptr;
    return db;
}

// A new empty database at `base`, made and then opened shared as the program does.
inline std::unique_ptr<TZorlDataBase> NewNativeShared(const std::string &base) {
    SetSharingMode(1);
    {
        TZorlDataBase made;
        made.SetPath(base);
        made.DeleteFiles();
        if (made.Create(TDBMDataBase::kReadWriteExclusive) != 0 || made.Close() != 0)
            return nullptr;
    }
    return OpenNativeShared(base);
}

// The build folder this benchmark program lies in (build/bench/bench_x -> build).
inline std::filesystem::path BuildFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// The native database ("Refs", without ".vld") and the SQLite file of `n` generated
// references in the cache folder, built on first use. Answers the folder, or an empty path
// when either could not be built.
inline std::filesystem::path CachedLibrary(long n) {
    namespace fs = std::filesystem;
    const fs::path dir = BuildFolder() / "bench-cache" / ("library-v2-" + std::to_string(n));
    const fs::path stamp = dir / "complete";
    if (fs::exists(stamp)) {
        TZorlDataBase probe; // a cache an older engine wrote is built again
        SetSharingMode(1);
        probe.SetPath((dir / "Refs").string());
        bool ok = probe.Open(TDBMDataBase::kReadOnly) == 0 && probe.GetRecordCount() == uint32_t(n);
        probe.Close();
        if (ok)
            return dir;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::fprintf(stderr, "building the cached library of %ld references in %s\n", n, dir.c_str());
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
    if (!ok)
        return {};
    std::ofstream(stamp) << n << "\n";
    return dir;
}

} // namespace vlbench
