// Small reference lists through the shipped styles, to plain text and RTF.
#include <gtest/gtest.h>

#include "Bibliography.h"
#include "COutputStyleDoc.h"
#include "CRTFStream.h"
#include "EngineTestSupport.h"
#include "database/model/VLDBRecord.h"

namespace {

struct Fixture {
    std::vector<VLDBRecord> records;
    // Take the pointers after the last push_back: a vector that grows moves its records and makes
    // earlier pointers invalid.
    std::vector<VLDBRecord *> Pointers() { return formattest::PointersTo(records); }
};

using formattest::MakeRecord;

// Two works by the same author make the sort look past the name, and the third record has fields
// 16 and 17 in place of a journal, so a style must also lay out a book.
Fixture Sample() {
    Fixture f;
    f.records.push_back(MakeRecord(formattest::kJournalArticle, 0, 1));
    f.records.push_back(MakeRecord({{4, "Adams, Carl"},
                                    {5, "2004"},
                                    {3, "Mountain soils"},
                                    {11, "Soil Sci."},
                                    {12, "7"},
                                    {9, "5"},
                                    {10, "9"}},
                                   0, 2));
    f.records.push_back(MakeRecord(
        {{4, "Adams, Carl"}, {5, "1990"}, {3, "Early work"}, {16, "Oslo"}, {17, "Norsk Forlag"}}, 0, 3));
    return f;
}

std::string Text(const char *styleName, Fixture &f, std::vector<uint32_t> *order = nullptr) {
    COutputStyleDoc doc;
    // A function that returns a string can't use ASSERT_TRUE, so a style that fails to open is
    // recorded and the run goes on.
    EXPECT_TRUE(formattest::OpenShippedStyle(doc, styleName)) << styleName;
    CTextStream stream;
    return formattest::WriteList(doc, stream, f.Pointers(), order);
}

TEST(Bibliography, NumberedAlphabeticalToText) {
    Fixture f = Sample();
    std::vector<uint32_t> order;
    std::string out = Text("Numbered Alphabetical.os", f, &order);
    // order lists input indexes in output order: the 1990 Adams (2), the 2004 Adams (1), then
    // Zeller (0). Year and title both put "Early work" first.
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 0}));
    EXPECT_EQ(out, "Reference List\r\n\r\n"
                   "\t1. \tAdams C. Early work. 1990. Oslo: Norsk Forlag.\r\n\r\n"
                   "\t2. \tAdams C. Mountain soils. Soil Sci. 2004;7:5-9.\r\n\r\n"
                   "\t3. \tZeller AB, Kohl P. Rivers of the north. J Hydrol. 1998;12(3):101-8.\r\n\r\n");
}

// The same records as in the numbered style, but the second author has the given name first and
// the pages stay 101-108 instead of 101-8.
TEST(Bibliography, AuthorDateToText) {
    Fixture f = Sample();
    EXPECT_EQ(
        Text("Author-Date.os", f),
        "Reference List\r\n\r\n"
        "Adams, Carl. 1990. Early work. Oslo: Norsk Forlag.\r\n\r\n"
        "Adams, Carl. 2004. Mountain soils. Soil Sci. 7: 5-9.\r\n\r\n"
        "Zeller, Anna B. and Peter Kohl. 1998. Rivers of the north. J. Hydrol. 12(3): 101-108.\r\n\r\n");
}

TEST(Bibliography, CitationOrderKeepsInputOrder) {
    Fixture f = Sample();
    std::vector<uint32_t> order;
    Text("Numbered Citation Order.os", f, &order);
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(Bibliography, RtfHoldsEntries) {
    Fixture f = Sample();
    COutputStyleDoc doc;
    ASSERT_TRUE(formattest::OpenShippedStyle(doc, "Modern Language Association.os"));
    CRTFStream stream;
    const std::string out = formattest::WriteList(doc, stream, f.Pointers());
    // rfind with position 0 can match only at the start, so this tests a prefix. The finds below
    // look for pieces of text, leaving the markup around them open.
    EXPECT_EQ(out.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(out.find("Mountain soils"), std::string::npos);
    EXPECT_NE(out.find("Works Cited"), std::string::npos);
}

} // namespace
