// TVuzDate: validity, parsing and display of reference dates, and the shared
// date settings every date obeys. The settings are plain globals by design:
// windows save, change and restore them around a parse or a format.
#include "TVuzDate.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

// Stores, checks, parses and formats a date of year, month and day. Setters and Parse store what
// they are given first and then return IsValid, so a refused value stays in the object.
// FormatForDisplay builds its text from the three free format functions, which also work alone.
// The static settings steer both directions, and a function that changes one for a single call
// puts it back before returning.
int16_t TVuzDate::sDateOrder = 0;
int TVuzDate::sCenturyOption = 0;
int TVuzDate::sOrdinalDays = 0;
int TVuzDate::sPadMonth = 1;
int TVuzDate::sPadDay = 1;
TString TVuzDate::sSeparator("/");
// Slot 0 is empty so that months 1 to 12 index directly; GetMonthName returns it for a month out
// of range.
TString TVuzDate::sMonthNames[13] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                     "July", "August",  "September", "October", "November", "December"};
TString TVuzDate::sMonthAbbrevs[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

namespace {

// Compared with the year read as unsigned, because the same bits in an int16_t are -32676.
constexpr uint16_t kNoYearBits = 0x805C; // 32860

int CurrentYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// atoi as the C library does it, without undefined behaviour on overflow.
int SafeAtoi(const char *text) {
    errno = 0;
    long v = std::strtol(text, nullptr, 10);
    // Keeps only the low bits: where long has 64 bits, "4294967297" gives 1.
    return static_cast<int>(static_cast<unsigned long>(v));
}

int16_t YearFromText(const std::string &text, int centuryOption) {
    if (text.empty())
        return TVuzDate::kNoYear;
    int16_t year = static_cast<int16_t>(SafeAtoi(text.c_str()));
    // The unsigned reading keeps negative years out of the range. In the 2000s "24" becomes 2024.
    if (centuryOption && static_cast<uint16_t>(year) <= 99)
        year = static_cast<int16_t>(year + CurrentCentury());
    return year;
}

// Decimal form with a leading "0" for one digit when pad is exactly 1.
void Padded(TString &out, int value, int pad) {
    out.AssignInt(value);
    if (pad == 1 && out.length() == 1)
        out.Prepend("0");
}

} // namespace

// The result is a year to add to, not an ordinal: 2024 gives 2000.
int16_t CurrentCentury() {
    int y = CurrentYear();
    return static_cast<int16_t>(y - y % 100);
}

void TVuzDate::Clear() {
    fYear = kNoYear;
    fMonth = 0;
    fDay = 0;
    fOther.Assign("");
}

bool TVuzDate::SetYear(int16_t year) {
    if (sCenturyOption && year >= 0 && year < 100)
        year = static_cast<int16_t>(year + CurrentCentury());
    fYear = year;
    return IsValid();
}

// SetYear reads the option from the shared setting, so it is swapped around the call and restored.
bool TVuzDate::SetYearWithCentury(int16_t year, int option) {
    int saved = sCenturyOption;
    sCenturyOption = option;
    bool valid = SetYear(year);
    sCenturyOption = saved;
    return valid;
}

bool TVuzDate::SetMonth(int16_t month) {
    fMonth = month;
    return IsValid();
}

// The result judges the whole date, so day 15 set while the month is still 0 returns false even
// though it is stored.
bool TVuzDate::SetDay(int16_t day) {
    fDay = day;
    return IsValid();
}

bool TVuzDate::SetOtherInfo(const char *text) {
    fOther.Assign(text);
    return IsValid();
}

bool TVuzDate::SetDate(int16_t day, int16_t month, int16_t year, const char *other) {
    fMonth = month;
    fDay = day;
    if (other)
        fOther.Assign(other);
    // The year goes last so that the validity result covers the new month and day as well.
    return SetYear(year);
}

bool TVuzDate::SetToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    fYear = static_cast<int16_t>(local.tm_year + 1900);
    fMonth = static_cast<int16_t>(local.tm_mon + 1);
    fDay = static_cast<int16_t>(local.tm_mday);
    fOther.Assign("");
    return IsValid();
}

bool TVuzDate::Parse(const char *text, char separator) {
    return Parse(text, separator, sDateOrder, sCenturyOption);
}

bool TVuzDate::Parse(const char *text, char separator, int16_t dateOrder, int centuryOption) {
    enum Part { kMonth, kDay, kYear };
    static const Part kOrders[3][3] = {{kMonth, kDay, kYear}, {kDay, kMonth, kYear}, {kYear, kMonth, kDay}};
    // An unknown order falls back to month-day-year here, whereas FormatForDisplay writes nothing
    // for one.
    const Part *order = kOrders[(dateOrder == 1 || dateOrder == 2) ? dateOrder : 0];
    Clear();
    std::string rest = text ? text : "";
    for (int i = 0; i < 3; ++i) {
        // Leading separators are skipped, so an empty part does not hold its place: "5//2020" in
        // month-day-year order gives month 5, day 2020 and no year, which is invalid.
        size_t lead = rest.find_first_not_of(separator);
        rest.erase(0, lead == std::string::npos ? rest.size() : lead);
        size_t sep = rest.find(separator);
        std::string part = rest.substr(0, sep);
        // The separator stays at the front of the rest and is skipped by the next pass. After the
        // last part the rest is empty, so missing months and days become 0 and a missing year
        // kNoYear.
        rest.erase(0, sep == std::string::npos ? rest.size() : sep);
        switch (order[i]) {
        case kYear:
            fYear = YearFromText(part, centuryOption);
            break;
        case kMonth:
            fMonth = static_cast<int16_t>(SafeAtoi(part.c_str()));
            break;
        case kDay:
            fDay = static_cast<int16_t>(SafeAtoi(part.c_str()));
            break;
        }
    }
    // Anything after the third part reaches no field.
    return IsValid();
}

