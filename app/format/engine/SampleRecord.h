// The built-in sample reference that shows what a style does before any real
// reference is at hand, and the two renderings of it: as a reference-list entry
// and as in-text citations (numbers, or first and subsequent author-date forms).
//
// Contract: renderings write into any format stream and answer false when the
// formatting failed. User-interface thread.
#pragma once

#include <string>

#include "CFormatStream.h"
#include "database/model/VLDBRecord.h"

class COutputStyleDoc;

class DBSampleRecord : public VLDBRecord {
public:
    // fullJournalName: the periodical's full name, else its abbreviation.
    explicit DBSampleRecord(bool fullJournalName);
};

bool RenderReferenceSample(CFormatStream &stream, VLDBRecord &record, const COutputStyleDoc &style);
bool RenderCitationSample(CFormatStream &stream, VLDBRecord &record, const COutputStyleDoc &style);
// The sample reference formatted in the style file at path, as RTF; false (and rtf empty)
// for a path with a forbidden character, one that is not a readable file, or a style that
// does not open. The style search, the style file chooser and the add-in's preview show it.
bool RenderStyleSample(const std::string &path, std::string &rtf);
