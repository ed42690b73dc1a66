#include "FormatBibliographyCommand.h"

#include "AddinUtility.h"
#include "ComRuntime.h"
#include "CommandPrologue.h"
#include "CommandRoutines.h"
#include "CommandTable.h"
#include "DocumentObject.h"
#include "DocumentSink.h"
#include "FormatDocument.h"
#include "LinkText.h"
#include "ui_app.h"

namespace penroost {

namespace {

// How long one request to the library program may take.
constexpr int kRequestTimeoutMs = 30 * 60 * 1000;

ActiveDocumentSource &Source() {
    static ActiveDocumentSource source;
    return source;
}

BackgroundControl &Background() {
    static BackgroundControl control;
    return control;
}

void Tell(const std::u16string &message) {
    UiMessageBox(link::ToAnsi(message), MB_OK);
}

} // namespace

void SetActiveDocumentSource(ActiveDocumentSource source) {
    Source() = std::move(source);
}

std::shared_ptr<WTDocumentImp> CommandDocument() {
    return Source() ? Source()() : nullptr;
}

void SetBackgroundControl(BackgroundControl control) {
    Background() = std::move(control);
}

const BackgroundControl &GetBackgroundControl() {
    return Background();
}

namespace {

// The format pass over a document with its layout, every temporary citation offered.
void FormatNow(const std::shared_ptr<WTDocumentImp> &document) {
    // Every temporary citation is offered again, and a failure's suspension lifted.
    document->GetState().ResumeInstantFormatting();
    const ServerFactory factory = CurrentServerFactory();
    if (!factory)
        throw vlcom::CComError(vlcom::E_POINTER, "No library program serves the add-in.");
    auto server = WT::TCounted<WT::IServer>::Adopt(factory());
    FormatDocumentOptions options;
    options.wait = [](const std::function<bool()> &done) {
        return vlcom::ComRunUntil(done, kRequestTimeoutMs);
    };
    options.report = Tell;
    options.offerTempCitations = true;
    // The main program resolves temporary citations against the document's own records too.
    auto sink = CreateDocumentSink(document);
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

void InstallFormatCommands() {
    SetCommandAction(CommandId::FormatBibliography, FormatBibliographyCommand);
    SetCommandAction(CommandId::FormatBibliographyDlg, FormatBibliographyDlgCommand);
}

} // namespace penroost
