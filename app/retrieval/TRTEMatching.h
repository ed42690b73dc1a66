// Text comparisons of the record tests and the duplicate-check settings they read.
// A retrieval tests whether the search text occurs in a field (ContainsText); a duplicate
// check whether two texts are alike under the field's similarity threshold (SimilarText:
// the characters of both texts counted without regard to case and order). Author terms
// may be compared without their punctuation (StripAuthorPunctuation).
//
// The settings and the list of reported duplicates are program-wide; the maintenance
// side loads them (CDBHDupCheckRet asks its loader). User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TRTEDupFieldSetting {
    static constexpr float kDefaultThreshold = 0.87f;
    bool ignorePunctuation = false; // "Ignore Punctuation"
    float threshold = kDefaultThreshold;
};

struct TRTEDupCheckSettings {
    static constexpr int kFields = 37;
    // Entry f for generic field f (1..37); entry 0 is unused.
    std::array<TRTEDupFieldSetting, kFields + 1> fields{};
    // Records reported by duplicate-check searches while `collect` is on.
    bool collect = false;
    std::vector<uint32_t> reported;

    // The threshold of a field; fields outside 1..37 get the default.
    float Threshold(int field) const;
    // True when any author field (4, 14, 24) ignores punctuation.
    bool AuthorsIgnorePunctuation() const;
};

TRTEDupCheckSettings &DupCheckSettings();

bool ContainsText(const std::string &fieldText, const std::string &searchText);
// Texts of lengths la and lb are alike when min/max is at least the threshold t and the
// summed difference d of their character counts (case-blind, characters 32..255)
// satisfies d / max <= 1 + 2^-20 - t (d = 0 with t above 0.99 is alike too).
bool SimilarText(const std::string &a, const std::string &b, float threshold);
// The text without the punctuation and blanks that author names are written with.
std::string StripAuthorPunctuation(std::string text);
