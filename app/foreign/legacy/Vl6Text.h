// Small routines of the previous native format: byte comparison, the text forms
// that become index keys, number formatting, and the engine's dates and times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace legacy {

// 0 when the first n bytes are equal, otherwise +/- the 1-based position of the
// first difference, negative when a's byte is the lower one (unsigned).
int compareBytes(const void *a, const void *b, std::size_t n);

// The decimal form of the value, right-aligned with blanks in at least width
// characters (at most 80).
std::string intToText(int width, std::int32_t value);

void trimRight(std::string &text);

// The text of an index entry: letters a to z uppercased, nothing else changed.
std::string upperKey(std::string_view text);

// Leading and trailing blanks go, the blank after every comma (unless `keepAfterComma`)
// and full stop goes, and every run of blanks becomes one blank.
void normalizeSpacing(std::string &text, bool keepAfterComma = false);

// The six-character key of an ID in the old ID rules: numeric IDs zero-padded on
// the left, others blank-padded on the right, letters uppercased.
std::string refIdKey6(std::string_view text);

// Engine date: year - 1900 (mod 256), month, day. Engine time: hour, minute, second.
struct Vl6EngineDate {
    std::uint8_t year = 0, month = 0, day = 0;
    int fullYear() const { return 1900 + year; }
};
struct Vl6EngineTime {
    std::uint8_t hour = 0, minute = 0, second = 0;
};
Vl6EngineDate today();
Vl6EngineTime now();

// The value of a date field: year (kNoYear when none), month, day and a text.
constexpr std::int16_t kNoYear = -32767;
struct Vl6DateValue {
    std::int16_t year = kNoYear;
    std::uint8_t month = 0, day = 0;
    std::string text;
    bool cleared() const { return year == kNoYear && month == 0 && day == 0 && text.empty(); }
    // Year, month and day; the text is not compared.
    bool sameDay(const Vl6DateValue &o) const { return year == o.year && month == o.month && day == o.day; }
};
Vl6DateValue dateValueToday();

// The engine's user-visible texts by number (22000 up); unknown numbers give a
// single blank.
std::string messageText(std::int32_t number);

} // namespace legacy
