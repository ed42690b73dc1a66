// Compiled templates and their items, run over in-memory records.
#include <gtest/gtest.h>

#include <functional>

#include "Bibliography.h"
#include "COutputStyleDoc.h"
#include "CRefFormatter.h"
#include "EngineTestSupport.h"
#include "RecordSortKeys.h"
#include "StyleTemplates.h"
#include "database/model/VLDBRecord.h"

namespace {

using formattest::MakeRecord;

// "{4}" stands for the stored marker of field 4; "«" and "»" open and close groups.
std::string Stored(const std::string &pattern) {
    // Each opening brace must be closed and hold a number, since the digits between the braces go
    // through std::stoi, which throws on other text. Other characters are copied byte by byte.
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t end = pattern.find('}', i);
            out += FieldToken(std::stoi(pattern.substr(i + 1, end - i - 1)));
            // Leaves the index on the closing brace; the loop's own increment then steps past it.
            // "{12}" at index 1 ends at 4, so reading resumes at 5.
            i = end;
        } else if (pattern.compare(i, 2, "\xC2\xAB") == 0) {
            // The patterns are UTF-8, where a guillemet takes two bytes, while the stored template
            // marks a group with one. Both bytes are matched together and the second is skipped,
            // or a stray byte would end up in the template text.
            out += '\xAB';
            ++i;
        } else if (pattern.compare(i, 2, "\xC2\xBB") == 0) {
            out += '\xBB';
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Runs a template without CRefFormatter: it fills a formatter core by hand, builds the item list
// for this record and formats it once. With numbering set to 0 the result is the bare entry text.
// The stream is declared before the core, so it outlives the core and the writer that point to it.
std::string Fmt(const CWorkformStyle &templ, VLDBRecord &record) {
    CStyledStringStream stream;
    CFormatterCore core;
    core.m_stream = &stream;
    core.m_writer = std::make_unique<CSSFormat>(&stream);
    core.m_record = &record;
    RecFmtOptions options;
    options.m_referenceLayout.m_numbering = 0;
    auto list = BuildWorkformStyle(templ, record);
    list->FormatRecord(core, options);
    return stream.m_text.GetText();
}

// Takes the record by value because the overload above needs a modifiable one, while tests pass
// temporaries and reuse the records of their case tables. `setup` runs after the template text is
// set and before the item list is built, so its changes take effect.
std::string Fmt(const std::string &pattern, VLDBRecord record,
                const std::function<void(CWorkformStyle &)> &setup = nullptr) {
    CWorkformStyle templ;
    templ.m_template = CStyledString(Stored(pattern));
    if (setup)
        setup(templ);
    return Fmt(templ, record);
}

// The bars cut a template into items, and an item whose field is empty drops out with its own
// punctuation. In "|{3}|. {12}|.|" with just a title, the middle item goes together with its ". ",
// which leaves "Title" and the final "." as "Title.". A group spanning several items vanishes
// whole when the field in it is empty, nested groups included. In the backslash case a doubled
// backslash prints one, while a single one before a letter stays as it is.
TEST(TemplateGroups, GroupsShowOnlyWithContent) {
    struct Case {
        const char *pattern;
        VLDBRecord record;
        const char *expected;
    } cases[] = {
        {"|\xC2\xAB(|{12}|)\xC2\xBB|", MakeRecord({}), ""},
        {"|\xC2\xAB(|{12}|)\xC2\xBB|", MakeRecord({{12, "12"}}), "(12)"},
        {"|\xC2\xAB"
         "A \xC2\xAB"
         "B |{12}| C\xC2\xBB D\xC2\xBB|",
         MakeRecord({}), ""},
        {"|\xC2\xAB"
         "A \xC2\xAB"
         "B |{12}| C\xC2\xBB D\xC2\xBB|",
         MakeRecord({{12, "text"}}), "A B text C D"},
        // Text before a group in the same item opens the group.
        {"|x\xC2\xAB(|{12}|)\xC2\xBB|", MakeRecord({}), ""},
        {"|x\xC2\xAB(|{12}|)\xC2\xBB|", MakeRecord({{12, "12"}}), "x(12)"},
        // Text after a nested group closes the outer group.
        {"|\xC2\xAB"
         "A \xC2\xAB"
         "B |{12}|\xC2\xBB D\xC2\xBB|",
         MakeRecord({{12, "t"}}), "A B t D"},
        {"|\xC2\xAB"
         "A \xC2\xAB"
         "B |{12}|\xC2\xBB D\xC2\xBB|",
         MakeRecord({}), ""},
        {"|{3}|. {12}|.|", MakeRecord({{3, "Title"}}), "Title."},
        {"|a\\b \\\\|", MakeRecord({}), "a\\b \\"},
        // A citation-number code in a reference template reads no field.
        {"|x{251}y|", MakeRecord({{3, "T"}}), ""},
    };
    for (auto &c : cases)
        EXPECT_EQ(Fmt(c.pattern, c.record), c.expected) << c.pattern;
}

// Order 0 puts the given names first, 1 puts the last name first and 3 prints the last name alone.
// Initials 1 keeps the given names as typed, 2 gives "J. A.", 3 gives "J.A." and 5 gives "JA";
// styles 3 and 5 also close the gap to the last name, as in "J.A.Smith" and "Smith,JA". Case 1
// raises the last name and 2 the whole name. A hyphenated given name keeps its hyphen between the
// initials, and a suffix such as "Jr." stays at the end.
TEST(AuthorItems, NamesByOrderInitialsAndCase) {
    struct Case {
        const char *field;
        int order, initials, upper;
        const char *expected;
    } cases[] = {
        {"Smith, John A.", 1, 2, 0, "Smith, J. A."},       {"Smith, John A.", 0, 3, 0, "J.A.Smith"},
        {"Smith, John A.", 1, 5, 0, "Smith,JA"},           {"Smith, John, Jr.", 1, 1, 0, "Smith, John, Jr."},
        {"Smith, John A.", 1, 1, 1, "SMITH, John A."},     {"Smith, John A.", 1, 1, 2, "SMITH, JOHN A."},
        {"Dupont, Jean-Pierre", 1, 2, 0, "Dupont, J.-P."}, {"Smith, John A.", 3, 0, 0, "Smith"},
    };
    for (auto &c : cases) {
        std::string out = Fmt("|{4}|", MakeRecord({{4, c.field}}), [&](CWorkformStyle &t) {
            // The first author and the later ones have separate settings. Both get the same values
            // here, so a result does not depend on which of the two sets a single name uses.
            auto &n = t.m_authors[0].m_names;
            n.m_firstOrder = n.m_otherOrder = c.order;
            n.m_firstInitials = n.m_otherInitials = c.initials;
            n.m_firstCase = n.m_otherCase = c.upper;
        });
        EXPECT_EQ(out, c.expected) << c.field << " " << c.order << c.initials << c.upper;
    }
}

// Two names are joined by the separator for two. From three on, the separator for many stands
// between the names and the one before the last comes ahead of the final name, so A, B, C gives
// "A, B, and C". Names here are last names alone, so the separators are the sole punctuation in
// the result.
TEST(AuthorItems, ListSeparatorsAndAbbreviation) {
    auto setup = [](int abbreviated) {
        // Captures the flag by value, because the returned function is called after the outer call
        // has ended.
        return [abbreviated](CWorkformStyle &t) {
            auto &a = t.m_authors[0];
            a.m_names.m_firstOrder = a.m_names.m_otherOrder = 3;
            a.m_separators.m_betweenTwo = " and ";
            a.m_separators.m_betweenMany = ", ";
            a.m_separators.m_beforeLast = ", and ";
            a.m_list.m_abbreviated = abbreviated;
            a.m_list.m_ifMoreThan = 6;
            a.m_list.m_listFirst = 3;
            a.m_list.m_abbreviationText = " et al.";
        };
    };
    EXPECT_EQ(Fmt("|{4}|", MakeRecord({{4, "A\nB\nC"}}), setup(0)), "A, B, and C");
    EXPECT_EQ(Fmt("|{4}|", MakeRecord({{4, "A\nB"}}), setup(0)), "A and B");
    // Seven authors exceed the limit of 6, so the first 3 are listed and the abbreviation text
    // follows. The shortened list uses the separator for many throughout: there is no "and" before
    // C.
    EXPECT_EQ(Fmt("|{4}|", MakeRecord({{4, "A\nB\nC\nD\nE\nF\nG"}}), setup(1)), "A, B, C et al.");
    // Five authors do not exceed 6, so the full list is printed even though abbreviation is on.
    EXPECT_EQ(Fmt("|{4}|", MakeRecord({{4, "A\nB\nC\nD\nE"}}), setup(1)), "A, B, C, D, and E");
    // The and-others marker counts as 32000 authors and prints the et-al text.
    EXPECT_EQ(Fmt("|{4}|", MakeRecord({{4, "A\nB////"}}), setup(1)), "A, B et al.");
}

// Three ways to fill the place of a missing author. Mode 1 moves the title there and its own item
// further on then prints nothing, so the title does not appear twice. Mode 2 prints the substitute
// text. Mode 0 prints nothing, and the next item's leading ". " then opens the entry.
TEST(AuthorItems, EmptyAuthorSubstitutes) {
    auto mode = [](int m) {
        return [m](CWorkformStyle &t) {
            t.m_authors[0].m_list.m_ifEmpty = m;
            t.m_authors[0].m_list.m_substituteText = "Anon.";
        };
    };
    VLDBRecord r = MakeRecord({{3, "The Title"}, {5, "1990"}});
    EXPECT_EQ(Fmt("|{4}|. {5}|. {3}|.|", r, mode(1)), "The Title. 1990.");
    // "Anon." ends in a period and the next item starts with one; a single period is printed,
    // giving "Anon. 1990" and not "Anon.. 1990".
    EXPECT_EQ(Fmt("|{4}|. {5}|. {3}|.|", r, mode(2)), "Anon. 1990. The Title.");
    EXPECT_EQ(Fmt("|{4}|. {5}|. {3}|.|", r, mode(0)), ". 1990. The Title.");
}

// Title mode 3 capitalizes words but leaves small ones such as "the", "of" and "a" as typed, even
// at the start or after a colon. Mode 1 puts the whole title in capitals.
TEST(FieldItems, TitleCaseAndPeriodicals) {
    auto title = [](int mode) { return [mode](CWorkformStyle &t) { t.m_titles[0].m_titleCase = mode; }; };
    EXPECT_EQ(Fmt("|{3}|", MakeRecord({{3, "the art of war: a history"}}), title(3)),
              "the Art of War: a History");
    EXPECT_EQ(Fmt("|{3}|", MakeRecord({{3, "abc"}}), title(1)), "ABC");
    // A leading "=" shields the text from the case change and is itself not printed.
    EXPECT_EQ(Fmt("|{3}|", MakeRecord({{3, "=keep me"}}), title(1)), "keep me");
    // Punctuation 0 takes the periods out of the journal name, 1 closes the spaces after them and
    // 2 puts such spaces in. "Intl. J. History" becomes "Intl J History" under 0 and
    // "Intl.J.History" under 1.
    auto journal = [](int p) { return [p](CWorkformStyle &t) { t.m_journal.m_punctuation = p; }; };
    EXPECT_EQ(Fmt("|{11}|", MakeRecord({{11, "Intl. J. History"}}), journal(0)), "Intl J History");
    EXPECT_EQ(Fmt("|{11}|", MakeRecord({{11, "Intl.J.History"}}), journal(2)), "Intl. J. History");
    EXPECT_EQ(Fmt("|{11}|", MakeRecord({{11, "Intl. J. History"}}), journal(1)), "Intl.J.History");
}

// The row index is the range format. For 101-104 the rows give 101-104, 101-4, 101-4, 101-04 and
// 101: the full last page, the fewest digits, a mixed rule, at least two digits, and the first
// page alone. The mixed rule of row 2 shows in its neighbours, as it keeps 200-203 whole and cuts
// 871-879 to 871-79, where row 1 has 200-3 and 871-9.
TEST(FieldItems, PageRangeFormats) {
    const char *expected[] = {
        "52-53, 101-104, 200-203, 558-561, 871-879",
        "52-3, 101-4, 200-3, 558-61, 871-9",
        "52-53, 101-4, 200-203, 558-61, 871-79",
        "52-53, 101-04, 200-03, 558-61, 871-79",
        "52, 101, 200, 558, 871",
    };
    for (int format = 0; format < 5; ++format) {
        EXPECT_EQ(Fmt("|{249}|", MakeRecord({{9, "52-53, 101-104, 200-203, 558-561, 871-879"}}),
                      [&](CWorkformStyle &t) { t.m_pages.m_rangeFormat = format; }),
                  expected[format])
            << format;
    }
    // The text before the pages depends on whether they form a range. A start page in field 9
    // alone counts as a single page; adding an end page in field 10 makes it a range, so 5 and 9
    // print as "pp. 5-9".
    auto texts = [](CWorkformStyle &t) {
        t.m_pages.m_singleBefore = "p. ";
        t.m_pages.m_rangeBefore = "pp. ";
    };
    EXPECT_EQ(Fmt("|{249}|", MakeRecord({{9, "5"}}), texts), "p. 5");
    EXPECT_EQ(Fmt("|{249}|", MakeRecord({{9, "5"}, {10, "9"}}), texts), "pp. 5-9");
}

// A date is laid out in three slots. The values 0, 1 and 2 select month, day and year, so
// 1995/03/12 prints as month, separator 1, day, separator 2, year: "Mar. 12, 1995". The day loses
// its leading zero, so 02 becomes 2.
TEST(FieldItems, DatesByParts) {
    auto full = [](CWorkformStyle &t) {
        auto &d = t.m_dates[0];
        d.m_enabled = 1;
        d.m_first = 0;
        d.m_second = 1;
        d.m_third = 2;
        d.m_separator1 = " ";
        d.m_separator2 = ", ";
        d.m_monthFormat = 1;
        d.m_yearFormat = 0;
    };
    EXPECT_EQ(Fmt("|{5}|", MakeRecord({{5, "1995/03/12"}}), full), "Mar. 12, 1995");
    EXPECT_EQ(Fmt("|{5}|", MakeRecord({{5, "1995/09/02"}}), full), "Sept. 2, 1995");
    auto year = [](int format) {
        return [format](CWorkformStyle &t) {
            t.m_dates[0].m_enabled = 1;
            // With 3 in the first two slots and 2 in the third, the year is the one part printed.
            t.m_dates[0].m_first = t.m_dates[0].m_second = 3;
            t.m_dates[0].m_third = 2;
            t.m_dates[0].m_yearFormat = format;
            t.m_dates[0].m_otherInfo = 1;
        };
    };
    EXPECT_EQ(Fmt("|{5}|", MakeRecord({{5, "1990-1995"}}), year(0)), "1990-1995");
    // A range whose two years are equal shrinks to one year.
    EXPECT_EQ(Fmt("|{5}|", MakeRecord({{5, "1995-1995"}}), year(0)), "1995");
    EXPECT_EQ(Fmt("|{5}|", MakeRecord({{5, "500 BC"}}), year(0)), "500 B.C.");
    // Year format 2 prints Roman numerals: 1000 is M, 900 CM, 90 XC and 5 V, which makes MCMXCV.
    EXPECT_EQ(Fmt("|{5}|", MakeRecord({{5, "1995"}}), year(2)), "MCMXCV");
    // As with titles, a leading "=" passes the text through as typed and is dropped.
    EXPECT_EQ(Fmt("|{5}|", MakeRecord({{5, "=Spring term"}}), year(0)), "Spring term");
    // The four thousands are written as the digit 4 and the remaining 123 follows as CXXIII.
    EXPECT_EQ(FormatRomanNumeral(4123), "4CXXIII");
}

// Both ";" and "/" split the keyword text. The blank after the semicolon is not kept, so the
// style's separator is all that stands between the terms.
TEST(FieldItems, KeywordsAndAbstractLimit) {
    EXPECT_EQ(Fmt("|{7}|", MakeRecord({{7, "alpha; beta/gamma"}}),
                  [](CWorkformStyle &t) { t.m_keyword.m_separator = " * "; }),
              "alpha * beta * gamma");
}

// ---- sort keys --------------------------------------------------------------

TEST(SortKeys, YearParts) {
    // Descending keys hold 9999 minus the year: 1999 gives 8000 and 1998 gives 8001, so a plain
    // text comparison puts the later year first.
    EXPECT_EQ(GetYearSortText(MakeRecord({{5, "1999"}}), false, 0), "8000");
    EXPECT_EQ(GetYearSortText(MakeRecord({{5, "1998"}}), false, 0), "8001");
    // In ascending order a year before Christ is also counted back from 9999, since 500 BC comes
    // before 400 BC: 9499 sorts ahead of 9599. The leading space sorts below the digits, which
    // puts these years before those after Christ.
    EXPECT_EQ(GetYearSortText(MakeRecord({{5, "500 BC"}}), true, 0), " 9499");
    EXPECT_EQ(GetYearSortText(MakeRecord({{5, "400 BC"}}), true, 0), " 9599");
    EXPECT_EQ(GetYearSortText(MakeRecord({{5, "1990"}}), true, 0), "1990");
    EXPECT_EQ(GetYearSortText(MakeRecord({}), true, 0), "");
    // The literal is split because a hex escape takes in as many hex digits as follow it; "\x01b"
    // in one piece would be the single character 0x1B and not the separator followed by the letter
    // b.
    EXPECT_EQ(GetYearSortText(MakeRecord({{5, "1990"}}), true, 'b'), "1990\x01"
                                                                     "b");
}

// Parts of a key are joined by 0x01, which sorts below printable text, so a shorter part comes
// before a longer one that begins with it. The last part is the record's position, padded to ten
// digits so that text order equals number order. Type 3 holds 9999 - 1990 = 8009 for the
// descending year. Types 7 and 8 use the first author with the number of authors as "002", placed
// before or after the year. A type the code does not know, here 42, gives an empty part and the
// position.
TEST(SortKeys, KeyTextsPerType) {
    VLDBRecord r = MakeRecord({{4, "Smith, J.\nJones, K."}, {5, "1990"}, {3, "T"}});
    struct Case {
        int type;
        const char *expected;
    } cases[] = {
        {0, "0000000007"},
        {1, "Smith,J.  Jones,K.\x01"
            "1990\x01T\x01"
            "0000000007"},
        {2, "1990\x01"
            "0000000007"},
        {3, "8009\x01"
            "0000000007"},
        {5, "Smith,J.  Jones,K.\x01T\x01"
            "0000000007"},
        {4, "Smith,J.  Jones,K.\x01"
            "1990\x01T\x01"
            "0000000007"},
        {6, "Smith,J.  Jones,K.\x01T\x01"
            "1990\x01"
            "0000000007"},
        {7, "Smith,J.\x01"
            "002\x01"
            "1990\x01"
            "0000000007"},
        {8, "Smith,J.\x01"
            "1990\x01"
            "002\x01"
            "0000000007"},
        // Without a style the style's author limits are the plain ones.
        {99, "Smith,J.  Jones,K.\x01"
             "1990\x01T\x01"
             "0000000007"},
        {42, "\x01"
             "0000000007"},
    };
    for (auto &c : cases)
        EXPECT_EQ(MakeSortKeyText(c.type, r, 7, 0, nullptr).GetText(), c.expected) << c.type;
    // Positions past 999,999 keep their order.
    EXPECT_LT(MakeSortKey(0, r, 999999, 0, nullptr), MakeSortKey(0, r, 1000000, 0, nullptr));
}

// The position inside the key decides between records that are otherwise equal. Sorted by author
// and year, the records run A 1999 (index 2), A 2001 (1), B 2000 (0) and B 2000 (3), and the two
// equal B entries stay in input order.
TEST(SortKeys, EqualRecordsKeepInputOrder) {
    std::vector<VLDBRecord> recs = {MakeRecord({{4, "B"}, {5, "2000"}}), MakeRecord({{4, "A"}, {5, "2001"}}),
                                    MakeRecord({{4, "A"}, {5, "1999"}}), MakeRecord({{4, "B"}, {5, "2000"}})};
    // keys[i] belongs to recs[i] and does not move; the sort rearranges the indexes in `order`.
    std::vector<std::string> keys;
    for (size_t i = 0; i < recs.size(); ++i)
        keys.push_back(MakeSortKey(1, recs[i], static_cast<long>(i), 0, nullptr));
    std::vector<uint32_t> order = {0, 1, 2, 3};
    SortRecordIndexes(order, keys, 0, 3);
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 0, 3}));
}

