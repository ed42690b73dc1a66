// Random and mutation tests of the two readers of outside input: the filter
// file reader (damaged raw streams and damaged compressed files) and the parse
// engine (random tagged text through shipped and damaged filters). Every run
// must end with success or an import status, never a crash; the sanitizer
// build runs them too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "CapParse.h"
#include "CapShippedFilters.h"
#include "CapStatus.h"
#include "ImportTestEnv.h"
#include "TCompressedFile.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

using namespace importtest;

namespace {

// Tells whether a result is one the import may give: 0 for success, 6001 to 6083 inclusive, or the
// undecodable-text code, which is tested by name. It accepts whichever status comes back, so the
// tests that call it check that a run ends in an orderly way, not which error it picked.
bool IsStatus(int rc) {
    return rc == 0 || (rc >= 6001 && rc <= 6083) || rc == kCapTextFileUndecodable;
}

// Rounds of each test; VL_FUZZ_SCALE multiplies them for a long run by hand.
int Rounds(int n) {
    const char *scale = std::getenv("VL_FUZZ_SCALE");
    int k = scale ? std::atoi(scale) : 1;
    // A scale that is zero, negative or no number (atoi gives 0) counts as 1, so a loop never
    // shrinks to nothing: with Rounds(600), "10" gives 6000 and "abc" gives 600.
    return n * (k > 0 ? k : 1);
}

// Works on its own copy, so callers can damage the same original again each round. The one to six
// edits build on each other.
std::string Mutate(std::string s, std::mt19937 &rng) {
    int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
        // An earlier cut or erase can leave nothing, and rng() % 0 would be undefined, so one
        // random byte is put back and that edit is used up.
        if (s.empty()) {
            s.push_back(static_cast<char>(rng()));
            continue;
        }
        size_t at = rng() % s.size();
        switch (rng() % 6) {
        case 0: // flip a byte
            s[at] = static_cast<char>(rng());
            break;
        case 1: // cut
            s.resize(at);
            break;
        case 2: // insert bytes
            s.insert(at, std::string(1 + rng() % 8, static_cast<char>(rng())));
            break;
        case 3: // a large or negative 16-bit count
            // Writes 0x7FFF or a value from 0x8000 to 0xFFFF, low byte first, so 0x7FFF becomes FF
            // 7F. It needs two bytes; at the last byte the edit does nothing.
            if (at + 1 < s.size()) {
                uint16_t v = (rng() % 2) ? 0x7FFF : static_cast<uint16_t>(0x8000 + rng() % 0x8000);
                s[at] = static_cast<char>(v & 0xFF);
                s[at + 1] = static_cast<char>(v >> 8);
            }
            break;
        case 4: // drop a span
            // erase stops at the end of the string, so a span of up to 31 bytes may reach past it.
            s.erase(at, rng() % 32);
            break;
        default: // a NUL
            s[at] = 0;
            break;
        }
    }
    return s;
}

class Fuzz : public ImportEnv {};

TEST_F(Fuzz, FilterReaderRefusesDamagedStreams) {
    ASSERT_EQ(WriteShippedFilters(Path("")), 0);
    // The streams are damaged after decoding and then compressed again, so the damage gets through
    // decompression to the code that reads the filter's fields.
    std::string raws[] = {RawStream(Path(kVuzFilterFile)), RawStream(Path(kMedlineFilterFile))};
    // The fixed seed repeats the same rounds on every run, so the round number in a failure
    // message is enough to find the input again.
    std::mt19937 rng(1234);
    for (int i = 0; i < Rounds(600); ++i) {
        std::string raw = Mutate(raws[i % 2], rng);
        WriteFile(Path("tmp/raw"), raw);
        ASSERT_EQ(CompressFilterFile(Path("tmp/raw"), Path("f.cap")), 0);
        CCapService s;
        int rc = s.Load(Path("f.cap"));
        EXPECT_TRUE(IsStatus(rc)) << i << " " << rc;
        if (rc != 0) {
            // A load that fails halfway must not leave databases behind in the service.
            EXPECT_EQ(s.DatabaseCount(), 0);
        }
    }
}

