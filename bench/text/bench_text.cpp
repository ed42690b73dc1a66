// Throughput of styled text conversions: RTF to style codes and back (the
// database's field text handlers) and RTF to styled strings and back (the
// formatting engine's converter), in bytes of RTF per second.
#include <benchmark/benchmark.h>

#include <string>

#include "CSStrRTFConverter.h"
#include "DBMStrHandler.h"

namespace {

// A field-like text: words with bold, italic and superscript runs, a symbol
// letter and line breaks, repeated to the requested size.
std::string SampleCodes(size_t bytes) {
    const std::string piece =
        "The \2effect\4 of \20beta\21-blockers on heart rate\24\x32\31 in \5\1a\6 trials; "
        "see {refs} and C:\\data.\n";
    std::string s;
    while (s.size() < bytes)
        s += piece;
    return s;
}

void BM_CodesToRTF(benchmark::State &state) {
    DBMStrHandler h;
    std::string codes = SampleCodes(static_cast<size_t>(state.range(0)));
    std::string rtf;
    for (auto _ : state) {
        h.CodesToRTF(codes, rtf);
        benchmark::DoNotOptimize(rtf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}

void BM_RTFToCodes(benchmark::State &state) {
    DBMStrHandler h;
    std::string rtf;
    h.CodesToRTF(SampleCodes(static_cast<size_t>(state.range(0))), rtf);
    for (auto _ : state) {
        std::string s = rtf;
        h.RTFToCodes(s, 0);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}

void BM_RTFToStyledString(benchmark::State &state) {
    DBMStrHandler h;
    std::string rtf;
    h.CodesToRTF(SampleCodes(static_cast<size_t>(state.range(0))), rtf);
    CSStrRTFConverter conv;
    for (auto _ : state) {
        CStyledString out;
        conv.ParseToStyledString(out, rtf, 1);
        benchmark::DoNotOptimize(out.GetText().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}

void BM_StyledStringToRTF(benchmark::State &state) {
    DBMStrHandler h;
    std::string rtf;
    h.CodesToRTF(SampleCodes(static_cast<size_t>(state.range(0))), rtf);
    CSStrRTFConverter conv;
    CStyledString styled;
    conv.ParseToStyledString(styled, rtf, 1);
    std::string out;
    for (auto _ : state) {
        conv.WriteStyledString(out, styled);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

} // namespace

BENCHMARK(BM_CodesToRTF)->Arg(256)->Arg(64 << 10);
BENCHMARK(BM_RTFToCodes)->Arg(256)->Arg(64 << 10);
BENCHMARK(BM_RTFToStyledString)->Arg(256)->Arg(64 << 10);
BENCHMARK(BM_StyledStringToRTF)->Arg(256)->Arg(64 << 10);

BENCHMARK_MAIN();
