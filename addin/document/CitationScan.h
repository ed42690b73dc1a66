// The citation scan: every citation of a document in reading order, with what the
// formatter needs to number and group them: whether it stands in a footnote or an end
// note, which note, and whether it continues the group of the citation before it.
//
// The scan walks the citation fields that the document object accepts (its own citation
// fields, the word processor's own citations when the user agrees, older fields converted
// on the way), one entry per citation, and orders them by their place in the main text: a
// citation in a note sorts at its note's reference mark. Single thread (the host's).
#pragma once

#include "ScannedCitation.h"
#include "WordModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace penroost {

class WTDocumentImp;
class WTFormattedCitation;

// Fields that touch join into one group while together they hold at most this many.
constexpr int kMaxContiguousCitations = 50;

// The scan's field test: the active family's citation fields, the word processor's own
// when the user agreed to convert them, and older citation fields, which are converted on
// the way (ConvertOldCitationField). Other fields of the family (bibliography, figures,
// data, the other product's citations) are passed over.
bool AcceptScannedCitationField(WTDocumentImp &doc, wordproc::Field &field);

// The citation object of an entry's field, through which the formatting pass writes the
// entry's group back. Writing a citation of the word processor's own kind replaces its
// field: take GetField of the object afterwards.
std::shared_ptr<WTFormattedCitation> CitationOf(WTDocumentImp &doc, const ScannedCitation &entry);

// The start of a note's text and of its reference mark, in note order (1..Count).
struct NotePosition {
    int32_t textStart = 0, markStart = 0;
};

// The note positions of a document, read once per scan.
class NotePositionTable {
public:
    explicit NotePositionTable(wordproc::Document &doc);
    // Places a citation whose field result is `result`: in-note flag, note number and
    // sort key as ScannedCitation describes them.
    void Place(const wordproc::Range &result, int32_t &inNote, int32_t &noteId, int32_t &sortKey) const;

private:
    std::vector<NotePosition> m_footnotes, m_endnotes;
};

// Fills `out` with the document's citations (emptied first). False when the progress
// reported a cancel (the entries read so far stay); true when the whole document was read.
// A field whose citations cannot be read adds nothing. Host errors propagate.
bool ScanCitations(WTDocumentImp &doc, std::vector<ScannedCitation> &out, IScanProgress *progress = nullptr);

} // namespace penroost
