// The date cell: mask, display text and parsing under the date order.
#include "COGDateCtrl.h"

#include "ui_app.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <vector>

namespace {
// A date moves between three forms here: a TVuzDate, the cell's text without separators, and the
// mask that puts the separators in for display. The locale's date order becomes up to three slots,
// and mask, formatting, parsing and typing walk them in the same order, so their widths must
// agree: two places for a month or day, five for a year, or two in short-year mode. Typing fills
// m_text place by place and also logs the keys in m_typed, which validating and storing use to
// rebuild loosely typed dates. m_date keeps the parts that the current mode does not show.
const char *const kModeNames[] = {"SpellOut", "LongYear", "ShortYear", "YearOnly"};
// The mask characters that are places for a character; every other one is a literal.
const std::string kPlaceholders = "#&?AUL";

// The positions of the mask that take a character (its separators are literals).
std::vector<int> MaskPlaces(const std::string &mask) {
    std::vector<int> places;
    for (size_t i = 0; i < mask.size(); ++i)
        if (kPlaceholders.find(mask[i]) != std::string::npos)
            places.push_back(static_cast<int>(i));
    return places;
}

std::string TwoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// A month or day of 1 to `largest` as two digits, 0 (not set) as two blanks; any other
// value shows nothing.
std::string DatePart(int v, int largest) {
    if (v >= 1 && v <= largest)
        return TwoDigits(v);
    // The two blanks hold the part's width, so the parts after it stay at their offsets.
    return v == 0 ? "  " : "";
}
} // namespace

// Translates a strftime format into a letter pattern and one separator: "%d.%m.%Y" gives
// "dd.MM.yyyy" and '.'. Conversions that are not dates add nothing to the pattern.
DateOrderSettings DateSettingsFromFormat(const std::string &format) {
    DateOrderSettings out;
    std::string pattern;
    char separator = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            // The first literal that is not a blank becomes the separator; later ones are only
            // copied into the pattern.
            if (!separator && format[i] != ' ')
                separator = format[i];
            pattern += format[i];
            continue;
        }
        if (++i < format.size() && (format[i] == 'E' || format[i] == 'O'))
            ++i; // alternative-representation modifiers
        if (i >= format.size())
            break;
        switch (format[i]) {
        case 'd':
        case 'e':
            pattern += "dd";
            break;
        case 'm':
            pattern += "MM";
            break;
        case 'y':
            pattern += "yy";
            break;
        case 'Y':
            pattern += "yyyy";
            break;
        case 'D':
            pattern += "MM/dd/yy";
            separator = separator ? separator : '/';
            break;
        case 'F':
            pattern += "yyyy-MM-dd";
            separator = separator ? separator : '-';
            break;
        default:
            break;
        }
    }
    // Without both a separator and a date letter the settings stay as constructed, and
    // ReadDateOrder falls back to its defaults for whatever is empty.
    if (separator && pattern.find_first_of("dMy") != std::string::npos) {
        out.separator = std::string(1, separator);
        out.pattern = pattern.substr(0, 11);
    }
    return out;
}

DateOrderSettings UserLocaleDateSettings() {
    // The user's own LC_TIME, read without switching the process's locale.
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return {};
    // The string belongs to the locale object, so it has to be copied into the settings before
    // freelocale.
    const char *format = nl_langinfo_l(D_FMT, loc);
    DateOrderSettings out = DateSettingsFromFormat(format ? format : "");
    freelocale(loc);
    return out;
}

