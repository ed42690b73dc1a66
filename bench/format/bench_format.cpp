// Format streams: 100,000 references' worth of pieces written to RTF and to HTML
// (bytes per second of output), and laid out into pages through the page cache,
// whose resident memory must stay flat however many pages it holds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "BenchMain.h"
#include "CHTMLStream.h"
#include "CPageCache.h"
#include "CRTFStream.h"
#include "CSSFormat.h"

namespace {

constexpr int kReferences = 100000;

// One reference as a formatter writes it: number, authors, year, title, journal.
void WriteReference(CSSFormat &f, CFormatStream &s, int n) {
    static const CStyleRun bold = [] {
        CStyleRun r;
        r.Set(kStyleBold, 0, "", 0);
        return r;
    }();
    static const CStyleRun italic = [] {
        CStyleRun r;
        r.Set(kStyleItalic, 0, "", 0);
        return r;
    }();
    s.Write("\t");
    s.Write(std::to_string(n) + ".\t");
    f.SetText(CStyledString("M\xfcller, Hans; Smith, John A., Jr."), &bold);
    f.Append(CStyledString(" (1998). "));
    f.SetText(CStyledString("A study of caf\xe9 culture & <other> things in http://example.org/x"), nullptr);
    f.Append(CStyledString(". "));
    f.SetText(CStyledString("Journal of Reference Studies"), &italic);
    f.Append(CStyledString(", 12(3), 145-167."));
    f.Flush();
    s.Write("\r");
}

template <class Stream> void RunStream(benchmark::State &state) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        out.reserve(64 << 20);
        Stream s;
        s.SetBuffer(&out);
        CSSFormat f(&s);
        s.BeginDocument();
        s.BeginBody();
        for (int i = 1; i <= kReferences; ++i)
            WriteReference(f, s, i);
        s.EndBody();
        s.EndDocument();
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["references/s"] = benchmark::Counter(static_cast<double>(kReferences) * state.iterations(),
                                                        benchmark::Counter::kIsRate);
}

void BM_RTFStream(benchmark::State &state) {
    RunStream<CRTFStream>(state);
}
BENCHMARK(BM_RTFStream)->Unit(benchmark::kMillisecond);

void BM_HTMLStream(benchmark::State &state) {
    RunStream<CHTMLStream>(state);
}
BENCHMARK(BM_HTMLStream)->Unit(benchmark::kMillisecond);

long MaxRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Lays out `references` paragraphs; the counters show the pages made and the
// growth of the peak resident memory, which stays flat from 10,000 to 100,000.
void BM_PageCache(benchmark::State &state) {
    const int references = static_cast<int>(state.range(0));
    CStyledString text("M\xfcller, Hans; Smith, John A., Jr. (1998). A study of caf\xe9 culture and other "
                       "things. Journal of Reference Studies, 12(3), 145-167.\r");
    int pages = 0;
    long before = MaxRssKb();
    for (auto _ : state) {
        CDC dc(CDC::Printer);
        CTwipsDC twips(dc);
        CPageCache cache;
        cache.Begin(&twips, CTwipsRect{0, 0, 8640, 12960});
        CStreamParaFormat para;
        for (int i = 0; i < references; ++i)
            cache.AddText(text, para);
        cache.FinishDocument();
        pages = cache.GetPageCount();
        cache.End();
    }
    state.counters["pages"] = pages;
    state.counters["rss_growth_kb"] = static_cast<double>(MaxRssKb() - before);
    state.counters["references/s"] =
        benchmark::Counter(static_cast<double>(references) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PageCache)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    return vlbench::RunBenchmarks(argc, argv, "pandoc");
}
