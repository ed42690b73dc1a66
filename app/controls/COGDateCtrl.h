// COGDateCtrl: the date cell of the program's grids. It builds its input mask from
// the user's date order ("##/##/#####" for month, day, year), shows a date in one of
// four modes ("SpellOut", "LongYear", "ShortYear", "YearOnly") and converts between
// the cell text (the parts without separators; the mask shows them) and a date.
// COGMaskData checks each typed character against the mask.
//
// The field order and the two-digit-year rule are passed to each date parse; the
// program-wide date settings, which the clipboard reader also uses, are never touched.
//
// Ownership: registered with its grid, which owns it. Thread: user-interface thread.
#pragma once

#include "TVuzDate.h"
#include "ui_gridctrl.h"

#include <array>
#include <optional>
#include <string>

inline constexpr UINT GX_IDS_UA_DATEMODE = 1049;
inline constexpr UINT GX_IDS_UA_DATESPELL = 1050;

class COGMaskData {
public:
    // Whether ch may stand at pos of the mask; letters may be converted in place.
    static bool IsValidChar(const std::string &mask, int pos, char &ch, bool allowMinus, bool maskOn = true);
};

class COGDateCtrl : public CGXEditControl {
public:
    enum Slot { kNone = 0, kMonth = 1, kDay = 2, kYear = 3 };
    enum Mode { kSpellOut = 0, kLongYear = 1, kShortYear = 2, kYearOnly = 3 };

    COGDateCtrl(CGXGridCore *grid, UINT id);

    void InitDateSettings();
    // Reads the order from a separator and a short date pattern ("dd.MM.yyyy" with ".").
    void ReadDateOrder(const std::string &separator, const std::string &pattern);
    // The user's date settings every control reads (default "/" and "MM/dd/yy").
    static void SetUserDateSettings(const std::string &separator, const std::string &pattern);

    std::string BuildDateMask() const;
    std::string FormatDate(const TVuzDate &date) const;
    std::string FormatCurrentDate() const { return FormatDate(m_date); }
    bool ParseDateText(const std::string &cellText, TVuzDate &target, bool remember);
    bool ValidateAndKeep(const std::string &cellText);

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    static const char *ModeName(int mode);
    static int ModeFromName(const std::string &name);
    const std::array<int, 3> &Order() const { return m_order; }
    const TVuzDate &Date() const { return m_date; }
    bool AllowsMinus() const { return m_mode != kShortYear; }

    // Grid cell: the mode comes from the cell's attribute 1049; a typed text that is
    // not a date is refused.
    void Init(ROWCOL row, ROWCOL col) override;
    BOOL OnValidate() override;

private:
    std::array<int, 3> m_order{kMonth, kDay, kYear};
    std::string m_separator = "/";
    int m_mode = kLongYear;
    TVuzDate m_date;
};
