// The citation dialogs of the preview program over a small library of birds held in
// memory, so that they can be used on screen without a serving program.
#pragma once

namespace penroost::preview {

// Runs the named dialog ("findcitation", "findfigure", "editcitation", "note") and prints
// its answer; -1 for another name.
int RunCitationDialog(const char *what, const char *text);

} // namespace penroost::preview
