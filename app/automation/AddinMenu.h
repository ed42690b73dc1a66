// AddinMenu: the main program's Penroost menu, asked of the word-processor add-in while it
// runs: back to the word processor's window, the marked references into its document, and
// the add-in's own Format Bibliography, Import Traveling Library and Preferences. Each
// command finds the add-in's object afresh; when no add-in answers, or it goes away during
// the call, nothing happens.
//
// Thread: user-interface (automation) thread.
#pragma once

#include "AddinCommands.h"

// True when the add-in's object was found and the request was passed to it.
bool RunAddinMenuCommand(AddinRequest request);
