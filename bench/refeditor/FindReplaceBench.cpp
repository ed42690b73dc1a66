// Find and replace over a native database of 50,000 references, as the command runs it:
// the references are walked in list order through the database handle, each is read,
// pre-tested, changed and written inside one write bracket. Half the titles hold the
// find text. Reports references per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchFolder.h"
#include "BenchTitledDb.h"
#include "RefFieldBatch.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/model/TDBMFieldValues.h"
#include "database/model/TDBMReference.h"
#include "ui_context.h"

namespace {

constexpr int kReferences = 50000;

// Reference i is titled with its number; half the titles hold the find text.
void FillReference(TDBMReference &ref, int i) {
    vlbench::SetLabel(ref, "R" + std::to_string(i));
    const std::string title = (i % 2 ? "A banana study " : "An apple study ") + std::to_string(i);
    ref.SetField(3, std::make_unique<TDBMFreeTextType>(TDBMString(title)));
}

void BM_FindReplace(benchmark::State &state) {
    static vlbench::ScratchNativeDatabase shared("refeditor", "Replace", kReferences, FillReference);
    UiContext::Reset();
    auto list = std::make_unique<CDBHDatabaseList>("/");
    auto handle = std::make_unique<CDBHDatabase>();
    std::unique_ptr<TDBMDataBase> engine = CreateNativeDatabase();
    engine->SetPath(TDBMString(shared.base));
    engine->Open(TDBMDataBase::kReadWriteExclusive);
    handle->SetDatabase(std::move(engine));
    WORD_ID id = CDBHDatabaseList::kNoId;
    list->AddDatabase(handle, id);
    FindReplaceRequest request;
    request.fields[3] = true;
    FieldRunOptions options;
    options.holder = [](TDBMDataBase &, uint32_t) -> CRefEditDoc * { return nullptr; };
    bool forward = true;
    int64_t references = 0;
    for (auto _ : state) {
        // Alternate the direction so that every run has the same work.
        request.find = forward ? "banana" : "baanaanaa";
        request.replace = forward ? "baanaanaa" : "banana";
        forward = !forward;
        const std::vector<ListEntry> entries = ListEntries(*list, id, ListScope::All);
        const FieldRunCounts counts = RunFindReplace(entries, request, options);
        if (counts.modified != kReferences / 2)
            state.SkipWithError("unexpected number of replaced references");
        references += counts.total;
    }
    state.counters["references/s"] =
        benchmark::Counter(static_cast<double>(references), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindReplace)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

BENCHMARK_MAIN();
