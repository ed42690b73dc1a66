// Tests of UTF-8 input: how the file and text sources decide that an input is
// UTF-8, what its characters become in Windows-1252, windows and searches over
// converted text, and imports of UTF-8 files with the count of characters
// that had to become "?" in the log.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CapParse.h"
#include "CapShippedFilters.h"
#include "CapSource.h"
#include "ImportTestEnv.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

using namespace importtest;

namespace {

// The byte-order mark in UTF-8. It marks an input as UTF-8 and is not part of the converted text,
// so an input of nothing else has size 0.
const std::string kBom = "\xEF\xBB\xBF";

// The whole input as the engine reads it, window by window.
std::string ReadAll(CCapSourceData &source) {
    std::string out;
    // Positions count converted characters, and each window starts where the last one ended. An
    // empty source skips the loop and gives an empty string.
    for (int pos = 0; pos < source.GetSize(); pos = source.WindowEnd()) {
        source.Reload(pos);
        // A window that starts elsewhere or holds nothing would repeat text or keep the loop from
        // ending. Stopping leaves the result short, so the caller's comparison fails instead.
        if (source.WindowOffset() != pos || source.Length() == 0)
            break;
        out.append(reinterpret_cast<const char *>(source.Data()), static_cast<size_t>(source.Length()));
    }
    return out;
}

class Utf8Input : public ImportEnv {};

TEST_F(Utf8Input, SamplesThroughTheFileAndTextSources) {
    // Longer than one window of 32,766 characters, the size seen in the display test below, so
    // what follows these letters lies outside the first window.
    const std::string a40k(40000, 'a');
    struct Case {
        const char *what;
        // A letter from a to f straight after a hex escape would be read as part of it, which is
        // why some samples join "b" on as a separate string.
        std::string input;
        // The decision holds for the whole input. In a short input one broken sequence outweighs a
        // good one beside it, but a stray byte 40,000 letters after a good sequence changes
        // nothing and passes through as it is.
        bool utf8;
        std::string expected;
        // Counts characters, not bytes: the four-byte emoji becomes one "?". In that sample the
        // omega, the emoji and the Chinese character are replaced, while the trademark sign has a
        // place at 0x99, which makes 3.
        int replaced;
    } cases[] = {
        {"byte-order mark, plain text", kBom + "TI  - plain", true, "TI  - plain", 0},
        {"byte-order mark and letters", kBom + "AU  - M\xC3\xBCller", true, "AU  - M\xFCller", 0},
        {"no mark, multi-byte letters", "AU  - Fran\xC3\xA7ois, \xE2\x82\xAC 5 \xE2\x80\x94 x", true,
         "AU  - Fran\xE7ois, \x80 5 \x97 x", 0},
        {"characters Windows-1252 cannot hold", "T\xCE\xA9 \xF0\x9F\x98\x80 \xE2\x84\xA2 \xE4\xB8\xAD", true,
         "T? ? \x99 ?", 3},
        {"Windows-1252 bytes pass unchanged", "AU  - M\xFCller caf\xE9 \x93q\x94", false,
         "AU  - M\xFCller caf\xE9 \x93q\x94", 0},
        {"plain ASCII passes unchanged", "TI  - plain\r\n", false, "TI  - plain\r\n", 0},
        {"overlong form is not UTF-8", "a\xC0\xAF b \xC3\xA9", false, "a\xC0\xAF b \xC3\xA9", 0},
        {"encoded surrogate is not UTF-8", "a\xED\xA0\x80 \xC3\xA9", false, "a\xED\xA0\x80 \xC3\xA9", 0},
        {"sequence cut by the end is not UTF-8", "abc \xC3\xA9 \xC3", false, "abc \xC3\xA9 \xC3", 0},
        {"ASCII first window, letters later", a40k + "\xC3\xA9", true, a40k + "\xE9", 0},
        {"UTF-8 first, a stray Windows-1252 byte later", "\xC3\xA9" + a40k + "\xE9!", true,
         "\xE9" + a40k + "\xE9!", 0},
        {"Windows-1252 first, UTF-8 look-alike later", "\xE9" + a40k + "\xC3\xA9", false,
         "\xE9" + a40k + "\xC3\xA9", 0},
        {"sequence across the first window's end", std::string(32765, 'a') + "\xC3\xA9" + "b", true,
         std::string(32765, 'a') + "\xE9" + "b", 0},
        {"sequence across a read chunk", std::string(65535, 'a') + "\xE2\x82\xAC" + "b", true,
         std::string(65535, 'a') + "\x80" + "b", 0},
        {"only a byte-order mark", kBom, true, "", 0},
    };
    for (const Case &c : cases) {
        CCapSourceBuffer text;
        // The text is passed without a length, so no sample may contain a zero byte.
        ASSERT_EQ(text.Open(c.input.c_str()), 0) << c.what;
        EXPECT_EQ(text.IsUtf8(), c.utf8) << c.what;
        // The size is that of the converted text, which is smaller than the raw input whenever a
        // multi-byte character was converted.
        EXPECT_EQ(text.GetSize(), static_cast<int>(c.expected.size())) << c.what;
        EXPECT_EQ(ReadAll(text), c.expected) << c.what;
        EXPECT_EQ(text.CountReplaced(0, text.GetSize()), c.replaced) << c.what;

        // The same bytes must give the same results from a file. The file object ends with each
        // pass of the loop, before the next sample overwrites in.txt.
        WriteFile(Path("in.txt"), c.input);
        CCapSourceFile file;
        ASSERT_EQ(file.Open(Path("in.txt")), 0) << c.what;
        EXPECT_EQ(file.IsUtf8(), c.utf8) << c.what;
        EXPECT_EQ(ReadAll(file), c.expected) << c.what;
        EXPECT_EQ(file.CountReplaced(0, file.GetSize()), c.replaced) << c.what;
    }
}

TEST_F(Utf8Input, ConvertedWindowsKeepTheirEdges) {
    // 1,000 two-byte letters first, so that raw and converted positions part;
    // then a separator whose line break ends the first window, whose Ü is its
    // last byte and whose T is the second window's first.
    std::string raw;
    for (int i = 0; i < 1000; ++i)
        raw += "\xC3\xA9";
    // With the 1,000 letters this makes kMaxWindow - 3 characters. The line break and the Ü fill
    // the last three places of the window, and the T falls at position kMaxWindow.
    raw += std::string(CCapSourceData::kMaxWindow - 1000 - 3, 'x');
    raw += "\r\n\xC3\x9CT  - AB \xCE\xA9\r\n";
    WriteFile(Path("edge.txt"), raw);
    CCapSourceFile src;
    ASSERT_EQ(src.Open(Path("edge.txt")), 0);
    ASSERT_TRUE(src.IsUtf8());
    // Open has already loaded the first window. Its length is in converted characters; the raw
    // bytes behind it are 1,001 more, one for each two-byte letter.
    EXPECT_EQ(src.Length(), CCapSourceData::kMaxWindow);
    EXPECT_EQ(src.Data()[0], 0xE9);
    EXPECT_EQ(src.Data()[CCapSourceData::kMaxWindow - 1], 0xDC);
    CCapCharRun sep;
    sep.SetLiteral("\r\xDCT  -");
    int len;
    // The match starts in the first window and ends in the second, so the search must not stop at
    // the edge.
    EXPECT_EQ(src.FindPattern(0, -1, sep, &len), CCapSourceData::kMaxWindow - 3);
    // The pattern has six characters, but its "\r" takes in the whole line break, so the match
    // covers CR, LF, Ü, T, two blanks and the hyphen.
    EXPECT_EQ(len, 7);
    CCapBuffer pat;
    // Searches see converted text, so the omega is found as "?".
    pat.Assign("T  - AB ?");
    EXPECT_EQ(src.FindText(100, -1, pat, &len), CCapSourceData::kMaxWindow);
    // The "?" of the omega is counted where it lies, and nowhere else.
    EXPECT_EQ(src.CountReplaced(0, CCapSourceData::kMaxWindow), 0);
    EXPECT_EQ(src.CountReplaced(CCapSourceData::kMaxWindow, src.GetSize()), 1);
    EXPECT_EQ(src.CountReplaced(5000, src.GetSize()), 1);
    // The input ends in "?", CR, LF, which puts the "?" at size - 3. The start of a range is
    // included and its end is not, so this range counts it and the next two do not.
    EXPECT_EQ(src.CountReplaced(src.GetSize() - 3, src.GetSize()), 1);
    EXPECT_EQ(src.CountReplaced(src.GetSize() - 2, src.GetSize()), 0);
    EXPECT_EQ(src.CountReplaced(0, src.GetSize() - 3), 0);
}

TEST_F(Utf8Input, RandomWindowsOfLongInputsMatchTheirCharacters) {
    // Pieces with the byte each becomes; a stray Windows-1252 byte never
    // precedes a continuation byte here, so each piece reads on its own.
    const struct {
        std::string raw;
        char converted;
    } pieces[] = {
        {"a", 'a'},           {"\n", '\n'},
        {"\xC3\xA9", '\xE9'}, {"\xE2\x82\xAC", '\x80'},
        {"\xCE\xA9", '?'},    {"\xF0\x9F\x98\x80", '?'},
        {"\xE9", '\xE9'},     {"\xC5\x93", '\x9C'},
    };
    // The fixed seed gives the same inputs in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 3; ++round) {
        // The mark settles that the input is UTF-8. Without it a stray 0xE9 among the first pieces
        // could turn the decision the other way.
        std::string raw = kBom, expected;
        int count = 150000 + static_cast<int>(rng() % 100000); // more blocks than are kept
        for (int i = 0; i < count; ++i) {
            const auto &piece = pieces[rng() % std::size(pieces)];
            raw += piece.raw;
            // Each piece adds exactly one character, so the converted size equals count and a
            // position is simply an index into expected.
            expected += piece.converted;
        }
        CCapSourceBuffer src;
        ASSERT_EQ(src.Open(raw.c_str()), 0);
        ASSERT_EQ(src.GetSize(), count);
        for (int probe = 0; probe < 60; ++probe) {
            // Probes jump forward and back at random, so text converted earlier and since dropped
            // has to be converted again with the same result.
            int pos = static_cast<int>(rng() % static_cast<unsigned>(count));
            src.Reload(pos);
            ASSERT_EQ(src.WindowOffset(), pos);
            ASSERT_EQ(
                std::string(reinterpret_cast<const char *>(src.Data()), static_cast<size_t>(src.Length())),
                expected.substr(static_cast<size_t>(pos), static_cast<size_t>(src.Length())))
                << "window at " << pos;
            // This may lie past the end of the input. CountReplaced gets it as it is and must stop
            // at the end by itself; only the expected count uses the clipped value.
            int to = pos + static_cast<int>(rng() % 20000);
            size_t end = std::min<size_t>(static_cast<size_t>(to), expected.size());
            // None of the pieces is a real question mark, so every "?" in expected stands for a
            // replaced character.
            EXPECT_EQ(src.CountReplaced(pos, to),
                      std::count(expected.begin() + pos, expected.begin() + static_cast<long>(end), '?'))
                << pos << ".." << to;
        }
    }
}