// Checks one character against one mask position and may rewrite it: an 'L' place turns `ch` to
// lower case and a 'U' place to upper case, so callers must store `ch` as it is after the call.
bool COGMaskData::IsValidChar(const std::string &mask, int pos, char &ch, bool allowMinus, bool maskOn) {
    if (!maskOn)
        return true;
    if (pos < 0 || pos >= static_cast<int>(mask.size()))
        return false;
    char m = mask[static_cast<size_t>(pos)];
    // Literals are refused before the blank is let through, so a blank can fill a place but not a
    // separator.
    if (kPlaceholders.find(m) == std::string::npos)
        return false; // a literal of the mask
    if (ch == ' ')
        return true; // the prompt character
    unsigned char u = static_cast<unsigned char>(ch);
    switch (m) {
    case '#':
        return std::isdigit(u) || (allowMinus && ch == '-');
    case '&':
        return true;
    case '?':
        return std::isalpha(u);
    case 'A':
        return std::isalnum(u);
    case 'L':
        if (!std::isalpha(u))
            return false;
        ch = static_cast<char>(std::tolower(u));
        return true;
    case 'U':
        if (!std::isalpha(u))
            return false;
        ch = static_cast<char>(std::toupper(u));
        return true;
    default:
        return false;
    }
}

// Pours the value into the mask's places: "07041776" under "##/##/#####" becomes "07/04/1776", and
// the unused ninth place takes the prompt.
std::string COGMaskData::DisplayText(const std::string &mask, const std::string &value, char prompt) {
    // A value that does not fit the mask, or a cell without a mask, is shown as it is.
    if (value.empty() || value.size() > MaskPlaces(mask).size())
        return value;
    std::string shown;
    size_t next = 0;
    for (char m : mask) {
        if (kPlaceholders.find(m) == std::string::npos)
            shown += m;
        else
            shown += next < value.size() ? value[next++] : prompt;
    }
    // When the text is all blanks the search gives npos, npos + 1 wraps to 0, and the whole text
    // is erased.
    shown.erase(shown.find_last_not_of(' ') + 1);
    return shown;
}

COGDateCtrl::COGDateCtrl(CGXGridCore *grid, UINT id, DateSettingsSource source)
    : CGXEditControl(grid, id), m_source(source ? std::move(source) : UserLocaleDateSettings) {
    // This reads the date order through m_source, which the initializer list has already set.
    InitDateSettings();
}

void COGDateCtrl::ReadDateOrder() {
    DateOrderSettings s = m_source();
    ReadDateOrder(s.separator.empty() ? "/" : s.separator.substr(0, 1),
                  s.pattern.empty() ? "MM/dd/yy" : s.pattern.substr(0, 11));
}

void COGDateCtrl::InitDateSettings() {
    m_order = {kMonth, kDay, kYear};
    m_separator = "/";
    // The mode must be set before ReadDateOrder, which replaces the order when the mode is
    // year-only.
    m_mode = kLongYear;
    m_date.Clear();
    m_cellExists = false;
    ReadDateOrder();
}

// Each separator moves on to the next slot and repeated letters write the same slot again, so
// "yyyy-MM-dd" with '-' gives year, month, day. Slots that get no letter stay kNone.
void COGDateCtrl::ReadDateOrder(const std::string &separator, const std::string &pattern) {
    m_separator = separator.empty() ? "/" : separator.substr(0, 1);
    m_order = {kNone, kNone, kNone};
    size_t slot = 0;
    for (char c : pattern) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == m_separator[0]) {
            // A fourth part would lie outside the array, so reading stops there.
            if (++slot >= m_order.size())
                break;
        } else if (c == 'D') {
            m_order[slot] = kDay;
        } else if (c == 'M') {
            m_order[slot] = kMonth;
        } else if (c == 'Y') {
            m_order[slot] = kYear;
        }
    }
    if (m_mode == kYearOnly)
        m_order = {kYear, kNone, kNone};
}

const char *COGDateCtrl::ModeName(int mode) {
    return mode >= 0 && mode <= 3 ? kModeNames[mode] : kModeNames[kLongYear];
}

int COGDateCtrl::ModeFromName(const std::string &name) {
    for (int i = 0; i < 4; ++i)
        if (name == kModeNames[i])
            return i;
    return kLongYear;
}

void COGDateCtrl::SetMode(int mode) {
    m_mode = mode >= 0 && mode <= 3 ? mode : kLongYear;
    // Year-only mode overwrites the order, so it is read again from the source to get the month
    // and day slots back when that mode is left.
    ReadDateOrder();
}

