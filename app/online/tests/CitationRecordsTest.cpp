// The citation service's records: read through a tag table, written as tagged text.
#include "OnlineCitationRecords.h"

#include <gtest/gtest.h>

namespace {

using online::CitationRecord;

const online::CitationTagTable kTable = online::MakeCitationTagTable({
    "authors;AU", "item_title;T1", "keywords;KW", "links;RR", "ut;XX", "bib_vol:volume;VL",
    "bib_vol:issue;IS", "refs:count;N2",
    "item_title;ZZ", // a later entry of the same source does not count
});

std::deque<CitationRecord> Read(const std::string &xml) {
    std::deque<CitationRecord> records;
    std::string error;
    EXPECT_TRUE(online::ReadCitationRecords(xml, kTable, records, error)) << error;
    return records;
}

std::vector<std::string> Values(const CitationRecord &record, const std::string &tag) {
    std::vector<std::string> out;
    auto [from, to] = record.equal_range(tag);
    for (auto it = from; it != to; ++it)
        out.push_back(it->second);
    return out;
}

const char *const kTwoRecords =
    "<RESPONSE><RESULTS><COUNT>2</COUNT><RECORDS>"
    "<REC timescited=\"12\"><item_title> Heart <i>failure</i> in mice </item_title>"
    "<authors><author>Smith, JA</author><author>Jones, B</author><other>x</other></authors>"
    "<keywords><keyword>gene <sub>x</sub></keyword></keywords>"
    "<bib_vol volume=\"12\" issue=\"3\" other=\"9\"/>"
    "<refs count=\"40\"><ref>ignored without a tag</ref></refs>"
    "<ut>000123</ut><unknown>dropped</unknown></REC>"
    "<REC><item_title>Second</item_title>"
    "<links>&lt;url&gt;http://example.org/a&lt;/url&gt;\n</links></REC>"
    "</RECORDS></RESULTS></RESPONSE>";

TEST(CitationRecords, FieldsComeThroughTheTable) {
    const auto records = Read(kTwoRecords);
    ASSERT_EQ(records.size(), 2u);
    const CitationRecord &first = records[0];
    EXPECT_EQ(Values(first, "T1"), std::vector<std::string>{"  - Heart failure in mice"});
    EXPECT_EQ(Values(first, "AU"), (std::vector<std::string>{"  - Smith, J. A.", "  - Jones, B."}));
    EXPECT_EQ(Values(first, "KW"), std::vector<std::string>{"  - gene x"});
    EXPECT_EQ(Values(first, "VL"), std::vector<std::string>{"  - 12"});
    EXPECT_EQ(Values(first, "IS"), std::vector<std::string>{"  - 3"});
    EXPECT_EQ(Values(first, "N2"), std::vector<std::string>{"  - Cited References Count: 40"});
    // The id always goes under UT, whatever the table names it.
    EXPECT_EQ(Values(first, "UT"), std::vector<std::string>{"  - Orvid:000123"});
    EXPECT_TRUE(Values(first, "XX").empty());
    EXPECT_EQ(Values(first, "N1"), std::vector<std::string>{"  - Times Cited: 12"});
    EXPECT_EQ(first.size(), 9u);
    // Escaped markup around an address leaves the bare address.
    EXPECT_EQ(Values(records[1], "RR"), std::vector<std::string>{"  - http://example.org/a\n"});
}

// The answer as a service writes it over HTTP: declaration with its encoding, a document type
// naming a DTD that is never fetched, CRLF line ends and indentation between the elements,
// and texts in UTF-8 outside Windows-1252's reach.
TEST(CitationRecords, AnswerInTheFormAServiceWritesIt) {
    const std::string answer =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE RESPONSE SYSTEM \"http://127.0.0.1:9/response.dtd\">\r\n"
        "<RESPONSE>\r\n  <RESULTS>\r\n    <COUNT>1</COUNT>\r\n    <RECORDS>\r\n"
        "      <REC timescited=\"3\">\r\n        <item_title>Counts in \xC5\x81\xC3\xB3"
        "d\xC5\xBA, "
        "2020</item_title>\r\n        <authors>\r\n          <author>Kowalski, J</author>\r\n"
        "        </authors>\r\n        <ut>000777</ut>\r\n      </REC>\r\n    </RECORDS>\r\n  </RESULTS>\r\n"
        "</RESPONSE>\r\n";
    const auto records = Read(answer);
    ASSERT_EQ(records.size(), 1u);
    // The text goes on in UTF-8, as the service wrote it: the import engine reads it as such.
    EXPECT_EQ(Values(records[0], "T1"), std::vector<std::string>{"  - Counts in \xC5\x81\xC3\xB3"
                                                                 "d\xC5\xBA, 2020"});
    EXPECT_EQ(Values(records[0], "AU"), std::vector<std::string>{"  - Kowalski, J."});
    EXPECT_EQ(Values(records[0], "UT"), std::vector<std::string>{"  - Orvid:000777"});
}

TEST(CitationRecords, BrokenAnswerFails) {
    std::deque<CitationRecord> records;
    std::string error;
    EXPECT_FALSE(online::ReadCitationRecords("<RESPONSE><REC><item_title>x</REC>", kTable, records, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(records.empty());
}

TEST(CitationRecords, WrittenAsJournalRecordsInTagOrder) {
    const auto records = Read(kTwoRecords);
    const std::string text = online::WriteCitationText(records, {"TY", "T1", "AU", "RR", "ER", "KW"});
    EXPECT_EQ(text, "\r\nTY  - JOUR\r\nT1  - Heart failure in mice\r\nAU  - Smith, J. A.\r\nAU  - Jones, B."
                    "\r\nER  -"
                    "\r\nTY  - JOUR\r\nT1  - Second\r\nRR  - http://example.org/a\n\r\nER  -");
}

TEST(CitationRecords, LinkLinesAreLabelled) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://a.org/x?destapp=ABC&y=1\n", "ABC"},
        {"http://a.org/x?q=1&PID=77.2\n", "77"},
        {"http://a.org/x%26destapp%3dXYZ\n", "XYZ"},
        {"http://a.org/plain\n", "Url"},
        {"http://a.org/x?destapp=" + std::string(60, 'L') + "\n", "Url"},
    };
    for (const auto &[line, label] : cases)
        EXPECT_EQ(online::LinkLabel(line), label) << line;
    // The first line of a value carries no label; each later address line does.
    CitationRecord record{{"RR", "  - see\nhttp://a.org/x?destapp=ABC\n"}};
    EXPECT_EQ(online::WriteCitationText({record}, {"TY", "RR", "ER"}),
              "\r\nTY  - JOUR\r\nRR  - see\nRR  - ABC: http://a.org/x?destapp=ABC\n\r\nER  -");
}

} // namespace

namespace {

TEST(CitationRecords, EntitiesFromTheServiceAreRefused) {
    std::deque<CitationRecord> records;
    std::string error;
    EXPECT_FALSE(online::ReadCitationRecords("<!DOCTYPE RESPONSE [<!ENTITY t \"Injected\">]>"
                                             "<RESPONSE><REC><item_title>&t;</item_title></REC></RESPONSE>",
                                             kTable, records, error));
    EXPECT_NE(error.find("entity declarations are not accepted"), std::string::npos) << error;
    EXPECT_TRUE(records.empty());
}

} // namespace
