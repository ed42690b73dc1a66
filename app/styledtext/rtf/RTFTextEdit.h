// Rewriting of RTF text held in a string: default font name, font size and
// paragraph indents. These work on the text itself, without parsing it, and
// leave everything they do not recognise unchanged.
//
// Contract: every function edits `rtf` in place and never fails; text that does
// not have the expected control words stays as it is.
#pragma once

#include <string>

// SetRTFDefaultFontName, then SetRTFFontSize.
void SetRTFDefaultFontAndSize(std::string &rtf, const std::string &faceName, int points);
// Renames the default font (the one "\deff" names) and the font of the normal
// style; an empty face removes "\deff" and its number.
void SetRTFDefaultFontName(std::string &rtf, const std::string &faceName);
// Replaces the font-table entry of font `number` by "\f<number> <faceName>".
void ReplaceRTFFontName(std::string &rtf, const std::string &faceName, int number);
// Replaces the first "\fs<n>" token everywhere by "\fs<2*points>" (0 removes it).
void SetRTFFontSize(std::string &rtf, int points);
// Sets the digits after every "\li", "\ri" and "\fi" to 0.
void ClearRTFIndents(std::string &rtf);
