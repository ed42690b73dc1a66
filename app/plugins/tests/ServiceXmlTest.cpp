// The XML texts of the services: record ids both ways, id lists, sort keys, queries, and the
// defaults of format and export requests.
#include "plugins/ServiceXml.h"

#include <gtest/gtest.h>

#include <strings.h>

namespace {

using namespace KWServices;

// Two open databases, ids 1 and 2, found by display name without case.
int Lookup(const std::string &name) {
    // strcasecmp returns 0 for equal names, so "PAPERS" and "papers" also give id 1.
    if (strcasecmp(name.c_str(), "Papers") == 0)
        return 1;
    // The ampersand and the quotes must be escaped inside an XML attribute; this name is found
    // only if the reader turns the entities back into characters.
    if (strcasecmp(name.c_str(), "Books & \"Notes\"") == 0)
        return 2;
    // -1 means that no open database has the name, and the parser then leaves the id bits at zero.
    return -1;
}

// A record number carries the id of its database in the bits from 28 up. Number 17 in database 1
// is (1 << 28) + 17 = 268435473. The text names the database instead, so ids are dropped on
// writing and looked up again on reading.
TEST(RecordIdXmlTest, WrittenExactlyAndReadBackWithMemberId) {
    EXPECT_EQ(MakeRecordIdXml("Papers", 17), "<RecordID database=\"Papers\" recNum=\"17\"/>");
    // The id bits are masked off: 536870929, which is 17 in database 2, is still written as 17,
    // and the name passed in decides the database.
    EXPECT_EQ(MakeRecordIdXml("Papers", (2u << 28) | 17), "<RecordID database=\"Papers\" recNum=\"17\"/>");

    struct Case {
        std::string name;
        uint32_t number;
        uint32_t expected;
    };
    const Case cases[] = {
        {"Papers", 17, (1u << 28) | 17},
        {"PAPERS", 5, (1u << 28) | 5},            // names compared without case
        {"Books & \"Notes\"", 9, (2u << 28) | 9}, // a name that needs entities reads back
        {"Elsewhere", 9, 9},                      // no member: the number keeps no id
    };
    for (const Case &c : cases) {
        uint32_t read = 0;
        EXPECT_EQ(ParseRecordIdXml(MakeRecordIdXml(c.name, c.number), read, Lookup), 0) << c.name;
        EXPECT_EQ(read, c.expected) << c.name;
    }
    // Starts from a value that differs from the result, so the check proves that the parser wrote
    // to it.
    uint32_t read = 99;
    EXPECT_EQ(ParseRecordIdXml(MakeRecordIdXml("Papers", 17), read), 0);
    EXPECT_EQ(read, 17u); // without a list only the number counts
}

TEST(RecordIdXmlTest, TextsWithoutRecordIdRootFail) {
    // Four ways to have no usable root: empty text, no XML at all, another root element and a root
    // that is never closed.
    for (const char *text : {"", "not xml", "<RecordIDs/>", "<RecordID database=\"a\" recNum=\"1\">"}) {
        uint32_t read = 7;
        EXPECT_EQ(ParseRecordIdXml(text, read, Lookup), 23000) << text;
        // A failed parse leaves the caller's number as it was.
        EXPECT_EQ(read, 7u);
    }
    // A missing attribute is not a failure: the status is 0 and the old 7 is overwritten.
    uint32_t read = 7;
    EXPECT_EQ(ParseRecordIdXml("<RecordID database=\"Papers\"/>", read), 0);
    EXPECT_EQ(read, 0u); // no recNum gives 0
}

TEST(RecordIdXmlTest, ListKeepsDocumentOrder) {
    std::vector<uint32_t> numbers;
    // Covers three rules at once: an element of another name is skipped, the unknown database "x"
    // gives a bare 1, and the order 3, 1, 2 is neither sorted nor grouped by database.
    EXPECT_EQ(ParseRecordIdsXml(
                  "<RecordIDs><RecordID database=\"papers\" recNum=\"3\"/><Other/>"
                  "<RecordID database=\"x\" recNum=\"1\"/><RecordID database=\"Papers\" recNum=\"2\"/>"
                  "</RecordIDs>",
                  numbers, Lookup),
              0);
    EXPECT_EQ(numbers, (std::vector<uint32_t>{(1u << 28) | 3, 1, (1u << 28) | 2}));
}

// The caller supplies a fixed array of three keys, which is why a fourth key in the text must not
// be stored.
TEST(SortXmlTest, AtMostThreeKeysAndOnlyFalseDescends) {
    SortKey keys[3];
    ParseSortXml("<recordlist_sort><key id=\"4\" ascending=\"false\"/><key id=\"2\" ascending=\"FALSE\"/>"
                 "<key ascending=\"false\"/><key id=\"9\" ascending=\"false\"/></recordlist_sort>",
                 keys);
    EXPECT_EQ(keys[0].id, 4);
    EXPECT_FALSE(keys[0].ascending);
    // The value is compared with case, so "FALSE" does not count as "false" and the key stays
    // ascending.
    EXPECT_EQ(keys[1].id, 2);
    EXPECT_TRUE(keys[1].ascending);
    EXPECT_EQ(keys[2].id, 0); // id absent: unchanged; the fourth key is ignored
    EXPECT_FALSE(keys[2].ascending);

    // Reuses the array filled above, which shows that unreadable text resets the keys to their
    // defaults and does not leave the earlier sort in place.
    ParseSortXml("broken <", keys);
    for (const SortKey &k : keys) {
        EXPECT_EQ(k.id, 0);
        EXPECT_TRUE(k.ascending);
    }
}

// Nested groups are flattened into one list of lines in document order, with a connective number
// stored on each line.
TEST(QueryXmlTest, ConnectivesOfNestedGroupsAndWildcard) {
    // Stands for the caller's field list; a term with a name it rejects would fail the whole
    // query.
    auto known = [](const std::string &f) { return f == "Author" || f == "Title" || f == "Year"; };
    std::vector<QueryLine> lines;
    ASSERT_EQ(ParseQueryXml("<query><term field=\"Author\">Smith</term>"
                            "<AND><term field=\"Title\">cell*</term><OR><term field=\"Year\">1999</term>"
                            "<term field=\"Year\">2000</term></OR></AND>"
                            "<NOT><term field=\"Title\">mouse {x}\\</term></NOT><ignored/></query>",
                            known, lines),
              0);
    struct Expected {
        int connective;
        const char *field;
        std::string text;
    };
    // The connective is not simply that of the enclosing group: of the two years inside OR, the
    // first gets 1 and the second 2. Braces and backslashes in the text gain a backslash, while
    // the star passes unchanged as the wildcard. The unknown last element adds no line.
    const Expected expected[] = {
        {2, "Author", "Smith"},
        {2, "Title", "cell*"},
        {1, "Year", "1999"},
        {2, "Year", "2000"},
        {2, "Title", "mouse \\{x\\}\\\\"},
    };
    // The sizes must agree before the loop, which indexes expected by the number of lines parsed.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Numbering starts at 0 and runs on through the groups without restarting.
        EXPECT_EQ(lines[i].lineNumber, int(i));
        EXPECT_EQ(lines[i].connective, expected[i].connective) << i;
        EXPECT_EQ(lines[i].field, expected[i].field) << i;
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
    }
}

