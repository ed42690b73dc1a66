// Publication dates: a free date text ("05/12/1990", "Winter 1990", "500 BC",
// "199?", "In Press", "1990-1992") parsed into a first and an optional second
// date with year, month, day, year letter, uncertainty and era.
//
// Contract: a plain value; Parse never throws and reports nothing: parts it
// cannot find stay 0.
#pragma once

#include <cstdint>
#include <string>

class CPubDate {
public:
    // Years of the status words, in both dates; an open range ends in kInPress.
    static constexpr uint16_t kInPress = 0x7FFF;
    static constexpr uint16_t kForthcoming = 0x7FFE;
    static constexpr uint16_t kSubmitted = 0x7FFD;
    static constexpr uint16_t kUnpublished = 0x7FFC;
    enum { kEraNone = 0, kEraAD = 1, kEraBC = 2 };
    static constexpr int kMaxText = 255;

    // All fields 0 and the season mapping set from the argument.
    void Reset(int mapSeasons);
    // Reset with seasons mapped, then Parse.
    void Set(const std::string &text);
    // Fills the fields from the first `length` bytes of the text (up to an "=");
    // returns the status year for a status word, else 0. An empty text changes
    // nothing.
    int Parse(const char *text, int length);
    int Parse(const std::string &text) { return Parse(text.c_str(), static_cast<int>(text.size())); }

    uint8_t m_month = 0, m_day = 0;
    uint16_t m_year = 0;
    uint8_t m_letter = 0, m_uncertainty = 0, m_era = 0;
    uint8_t m_month2 = 0, m_day2 = 0;
    uint16_t m_year2 = 0;
    uint8_t m_letter2 = 0, m_uncertainty2 = 0, m_era2 = 0;
    int m_isRange = 0;
    int m_mapSeasons = 0;
};
