// What the citation scan hands on: one entry per citation in reading order, and the
// progress it reports while it walks the document's stories. The document object keeps the
// last scan's entries between commands; the scan itself is CitationScan.h.
#pragma once

#include "AddinRecords.h"
#include "WordModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace penroost {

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

} // namespace penroost
