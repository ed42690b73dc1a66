// Tests of reference dates: validity, the century option, parsing in the three
// date orders, display under the shared settings, and the part formatters.
#include "TVuzDate.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Saves the shared date settings and restores them after each test.
class DateTest : public ::testing::Test {
protected:
    // The settings are static, so a value changed by one test would otherwise carry over into the
    // next. No defaults are set here: a test starts with whatever values are in force and must
    // assign those it depends on.
    void SetUp() override {
        fOrder = TVuzDate::sDateOrder;
        fCentury = TVuzDate::sCenturyOption;
        fOrdinal = TVuzDate::sOrdinalDays;
        fPadMonth = TVuzDate::sPadMonth;
        fPadDay = TVuzDate::sPadDay;
        fSeparator = TVuzDate::sSeparator;
    }
    // GoogleTest runs this even when an expectation in the body has failed, so a failing test does
    // not disturb the later ones.
    void TearDown() override {
        TVuzDate::sDateOrder = fOrder;
        TVuzDate::sCenturyOption = fCentury;
        TVuzDate::sOrdinalDays = fOrdinal;
        TVuzDate::sPadMonth = fPadMonth;
        TVuzDate::sPadDay = fPadDay;
        TVuzDate::sSeparator = fSeparator;
    }
    // Gives the local calendar year, from which expectations are computed so that they hold in
    // whatever year the tests run. tm_year counts from 1900, hence the addition.
    static int ThisYear() {
        std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return t.tm_year + 1900;
    }

    int16_t fOrder;
    int fCentury, fOrdinal, fPadMonth, fPadDay;
    TString fSeparator;
};

TEST_F(DateTest, Validity) {
    // Month 0 and day 0 mean an absent part: 1998-0-0 and 1998-6-0 are valid, but a day without a
    // month, 1998-0-5, is not. Year 0 is rejected while -44 is accepted. 2000 has a February 29
    // and 1900 has none; 3200 has none either, although it divides by 400.
    struct Case {
        int year, month, day;
        bool valid;
    } cases[] = {
        {1998, 0, 0, true},   {1998, 2, 29, false}, {2000, 2, 29, true},   {1900, 2, 29, false},
        {3200, 2, 29, false}, {3200, 2, 28, true},  {2004, 2, 29, true},   {1998, 0, 5, false},
        {1998, 13, 0, false}, {0, 1, 1, false},     {1998, 4, 31, false},  {1998, 4, 30, true},
        {1998, 12, 31, true}, {1998, 1, 32, false}, {1998, -1, 0, false},  {1998, 1, -1, false},
        {-44, 3, 15, true},   {1998, 6, 0, true},   {1998, 11, 31, false}, {1998, 9, 30, true},
    };
    for (const Case &c : cases) {
        TVuzDate d;
        // Year and month go in before the day because the result of SetDay is judged against the
        // whole date: 0-1-1 must fail there although its day is in range.
        d.SetYear(static_cast<int16_t>(c.year));
        d.SetMonth(static_cast<int16_t>(c.month));
        EXPECT_EQ(d.SetDay(static_cast<int16_t>(c.day)), c.valid) << c.year << "-" << c.month << "-" << c.day;
    }
    TVuzDate d;
    EXPECT_FALSE(d.IsValid()); // no year
    // 32860 is above the int16_t maximum of 32767, so the cast turns it into 32860 - 65536 =
    // -32676, the year that a date without one reports.
    EXPECT_EQ(d.GetYear(), static_cast<int16_t>(32860));
    EXPECT_TRUE(d.SetYear(1998));
}

TEST_F(DateTest, CenturyOption) {
    // Rounds down to the start of the century, for example 2024 - 24 = 2000.
    const int century = ThisYear() - ThisYear() % 100;
    TVuzDate::sCenturyOption = 1;
    TVuzDate d;
    d.SetYear(5);
    EXPECT_EQ(d.GetYear(), century + 5);
    // 100 is the first year that must stay as given; only shorter years such as 5 get the current
    // century added.
    d.SetYear(100);
    EXPECT_EQ(d.GetYear(), 100);
    d.SetYearWithCentury(5, 0);
    EXPECT_EQ(d.GetYear(), 5);
    EXPECT_EQ(TVuzDate::sCenturyOption, 1); // restored after the one call
    // The same check in the other direction: the argument 1 must win over a shared option of 0,
    // and the 0 must be back afterwards.
    TVuzDate::sCenturyOption = 0;
    d.SetYearWithCentury(7, 1);
    EXPECT_EQ(d.GetYear(), century + 7);
    EXPECT_EQ(TVuzDate::sCenturyOption, 0);
    EXPECT_EQ(CurrentCentury(), century);
}

