// COGDateCtrl: the date cell of the program's grids. It builds its input mask from
// the user's date order ("##/##/#####" for month, day, year), shows a date in one of
// four modes ("SpellOut", "LongYear", "ShortYear", "YearOnly") and converts between
// the cell text (the parts without separators; the mask shows them) and a date.
// COGMaskData checks each typed character against the mask.
//
// The user's date order comes from the control's own settings source (by default the
// locale's date format, read each time the order is read); the field order and the
// two-digit-year rule are passed to each date parse. The program-wide date settings,
// which the clipboard reader also uses, are never touched.
//
// Ownership: registered with its grid, which owns it. Thread: user-interface thread.
#pragma once

#include "TVuzDate.h"
#include "ui_gridctrl.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

inline constexpr UINT GX_IDS_UA_DATEMODE = 1049;
inline constexpr UINT GX_IDS_UA_DATESPELL = 1050;

// The user's date settings: the separator and a short date pattern ("MM/dd/yy").
struct DateOrderSettings {
    std::string separator = "/";
    std::string pattern = "MM/dd/yy";
};
// The pattern and separator of a C date format ("%d.%m.%Y" gives "dd.MM.yyyy", ".").
DateOrderSettings DateSettingsFromFormat(const std::string &format);
// The settings of the user's locale (LC_TIME), read now; the defaults when unset.
DateOrderSettings UserLocaleDateSettings();
using DateSettingsSource = std::function<DateOrderSettings()>;

inline constexpr UINT GX_IDS_UA_INPUTMASK = 51023;
inline constexpr UINT GX_IDS_UA_INPUTPROMPT = 51024;

class COGMaskData {
public:
    // Whether ch may stand at pos of the mask; letters may be converted in place.
    static bool IsValidChar(const std::string &mask, int pos, char &ch, bool allowMinus, bool maskOn = true);
    // A masked value as a person sees it: the value holds the characters of the mask's
    // places ('#', '&', '?', 'A', 'U', 'L') without its literals; each place shows the
    // value's next character (the prompt once the value ends) with the literals between
    // them, trailing blanks dropped. An empty value, or one with more characters than the
    // mask has places, is shown as it is.
    static std::string DisplayText(const std::string &mask, const std::string &value, char prompt = ' ');
};

class COGDateCtrl : public CGXEditControl {
public:
    enum Slot { kNone = 0, kMonth = 1, kDay = 2, kYear = 3 };
    enum Mode { kSpellOut = 0, kLongYear = 1, kShortYear = 2, kYearOnly = 3 };

    // source: where this control reads the user's date settings (null: the locale).
    COGDateCtrl(CGXGridCore *grid, UINT id, DateSettingsSource source = nullptr);

    void InitDateSettings();
    // Reads the order from the control's settings source.
    void ReadDateOrder();
    // Reads the order from a separator and a short date pattern ("dd.MM.yyyy" with ".").
    void ReadDateOrder(const std::string &separator, const std::string &pattern);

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

    // Switches the mode; with update, the cell (row, col; 0: the one served) keeps its
    // date and gets the new mask, prompt and text.
    void SetDateFormat(int mode, bool update, ROWCOL row = 0, ROWCOL col = 0);
    // Loads a cell's date and shows it in the mode its attribute names ("SpellOut"
    // cells show the year alone). A text that is not a date is reported and kept.
    // Returns the mode.
    int PrepareCell(ROWCOL row, ROWCOL col);
    // The served cell takes a date as a person's change: the control holds it and the cell
    // shows it in the control's mode with the mode's mask and prompt.
    void ShowDate(const TVuzDate &date);
    // Notes whether the cell lies within the grid.
    void MarkCellExists(ROWCOL row, ROWCOL col);
    bool CellExists() const { return m_cellExists; }

    // Typing, key by key: the cell text holds the places of the input mask without its
    // separators; a key goes to the place at the caret when the mask takes it there
    // (COGMaskData) and moves the caret on; a refused key changes nothing (FALSE). The
    // first key taken after the cell was loaded replaces the whole text.
    BOOL TypeChar(char ch);
    // A separator ("/", "." or the order's own) ends the part being typed: the caret goes
    // to the first place of the next part.
    // Backspace: the place before the caret becomes the prompt again.
    BOOL TypeBackspace();
    // The cell text of what was typed since the cell was loaded, read as a person means
    // it: parts split by separators ("//2021" a year alone, "3/2021" a month and year,
    // "3/14/2021" a whole date, in the date order), or three or four digits alone a year.
    // Empty when the typing reads no other way than through the mask's places.
    std::string TypedDateText() const;
    // A typed text: its characters go in as keys from the first place; the refused
    // ones are left out. An empty text empties the cell.
    void SetValue(const std::string &text) override;
    int GetCaret() const { return m_caret; }
    // The cell's input mask (attribute 51023), else the mode's.
    std::string InputMask() const { return m_cellMask.empty() ? BuildDateMask() : m_cellMask; }

    // Grid cell: the mode comes from the cell's attribute 1049; a typed text that is
    // not a date is refused; storing records the mode (and a spelled-out date's text).
    void Init(ROWCOL row, ROWCOL col) override;
    BOOL OnValidate() override;
    BOOL Store() override;
    // The cell's value inside its input mask (attribute 51023) with its prompt (51024):
    // "120399" under "##/##/##" shows as "12/03/99". The stored value keeps the digits.
    std::string GetDisplayText(const CGXStyle &style) const override;

private:
    // The cell's style with the mode's mask, prompt and the control's date as its text.
    void WriteMaskedCell(ROWCOL row, ROWCOL col);
    // The first key after the text was selected whole replaces it: the text and the keys
    // taken so far start again.
    void StartOverIfReplacing();

    DateSettingsSource m_source;
    bool m_cellExists = false;
    std::array<int, 3> m_order{kMonth, kDay, kYear};
    std::string m_separator = "/";
    int m_mode = kLongYear;
    TVuzDate m_date;
    std::string m_cellMask;
    int m_caret = 0;
    bool m_replaceOnKey = true;
    // The keys taken since the whole text was last replaced, separators included; cleared
    // by a backspace (the places then hold what the person sees).
    std::string m_typed;
    bool m_typedUsable = false;
    // Replaces the places' text by TypedDateText when that reads as something.
    void ApplyTypedDate();
    bool IsSeparatorKey(char ch) const;
    int SlotWidth(int slot) const { return slot == kYear ? (m_mode == kShortYear ? 2 : 5) : slot ? 2 : 0; }
};
