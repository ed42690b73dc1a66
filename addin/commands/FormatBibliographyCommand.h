// The Format Bibliography command (the FormatBibliography exports): the active document's
// temporary citations offered again, then the format pass with the document's layout
// (FormatDocument.h). Background formatting is paused while it runs and resumed however it
// ends.
//
// A command run without an active document (CommandContext.h) says so and does nothing.
//
// Thread: user-interface thread.
#pragma once

#include <string>

namespace penroost {

void FormatBibliographyCommand();
// The format-bibliography sheet on the document's layout, then the pass with what it chose;
// after Cancel only the instant-formatting settings it left are kept.
void FormatBibliographyDlgCommand();
// The style picked in the ribbon's list: the document's layout takes it (with this
// product, the style's own layout defaults too), then the pass and the figures.
void FormatWithStyleCommand(const std::u16string &style);
// After the citation smart tag's verb: the temporary citations resolved and, when any
// changed, the pass with the document's style.
void SmartTagFormatCommand();
// The document's instant-formatting switches edited in their dialog.
void InstantFormattingDlgCommand();
// The style the ribbon shows as chosen: the document's once the add-in has formatted it,
// else the library program's current style.
std::u16string GetCurrentStyleName();
// Puts the formatting commands into their slots of the command table.
void InstallFormatCommands();

} // namespace penroost
