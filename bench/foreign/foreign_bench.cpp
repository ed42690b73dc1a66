// Opening a 50,000-reference database of each sibling product: cold (every
// record read once to build the term keys) and with its key cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "../../app/foreign/tests/QvlWriter.h"
#include "../../app/foreign/tests/TdtWriter.h"
#include "BenchFolder.h"
#include "foreign/TQuiverlyDatabase.h"
#include "foreign/TTandrelDatabase.h"

namespace {

constexpr uint32_t kReferences = 50000;

const vlbench::ScratchFolder &Folder() {
    static vlbench::ScratchFolder folder("foreign");
    // Points the key caches into the scratch folder, away from the user's own cache. Being static,
    // it runs once, after the folder exists. Save goes through here to write a database, so the
    // variable is set before any database is opened.
    static const bool cacheSet = ::setenv("XDG_CACHE_HOME", (folder.Path() + "/cache").c_str(), 1) == 0;
    (void)cacheSet;
    return folder;
}

std::string Save(const std::string &name, const std::string &bytes) {
    std::string p = Folder().Path() + "/" + name;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before its path is returned.
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

const std::string &TdtDatabase() {
    // The lambda runs once and the path is kept, so the cold and cached benchmarks open the same
    // file. It is evaluated as an argument of OpenDatabase, before timing starts.
    static const std::string path = [] {
        tdttest::TdtWriter w;
        std::vector<uint32_t> ids;
        for (uint32_t id = 0; id < kReferences; ++id) {
            // The remainders make terms repeat across records: each Author name occurs in 50,000 /
            // 5,000 = 10 of them. Record 5977, for example, gets Author977 and Other115.
            std::string authors =
                "Author" + std::to_string(id % 5000) + ", A.; Other" + std::to_string(id % 977) + ", B.";
            std::string title = "A title of reference number " + std::to_string(id);
            std::string year = std::to_string(1900 + id % 120);
            std::string keywords = "kw" + std::to_string(id % 300) + "; kw" + std::to_string(id % 71);
            w.AddRecord(id, tdttest::ArchiveRecord(
                                2, id,
                                {{1, CStyledString(authors.c_str())},
                                 {4, CStyledString(title.c_str())},
                                 {9, CStyledString(("Journal " + std::to_string(id % 400)).c_str())},
                                 {20, CStyledString(year.c_str())},
                                 {45, CStyledString(keywords.c_str())}}));
            ids.push_back(id);
        }
        // Set 0 lists every record id added above.
        w.AddRecordSet(0, ids);
        return Save("big.tdt", w.Build());
    }();
    return path;
}

const std::string &QvlDatabase() {
    static const std::string path = [] {
        qvltest::QvlWriter w;
        // Ids run from 1 to 50,000 here and from 0 to 49,999 in the other database; both give the
        // kReferences records that OpenDatabase checks for.
        for (uint32_t id = 1; id <= kReferences; ++id) {
            // This format separates authors with a carriage return, where the other uses a
            // semicolon.
            std::string authors =
                "Author" + std::to_string(id % 5000) + ", A.\rOther" + std::to_string(id % 977) + ", B.";
            w.Add({id,
                   0,
                   {{2, authors, {}},
                    {3, std::to_string(1900 + id % 120), {}},
                    {4, "A title of reference number " + std::to_string(id), {}},
                    {6, "Journal " + std::to_string(id % 400), {}},
                    {15, "kw" + std::to_string(id % 300) + "; kw" + std::to_string(id % 71), {}}}});
        }
        return Save("big.qvl", w.Build());
    }();
    return path;
}

template <class Database>
void OpenDatabase(benchmark::State &state, const std::string &path, bool withCache) {
    // A new Database object per pass keeps keys held in memory by one pass from helping the next.
    for (auto _ : state) {
        Database db;
        db.SetPath(path);
        if (!withCache) {
            state.PauseTiming();
            // Removes the cache an earlier pass may have left, with the clock stopped. The path
            // must be set first, since the database names its own cache file. The result is
            // ignored because there may be no file yet.
            std::remove(db.GetCacheFileName().c_str());
            state.ResumeTiming();
        }
        if (db.Open(TDBMDataBase::kReadOnly) != 0 || db.GetRecordCount() != kReferences)
            state.SkipWithError("open failed");
        if (withCache && !db.KeysFromCache() && state.iterations() > 1)
            state.SkipWithError("key cache not used");
        db.Close();
    }
}

void BM_OpenTdtCold(benchmark::State &state) {
    OpenDatabase<TTandrelDatabase>(state, TdtDatabase(), false);
}
void BM_OpenTdtWithKeyCache(benchmark::State &state) {
    OpenDatabase<TTandrelDatabase>(state, TdtDatabase(), true);
}
void BM_OpenQvlCold(benchmark::State &state) {
    OpenDatabase<TQuiverlyDatabase>(state, QvlDatabase(), false);
}
void BM_OpenQvlWithKeyCache(benchmark::State &state) {
    OpenDatabase<TQuiverlyDatabase>(state, QvlDatabase(), true);
}

// Fixed pass counts keep the library from repeating these long opens until its usual minimum time
// is reached.
BENCHMARK(BM_OpenTdtCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenTdtWithKeyCache)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenQvlCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenQvlWithKeyCache)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
BENCHMARK_MAIN();