TEST_F(Fuzz, FilterReaderRefusesDamagedCompressedFiles) {
    ASSERT_EQ(WriteShippedFilters(Path("")), 0);
    std::string file = ReadFile(Path(kVuzFilterFile));
    std::mt19937 rng(99);
    // Here the edits hit the compressed bytes themselves, so the decoder meets damaged input too.
    for (int i = 0; i < Rounds(600); ++i) {
        WriteFile(Path("c.cap"), Mutate(file, rng));
        CCapService s;
        int rc = s.Load(Path("c.cap"));
        EXPECT_TRUE(IsStatus(rc)) << i << " " << rc;
    }
}

std::string RandomTaggedText(std::mt19937 &rng) {
    // The pieces are std::string rather than char pointers so that those holding a NUL keep their
    // full length when appended.
    static const std::string pieces[] = {
        "TY  - JOUR",
        "TY  - BOOK",
        "ER  - ",
        "AU  - Smith, J.",
        "A1  - Doe JR",
        "PY  - 98",
        "Y1  - 2001/13/45/x",
        "SP  - 12-3",
        "EP  - 9",
        "KW  - a;b;;c",
        "JF  - Journal",
        "JO  - J.",
        "RP  - ON REQUEST (1/2/3)",
        "PMID- 1",
        "DP  - 2001 Jan",
        "PG  - 1-",
        "AU  - X",
        "TA  - N Engl",
        "JT  - New",
        "MH  - a/b",
        "AID - x [doi]",
        "AID - y [pii]",
        "N2  - ",
        "  continued",
        "\r\n",
        "\n",
        "\r",
        std::string("\r\0", 2),
        std::string("\0", 1),
        "\xFF\xFE",
        "-",
        ";",
        ",",
        "  ",
        "'",
        "'9",
        "{\\rtf1 x}",
    };
    std::string text;
    int n = static_cast<int>(rng() % 120);
    for (int i = 0; i < n; ++i) {
        if (rng() % 10 == 0)
            text += std::string(rng() % 300, static_cast<char>('a' + rng() % 26));
        else
            text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        // Only about one piece in three is followed by a line break, so tags also land in the
        // middle of a line.
        if (rng() % 3 == 0)
            text += "\r\n";
    }
    return text;
}

TEST_F(Fuzz, ParseEngineSurvivesRandomInput) {
    CCapService vuz, medline;
    BuildVuzFilter(vuz);
    BuildMedlineFilter(medline);
    std::mt19937 rng(4321);
    for (int i = 0; i < Rounds(400); ++i) {
        WriteFile(Path("in.txt"), RandomTaggedText(rng));
        CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
        db.keepReferences = false;
        CCapLogFile log;
        CCapParse parse;
        parse.SetLog(&log);
        // Every third round imports a range only. As the filter alternates every second round,
        // both filters are run with and without a range.
        if (i % 3 == 0)
            parse.SetRange(true, 2, 5);
        parse.fNumericRefIDs = i % 2;
        int rc = parse.ImportFile(Path("in.txt"), i % 2 ? &vuz : &medline, &db);
        EXPECT_TRUE(IsStatus(rc)) << i << " " << rc;
    }
}

TEST_F(Fuzz, ParseEngineWithDamagedFilters) {
    ASSERT_EQ(WriteShippedFilters(Path("")), 0);
    std::string raw = RawStream(Path(kVuzFilterFile));
    std::mt19937 rng(777);
    int loaded = 0;
    // Many damaged filters may be refused, so the loop ends at 150 loaded ones or 800 tries,
    // whichever comes first; both limits grow with the scale.
    for (int i = 0; i < Rounds(800) && loaded < Rounds(150); ++i) {
        WriteFile(Path("tmp/raw"), Mutate(raw, rng));
        ASSERT_EQ(CompressFilterFile(Path("tmp/raw"), Path("f.cap")), 0);
        CCapService filter;
        if (filter.Load(Path("f.cap")) != 0)
            continue;
        ++loaded;
        WriteFile(Path("in.txt"), RandomTaggedText(rng));
        CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
        db.keepReferences = false;
        CCapParse parse;
        int rc = parse.ImportFile(Path("in.txt"), &filter, &db);
        EXPECT_TRUE(IsStatus(rc)) << i << " " << rc;
    }
    // Without this the test would pass even if every damaged filter were refused and the parse
    // engine never ran.
    EXPECT_GT(loaded, 0);
}

} // namespace
