/*
 * Supplies the dialogs with screen scaling, font records, measurement parsing and formatting, path
 * splitting and string comparison. Pixel and point conversions go through MulDiv and read the one
 * shared screen metrics object, so a change to its resolution affects later results. Measurements
 * are held in twips and converted to units only when text is read or written.
 */
#include "DialogHelpers.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <strings.h>

namespace penroost {

CScreenMetrics &ScreenMetrics() {
    static CScreenMetrics metrics;
    return metrics;
}

// The product is formed in double, so it cannot overflow int, and the result is rounded to
// nearest: 10 * 96 / 72 = 13.33 gives 13.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}

int ScaleFrom96(int pixels) {
    return MulDiv(pixels, ScreenMetrics().pixelsPerInchX, 96);
}

LogFont MakeLogFont(const std::u16string &face, int pointSize, bool bold, bool italic, bool underline) {
    LogFont f;
    // A negative height means character height rather than cell height. At 96 pixels per inch, 10
    // points give -13, and PointsFromLogicalHeight turns that back into 10 (9.75 rounded).
    f.height = -MulDiv(pointSize, ScreenMetrics().pixelsPerInchY, 72);
    f.weight = bold ? 700 : 400;
    f.italic = italic;
    f.underline = underline;
    // 31 units leave room for the terminator in a 32-unit face name. CopyFaceName refuses longer
    // names instead of cutting them.
    f.faceName = face.substr(0, 31);
    return f;
}

int PointsFromLogicalHeight(const LogFont &font) {
    return font.height < 0 ? MulDiv(-font.height, 72, ScreenMetrics().pixelsPerInchY) : 0;
}

bool CopyFaceName(std::u16string &destination, const std::u16string &source) {
    if (source.size() >= 32)
        return false;
    destination = source;
    return true;
}

std::vector<std::string> FontSizeChoices() {
    return {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
}

// A bare number means inches, and units match by their first two letters, so "2 lines" gives 480
// and "1.5 pt" gives 30. "2,5" stops at the comma, which is no unit, and yields -1.
int ParseMeasurement(const std::string &text) {
    const std::string field = text.substr(0, 63);
    const char *begin = field.c_str();
    char *end = nullptr;
    // The number is read in the "C" form (a point before the decimals) whatever the locale.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    locale_t old = c ? uselocale(c) : nullptr;
    const double number = std::strtod(begin, &end);
    if (c) {
        // The previous locale must be back in place before this one is freed, as a locale in use
        // may not be freed.
        uselocale(old);
        freelocale(c);
    }
    if (end == begin)
        return -1;
    while (*end == ' ' || *end == '\t')
        ++end;
    double perUnit = 0;
    if (*end == '\0' || *end == '"' || strncasecmp(end, "in", 2) == 0)
        perUnit = kTwipsPerInch;
    else if (strncasecmp(end, "cm", 2) == 0)
        perUnit = kTwipsPerCm;
    else if (strncasecmp(end, "li", 2) == 0 || strncasecmp(end, "pi", 2) == 0)
        perUnit = 240;
    else if (strncasecmp(end, "pt", 2) == 0)
        perUnit = 20;
    else
        return -1;
    const double twips = number * perUnit;
    // strtod also accepts "inf" and "nan", and casting a double outside int's range is undefined,
    // so both are stopped here.
    if (!std::isfinite(twips) || std::fabs(twips) > 2147483647.0)
        return -1;
    return static_cast<int>(twips);
}

std::string FormatMeasurement(int twips, bool metric) {
    char text[64];
    if (metric)
        std::snprintf(text, sizeof text, "%.3f %s", twips / kTwipsPerCm, "cm");
    else
        std::snprintf(text, sizeof text, "%.3f %s", twips / kTwipsPerInch, "in");
    return text;
}

bool IsMetricLocale() {
    // LC_MEASUREMENT: 1 metric, 2 US customary.
    locale_t loc = newlocale(LC_MEASUREMENT_MASK, "", nullptr);
    if (!loc)
        return false;
    const char *value = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, loc);
    // The value is a raw byte, not the digit '1', and must be read before the locale that owns it
    // is freed.
    const bool metric = value && value[0] == 1;
    freelocale(loc);
    return metric;
}

std::string MeasurementRangeWarning(int twips, int minimum, int maximum) {
    if (twips >= minimum && twips <= maximum)
        return {};
    char text[128];
    std::snprintf(text, sizeof text, "The value should be between %.3f and %.3f %s.", minimum / kTwipsPerInch,
                  maximum / kTwipsPerInch, "in");
    return text;
}

// "/a/b.tar.gz" splits into "/a/", "b.tar" and ".gz"; joined again, the parts give the path. A
// leading dot starts no extension, so ".profile" is all file name.
CSplitPath::CSplitPath(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) {
        fileName = name;
    } else {
        fileName = name.substr(0, dot);
        extension = name.substr(dot);
    }
}

// Only A to Z are folded; other characters compare by code unit. When one text is the start of the
// other, the shorter comes first: "ab" before "ABC".
int CompareNoCase(const std::u16string &a, const std::u16string &b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = lower(a[i]), y = lower(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool CompareNoCaseLess(const std::u16string &a, const std::u16string &b) {
    return CompareNoCase(a, b) < 0;
}

bool StringEquals(const std::u16string &a, const std::u16string &b) {
    return a == b;
}

} // namespace penroost
