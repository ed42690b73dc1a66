// Tests of the date cell: masks from the date order, display texts, parsing under
// "MM/dd/yy" and "dd.MM.yyyy", the mask characters, and that the program-wide date
// settings stay as they were.
#include "COGDateCtrl.h"
#include "ui_grid.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char *sep, *pattern;
    int mode;
    const char *mask;
};

TEST(DateCell, MasksFollowTheOrderAndMode) {
    const MaskCase cases[] = {
        {"/", "MM/dd/yy", COGDateCtrl::kLongYear, "##/##/#####"},
        {"/", "MM/dd/yy", COGDateCtrl::kShortYear, "##/##/##"},
        {"/", "MM/dd/yy", COGDateCtrl::kYearOnly, "#####"},
        {".", "dd.MM.yyyy", COGDateCtrl::kLongYear, "##.##.#####"},
    };
    CGXGridCore grid;
    for (const MaskCase &c : cases) {
        COGDateCtrl::SetUserDateSettings(c.sep, c.pattern);
        COGDateCtrl ctl(&grid, 1);
        ctl.SetMode(c.mode);
        EXPECT_EQ(ctl.BuildDateMask(), c.mask) << c.pattern << " mode " << c.mode;
    }
    COGDateCtrl::SetUserDateSettings("/", "MM/dd/yy");
}

struct ParseCase {
    const char *sep, *pattern;
    int mode;
    const char *text;
    bool valid;
    int year, month, day;
};

TEST(DateCell, ParsesCellTextsUnderTheOrderWithoutTouchingProgramSettings) {
    const ParseCase cases[] = {
        {"/", "MM/dd/yy", COGDateCtrl::kLongYear, "03141999 ", true, 1999, 3, 14},
        {"/", "MM/dd/yy", COGDateCtrl::kShortYear, "031499", true, 0, 3, 14},
        {".", "dd.MM.yyyy", COGDateCtrl::kLongYear, "1403 1999", true, 1999, 3, 14},
        {".", "dd.MM.yyyy", COGDateCtrl::kLongYear, "3102 1999", false, 0, 0, 0},
        {"/", "MM/dd/yy", COGDateCtrl::kYearOnly, " 1999", true, 1999, 0, 0},
        {"/", "MM/dd/yy", COGDateCtrl::kLongYear, "", false, 0, 0, 0},
        {"/", "MM/dd/yy", COGDateCtrl::kLongYear, "0314", false, 0, 0, 0},
        {"/", "MM/dd/yy", COGDateCtrl::kLongYear, "031499999", false, 0, 0, 0},
    };
    TVuzDate::sDateOrder = 1;
    TVuzDate::sCenturyOption = 0;
    CGXGridCore grid;
    for (const ParseCase &c : cases) {
        COGDateCtrl::SetUserDateSettings(c.sep, c.pattern);
        COGDateCtrl ctl(&grid, 1);
        ctl.SetMode(c.mode);
        TVuzDate d;
        bool ok = ctl.ParseDateText(c.text, d, false);
        EXPECT_EQ(ok, c.valid) << c.text;
        if (ok && c.mode != COGDateCtrl::kShortYear) {
            EXPECT_EQ(d.GetYear(), c.year) << c.text;
            EXPECT_EQ(d.GetMonth(), c.month) << c.text;
            EXPECT_EQ(d.GetDay(), c.day) << c.text;
        } else if (ok) {
            EXPECT_EQ(d.GetYear() % 100, 99);
            EXPECT_GT(d.GetYear(), 99); // the two-digit year got its century
        }
    }
    EXPECT_EQ(TVuzDate::sDateOrder, 1);
    EXPECT_EQ(TVuzDate::sCenturyOption, 0);
    TVuzDate::sDateOrder = 0;
    COGDateCtrl::SetUserDateSettings("/", "MM/dd/yy");
}

TEST(DateCell, YearZeroAndYearOnlyTexts) {
    CGXGridCore grid;
    COGDateCtrl ctl(&grid, 1);
    TVuzDate d;
    d.SetDate(5, 3, 0);
    EXPECT_EQ(ctl.FormatDate(d), "0305     ");
    ctl.SetMode(COGDateCtrl::kShortYear);
    EXPECT_EQ(ctl.FormatDate(d), "0305  ");
    d.SetDate(5, 3, 1999);
    ctl.SetMode(COGDateCtrl::kYearOnly);
    EXPECT_EQ(ctl.FormatDate(d), "1999");
}

TEST(DateCell, MaskCharactersAndMinusSigns) {
    char c = '-';
    EXPECT_TRUE(COGMaskData::IsValidChar("##/##", 0, c, true));
    EXPECT_FALSE(COGMaskData::IsValidChar("##/##", 0, c, false));
    c = '5';
    EXPECT_FALSE(COGMaskData::IsValidChar("##/##", 2, c, true)); // a literal
    c = 'x';
    EXPECT_TRUE(COGMaskData::IsValidChar("U", 0, c, false));
    EXPECT_EQ(c, 'X');
    CGXGridCore grid;
    COGDateCtrl ctl(&grid, 1);
    for (int mode : {0, 1, 2, 3}) {
        ctl.SetMode(mode);
        EXPECT_EQ(ctl.AllowsMinus(), mode != COGDateCtrl::kShortYear);
    }
}

} // namespace
