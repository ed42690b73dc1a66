// The network installation (the product installed once into a shared folder) and the
// workstation installation set up from that folder: the check that the folder holds a usable
// installation, the user's name and organisation handed over in its "UserInfo.ini", and the
// removal of the old "ddeexec" entries of the database file types.
//
// Contract: nothing throws; the workstation check reports only through "VLWKSERROR". One thread.
#pragma once

#include "InstallSession.h"

// The files a network installation's folder must hold, checked in this order.
inline constexpr char kMainProgramFile[] = "vellicor";
inline constexpr char kManualFile[] = "Vellicor.pdf";
inline constexpr char kFilterEditorFile[] = "ostrel";
inline constexpr char kUserInfoIni[] = "UserInfo.ini";

void InitializeWorkstationInstaller(VlInstallSession *session);
void InstallFinalizeNetwork(VlInstallSession *session);
// Removes "ddeexec" (a value, or a subkey without subkeys) from the open verbs of the database
// and index file types. True.
bool RemoveDdeExec();
