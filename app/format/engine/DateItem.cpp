// The date item: a date field written by parts (month, day, year in the format's
// order and forms), as a range, or with its other information.
#include <cstdio>

#include "CPubDate.h"
#include "FormatItems.h"
#include "database/model/VLDBRecord.h"

namespace {

// Indexed by month number less one, so callers check for 1 to 12 first.
const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// Seasons are stored as month numbers from 13 on: 13 is Spring and 17 is Autumn.
const char *const kSeasons[] = {"Spring", "Summer", "Fall", "Winter", "Autumn"};

// The values that the format's m_first, m_second and m_third are compared with; kPartNone marks a
// position that is left unused.
enum DatePart { kPartMonth = 0, kPartDay = 1, kPartYear = 2, kPartNone = 3 };

std::string Number(int value, bool pad) {
    char buf[16];
    std::snprintf(buf, sizeof buf, pad ? "%02d" : "%d", value);
    return buf;
}

void MarkUncertainDigits(int uncertainty, std::string &text) {
    if (uncertainty == 1) {
        text += '?';
        return;
    }
    for (int i = 0; i < uncertainty - 1 && i < static_cast<int>(text.size()); ++i)
        text[text.size() - 1 - static_cast<size_t>(i)] = '?';
}

std::string FormatYear(int type, uint16_t year, uint8_t letter, uint8_t uncertainty, uint8_t era, bool pad) {
    std::string out;
    // Roman years take neither the letter nor the uncertainty marks, though the era is still
    // added.
    if (type == 2) {
        out = FormatRomanNumeral(year);
    } else {
        // The two-digit form is used just for a year without an era and with no digits to be
        // masked, as it would leave too few digits for the marks. 1999 gives "99" and 2005 gives
        // "05"; a year below 100 gets a leading zero just when padding is on, so 7 is "7" or "07".
        if (type == 1 && era == CPubDate::kEraNone && uncertainty < 2)
            out = (pad || year > 99) ? Number(year % 100, true) : Number(year, false);
        else
            out = Number(year, false);
        // Letter 1 is 'a', and 0 means none.
        if (letter)
            out += static_cast<char>('a' + letter - 1);
        MarkUncertainDigits(uncertainty, out);
    }
    if (era == CPubDate::kEraAD)
        out += " A.D.";
    else if (era == CPubDate::kEraBC)
        out += " B.C.";
    return out;
}

// One end of a date. A single date and both ends of a range go through the same functions in this
// form.
struct OneDate {
    int month, day, year, letter, uncertainty, era;
};

// A part is missing when its position is unused or its value is 0. A year that holds the in-press
// marker counts as missing too, so the marker is not printed as a number.
bool Missing(int part, const OneDate &d) {
    return part == kPartNone || (part == kPartMonth && d.month == 0) || (part == kPartDay && d.day == 0) ||
           (part == kPartYear && (d.year == 0 || d.year == CPubDate::kInPress));
}

std::string PartText(int part, const OneDate &d, const STYLDLG_Date &f) {
    switch (part) {
    case kPartMonth:
        // Seasons come before the month formats, so they are spelled out whatever format is set.
        // The remainder keeps the index inside the table: 18 starts again at Spring.
        if (d.month >= 13)
            return kSeasons[(d.month - 13) % 5];
        if (d.month < 1 || d.month > 12)
            return {};
        switch (f.m_monthFormat) {
        case 0:
            return kMonths[d.month - 1];
        case 1: {
            std::string name = kMonths[d.month - 1];
            // June, July and September keep four letters and the others three. May, June and July
            // are then complete words and get no period: "Jan.", "May", "June", "Sept."
            int keep = (d.month == 6 || d.month == 7 || d.month == 9) ? 4 : 3;
            std::string out = name.substr(0, static_cast<size_t>(keep));
            if (d.month != 5 && d.month != 6 && d.month != 7)
                out += '.';
            return out;
        }
        case 2:
            return std::string(kMonths[d.month - 1]).substr(0, 3);
        case 4:
            return FormatRomanNumeral(d.month);
        // Other format values write the month as digits, so March is "3", or "03" with padding.
        default:
            return Number(d.month, f.m_padZeros != 0);
        }
    case kPartDay:
        return f.m_dayFormat == 1 ? FormatRomanNumeral(d.day) : Number(d.day, f.m_padZeros != 0);
    case kPartYear:
        return FormatYear(f.m_yearFormat, static_cast<uint16_t>(d.year), static_cast<uint8_t>(d.letter),
                          static_cast<uint8_t>(d.uncertainty), static_cast<uint8_t>(d.era),
                          f.m_padZeros != 0);
    default:
        return {};
    }
}

bool IsRangeEndRedundant(const CPubDate &p, const STYLDLG_Date &f) {
    // Letter, uncertainty and era are left at 0, since Missing looks at month, day and year alone.
    OneDate a{p.m_month, p.m_day, p.m_year, 0, 0, 0};
    OneDate b{p.m_month2, p.m_day2, p.m_year2, 0, 0, 0};
    int parts[3] = {f.m_first, f.m_second, f.m_third};
    // Counts how many of the three positions would print nothing, separately for each end. Unused
    // positions are included, so a format of month, year and none starts with a count of 1.
    int n1 = 0, n2 = 0, months = 0, years = 0;
    for (int part : parts) {
        n1 += Missing(part, a);
        n2 += Missing(part, b);
        months += part == kPartMonth;
        years += part == kPartYear;
    }
    if (n1 == 2 && n2 == 2)
        return (years == 1 && p.m_year == p.m_year2) || (months == 1 && p.m_month == p.m_month2);
    // With one position blank on both sides, the end is left out when the format has month and
    // year and both agree, as in May 1999 to May 1999.
    if (n1 == 1 && n2 == 1)
        return years == 1 && months == 1 && p.m_year == p.m_year2 && p.m_month == p.m_month2;
    // Reached when the two ends lack a different number of parts, or when neither lacks one; the
    // end is then written even if it equals the start.
    return false;
}

void WriteByParts(CSSFormat &w, const OneDate &d, const STYLDLG_Date &f, const CStyleRun *format) {
    int parts[3] = {f.m_first, f.m_second, f.m_third};
    bool written = false;
    for (int i = 0; i < 3; ++i) {
        // A missing part takes its separator with it. The separator belongs to the position, not
        // to the pair: with month, day, year and no day, the month is followed by m_separator2 and
        // the year, and with no month the day comes first with nothing before it.
        if (Missing(parts[i], d))
            continue;
        if (written && i == 1)
            w.SetText(f.m_separator1, format);
        else if (written && i == 2)
            w.SetText(f.m_separator2, format);
        w.SetText(CStyledString(PartText(parts[i], d, f)), format);
        written = true;
    }
}

} // namespace

