// The main of a benchmark program: runs the benchmarks the command line names, prints
// the median ratios against the peer, and gives the exit status (1 for an argument the
// library does not know, or where a comparison's two sides disagreed).
#pragma once

#include "BenchMedian.h"

#include <benchmark/benchmark.h>

namespace vlbench {

// Registers a benchmark each of whose `repetitions` is one whole run (a single
// iteration), timed in milliseconds; the caller adds its arguments.
inline benchmark::internal::Benchmark *RegisterRuns(const char *name, void (*fn)(benchmark::State &),
                                                    int repetitions) {
    return benchmark::RegisterBenchmark(name, fn)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->Unit(benchmark::kMillisecond);
}

// peer: the name the ratios are printed against; nullptr for a program without ratios.
inline int RunBenchmarks(int argc, char **argv, const char *peer) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (peer)
        PrintMedianRatios(peer);
    benchmark::Shutdown();
    return ExitStatus();
}

} // namespace vlbench