TEST(QueryXmlTest, BadTermsFailAndMalformedTextAddsNothing) {
    auto known = [](const std::string &f) { return f == "Title"; };
    // The bad terms are one without a field, one with a field the caller does not know and one
    // without text.
    for (const char *text : {"<query><term>x</term></query>", "<query><term field=\"Nope\">x</term></query>",
                             "<query><term field=\"Title\"></term></query>"}) {
        std::vector<QueryLine> lines;
        EXPECT_EQ(ParseQueryXml(text, known, lines), 23000) << text;
        EXPECT_TRUE(lines.empty()) << text;
    }
    std::vector<QueryLine> lines;
    // Malformed text reports 0, unlike a bad term, so a caller must also look at the list to learn
    // whether there is anything to search for.
    EXPECT_EQ(ParseQueryXml("<query><term field=\"Title\">x", known, lines), 0);
    EXPECT_TRUE(lines.empty());
}

// Service texts are host text: a name outside ASCII reaches the engine as the code page's
// bytes, and a document type declaration (entities with it) is refused.
TEST(QueryXmlTest, HostTextIsReadAndDocumentTypesAreRefused) {
    // Accepts any field name, so an empty result further down cannot be blamed on the field.
    auto known = [](const std::string &) { return true; };
    std::vector<QueryLine> lines;
    // The two escapes are single bytes of the code page, not UTF-8, and must come back as the same
    // two bytes.
    ASSERT_EQ(ParseQueryXml("<query><term field=\"Author\">\xDE\xF3rs*</term></query>", known, lines), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "\xDE\xF3rs*");
    lines.clear();
    ASSERT_EQ(ParseQueryXml("<query><term field=\"\xC9diteur\">x</term></query>",
                            [](const std::string &f) { return f == "\xC9diteur"; }, lines),
              0);
    EXPECT_EQ(lines.size(), 1u);
    lines.clear();
    // Were the entity expanded, this would be a valid query for "Smith". Refusal looks like
    // malformed text: status 0 and no lines.
    EXPECT_EQ(ParseQueryXml("<!DOCTYPE query [<!ENTITY a \"Smith\">]><query><term field=\"Author\">&a;</term>"
                            "</query>",
                            known, lines),
              0);
    EXPECT_TRUE(lines.empty());
    // Groups nested past the reader's depth cap are refused, so the walk over them stays
    // shallow whatever a web client sends.
    std::string open, close;
    // The finished query is well formed and has a valid term, so its 300 levels of nesting are the
    // one reason left for getting no lines.
    for (int i = 0; i < 300; ++i) {
        open += "<AND>";
        close += "</AND>";
    }
    EXPECT_EQ(ParseQueryXml("<query>" + open + "<term field=\"Author\">Smith</term>" + close + "</query>", known,
                            lines),
              0);
    EXPECT_TRUE(lines.empty());
}

