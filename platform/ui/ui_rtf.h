// RTF in and out for the rich text model: the subset a rich edit control exchanges
// (font and colour tables; bold, italic, underline, strike-out, protected; font,
// size, colour, raised and lowered text; paragraphs with alignment, indents and tab
// stops; \'hh and \u escapes, mapped to Windows-1252). Unknown control words are
// ignored and unknown destinations skipped, so any RTF reads without failing.
//
// Thread: any (pure functions).
#pragma once

#include "ui_richtext.h"

#include <string>
#include <vector>

struct UiRtfDocument {
    std::string text;              // '\r' ends a paragraph
    std::vector<CHARFORMAT> chars; // one per character of text
    std::vector<PARAFORMAT> paras; // one per paragraph: count of '\r' + 1
};

// Reads rtf with base as the starting character format. False (and out unchanged)
// when the text does not begin with "{\rtf".
bool UiReadRtf(const std::string &rtf, const CHARFORMAT &base, UiRtfDocument &out);
// Writes [start, end) of the model. A whole document ends with the mark of its last
// paragraph ("\par}"); a part writes only the paragraph marks it contains.
std::string UiWriteRtf(const UiRichText &model, LONG start, LONG end, bool wholeDocument);
// The Windows-1252 byte for a Unicode code point, '?' when it has none.
char UiUnicodeToCp1252(unsigned code);
