// Opening a 50,000-reference database of the second sibling product: cold
// (every record read once to build the term keys) and with its key cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "../../app/foreign/tests/TdtWriter.h"
#include "BenchFolder.h"
#include "foreign/TTandrelDatabase.h"

namespace {

const std::string &Database() {
    static vlbench::ScratchFolder folder("foreign");
    static const std::string path = [] {
        ::setenv("XDG_CACHE_HOME", (folder.Path() + "/cache").c_str(), 1);
        tdttest::TdtWriter w;
        std::vector<uint32_t> ids;
        for (uint32_t id = 0; id < 50000; ++id) {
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
        w.AddRecordSet(0, ids);
        std::string p = folder.Path() + "/big.tdt";
        std::string bytes = w.Build();
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }();
    return path;
}

void OpenDatabase(benchmark::State &state, bool withCache) {
    const std::string &path = Database();
    for (auto _ : state) {
        TTandrelDatabase db;
        db.SetPath(path);
        if (!withCache) {
            state.PauseTiming();
            std::remove(db.GetCacheFileName().c_str());
            state.ResumeTiming();
        }
        if (db.Open(TDBMDataBase::kReadOnly) != 0 || db.GetRecordCount() != 50000)
            state.SkipWithError("open failed");
        if (withCache && !db.KeysFromCache() && state.iterations() > 1)
            state.SkipWithError("key cache not used");
        db.Close();
    }
}

void BM_OpenTdtCold(benchmark::State &state) {
    OpenDatabase(state, false);
}
void BM_OpenTdtWithKeyCache(benchmark::State &state) {
    OpenDatabase(state, true);
}

BENCHMARK(BM_OpenTdtCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenTdtWithKeyCache)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
BENCHMARK_MAIN();
