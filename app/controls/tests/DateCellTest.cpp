// Tests of the date cell: masks from the date order, display texts, parsing under
// "MM/dd/yy" and "dd.MM.yyyy", the mask characters, that the program-wide date
// settings stay as they were, the locale's date format read as an order, and the
// cell's stored attributes and its message for a text that is not a date.
#include "COGDateCtrl.h"
#include "ui_context.h"
#include "ui_gridctrl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

DateSettingsSource Fixed(const char *separator, const char *pattern) {
    return [s = DateOrderSettings{separator, pattern}] { return s; };
}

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
        COGDateCtrl ctl(&grid, 1, Fixed(c.sep, c.pattern));
        ctl.SetMode(c.mode);
        EXPECT_EQ(ctl.BuildDateMask(), c.mask) << c.pattern << " mode " << c.mode;
    }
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
        COGDateCtrl ctl(&grid, 1, Fixed(c.sep, c.pattern));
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
}

TEST(DateCell, YearZeroAndYearOnlyTexts) {
    CGXGridCore grid;
    COGDateCtrl ctl(&grid, 1, Fixed("/", "MM/dd/yy"));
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

struct DisplayCase {
    const char *mask, *value, *shown;
};

// A cell keeps the digits of its places; the person sees them inside the mask.
TEST(DateCell, MaskedValuesShowWithTheirSeparators) {
    const DisplayCase cases[] = {
        {"##/##/##", "120399", "12/03/99"},
        {"##/##/#####", "05032001", "05/03/2001"}, // the year's last place is blank
        {"#####", "2001", "2001"},                 // year only
        {"##/##/#####", "    2003", "  /  /2003"}, // a year alone in a full date
        {"##.##.#####", "1204", "12.04."},         // places not filled yet
        {"##/##/##", "", ""},                      // a blank cell stays blank
        {"##/##/##", "12/03/99", "12/03/99"},      // longer than the places: as it is
        {"", "120399", "120399"},                  // no mask
    };
    for (const DisplayCase &c : cases)
        EXPECT_EQ(COGMaskData::DisplayText(c.mask, c.value), c.shown) << c.mask << " " << c.value;
    EXPECT_EQ(COGMaskData::DisplayText("##/##", "1", '_'), "1_/__");
}

TEST(DateCell, LocaleDateFormatsGiveTheOrder) {
    struct Case {
        const char *format, *separator, *pattern;
    };
    const Case cases[] = {
        {"%m/%d/%y", "/", "MM/dd/yy"},  {"%d.%m.%Y", ".", "dd.MM.yyyy"}, {"%Y-%m-%d", "-", "yyyy-MM-dd"},
        {"%D", "/", "MM/dd/yy"},        {"%F", "-", "yyyy-MM-dd"},       {"%d/%m/%Y", "/", "dd/MM/yyyy"},
        {"%Ey/%m/%d", "/", "yy/MM/dd"}, {"", "/", "MM/dd/yy"},           {"%H:%M", "/", "MM/dd/yy"},
    };
    for (const Case &c : cases) {
        DateOrderSettings s = DateSettingsFromFormat(c.format);
        EXPECT_EQ(s.separator, c.separator) << c.format;
        EXPECT_EQ(s.pattern, c.pattern) << c.format;
    }
    // Each control reads its own source; another control's order is not changed.
    CGXGridCore grid;
    COGDateCtrl german(&grid, 1, Fixed(".", "dd.MM.yyyy"));
    COGDateCtrl american(&grid, 2, Fixed("/", "MM/dd/yy"));
    EXPECT_EQ(german.BuildDateMask(), "##.##.#####");
    EXPECT_EQ(american.BuildDateMask(), "##/##/#####");
    EXPECT_EQ(german.Order()[0], COGDateCtrl::kDay);
    EXPECT_EQ(american.Order()[0], COGDateCtrl::kMonth);
}

class DateCellGrid : public ::testing::Test {
protected:
    void SetUp() override {
        UiContext::Reset();
        grid.SetRowCount(2);
        grid.SetColCount(1);
        auto ctl = std::make_unique<COGDateCtrl>(&grid, kDateCell, Fixed("/", "MM/dd/yy"));
        date = ctl.get();
        grid.RegisterControl(kDateCell, std::move(ctl));
        grid.SetStyleRange(CGXRange::ColRange(1, 1), CGXStyle().SetControl(kDateCell));
    }
    void TearDown() override { UiContext::Reset(); }
    static constexpr UINT kDateCell = 7001;
    CGXGridCore grid;
    COGDateCtrl *date = nullptr;
};

TEST_F(DateCellGrid, StoringRecordsTheModeAndASpelledOutDate) {
    grid.SetStyleRange(CGXRange::Cell(1, 1), CGXStyle().SetUserAttribute(GX_IDS_UA_DATEMODE, "SpellOut"));
    ASSERT_TRUE(grid.UserEditCell(1, 1, "03141999 "));
    EXPECT_EQ(date->GetMode(), COGDateCtrl::kSpellOut);
    ASSERT_TRUE(grid.TransferCurrentCell(TRUE));
    CGXStyle stored = grid.ComposeStyleRowCol(1, 1);
    EXPECT_EQ(stored.GetUserAttribute(GX_IDS_UA_DATEMODE), "SpellOut");
    EXPECT_EQ(stored.GetUserAttribute(GX_IDS_UA_DATESPELL), "]03141999 ");
    // A long-year cell records its mode and no spelled-out text.
    grid.SetStyleRange(CGXRange::Cell(2, 1), CGXStyle().SetUserAttribute(GX_IDS_UA_DATEMODE, "LongYear"));
    ASSERT_TRUE(grid.UserEditCell(2, 1, "07041776 "));
    ASSERT_TRUE(grid.TransferCurrentCell(TRUE));
    EXPECT_EQ(grid.ComposeStyleRowCol(2, 1).GetUserAttribute(GX_IDS_UA_DATEMODE), "LongYear");
    EXPECT_FALSE(grid.ComposeStyleRowCol(2, 1).HasUserAttribute(GX_IDS_UA_DATESPELL));
}

TEST_F(DateCellGrid, SwitchingTheModeKeepsTheDateAndRewritesTheCell) {
    grid.SetValueRange(CGXRange::Cell(1, 1), "03141999 ");
    date->SetDateFormat(COGDateCtrl::kShortYear, true, 1, 1);
    EXPECT_TRUE(date->CellExists());
    CGXStyle cell = grid.ComposeStyleRowCol(1, 1);
    EXPECT_EQ(cell.GetUserAttribute(GX_IDS_UA_INPUTMASK), "##/##/##");
    EXPECT_EQ(cell.GetUserAttribute(GX_IDS_UA_INPUTPROMPT), " ");
    EXPECT_EQ(cell.GetValue(), "031499");
    EXPECT_EQ(date->GetDisplayText(cell), "03/14/99"); // shown inside the cell's mask
    EXPECT_EQ(date->Date().GetYear(), 1999);
    // Back from two digits: the century of the date the cell held is kept.
    date->SetDateFormat(COGDateCtrl::kYearOnly, true, 1, 1);
    EXPECT_EQ(grid.ComposeStyleRowCol(1, 1).GetValue(), "1999");
    EXPECT_EQ(grid.ComposeStyleRowCol(1, 1).GetUserAttribute(GX_IDS_UA_INPUTMASK), "#####");
    // A cell beyond the grid is never written.
    date->MarkCellExists(5, 1);
    EXPECT_FALSE(date->CellExists());
}

TEST_F(DateCellGrid, PreparingACellThatIsNotADateSaysSoAndKeepsItsText) {
    UiScriptedPrompts &prompts = UiContext::Get().UseScriptedPrompts();
    prompts.ExpectMessageBox("1399 1999 is not a valid date!", IDOK);
    grid.SetValueRange(CGXRange::Cell(1, 1), "1399 1999");
    date->PrepareCell(1, 1);
    EXPECT_TRUE(prompts.VerifyDone());
    EXPECT_EQ(grid.GetValueRowCol(1, 1), "1399 1999");
    // A date cell is shown whole; a spelled-out one shows its year alone.
    grid.SetValueRange(CGXRange::Cell(2, 1), "03141999 ");
    EXPECT_EQ(date->PrepareCell(2, 1), COGDateCtrl::kSpellOut);
    EXPECT_EQ(grid.GetValueRowCol(2, 1), "03141999");
    grid.SetStyleRange(CGXRange::Cell(2, 1), CGXStyle().SetUserAttribute(GX_IDS_UA_DATEMODE, "SpellOut"));
    EXPECT_EQ(date->PrepareCell(2, 1), COGDateCtrl::kYearOnly);
    EXPECT_EQ(grid.GetValueRowCol(2, 1), "1999");
}

struct KeyCase {
    const char *mode;
    const char *loaded;
    const char *keys;
    const char *text; // the cell's text after the keys
    int refused;
};

TEST_F(DateCellGrid, KeysAreCheckedOneByOneAgainstTheMask) {
    const KeyCase cases[] = {
        {"LongYear", "", "12/25/2003", "12252003", 0},  // a separator after a full part confirms it
        {"LongYear", "", "1225200312", "122520031", 1}, // nine places: the tenth key is refused
        {"LongYear", "", "ab12", "12", 2},              // letters never go into "#" places
        {"LongYear", "", "  -50", "  -50", 0},          // blanks are the prompt; minus signs allowed
        {"ShortYear", "", "-1231-9", "12319", 2},       // two-digit years take no minus sign
        {"LongYear", "", "1/", "1 ", 0},                // a separator moves on to the next part
        {"LongYear", "", "12/25/2003/", "12252003", 1}, // none after the year
        {"YearOnly", "1999", "x", "1999", 1},           // a refused first key keeps the loaded text
        {"YearOnly", "1999", "2004", "2004", 0},        // the first key taken replaces it
        {"YearOnly", "1999", "200415", "20041", 1},
    };
    for (const KeyCase &c : cases) {
        grid.SetStyleRange(CGXRange::Cell(1, 1),
                           CGXStyle().SetUserAttribute(GX_IDS_UA_DATEMODE, c.mode).SetValue(c.loaded));
        ASSERT_TRUE(grid.SetCurrentCell(1, 1));
        ASSERT_TRUE(grid.StartEditing());
        int refused = 0;
        for (const char *k = c.keys; *k; ++k)
            refused += date->TypeChar(*k) ? 0 : 1;
        std::string text;
        date->GetValue(text);
        EXPECT_EQ(text, c.text) << c.mode << " " << c.keys;
        EXPECT_EQ(refused, c.refused) << c.mode << " " << c.keys;
        EXPECT_EQ(date->GetModify(), refused < static_cast<int>(std::strlen(c.keys))) << c.keys;
        grid.TransferCurrentCell(FALSE);
    }
}

TEST_F(DateCellGrid, BackspaceAndTypedTextsGoThroughTheSameCheck) {
    grid.SetStyleRange(CGXRange::Cell(1, 1), CGXStyle().SetUserAttribute(GX_IDS_UA_DATEMODE, "LongYear"));
    ASSERT_TRUE(grid.UserEditCell(1, 1, "03/14/1999"));
    std::string text;
    date->GetValue(text);
    EXPECT_EQ(text, "03141999");
    ASSERT_TRUE(date->TypeBackspace());
    ASSERT_TRUE(date->TypeChar('8'));
    date->GetValue(text);
    EXPECT_EQ(text, "03141998");
    // A text none of whose keys the mask takes leaves the cell as it was.
    date->SetValue("soon");
    date->GetValue(text);
    EXPECT_EQ(text, "03141998");
    date->SetValue("");
    date->GetValue(text);
    EXPECT_EQ(text, "");
}

struct TypedDateCase {
    const char *sep, *pattern, *mode;
    const char *keys;
    const char *stored; // the cell's value once the cell is left
    int year, month, day;
};

// A cell showing a whole date takes a year, a month and a year, or a whole date as a
// person types it, with or without the separators; the cell keeps the places' text.
TEST_F(DateCellGrid, TypedYearsMonthsAndDatesAreTakenAsMeant) {
    const TypedDateCase cases[] = {
        {"/", "MM/dd/yy", "LongYear", "2021", "    2021", 2021, 0, 0},
        {"/", "MM/dd/yy", "LongYear", "//2021", "    2021", 2021, 0, 0},
        {"/", "MM/dd/yy", "LongYear", "3/2021", "03  2021", 2021, 3, 0},
        {"/", "MM/dd/yy", "LongYear", "03/2021", "03  2021", 2021, 3, 0},
        {"/", "MM/dd/yy", "LongYear", "3/7/2021", "03072021", 2021, 3, 7},
        {"/", "MM/dd/yy", "LongYear", "12/28/2021", "12282021", 2021, 12, 28},
        {"/", "MM/dd/yy", "LongYear", "12282021", "12282021", 2021, 12, 28},
        {"/", "MM/dd/yy", "SpellOut", "1999", "    1999", 1999, 0, 0},
        {".", "dd.MM.yyyy", "LongYear", "2021", "    2021", 2021, 0, 0},
        {".", "dd.MM.yyyy", "LongYear", "3.2021", "  032021", 2021, 3, 0},
        {".", "dd.MM.yyyy", "LongYear", "7.3.2021", "07032021", 2021, 3, 7},
        {"-", "yyyy-MM-dd", "LongYear", "2021", " 2021    ", 2021, 0, 0},
        {"-", "yyyy-MM-dd", "LongYear", "2021-3", " 202103  ", 2021, 3, 0},
    };
    for (const TypedDateCase &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.keys);
        auto ctl = std::make_unique<COGDateCtrl>(&grid, kDateCell + 1, Fixed(c.sep, c.pattern));
        COGDateCtrl *typed = ctl.get();
        grid.RegisterControl(kDateCell + 1, std::move(ctl));
        grid.SetStyleRange(CGXRange::Cell(1, 1), CGXStyle().SetControl(kDateCell + 1));
        typed->SetMode(COGDateCtrl::ModeFromName(c.mode));
        TVuzDate shown;
        shown.SetDate(28, 12, 2026);
        grid.SetStyleRange(CGXRange::Cell(1, 1),
                           CGXStyle()
                               .SetUserAttribute(GX_IDS_UA_DATEMODE, c.mode)
                               .SetUserAttribute(GX_IDS_UA_INPUTMASK, typed->BuildDateMask())
                               .SetValue(typed->FormatDate(shown)));
        ASSERT_TRUE(grid.SetCurrentCell(1, 1));
        ASSERT_TRUE(grid.StartEditing());
        for (const char *k = c.keys; *k; ++k)
            EXPECT_TRUE(typed->TypeChar(*k)) << *k;
        ASSERT_TRUE(grid.TransferCurrentCell(TRUE));
        const std::string stored = grid.GetValueRowCol(1, 1);
        EXPECT_EQ(stored, c.stored);
        TVuzDate d;
        ASSERT_TRUE(typed->ParseDateText(stored, d, false));
        EXPECT_EQ(d.GetYear(), c.year);
        EXPECT_EQ(d.GetMonth(), c.month);
        EXPECT_EQ(d.GetDay(), c.day);
    }
}

} // namespace
