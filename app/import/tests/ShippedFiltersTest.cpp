// Tests of the shipped filter files: the committed files are what the builders
// write, they load, and they import real VUZ and MEDLINE files with every
// field where it belongs.
#include <gtest/gtest.h>

#include "CapParse.h"
#include "CapShippedFilters.h"
#include "ImportTestEnv.h"
#include "MemDatabase.h"

using importtest::ImportEnv;
using importtest::ReadFile;
using importtest::TestData;
using importtest::WriteFile;

namespace {

std::string Shipped(const char *name) {
    return std::string(VL_TESTDATA) + "/../content/Import/" + name;
}

class ShippedFilters : public ImportEnv {};

TEST_F(ShippedFilters, CommittedFilesAreWhatTheGeneratorWrites) {
    ASSERT_EQ(WriteShippedFilters(Path("")), 0);
    for (const char *name : {kVuzFilterFile, kMedlineFilterFile}) {
        std::string committed = ReadFile(Shipped(name));
        ASSERT_FALSE(committed.empty()) << name;
        EXPECT_EQ(ReadFile(Path(name)), committed) << name << ": run vl-mkfilters content/Import";
        CCapService s;
        EXPECT_EQ(s.Load(Shipped(name)), 0) << name;
        EXPECT_EQ(s.DatabaseCount(), 1);
        EXPECT_EQ(s.fServiceName.back(), '*');
    }
}

TEST_F(ShippedFilters, VuzFileThroughTheShippedFilter) {
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kVuzFilterFile)), 0);
    MemDatabase db;
    CCapParse parse;
    ASSERT_EQ(parse.ImportFile(TestData("six.vuz"), &filter, &db), 0);
    ASSERT_EQ(db.References().size(), 6u);
    EXPECT_EQ(db.FieldText(0, 4), "Smith,John R.; Doe,J.");
    EXPECT_EQ(db.FieldText(0, 10), "1256");
    EXPECT_EQ(db.FieldText(2, 13), "The edited book");
    EXPECT_EQ(db.FieldText(1, 17), "Example Press");
    EXPECT_EQ(db.FieldText(1, 26), "0-000-00000-0");
}

TEST_F(ShippedFilters, MedlineFileThroughTheShippedFilter) {
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kMedlineFilterFile)), 0);
    MemDatabase db;
    CCapParse parse;
    parse.fSortKeywords = 0;
    ASSERT_EQ(parse.ImportFile(TestData("two.medline"), &filter, &db), 0);
    ASSERT_EQ(db.References().size(), 2u);
    EXPECT_EQ(db.References()[0]->GetRefType(), 1);
    EXPECT_EQ(db.FieldText(0, 18), "11111111");
    EXPECT_EQ(db.FieldText(0, 3), "Heart failure in adults: a review of current treatment options");
    EXPECT_EQ(db.FieldText(0, 4), "Smith,J.R.; van der Berg,A.");
    EXPECT_EQ(db.FieldText(0, 5), "2001/1/15/");
    EXPECT_EQ(db.FieldText(0, 9), "123");
    EXPECT_EQ(db.FieldText(0, 10), "127");
    EXPECT_EQ(db.FieldText(0, 11), "N Engl J Med");
    EXPECT_EQ(db.FieldText(0, 12), "344");
    EXPECT_EQ(db.FieldText(0, 15), "3");
    EXPECT_EQ(db.FieldText(0, 7), "Heart Failure/*therapy; Humans; cardiology");
    EXPECT_EQ(db.FieldText(0, 25), "Heart failure is common. Treatment has improved over the last decade");
    EXPECT_EQ(db.FieldText(0, 31), "10.1000/hf.2001.1");
    EXPECT_EQ(db.FieldText(0, 32), "Department of Medicine, Example University");
    EXPECT_EQ(db.FieldText(1, 5), "1999///Spring");
    EXPECT_EQ(db.FieldText(1, 10), "");
    EXPECT_EQ(db.FieldText(1, 9), "45");
    EXPECT_EQ(db.FieldText(1, 11), "Chest");
    EXPECT_EQ(db.FieldText(1, 4), "Doe,J.");
}

TEST_F(ShippedFilters, MedlineFirstRecordWholeWhateverTheFileStartsWith) {
    const std::string file = ReadFile(TestData("two.medline"));
    ASSERT_EQ(file.rfind("\nPMID- 11111111\n", 0), 0u);
    const std::string bare = file.substr(1);
    std::string crlf;
    for (char c : bare)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        const char *what;
        std::string input;
    } cases[] = {
        {"a blank line first", file},
        {"the first record's PMID first", bare},
        {"PMID first, CR LF line ends", crlf},
        {"PMID right after a byte-order mark", "\xEF\xBB\xBF" + bare},
    };
    CCapService filter;
    ASSERT_EQ(filter.Load(Shipped(kMedlineFilterFile)), 0);
    for (const Case &c : cases) {
        WriteFile(Path("in.medline"), c.input);
        MemDatabase db;
        CCapParse parse;
        ASSERT_EQ(parse.ImportFile(Path("in.medline"), &filter, &db), 0) << c.what;
        ASSERT_EQ(db.References().size(), 2u) << c.what;
        EXPECT_EQ(db.FieldText(0, 18), "11111111") << c.what;
        EXPECT_EQ(db.FieldText(0, 3), "Heart failure in adults: a review of current treatment options")
            << c.what;
        EXPECT_EQ(db.FieldText(0, 4), "Smith,J.R.; van der Berg,A.") << c.what;
        EXPECT_EQ(db.FieldText(1, 18), "22222222") << c.what;
        EXPECT_EQ(db.FieldText(1, 11), "Chest") << c.what;
    }
}

} // namespace