// ---- citations ----------------------------------------------------------------

TEST(Citations, NumericGroups) {
    OSCitationLayout layout;
    layout.m_leftDelimiter = "[";
    layout.m_rightDelimiter = "]";
    layout.m_citationSeparator = ", ";
    layout.m_numberRanges = 1;
    auto g = [&](std::vector<NumericCitation> c) { return FormatNumericCitationGroup(c, layout); };
    auto n = [](int number, std::string suffix = {}) {
        return NumericCitation{number, std::string(), std::move(suffix)};
    };
    // Three numbers in a row become a range, while two stay separate, as the next line shows. The
    // 5 is not adjacent and follows the separator.
    EXPECT_EQ(g({n(1), n(2), n(3), n(5)}), "[1-3, 5]");
    EXPECT_EQ(g({n(1), n(2)}), "[1, 2]");
    EXPECT_EQ(g({n(1), n(2), n(4)}), "[1, 2, 4]");
    // Numbers are put in ascending order whatever order they were cited in.
    EXPECT_EQ(g({n(7), n(3)}), "[3, 7]");
    // A citation with a suffix cannot be absorbed into a range, so the 2 splits what would
    // otherwise be 1-3.
    EXPECT_EQ(g({n(1), n(2, " p. 5"), n(3)}), "[1, 2 p. 5, 3]");
}

} // namespace