std::string COGDateCtrl::BuildDateMask() const {
    // Five places leave room for a sign or a fifth digit, as in -1200 or 12000.
    if (m_mode == kYearOnly)
        return "#####";
    std::string mask;
    for (size_t i = 0; i < m_order.size(); ++i) {
        if (i > 0)
            mask += m_separator;
        if (m_order[i] == kMonth || m_order[i] == kDay)
            mask += "##";
        else if (m_order[i] == kYear)
            mask += m_mode == kShortYear ? "##" : "#####";
    }
    return mask;
}

// Writes the parts without separators, since the mask adds them. 4 July 1776 gives "07041776" in
// month-day-year order and " 17760704" when the year comes first.
std::string COGDateCtrl::FormatDate(const TVuzDate &date) const {
    std::string text;
    for (size_t i = 0; i < m_order.size(); ++i) {
        switch (m_order[i]) {
        case kMonth:
            text += DatePart(date.GetMonth(), 12);
            break;
        case kDay:
            text += DatePart(date.GetDay(), 31);
            break;
        case kYear: {
            int year = date.GetYear();
            bool set = year != 0 && year != TVuzDate::kNoYear;
            if (!set) {
                text += m_mode == kShortYear ? "  " : "     ";
            } else if (m_mode == kShortYear) {
                text += TwoDigits(std::abs(year) % 100);
            } else {
                std::string y = std::to_string(year);
                bool last = i + 1 == m_order.size() || m_order[i + 1] == kNone;
                // A year followed by other parts is padded on the left to five places; otherwise
                // the month and day would be read from the wrong offsets.
                if (!last && y.size() < 5)
                    y.insert(0, 5 - y.size(), ' ');
                text += y;
            }
            break;
        }
        default:
            break;
        }
    }
    // Year-only text loses its leading blanks, so an unset year comes out as an empty text.
    if (m_mode == kYearOnly)
        text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                       : text.find_first_not_of(' '));
    return text;
}

