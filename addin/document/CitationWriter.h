// Writing formatted citations into the document: a styled text into a range with its
// character formatting, and the text of the QUOTE field that first shows a new citation.
// The document object builds its citation fields with these.
#pragma once

#include "WideStyledString.h"
#include "WordModel.h"

#include <string>

namespace penroost {

// The run's font: the base font with the run's face and size when set, bold, italic,
// underline and small capitals for flags 0x01 0x02 0x04 0x08, superscript for 0x20, else
// subscript for 0x40.
wordproc::Font RunFont(const wordproc::Font &base, const CWideStyleRun &run);
// A run with flags, a size or a face; a character set alone is no formatting.
bool RunHasStyle(const CWideStyleRun &run);
// More than one run, or one run with a style.
bool HasFormatting(const CStyledString &text);

// Writes the text into the range: the whole text in the base font, then each styled run
// in its run font. The range ends collapsed after the written text. An empty text only
// empties the range.
void WriteStyledText(wordproc::Range &range, const CStyledString &text, const wordproc::Font &base);

// The argument of a QUOTE field that shows `text` as it stands: between double quotes,
// with every double quote and backslash of the text escaped by a backslash, so that no
// text can end the argument early or add switches to the field.
std::u16string QuoteFieldArgument(const std::u16string &text);

} // namespace penroost
