// The formatting pass: a document's temporary citations become citation fields, every
// citation is scanned in reading order, one request goes to the library program, and its
// answer is written back group by group, then the bibliography. Commands, background
// formatting and penroost-run all run this one pass; rules that later wrap it call
// RunFormattingPass.
//
// The document is reached through IFormatPassDocument (the document object binds it, tests
// give a small fake), the library program through WT::IServer. A result that does not fit the
// scan (another number of citations, or of record data) is refused before anything is written,
// and the user is told. Automation errors of either side pass through; the document keeps what
// was written before them. User-interface thread only.
#pragma once

#include "AddinRecords.h"
#include "ServerInterfaces.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace penroost {

class WTDocumentImp;

// What the pass needs of one document. Entries are numbered as the last scan listed them.
class IFormatPassDocument {
public:
    virtual ~IFormatPassDocument() = default;
    virtual std::u16string Name() = 0;
    // The identity sent with the request (the host document's).
    virtual int32_t Identity() = 0;
    virtual WT::LayoutSpec Layout() = 0;
    // Raised while a request of the document is outstanding, so that background formatting
    // starts no second scan of it.
    virtual void SetFormattingFlag(bool on) = 0;

    // Temporary citations: their number, the text of one (delimiters included), and the
    // replacement of one by a citation field showing `text` and holding `citations`.
    virtual size_t FindTempCitations() = 0;
    virtual std::u16string TempCitationText(size_t index) = 0;
    virtual void ReplaceTempCitation(size_t index, const std::u16string &text,
                                     const std::vector<WT::Citation> &citations) = 0;
    // Where a temporary citation stands, for the person: "in the main text, paragraph 4".
    virtual std::u16string TempCitationPlace(size_t /*index*/) { return {}; }
    // The fields this pass made of temporary citations go back to the text typed: the pass
    // failed, and the document is left as it was before it.
    virtual void RevertTempCitations() {}

    // The citations of every citation field in reading order with their note and group flags;
    // false when the user cancelled.
    virtual bool ScanCitations(std::vector<WT::FormattedCitation> &entries) = 0;
    // Of the field that holds entry `entry`: whether entry `other` is in the same field, its
    // shown text, the citations it holds (empty when unreadable).
    virtual bool SameField(size_t entry, size_t other) = 0;
    virtual std::u16string FieldText(size_t entry) = 0;
    virtual std::vector<WT::Citation> FieldCitations(size_t entry) = 0;
    // Deletes the field of `entry`, the first entry of a field that joins the group before it.
    virtual void DeleteField(size_t entry) = 0;
    virtual void SetFormatted(size_t entry, bool textChanged, const CStyledString &text, bool dataChanged,
                              const std::vector<WT::Citation> &citations) = 0;

    virtual bool HasBibliography() = 0;
    virtual void DeleteBibliography() = 0;
    // Finds or makes the bibliography field and writes the result's references into it.
    virtual void WriteBibliography(const WT::FormatResult &result, const WT::LayoutSpec &layout) = 0;
    // Holds the person's selection where it stands until the returned object goes, and puts
    // it back there then (see KeptSelection); none by default.
    virtual std::shared_ptr<void> KeepSelection() { return nullptr; }
};

// The document object's binding (its scan, citation fields and bibliography).
std::unique_ptr<IFormatPassDocument> BindFormatPassDocument(std::shared_ptr<WTDocumentImp> document);

// Progress of the update: the percent position and its text; false when the user cancelled.
using PassProgress = std::function<bool(int position, const std::u16string &text)>;
// Pumps the caller's message loop until `done` answers true; false when it gave up first.
using PassWait = std::function<bool(const std::function<bool()> &done)>;
// What the pass tells the user (a message box in the word processor, standard error here).
using PassReport = std::function<void(const std::u16string &message)>;

struct FormatPassOptions {
    // The web edition writes a citation that has a note alone, with the note as its text.
    bool webEdition = false;
    // Temporary citations are turned into citation fields first.
    bool convertTempCitations = true;
    // The temporary citations left as typed are named in one report (the interactive
    // commands asked about each one before the pass and turn this off).
    bool reportLeftCitations = true;
    PassProgress progress;
    PassWait wait;
    PassReport report;
};

enum class PassOutcome {
    kFormatted,   // the result was written
    kNoCitations, // nothing to format; an existing bibliography was deleted
    kCancelled,   // the user cancelled the scan, the request or the update
    kAborted,     // the library program ended the request without a result
    kRefused,     // the result did not fit the scan; nothing was written
};

struct FormatPassSummary {
    PassOutcome outcome = PassOutcome::kFormatted;
    size_t converted = 0; // temporary citations that became fields
    size_t unmatched = 0; // temporary citations left as they were
    // One line for each of them: its text, where it stands and why it was left.
    std::vector<std::u16string> left;
    size_t citations = 0;     // entries of the scan
    size_t fieldsWritten = 0; // fields given new text or data
    size_t fieldsDeleted = 0; // fields merged into the group before them
    std::u16string message;   // what the user was told, if anything
};

// The request for a scan: document name and identity, the layout's style and starting number,
// the scanned citations in list order, and the sink.
WT::FormatSpec BuildFormatSpec(IFormatPassDocument &document,
                               const std::vector<WT::FormattedCitation> &entries, WT::IFormatSink *sink);

// None when the result fits a scan of `entries` citations, else the message for the user.
std::optional<std::u16string> CheckFormatResult(const WT::FormatResult &result, size_t entries);

// Writes a result that fits the scan: for each group (an entry flagged Contiguous joins the
// group before it) the group's text and record data into its first field, later fields of the
// group deleted, a field rewritten only when its text or data changed; then the bibliography.
// A result that does not fit is refused without writing.
FormatPassSummary ApplyFormatResult(IFormatPassDocument &document,
                                    const std::vector<WT::FormattedCitation> &entries,
                                    const WT::FormatResult &result, const FormatPassOptions &options);

// Turns each temporary citation whose every citation the server resolves into a citation field
// (showing the temporary text until the pass formats it); the others stay as they are and are
// named in summary.left, in document order.
void ConvertTempCitations(IFormatPassDocument &document, WT::IServer &server, WT::IMDLSink *sink,
                          FormatPassSummary &summary);

// The person's message naming the temporary citations left as typed (summary.left).
std::u16string LeftCitationsMessage(const std::vector<std::u16string> &left);

// The whole pass: temporary citations, scan, one request (waiting for its answer through
// options.wait), the result written group by group, the bibliography.
FormatPassSummary RunFormattingPass(IFormatPassDocument &document, WT::IServer &server, WT::IMDLSink *sink,
                                    const FormatPassOptions &options);

} // namespace penroost