// Year alone, or "%m-%d-%Y" of a full date; " BC" after a B.C. year.
static std::string FormatShortDate(const CPubDate &d) {
    std::string out;
    // The long form needs all three parts: 5, 17 and 1999 give "5-17-1999", while May 1999 without
    // a day gives "1999". Without a year the result is empty and gets no era.
    if (d.m_day && d.m_month && d.m_year)
        out = std::to_string(d.m_month) + "-" + std::to_string(d.m_day) + "-" + std::to_string(d.m_year);
    else if (d.m_year)
        out = std::to_string(d.m_year);
    if (!out.empty() && d.m_era == CPubDate::kEraBC)
        out += " BC";
    return out;
}

// Writes the date proper, without prefix, suffix or other information, which Format handles around
// it. The styling flags of the text's first run are added to the item's own format, so emphasis in
// the stored date is kept.
void PNCFldDate::WriteDateText(const CStyledString &text, CFormatterCore &context) const {
    CSSFormat &w = *context.m_writer;
    CStyleRun format = m_format;
    if (text.GetRunCount())
        format.flags |= text.GetRuns()[0].flags;
    CPubDate date;
    date.Set(text.GetText());
    OneDate first{date.m_month, date.m_day, date.m_year, date.m_letter, date.m_uncertainty, date.m_era};
    // A range is written by parts and returns at once, so no ambiguity letter follows it. It needs
    // the format switched on and a first year; otherwise the cases below treat it as a single
    // date.
    if (m_date.m_enabled && date.m_isRange && date.m_year) {
        WriteByParts(w, first, m_date, &format);
        if (!IsRangeEndRedundant(date, m_date)) {
            w.SetText(CStyledString("-"), &format);
            OneDate second{date.m_month2,  date.m_day2,         date.m_year2,
                           date.m_letter2, date.m_uncertainty2, date.m_era2};
            WriteByParts(w, second, m_date, &format);
        }
        return;
    }
    if (!m_date.m_enabled) {
        w.SetText(CStyledString(FormatShortDate(date)), &format);
    } else if (date.m_year >= CPubDate::kUnpublished || date.m_year == 0) {
        w.SetText(text, &format);
    } else {
        WriteByParts(w, first, m_date, &format);
    }
    // Tells apart entries that would otherwise read the same: state letter 1 adds 'a', 2 adds 'b'.
    // FindAmbiguity returns null when there is no map or no entry for the record.
    if (CAmbiguityState *state = context.FindAmbiguity(); state && state->letter > 0)
        w.SetText(CStyledString(std::string(1, static_cast<char>('a' + state->letter - 1))), &format);
}

void PNCFldDate::Format(CFormatterCore &context) const {
    CStyledString text = PrepareFieldText(context.m_record->GetFieldByCode(m_field));
    if (text.IsEmpty())
        return;
    // The first '=' splits the field: "1999=Spring issue" has the date "1999" and the other
    // information "Spring issue". Without '=' the whole text is the date.
    size_t eq = text.GetText().find('=');
    CStyledString proper = eq == std::string::npos ? text : text.Left(static_cast<int>(eq));
    CStyledString other = eq == std::string::npos ? CStyledString() : text.Mid(static_cast<int>(eq) + 1);
    // Returns before the pending groups are written, so an opening bracket that waits for this
    // date is not printed on its own.
    if (proper.IsEmpty() && (other.IsEmpty() || m_date.m_otherInfo == 0))
        return;
    CSSFormat &w = *context.m_writer;
    // The group text has to come out ahead of the item's prefix, as it stands before the item in
    // the template.
    context.WritePendingGroups();
    WritePrefix(w);
    // With no date proper, the other information stands alone and its separator is left out. For a
    // date that has both, 2 puts the other information first and 3 puts it last; other values
    // leave it out.
    if (proper.IsEmpty()) {
        w.SetText(other, &m_format);
    } else if (m_date.m_otherInfo == 2 && !other.IsEmpty()) {
        w.SetText(other, &m_format);
        w.Append(m_date.m_otherSeparator);
        WriteDateText(proper, context);
    } else if (m_date.m_otherInfo == 3 && !other.IsEmpty()) {
        WriteDateText(proper, context);
        w.Append(m_date.m_otherSeparator);
        w.SetText(other, &m_format);
    } else {
        WriteDateText(proper, context);
    }
    WriteSuffix(w);
    context.m_entryEmpty = 0;
}