namespace {

// An unnamed namespace is the same one throughout a source file, so this names the function
// defined further up and does not create a second one.
std::string Stored(const std::string &pattern);

// Entries of a style whose generic template is `pattern`, one per record.
std::string Entries(const std::string &pattern, std::vector<VLDBRecord> records,
                    const std::function<void(CWorkformStyle &)> &setup, int spaceAfter = 0,
                    bool numbered = false) {
    // Uses the whole formatter, which carries state from entry to entry, such as the running
    // number and the previous authors. The template is stored under the generic type and serves
    // records of other types as well. Space after the paragraph is given twice, in the reference
    // layout and in the stream's default paragraph, so the two agree.
    COutputStyleDoc doc;
    CWorkformStyle templ;
    templ.m_template = CStyledString(Stored(pattern));
    if (setup)
        setup(templ);
    EXPECT_EQ(doc.SetWorkformStyle(kGenericRefType, templ), 0);
    CStyledStringStream stream;
    OSBibliographySpec bibliography;
    bibliography.m_referenceLayout.m_numbering = numbered;
    bibliography.m_referenceLayout.m_numberAlignment = 2;
    bibliography.m_referenceLayout.m_spaceAfter = spaceAfter;
    stream.m_setup.defaultPara.spaceAfter = spaceAfter;
    CRefFormatter formatter(doc, 1, nullptr);
    ApplyBibliographySpecToFormatter(formatter, bibliography, 0);
    formatter.SetOutputStream(&stream);
    formatter.BeginOutput();
    // Beginning again before a record is written must change nothing: the expected texts hold no
    // extra output and the numbering still starts at 1.
    formatter.BeginOutput();
    for (VLDBRecord &r : records)
        formatter.FormatRecord(r);
    formatter.EndOutput();
    std::string out = stream.m_text.GetText();
    // Paragraph ends become "|" so that the expected strings stay readable; form feeds are left as
    // they are.
    for (char &c : out)
        if (c == '\r')
            c = '|';
    return out;
}

// An author equal to that of the entry before is printed again in mode 0, replaced by the given
// text in mode 1 and left out in mode 2. In mode 2 the brackets around the author go too, because
// their group has lost its content: the second entry is just "Two".
TEST(RefFormatter, RepeatedAuthors) {
    auto repeat = [](int mode) {
        return [mode](CWorkformStyle &t) {
            t.m_authors[0].m_list.m_subsequentWorks = mode;
            t.m_authors[0].m_list.m_replacementText = "---";
        };
    };
    std::vector<VLDBRecord> recs = {MakeRecord({{4, "Smith, J."}, {3, "One"}}),
                                    MakeRecord({{4, "Smith, J."}, {3, "Two"}}),
                                    MakeRecord({{4, "Jones, K."}, {3, "Three"}})};
    EXPECT_EQ(Entries("|{4}|. {3}|", recs, repeat(0)), "Smith, J. One|Smith, J. Two|Jones, K. Three|");
    EXPECT_EQ(Entries("|{4}|: {3}|", recs, repeat(1)), "Smith, J.: One|---: Two|Jones, K.: Three|");
    EXPECT_EQ(Entries("|\xC2\xAB[|{4}|]\xC2\xBB|{3}|", recs, repeat(2)),
              "[Smith, J.]One|Two|[Jones, K.]Three|");
}

// The records have types 3 and 7 while the style holds just a generic template, so both fall back
// to it. With space after the paragraph, each entry is followed by a form feed behind its
// paragraph end.
TEST(RefFormatter, NumbersAndEntryEnds) {
    std::vector<VLDBRecord> recs = {MakeRecord({{3, "A"}}, 3), MakeRecord({{3, "B"}}, 7)};
    EXPECT_EQ(Entries("|{3}|", recs, nullptr, 0, true), "1. A|2. B|");
    EXPECT_EQ(Entries("|{3}|", recs, nullptr, 4), "A|\fB|\f");
}

} // namespace