bool TVuzDate::IsValid() const {
    if (static_cast<uint16_t>(fYear) == kNoYearBits)
        return false;
    if (fDay < 0 || fDay > 31 || fMonth < 0 || fMonth > 12 || fYear == 0)
        return false;
    // Day 0 means no day, so a year alone or a year with a month is valid.
    if (fDay == 0)
        return true;
    // A day needs a month.
    if (fMonth == 0)
        return false;
    switch (fMonth) {
    case 2:
        return fDay <= (IsLeapYear() ? 29 : 28);
    case 4:
    case 6:
    case 9:
    case 11:
        return fDay <= 30;
    default:
        return true;
    }
}

bool TVuzDate::IsLeapYear() const {
    int y = fYear;
    if (y % 4 != 0)
        return false;
    // Century years are leap only when divisible by 400 but not by 3200: 2000 is, 1900 and 3200
    // are not.
    return y % 100 != 0 || (y % 400 == 0 && y % 3200 != 0);
}

const char *TVuzDate::FormatForDisplay(TString &out) const {
    int savedOrdinal = sOrdinalDays;
    // FormatDateDay reads this setting, so it is turned off to keep suffixes out of the display
    // form.
    sOrdinalDays = 0;
    out.Assign("");
    if (sDateOrder >= 0 && sDateOrder <= 2) {
        TString month, day, year;
        FormatDateMonth(month, fMonth, sPadMonth);
        FormatDateDay(day, fDay, sPadDay);
        // The century option doubles as the whole-year switch: with it off, 2024 is shown as "24".
        FormatDateYear(year, fYear, sCenturyOption);
        const TString *parts[3][3] = {{&month, &day, &year}, {&day, &month, &year}, {&year, &month, &day}};
        for (int i = 0; i < 3; ++i) {
            out.Append(*parts[sDateOrder][i]);
            // Separators are written around empty parts too: a lone year 2024 in order 0 with the
            // century option on gives "//2024".
            if (i < 2)
                out.Append(sSeparator);
        }
    }
    sOrdinalDays = savedOrdinal;
    return out.c_str();
}

// The other text takes no part in equality or ordering.
bool TVuzDate::operator==(const TVuzDate &o) const {
    return fYear == o.fYear && fMonth == o.fMonth && fDay == o.fDay;
}

// Missing parts sort first: kNoYear is negative, and month or day 0 comes before 1.
bool TVuzDate::operator<(const TVuzDate &o) const {
    if (fYear != o.fYear)
        return fYear < o.fYear;
    if (fMonth != o.fMonth)
        return fMonth < o.fMonth;
    return fDay < o.fDay;
}

bool TVuzDate::operator>(const TVuzDate &o) const {
    return o < *this;
}

bool TVuzDate::operator<=(const TVuzDate &o) const {
    return !(o < *this);
}

const TString &TVuzDate::GetMonthName(int16_t month, int fullName) {
    if (month < 1 || month > 12)
        return sMonthNames[0];
    return fullName ? sMonthNames[month] : sMonthAbbrevs[month];
}

const char *FormatDateYear(TString &out, int16_t year, int wholeYear) {
    uint16_t bits = static_cast<uint16_t>(year);
    // As signed values this range is 32767 and -32768 to -32676, the last being kNoYear.
    if (bits >= 32767 && bits <= kNoYearBits) {
        out.Assign("");
        return out.c_str();
    }
    int value = year;
    // 1905 leaves 5 here, which the padding below turns into "05".
    if (!wholeYear)
        value %= 100;
    else if (value >= 0 && value <= 99 && TVuzDate::sCenturyOption)
        value += CurrentCentury();
    out.AssignInt(value);
    if (out.length() == 1)
        out.Prepend("0");
    return out.c_str();
}

const char *FormatDateMonth(TString &out, int16_t month, int pad) {
    if (month < 1 || month > 12)
        out.Assign("");
    else
        Padded(out, month, pad);
    return out.c_str();
}

const char *FormatDateDay(TString &out, int16_t day, int pad) {
    if (day < 1 || day > 31) {
        out.Assign("");
        return out.c_str();
    }
    // Padding comes before the suffix because it tests the length: day 1 gives "01st", not "1st".
    Padded(out, day, pad);
    if (TVuzDate::sOrdinalDays) {
        switch (day) {
        case 1:
        case 21:
        case 31:
            out.Append("st");
            break;
        case 2:
        case 22:
            out.Append("nd");
            break;
        case 3:
        case 23:
            out.Append("rd");
            break;
        // 11, 12 and 13 land here, so they get "th" despite their last digit.
        default:
            out.Append("th");
        }
    }
    return out.c_str();
}