// Cuts the text into parts by slot width, rebuilds it as month/day/year and lets TVuzDate parse
// that. On failure `target` is left cleared. With `remember` a good result also goes into m_date;
// without it m_date is not touched.
bool COGDateCtrl::ParseDateText(const std::string &cellText, TVuzDate &target, bool remember) {
    target.Clear();
    // Any non-empty text serves here: without `remember` the edit's own text must not decide
    // whether the date is empty.
    std::string current = "x";
    if (remember) {
        current = m_text;
        current.erase(0, std::min(current.size(), current.find_first_not_of(' ')));
    }
    std::string work;
    // An edit text of blanks only, an empty cell or a lone "0" stands for no date and skips the
    // check of the year's digits.
    if (current.empty() || cellText.empty() || cellText == "0") {
        work = "00/00/0000";
    } else {
        const size_t yearWidth = m_mode == kShortYear ? 2 : 5;
        auto widthOf = [&](int slot) { return slot == kYear ? yearWidth : slot == kNone ? 0 : 2; };
        // Adds up the widths of the slots before the wanted one: in month-day-year order the month
        // starts at 0, the day at 2 and the year at 4. nullopt means that the text ends before the
        // part; a part missing from the order comes back blank.
        auto partOf = [&](int wanted, size_t width) -> std::optional<std::string> {
            size_t offset = 0;
            for (int slot : m_order) {
                if (slot == wanted) {
                    if (offset >= cellText.size())
                        return std::nullopt;
                    std::string part = cellText.substr(offset, width);
                    // The mask's unused trailing places are blanks, not zeros.
                    while (part.size() < width && width == 2)
                        part += ' ';
                    // Trailing blanks must go here because blanks in the last part become zeros
                    // further down, and "1776 " would turn into 17760.
                    if (wanted == kYear)
                        part.erase(part.find_last_not_of(' ') + 1);
                    return part;
                }
                offset += widthOf(slot);
            }
            return std::string(width == 2 ? "  " : "");
        };
        std::optional<std::string> year;
        if (m_mode == kYearOnly) {
            year = cellText.substr(0, 5);
            year->erase(year->find_last_not_of(' ') + 1);
            work = "00/00/" + *year;
        } else {
            std::string month = partOf(kMonth, 2).value_or("  ");
            std::string day = partOf(kDay, 2).value_or("  ");
            year = partOf(kYear, yearWidth);
            if (!year)
                return target.Clear(), false; // the text does not reach the year
            work = month + "/" + day + "/" + *year;
        }
        // The year's digits must make a 16-bit year.
        std::string digits;
        for (char c : *year)
            if (c != ' ')
                digits += c;
        char *end = nullptr;
        long value = std::strtol(digits.c_str(), &end, 10);
        // strtol stops at the first character that is no digit, so "17x6" fails on *end, and a
        // year without digits fails as empty.
        if (digits.empty() || *end != '\0' || value < -32766 || value > 32767)
            return target.Clear(), false;
    }
    // Blanks of the last part count as zeros.
    size_t lastSep = work.find_last_of("/-");
    for (size_t i = lastSep == std::string::npos ? 0 : lastSep; i < work.size(); ++i)
        if (work[i] == ' ')
            work[i] = '0';
    TVuzDate parsed;
    // Month, day, year order and the two-digit rule for this parse only.
    if (!parsed.Parse(work.c_str(), '/', 0, m_mode == kShortYear ? 1 : 0)) {
        target.Clear();
        return false;
    }
    target = parsed;
    if (remember) {
        // A two-digit year that matches the date's own keeps the date's century, so
        // switching a cell to two-digit years and back does not move it by a century.
        int had = m_date.GetYear();
        // With 1776 held and 1976 parsed in short-year mode, both end in 76, so only the month and
        // day are taken over and the year stays 1776.
        bool sameYear =
            parsed.GetYear() == had || (m_mode == kShortYear && had != 0 && had != TVuzDate::kNoYear &&
                                        had > 99 && std::abs(parsed.GetYear()) % 100 == std::abs(had) % 100);
        if (sameYear) {
            m_date.SetMonth(parsed.GetMonth());
            m_date.SetDay(parsed.GetDay());
        } else {
            m_date = parsed;
        }
    }
    return true;
}

// Parts the text leaves at 0 are filled from the date held before. With 4 July 1776 held and
// "1780" read in year-only mode, the result is 4 July 1780. When the text does not parse, the held
// date is put back unchanged.
bool COGDateCtrl::ValidateAndKeep(const std::string &cellText) {
    TVuzDate copy = m_date, scratch;
    if (!ParseDateText(cellText, scratch, true)) {
        m_date = copy;
        return false;
    }
    if (m_date.GetDay() == 0)
        m_date.SetDay(copy.GetDay());
    if (m_date.GetMonth() == 0)
        m_date.SetMonth(copy.GetMonth());
    if (m_date.GetYear() == 0)
        m_date = TVuzDate(m_date), m_date.SetYearWithCentury(copy.GetYear(), 0);
    return true;
}

void COGDateCtrl::Init(ROWCOL row, ROWCOL col) {
    CGXEditControl::Init(row, col);
    const CGXStyle style = m_grid->ComposeStyleRowCol(row, col);
    std::string mode = style.GetUserAttribute(GX_IDS_UA_DATEMODE);
    // A cell without a mode attribute keeps the control's current mode; SetMode also reads the
    // date order again.
    SetMode(mode.empty() ? m_mode : ModeFromName(mode));
    m_cellMask = style.GetUserAttribute(GX_IDS_UA_INPUTMASK);
    m_caret = 0;
    // The first accepted key replaces the cell's text. Until then the key log is not usable,
    // because it would not describe the whole text.
    m_replaceOnKey = true;
    m_typed.clear();
    m_typedUsable = false;
}

