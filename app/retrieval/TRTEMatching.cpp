// Text comparisons of the record tests and the duplicate-check settings.
#include "TRTEMatching.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

// Compares texts for record tests and holds the single settings object that DupCheckSettings hands
// out by reference, so a change made through it is seen by every caller. Threshold checks the
// field number before it indexes the array.
float TRTEDupCheckSettings::Threshold(int field) const {
    return field >= 1 && field <= kFields ? fields[size_t(field)].threshold
                                          : TRTEDupFieldSetting::kDefaultThreshold;
}

bool TRTEDupCheckSettings::AuthorsIgnorePunctuation() const {
    return fields[4].ignorePunctuation || fields[14].ignorePunctuation || fields[24].ignorePunctuation;
}

TRTEDupCheckSettings &DupCheckSettings() {
    static TRTEDupCheckSettings settings;
    return settings;
}

bool ContainsText(const std::string &fieldText, const std::string &searchText) {
    return fieldText.find(searchText) != std::string::npos;
}

bool SimilarText(const std::string &a, const std::string &b, float threshold) {
    const size_t la = a.size(), lb = b.size();
    const double longer = double(std::max(la, lb));
    // Two empty texts are alike; returning here also avoids dividing by zero below.
    if (longer == 0)
        return true;
    const double t = threshold;
    if (double(std::min(la, lb)) / longer < t)
        return false;
    std::array<long, 256> counts{};
    for (unsigned char c : a)
        ++counts[size_t(std::toupper(c))];
    for (unsigned char c : b)
        --counts[size_t(std::toupper(c))];
    long d = 0;
    for (size_t c = 32; c < 256; ++c)
        d += std::labs(counts[c]);
    if (d == 0 && t > 0.99)
        return true;
    // A letter too many adds 1 to `d`, a replaced letter adds 2. With threshold 0.87, "behaviors"
    // and "Behaviours" pass: lengths 9/10 = 0.9, and 1/10 is below 0.13.
    return double(d) / longer <= 1.00000095367431640625 - t;
}

std::string StripAuthorPunctuation(std::string text) {
    static constexpr std::string_view kMarks = "' -.!@#$%^&*()_/?{}[]<>";
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return kMarks.find(c) != std::string_view::npos; }),
               text.end());
    return text;
}
