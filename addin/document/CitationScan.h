// The citation scan: every citation of a document in reading order, with what the
// formatter needs to number and group them: whether it stands in a footnote or an end
// note, which note, and whether it continues the group of the citation before it.
//
// The scan walks the citation fields that the document object accepts (its own citation
// fields, the word processor's own citations when the user agrees, older fields converted
// on the way), one entry per citation, and orders them by their place in the main text: a
// citation in a note sorts at its note's reference mark. Single thread (the host's).
#pragma once

#include "AddinRecords.h"
#include "WordModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace penroost {

class WTDocumentImp;
class WTFormattedCitation;

// Fields that touch join into one group while together they hold at most this many.
constexpr int kMaxContiguousCitations = 50;

// One citation of the scan.
struct ScannedCitation {
    // The citation field that holds it (the formatting pass points merged entries at the
    // group's first field).
    std::shared_ptr<wordproc::Field> field;
    // The citation read from the field, with Footnote (1 in a footnote or end note),
    // Contiguous (1 when it continues the group before it) and NoteID (the 1-based note
    // number in a note, else the story type of the field's result).
    WT::FormattedCitation data;
    // Main-text position that orders the list: the note's reference mark in a note, else
    // the start of the field's result.
    int32_t sortKey = 0;
};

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

// A story of the document for the progress measure.
struct ScanStory {
    int type = wordproc::wdMainTextStory;
    int32_t start = 0, end = 0;
};

// Progress of the scan. The command layer adapts it to the shared progress dialog: text
// 22009 "Collecting in-text citations...", the phase 0 to 20 percent measured on the
// document's stories, then one position per citation field.
class IScanProgress {
public:
    virtual ~IScanProgress() = default;
    virtual void Begin(const std::vector<ScanStory> &stories) = 0;
    // A citation field's result; false when the user cancelled.
    virtual bool At(const ScanStory &result) = 0;
};

// Fills `out` with the document's citations (emptied first). False when the progress
// reported a cancel (the entries read so far stay); true when the whole document was read.
// A field whose citations cannot be read adds nothing. Host errors propagate.
bool ScanCitations(WTDocumentImp &doc, std::vector<ScannedCitation> &out, IScanProgress *progress = nullptr);

} // namespace penroost
