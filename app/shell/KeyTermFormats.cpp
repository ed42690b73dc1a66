// The stored term-state formats of the keyed fields.
#include "KeyTermFormats.h"

#include <cstdio>

#include "OptionPageBase.h"

namespace {
const char kSection[] = "ReferenceEdit";
// The names stand in StoredTermState order, because load and save index this array with the
// state's number: New is 1 and so takes the second name.
const char *const kValueNames[kStoredTermStates] = {"Simp Active State", "Simp New State",
                                                    "Simp Invalid State"};
} // namespace

TermFormat DefaultStoredTermFormat(StoredTermState state) {
    switch (state) {
    case StoredTermState::Active:
        return {kTermFormatMask, kEffectAutoColour | kEffectBold, 0};
    case StoredTermState::New:
        // Colours run blue, green, red from the high byte down, so 0xFF0000 is blue and 255 is
        // red.
        return {kTermFormatMask, 0, 0xFF0000u};
    case StoredTermState::Invalid:
        return {kTermFormatMask, 0, 255u};
    }
    return {};
}

TermFormat ParseTermFormatText(const std::string &text, const TermFormat &fallback) {
    unsigned mask = 0, effects = 0, colour = 0;
    char extra = 0;
    // The %c catches trailing text: "1073741831,0,255" fills three items and is taken, while "1,2"
    // fills two and "1,2,3x" fills four, so both give the fallback.
    if (!text.empty() && std::sscanf(text.c_str(), "%u,%u,%u%c", &mask, &effects, &colour, &extra) == 3)
        return {mask, effects, colour};
    return fallback;
}

std::string FormatTermFormat(const TermFormat &f) {
    return std::to_string(f.mask) + "," + std::to_string(f.effects) + "," + std::to_string(f.colour);
}

KeyTermStateFormats LoadKeyTermStateColors() {
    KeyTermStateFormats formats;
    // Each state falls back on its own, so one unreadable text does not disturb the other two.
    for (int i = 0; i < kStoredTermStates; ++i)
        formats[i] = ParseTermFormatText(optset::GetString(kSection, kValueNames[i], ""),
                                         DefaultStoredTermFormat(static_cast<StoredTermState>(i)));
    return formats;
}

void SaveKeyTermStateColors(const KeyTermStateFormats &formats) {
    for (int i = 0; i < kStoredTermStates; ++i)
        optset::SetString(kSection, kValueNames[i], FormatTermFormat(formats[i]));
}
