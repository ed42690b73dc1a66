// Speed of the Huffman-compressed file (encode and decode, MB/s of source
// bytes) beside zlib's deflate and inflate on the same input.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "TCompressedFile.h"

namespace {

// About 1 MB of filter-like text: tags, words and line ends.
const std::vector<uint8_t> &Input() {
    // Built once, on the first call. Each benchmark here calls Input() before its timed loop, so
    // the generation stays out of the figures and all of them work on the same bytes.
    static const std::vector<uint8_t> data = [] {
        // The standard fixes the output of mt19937, so seed 1 gives the same text on every run.
        std::mt19937 rng(1);
        const char *words[] = {"Author", "Title",  "Journal", "{Line}",     "= [A-Z]+", "\\s*",     "Year",
                               "Pages",  "Volume", "Issue",   "\"TI  - \"", "(a|b)*",   "Keywords", "\r\n"};
        std::vector<uint8_t> d;
        // The size is tested before a whole word is added. The longest entry has 8 characters plus
        // the space, so the result is 1,048,576 to 1,048,584 bytes long.
        while (d.size() < (1u << 20)) {
            // The 14 must equal the number of entries in words; change both together.
            std::string w = words[rng() % 14];
            d.insert(d.end(), w.begin(), w.end());
            d.push_back(' ');
        }
        return d;
    }();
    return data;
}

std::string TempPath(const char *name) {
    // The process id keeps the files of simultaneous runs apart.
    return "/tmp/vl_bench_" + std::to_string(::getpid()) + "_" + name;
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &d) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(d.data(), 1, d.size(), f);
    std::fclose(f);
}

void EncodeTo(const std::string &out, const TCodeTable &codes, const TDecodeTree &tree) {
    const auto &in = Input();
    TCompressedFile f;
    int header;
    f.OpenForWrite(out.c_str(), 32767, codes, tree, &header);
    // Steps by the same 32767 that OpenForWrite was given. About 1 MB makes 32 full blocks
    // (1,048,544 bytes) and a short last one, which the min() cuts to what is left.
    for (size_t at = 0; at < in.size(); at += 32767) {
        int n = static_cast<int>(std::min<size_t>(32767, in.size() - at)), total, done;
        f.Encode(&total, in.data() + at, n, &done);
    }
    f.Close();
}

void BM_CompressedFileEncode(benchmark::State &state) {
    std::string raw = TempPath("raw"), out = TempPath("enc");
    WriteFile(raw, Input());
    TCodeTable codes;
    TDecodeTree tree;
    for (auto _ : state) {
        // Inside the loop on purpose of the measure: the encode rate includes building the tables
        // from the raw file as well as writing the output, while the zlib side works in memory
        // only.
        BuildCodeTables(raw.c_str(), codes, tree);
        EncodeTo(out, codes, tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size()));
    std::remove(raw.c_str());
    std::remove(out.c_str());
}
BENCHMARK(BM_CompressedFileEncode)->Unit(benchmark::kMillisecond);

void BM_CompressedFileDecode(benchmark::State &state) {
    std::string raw = TempPath("raw2"), out = TempPath("dec");
    WriteFile(raw, Input());
    TCodeTable codes;
    TDecodeTree tree;
    // Tables and encoded file are made once before the loop, so only opening and decoding are
    // timed.
    BuildCodeTables(raw.c_str(), codes, tree);
    EncodeTo(out, codes, tree);
    std::vector<uint8_t> buf(32767);
    for (auto _ : state) {
        TCompressedFile f;
        int pos, got = 0;
        f.OpenForRead(out.c_str(), static_cast<int>(state.range(0)), &pos);
        // The end shows only as a call that yields 0 bytes, so one extra call closes each pass.
        do {
            f.Decode(&pos, buf.data(), static_cast<int>(buf.size()), &got);
        } while (got > 0);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size()));
    std::remove(raw.c_str());
    std::remove(out.c_str());
}
// The filter engine reads with a 384-byte window; a large window for comparison.
BENCHMARK(BM_CompressedFileDecode)->Arg(384)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_ZlibDeflate(benchmark::State &state) {
    const auto &in = Input();
    // compressBound is the worst-case size, so compress2 cannot run out of room.
    std::vector<uint8_t> out(compressBound(in.size()));
    for (auto _ : state) {
        // len is the capacity on entry and the compressed size on return, so it must be set again
        // for each iteration.
        uLongf len = out.size();
        compress2(out.data(), &len, in.data(), in.size(), Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State &state) {
    const auto &in = Input();
    std::vector<uint8_t> packed(compressBound(in.size()));
    uLongf packedLen = packed.size();
    compress2(packed.data(), &packedLen, in.data(), in.size(), Z_DEFAULT_COMPRESSION);
    std::vector<uint8_t> out(in.size());
    for (auto _ : state) {
        uLongf len = out.size();
        uncompress(out.data(), &len, packed.data(), packedLen);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
