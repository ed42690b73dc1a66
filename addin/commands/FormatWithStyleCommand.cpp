/*
 * Reads and changes the output style kept in the document's own layout. The formatting call gets
 * only the document, so the new style must be stored in it first.
 */
#include "FormatWithStyleCommand.h"

#include "AddinPrefs.h"
#include "CommandPrologue.h"
#include "DocumentObject.h"
#include "FormatBibliographyCommand.h"
#include "HostAccess.h"
#include "Progress.h"
#include "VLServerWrapper.h"

namespace penroost {

std::u16string GetCurrentStyleName() {
    if (const std::shared_ptr<WTDocumentImp> document = CommandDocument())
        if (document->HasInstantFormatVariable())
            return document->GetLayoutSpec().Style;
    return RequireCommandServer()->GetCurrentStyle();
}

void FormatWithStyleCommand(const std::u16string &style) {
    const std::shared_ptr<WTDocumentImp> document = RequireCommandDocument();
    EnsureLibraryOpen();
    PausedBackground paused;
    WT::LayoutSpec layout = document->GetLayoutSpec();
    layout.Style = style;
    if (IsThisProductActive()) {
        WT::TCounted<WT::IServer> server = WT::TCounted<WT::IServer>::Adopt(CreateVLServerWrapper());
        // Without this wrapper type the layout keeps its other settings and changes only its
        // style.
        if (auto *wrapper = dynamic_cast<CVLServerWrapper *>(server.Get()))
            wrapper->GetLayoutDefaults(style, layout);
    }
    document->SetLayoutSpec(layout);
    // The destructor ends the progress display even when formatting throws, and before the
    // background formatting resumes.
    struct Progress {
        Progress() { BeginProgress(true); }
        ~Progress() { EndProgress(); }
    } progress;
    FormatDocumentWithStyle(document);
    InvalidateStyleList();
}

} // namespace penroost
