// Golden files of every export format for the fixture references, and the
// format rules that are easiest to read as single cases.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "CExportLo.h"
#include "ExportFixtures.h"
#include "ExportOutput.h"

namespace {

// Exports the fixture references to memory and compares the bytes with stored golden files, then
// checks single rules on small references built in place. Export is the common path: one exporter
// writes all references of a call into a memory file, and the result is read after Finish. These
// names are indexed by format number, so their order must follow the format constants and there
// must be one for each number below kFormatCount. The last two tests need no database, as they
// call static functions of CExportLo.
const char *const kGoldenNames[] = {"fixtures.vuz", "fixtures.medlars", "fixtures.comma", "fixtures.tab",
                                    "fixtures.xml"};

// Binary mode keeps "\r\n" as two characters, which the exact comparison relies on. A file that
// cannot be opened gives an empty string, so a missing golden file shows up as a mismatch.
std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ExportFormatsTest : public ExportDatabase {
protected:
    // References are numbered from 1 in the order given. The exporter writes through a pointer to
    // the memory file, so both live in this scope, and a failed reference is recorded without
    // stopping the rest.
    std::string Export(int format, const std::vector<const TDBMReference *> &refs) {
        CExportMemFile out;
        CExportLo exporter;
        exporter.Init(fDb.get(), &out, format);
        int n = 0;
        for (const TDBMReference *ref : refs)
            EXPECT_TRUE(exporter.ExportReference(*ref, ++n));
        EXPECT_TRUE(exporter.Finish());
        // Read after Finish, so that whatever Finish adds is included. The loop below searches
        // from the start after each replacement; it ends because the marker does not itself
        // contain the scratch directory's path.
        std::string text = out.GetBytes();
        // The database's path differs per run.
        for (size_t at; (at = text.find(fScratch.Dir())) != std::string::npos;)
            text.replace(at, fScratch.Dir().size(), "@DIR@");
        return text;
    }
    std::string ExportOne(int format, const TDBMReference &ref) { return Export(format, {&ref}); }
};

TEST_F(ExportFormatsTest, EachFormatMatchesItsGoldenFile) {
    std::vector<FixtureRef> fixtures = MakeFixtureRefs();
    // These pointers refer to elements of the fixtures vector, which must not grow or go away
    // while they are in use.
    std::vector<const TDBMReference *> refs;
    for (const FixtureRef &f : fixtures)
        refs.push_back(&f.ref);
    for (int format = 0; format < CExportLo::kFormatCount; ++format) {
        SCOPED_TRACE(kGoldenNames[format]);
        const std::string path = std::string(VL_GOLDEN_DIR) + "/" + kGoldenNames[format];
        const std::string text = Export(format, refs);
        // Only the variable's presence counts, so even VL_UPDATE_GOLDEN=0 rewrites the files. In
        // that mode nothing is compared.
        if (std::getenv("VL_UPDATE_GOLDEN")) {
            std::ofstream(path, std::ios::binary) << text;
            continue;
        }
        EXPECT_EQ(text, ReadText(path)) << "set VL_UPDATE_GOLDEN=1 to rewrite after a deliberate change";
    }
}

TEST_F(ExportFormatsTest, MinimalReferenceInVuzAndComma) {
    TDBMReference ref = Typed(RefBuilder().Id("12").Title("A title").ref, 1);
    EXPECT_EQ(ExportOne(CExportLo::kVUZ, ref), "\r\nTY  - JOUR\r\nID  - 12\r\nT1  - A title\r\nER  - \r\n");
    // Three filled columns and 37 empty ones make 40. Empty columns are still written as quoted
    // pairs, so each value keeps its position.
    std::string comma = "\"JOUR\",\"12\",\"A title\"";
    for (int i = 0; i < 37; ++i)
        comma += ",\"\"";
    EXPECT_EQ(ExportOne(CExportLo::kCommaDelimited, ref), comma + "\r\n");
}

TEST_F(ExportFormatsTest, TabDelimitedValuesCannotShiftColumns) {
    TDBMReference ref = RefBuilder().Id("T").Title("a\tb\r\nc \"q\"").ref;
    std::string line = ExportOne(CExportLo::kTabDelimited, ref);
    // Stops the test before size() - 2 could wrap around to a huge unsigned value.
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    line.resize(line.size() - 2);
    // 39 tabs separate 40 columns, the same number as in the comma format. The tab inside the
    // title would make it 40 if it came through.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 39);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    // The tab becomes one blank, "\r\n" together becomes one blank, and double quotes become
    // single ones.
    EXPECT_NE(line.find("a b c 'q'"), std::string::npos);
}

// In comma and tab exports a line break, plain or a styled paragraph's end,
// becomes one blank, so the words on either side stay apart and one
// reference stays one line.
TEST_F(ExportFormatsTest, DelimitedExportsTurnLineBreaksIntoBlanks) {
    // The same break in four spellings: CRLF, LF, CR and an RTF paragraph end. In RTF the blank
    // after \par only ends the control word, so the blank expected in the output has to come from
    // the paragraph end itself.
    const char *notes[] = {
        "First line 1\r\nSecond line", "First line 1\nSecond line", "First line 1\rSecond line",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 First line 1\\par Second line\\par}"};
    for (const char *note : notes)
        for (int format : {CExportLo::kCommaDelimited, CExportLo::kTabDelimited}) {
            TDBMReference ref = RefBuilder().Id("N").Title("Notes").Text(6, note).ref;
            std::string line = ExportOne(format, ref);
            ASSERT_GE(line.size(), 2u);
            // Drops the row's own line end, so that the search for "\r" or "\n" below sees only
            // breaks inside the row.
            line.resize(line.size() - 2);
            EXPECT_NE(line.find("First line 1 Second line"), std::string::npos) << note << ": " << line;
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << note << ": " << line;
        }
}

TEST_F(ExportFormatsTest, MedlarsSourceAndPublisherLines) {
    struct Case {
        const char *place, *publisher, *expected;
    } cases[] = {
        {"Boston", "Little", "PB  - Boston: Little\r\n"},
        {"Boston", nullptr, "PB  - Boston\r\n"},
        {nullptr, "Little", "PB  - Little\r\n"},
    };
    for (const Case &c : cases) {
        RefBuilder b;
        b.Id("M");
        // A null leaves the field out of the reference altogether instead of storing an empty
        // text. The colon in the PB line is expected only when both parts are there.
        if (c.place)
            b.Text(16, c.place);
        if (c.publisher)
            b.Text(17, c.publisher);
        std::string text = ExportOne(CExportLo::kMedlars, b.ref);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        // The source line keeps its punctuation even though the reference has no journal, volume
        // or pages.
        EXPECT_NE(text.find("SO  - ;():\r\n"), std::string::npos) << text;
    }
}

// Given names shrink to joined initials until "Jr", which stays a word of its own; an initial
// after it stands apart too, as in "Smith J Jr R". A leading "=" marks a name that is kept whole,
// and the sign itself is dropped.
TEST(ExportAuthorInitials, InitialsForm) {
    struct Case {
        const char *name, *expected;
    } cases[] = {
        {"Smith, John Robert", "Smith JR"},
        {"Smith, John R Jr", "Smith JR Jr"},
        {"Smith, John Jr R", "Smith J Jr R"},
        {"Smith", "Smith"},
        {"=World Health Organization", "World Health Organization"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CExportLo::FormatAuthorInitials(TDBMString(c.name)), c.expected) << c.name;
}

TEST(ExportTypeNames, InRangeAndOutside) {
    EXPECT_STREQ(CExportLo::GetVUZTypeName(1), "JOUR");
    EXPECT_STREQ(CExportLo::GetVUZTypeName(35), "ICOMM");
    // The names other programs read for types 13, 27 and 31.
    EXPECT_STREQ(CExportLo::GetVUZTypeName(13), "DATA");
    EXPECT_STREQ(CExportLo::GetVUZTypeName(27), "SOUND");
    EXPECT_STREQ(CExportLo::GetVUZTypeName(31), "VIDEO");
    // Types 0 and 36 lie just outside the named range 1 to 35. EXPECT_STREQ tells null from "", so
    // an empty string is required here, not a null pointer.
    EXPECT_STREQ(CExportLo::GetVUZTypeName(0), "");
    EXPECT_STREQ(CExportLo::GetVUZTypeName(36), "");
}

} // namespace
