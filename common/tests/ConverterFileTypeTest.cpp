// String conversion modes, the exception messages and the file-type table.
#include "CPException.h"
#include "CPFileType.h"
#include "CPStringConverter.h"

#include <gtest/gtest.h>

namespace {

using CP::CException;
using CP::CFileType;
using CP::CStringConverter;
using CP::MakeFileTypeCode;

// Codes outside 0 to 3, on either side, must give empty text and not a null pointer; EXPECT_STREQ
// tells the two apart.
TEST(CException, MessagesByCode) {
    struct {
        int code;
        const char *text;
    } cases[] = {
        {0, "Attempt to access a NULL pointer."},
        {1, "Memory is too low to complete the operation."},
        {2, "Buffer is too small to hold requested data."},
        {3, "Bad params were used."},
        {4, ""},
        {-1, ""},
    };
    for (const auto &c : cases) {
        CException e(c.code);
        EXPECT_STREQ(e.what(), c.text) << c.code;
        CException copy(e);
        EXPECT_EQ(copy.GetCode(), c.code);
        // Read through the base class, the text still has to be the message, so what() must be a
        // true override of std::exception's.
        const std::exception &base = copy;
        EXPECT_STREQ(base.what(), c.text);
    }
}

// One text in its narrow and wide form. Both directions are checked against the same pair, so a
// row must hold text that survives the round trip.
struct ModeCase {
    const char *label;
    int mode;
    int codePage;
    std::string narrow;
    std::u16string wide;
};

class ConverterModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ConverterModes, BothDirections) {
    const ModeCase &c = GetParam();
    CStringConverter toWide(c.narrow, c.mode, c.codePage);
    EXPECT_EQ(toWide.GetWide(), c.wide);
    EXPECT_EQ(toWide.GetNarrow(), c.narrow); // the held side is returned as it is
    CStringConverter toNarrow(c.wide, c.mode, c.codePage);
    EXPECT_EQ(toNarrow.GetNarrow(), c.narrow);
}