bool COGDateCtrl::IsSeparatorKey(char ch) const {
    // A minus sign is a year's sign unless the order itself separates with it.
    return m_mode != kYearOnly && (ch == '/' || ch == '.' || ch == m_separator[0]) &&
           !(ch == '-' && m_separator[0] != '-');
}

// m_caret counts places, not mask positions, and m_text holds only the characters of those places;
// `places` translates to the mask for the check. A refused key returns FALSE before anything is
// changed.
BOOL COGDateCtrl::TypeChar(char ch) {
    const std::string mask = InputMask();
    const std::vector<int> places = MaskPlaces(mask);
    if (IsSeparatorKey(ch)) {
        // On to the first place of the next part. Right after a part filled to its last
        // place the caret stands there already: the separator only confirms it.
        int start = 0, next = -1;
        for (int slot : m_order) {
            const int width = SlotWidth(slot);
            if (m_caret >= start && m_caret < start + width) {
                // After "07" the caret is already at the day, so '/' leaves it at 2. A second '/'
                // finds a separator as the last key and moves on to 4, which leaves the day blank.
                const bool justFilled = m_caret == start && start > 0 && !m_replaceOnKey &&
                                        !m_typed.empty() && !IsSeparatorKey(m_typed.back());
                next = justFilled ? start : start + width;
                break;
            }
            start += width;
        }
        // The separator is refused when no part follows the caret's own.
        if (next < 0 || next >= static_cast<int>(places.size()))
            return FALSE;
        StartOverIfReplacing();
        // Skipped places are filled with blanks to keep the offsets: "7/" leaves "7 " with the
        // caret at 2.
        if (m_text.size() < static_cast<size_t>(next))
            m_text.resize(static_cast<size_t>(next), ' ');
        m_caret = next;
        m_typed += ch;
        m_modified = true;
        return TRUE;
    }
    if (m_caret < 0 || m_caret >= static_cast<int>(places.size()))
        return FALSE;
    if (!COGMaskData::IsValidChar(mask, places[static_cast<size_t>(m_caret)], ch, AllowsMinus()))
        return FALSE;
    // Called only after the character has passed, so a refused first key does not wipe the old
    // text.
    StartOverIfReplacing();
    const auto at = static_cast<size_t>(m_caret);
    if (m_text.size() <= at)
        m_text.resize(at + 1, ' ');
    m_text[at] = ch;
    ++m_caret;
    m_typed += ch;
    m_modified = true;
    return TRUE;
}

// Rebuilds place text from the logged keys, split at the separators. "7/4/1776" in month-day-year
// order stands in the places as "7 4 1776" and comes back as "07041776". An empty result tells
// ApplyTypedDate to leave m_text alone.
std::string COGDateCtrl::TypedDateText() const {
    if (!m_typedUsable || m_typed.empty() || m_mode == kYearOnly)
        return {};
    std::vector<std::string> parts{{}};
    for (char c : m_typed) {
        if (IsSeparatorKey(c))
            parts.emplace_back();
        else
            parts.back() += c;
    }
    std::vector<int> slots;
    for (int slot : m_order)
        if (slot != kNone)
            slots.push_back(slot);
    if (parts.size() == 1) {
        // Digits alone go through the places, except a year typed by itself.
        const std::string &digits = parts[0];
        // "1776" typed alone would fill the month and day places with 17 and 76; taken as a year
        // it becomes four blanks followed by 1776.
        const bool year = m_mode != kShortYear && (digits.size() == 3 || digits.size() == 4) &&
                          digits.find_first_not_of("0123456789") == std::string::npos;
        if (!year)
            return {};
        parts = {digits};
        slots = {kYear};
    } else if (parts.size() == 2) {
        // Two parts: the month and the year, in the order's places.
        slots.erase(std::remove(slots.begin(), slots.end(), static_cast<int>(kDay)), slots.end());
    } else if (parts.size() != 3) {
        return {};
    }
    // An order with fewer slots than typed parts cannot place them all.
    if (parts.size() != slots.size())
        return {};
    std::string month = "  ", day = "  ", year;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string &p = parts[i];
        if (slots[i] == kYear) {
            if (p.size() > static_cast<size_t>(SlotWidth(kYear)))
                return {};
            year = p;
        } else {
            if (p.size() > 2 || p.find_first_not_of("0123456789") != std::string::npos)
                return {};
            (slots[i] == kMonth ? month : day) = p.size() == 1 ? "0" + p : p.empty() ? "  " : p;
        }
    }
    std::string text;
    for (size_t i = 0; i < m_order.size(); ++i) {
        if (m_order[i] == kMonth)
            text += month;
        else if (m_order[i] == kDay)
            text += day;
        else if (m_order[i] == kYear) {
            std::string y = year;
            const bool last = i + 1 == m_order.size() || m_order[i + 1] == kNone;
            const size_t width = static_cast<size_t>(SlotWidth(kYear));
            // Padding goes on the left, so the parts after the year keep their offsets and a
            // one-digit short year fills both places.
            if ((!last || m_mode == kShortYear) && y.size() < width)
                y.insert(0, width - y.size(), ' ');
            text += y;
        }
    }
    return text;
}

