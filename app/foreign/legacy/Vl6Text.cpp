/*
 * Turns numbers, names and IDs into the forms that are compared, shown or used as index keys, and
 * reads the clock for engine dates. The text routines work byte by byte without the locale, so a
 * key comes out the same on any machine. Those that take a reference rewrite the caller's string,
 * while the key builders return a new one. The date and time functions share one local-time
 * reading but call it separately, so a date and a time fetched around midnight can belong to
 * different days.
 */
#include "foreign/legacy/Vl6Text.h"

#include <algorithm>
#include <ctime>

namespace legacy {

int compareBytes(const void *a, const void *b, std::size_t n) {
    const auto *pa = static_cast<const std::uint8_t *>(a);
    const auto *pb = static_cast<const std::uint8_t *>(b);
    // The position is returned as i + 1 so that a difference in the very first byte is not
    // mistaken for equality: "abc" against "abd" gives -3.
    for (std::size_t i = 0; i < n; ++i)
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -static_cast<int>(i + 1) : static_cast<int>(i + 1);
    return 0;
}

std::string intToText(int width, std::int32_t value) {
    std::string digits = std::to_string(value);
    // Clamping comes before the cast, as a negative width would wrap to a huge size_t.
    const std::size_t w = static_cast<std::size_t>(std::clamp(width, 0, 80));
    // A number wider than the field is kept whole: -123 in width 2 stays "-123".
    if (digits.size() < w)
        digits.insert(0, w - digits.size(), ' ');
    return digits;
}

void trimRight(std::string &text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

void normalizeSpacing(std::string &text, bool keepAfterComma) {
    std::size_t lead = 0;
    while (lead < text.size() && text[lead] == ' ')
        ++lead;
    text.erase(0, lead);
    trimRight(text);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The test looks at the last character kept, not the last one read, so a whole run after a
        // comma goes: "Smith,  J. K" becomes "Smith,J.K", or "Smith, J.K" with keepAfterComma.
        if (c == ' ' && !out.empty() &&
            ((out.back() == ',' && !keepAfterComma) || out.back() == '.' || out.back() == ' '))
            continue;
        out.push_back(c);
    }
    text = std::move(out);
}

std::string upperKey(std::string_view text) {
    std::string out(text);
    for (auto &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string refIdKey6(std::string_view text) {
    constexpr std::size_t kWidth = 6;
    std::string s(text.substr(0, std::min(text.size(), kWidth)));
    if (s.empty())
        return std::string(kWidth, ' ');
    // The first character alone decides: "12ab" becomes "0012AB". Trailing blanks must go before
    // padding, or "12  " would end as "0012  " instead of "000012".
    if (s[0] >= '0' && s[0] <= '9') {
        trimRight(s);
        s.insert(0, kWidth - s.size(), '0');
    } else {
        s.append(kWidth - s.size(), ' ');
    }
    return upperKey(s);
}

namespace {

std::tm localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

} // namespace

Vl6EngineDate today() {
    const std::tm tm = localNow();
    // tm_year already counts from 1900, and the cast keeps it modulo 256; tm_mon counts from 0.
    return {static_cast<std::uint8_t>(tm.tm_year), static_cast<std::uint8_t>(tm.tm_mon + 1),
            static_cast<std::uint8_t>(tm.tm_mday)};
}

Vl6EngineTime now() {
    const std::tm tm = localNow();
    return {static_cast<std::uint8_t>(tm.tm_hour), static_cast<std::uint8_t>(tm.tm_min),
            static_cast<std::uint8_t>(tm.tm_sec)};
}

Vl6DateValue dateValueToday() {
    const std::tm tm = localNow();
    Vl6DateValue v;
    v.year = static_cast<std::int16_t>(tm.tm_year + 1900);
    v.month = static_cast<std::uint8_t>(tm.tm_mon + 1);
    v.day = static_cast<std::uint8_t>(tm.tm_mday);
    return v;
}

std::string messageText(std::int32_t number) {
    switch (number) {
    case 22106:
        return "One or more database files are missing!";
    case 22107:
        return "Database files in use by another application!";
    case 22108:
        return "VlDbOpen - bad HeadKey; database corrupted!";
    case 22109:
        return "unable to open or create ";
    case 22110:
        return "Application not compatible with database version.";
    case 22111:
        return "Cannot open version 6 databases in this mode.";
    case 22112:
        return "Database may be corrupted, open it any way?";
    case 22119:
        return "Closing database error # ";
    case 22120:
        return "Opening database error # ";
    default:
        return " ";
    }
}

} // namespace legacy
