// Citation fields of the older field format, turned into current citation fields while
// the citation scan walks the document: the older field's temporary-citation text is
// matched against the library and written back as a citation field that shows it.
#pragma once

#include "AddinRecords.h"
#include "TempCitationParser.h"
#include "WordModel.h"

#include <functional>
#include <string>
#include <vector>

namespace penroost {

class WTDocumentImp;

// Outcomes of matching a temporary citation against the library.
enum MatchOutcome : int {
    kMatchAll = 1,       // every citation matched; the citations are filled
    kMatchCancelled = 2, // the user cancelled, or no library could be opened
    kMatchSkipAll = 132, // the user chose to skip every unmatched citation
    kMatchSkipped = 133, // skipped: in the skip list, over 50 citations, or by the user
};

// The command layer's matcher: resolves `text` (a whole temporary citation) into
// `citations`, asking the user where needed; `where` is the field's whole range and
// `skipAll` the document state's skip-all flag. It consults and extends the state's skip
// list itself.
using CitationMatcher =
    std::function<int(WTDocumentImp &doc, const TempCitationParser &parser, const std::u16string &text,
                      std::vector<WT::Citation> &citations, wordproc::Range &where, int skipAll)>;
// Installs the matcher; without one, an older field is not converted (kMatchSkipped).
void SetCitationMatcher(CitationMatcher matcher);

// Rewrites an older citation field as a current one that shows its temporary citation
// until the next formatting pass. True when the field was rewritten; false when it is no
// older citation field, or was skipped (kMatchSkipAll also sets the state's skip-all
// flag). A cancelled match ends the command (UserCancelled).
bool ConvertOldCitationField(WTDocumentImp &doc, wordproc::Field &field);

} // namespace penroost
