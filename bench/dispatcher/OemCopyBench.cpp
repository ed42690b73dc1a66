// The OEM copy of a tagged file (the dispatcher's table copy from the program's code page
// to the OEM code page) against iconv(1) converting the same 50 MB file. Each side runs in
// a process of its own; the two outputs are compared byte for byte, and a run whose
// outputs differ fails.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchFolder.h"
#include "BenchProcess.h"
#include "PombixVl7.h"

namespace {

constexpr size_t kFileBytes = 50u << 20;

// Tagged references in the program's code page, with the accented letters and signs the
// OEM code page also holds (so that both sides convert every byte).
std::string TaggedFile(const vlbench::ScratchFolder &folder) {
    const std::string p = folder.Path() + "/tagged.txt";
    {
        std::ofstream out(p, std::ios::binary);
        const std::string ref =
            "TY  - JOUR\r\nA1  - M\xFCller, J\xFCrgen\r\nA1  - Ib\xE1\xF1\x65z, Jos\xE9\r\n"
            "T1  - Stra\xDF\x65nbahn and caf\xE9 culture at 20\xB0\x43, \xA3 5 a cup\r\n"
            "JF  - Journal of Tests\r\nY1  - 2001\r\nER  - \r\n\r\n";
        for (size_t n = 0; n < kFileBytes; n += ref.size())
            out << ref;
    }
    return p;
}

void BM_OemCopy(benchmark::State &state) {
    vlbench::ScratchFolder folder("oemcopy");
    const std::string file = TaggedFile(folder);
    const std::string ours = folder.Path() + "/ours.txt", theirs = folder.Path() + "/iconv.txt";
    vlbench::SideResult mine, peer;
    for (auto _ : state) {
        mine = vlbench::InChild([&]() -> long {
            const std::string copy = pombix::CopyToOemCodePage(file);
            if (copy.empty())
                return -1;
            std::filesystem::rename(copy, ours);
            return long(std::filesystem::file_size(ours));
        });
        peer = vlbench::RunProgram({"iconv", "-c", "-f", "CP1252", "-t", "CP437", file}, theirs);
        state.SetIterationTime(mine.seconds);
    }
    if (!mine.ok || !peer.ok) {
        state.SkipWithError("a side failed");
        return;
    }
    if (vlbench::ReadWholeFile(ours) != vlbench::ReadWholeFile(theirs)) {
        state.SkipWithError("the outputs differ");
        return;
    }
    state.counters["MB"] = double(std::filesystem::file_size(file)) / (1 << 20);
    state.counters["ours_s"] = mine.seconds;
    state.counters["iconv_s"] = peer.seconds;
    state.counters["ours_peak_kb"] = mine.peakKb;
    state.counters["iconv_peak_kb"] = peer.peakKb;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(file)));
}

BENCHMARK(BM_OemCopy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
