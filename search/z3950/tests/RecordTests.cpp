// MARC and SUTRS record parsing and display text.
#include "Records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Builds a MARC record from (tag, content) pairs; contents use '|' for the subfield
// delimiter and get the field terminator appended.
std::string BuildMarc(const std::vector<std::pair<std::string, std::string>> &fields,
                      bool terminator = true) {
    std::string dir, data;
    // The pairs are taken by value, because the loop rewrites `content` and `fields` is const.
    for (auto [tag, content] : fields) {
        for (char &c : content)
            if (c == '|')
                c = '\x1F';
        // The terminator goes on before the entry is formatted, so the length counts it, while
        // data.size() is still the offset where this field starts. "12345" under 001 gives
        // 001000600000; the 16-character 245 that follows in the first test gives 245001700006.
        content += '\x1E';
        // Twelve characters (tag 3, length 4, offset 5) and the NUL.
        char entry[13];
        std::snprintf(entry, sizeof entry, "%3s%04zu%05zu", tag.c_str(), content.size(), data.size());
        dir += entry;
        data += content;
    }
    // The record length and base address digits of this 24-byte leader stay zero, so the data
    // cannot be located from them.
    std::string leader = "00000nam  2200000 a 4500";
    std::string rec = leader + dir + "\x1E" + data;
    if (terminator)
        rec += '\x1D';
    return rec;
}

// The record terminator is optional: both forms must give the same text.
TEST(MarcRecord, ParsesWithAndWithoutTerminator) {
    auto fields = std::vector<std::pair<std::string, std::string>>{
        {"001", "12345"}, {"245", "10|aA title|bsub"}, {"100", "1 |aSmith, J."}};
    std::string a = BuildMarc(fields, true), b = BuildMarc(fields, false);
    auto ra = CreateDatabaseRecord(0, a.data(), static_cast<uint32_t>(a.size()));
    auto rb = CreateDatabaseRecord(0, b.data(), static_cast<uint32_t>(b.size()));
    ASSERT_TRUE(ra && rb);
    // The leader counts as an element beside the three fields.
    EXPECT_EQ(ra->GetElementCount(), 4);
    EXPECT_EQ(ra->GetDisplayText(), rb->GetDisplayText());
    // Lines follow directory order, so 245 comes before 100. The control field is shown whole; the
    // data fields lose their two indicators and show each 1F delimiter as 87. No host or database
    // is set, hence Unknown/Unknown. The literals are split because a letter such as 'a' after
    // \x87 would be read as another hex digit.
    EXPECT_EQ(ra->GetDisplayText(), "Host/Database: Unknown/Unknown\n"
                                    "Leader\t00000nam  2200000 a 4500\r\n"
                                    "001\t12345\r\n"
                                    "245\t\x87"
                                    "aA title\x87"
                                    "bsub\r\n"
                                    "100\t\x87"
                                    "aSmith, J.\r\n");
}

