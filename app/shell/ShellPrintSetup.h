// Print Setup (57606): the printer or PDF file, paper and orientation that printing uses,
// chosen in the backend's dialog and kept in the settings section "Print Setup" ("Printer",
// "PDF File", "Paper", "Orientation" 0 portrait, 1 landscape) from one run to the next.
//
// Thread: user-interface thread.
#pragma once

struct UiPageSetup;

// The saved set-up (the system's default printer and Letter portrait when none was saved).
UiPageSetup LoadPrintSetup();
void SavePrintSetup(const UiPageSetup &setup);
// Gives the printing layer the saved set-up (at start-up).
void ApplySavedPrintSetup();
// The command: the dialog, then the choice in force and saved; false when cancelled.
bool RunPrintSetupCommand();
