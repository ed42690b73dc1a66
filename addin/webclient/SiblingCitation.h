// Reading a temporary citation typed in the sibling desktop product's syntax
// ("prefix\Author, Year, Third #RecNum suffix@pages", or a note) into a citation, before
// the web edition is asked to resolve it. The marks come from the sibling's preferences.
//
// Thread: the add-in's user-interface thread (the preferences are read there).
#pragma once

#include "AddinRecords.h"

#include <string>

namespace penroost {

// True when the text gave a citation (a note, or at least an author, year, third field or
// record number). Author, Year, IDText, RecNum (and Note for a note) are assigned; the
// prefix, suffix and pages found are appended to what the citation holds, escapes kept.
// Fields the text does not give are left as they were.
bool ParseTemporaryCitationQV(const std::u16string &text, WT::Citation &citation);

// The same with the marks given, for callers that already hold them.
struct SiblingCitationMarks {
    std::u16string RightDelimiter = u"}", PrefixMark = u"\\", RecNumMark = u"#", NotePrefix = u"NOTE:";
    bool ExcludeEmpty = true; // set ExcludeAuth / ExcludeYear for an empty author / year
};
bool ParseTemporaryCitationQV(const std::u16string &text, WT::Citation &citation,
                              const SiblingCitationMarks &marks);

} // namespace penroost
