// Strategy files: the current format byte for byte, the older format with its connector
// and field conversions, file naming, and rejection of damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "CRTEStrategiesLow.h"

namespace {

// Saves, loads, lists, deletes and decodes strategy files, checking bytes on disk as well as what
// comes back. The fixture gives every test an empty scratch folder and points one
// CRTEStrategiesLow at it. Tests fill the folder through SaveStrategy or put raw bytes there with
// Write. A file written behind the object's back enters its listing at the next SetFolder, so the
// order of those two calls decides what a test proves. OldFile builds older-format bytes,
// including deliberately wrong ones.
class StrategyFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template must be a writable
        // string.
        std::string templ = (std::filesystem::temp_directory_path() / "prm-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        // The trailing slash lets paths be built by plain concatenation, as in fDir + file.
        fDir = templ + "/";
        ASSERT_TRUE(fStrategies.SetFolder(fDir));
    }
    void TearDown() override { std::filesystem::remove_all(fDir); }
    void Write(const std::string &file, const std::vector<uint8_t> &bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk when Write returns.
        std::ofstream(fDir + file, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<uint8_t> Read(const std::string &path) {
        // A file that can't be opened reads as an empty vector, so a wrong path shows up as a
        // failed comparison.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // An older-format file of the given lines (connector, field code, text).
    static std::vector<uint8_t>
    OldFile(uint8_t kind, const std::vector<std::tuple<int, int, std::string>> &lines, int count = -1) {
        // A 24-byte header and 319 bytes per line, so three lines take 981 bytes. The zero fill
        // also ends every text shorter than its record.
        std::vector<uint8_t> b(24 + 319 * lines.size(), 0);
        const std::string v = " 7.0";
        // The version is stored with its length in front: byte 0 holds 4 and bytes 1 to 4 hold the
        // characters.
        b[0] = uint8_t(v.size());
        std::copy(v.begin(), v.end(), b.begin() + 1);
        b[21] = kind;
        // A count of -1 means the true number of lines; another value lets the header claim more
        // lines than there are records.
        const int n = count < 0 ? int(lines.size()) : count;
        // The count is stored low byte first.
        b[22] = uint8_t(n & 0xFF);
        b[23] = uint8_t(n >> 8);
        for (size_t i = 0; i < lines.size(); ++i) {
            const size_t at = 24 + 319 * i;
            b[at] = uint8_t(std::get<0>(lines[i]));
            b[at + 1] = uint8_t(std::get<1>(lines[i]));
            const std::string &t = std::get<2>(lines[i]);
            // The text starts 3 bytes into the record, so 316 characters fill it exactly (3 + 316
            // = 319) and leave no closing zero. A longer one would run into the next record or
            // past the buffer.
            std::copy(t.begin(), t.end(), b.begin() + long(at) + 3);
        }
        return b;
    }
    std::string fDir;
    CRTEStrategiesLow fStrategies;
};

TEST_F(StrategyFolder, CurrentFormatIsWrittenByteForByteAndReadBack) {
    fStrategies.SetFirstLine(2, 1, 1, "smith");
    fStrategies.AddLine(1, 2, 7, "cancer");
    std::string path;
    ASSERT_TRUE(fStrategies.SaveStrategy("My search 1", &path));
    // The file name takes the letters in capitals; the blanks and the digit drop out.
    EXPECT_EQ(path, fDir + "MYSEARCH.prm");
    // Header of 29 bytes: the version from byte 1, the name from byte 7, the line count in byte
    // 28. Each line follows as connector, kind, field code, text and a zero, so this file has 29 +
    // 9 + 10 = 48 bytes.
    std::vector<uint8_t> want(29, 0);
    const std::string v = " 8.00", name = "My search 1";
    std::copy(v.begin(), v.end(), want.begin() + 1);
    std::copy(name.begin(), name.end(), want.begin() + 7);
    want[28] = 2;
    for (uint8_t c : {2, 1, 1})
        want.push_back(c);
    for (char c : std::string("smith"))
        want.push_back(uint8_t(c));
    want.push_back(0);
    for (uint8_t c : {1, 2, 7})
        want.push_back(c);
    for (char c : std::string("cancer"))
        want.push_back(uint8_t(c));
    want.push_back(0);
    EXPECT_EQ(Read(path), want);

    ASSERT_TRUE(fStrategies.SaveStrategy("My search 2", &path));
    // The base is cut to six letters before the number is added.
    EXPECT_EQ(path, fDir + "MYSEAR1.prm") << "the first name is taken";
    // Setting the folder again makes the following checks work from the files on disk.
    ASSERT_TRUE(fStrategies.SetFolder(fDir));
    EXPECT_FALSE(fStrategies.IsNameFree("MY SEARCH 1"));
    ASSERT_TRUE(fStrategies.LoadStrategy("My search 1"));
    int c = 0, k = 0, f = 0;
    std::string text;
    ASSERT_TRUE(fStrategies.GetFirstLine(c, k, f, text));
    EXPECT_EQ(text, "smith");
    ASSERT_TRUE(fStrategies.GetNextLine(c, k, f, text));
    EXPECT_EQ(std::make_tuple(c, k, f, text), std::make_tuple(1, 2, 7, std::string("cancer")));
    EXPECT_FALSE(fStrategies.GetNextLine(c, k, f, text));
}

TEST_F(StrategyFolder, NameWithoutLettersGetsAFallbackFileName) {
    fStrategies.SetFirstLine(2, 1, 2, "x");
    std::string path;
    ASSERT_TRUE(fStrategies.SaveStrategy("2024", &path));
    EXPECT_EQ(path, fDir + "STRATEGY.prm");
}

TEST_F(StrategyFolder, ExistingFilesAreNeverOverwritten) {
    // Written after SetUp set the folder, so the object's listing doesn't know this file and the
    // save has to notice it on disk.
    Write("MYSEARCH.prm", {1, 2, 3});
    fStrategies.SetFirstLine(2, 1, 2, "x");
    std::string path;
    ASSERT_TRUE(fStrategies.SaveStrategy("My search", &path)) << "the file was not in the listing";
    EXPECT_EQ(path, fDir + "MYSEAR1.prm");
    EXPECT_EQ(Read(fDir + "MYSEARCH.prm"), std::vector<uint8_t>({1, 2, 3}));
}

TEST_F(StrategyFolder, OlderFormatConvertsConnectorsAndFields) {
    // Connectors 1 and 2 swap meaning between the formats while 3 stays. Fields 13 and 15 become
    // codes 14 and 6 of kind 2; field 2 keeps its number and kind 1.
    Write("OLDONE.prm", OldFile(1, {{1, 13, "jones"}, {2, 2, "virus"}, {3, 15, "note"}}));
    ASSERT_TRUE(fStrategies.SetFolder(fDir));
    std::string name;
    ASSERT_TRUE(fStrategies.GetFirstName(name));
    EXPECT_EQ(name, "OLDONE") << "older files are listed under their file name";
    ASSERT_TRUE(fStrategies.LoadStrategy("OLDONE"));
    int c = 0, k = 0, f = 0;
    std::string text;
    ASSERT_TRUE(fStrategies.GetFirstLine(c, k, f, text));
    EXPECT_EQ(std::make_tuple(c, k, f), std::make_tuple(2, 2, 14));
    EXPECT_EQ(text.rfind("{\\rtf", 0), 0u) << "older texts become styled text";
    ASSERT_TRUE(fStrategies.GetNextLine(c, k, f, text));
    EXPECT_EQ(std::make_tuple(c, k, f), std::make_tuple(1, 1, 2));
    ASSERT_TRUE(fStrategies.GetNextLine(c, k, f, text));
    EXPECT_EQ(std::make_tuple(c, k, f), std::make_tuple(3, 2, 6));
}

TEST_F(StrategyFolder, DamagedFilesAreRejected) {
    std::vector<sRTESParamInfo> lines;
    // More than 16 lines.
    std::vector<uint8_t> many = CRTEStrategiesLow::Encode("many", std::vector<sRTESParamInfo>(17));
    EXPECT_FALSE(CRTEStrategiesLow::Decode(many, " 8.00", lines));
    // A text that runs past the end of the file.
    std::vector<uint8_t> cut = CRTEStrategiesLow::Encode("cut", {{2, 1, 1, "smith"}});
    // Drops the closing zero of "smith", so the text has no end within the file.
    cut.pop_back();
    EXPECT_FALSE(CRTEStrategiesLow::Decode(cut, " 8.00", lines));
    EXPECT_TRUE(lines.empty());
    // Older format: a line count beyond the records, a text filling its whole record, an
    // unknown connector.
    EXPECT_FALSE(CRTEStrategiesLow::Decode(OldFile(1, {{1, 2, "a"}}, 2), " 7.0", lines));
    EXPECT_FALSE(CRTEStrategiesLow::Decode(OldFile(1, {{1, 2, std::string(316, 'x')}}), " 7.0", lines));
    EXPECT_FALSE(CRTEStrategiesLow::Decode(OldFile(1, {{4, 2, "a"}}), " 7.0", lines));
    EXPECT_FALSE(CRTEStrategiesLow::Decode(OldFile(1, {{1, 2, "a"}}, 17), " 7.0", lines));

    Write("BAD.prm", many);
    ASSERT_TRUE(fStrategies.SetFolder(fDir));
    EXPECT_FALSE(fStrategies.LoadStrategy("many"));
    int c, k, f;
    std::string text;
    // A failed load leaves no lines to read.
    EXPECT_FALSE(fStrategies.GetFirstLine(c, k, f, text));
}

TEST_F(StrategyFolder, DeleteByNameWithoutRegardToCase) {
    fStrategies.SetFirstLine(2, 1, 2, "x");
    ASSERT_TRUE(fStrategies.SaveStrategy("Viruses"));
    ASSERT_TRUE(fStrategies.SetFolder(fDir));
    EXPECT_TRUE(fStrategies.DeleteStrategy("VIRUSES"));
    EXPECT_FALSE(std::filesystem::exists(fDir + "VIRUSES.prm"));
    EXPECT_FALSE(fStrategies.DeleteStrategy("Viruses"));
    EXPECT_FALSE(fStrategies.SetFolder(fDir + "missing/"));
}

} // namespace
