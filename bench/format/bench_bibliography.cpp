// 10,000 references formatted into a reference list through a shipped style, in
// references per second. When pandoc is on PATH, the same references as CSL JSON
// go through its citeproc in the same run and the ratio of the two rates is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Bibliography.h"
#include "COutputStyleDoc.h"
#include "ShippedStyles.h"
#include "StyleCodes.h"
#include "database/model/VLDBRecord.h"

namespace {

constexpr int kReferences = 10000;

std::vector<VLDBRecord> MakeReferences() {
    std::vector<VLDBRecord> out(kReferences);
    for (int i = 0; i < kReferences; ++i) {
        VLDBRecord &r = out[static_cast<size_t>(i)];
        r.SetRecNum(i + 1);
        r.SetField(CStyledString("Author" + std::to_string(i % 997) + ", Anna B.\nSecond, Carl"), 4);
        r.SetField(CStyledString(std::to_string(1950 + i % 70)), 5);
        r.SetField(CStyledString("A study of item " + std::to_string(i)), 3);
        r.SetField(CStyledString("J. Test. Stud."), 11);
        r.SetField(CStyledString(std::to_string(1 + i % 40)), 12);
        r.SetField(CStyledString(std::to_string(100 + i % 300)), 9);
        r.SetField(CStyledString(std::to_string(110 + i % 300)), 10);
    }
    return out;
}

COutputStyleDoc &Style() {
    static COutputStyleDoc *doc = [] {
        auto *d = new COutputStyleDoc;
        ShippedStyles()[0].build(*d); // the author-date style
        return d;
    }();
    return *doc;
}

// Seconds for one reference list of all references.
double FormatOnce(std::vector<VLDBRecord *> &ptrs) {
    auto start = std::chrono::steady_clock::now();
    std::string out;
    CTextStream stream;
    stream.SetBuffer(&out);
    BibliographyRun run{&Style(), &stream};
    FormatBibliography(run, ptrs);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<VLDBRecord *> Pointers(std::vector<VLDBRecord> &refs) {
    std::vector<VLDBRecord *> ptrs;
    for (VLDBRecord &r : refs)
        ptrs.push_back(&r);
    return ptrs;
}

void BM_FormatBibliography(benchmark::State &state) {
    std::vector<VLDBRecord> refs = MakeReferences();
    std::vector<VLDBRecord *> ptrs = Pointers(refs);
    for (auto _ : state)
        FormatOnce(ptrs);
    state.counters["refs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kReferences,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormatBibliography)->Unit(benchmark::kMillisecond);

// pandoc's citeproc over the same references; prints the ratio.
void BM_PandocCiteproc(benchmark::State &state) {
    if (std::system("command -v pandoc >/dev/null 2>&1") != 0) {
        state.SkipWithError("pandoc not installed");
        return;
    }
    auto dir = std::filesystem::temp_directory_path() / "vl-bench-format";
    std::filesystem::create_directories(dir);
    {
        std::ofstream json(dir / "refs.json");
        json << "[";
        for (int i = 0; i < kReferences; ++i) {
            json << (i ? "," : "") << "{\"id\":\"r" << i
                 << "\",\"type\":\"article-journal\",\"author\":[{\"family\":\"Author" << i % 997
                 << "\",\"given\":\"Anna B.\"},{\"family\":\"Second\",\"given\":\"Carl\"}],"
                 << "\"issued\":{\"date-parts\":[[" << 1950 + i % 70 << "]]},\"title\":\"A study of item "
                 << i << "\",\"container-title\":\"J. Test. Stud.\",\"volume\":\"" << 1 + i % 40
                 << "\",\"page\":\"" << 100 + i % 300 << "-" << 110 + i % 300 << "\"}";
        }
        json << "]";
        std::ofstream md(dir / "doc.md");
        md << "---\nnocite: '@*'\n---\n";
    }
    const std::string cmd = "pandoc --citeproc --bibliography=" + (dir / "refs.json").string() +
                            " -t plain " + (dir / "doc.md").string() + " -o /dev/null";
    std::vector<VLDBRecord> refs = MakeReferences();
    std::vector<VLDBRecord *> ptrs = Pointers(refs);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("pandoc failed");
            break;
        }
        double theirs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double ours = FormatOnce(ptrs);
        std::printf("references/s: vellicor %.0f, pandoc citeproc %.0f, ratio %.1f\n", kReferences / ours,
                    kReferences / theirs, theirs / ours);
    }
    state.counters["refs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kReferences,
                                                  benchmark::Counter::kIsRate);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PandocCiteproc)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