TEST_F(Utf8Input, LongUtf8InputIsShownInWholeWindows) {
    CCapService filter;
    filter.AddDatabase(); // no separator: the whole input is one reference
    std::string raw;
    for (int i = 0; i < 100000; ++i)
        raw += "\xC3\xA9";
    WriteFile(Path("big.txt"), raw);

    class Pieces : public CCapDisplay {
    public:
        void ShowReferenceText(const char *text, int length, int continued) override {
            lengths.push_back(length);
            // Once one window holds anything but the converted letter, the flag stays false. A
            // letter split between two windows would show up here.
            allLetters = allLetters && std::string(text, static_cast<size_t>(length)) ==
                                           std::string(static_cast<size_t>(length), '\xE9');
        }
        std::vector<int> lengths;
        bool allLetters = true;
    } display;
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    parse.SetDisplay(&display);
    EXPECT_EQ(parse.ImportFile(Path("big.txt"), &filter, &db), 0);
    // The 200,000 raw bytes are 100,000 characters: three full windows make 98,298 and the last
    // holds the other 1,702. Windows measured in raw bytes would give about twice as many.
    EXPECT_EQ(display.lengths, (std::vector<int>{32766, 32766, 32766, 1702}));
    EXPECT_TRUE(display.allLetters);
}

