// The medians a comparison benchmark prints: each repetition records its ratio (this
// engine's rate ÷ the peer's rate, above 1: this engine is faster) under a name, and
// PrintMedianRatios prints the median of each name's ratios once the benchmarks have run.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vlbench {

inline std::map<std::string, std::vector<double>> &Ratios() {
    static std::map<std::string, std::vector<double>> ratios;
    return ratios;
}

inline void RecordRatio(const std::string &name, double ratio) {
    Ratios()[name].push_back(ratio);
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void PrintMedianRatios(const char *peer) {
    if (Ratios().empty())
        return;
    std::printf("\nMedian ratios (native rate / %s rate; above 1: native is faster):\n", peer);
    for (const auto &[name, values] : Ratios())
        std::printf("  %-28s %8.2f  (%zu repetitions)\n", name.c_str(), Median(values), values.size());
}

} // namespace vlbench
