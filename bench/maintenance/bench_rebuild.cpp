// The whole-database maintenance runs over a scratch native database of 100,000 generated
// references: the full rebuild (every index made again from the data file, as a resort with
// a new text sort and the repair run it) and the sort-order rebuild (new sort keys), in
// references per second.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchFolder.h"
#include "GeneratedReference.h"
#include "database/native/TZorlDBRebuilder.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlEngine.h"

namespace {

constexpr int kReferences = 100000;

// Lighter than the export runs' references (one author, a year, no abstract, a title
// numbered out of record order): a rebuild's work lies in the indexes, not in the text.
TDBMReference MakeRef(int i) {
    return vlbench::MakeGeneratedRef(i, "Study number " + std::to_string(i * 7919 % kReferences),
                                     {"Author" + std::to_string(i % 997) + ", John R"});
}

// The database, made once for the program.
const std::string &DatabasePath() {
    static vlbench::ScratchFolder folder{"rebuild"};
    static std::string path = [] {
        SetSharingMode(1);
        std::string base = folder.Path() + "/Bench";
        TZorlDataBase db;
        db.SetPath(base);
        if (db.Create(1) == 0) {
            db.BeginWrite();
            for (int i = 0; i < kReferences; ++i) {
                TDBMReference ref = MakeRef(i);
                TDBMRecNum rec;
                db.AddReference(rec, ref);
            }
            db.EndWrite();
            db.Close();
        }
        return base;
    }();
    return path;
}

void BM_FullRebuild(benchmark::State &state) {
    const std::string &path = DatabasePath();
    for (auto _ : state) {
        TZorlDBRebuilder rebuilder;
        const int rc = rebuilder.Rebuild(path);
        if (rc != 0)
            state.SkipWithError(("rebuild failed: " + std::to_string(rc)).c_str());
    }
    state.SetItemsProcessed(state.iterations() * kReferences);
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_SortOrderRebuild(benchmark::State &state) {
    TZorlDataBase db;
    db.SetPath(DatabasePath());
    if (db.Open(1) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    const int32_t byTitle[6] = {3, 1, 5, 1, 0, 1};
    const int32_t byAuthor[6] = {4, 1, 5, 1, 0, 1};
    bool title = true;
    for (auto _ : state) {
        db.SetStoredSortOrder(title ? byTitle : byAuthor);
        title = !title;
        if (db.RebuildSortOrderIndex(nullptr, nullptr) != 0)
            state.SkipWithError("sort-order rebuild failed");
    }
    state.SetItemsProcessed(state.iterations() * kReferences);
    db.Close();
}
BENCHMARK(BM_SortOrderRebuild)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