void COGDateCtrl::ApplyTypedDate() {
    const std::string typed = TypedDateText();
    if (!typed.empty())
        m_text = typed;
    // The log is used once: when Store follows OnValidate, its own call finds nothing to rebuild
    // and keeps the text.
    m_typedUsable = false;
}

BOOL COGDateCtrl::TypeBackspace() {
    if (m_caret <= 0)
        return FALSE;
    // From here the user is editing the existing text, so the next key must not clear it, and the
    // key log no longer matches it.
    m_replaceOnKey = false;
    m_typedUsable = false;
    const auto at = static_cast<size_t>(--m_caret);
    // The place is blanked, not removed, so the characters behind it do not slide into another
    // part.
    if (at < m_text.size())
        m_text[at] = ' ';
    m_modified = true;
    return TRUE;
}

void COGDateCtrl::SetValue(const std::string &text) {
    m_caret = 0;
    m_replaceOnKey = true;
    m_typed.clear();
    m_typedUsable = false;
    // An empty text would type nothing and leave the old text standing, so the base class sets it.
    if (text.empty()) {
        CGXEditControl::SetValue(text);
        return;
    }
    // The text passes the same checks as typed keys; a refused character is skipped and the first
    // accepted one clears the old text.
    for (char c : text)
        TypeChar(c);
}

BOOL COGDateCtrl::OnValidate() {
    ApplyTypedDate();
    TVuzDate scratch;
    std::string text;
    GetValue(text);
    // An empty cell is valid. Parsing without `remember` keeps validation from changing m_date.
    return text.empty() || ParseDateText(text, scratch, false);
}

BOOL COGDateCtrl::Store() {
    ApplyTypedDate();
    std::string value;
    GetValue(value);
    m_modified = false;
    CGXStyle style;
    style.SetValue(value).SetUserAttribute(GX_IDS_UA_DATEMODE, ModeName(m_mode));
    // The spelled-out text is also kept in an attribute of its own, from which PrepareCell can
    // restore the month and day after a spell as year only. PrepareCell drops the leading "]"
    // before it parses.
    if (m_mode == kSpellOut) {
        TVuzDate scratch;
        if (ParseDateText(value, scratch, true))
            style.SetUserAttribute(GX_IDS_UA_DATESPELL, "]" + value);
    }
    return m_grid->StoreStyleRowCol(m_nRow, m_nCol, style, gxOverride);
}

std::string COGDateCtrl::GetDisplayText(const CGXStyle &style) const {
    const std::string &prompt = style.GetUserAttribute(GX_IDS_UA_INPUTPROMPT);
    return COGMaskData::DisplayText(style.GetUserAttribute(GX_IDS_UA_INPUTMASK), style.GetValue(),
                                    prompt.empty() ? ' ' : prompt[0]);
}

