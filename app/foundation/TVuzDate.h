// TVuzDate: the date of a reference (year, month, day and a free "other" text),
// its validity rules, parsing and display under the program-wide date settings.
//
// Contract: value type. The settings below are process-wide globals shared by
// every date; callers that need another order or separator for one call save
// the setting, change it, call, and restore it. They are meant for one thread
// (the user-interface thread) and carry no lock. Every setter returns IsValid()
// after the change. Nothing throws except std::bad_alloc.
#pragma once

#include <cstdint>

#include "TString.h"

class TVuzDate {
public:
    // The year value that means "no year" (bit pattern 0x805C).
    static constexpr int16_t kNoYear = static_cast<int16_t>(0x805C);

    TVuzDate() = default;
    TVuzDate(const TVuzDate &) = default;
    TVuzDate &operator=(const TVuzDate &) = default;
    virtual ~TVuzDate() = default;

    // Back to a new date: no year, month 0, day 0, empty other text.
    void Clear();

    // Stores the year; with the century option on, 0 <= year < 100 gets the
    // current century added.
    bool SetYear(int16_t year);
    // SetYear with the century option replaced by `option` for this one call.
    bool SetYearWithCentury(int16_t year, int option);
    bool SetMonth(int16_t month);
    bool SetDay(int16_t day);
    bool SetOtherInfo(const char *text);
    // Month and day as given, year through SetYear, other text only when not null.
    bool SetDate(int16_t day, int16_t month, int16_t year, const char *other = nullptr);
    // Year, month and day from the local clock; other text emptied.
    bool SetToday();

    // Parses "part<sep>part<sep>part" in the order of sDateOrder; clears first.
    bool Parse(const char *text, char separator = '/');
    // The same with the field order and century option given for this call only
    // (the program-wide settings are neither read nor changed).
    bool Parse(const char *text, char separator, int16_t dateOrder, int centuryOption);

    bool IsValid() const;
    bool IsLeapYear() const;

    // Fills `out` with the display form under the settings; returns out's text.
    const char *FormatForDisplay(TString &out) const;

    bool operator==(const TVuzDate &other) const;
    bool operator<(const TVuzDate &other) const;
    bool operator>(const TVuzDate &other) const;
    bool operator<=(const TVuzDate &other) const;

    // Full (fullName non-zero) or short month name for 1 to 12, else "".
    static const TString &GetMonthName(int16_t month, int fullName);

    int16_t GetYear() const { return fYear; }
    int16_t GetMonth() const { return fMonth; }
    int16_t GetDay() const { return fDay; }
    const TString &GetOtherInfo() const { return fOther; }

    // Program-wide settings (see the table in TVuzDate.cpp).
    static int16_t sDateOrder; // 0 month-day-year, 1 day-month-year, 2 year-month-day
    static int sCenturyOption; // non-zero: two-digit years get the current century
    static int sOrdinalDays;   // non-zero: formatted days get "st", "nd", "rd", "th"
    static int sPadMonth;      // exactly 1: one-digit months get a leading "0"
    static int sPadDay;        // exactly 1: one-digit days get a leading "0"
    static TString sSeparator; // written between the parts on display
    static TString sMonthNames[13];
    static TString sMonthAbbrevs[13];

private:
    int16_t fYear = kNoYear;
    int16_t fMonth = 0;
    int16_t fDay = 0;
    TString fOther;
};

// The current century (current local year minus its remainder by 100).
int16_t CurrentCentury();

// Year text: "" for 32767..32860 (read unsigned); two digits unless wholeYear;
// with wholeYear and the century option, 0..99 gets the current century; a
// one-character result gets a leading "0". Returns out's text.
const char *FormatDateYear(TString &out, int16_t year, int wholeYear);
// "" unless 1..12; decimal, with a leading "0" when pad == 1 and one digit.
const char *FormatDateMonth(TString &out, int16_t month, int pad);
// "" unless 1..31; as months, then an ordinal suffix when sOrdinalDays is on.
const char *FormatDateDay(TString &out, int16_t day, int pad);
