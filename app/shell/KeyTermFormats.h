// How terms of keyed fields (authors, keywords, periodicals) are marked by their state: the
// three stored character formats (mask, effects, text colour) of section "ReferenceEdit",
// each kept as the text "mask,effects,colour". The reference editor's keyed cells read them
// for every new cell; the Reference Edit page of the Options sheet edits them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// A character format of the rich-edit cells: which attributes count, which are set, colour.
struct TermFormat {
    uint32_t mask = 1073741831u; // colour, bold, italic, underline
    uint32_t effects = 0;
    uint32_t colour = 0;
};

inline constexpr uint32_t kTermFormatMask = 0x40000007u;
inline constexpr uint32_t kEffectBold = 1, kEffectItalic = 2, kEffectUnderline = 4;
inline constexpr uint32_t kEffectAutoColour = 0x40000000u;

// The stored states, in the order of the Reference Edit page's state list.
enum class StoredTermState { Active, New, Invalid };
inline constexpr int kStoredTermStates = 3;

// Active: bold in the automatic colour; new to the database: blue; invalid author: red.
TermFormat DefaultStoredTermFormat(StoredTermState state);
// The format of a setting's text; a missing, empty or unreadable text gives the fallback.
TermFormat ParseTermFormatText(const std::string &text, const TermFormat &fallback);
std::string FormatTermFormat(const TermFormat &format);

using KeyTermStateFormats = std::array<TermFormat, kStoredTermStates>;
// Reads and writes "Simp Active State", "Simp New State" and "Simp Invalid State".
KeyTermStateFormats LoadKeyTermStateColors();
void SaveKeyTermStateColors(const KeyTermStateFormats &formats);
