// Tests of the inputs a user may hand the import: UTF-16 text, characters
// that Windows-1252 lacks, input that is no text, named pipes and files past
// 2 GiB.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "CapParse.h"
#include "CapShippedFilters.h"
#include "CapSource.h"
#include "CapStatus.h"
#include "ImportTestEnv.h"
#include "database/testsupport/CDBHMemoryDatabase.h"

using namespace importtest;

namespace {

// UTF-8 text as UTF-16 with its byte-order mark.
std::string ToUtf16(const std::string &utf8, bool bigEndian) {
    std::u16string units;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp;
        // The lead byte gives the sequence length: 0x41 is one byte, 0xC3 two, 0xE2 three and 0xF0
        // four. The input must be well-formed UTF-8, as nothing here checks the bytes that follow.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        // Each following byte adds six bits. For E2 80 89 the lead leaves 2, then 0x80, then
        // 0x2009, the thin space.
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        // Code points above 0xFFFF need a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : units) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        // The braces build a string of exactly two chars, so the zero byte of an ASCII character
        // is kept: "A" is 00 41 in big-endian order and 41 00 in little-endian.
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

class InputForms : public ImportEnv {
protected:
    // Loads the VUZ filter afresh for each call and returns the status of the import. The caller
    // owns the database and the parser, so it can look at both afterwards.
    int Import(const std::string &path, CDBHMemoryDatabase &db, CCapParse &parse) {
        CCapService filter;
        EXPECT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
        return parse.ImportFile(path, &filter, &db);
    }
};

TEST_F(InputForms, Utf16WithByteOrderMarkReadsAsUtf8Does) {
    const std::string utf8 = ReadFile(TestData("programs.vuz"));
    for (bool big : {false, true}) {
        // The first three bytes, the length of a UTF-8 byte-order mark, are left out because
        // ToUtf16 puts its own mark in front.
        WriteFile(Path("in.vuz"), ToUtf16(utf8.substr(3), big));
        CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
        CCapParse parse;
        ASSERT_EQ(Import(Path("in.vuz"), db, parse), 0) << big;
        ASSERT_EQ(db.References().size(), 5u) << big;
        // Stored text is Windows-1252, so an accented letter is a single byte here, such as 0xC1
        // for the capital A with acute.
        EXPECT_EQ(db.FieldText(0, 4), "\xC1lvarez-Parra,S\xEDlvia; Chen,Wei") << big;
        EXPECT_EQ(db.FieldText(0, 11), "Journal of Polar Science") << big;
        EXPECT_EQ(db.FieldText(1, 31), "10.1000/only.doi") << big;
        EXPECT_EQ(db.FieldText(4, 11), "Proceedings of the Ice Conference") << big;
    }
}

TEST_F(InputForms, CharactersWindows1252LacksTakeTheirClosestForm) {
    // Pairs UTF-8 input with the Windows-1252 bytes expected in the title. A letter plus a
    // combining accent becomes one byte (e and U+0301 give 0xE9), and a character with no close
    // form becomes "?". Some literals are split because a hex escape would otherwise swallow a
    // following letter such as "b" or digit such as "5".
    struct Case {
        const char *utf8;
        const char *stored;
    } cases[] = {
        {"thin\xE2\x80\x89space", "thin space"},
        {"narrow\xE2\x80\xAFspace", "narrow space"},
        {"a\xE2\x80\x90"
         "b\xE2\x88\x92"
         "c",
         "a-b-c"},
        {"\xE2\x88\xBC"
         "5 km",
         "~5 km"},
        {"\xE2\x80\xB2"
         "quote\xE2\x80\xB3",
         "'quote\""},
        {"Erd\xC5\x91s \xC5\x81"
         "od\xC5\xBA",
         "Erd\xF6s Lodz"},
        {"Dvor\xC3\xA1k \xC4\x8C"
         "apek",
         "Dvor\xE1k Capek"},
        {"Jose\xCC\x81 Mu\xCC\x88ller", "Jos\xE9 M\xFCller"},
        {"\xEF\xBC\xA1\xEF\xBC\xA2", "AB"},
        {"\xCE\xB1\xCE\xBC", "?\xB5"},
        {"\xD0\x96", "?"},
    };
    for (const Case &c : cases) {
        // The rest of the record is plain ASCII, so the characters under test alone decide how the
        // file is read.
        WriteFile(Path("in.vuz"), std::string("TY  - JOUR\nTI  - ") + c.utf8 + "\nER  - \n");
        CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
        CCapParse parse;
        ASSERT_EQ(Import(Path("in.vuz"), db, parse), 0) << c.utf8;
        ASSERT_EQ(db.References().size(), 1u) << c.utf8;
        EXPECT_EQ(db.FieldText(0, 3), c.stored) << c.utf8;
    }
}

TEST_F(InputForms, InputThatIsNoTextIsRefusedWithAMessage) {
    // UTF-16 without its byte-order mark: half of its bytes are NUL.
    std::string utf16 = ToUtf16("TY  - JOUR\nTI  - A title\nER  - \n", false).substr(2);
    WriteFile(Path("in.vuz"), utf16);
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    // The refusal must have its own status, leave the database empty and come with a text to show
    // the user.
    EXPECT_EQ(Import(Path("in.vuz"), db, parse), kCapTextFileUndecodable);
    EXPECT_TRUE(db.References().empty());
    EXPECT_FALSE(CapStatusText(kCapTextFileUndecodable).empty());
}

TEST_F(InputForms, NamedPipeIsRefusedNotWaitedOn) {
    // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer,
    // so a regression would show up as a test that hangs.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    EXPECT_EQ(Import(Path("pipe"), db, parse), kCapTextFileNotRegular);
    EXPECT_FALSE(CapStatusText(kCapTextFileNotRegular).empty());
}

// A file larger than 2 GiB, sparse so that it costs no disk: a reference at its start, a hole,
// and one more past the 2 GiB mark that 32-bit positions could not reach.
class LargeInput : public InputForms {
protected:
    // The shift is done in 64 bits because 2^31 does not fit an int. The value is 2147487744, 4096
    // bytes past the 2 GiB mark.
    static constexpr int64_t kSecond = (int64_t(1) << 31) + 4096;
    void SetUp() override {
        InputForms::SetUp();
        // The lone 0xE9 makes the input Windows-1252, read byte for byte; the long note fills
        // the first window with text, as a file of references would.
        const std::string first =
            "TY  - JOUR\nTI  - Caf\xE9 first\nN1  - " + std::string(40000, 'n') + "\nER  - \n";
        // The leading newline ends the run of zero bytes from the hole, so the tag starts a line,
        // one byte after kSecond.
        const std::string second = "\nTY  - JOUR\nTI  - Second, past 2 GiB\nER  - \n";
        WriteFile(Path("big.vuz"), first);
        // Opened without O_TRUNC, so the first reference stays. Writing far past the end leaves a
        // gap that reads as zeros.
        int fd = ::open(Path("big.vuz").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, second.data(), second.size(), off_t(kSecond)), ssize_t(second.size()));
        ::close(fd);
        fSize = kSecond + int64_t(second.size());
    }
    int64_t fSize = 0;
};

TEST_F(LargeInput, PositionsPastTwoGibibytesAreFoundAndRead) {
    CCapSourceFile source;
    ASSERT_EQ(source.Open(Path("big.vuz")), 0);
    EXPECT_FALSE(source.IsUtf8());
    EXPECT_EQ(source.GetSize(), fSize);
    int length = 0;
    const std::string tag = "TY  - ";
    // The search starts inside the hole, 100 bytes before the second text, and must return
    // 2147487745, a position that would turn negative in a signed 32-bit integer.
    EXPECT_EQ(source.FindText(kSecond - 100, -1, reinterpret_cast<const uint8_t *>(tag.data()),
                              int(tag.size()), &length),
              kSecond + 1);
    // Moves the window so that its first byte is the tag. Only 43 bytes remain from there, so the
    // window must end exactly at the end of the file.
    source.Reload(kSecond + 1);
    ASSERT_EQ(source.WindowOffset(), kSecond + 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(source.Data()), 10), "TY  - JOUR");
    EXPECT_EQ(source.WindowEnd(), fSize);
}

TEST_F(LargeInput, TheImportReadsTheReferencesPastTwoGibibytes) {
    CDBHMemoryDatabase db{CDBHMemoryDatabase::kImportTarget};
    CCapParse parse;
    ASSERT_EQ(Import(Path("big.vuz"), db, parse), 0);
    // Exactly two: the zeros between the references must neither stop the import nor be stored as
    // a reference of their own.
    ASSERT_EQ(db.References().size(), 2u);
    EXPECT_EQ(db.FieldText(0, 3), "Caf\xE9 first");
    EXPECT_EQ(db.FieldText(1, 3), "Second, past 2 GiB");
}

} // namespace
