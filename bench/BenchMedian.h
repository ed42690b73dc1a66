// The medians a comparison benchmark prints: each repetition records its ratio (this
// engine's rate ÷ the peer's rate, above 1: this engine is faster) under a name, and
// PrintMedianRatios prints the median of each name's ratios once the benchmarks have run,
// with the median peak memory of each side beside it where RecordPeaks noted them, and
// the program's wall time so far.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vlbench {

inline std::map<std::string, std::vector<double>> &Ratios() {
    static std::map<std::string, std::vector<double>> ratios;
    return ratios;
}

inline void RecordRatio(const std::string &name, double ratio) {
    Ratios()[name].push_back(ratio);
}

// The times of a comparison's two sides as counters under their names, and their ratio (the
// second's time ÷ the first's: above 1, the first is faster) as "ratio", 0 where the first
// took no time; the ratio.
inline double CountSides(benchmark::State &state, const char *firstName, double first, const char *secondName,
                         double second) {
    state.counters[firstName] = first;
    state.counters[secondName] = second;
    const double ratio = first > 0 ? second / first : 0;
    state.counters["ratio"] = ratio;
    return ratio;
}

// Comparisons whose two sides found different results: each is printed at once, and the
// program's exit status (ExitStatus) is then 1, so that a run that compared unlike results
// fails even where its figures are not read.
inline int &Disagreements() {
    static int count = 0;
    return count;
}
inline void NoteDisagreement(const std::string &what) {
    ++Disagreements();
    std::fprintf(stderr, "the two sides disagree: %s\n", what.c_str());
}
inline int ExitStatus() {
    return Disagreements() ? 1 : 0;
}
// The same, and the benchmark's run ends with `what` as its error.
inline void Disagree(benchmark::State &state, const std::string &what) {
    NoteDisagreement(what);
    state.SkipWithError(what.c_str());
}

// Peak resident memory (kB) of this engine's side and of the peer's, per repetition.
inline std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> &Peaks() {
    static std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> peaks;
    return peaks;
}

inline void RecordPeaks(const std::string &name, double nativeKb, double peerKb) {
    Peaks()[name].first.push_back(nativeKb);
    Peaks()[name].second.push_back(peerKb);
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program's start, taken when its statics are made.
inline const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

inline void PrintWallTime() {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - kProgramStart).count();
    std::printf("\nWall time: %.0f s (%.1f min)\n", s, s / 60);
    std::fflush(stdout);
}

inline void PrintMedianRatios(const char *peer) {
    if (Ratios().empty()) {
        PrintWallTime();
        return;
    }
    std::printf("\nMedian ratios (native rate / %s rate; above 1: native is faster):\n", peer);
    for (const auto &[name, values] : Ratios()) {
        std::printf("  %-54s %8.2f  (%zu repetitions)", name.c_str(), Median(values), values.size());
        auto peak = Peaks().find(name);
        if (peak != Peaks().end())
            std::printf("  peak MB native %.1f, %s %.1f", Median(peak->second.first) / 1024, peer,
                        Median(peak->second.second) / 1024);
        std::printf("\n");
    }
    PrintWallTime();
}

} // namespace vlbench
