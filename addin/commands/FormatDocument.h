// The format pass as the commands and the background formatter start it: the document's
// instant-format switch, the output style checked first (a missing style asks the user for
// another through the format-bibliography dialog; Cancel switches instant formatting off for
// the document), the pass itself (FormatPass.h: the whole result checked before anything is
// written, all or nothing), and the document's instant-format settings stored when it has
// none yet.
//
// The document's busy mark is held by a scope guard from the first scan to the end, so a
// cancel, a refused result or an error never leaves it set; the background formatter is then
// resumed when the document's instant formatting is on.
//
// Thread: user-interface thread.
#pragma once

#include "AddinRecords.h"
#include "FormatPass.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace penroost {

class WTDocumentImp;

// The format-bibliography dialog, as the dialogs library implements it: the layout and the
// instant-format settings to edit; false when the user cancelled.
class IFormatBibliographyDialog {
public:
    virtual ~IFormatBibliographyDialog() = default;
    virtual bool Run(WT::LayoutSpec &layout, WT::InstantFormatSpec &instant,
                     const std::vector<std::u16string> &librariesUsed) = 0;
};
void SetFormatBibliographyDialog(std::shared_ptr<IFormatBibliographyDialog> dialog);
std::shared_ptr<IFormatBibliographyDialog> GetFormatBibliographyDialog();

// What FormatDocument needs of a document beyond the pass.
class IFormatDocumentSettings {
public:
    virtual ~IFormatDocumentSettings() = default;
    virtual WT::InstantFormatSpec InstantFormat() = 0;
    virtual void SetInstantFormat(const WT::InstantFormatSpec &spec) = 0;
    virtual void SetLayout(const WT::LayoutSpec &layout) = 0;
    virtual std::vector<std::u16string> LibrariesUsed() = 0;
    // Writes the instant-format settings into the document when it has none.
    virtual void StoreInstantFormatDefaults() = 0;
    // The busy mark of the document's state.
    virtual void SetBusy(bool on) = 0;
    // Instant formatting may run for the document (not suspended, not the web edition), and
    // of it the scan for temporary citations.
    virtual bool InstantFormattingActive() = 0;
    virtual bool ScanUnformattedActive() = 0;
};

struct FormatDocumentOptions : FormatPassOptions {
    // Temporary citations are converted whatever the document's scan setting says (the
    // Format Bibliography command offers every one of them).
    bool offerTempCitations = false;
    // Asks the background formatter to go on (CBackgroundFormatter::Resume).
    std::function<void()> resume;
    // Holds the word processor's screen updating off while the pass writes (until the
    // returned object goes); none: the screen is left as it is.
    std::function<std::shared_ptr<void>()> holdScreen;
};

// Text 22047 with the style name.
std::u16string MissingStyleMessage(const std::u16string &style);

// The pass with the document's layout: the style checked first, the busy mark held
// throughout. What the formatting commands run, whatever the instant-format switch says.
FormatPassSummary FormatBibliographyWithStyle(IFormatPassDocument &document, IFormatDocumentSettings &settings,
                                              WT::IServer &server, WT::IMDLSink *sink,
                                              const FormatDocumentOptions &options);

// The pass after an insertion or an edit: a document whose instant formatting is off is left
// alone (outcome kCancelled, nothing sent); afterwards its settings are stored.
FormatPassSummary FormatDocument(IFormatPassDocument &document, IFormatDocumentSettings &settings,
                                 WT::IServer &server, WT::IMDLSink *sink, const FormatDocumentOptions &options);
// The same over the add-in's document object.
FormatPassSummary FormatBibliographyWithStyle(const std::shared_ptr<WTDocumentImp> &document, WT::IServer &server,
                                              WT::IMDLSink *sink, const FormatDocumentOptions &options);
FormatPassSummary FormatDocument(const std::shared_ptr<WTDocumentImp> &document, WT::IServer &server,
                                 WT::IMDLSink *sink, const FormatDocumentOptions &options);

} // namespace penroost
