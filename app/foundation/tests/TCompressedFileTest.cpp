// Tests of the Huffman-compressed file: tree rules, exact bytes, round trips
// through small and large windows, and rejection of damaged files.
#include "TCompressedFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CompressedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fDir = fs::temp_directory_path() / ("vl_cf_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(fDir);
    }
    void TearDown() override { fs::remove_all(fDir); }

    std::string Path(const char *name) const { return (fDir / name).string(); }

    static void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> ReadBytes(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // Compresses `source` the way the filter engine does: tables from the file,
    // then the file encoded in blocks of at most 32767 bytes.
    std::vector<uint8_t> Compress(const std::vector<uint8_t> &source, int bufferSize = 32767) {
        std::string raw = Path("raw"), packed = Path("packed");
        WriteBytes(raw, source);
        TCodeTable codes;
        TDecodeTree tree;
        EXPECT_TRUE(BuildCodeTables(raw.c_str(), codes, tree));
        TCompressedFile f;
        int header = 0;
        EXPECT_TRUE(f.OpenForWrite(packed.c_str(), bufferSize, codes, tree, &header));
        EXPECT_EQ(header, 4624);
        for (size_t at = 0; at < source.size();) {
            int n = static_cast<int>(std::min<size_t>(32767, source.size() - at));
            int total = 0, done = 0;
            f.Encode(&total, source.data() + at, n, &done);
            EXPECT_EQ(done, n);
            at += static_cast<size_t>(n);
        }
        EXPECT_TRUE(f.Close());
        return ReadBytes(packed);
    }

    // Decodes a whole file with the given window and chunk size.
    std::vector<uint8_t> Decompress(const std::string &path, int window, int chunk, bool *opened = nullptr) {
        TCompressedFile f;
        int pos = 0;
        std::vector<uint8_t> out;
        bool ok = f.OpenForRead(path.c_str(), window, &pos);
        if (opened)
            *opened = ok;
        if (!ok)
            return out;
        EXPECT_EQ(pos, 4624);
        std::vector<uint8_t> buf(static_cast<size_t>(chunk));
        for (;;) {
            int got = 0;
            f.Decode(&pos, buf.data(), chunk, &got);
            if (got <= 0)
                break;
            out.insert(out.end(), buf.begin(), buf.begin() + got);
        }
        return out;
    }

    static std::string CodeString(const TCodeTableEntry &e) {
        std::string s;
        for (int i = 0; i < e.fLength; ++i)
            s += ((e.fBits[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
        return s;
    }

    fs::path fDir;
};

TEST_F(CompressedFileTest, EmptySourceGivesHeaderOnly) {
    std::vector<uint8_t> bytes = Compress({});
    ASSERT_EQ(bytes.size(), 578u);
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x00);
    // A balanced tree numbered depth-first: the root's left child is node 1, whose
    // subtree holds the inner nodes 1 to 127, so its right child is node 128.
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 128);
    EXPECT_EQ(bytes[514] >> 6, 0); // root: both sides inner nodes
    // The two lowest bits of the last flag byte are always 0.
    EXPECT_EQ(bytes[577] & 3, 0);
    WriteBytes(Path("empty.cf"), bytes);
    EXPECT_TRUE(Decompress(Path("empty.cf"), 384, 100).empty());
}

TEST_F(CompressedFileTest, UniformCountsGiveEightBitIdentityCodes) {
    uint64_t zero[256] = {}, even[256];
    for (auto &c : even)
        c = 7;
    for (const uint64_t *counts : {zero, even}) {
        TCodeTable codes;
        TDecodeTree tree;
        BuildCodeTablesFromCounts(counts, codes, tree);
        EXPECT_EQ(CodeString(codes[65]), "01000001");
        for (int v = 0; v < 256; ++v) {
            ASSERT_EQ(codes[v].fLength, 8);
            EXPECT_EQ(codes[v].fBits[0], v);
        }
    }
}

TEST_F(CompressedFileTest, OneRepeatedByteGetsTheOneBitCode) {
    uint64_t counts[256] = {};
    counts['x'] = 1000;
    TCodeTable codes;
    TDecodeTree tree;
    BuildCodeTablesFromCounts(counts, codes, tree);
    EXPECT_EQ(CodeString(codes['x']), "1");
    for (int v = 0; v < 256; ++v)
        if (v != 'x') {
            EXPECT_TRUE(codes[v].fLength == 8 || codes[v].fLength == 9) << v;
        }
    // The root's right side is the leaf 'x'.
    EXPECT_TRUE(tree[0].fRight.fLeaf);
    EXPECT_EQ(tree[0].fRight.fValue, 'x');

    std::vector<uint8_t> bytes = Compress(std::vector<uint8_t>(20, 'x'));
    ASSERT_EQ(bytes.size(), 578u + 3);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 4624 + 20);
    EXPECT_EQ(bytes[578], 0xFF);
    EXPECT_EQ(bytes[579], 0xFF);
    EXPECT_EQ(bytes[580], 0xF0); // 4 bits used, the rest 0
}

