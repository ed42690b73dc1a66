// Temporary citations typed between the delimiters ("{Smith, 1999}") matched to records
// of the user's library and replaced by citation fields: the match of one temporary
// citation (a group of up to 50), the scan of a whole document, the quick look near the
// insertion point of the background formatter on older word processors, and the group
// limit. The library program resolves; when it cannot decide, the user chooses in the
// citation search dialog, reached through CitationChooser.
//
// Thread: user-interface thread, inside a command or a background step.
#pragma once

#include "AddinRecords.h"
#include "ServerInterfaces.h"
#include "WordModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace penroost {

class WTDocumentImp;
class TempCitationParser;

// Results of MatchUnformattedCitationText; 132 and 133 are the search dialog's "Ignore &All"
// and "Ign&ore" buttons.
enum UnformattedMatch : int {
    kUnformattedResolved = 1,
    kUnformattedCancelled = 2,
    kUnformattedIgnoreAll = 132,
    kUnformattedIgnore = 133,
};
inline constexpr int kGroupCitationLimit = 50;
inline constexpr int kIdOK = 1;

// What the citation search dialog is asked and answers.
struct CitationSearchRequest {
    std::u16string searchText;
    std::u16string contextRtf;
    int groupCount = 0; // citations in the group so far
};
struct CitationSearchAnswer {
    int result = kUnformattedIgnore; // kIdOK, 132, 133, or anything else for cancel
    std::vector<WT::Citation> chosen;
};
using CitationChooser = std::function<CitationSearchAnswer(const CitationSearchRequest &)>;
// The dialogs install the search dialog; without one, an undecided citation is ignored.
void SetCitationChooser(CitationChooser chooser);
bool HasCitationChooser();

int MatchUnformattedCitationText(WTDocumentImp &document, const TempCitationParser &parser,
                                 const std::u16string &text, std::vector<WT::Citation> &citations,
                                 wordproc::Range &range, bool &ignoreAll, WT::IMDLSink *sink,
                                 bool interactive, WT::TCounted<WT::IServer> &server);

// The whole document, the story of `firstStory` first (0: none). True when the run
// completed (also with nothing found); false when the user cancelled. Without `ask`, a
// citation the library does not match stays as typed and is not asked about again.
bool ScanAndUpdateUnformattedCitations(WTDocumentImp &document, int firstStory, bool &changed,
                                       WT::IMDLSink *sink = nullptr, bool ask = true);

struct CitationFieldEntry {
    std::shared_ptr<wordproc::Range> range;
    std::vector<WT::Citation> citations;
};
// The look near the selection (older word processors): at most 1,024 characters before it.
bool MatchTemporaryCitations(WTDocumentImp &document, std::vector<CitationFieldEntry> &found,
                             WT::IMDLSink *sink = nullptr);

// True below the limit; else message 22060 and false.
bool CheckGroupCitationLimit(int count);

// The text of a citation part as an edit box shows it: unescaped for the sibling families,
// as it is for this product; and back.
std::u16string TempCitationTextForDisplay(const std::u16string &stored);
std::u16string TempCitationTextFromDisplay(const std::u16string &shown);

} // namespace penroost