TEST_F(DateTest, Parse) {
    // Order 0 is month-day-year, 1 is day-month-year and 2 is year-month-day. Because empty parts
    // collapse, the 7 in 1998//7 becomes the month and the day stays 0. Parts that are not numbers
    // read as 0, so x/y/1998 is a valid year-only date. 2/30/1998 returns false yet keeps its
    // three values, and a fourth part such as Spring is dropped.
    struct Case {
        int order;
        const char *text;
        int year, month, day;
        bool valid;
    } cases[] = {
        {2, "1998/5/7/Spring", 1998, 5, 7, true},
        {2, "1998//7", 1998, 7, 0, true}, // empty parts collapse
        {0, "5/7/1998", 1998, 5, 7, true},
        {1, "7/5/1998", 1998, 5, 7, true},
        {9, "5/7/1998", 1998, 5, 7, true}, // unknown orders read as month-day-year
        {0, "", 32860, 0, 0, false},
        {0, "x/y/1998", 1998, 0, 0, true},
        {0, "2/30/1998", 1998, 2, 30, false},
        {2, "1998", 1998, 0, 0, true},
        {2, "///1998", 1998, 0, 0, true},
    };
    for (const Case &c : cases) {
        TVuzDate::sDateOrder = static_cast<int16_t>(c.order);
        TVuzDate d;
        // Old text is put in first so that the last check of the loop shows Parse clearing it,
        // also when parsing fails.
        d.SetOtherInfo("old");
        EXPECT_EQ(d.Parse(c.text, '/'), c.valid) << c.text;
        EXPECT_EQ(d.GetYear(), static_cast<int16_t>(c.year)) << c.text;
        EXPECT_EQ(d.GetMonth(), c.month) << c.text;
        EXPECT_EQ(d.GetDay(), c.day) << c.text;
        EXPECT_TRUE(d.GetOtherInfo().IsEmpty()) << c.text;
    }
    TVuzDate::sDateOrder = 0;
    TVuzDate::sCenturyOption = 1;
    TVuzDate d;
    d.Parse("5/7/98", '/');
    // The current century is added with no window around today: in 2024 the text 98 gives 2098,
    // not 1998.
    EXPECT_EQ(d.GetYear(), ThisYear() - ThisYear() % 100 + 98);
}

TEST_F(DateTest, Display) {
    TVuzDate may7;
    // SetDate takes day, month, year, so this is May 7 and not July 5.
    may7.SetDate(7, 5, 1998, "Spring");
    // Only the pad value 1 adds a leading zero; 0 and 2 both give 5/7/98. Order 3 must give an
    // empty text, unlike parsing, where an unknown order falls back to month-day-year.
    struct Case {
        int order, century, padMonth, padDay;
        const char *separator;
        const char *expected;
    } cases[] = {
        {0, 0, 1, 1, "/", "05/07/98"},   {0, 1, 1, 1, "/", "05/07/1998"}, {1, 1, 1, 1, ".", "07.05.1998"},
        {2, 1, 1, 1, "-", "1998-05-07"}, {0, 0, 0, 0, "/", "5/7/98"},     {0, 0, 2, 2, "/", "5/7/98"},
        {3, 0, 1, 1, "/", ""},
    };
    for (const Case &c : cases) {
        TVuzDate::sDateOrder = static_cast<int16_t>(c.order);
        TVuzDate::sCenturyOption = c.century;
        TVuzDate::sPadMonth = c.padMonth;
        TVuzDate::sPadDay = c.padDay;
        TVuzDate::sSeparator = c.separator;
        TVuzDate::sOrdinalDays = 1; // switched off while displaying
        // The old content must be replaced, which matters most for order 3, where the expected
        // result is empty.
        TString out("junk");
        EXPECT_STREQ(may7.FormatForDisplay(out), c.expected);
        EXPECT_EQ(TVuzDate::sOrdinalDays, 1);
    }
    TVuzDate::sDateOrder = 0;
    TVuzDate::sCenturyOption = 1;
    TVuzDate::sSeparator = "/";
    TVuzDate yearOnly;
    yearOnly.SetYear(1998);
    TString out;
    // An absent month and day print as nothing, but their separators remain.
    EXPECT_STREQ(yearOnly.FormatForDisplay(out), "//1998");
}