TEST_F(Utf8Input, MedlineFileInUtf8) {
    CCapService filter;
    BuildMedlineFilter(filter);
    LoggedImport<> run;
    auto &[db, log, parse] = run;
    ASSERT_EQ(parse.ImportFile(TestData("utf8.medline"), &filter, &db), 0);
    ASSERT_EQ(db.References().size(), 2u);
    EXPECT_EQ(db.FieldText(0, 18), "33333333");
    // Both Greek letters of the title become "?", and these are the 2 characters the log reports.
    // The é has a place in Windows-1252 and is not counted.
    EXPECT_EQ(db.FieldText(0, 3), "?-Synuclein and caf\xE9 ?-blockers");
    EXPECT_EQ(db.FieldText(0, 4), "M\xFCller,H.J.; \xC5str\xF6m,K.");
    EXPECT_EQ(db.FieldText(0, 11), "Br\xFCn Med");
    EXPECT_EQ(db.FieldText(0, 5), "2004///F\xE9v");
    EXPECT_EQ(db.FieldText(0, 7), "\xC6sthetics");
    EXPECT_EQ(db.FieldText(0, 10), "109");
    // The dash is converted to 0x96 and the ï to 0xEF, so this title loses nothing.
    EXPECT_EQ(db.FieldText(1, 3), "Na\xEFve models \x96 a review");
    std::string text = ReadFile(CCapLogFile::GetPath());
    // The count is given per reference, under that reference's own heading.
    EXPECT_NE(text.find("\r\nReference # 1\r\n2 character(s) that the Windows-1252 code page cannot hold "
                        "were imported as \"?\".\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Reference # 2"), std::string::npos) << "nothing was replaced in the second";
}

} // namespace
