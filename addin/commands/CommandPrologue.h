// What the document commands share before and around their work: the document check (no
// document window: a message and a silent stop), the library check, the pause of
// background formatting for the command, the rules for the insertion point (not in the
// bibliography, not inside another field, not in a header or footer, and for some
// commands not inside a citation), the citation fields at the insertion point, and the
// format pass the editing commands end with.
//
// A check that fails tells the user and throws UserCancelled, which the dispatcher ends
// silently; nothing of the document has been changed then.
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "ComTypes.h"
#include "ServerInterfaces.h"
#include "WordModel.h"

#include <memory>
#include <string>
#include <vector>

namespace penroost {

class WTDocumentImp;
class WTFormattedCitation;

// String ids of the checks.
inline constexpr unsigned kIdsNoDocumentWindow = 22033;
inline constexpr unsigned kIdsInReferenceList = 22035;
inline constexpr unsigned kIdsInHeaderFooter = 22036;
inline constexpr unsigned kIdsInCitation = 22055;
inline constexpr unsigned kIdsInOtherField = 22056;

// A server of the current product's library program. None (no factory, or a factory that
// answers none) raises a COM error of `status` and `text`, as the caller reports it.
WT::TCounted<WT::IServer> RequireServer(vlcom::HRESULT status, const char *text);
// The commands' form: "No library program serves the add-in." (E_POINTER).
WT::TCounted<WT::IServer> RequireCommandServer();
// A message box with the text (UTF-16) and the type.
void TellUser(const std::u16string &message, unsigned type = 0);

// Shows the string (MB_OK) and stops the command silently.
[[noreturn]] void StopWithMessage(unsigned stringId);
// The active document; with none, 22033 and a silent stop.
std::shared_ptr<WTDocumentImp> RequireCommandDocument();

// Brings the library program's window to the front (restored when minimised).
void GoToLibraryProgram();
// The library program is ready; when it is not, it is brought to the front and the
// command stops silently.
void EnsureLibraryOpen();

// Background formatting paused (waiting for a running step) for a scope, resumed however
// the scope ends.
class PausedBackground {
public:
    PausedBackground();
    ~PausedBackground();
    PausedBackground(const PausedBackground &) = delete;
    PausedBackground &operator=(const PausedBackground &) = delete;
};

enum class CitationAtPoint { Allowed, Refused };
// The insertion point rules, in order: the bibliography (22035), another field (22056; a
// field that only touches the selection does not count), a citation when refused (22055),
// a story that is not main text, notes, comments or text frames (22036).
void CheckInsertionPoint(WTDocumentImp &document, CitationAtPoint citation);

// The fields at the insertion point: the selection's own, else those of the outermost
// field of its paragraph that holds it (with the fields nested in it); empty for none.
std::vector<std::shared_ptr<wordproc::Field>> GetFieldsAtInsertionPoint(WTDocumentImp &document);
// The citation field at the insertion point when the selection lies within the whole
// field (touching its end does not count); else none.
std::shared_ptr<WTFormattedCitation> GetCitationAtInsertionPoint(WTDocumentImp &document);
// The one citation field among the fields at the insertion point; none for none or several.
std::shared_ptr<WTFormattedCitation> GetSingleCitationAtInsertionPoint(WTDocumentImp &document);
// The records of the citation at the insertion point; 0 when there is none.
size_t CountCitationsAtInsertionPoint(WTDocumentImp &document);
// Appends the records of every citation field at the insertion point, field by field.
void CollectCitationsAtInsertionPoint(WTDocumentImp &document, std::vector<WT::Citation> &out);
// The selection, first moved behind the citation field it lies in (if any).
std::shared_ptr<wordproc::Range> GetInsertionRangeAfterCitation(WTDocumentImp &document);
// The search dialogs' first text: a selection of one paragraph and under 256 characters,
// without line ends and with blanks for tabs; else empty.
std::u16string GetSelectionSearchText(const wordproc::Range &selection);

// The format pass after an insertion or an edit (FormatDocument), with the current
// product's server, waiting in the message loop and telling the user what the pass tells.
void FormatEditedDocument(const std::shared_ptr<WTDocumentImp> &document);
// The pass with the document's style whatever its instant-format switch says.
void FormatDocumentWithStyle(const std::shared_ptr<WTDocumentImp> &document);

} // namespace penroost
