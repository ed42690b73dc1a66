// The actions that end an installation, a maintenance run or a removal: the machine's
// (tidy emptied folders, record the content location "CFDIR", remove the staging folder)
// and the installing user's. Inputs come from the staging folder's Installer.ini.
//
// Contract: nothing throws. A content location that cannot be recorded and a staging folder
// that cannot be removed are failures (in `failures` when given); tidying emptied folders is
// not. A missing or unreadable Installer.ini leaves "CFDIR" as it is (a run without the
// hand-over file knows nothing about the content), and a staging root that is not the
// running user's own folder is never deleted from. The staging root goes once it is empty,
// so a removal leaves nothing of the installer's behind. One thread.
#pragma once

#include <string>

#include "InstallSession.h"
#include "InstallerFrame.h"

// "<shared documents>/Vellicor 12": where content lies when "MOVECONTENT" is "1".
std::string SharedContentRoot();

// Where both finalize actions (this one and the network one) begin: the open commands' DDE
// entries removed; then, when the product has a staging folder, that folder, its hand-over
// file and the program folder the file names (removed when the installation left it empty).
// False, and nothing more done, when there is no staging folder.
struct FinalizeFolders {
    std::string staging, ini, installDir;
};
bool StartFinalize(VlInstallSession *session, FinalizeFolders &folders);

void InstallFinalize(VlInstallSession *session, ActionFailures *failures = nullptr);

// The per-user finalisation up to its add-in and web publisher steps: false when the run must
// end (no product, or an INSTALLDIR that does not exist); else `folders` holds the folder set
// with INSTALLDIR as program folder and the citation-manager flag from "CITATIONMGR".
bool PrepareUserFinalize(VlInstallSession *session, InstallerFolders &folders);
// `webPublisher` false for a network user, whose web publisher files are never touched.
// A web publisher tree that could not be set up is a failure (in `failures` when given).
void InstallFinalizeForUser(VlInstallSession *session, bool webPublisher, ActionFailures *failures = nullptr);