TEST_F(CompressedFileTest, TreeImageRoundTrips) {
    uint64_t counts[256];
    std::mt19937 rng(7);
    for (auto &c : counts)
        c = rng() % 1000;
    TCodeTable codes;
    TDecodeTree tree, back;
    BuildCodeTablesFromCounts(counts, codes, tree);
    uint8_t image[574];
    EncodeTreeImage(tree, image);
    ASSERT_TRUE(DecodeTreeImage(image, back));
    for (int j = 0; j < 255; ++j) {
        EXPECT_EQ(back[j].fLeft.fLeaf, tree[j].fLeft.fLeaf);
        EXPECT_EQ(back[j].fLeft.fValue, tree[j].fLeft.fValue);
        EXPECT_EQ(back[j].fRight.fLeaf, tree[j].fRight.fLeaf);
        EXPECT_EQ(back[j].fRight.fValue, tree[j].fRight.fValue);
    }
}

TEST_F(CompressedFileTest, RoundTripsAcrossBufferAndWindowSizes) {
    std::mt19937 rng(42);
    std::vector<uint8_t> text;
    // Skewed bytes (long and short codes) with a stretch of random noise.
    for (int i = 0; i < 150000; ++i)
        text.push_back(static_cast<uint8_t>(i % 50000 < 1000 ? rng() : "etaoin shrdlu\n"[rng() % 14]));
    struct Case {
        int buffer, window, chunk;
    } cases[] = {{64, 64, 1},          {64, 384, 1000},          {32767, 384, 32767}, {1000, 16384, 777},
                 {32767, 16400, 5000}, {32767, 1048576, 100000}, {32767, 5000000, 3}};
    for (const Case &c : cases) {
        std::vector<uint8_t> packed = Compress(text, c.buffer);
        WriteBytes(Path("t.cf"), packed);
        EXPECT_EQ(Decompress(Path("t.cf"), c.window, c.chunk), text)
            << c.buffer << " " << c.window << " " << c.chunk;
    }
}

TEST_F(CompressedFileTest, DecodingStopsExactlyAtTheTotal) {
    std::vector<uint8_t> src = {'a', 'a', 'a', 'a', 'a'}; // 1-bit codes: 5 bits
    std::vector<uint8_t> packed = Compress(src);
    uint32_t total = packed[0] | packed[1] << 8 | packed[2] << 16;
    EXPECT_NE(total % 8, 0u); // a partly used last byte
    WriteBytes(Path("p.cf"), packed);
    TCompressedFile f;
    int pos = 0, got = 0;
    ASSERT_TRUE(f.OpenForRead(Path("p.cf").c_str(), 384, &pos));
    uint8_t out[16];
    f.Decode(&pos, out, 16, &got);
    EXPECT_EQ(got, 5);
    EXPECT_EQ(static_cast<uint32_t>(pos), total);
    f.Decode(&pos, out, 16, &got);
    EXPECT_EQ(got, 0);
}

TEST_F(CompressedFileTest, ClosedObjectAndBadArgumentsDoNothing) {
    TCompressedFile f;
    int pos = 4624, got = 5, total = 0;
    uint8_t buf[4] = {1, 2, 3, 4};
    f.Decode(&pos, buf, 4, &got);
    EXPECT_EQ(got, 0);
    f.Encode(&total, buf, 4, &got);
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.OpenForRead(Path("missing").c_str(), 384, &pos));
    EXPECT_EQ(f.LastError(), kCfCannotOpen);
    EXPECT_FALSE(
        f.OpenForWrite((fDir / "no" / "such" / "dir").c_str(), 100, TCodeTable{}, TDecodeTree{}, &pos));

    WriteBytes(Path("a.cf"), Compress({'a', 'b'}));
    ASSERT_TRUE(f.OpenForRead(Path("a.cf").c_str(), 384, &pos));
    pos = 100; // before the coded data
    f.Decode(&pos, buf, 4, &got);
    EXPECT_EQ(got, 0);
    pos = 4624;
    f.Decode(&pos, buf, 0, &got);
    EXPECT_EQ(got, 0);
}