// The letter U+00E9 is byte 0xE9 in the ANSI row, 0x8E in the Mac row and 0x82 in code page 437,
// which shows that the mode picks the table. Symbol mode adds 0xF000 to the byte: 0x41 becomes
// U+F041 and 0xB7 becomes U+F0B7.
INSTANTIATE_TEST_SUITE_P(
    Modes, ConverterModes,
    ::testing::Values(ModeCase{"ansi", 0, 0, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
                      ModeCase{"utf8", 1, 0, "caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
                      ModeCase{"mac", 2, 0, "caf\x8E", u"caf\u00E9"},
                      ModeCase{"symbol", 3, 0, "\x41\xB7", u"\uF041\uF0B7"},
                      ModeCase{"cp437", 4, 437, "\x82\xB3", u"\u00E9\u2502"},
                      ModeCase{"unknown mode is ansi", 77, 0, "\xE9", u"\u00E9"},
                      ModeCase{"empty", 0, 0, "", u""}, ModeCase{"empty none", 5, 0, "", u""}),
    [](const ::testing::TestParamInfo<ModeCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and the
        // names must differ, so "empty none" becomes "empty_none". The cast keeps a negative char
        // out of isalnum, where it would be undefined.
        std::string name;
        for (char ch : std::string(info.param.label))
            name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
        return name;
    });

// The caller gets no error, only empty text, and so cannot tell this failure from the conversion
// of an empty string.
TEST(CStringConverter, ModeNoneFailsWithEmptyResult) {
    CStringConverter a("text", CStringConverter::kModeNone);
    EXPECT_EQ(a.GetWide(), u"");
    CStringConverter b(u"text", CStringConverter::kModeNone);
    EXPECT_EQ(b.GetNarrow(), "");
}

// The length 5 is given so that the NUL and the text behind it get into the string. Built from the
// literal alone, the string would already end at "ab" and the test would prove nothing.
TEST(CStringConverter, StopsAtFirstNul) {
    CStringConverter a(std::string("ab\0cd", 5), CStringConverter::kModeAnsi);
    EXPECT_EQ(a.GetWide(), u"ab");
    CStringConverter b(std::u16string(u"ab\0cd", 5), CStringConverter::kModeUtf8);
    EXPECT_EQ(b.GetNarrow(), "ab");
}

// The casts pick the narrow or the wide constructor, as a bare nullptr fits both pointer types.
TEST(CStringConverter, NullPointersHoldEmptyText) {
    CStringConverter a(static_cast<const char *>(nullptr), 0);
    EXPECT_EQ(a.GetWide(), u"");
    CStringConverter b(static_cast<const char16_t *>(nullptr), 0);
    EXPECT_EQ(b.GetNarrow(), "");
}

// Counts conversions, to show that a result (even a failed one) is kept.
class CountingConverter : public CStringConverter {
public:
    using CStringConverter::CStringConverter;
    int calls = 0;

protected:
    // Only narrow to wide is counted; the base class does the real conversion, so the results stay
    // those of CStringConverter.
    bool ConvertToWide(const std::string &narrow, std::u16string &wide) override {
        ++calls;
        return CStringConverter::ConvertToWide(narrow, wide);
    }
};

TEST(CStringConverter, ResultIsMadeOnceAndKept) {
    CountingConverter ok("abc", CStringConverter::kModeAnsi);
    EXPECT_EQ(ok.GetWide(), u"abc");
    EXPECT_EQ(ok.GetWide(), u"abc");
    EXPECT_EQ(ok.calls, 1);
    CountingConverter failing("abc", CStringConverter::kModeNone);
    EXPECT_EQ(failing.GetWide(), u"");
    EXPECT_EQ(failing.GetWide(), u"");
    EXPECT_EQ(failing.calls, 1);
}

// The first character lands in the highest byte: 's', 'h', 'l', 'b' are 0x73, 0x68, 0x6C, 0x62. A
// default type holds four question marks, 0x3F each.
TEST(CFileType, CodesAreBigEndianCharacters) {
    EXPECT_EQ(MakeFileTypeCode("shlb"), 0x73686C62u);
    EXPECT_EQ(CFileType().GetCode(), 0x3F3F3F3Fu);
}

TEST(CFileType, BuiltInTable) {
    struct {
        const char16_t *extension;
        // A reference to the literal keeps its array type, four characters and the NUL, so a code
        // of another length does not compile.
        const char (&code)[5];
    } cases[] = {
        {u"bmp", "BMPf"},  {u".BMP", "BMPf"}, {u"Bmp", "BMPf"}, {u"gif", "GIFf"},    {u"jpg", "JPEG"},
        {u"jpeg", "JPEG"}, {u"png", "PNGf"},  {u"tif", "TIFF"}, {u"tiff", "TIFF"},   {u"mf", "EMFf"},
        {u"emf", "EMFf"},  {u"ico", "ICOf"},  {u"pct", "PICT"}, {u"doc", "W8BN"},    {u"dot", "DOTt"},
        {u"xls", "XLS8"},  {u"dll", "shlb"},  {u"DLL", "shlb"}, {u"bundle", "shlb"}, {u"so", "shlb"},
        {u"rtf", "RTF "},  {u"txt", "TEXT"},  {u"pdf", "PDF "}, {u"odt", "ODT "},    {u"???", "????"},
        {u"xyz", "????"},  {u"", "????"},     {u".", "????"},   {u"..doc", "????"},
    };
    for (const auto &c : cases) {
        CFileType type;
        type.SetCode(0);
        type.SetFromExtension(c.extension);
        EXPECT_EQ(type.GetCode(), MakeFileTypeCode(c.code));
    }
}

// Null is treated differently in the two places: the constructor gives the unknown code, while
// SetFromExtension keeps the code the object has.
TEST(CFileType, NarrowConstructorAndNullExtension) {
    EXPECT_EQ(CFileType(".Rtf").GetCode(), MakeFileTypeCode("RTF "));
    EXPECT_EQ(CFileType(static_cast<const char *>(nullptr)).GetCode(), CP::kFileTypeUnknown);
    CFileType type(".txt");
    type.SetFromExtension(nullptr); // unchanged
    EXPECT_EQ(type.GetCode(), MakeFileTypeCode("TEXT"));
}

// The entries are added without an object and nothing here removes them again, so choose
// extensions that BuiltInTable does not expect to be unknown, such as "xyz".
TEST(CFileType, RegisterAddsAfterExistingCodes) {
    // "doc" already leads to W8BN, so this later entry does not win; "vld" below is new and does.
    // Both are registered with a dot and capitals and found without them.
    CFileType::Register(MakeFileTypeCode("WXYZ"), u".DOC");
    CFileType::Register(MakeFileTypeCode("VLDb"), u".Vld");
    CFileType type;
    type.SetFromExtension(u"doc");
    EXPECT_EQ(type.GetCode(), MakeFileTypeCode("W8BN"));
    type.SetFromExtension(u"vld");
    EXPECT_EQ(type.GetCode(), MakeFileTypeCode("VLDb"));
    try {
        CFileType::Register(MakeFileTypeCode("NULL"), nullptr);
        FAIL() << "no exception";
    } catch (const CException &e) {
        EXPECT_EQ(e.GetCode(), CException::kBadParams);
    }
}

} // namespace