TEST_F(DateTest, DayYearAndMonthFormatters) {
    TVuzDate::sOrdinalDays = 1;
    // 11, 12 and 13 take th although they end in 1, 2 and 3, while 21, 22 and 23 follow their last
    // digit. Days outside 1 to 31 give an empty text.
    const char *days[][2] = {{"1", "01st"},  {"2", "02nd"},  {"3", "03rd"},  {"4", "04th"},  {"11", "11th"},
                             {"12", "12th"}, {"13", "13th"}, {"21", "21st"}, {"22", "22nd"}, {"23", "23rd"},
                             {"31", "31st"}, {"0", ""},      {"32", ""}};
    for (const auto &d : days) {
        TString out;
        EXPECT_STREQ(FormatDateDay(out, static_cast<int16_t>(std::atoi(d[0])), 1), d[1]) << d[0];
    }
    TVuzDate::sOrdinalDays = 0;
    // One string serves all the remaining calls, so the formatters must replace its content and
    // not append to it.
    TString out;
    EXPECT_STREQ(FormatDateDay(out, 7, 0), "7");
    // Must be 0 for the table below, where year 5 is expected as 05; with the option at 1 it would
    // gain the century, as the end of this test checks.
    TVuzDate::sCenturyOption = 0;
    using Formatter = const char *(*)(TString &, int16_t, int);
    // The year limits are exclusive at the top: 32766 prints and 32767 gives an empty text. Option
    // 0 keeps the last two digits, so 2005 becomes 05, and option 1 prints the full year.
    const struct {
        const char *what;
        Formatter format;
        int16_t value;
        int option;
        const char *expected;
    } cases[] = {
        {"month", FormatDateMonth, 7, 1, "07"},
        {"month", FormatDateMonth, 12, 1, "12"},
        {"month", FormatDateMonth, 13, 1, ""},
        {"month", FormatDateMonth, 0, 1, ""},
        {"year", FormatDateYear, static_cast<int16_t>(32860), 1, ""},
        {"year", FormatDateYear, 32767, 1, ""},
        {"year", FormatDateYear, 32766, 1, "32766"},
        {"year", FormatDateYear, 1998, 0, "98"},
        {"year", FormatDateYear, 2005, 0, "05"},
        {"year", FormatDateYear, 1998, 1, "1998"},
        {"year", FormatDateYear, 5, 1, "05"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(c.format(out, c.value, c.option), c.expected)
            << c.what << " " << c.value << "/" << c.option;
    TVuzDate::sCenturyOption = 1;
    const int century = ThisYear() - ThisYear() % 100;
    EXPECT_EQ(std::atoi(FormatDateYear(out, 5, 1)), century + 5);
}

TEST_F(DateTest, ComparisonIgnoresOtherText) {
    TVuzDate a, b;
    a.SetDate(1, 2, 1998, "Spring");
    b.SetDate(1, 2, 1998, "Autumn");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_TRUE(a <= b);
    // Only the day changes, from 1 to 2, so the ordering checks that follow depend on the day
    // alone.
    b.SetDay(2);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_FALSE(b <= a);
    b.SetDate(0, 0, 1997);
    EXPECT_TRUE(b < a);
    TVuzDate copy(a);
    // The extra text is ignored by the comparisons but still has to travel with a copy.
    EXPECT_STREQ(copy.GetOtherInfo(), "Spring");
    copy.Clear();
    EXPECT_FALSE(copy.IsValid());
    EXPECT_TRUE(copy.GetOtherInfo().IsEmpty());
}

TEST_F(DateTest, MonthNamesAndToday) {
    // The second argument selects the full name (1) or the short one (0); months outside 1 to 12
    // give an empty text in both forms.
    EXPECT_STREQ(TVuzDate::GetMonthName(9, 1), "September");
    EXPECT_STREQ(TVuzDate::GetMonthName(9, 0), "Sep");
    EXPECT_STREQ(TVuzDate::GetMonthName(0, 1), "");
    EXPECT_STREQ(TVuzDate::GetMonthName(13, 0), "");
    TVuzDate d;
    d.SetOtherInfo("x");
    EXPECT_TRUE(d.SetToday());
    // Only the year is compared, and both sides are read from the clock separately.
    EXPECT_EQ(d.GetYear(), ThisYear());
    EXPECT_TRUE(d.GetOtherInfo().IsEmpty());
}

} // namespace
