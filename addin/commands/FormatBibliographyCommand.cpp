#include "FormatBibliographyCommand.h"

#include "AddinUtility.h"
#include "ComRuntime.h"
#include "CommandContext.h"
#include "CommandDialogs.h"
#include "CommandPrologue.h"
#include "CommandRoutines.h"
#include "CommandTable.h"
#include "DocumentCommands.h"
#include "DocumentObject.h"
#include "DocumentSink.h"
#include "FormatDocument.h"
#include "LinkText.h"
#include "ProductIdentity.h"
#include "UnformattedCitations.h"
#include "VLServerWrapper.h"
#include "ui_app.h"
#include "ui_context.h"
#include "ui_prompt.h"

#include <typeinfo>

namespace penroost {

namespace {

// How long one request to the library program may take.
constexpr int kRequestTimeoutMs = 30 * 60 * 1000;

void Tell(const std::u16string &message) {
    UiMessageBox(link::ToAnsi(message), MB_OK);
}

// Whether a dialog can put a question to the person: on a screen, or where the session's
// prompts answer dialogs (a script). Without either a dialog would only be cancelled.
bool CanAskInDialog() {
    UiContext &ui = UiContext::Get();
    return ui.Backend().HasScreen() || typeid(ui.Prompts()) != typeid(UiDefaultPrompts);
}

// The format pass over a document with its layout, every temporary citation offered.
void FormatNow(const std::shared_ptr<WTDocumentImp> &document) {
    // Every temporary citation is offered again, and a failure's suspension lifted.
    document->GetState().ClearSkippedCitations();
    document->GetState().ResumeInstantFormatting();
    auto server = RequireCommandServer();
    FormatDocumentOptions options;
    options.wait = [](const std::function<bool()> &done) {
        return vlcom::ComRunUntil(done, kRequestTimeoutMs);
    };
    options.report = Tell;
    options.offerTempCitations = true;
    // The main program resolves temporary citations against the document's own records too.
    auto sink = CreateDocumentSink(document);
    // Each temporary citation that names no single reference is offered in the citation
    // search, where the person picks the reference or leaves it; cancelling there formats
    // nothing. Without that dialog (or a screen to show it on) the pass names those it leaves.
    if (HasCitationChooser() && CanAskInDialog()) {
        bool changed = false;
        if (!ScanAndUpdateUnformattedCitations(*document, 0, changed, sink.Get()))
            return;
        options.reportLeftCitations = false;
    }
    FormatBibliographyWithStyle(document, *server.Get(), sink.Get(), options);
}

// The formatting commands' prologue: a document, an open library, the background formatter
// paused while `body` runs.
void WithDocument(const std::function<void(const std::shared_ptr<WTDocumentImp> &)> &body) {
    const std::shared_ptr<WTDocumentImp> document = CommandDocument();
    if (!document) {
        Tell(LoadResourceString(kIdsNoDocumentWindow));
        return;
    }
    if (!PromptOpenLibraryIfNone())
        return;
    PausedBackground paused;
    body(document);
}

} // namespace

void FormatBibliographyCommand() {
    WithDocument(FormatNow);
}

void FormatBibliographyDlgCommand() {
    WithDocument([](const std::shared_ptr<WTDocumentImp> &document) {
        const std::shared_ptr<IFormatBibliographyDialog> dialog = GetFormatBibliographyDialog();
        if (!dialog)
            throw vlcom::CComError(vlcom::E_POINTER, "The format bibliography sheet is not installed.");
        // The sheet edits copies; the instant-formatting page counts also after Cancel.
        WT::LayoutSpec layout = document->GetLayoutSpec();
        WT::InstantFormatSpec instant = document->GetInstantFormatSpec();
        const std::vector<std::u16string> libraries = document->GetLibrariesUsed();
        if (!dialog->Run(layout, instant, libraries)) {
            document->SetInstantFormatSpec(instant);
            return;
        }
        // The sheet may have let the person switch documents: the active one takes the edits.
        const std::shared_ptr<WTDocumentImp> active = CommandDocument();
        if (!active)
            return;
        active->SetLayoutSpec(layout);
        active->SetInstantFormatSpec(instant);
        FormatNow(active);
    });
}

void FormatWithStyleCommand(const std::u16string &style) {
    WithDocument([&style](const std::shared_ptr<WTDocumentImp> &document) {
        WT::LayoutSpec layout = document->GetLayoutSpec();
        layout.Style = style;
        // This product's styles bring their own font, size, title and spacing; the other
        // products keep the document's values and change only the style.
        if (IsThisProductActive()) {
            auto server = RequireCommandServer();
            if (auto *vl = dynamic_cast<CVLServerWrapper *>(server.Get()))
                vl->GetLayoutDefaults(style, layout);
            layout.Style = style;
        }
        document->SetLayoutSpec(layout);
        FormatNow(document);
        FormatFiguresCommand();
    });
}

void SmartTagFormatCommand() {
    auto document = RequireCommandDocument();
    CheckInsertionPoint(*document, CitationAtPoint::Allowed);
    PausedBackground paused;
    bool changed = false;
    if (ScanAndUpdateUnformattedCitations(*document, 0, changed) && changed) {
        FormatDocumentWithStyle(document);
        document->EnsureInstantFormatVariable();
    }
}

void InstantFormattingDlgCommand() {
    auto document = RequireCommandDocument();
    EnsureLibraryOpen();
    PausedBackground paused;
    WT::InstantFormatSpec spec = document->GetInstantFormatSpec();
    if (!RequireDialog(GetCommandDialogs().instantFormatting).Run(spec))
        return;
    document->SetInstantFormatSpec(spec);
    // Every temporary citation is offered again; the background formatter picks the document
    // up at its next step when the person switched instant formatting on.
    document->GetState().ClearSkippedCitations();
    document->GetState().ResumeInstantFormatting();
}

std::u16string GetCurrentStyleName() {
    if (auto document = CommandDocument(); document && document->HasInstantFormatVariable())
        return document->GetLayoutSpec().Style;
    return RequireCommandServer()->GetCurrentStyle();
}

void InstallFormatCommands() {
    SetCommandAction(CommandId::FormatBibliography, FormatBibliographyCommand);
    SetCommandAction(CommandId::FormatBibliographyDlg, FormatBibliographyDlgCommand);
    SetCommandAction(CommandId::InstantFormattingDlg, InstantFormattingDlgCommand);
    SetCommandAction(CommandId::SmartTagFormat, SmartTagFormatCommand);
}

} // namespace penroost