TEST(RequestXmlTest, FormatRequestValuesAndDefaults) {
    FormatRequest defaults;
    // "no" is not the recognised word, so numbering keeps its default of true.
    ParseFormatRequestXml("<format_reflist><numbering enabled=\"no\"/></format_reflist>", defaults);
    EXPECT_EQ(defaults.destination, 0); // HTML
    EXPECT_TRUE(defaults.numbering);    // only "false" turns it off
    EXPECT_EQ(defaults.firstNumber, 1);
    EXPECT_FALSE(defaults.abstract);

    FormatRequest r;
    // The optional fields show the three cases: "yes" counts as true, "false" as false, and notes,
    // which is absent, stays false.
    ParseFormatRequestXml("<format_reflist><destination>2</destination><style>APA</style>"
                          "<font name=\"Arial\" size=\"12\"/><title>Papers</title>"
                          "<numbering enabled=\"false\" start=\"5\"/>"
                          "<optional-fields record-number=\"true\" abstract=\"yes\" keywords=\"false\"/>"
                          "<truncate-abstract>200</truncate-abstract></format_reflist>",
                          r);
    EXPECT_EQ(r.destination, 2);
    EXPECT_EQ(r.style, "APA");
    EXPECT_EQ(r.fontName, "Arial");
    EXPECT_EQ(r.fontSize, 12);
    EXPECT_EQ(r.title, "Papers");
    EXPECT_FALSE(r.numbering);
    EXPECT_EQ(r.firstNumber, 5);
    EXPECT_TRUE(r.recordNumber);
    EXPECT_TRUE(r.abstract);
    EXPECT_FALSE(r.keywords);
    EXPECT_FALSE(r.notes);
    EXPECT_EQ(r.truncateAbstract, 200);
}

TEST(RequestXmlTest, ExportRequest) {
    ExportRequest r;
    // The element names begin with capitals here, unlike those of the format request.
    ParseExportRequestXml("<export_reflist><OutputFormat>4</OutputFormat><OutputType>1</OutputType>"
                          "<Pathname>/tmp/out.xml</Pathname></export_reflist>",
                          r);
    EXPECT_EQ(r.outputFormat, 4);
    EXPECT_EQ(r.outputType, 1);
    EXPECT_EQ(r.pathname, "/tmp/out.xml");
    ExportRequest d;
    // A value that is not a number gives 0, the same as an absent element, and does not report an
    // error.
    ParseExportRequestXml("<export_reflist><OutputFormat>x</OutputFormat></export_reflist>", d);
    EXPECT_EQ(d.outputFormat, 0);
    EXPECT_EQ(d.outputType, 0);
    EXPECT_EQ(d.pathname, "");
}

} // namespace