// A full disk is reported, never taken for success.
TEST_F(CompressedFileTest, WriteFailuresAreReported) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    uint64_t counts[256] = {};
    TCodeTable codes;
    TDecodeTree tree;
    BuildCodeTablesFromCounts(counts, codes, tree);
    TCompressedFile f;
    int header = 0;
    ASSERT_TRUE(f.OpenForWrite("/dev/full", 1000, codes, tree, &header));
    std::vector<uint8_t> data(200000, 'z');
    int total = 0, done = 0, taken = 0;
    for (size_t at = 0; at < data.size(); at += 20000) {
        f.Encode(&total, data.data() + at, 20000, &done);
        taken += done;
    }
    EXPECT_FALSE(f.Close());
    EXPECT_EQ(f.LastError(), kCfIOError);
    EXPECT_LT(taken, 200000); // encoding stops once a write failed
}

// Each case damages a valid file and expects OpenForRead to refuse it.
TEST_F(CompressedFileTest, DamagedHeadersAreRejected) {
    const std::vector<uint8_t> good = Compress(std::vector<uint8_t>(300, 'q'));
    struct Case {
        const char *what;
        void (*damage)(std::vector<uint8_t> &);
        int error;
    } cases[] = {
        {"child index past 254", [](std::vector<uint8_t> &b) { b[4] = 255; }, kCfDamagedTree},
        {"loop to the root", [](std::vector<uint8_t> &b) { b[4] = 0; }, kCfDamagedTree},
        {"loop to an ancestor",
         [](std::vector<uint8_t> &b) {
             // node 1 is the root's left child; make node 1 point back to itself
             b[4 + 2 * 1] = 1;
             b[514] &= 0x0F; // node 1's flags: both inner
         },
         kCfDamagedTree},
        {"bit count past the end", [](std::vector<uint8_t> &b) { b[2] = 1; }, kCfBadBitCount},
        {"bit count below the header",
         [](std::vector<uint8_t> &b) {
             b[0] = 0;
             b[1] = 0;
         },
         kCfBadBitCount},
        {"truncated header", [](std::vector<uint8_t> &b) { b.resize(300); }, kCfBadBitCount},
        {"truncated data", [](std::vector<uint8_t> &b) { b.resize(b.size() - 10); }, kCfBadBitCount},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        WriteBytes(Path("bad.cf"), bad);
        TCompressedFile f;
        int pos = 0;
        EXPECT_FALSE(f.OpenForRead(Path("bad.cf").c_str(), 384, &pos)) << c.what;
        EXPECT_EQ(f.LastError(), c.error) << c.what;
        EXPECT_FALSE(f.IsOpen());
    }
}

// Random and mutated files: each either fails to open or decodes to an end
// without reading past its data (run under the sanitizer build to see reads).
TEST_F(CompressedFileTest, FuzzedFilesNeverHangOrOverrun) {
    std::mt19937 rng(2024);
    std::vector<uint8_t> text;
    for (int i = 0; i < 3000; ++i)
        text.push_back(static_cast<uint8_t>("abcdefgh ij\n"[rng() % 12]));
    const std::vector<uint8_t> good = Compress(text);
    int opened = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bytes;
        if (round % 4 == 0) {
            bytes.resize(rng() % 2000);
            for (auto &b : bytes)
                b = static_cast<uint8_t>(rng());
        } else {
            bytes = good;
            int flips = 1 + static_cast<int>(rng() % 8);
            for (int k = 0; k < flips; ++k)
                bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            if (round % 7 == 0)
                bytes.resize(rng() % bytes.size());
        }
        WriteBytes(Path("fuzz.cf"), bytes);
        bool ok = false;
        std::vector<uint8_t> out = Decompress(Path("fuzz.cf"), 64 + static_cast<int>(rng() % 500), 97, &ok);
        opened += ok;
        // Every decoded byte costs at least one bit of the file.
        EXPECT_LE(out.size(), bytes.size() * 8);
    }
    EXPECT_GT(opened, 0); // flips in the coded data still open
}

} // namespace
