// Sort keys per second: language keys of typical author and title texts, and
// the index keys of each sort method.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CLanguageSort.h"

namespace {

const std::vector<std::string> &Texts() {
    // The sixth literal is split after \xED because a hex escape takes in every hex digit that
    // follows, and the next letter is an a.
    static const std::vector<std::string> texts = {
        "M\x81\xFCller, Hans-J\x81\xF6rg",
        "The structure of scientific revolutions",
        "\x81\xC5str\x81\xF6m, Karin",
        "Chemistry of the elements, 2nd edition",
        "Garc\x81\xED"
        "a M\x81\xE1rquez, Gabriel",
        "c\x81\xF4t\x81\xE9 et cote",
        "Journal of Applied Physics",
        "Llorente, Chema",
    };
    return texts;
}

void BM_MakeSortKey(benchmark::State &state) {
    CLanguageSort sort(static_cast<int>(state.range(0)));
    char key[256];
    size_t i = 0;
    for (auto _ : state) {
        // Takes the eight texts in turn, so the rate is an average over them.
        sort.MakeSortKey(key, sizeof key, Texts()[i++ % Texts().size()].c_str(), 0);
        benchmark::DoNotOptimize(key);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// General, Czech, Danish, French, Spanish, plain copy.
BENCHMARK(BM_MakeSortKey)->Arg(1)->Arg(2)->Arg(3)->Arg(5)->Arg(8)->Arg(255);

void BM_MakeCollationKey(benchmark::State &state) {
    // Called before the loop, which keeps the set-up of the locale tables out of the timing.
    InitLanguageSorting();
    const int method = static_cast<int>(state.range(0));
    char key[256];
    size_t i = 0;
    for (auto _ : state) {
        const std::string &t = Texts()[i++ % Texts().size()];
        // The key buffer holds the text on entry to MakeCollationKey, so it is filled again each
        // time and this copy is part of the timing. string::copy writes no terminator, hence the
        // next line; the texts must stay shorter than 256 bytes.
        t.copy(key, t.size());
        key[t.size()] = 0;
        MakeCollationKey(key, sizeof key, method, 1, gLocaleCollationRanks, gLocaleUpperCase);
        benchmark::DoNotOptimize(key);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_MakeCollationKey)->Arg(0)->Arg(1)->Arg(2);

} // namespace