// Only the upper bounds are tested, so row or column 0 passes; SetDateFormat excludes those before
// it writes.
void COGDateCtrl::MarkCellExists(ROWCOL row, ROWCOL col) {
    m_cellExists = row <= m_grid->GetRowCount() && col <= m_grid->GetColCount();
}

void COGDateCtrl::StartOverIfReplacing() {
    if (!m_replaceOnKey)
        return;
    m_text.clear();
    m_replaceOnKey = false;
    m_typed.clear();
    // From an emptied text on, the log holds every accepted key, so TypedDateText may rely on it
    // until a backspace or a rewrite.
    m_typedUsable = true;
}

void COGDateCtrl::WriteMaskedCell(ROWCOL row, ROWCOL col) {
    CGXStyle style;
    // Mask and value are stored together because the value has no separators and its widths fit
    // only the mask of the same mode.
    style.SetUserAttribute(GX_IDS_UA_INPUTMASK, BuildDateMask())
        .SetUserAttribute(GX_IDS_UA_INPUTPROMPT, " ")
        .SetValue(FormatCurrentDate());
    m_text = FormatCurrentDate();
    m_typedUsable = false;
    // The control's copy of the mask follows only when the written cell is the one it stands on.
    if (row == m_nRow && col == m_nCol)
        m_cellMask = BuildDateMask();
    m_grid->StoreStyleRowCol(row, col, style, gxOverride);
}

void COGDateCtrl::ShowDate(const TVuzDate &date) {
    m_date = date;
    WriteMaskedCell(m_nRow, m_nCol);
    m_caret = 0;
    // The shown date counts as existing content, so the next typed key starts a new text.
    m_replaceOnKey = true;
    m_modified = true;
}

// A row or column of 0 means the current cell. With `update` the cell's text is first read into
// m_date and then written back in the new mode.
void COGDateCtrl::SetDateFormat(int mode, bool update, ROWCOL row, ROWCOL col) {
    if (row != 0 && col != 0 && (row != m_nRow || col != m_nCol))
        Init(row, col);
    if (update) {
        MarkCellExists(m_nRow, m_nCol);
        if (m_cellExists)
            ValidateAndKeep(m_grid->ComposeStyleRowCol(m_nRow, m_nCol).GetValue());
    }
    SetMode(mode);
    // Writing is for cells of the grid only.
    if (update && m_cellExists && m_nRow != 0 && m_nCol != 0)
        WriteMaskedCell(m_nRow, m_nCol);
}

// Switches a cell between two modes: spelled-out becomes year-only, and anything else becomes
// spelled-out. Text that does not parse brings up a message, and the cell is not rewritten.
int COGDateCtrl::PrepareCell(ROWCOL row, ROWCOL col) {
    if (row != m_nRow || col != m_nCol)
        Init(row, col);
    CGXStyle style = m_grid->ComposeStyleRowCol(row, col);
    std::string modeName = style.GetUserAttribute(GX_IDS_UA_DATEMODE);
    ReadDateOrder();
    TVuzDate scratch;
    if (!ParseDateText(style.GetValue(), scratch, true)) {
        UiMessageBox(style.GetValue() + " is not a valid date!", MB_OK);
        return m_mode;
    }
    bool spelled = modeName == ModeName(kSpellOut);
    SetMode(spelled ? kYearOnly : kSpellOut);
    if (!spelled) {
        const std::string &spell = style.GetUserAttribute(GX_IDS_UA_DATESPELL);
        TVuzDate earlier;
        // Parsed after SetMode because the saved text has the spelled-out widths. The saved month
        // and day return only if the year is unchanged: "]07041776" gives 4 July back to 1776, but
        // not to a cell since changed to 1780.
        if (!spell.empty() && ParseDateText(spell.substr(1), earlier, false) &&
            earlier.GetYear() == m_date.GetYear()) {
            m_date.SetMonth(earlier.GetMonth());
            m_date.SetDay(earlier.GetDay());
        }
    }
    WriteMaskedCell(row, col);
    return m_mode;
}
