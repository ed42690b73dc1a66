// How the filter editor shows filter texts: the hidden characters (line ends,
// the filter's tab code, spaces) as visible glyphs, the escape items of the
// special-character menu, and the conversion between a pattern (character runs
// of the filter model) and its visible text.
//
// Contract: texts are single-byte Windows-1252 strings; a NUL byte is an
// ordinary character of a std::string. The display form is lossless: every
// stored text comes back byte for byte from its display form. Bytes that would
// otherwise be lost (line feed, form feed, other control codes, and the glyphs
// themselves typed as literals) are written with the escape mark "¤" (164):
// "¤¶", "¤¬", "¤·", "¤¤" for the literal glyphs and the mark, "¤" and two hex
// digits for a control code. A mark followed by anything else is a plain "¤".
// User-interface thread (no shared state beyond constant tables).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CCapCharRun;
class CCapBuffer;

namespace ostrel {
constexpr char kPilcrow = '\xB6';   // shows a carriage return
constexpr char kNotSign = '\xAC';   // shows the filter's tab code 20
constexpr char kMiddleDot = '\xB7'; // shows a space
constexpr char kEscapeMark = '\xA4';
constexpr char kTabCode = '\x14';
} // namespace ostrel

// True for the characters shown as a glyph: 10, 12, 13, 20 and 32.
bool IsHiddenChar(char c);
// The glyph of one hidden character (line feed and form feed show as a
// pilcrow); any other character unchanged. For showing a single character only.
char ToDisplayChar(char c);
// Stored to visible, in place (lossless, see above).
void ToDisplayChars(std::string &text);
// Visible to stored, in place.
void ToStoredChars(std::string &text);
inline std::string DisplayText(std::string text) {
    ToDisplayChars(text);
    return text;
}
inline std::string StoredText(std::string text) {
    ToStoredChars(text);
    return text;
}
// A filter text buffer holding the stored form of a visible text.
CCapBuffer StoredBuffer(std::string_view visible);

// The twenty items of the special-character menu: what the person sees and
// types, and either the stored literal or the character class it stands for.
struct OstrelEscapeItem {
    int command;          // menu command, 0 for none
    const char *menuText; // as shown in the menu ("\t" before the shortcut)
    std::string_view visible;
    std::string_view stored; // empty for the wildcard items
    int charClass;           // 0 for literal items, else 1..9
};
constexpr int kEscapeItemCount = 20;
// Item 1..20.
const OstrelEscapeItem &GetEscapeItem(int item);
// The items of a submenu (0..4) in menu order; 0 stands for a separator and
// -1 for "Custom Character Set...".
const std::vector<int> &GetEscapeSubmenu(int index);

// The item whose visible (or stored) form stands at `pos` of `text`; the longest
// form wins, and among equal forms the later item. 0 for none.
int MatchEscapeItem(std::string_view text, size_t pos, bool visibleForms);
// A stored literal in escaped form: backslashes that would start an item are
// doubled, NUL becomes "\0", and inside a set "]" becomes "\]".
std::string EscapeLiteral(std::string_view text, bool insideSet);

// The visible text of a pattern.
std::string PatternToText(const CCapCharRun &run);
// Replaces the whole run list by the pattern of a visible text. False when the
// list could not grow (the runs made so far stay).
bool TextToPattern(std::string_view text, CCapCharRun &run);
