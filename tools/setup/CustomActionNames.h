// The installer actions the custom-action library exports, in one list for the library and
// for the runner that calls them.
#pragma once

#include <string_view>

inline constexpr std::string_view kCustomActionNames[] = {
    "KWInitializeInstaller",
    "KWInitializeInstallerForUI",
    "KWGatherRequiredInformation",
    "KWInitializeWorkstationInstaller",
    "KWInstallFinalizeNetwork",
    "KWInstallContentFiles",
    "KWInstallFinalize",
    "KWInstallFinalizeForCurrentUser",
    "KWInstallFinalizeForNetworkUser",
    "KWPreparePenroost",
    "KWInstallPenroost",
    "KWRemovePenroost",
    "KWRemoveOldPenroost",
    "KWRegisterAddInDllForWordPerfect",
    "KWUnregisterAddInDllForWordPerfect",
    "KWCloseApplications",
    "KWGetVLWPFeatureState",
    "KWConfigureWebPublisher",
    "KWRemoveVLWPService",
};

// The property in which an action hands back what failed in it ("" when nothing did): the
// runner clears it before each action and reports it after, naming the action.
inline constexpr const char kActionErrorProperty[] = "VLACTIONERROR";

// Every action: the session in, 0 out on every path.
using CustomActionFunction = unsigned (*)(struct VlInstallSession *);
