// Writing formatted citations into the document: a styled text into a range with its
// character formatting, a new citation field at a range, and the text of the QUOTE field
// that first shows a new citation.
#pragma once

#include "WideStyledString.h"
#include "WordModel.h"

#include <string>

namespace penroost {

class WTDocumentImp;

// How the user's selection takes an insertion, read when the insertion starts.
struct CSelectionInfo {
    bool replaceSelection = true; // typing replaces the selection (the host's default)
    bool insertionPoint = false;  // the selection is a caret, not a span
};
CSelectionInfo CurrentSelectionInfo(WTDocumentImp &doc);

// The person's selection held where it stands while the add-in writes into the document, and
// put back there when the writes are done. Ranges of the host follow the writes (a caret
// where text goes in stays before it); the word processor's own cursor may move along with
// text put in at it, or end up inside a field result that was written again.
class KeptSelection {
public:
    explicit KeptSelection(WTDocumentImp &doc);
    ~KeptSelection();
    KeptSelection(const KeptSelection &) = delete;
    KeptSelection &operator=(const KeptSelection &) = delete;

private:
    WTDocumentImp &m_doc;
    std::shared_ptr<wordproc::Range> m_at; // follows the writes
};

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
