// The seam through which the object model shows the host configuration dialog: the
// window layer lives above this library, so the dialog library installs its runner
// here (the shared library does so when it is loaded). Without one, configuring
// hosts reports "not confirmed" and changes nothing. Caller's thread only.
#pragma once

#include "HostDefs.h"

#include <functional>
#include <string>

struct FrwgDialogHooks {
    // Runs Configure Hosts over the list; answers 1 for OK. `changed` tells whether
    // anything was added, edited or deleted.
    std::function<int(CHostArray &hosts, bool &changed)> configureHosts;
    // Runs the "Internet Hosts" sheet over the chosen list (edited in place only on
    // OK); answers 1 for OK.
    std::function<int(CHostArray &hosts, CDatabaseArray &chosen)> chooseDatabases;
    // Tells the person something the library could not do (a message box).
    std::function<void(const std::string &text)> message;
};

FrwgDialogHooks &FrwgDialogs();

// Shows the text through the message hook; without one it goes to standard error.
void ShowLibraryMessage(const std::string &text);

// Configure Hosts as the object model runs it: with changes, OK writes the host file
// and Cancel reads it again, so the edits are either kept or dropped. 1 for OK.
int RunHostConfiguration(CHostArray &hosts);
