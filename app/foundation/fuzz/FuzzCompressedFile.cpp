// libFuzzer target for the compressed-file reader. The file is a valid header
// (the 8-bit identity tree, a total covering the rest) with the first bytes of
// the input XORed over it, followed by the rest of the input as coded data, so
// that the fuzzer explores damaged trees and bit counts near valid ones. Every
// input must open cleanly or be refused, and decode to an end.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TCompressedFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = "/tmp/vl_fuzz_cf_" + std::to_string(::getpid());
    const size_t headerPart = std::min<size_t>(size, kCompressedHeaderBytes);
    std::vector<uint8_t> file(kCompressedHeaderBytes, 0);
    uint64_t counts[256] = {};
    TCodeTable codes;
    TDecodeTree tree;
    BuildCodeTablesFromCounts(counts, codes, tree);
    EncodeTreeImage(tree, file.data() + 4);
    const uint32_t total = static_cast<uint32_t>(kCompressedHeaderBits + 8 * (size - headerPart));
    for (int i = 0; i < 4; ++i)
        file[static_cast<size_t>(i)] = static_cast<uint8_t>(total >> (8 * i));
    for (size_t i = 0; i < headerPart; ++i)
        file[i] ^= data[i];
    file.insert(file.end(), data + headerPart, data + size);

    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    TCompressedFile cf;
    int pos = 0;
    if (cf.OpenForRead(path.c_str(), 64 + static_cast<int>(size % 1000), &pos)) {
        uint8_t out[97];
        int got = 0;
        do {
            cf.Decode(&pos, out, sizeof out, &got);
        } while (got > 0);
    }
    return 0;
}
