// Author names, publication dates and page ranges parsed from the field texts
// that references hold.
#include <gtest/gtest.h>

#include "CAuthor.h"
#include "CPageRange.h"
#include "CPubDate.h"

namespace {

// Runs the author, date and page parsers over sample field texts and compares the parts they
// store. The larger tests are tables in which a fresh object parses each row, so no part carries
// over from the row before, and a failure prints the row's text. Others flattens the list of
// further names into one string with bars between them, so that a row can state it as a literal.
std::string Others(const CAuthor &a) {
    std::string out;
    for (const CStyledString &s : a.m_otherNames)
        out += (out.empty() ? "" : "|") + s.GetText();
    return out;
}

// The given names split at blanks, so "John A." gives "John" and "A.", while "J.-P." stays whole.
// Of two suffixes the first is kept. Titles are matched by case: "Ph.D." is a title, but "ph.d."
// falls apart into the names "ph." and "d.". A leading "=" keeps the whole text as the last name,
// and a later one starts the tail, as in "=(ed.)".
TEST(CAuthorTest, NamesSplitIntoTheirParts) {
    struct Case {
        const char *text, *last, *first, *others, *suffix, *title, *tail;
        int verbatim;
    } cases[] = {
        {"Smith, John A., Jr.", "Smith", "John", "A.", "Jr.", "", "", 0},
        {"=World Health Organization", "World Health Organization", "", "", "", "", "", 1},
        {"Meier, J.-P.", "Meier", "J.-P.", "", "", "", "", 0},
        {"Smith, J./Jones", "Smith", "J.", "Jones", "", "", "", 0},
        {"Smith, J., III, Jr.", "Smith", "J.", "", "III", "", "", 0},
        {"Smith, J., Ph.D.", "Smith", "J.", "", "", "Ph.D.", "", 0},
        {"Smith, J., ph.d.", "Smith", "J.", "ph.|d.", "", "", "", 0},
        {"Smith, J.=, Jr.", "Smith", "J.", "", "Jr.", "", "", 0},
        {"Smith, J.=(ed.)", "Smith", "J.", "", "", "", "(ed.)", 0},
        {"Smith", "Smith", "", "", "", "", "", 0},
        {"Lee, Anne-", "Lee", "Anne", "", "", "", "", 0},
    };
    for (const Case &c : cases) {
        CAuthor a;
        a.Parse(CStyledString(c.text));
        EXPECT_EQ(a.m_lastName.GetText(), c.last) << c.text;
        EXPECT_EQ(a.m_firstName.GetText(), c.first) << c.text;
        EXPECT_EQ(Others(a), c.others) << c.text;
        EXPECT_EQ(a.m_suffix.GetText(), c.suffix) << c.text;
        EXPECT_EQ(a.m_title.GetText(), c.title) << c.text;
        EXPECT_EQ(a.m_tail.GetText(), c.tail) << c.text;
        EXPECT_EQ(a.m_verbatim, c.verbatim) << c.text;
    }
}

TEST(CAuthorListTest, FieldsSplitIntoAuthorsAndTheMarker) {
    for (const char *text : {"Smith, J.; Jones, K.", "Smith, J.//Jones, K.", "Smith, J.\r\nJones, K."}) {
        CAuthorList list;
        list.Parse(CStyledString(text));
        // Stops the test here on a wrong count, since GetAt(1) below needs a second author.
        ASSERT_EQ(list.GetSize(), 2) << text;
        EXPECT_EQ(list.GetAt(1).m_lastName.GetText(), "Jones") << text;
    }
    CAuthorList empty;
    empty.Parse(CStyledString(""));
    EXPECT_EQ(empty.GetSize(), 0);

    CAuthorList marked;
    // The closing "////" adds an entry of its own, so three names give a size of 4 and the marker
    // stands at index 3.
    marked.Parse(CStyledString("Smith, J.\nJones, K.\nLee, A.////"));
    ASSERT_EQ(marked.GetSize(), 4);
    EXPECT_EQ(marked.GetAt(3).m_andOthers, 1);
    EXPECT_EQ(marked.GetEffectiveCount(), CAuthorList::kAndOthersCount);
    // The sort text puts two blanks between authors and leaves the marker out; with 1 for both
    // numbers only the first author remains.
    EXPECT_EQ(GetAuthorListSortText(marked, 255, 255).GetText(), "Smith,J.  Jones,K.  Lee,A.");
    EXPECT_EQ(GetAuthorListSortText(marked, 1, 1).GetText(), "Smith,J.");

    CAuthorList same;
    // Differs from the marked list only in the "Jr." of its first author.
    same.Parse(CStyledString("Smith, J., Jr.\nJones, K.\nLee, A.////"));
    EXPECT_TRUE(marked.IsEqual(same)); // suffixes are not compared
}

// The sort text has no blank after the comma and drops the suffix. A name entered with "=" comes
// out without that sign and without a comma.
TEST(CAuthorTest, SortTextOfOneAuthor) {
    CAuthor a;
    a.Parse(CStyledString("Smith, John A., Jr."));
    EXPECT_EQ(GetAuthorSortText(a).GetText(), "Smith,John A.");
    CAuthor v;
    v.Parse(CStyledString("=WHO"));
    EXPECT_EQ(GetAuthorSortText(v).GetText(), "WHO");
}

// The result is the first and last index of the word, both inclusive: "ab12" covers 2 to 5. The
// second argument bounds the search, so with length 7 the "c" at index 8 is out of reach and the
// pair is -1, -1.
TEST(FindNextWordTest, FindsRunsOfLettersAndDigits) {
    const char text[] = "  ab12, c";
    EXPECT_EQ(FindNextWord(text, 9, 0), std::make_pair(2, 5));
    EXPECT_EQ(FindNextWord(text, 9, 6), std::make_pair(8, 8));
    EXPECT_EQ(FindNextWord(text, 7, 6), std::make_pair(-1, -1));
}

// Expected parts of one date text. A month or day of 0 was not found, and a single date repeats
// its parts in the second set.
struct DateCase {
    const char *text;
    int year, month, day, year2, month2, day2, range, uncertainty, letter, era;
};

TEST(CPubDateTest, DateTextsGiveTheirParts) {
    const DateCase cases[] = {
        {"in press", 0x7FFF, 0, 0, 0x7FFF, 0, 0, 0, 0, 0, 0},
        {"1990", 1990, 0, 0, 1990, 0, 0, 0, 0, 0, 0},
        {"05/12/1990", 1990, 5, 12, 1990, 5, 12, 0, 0, 0, 0},
        {"12 May 1990", 1990, 5, 12, 1990, 5, 12, 0, 0, 0, 0},
        {"1990-05-12", 1990, 5, 12, 1990, 5, 12, 0, 0, 0, 0},
        {"1990-1992", 1990, 0, 0, 1992, 0, 0, 1, 0, 0, 0},
        {"May-June 1990", 1990, 5, 0, 1990, 6, 30, 1, 0, 0, 0},
        {"Dec 1990-Jan", 1990, 12, 0, 1991, 1, 31, 1, 0, 0, 0},
        {"Winter 1990", 1990, 12, 0, 1991, 3, 0, 1, 0, 0, 0},
        {"199?", 1990, 0, 0, 1990, 0, 0, 0, 2, 0, 0},
        {"19??", 1900, 0, 0, 1900, 0, 0, 0, 3, 0, 0},
        {"1990?", 1990, 0, 0, 1990, 0, 0, 0, 1, 0, 0},
        {"1990a", 1990, 0, 0, 1990, 0, 0, 0, 0, 1, 0},
        {"90", 1990, 0, 0, 1990, 0, 0, 0, 0, 0, 0},
        {"500 BC", 500, 0, 0, 500, 0, 0, 0, 0, 0, CPubDate::kEraBC},
        {"1990-", 1990, 0, 0, 0x7FFF, 0, 0, 1, 0, 0, 0},
        {"1992-1990", 1992, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"900102", 1990, 1, 2, 1990, 1, 2, 0, 0, 0, 0},
        {"JUL 4TH 1776", 1776, 7, 4, 1776, 7, 4, 0, 0, 0, 0},
        {"Sept. 1990", 1990, 9, 0, 1990, 9, 0, 0, 0, 0, 0},
        {"circa 1850", 1850, 0, 0, 1850, 0, 0, 0, 0, 0, 0},
    };
    for (const DateCase &c : cases) {
        CPubDate d;
        d.Set(c.text);
        EXPECT_EQ(d.m_year, c.year) << c.text;
        EXPECT_EQ(d.m_month, c.month) << c.text;
        EXPECT_EQ(d.m_day, c.day) << c.text;
        EXPECT_EQ(d.m_year2, c.year2) << c.text;
        EXPECT_EQ(d.m_month2, c.month2) << c.text;
        EXPECT_EQ(d.m_day2, c.day2) << c.text;
        EXPECT_EQ(d.m_isRange, c.range) << c.text;
        EXPECT_EQ(d.m_uncertainty, c.uncertainty) << c.text;
        EXPECT_EQ(d.m_letter, c.letter) << c.text;
        EXPECT_EQ(d.m_era, c.era) << c.text;
    }
}

TEST(CPubDateTest, SeasonsStayMonthsWhenNotMapped) {
    CPubDate d;
    // Calling Reset(0) and Parse directly keeps Winter as month 16, where Set in the table above
    // turns it into December to March.
    d.Reset(0);
    d.Parse("Winter 1990");
    EXPECT_EQ(d.m_month, 16);
    EXPECT_EQ(d.m_year, 1990);
    EXPECT_EQ(d.m_isRange, 0);
}

TEST(CPubDateTest, EmptyOrSeparatorOnlyTextsFindNothing) {
    CPubDate d;
    d.Set("");
    EXPECT_EQ(d.m_year, 0);
    d.Set("--");
    EXPECT_EQ(d.m_year, 0);
    // A digit run far longer than a year must still return and yield no month; the year it gives
    // is not checked.
    d.Set(std::string(400, '9'));
    EXPECT_EQ(d.m_month, 0);
}

// A text that does not fit the pattern stays whole in the prefix with m_parsed 0, as "S12 - S19"
// does. Otherwise blanks stay with the prefix and suffix ("pp. " and " ff."), and a letter
// directly after the digits belongs to the page, as in "12a".
TEST(CPageRangeTest, PagesSplitIntoTheirParts) {
    struct Case {
        const char *text, *prefix, *first, *last, *suffix;
        int parsed;
    } cases[] = {
        {"123-145", "", "123", "145", "", 1},
        {"S12 - S19", "S12 - S19", "", "", "", 0},
        {"pp. 12/15 ff.", "pp. ", "12", "15", " ff.", 1},
        {"e1234", "e1234", "", "", "", 0},
        {"=12-15", "12-15", "", "", "", 0},
        {"12a-13b", "", "12a", "13b", "", 1},
        {"", "", "", "", "", 0},
    };
    for (const Case &c : cases) {
        CPageRange r;
        r.Parse(CStyledString(c.text));
        EXPECT_EQ(r.m_prefix.GetText(), c.prefix) << c.text;
        EXPECT_EQ(r.m_firstPage.GetText(), c.first) << c.text;
        EXPECT_EQ(r.m_lastPage.GetText(), c.last) << c.text;
        EXPECT_EQ(r.m_suffix.GetText(), c.suffix) << c.text;
        EXPECT_EQ(r.m_parsed, c.parsed) << c.text;
    }
}

TEST(CPageRangeListTest, CommasSplitRangesButNotALastOne) {
    CPageRangeList two;
    two.Parse(CStyledString("12-15, 20-22"));
    ASSERT_EQ(two.GetSize(), 2);
    EXPECT_EQ(two.GetAt(1).m_firstPage.GetText(), "20");
    CPageRangeList one;
    // Nothing follows this comma, so it becomes the suffix of the one range instead of opening a
    // second, blank one.
    one.Parse(CStyledString("12-15,"));
    ASSERT_EQ(one.GetSize(), 1);
    EXPECT_EQ(one.GetAt(0).m_suffix.GetText(), ",");
    CPageRangeList entered;
    // The leading "=" turns off splitting at commas and is itself dropped.
    entered.Parse(CStyledString("=1,2"));
    ASSERT_EQ(entered.GetSize(), 1);
    EXPECT_EQ(entered.GetAt(0).m_prefix.GetText(), "1,2");

    // The suffix is the blank plus 294 letters, 295 characters in all, and is cut to 250.
    std::string longText = "12-15 " + std::string(294, 'x');
    CPageRange r;
    r.Parse(CStyledString(longText));
    EXPECT_EQ(r.m_parsed, 1);
    EXPECT_EQ(r.m_suffix.GetLength(), 250);
}

} // namespace