// A record as a Z39.50 server sends it (recorded from yaz-ztest, whose records are the
// Library of Congress's): every field read, subfields and the long title whole.
TEST(MarcRecord, RecordedRecordOfAServer) {
    std::ifstream in(std::string(VL_TESTDATA) + "/z3950/dlc-73090924.marc", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file reads as zero bytes and stops the test here, before the parser sees it.
    ASSERT_EQ(bytes.size(), 1369u);
    auto r = CreateDatabaseRecord(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetElementCount(), 21);
    const std::string text = r->GetDisplayText();
    for (const char *line :
         {"Leader\t01369cam  2200265 i 4500\r\n", "008\t760609s1974    nyua     b    10110 eng  \r\n",
          "245\t\x87"
          "aComputer processing of dynamic images from an Anger scintillation camera :\x87"
          "bthe proceedings of a workshop /\x87"
          "ccosponsored by the Biomedical Computer Laboratory and the Nuclear Medicine Division, Department "
          "of "
          "Radiology, School of Medicine, Washington University, St. Louis, January 18-22, 1971 ; edited by "
          "Kenneth B. Larson, Jerome R. Cox, Jr.\r\n",
          "650\t\x87"
          "aImaging systems in medicine\x87"
          "xData processing\x87"
          "xCongresses.\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The distance from the last match to the end equals the length of the line, so the text ends
    // with this field. Without a match rfind gives npos and the difference wraps to size() + 1.
    EXPECT_EQ(text.size() - text.rfind("710\t\x87"
                                       "aWashington University, St. Louis.\x87"
                                       "bNuclear Medicine Division.\r\n"),
              std::string("710\t\x87"
                          "aWashington University, St. Louis.\x87"
                          "bNuclear Medicine Division.\r\n")
                  .size());
}

TEST(MarcRecord, RefusesShortOrUnterminated) {
    // One byte short of a leader.
    std::string s23(23, '0');
    EXPECT_EQ(CreateDatabaseRecord(0, s23.data(), 23), nullptr);
    // A whole leader, then 11 directory bytes with no field terminator to end the directory.
    std::string s24 = std::string(24, '0') + "00100050000";
    EXPECT_EQ(CreateDatabaseRecord(0, s24.data(), static_cast<uint32_t>(s24.size())), nullptr);
    EXPECT_EQ(CreateDatabaseRecord(1, s24.data(), 10), nullptr);
    EXPECT_EQ(CreateDatabaseRecord(99, s24.data(), 10), nullptr);
}

TEST(MarcRecord, OddDirectoriesStayInsideTheRecord) {
    // A tag of letters, a repeated tag and a data field without a delimiter, all in one directory.
    std::string r = BuildMarc({{"ABC", "x"}, {"007", "first"}, {"007", "second"}, {"500", "  no subfields"}});
    auto rec = CreateDatabaseRecord(0, r.data(), static_cast<uint32_t>(r.size()));
    ASSERT_TRUE(rec);
    std::string text = rec->GetDisplayText();
    EXPECT_NE(text.find("Leader\t00000nam"), std::string::npos);
    // The field tagged ABC must not be shown in place of the leader.
    EXPECT_EQ(text.find("Leader\tx"), std::string::npos);
    // Both 007 lines carry the content of the first 007.
    EXPECT_NE(text.find("007\tfirst\r\n007\tfirst\r\n"), std::string::npos);
    // With no delimiter in the field there is nothing to show after the tab.
    EXPECT_NE(text.find("500\t\r\n"), std::string::npos);

    // A field length that points past the end is cut at the end of the record.
    std::string bad = r;
    // Skips the leader, three entries and the tag of the fourth, which lands on the length digits
    // of field 500 at offset 63.
    size_t at = 24 + 12 * 3 + 3;
    bad.replace(at, 4, "9999");
    auto cut = CreateDatabaseRecord(0, bad.data(), static_cast<uint32_t>(bad.size()));
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->GetDisplayText().empty());

    // A start offset far past the end, and a directory of junk, never read outside.
    std::string junk = std::string("00000nam  2200000 a 4500") + "245999999999" + "\x1E" + "abc";
    auto j = CreateDatabaseRecord(0, junk.data(), static_cast<uint32_t>(junk.size()));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->GetElementCount(), 2);
}

TEST(MarcRecord, ConvertsAnselUnlessLatin1) {
    // In ANSEL the combining acute E2 comes before its letter, so E2 and 'e' become the single
    // Latin-1 byte E9.
    std::string r = BuildMarc({{"245", "10|aCaf\xE2"
                                       "e"}});
    CHost host;
    host.m_name = "H";
    auto *db = new CDatabaseDef(&host);
    db->m_name = "D";
    auto rec = CreateDatabaseRecord(0, r.data(), static_cast<uint32_t>(r.size()));
    rec->m_host = &host;
    rec->m_database = db;
    EXPECT_NE(rec->GetDisplayText().find("Host/Database: H/D\n"), std::string::npos);
    EXPECT_NE(rec->GetDisplayText().find("Caf\xE9"), std::string::npos);
    // The same record is asked again after the change: the character set is looked up when the
    // text is made, not when the record is parsed.
    db->m_characterSet = 1;
    EXPECT_NE(rec->GetDisplayText().find("Caf\xE2"
                                         "e"),
              std::string::npos);
}

// Random and mutated records never make the parser read outside the record (run
// under the address sanitizer to see it).
TEST(MarcRecord, RandomBytesAreHandledSafely) {
    std::string base = BuildMarc({{"001", "1"}, {"245", "10|aT|bS"}, {"650", " 0|aX"}});
    // A fixed seed repeats the same 2000 records on every run, so a failure can be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper half is used.
        return seed >> 16;
    };
    for (int i = 0; i < 2000; ++i) {
        std::string r = base;
        int changes = 1 + static_cast<int>(next() % 8);
        for (int k = 0; k < changes; ++k) {
            // `r` is a fresh copy of `base` here and is cut only after the changes, so the modulus
            // is never zero.
            size_t at = next() % r.size();
            const char pick[] = {'\x1E', '\x1F', '\x1D', '9', '0', 'A', '\xE2'};
            // About half of the changes write a byte from `pick`, such as a delimiter, a
            // terminator or a digit, which is more likely to upset the structure than an arbitrary
            // byte.
            r[at] = (next() % 2) ? pick[next() % sizeof pick] : static_cast<char>(next() & 0xFF);
        }
        // The new length runs from 0 to the full size, so empty and uncut records both occur.
        r.resize(next() % (r.size() + 1));
        auto rec = CreateDatabaseRecord(0, r.data(), static_cast<uint32_t>(r.size()));
        // A refusal is a valid outcome; a record that is accepted must have some text.
        if (rec) {
            EXPECT_FALSE(rec->GetDisplayText().empty());
        }
    }
}

TEST(SutrsRecord, LinesAndRefusal) {
    // Empty text is refused, while text without a line feed below counts as one line.
    EXPECT_EQ(CreateDatabaseRecord(2, "", 0), nullptr);
    auto one = CreateDatabaseRecord(2, "no line feed", 12);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->GetElementCount(), 1);
    std::string text = "  Title: X\nAuthor: Y\n";
    auto rec = CreateDatabaseRecord(2, text.data(), static_cast<uint32_t>(text.size()));
    ASSERT_TRUE(rec);
    auto *s = static_cast<CSutrsRec *>(rec.get());
    // The line feed at the end does not open a third, empty line.
    ASSERT_EQ(s->m_lines.size(), 2u);
    EXPECT_EQ(s->m_lines[0].indent, 2u);
    // The colon position counts from the start of the line, indent included: two spaces and
    // "Title" put it at 7.
    EXPECT_EQ(s->m_lines[0].colon, 7);
    EXPECT_EQ(rec->GetDisplayText(), "Database: Unknown\n" + text);
}

} // namespace