namespace {

// An author-date citation "(Author, Year)": the first author by last name only (the
// others too when `othersByLastName`), the year in four digits.
CCitationStyle AuthorYearCitation(bool othersByLastName) {
    // The parentheses around a group and the "; " between its citations are not part of this
    // template; the group formatting adds them. Order 3 prints last names alone. The date slots
    // are set as in the year tests above, so the year is the one part shown.
    CCitationStyle cite;
    cite.m_template = CStyledString(Stored("|{255}|, {253}|"));
    cite.m_authors[0].m_names.m_firstOrder = 3;
    if (othersByLastName)
        cite.m_authors[0].m_names.m_otherOrder = 3;
    cite.m_dates[0].m_enabled = 1;
    cite.m_dates[0].m_first = cite.m_dates[0].m_second = 3;
    cite.m_dates[0].m_third = 2;
    cite.m_dates[0].m_yearFormat = 0;
    return cite;
}

TEST(Citations, AuthorDateGroupsWithLetters) {
    COutputStyleDoc doc;
    ASSERT_EQ(doc.SetPrimaryCitationStyle(kGenericRefType, AuthorYearCitation(false)), 0);
    doc.m_numericCitation = 0;
    doc.m_citationLayout.m_citationOrder = 1; // author, date
    std::vector<VLDBRecord> recs = {MakeRecord({{4, "Smith, J."}, {5, "1998"}, {3, "B"}}),
                                    MakeRecord({{4, "Smith, J."}, {5, "1998"}, {3, "A"}}),
                                    MakeRecord({{4, "Adams, C."}, {5, "2004"}})};
    // Year letters are stored by record number, so the records need distinct numbers; MakeRecord
    // would leave them all at 0.
    for (int i = 0; i < 3; ++i)
        recs[static_cast<size_t>(i)].SetRecNum(i + 1);
    CAmbiguityMap letters;
    // Letters follow the order of the list passed in, not the record numbers. Title A has record
    // number 2 but comes first, so it gets letter 1 (a), and record 1 gets letter 2 (b). Adams
    // 2004 shares author and year with no other work and gets no entry.
    AssignYearLetters({&recs[1], &recs[0], &recs[2]}, letters); // reference-list order
    EXPECT_EQ(letters[2].letter, 1);
    EXPECT_EQ(letters[1].letter, 2);
    EXPECT_EQ(letters.count(3), 0u);
    // The citations are given as Smith, Adams, Smith and come out by author and date. The second
    // member is the number in the reference list, which the numeric style below prints.
    std::vector<CitedRecord> group = {{&recs[1], 2}, {&recs[2], 3}, {&recs[0], 1}};
    doc.m_citationLayoutEx.m_letterFormat = 1; // "2000a, 2000b"
    EXPECT_EQ(FormatCitationGroup(doc, group, &letters), "(Adams, 2004; Smith, 1998a; Smith, 1998b)");
    // Numeric styles: numbers from the reference list, joined into ranges.
    doc.m_numericCitation = 1;
    doc.m_citationLayout.m_citationSeparator = ", ";
    // Cited as 3, 1, 2, the numbers are first sorted and then joined to 1-3.
    std::vector<CitedRecord> numbers = {{&recs[0], 3}, {&recs[1], 1}, {&recs[2], 2}};
    EXPECT_EQ(FormatCitationGroup(doc, numbers), "(1-3)");
}

// Letter format "2000a, b": works of one author and year that follow one another in a
// citation give their year letters after the first.
TEST(Citations, CollapsedYearLetters) {
    COutputStyleDoc doc;
    ASSERT_EQ(doc.SetPrimaryCitationStyle(kGenericRefType, AuthorYearCitation(true)), 0);
    doc.m_numericCitation = 0;
    std::vector<VLDBRecord> recs = {MakeRecord({{4, "Smith, J."}, {5, "2019"}, {3, "A"}}),
                                    MakeRecord({{4, "Smith, J."}, {5, "2019"}, {3, "B"}}),
                                    MakeRecord({{4, "Smith, J."}, {5, "2019"}, {3, "C"}}),
                                    MakeRecord({{4, "Adams, C."}, {5, "2004"}}),
                                    MakeRecord({{4, "Smith, J."}, {5, "2021"}}),
                                    MakeRecord({{4, "Smith, J.\nLee, K."}, {5, "2019"}})};
    for (size_t i = 0; i < recs.size(); ++i)
        recs[i].SetRecNum(static_cast<int32_t>(i + 1));
    CAmbiguityMap letters;
    // The three works by Smith alone from 2019 get a, b and c. The work by Smith and Lee has the
    // same first author and year but another author list, so it gets no letter and does not use
    // one up.
    AssignYearLetters({&recs[0], &recs[1], &recs[2], &recs[3], &recs[4], &recs[5]}, letters);
    struct Case {
        std::vector<size_t> cited;
        int order; // in-text citation order
        int letterFormat;
        const char *expected;
    };
    // The numbers in the first braces are indexes into `recs`. For {2, 3, 0, 1} in author and date
    // order, Adams moves to the front and the Smith works follow as a, b, c; being neighbours they
    // share one name and year. Letter format 1 repeats both for each work.
    const Case cases[] = {
        {{1, 0}, 1, 0, "(Smith, 2019a, b)"},
        {{2, 3, 0, 1}, 1, 0, "(Adams, 2004; Smith, 2019a, b, c)"},
        {{0, 1}, 1, 1, "(Smith, 2019a; Smith, 2019b)"},
        // In citation order only neighbours are joined.
        {{0, 3, 1}, 0, 0, "(Smith, 2019a; Adams, 2004; Smith, 2019b)"},
        {{1, 0}, 0, 0, "(Smith, 2019b, a)"},
        // Other years or other author lists keep their full citation.
        {{0, 4}, 1, 0, "(Smith, 2019a; Smith, 2021)"},
        {{0, 5}, 0, 0, "(Smith, 2019a; Smith and Lee, 2019)"},
    };
    for (const Case &c : cases) {
        // The same style serves all cases, so both settings are written anew in each round.
        doc.m_citationLayout.m_citationOrder = c.order;
        doc.m_citationLayoutEx.m_letterFormat = c.letterFormat;
        std::vector<CitedRecord> group;
        for (size_t i : c.cited)
            group.push_back({&recs[i], static_cast<int>(i + 1)});
        EXPECT_EQ(FormatCitationGroup(doc, group, &letters), c.expected) << c.expected;
    }
}

} // namespace
