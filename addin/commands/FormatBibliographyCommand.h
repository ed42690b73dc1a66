// The Format Bibliography command (the FormatBibliography exports): the active document's
// temporary citations offered again, then the format pass with the document's layout
// (FormatDocument.h). Background formatting is paused while it runs and resumed however it
// ends.
//
// The connection object tells the commands where the active document and the background
// formatter are; a command run without an active document says so and does nothing.
//
// Thread: user-interface thread.
#pragma once

#include <functional>
#include <memory>

namespace penroost {

class WTDocumentImp;

using ActiveDocumentSource = std::function<std::shared_ptr<WTDocumentImp>()>;
void SetActiveDocumentSource(ActiveDocumentSource source);
// The active document, or none (also when no source is set).
std::shared_ptr<WTDocumentImp> CommandDocument();

struct BackgroundControl {
    std::function<void(bool wait)> pause;
    std::function<void()> resume;
};
void SetBackgroundControl(BackgroundControl control);
const BackgroundControl &GetBackgroundControl();

void FormatBibliographyCommand();
// The format-bibliography sheet on the document's layout, then the pass with what it chose;
// after Cancel only the instant-formatting settings it left are kept.
void FormatBibliographyDlgCommand();
// Puts the formatting commands into their slots of the command table.
void InstallFormatCommands();

} // namespace penroost
