// Global replace over a native database of 10,000 references that all hold one keyword:
// each iteration moves every reference from one keyword to the other (and the next one back),
// so every iteration rewrites 10,000 references. Reported as references per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchFolder.h"
#include "CLanguageSort.h"
#include "database/native/TZorlDataBase.h"
#include "database/native/ZorlEngine.h"
#include "termlists/TGlobalEdit.h"

namespace {

constexpr int kReferences = 10000;

// Builds reference i from its number alone, so each run gets the same data. For i = 998 the label
// is "999", the title "Sample 998", the author "Author1, A." (998 % 997) and the keywords are the
// given one plus "topic65" (998 % 311).
TDBMReference Make(int i, const std::string &keyword) {
    TDBMReference ref(TDBMDataBase::kGenericType);
    auto id = std::make_unique<TDBMRefLabelType>();
    id->SetText(TDBMString(std::to_string(i + 1)));
    ref.SetField(2, std::move(id));
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString("Sample " + std::to_string(i))));
    auto authors = std::make_unique<TDBMRepeatingSimpKeyType>();
    authors->AddTerm(TDBMBasicSimpKeyType(TDBMString("Author" + std::to_string(i % 997) + ", A.")));
    ref.SetField(4, std::move(authors));
    auto keywords = std::make_unique<TDBMRepeatingSimpKeyType>();
    keywords->AddTerm(TDBMBasicSimpKeyType(TDBMString(keyword)));
    keywords->AddTerm(TDBMBasicSimpKeyType(TDBMString("topic" + std::to_string(i % 311))));
    ref.SetField(7, std::move(keywords));
    return ref;
}

void BM_GlobalReplace(benchmark::State &state) {
    SetSharingMode(1);
    gSortMethod = 0;
    // Declared before the database, so it is destroyed after it.
    vlbench::ScratchFolder folder("globaledit");
    TZorlDataBase db;
    db.SetPath(TDBMString(folder.Path() + "/Refs"));
    if (db.Create(1) != 0) {
        state.SkipWithError("database not created");
        return;
    }
    // One write bracket spans the whole load; the failure path below has to close it too before
    // leaving.
    db.BeginWrite();
    for (int i = 0; i < kReferences; ++i) {
        TDBMReference ref = Make(i, "shared");
        TDBMRecNum rec;
        if (db.AddReference(rec, ref) != 0) {
            db.EndWrite();
            state.SkipWithError("reference not added");
            return;
        }
    }
    db.EndWrite();
    TGlobalEdit edit(db, TDBMDataBase::kKeyKeywords);
    bool forward = true;
    for (auto _ : state) {
        // The direction must flip each time: a second replace of "shared" would find none left and
        // fail the count check below.
        int rc = forward ? edit.Replace("shared", "common") : edit.Replace("common", "shared");
        forward = !forward;
        // Success needs both a zero code and a change in each of the 10,000 references. Leaving by
        // break still reaches Close.
        if (rc != 0 || edit.GetChangedCount() != size_t(kReferences)) {
            state.SkipWithError("replace failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kReferences);
    state.counters["references/s"] =
        benchmark::Counter(double(state.iterations() * kReferences), benchmark::Counter::kIsRate);
    db.Close();
}
// Four iterations are an even number, so a full run ends with the keyword "shared" again.
BENCHMARK(BM_GlobalReplace)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

BENCHMARK_MAIN();
