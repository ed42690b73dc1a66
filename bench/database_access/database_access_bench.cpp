// All-databases view rates: merged GetTermAt over 15 members of 100,000 terms each, at
// random positions (each a far request: proportional estimate and exchanges) and while
// scrolling (near requests that reuse the previous counts), and the k-way merge walk.
// The members are in-memory term keys, so the rates measure the merge, not the disk.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "database/access/TAllDBKeys.h"
#include "database/access/TAllDBView.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

namespace {

// Merged, the view spans 15 x 100,000 = 1,500,000 terms. Raising either number lengthens the
// one-time setup as well as the walks.
constexpr int kMembers = 15;
constexpr int kTermsPerMember = 100000;

// Owns the databases through members, while view gets plain pointers to them. Fields are destroyed
// in reverse order of declaration, so view goes before the databases it points to; keep members
// declared first.
struct Setup {
    std::vector<std::unique_ptr<CDBHMemoryDatabase>> members;
    TMultiDataBase view;
    Setup() {
        std::mt19937 rng(17);
        std::uniform_int_distribution<int> letter('A', 'Z');
        for (int id = 1; id <= kMembers; ++id) {
            auto db = std::make_unique<CDBHMemoryDatabase>("m" + std::to_string(id));
            db->SetId(id);
            CDBHMemoryKey *key = db->Key(TDBMDataBase::kKeyAllAuthors);
            for (int i = 0; i < kTermsPerMember; ++i) {
                std::string t;
                for (int k = 0; k < 8; ++k)
                    t += static_cast<char>(letter(rng));
                key->AddUnsorted(t + std::to_string(i)); // the suffix keeps terms unique
            }
            // Random terms arrive in no order, so each key is sorted once, after its last term and
            // before the view sees the member.
            key->SortNow();
            view.AddMember(db.get());
            members.push_back(std::move(db));
        }
    }
    TMultiSimpKey *Key() { return view.GetMergedKey(TDBMDataBase::kKeyAllAuthors); }
};

Setup &Shared() {
    // Built on the first call and kept for all three benchmarks. Each calls it ahead of its timing
    // loop, so filling and sorting stay out of the rates.
    static Setup setup;
    return setup;
}

void BM_MergedGetTermAtRandom(benchmark::State &state) {
    TMultiSimpKey *key = Shared().Key();
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> anywhere(0, key->GetTermCount() - 1);
    TDBMBasicSimpKeyType term;
    for (auto _ : state) {
        // Forgets the previous position; otherwise a draw that lands close to the last one could
        // be answered from its counts and measured as a near request.
        key->ResetPosition();
        benchmark::DoNotOptimize(key->GetTermAt(anywhere(rng), term));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["terms"] = key->GetTermCount();
}
BENCHMARK(BM_MergedGetTermAtRandom)->Unit(benchmark::kMicrosecond);

void BM_MergedGetTermAtScrolling(benchmark::State &state) {
    TMultiSimpKey *key = Shared().Key();
    TDBMBasicSimpKeyType term;
    // Starts a third of the way in, about position 500,000, so the members' counts are already
    // spread when scrolling begins.
    int position = key->GetTermCount() / 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(key->GetTermAt(position, term));
        if (++position >= key->GetTermCount())
            position = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MergedGetTermAtScrolling)->Unit(benchmark::kMicrosecond);

void BM_MergedWalk(benchmark::State &state) {
    TMultiSimpKey *key = Shared().Key();
    TDBMString text;
    TDBMRecNum number;
    int code = key->FindTermTextAtLeast(text, number);
    for (auto _ : state) {
        // A nonzero code means the walk ran off the end. Clearing text then restarts it from the
        // lowest term, so the loop can run for any number of iterations.
        if (code != 0) {
            text.clear();
            code = key->FindTermTextAtLeast(text, number);
        } else {
            code = key->FindTermTextGreater(text, number);
        }
        benchmark::DoNotOptimize(code);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MergedWalk)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
