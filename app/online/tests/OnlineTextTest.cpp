// Template filling and the MARC subfield split of Z39.50 display records.
#include "OnlineText.h"

#include <gtest/gtest.h>

using online::FillPlaceholders;
using online::SplitMarcSubfields;

// Values are used in order, one for each %s or %d, while %% gives one percent sign and uses none;
// a missing value and a surplus one both fail.
TEST(FillPlaceholders, SubstitutesOnlyCountedPlaceholders) {
    struct Case {
        const char *pattern;
        std::vector<std::string> values;
        bool ok;
        const char *out;
    } cases[] = {
        {"db=%s&term=%s", {"pubmed", "smith"}, true, "db=pubmed&term=smith"},
        {"id=%d", {"42"}, true, "id=42"},
        {"100%% of %s", {"hits"}, true, "100% of hits"},
        // A value holding a conversion is inserted as it is, never read as one.
        {"term=%s", {"%s%n%x"}, true, "term=%s%n%x"},
        // Conversions other than %s and %d are plain text.
        {"a%nb%x", {}, true, "a%nb%x"},
        {"trailing %", {}, true, "trailing %"},
        // A count that differs from the values fails instead of reading past them.
        {"%s and %s", {"one"}, false, ""},
        {"%s", {"one", "two"}, false, ""},
        {"no placeholder", {"x"}, false, ""},
    };
    for (const Case &c : cases) {
        // Old text is put in first, so the failing rows, which expect an empty string, prove that
        // the output is cleared on failure.
        std::string out = "stale";
        EXPECT_EQ(FillPlaceholders(c.pattern, c.values, out), c.ok) << c.pattern;
        EXPECT_EQ(out, c.out) << c.pattern;
    }
}

TEST(MarcSubfields, DisplayRecordGivesOneLinePerSubfield) {
    // Byte 0x87 opens a subfield and the next character is its code. The literals are split there
    // because a hex escape takes in every hex digit that follows, so a, b or c would become part
    // of the number.
    const std::string record = "Record_Format: USMARC\n"
                               "001 ocm12345\r\n"
                               "245 10\x87"
                               "aThe gene and its work :\x87"
                               "ba study /\x87"
                               "cJ. Smith.\n"
                               "260   \x87"
                               "a[S.l.] :\x87"
                               "bPress [etc.],\x87"
                               "c[1999]\n"
                               "500   \x87"
                               "a  Index [p. 300-310].\n"
                               "650  0\x87"
                               "a[Genes]\n";
    // Closing punctuation goes before the brackets do: "[S.l.] :" loses its colon but keeps the
    // stop that stood inside the bracket. Field 260 loses inner brackets too, as in "Press etc.",
    // while 500 keeps a pair that does not enclose the whole value.
    const std::string expected = "Record_Format:\tUSMARC\n"
                                 "001\tocm12345\n"
                                 "245a\tThe gene and its work\n"
                                 "245b\ta study\n"
                                 "245c\tJ. Smith\n"
                                 "260a\tS.l.\n"
                                 "260b\tPress etc.\n"
                                 "260c\t1999\n"
                                 "500a\tIndex [p. 300-310]\n"
                                 "650a\tGenes\n";
    EXPECT_EQ(SplitMarcSubfields(record), expected);
    // The format still begins at byte 15 after the rebuilt header line.
    EXPECT_EQ(SplitMarcSubfields(record).substr(15, 6), "USMARC");
}

TEST(MarcSubfields, TextWithoutSubfieldMarksIsUnchanged) {
    // With no 0x87 byte even the header keeps its space instead of gaining a tab.
    const std::string sutrs = "Record_Format: SUTRS\nTitle: A [bracketed] title.\r\n\r\nAuthor: Smith\n";
    EXPECT_EQ(SplitMarcSubfields(sutrs), sutrs);
}

// A blank value still gives a line, holding the tag, the code and the tab.
TEST(MarcSubfields, ConvertMarcLineTrimsValues) {
    struct Case {
        const char *tag;
        char code;
        const char *value;
        const char *line;
    } cases[] = {
        {"245", 'a', "\t  Title ;:/\\,. ", "245a\tTitle"},
        {"260", 'c', "c[1999]", "260c\tc1999"},
        {"300", 'a', "[12] p.", "300a\t[12] p"},
        {"300", 'a', "[12 p.]", "300a\t12 p."},
        {"100", 'a', " ", "100a\t"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(online::ConvertMarcLine(c.tag, c.code, c.value), c.line) << c.value;
}
