// Loading the shipped styles folder as the program does: every ".os" file opened
// without a window and read-only, its generic templates decoded. Reports styles/s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "COutputStyleDoc.h"

namespace {

// The folder is located from this source file's own path, two levels up and then content/Styles,
// so the source tree must be present at run time. Subfolders are not searched, and the order of
// the files is unspecified.
std::vector<std::string> StyleFiles() {
    std::filesystem::path folder =
        std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "content" / "Styles";
    std::vector<std::string> files;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".os")
            files.push_back(e.path().string());
    return files;
}

void BM_LoadStylesFolder(benchmark::State &state) {
    // Listed once before the loop, so the directory scan is not timed.
    const std::vector<std::string> files = StyleFiles();
    int64_t loaded = 0;
    for (auto _ : state) {
        for (const std::string &path : files) {
            COutputStyleDoc doc;
            // The document lives on the stack, so the framework must not delete it.
            doc.m_bAutoDelete = FALSE;
            int status = 0;
            if (!doc.OpenFile(path, kOpenForFormatting, &status)) {
                state.SkipWithError("a shipped style did not load");
                return;
            }
            CWorkformStyle ref;
            doc.GetWorkformStyle(kGenericRefType, ref);
            CCitationStyle cite;
            doc.GetCitationStyle(1, true, cite);
            // Using both lengths keeps the compiler from discarding the decoded templates.
            benchmark::DoNotOptimize(cite.m_template.GetLength() + ref.m_template.GetLength());
            ++loaded;
        }
    }
    // Counts files, not passes: 3 passes over 10 files give 30.
    state.SetItemsProcessed(loaded);
    state.counters["styles/s"] = benchmark::Counter(static_cast<double>(loaded), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadStylesFolder);

} // namespace

BENCHMARK_MAIN();
