// 10,000 references formatted into a reference list through a shipped style, in
// references per second: in memory, and as whole processes against pandoc's citeproc.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BenchCorpus.h"
#include "BenchMedian.h"
#include "BenchNative.h"
#include "BenchProcess.h"
#include "Bibliography.h"
#include "COutputStyleDoc.h"
#include "ShippedStyles.h"
#include "StyleCodes.h"
#include "database/model/VLDBRecord.h"

namespace {

constexpr int kReferences = 10000;

std::vector<VLDBRecord> MakeReferences() {
    const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
    std::vector<VLDBRecord> out(kReferences);
    for (int i = 0; i < kReferences; ++i) {
        // The corpus is asked by index, and BM_FormatProcess uses the same indexes for its JSON,
        // so both benchmarks format the same references. Record numbers start at 1, one above the
        // index.
        const vlbench::BenchReference g = corpus.Make(i);
        VLDBRecord &r = out[static_cast<size_t>(i)];
        r.SetRecNum(i + 1);
        r.SetField(CStyledString(vlbench::JoinLines(g.authors)), 4);
        r.SetField(CStyledString(std::to_string(g.year)), 5);
        r.SetField(CStyledString(g.title), 3);
        r.SetField(CStyledString(g.journal), 11);
        r.SetField(CStyledString(g.volume), 12);
        r.SetField(CStyledString(g.startPage), 9);
        r.SetField(CStyledString(g.endPage), 10);
    }
    return out;
}

COutputStyleDoc &Style() {
    static COutputStyleDoc *doc = [] {
        auto *d = new COutputStyleDoc;
        // The style is picked by position, so reordering the shipped list would change what is
        // measured here, while BM_FormatProcess picks its style by file name.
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
    // The stream writes into out, which is declared first and so outlives it.
    stream.SetBuffer(&out);
    BibliographyRun run{&Style(), &stream};
    FormatBibliography(run, ptrs);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<VLDBRecord *> Pointers(std::vector<VLDBRecord> &refs) {
    std::vector<VLDBRecord *> ptrs;
    // These point into the caller's vector, which must neither grow nor be destroyed while they
    // are in use.
    for (VLDBRecord &r : refs)
        ptrs.push_back(&r);
    return ptrs;
}

void BM_FormatBibliography(benchmark::State &state) {
    std::vector<VLDBRecord> refs = MakeReferences();
    std::vector<VLDBRecord *> ptrs = Pointers(refs);
    for (auto _ : state)
        FormatOnce(ptrs);
    // A rate counter is divided by the measured time: 4 passes in 2 seconds give 4 x 10,000 / 2 =
    // 20,000 references per second.
    state.counters["refs/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kReferences,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormatBibliography)->Unit(benchmark::kMillisecond);

// Whole processes on the same 10,000 generated references (bench/BenchCorpus.h): vl-format
// writing the reference list of the cached library's database through the shipped
// author-date style, and, when pandoc is on PATH, pandoc's citeproc formatting the same
// references from CSL JSON. Prints the median ratio and both peaks.
void BM_FormatProcess(benchmark::State &state) {
    namespace fs = std::filesystem;
    const fs::path library = vlbench::CachedLibrary(kReferences);
    const fs::path build = vlbench::BuildFolder();
    const std::string vlFormat = (build / "bin" / "vl-format").string();
    // The content folder is looked up beside the build folder: a build in /x/build reads
    // /x/content/Styles.
    const std::string style = (build.parent_path() / "content" / "Styles" / "Author-Date.os").string();
    if (library.empty() || !fs::exists(vlFormat) || !fs::exists(style)) {
        state.SkipWithError("no cached library, vl-format or author-date style");
        return;
    }
    // The shell's command -v exits with 0 only when it finds the program. Without pandoc the
    // benchmark still runs and reports one side.
    const bool pandoc = std::system("command -v pandoc >/dev/null 2>&1") == 0;
    // The process id keeps two runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("vl-bench-format-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
        // The enclosing block matters: leaving it closes both streams, so the files are complete
        // before pandoc reads them.
        std::ofstream json(dir / "refs.json");
        json << "[";
        for (int i = 0; i < kReferences; ++i) {
            const vlbench::BenchReference g = corpus.Make(i);
            json << (i ? "," : "") << "{\"id\":\"r" << i << "\",\"type\":\"article-journal\",\"author\":[";
            for (size_t a = 0; a < g.authors.size(); ++a) {
                // Splits "Smith, John" at comma = 5 into family "Smith" and given "John", which
                // starts at 5 + 2. This relies on every corpus author holding a comma and a space.
                const size_t comma = g.authors[a].find(", ");
                json << (a ? "," : "") << "{\"family\":\"" << g.authors[a].substr(0, comma)
                     << "\",\"given\":\"" << g.authors[a].substr(comma + 2) << "\"}";
            }
            json << "],\"issued\":{\"date-parts\":[[" << g.year << "]]},\"title\":\"" << g.title
                 << "\",\"container-title\":\"" << g.journal << "\",\"volume\":\"" << g.volume
                 << "\",\"issue\":\"" << g.issue << "\",\"page\":\"" << g.startPage << "-" << g.endPage
                 << "\"}";
        }
        json << "]";
        std::ofstream md(dir / "doc.md");
        // The document has no text of its own; the nocite wildcard makes citeproc list every
        // reference in the bibliography.
        md << "---\nnocite: '@*'\n---\n";
    }
    const std::string out = (dir / "out.txt").string();
    const std::string theirsOut = (dir / "pandoc.txt").string();
    // Both sides must have written the same references: every title of a sample.
    auto holdsTitles = [](const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Lines joined and case folded: pandoc's default style puts titles in title case.
        for (char &c : text)
            c = c == '\n' || c == '\r' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Runs of spaces shrink to one, so a title broken over two lines, or followed by an
        // indent, still matches as a single string.
        std::string flat;
        for (char c : text)
            if (c != ' ' || flat.empty() || flat.back() != ' ')
                flat += c;
        const vlbench::BenchCorpus &corpus = vlbench::BenchCorpus::Get();
        // The step is 10,000 / 50 = 200, so 50 titles are looked up: references 0, 200, 400 and so
        // on up to 9,800.
        for (int i = 0; i < kReferences; i += kReferences / 50) {
            std::string title = corpus.Make(i).title;
            for (char &c : title)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (flat.find(title) == std::string::npos)
                return false;
        }
        return true;
    };
    for (auto _ : state) {
        const vlbench::SideResult ours =
            vlbench::RunProgram({vlFormat, "--text", style, (library / "Refs").string()}, out);
        // Failures inside the loop break instead of returning, so the temporary folder is still
        // removed below. The earlier return comes before that folder is made.
        if (!ours.ok) {
            state.SkipWithError("vl-format failed");
            break;
        }
        state.counters["vl_format_refs_per_s"] = kReferences / ours.seconds;
        state.counters["vl_format_peak_MB"] = ours.peakKb / 1024;
        // vl-format's own counters are already set at this point; only the comparison is left out.
        if (!pandoc)
            continue;
        const vlbench::SideResult theirs =
            vlbench::RunProgram({"pandoc", "--citeproc", "--bibliography=" + (dir / "refs.json").string(),
                                 "-t", "plain", "--wrap=none", (dir / "doc.md").string()},
                                theirsOut);
        if (!theirs.ok) {
            state.SkipWithError("pandoc failed");
            break;
        }
        // Checked before any ratio is stored, so a side that wrote an incomplete list cannot count
        // as fast.
        if (!holdsTitles(out) || !holdsTitles(theirsOut)) {
            state.SkipWithError("the two reference lists differ");
            break;
        }
        state.counters["pandoc_refs_per_s"] = kReferences / theirs.seconds;
        // Pandoc's time over vl-format's: 12 s against 3 s gives 4, and a value above 1 means
        // vl-format was faster.
        state.counters["ratio"] = theirs.seconds / ours.seconds;
        vlbench::RecordRatio("10k reference list, processes", theirs.seconds / ours.seconds);
        vlbench::RecordPeaks("10k reference list, processes", ours.peakKb, theirs.peakKb);
    }
    if (!pandoc)
        std::fprintf(stderr, "pandoc is not installed: vl-format's rate alone\n");
    // With an error code, remove_all reports a failed cleanup there instead of throwing out of the
    // benchmark.
    std::error_code ec;
    fs::remove_all(dir, ec);
}
// One pass in each of three repetitions, so the files are written afresh and one ratio is recorded
// each time, giving the median three values.
BENCHMARK(BM_FormatProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
