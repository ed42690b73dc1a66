// libvlcustomactions.so: the installer's actions with C linkage, nothing else exported.
// Each runs one action of the static library and returns 0 whatever happens, so no action
// fails or rolls back an installation; problems go to the install log.
#include <exception>
#include <string>

#include "ContentInstall.h"
#include "InstallFinalize.h"
#include "InstallLog.h"
#include "InstallerFrame.h"
#include "WebPublisherSetup.h"

namespace {

template <typename Body> unsigned RunAction(const char *name, Body body) {
    try {
        body();
    } catch (const std::exception &e) {
        AppendLogLine(kInstallLogName, std::string("ERROR: ") + name + ": " + e.what());
    } catch (...) {
        AppendLogLine(kInstallLogName, std::string("ERROR: ") + name + " failed");
    }
    return 0;
}

unsigned NotYet(const char *name) {
    return RunAction(name, [name] {
        AppendLogLine(kInstallLogName, std::string("INFO: ") + name + " is not available yet");
    });
}

} // namespace

#define VL_ACTION extern "C" __attribute__((visibility("default"))) unsigned

VL_ACTION KWInitializeInstaller(VlInstallSession *session) {
    return RunAction("KWInitializeInstaller",
                     [session] { InitializeInstallerForUI(session, NoWordProcessor()); });
}
VL_ACTION KWInitializeInstallerForUI(VlInstallSession *session) {
    return RunAction("KWInitializeInstallerForUI",
                     [session] { InitializeInstallerForUI(session, NoWordProcessor()); });
}
VL_ACTION KWGatherRequiredInformation(VlInstallSession *session) {
    return RunAction("KWGatherRequiredInformation", [session] { GatherRequiredInformation(session); });
}
VL_ACTION KWInstallContentFiles(VlInstallSession *session) {
    return RunAction("KWInstallContentFiles", [session] {
        const std::string staging = TrustedStagingFolder(GetInstallerProperty(session, "ProductCode"));
        if (!staging.empty())
            InstallContentFiles(staging, SharedContentRoot());
    });
}
VL_ACTION KWGetVLWPFeatureState(VlInstallSession *session) {
    return RunAction("KWGetVLWPFeatureState", [session] { GetWebPublisherFeatureState(session); });
}
VL_ACTION KWConfigureWebPublisher(VlInstallSession *session) {
    return RunAction("KWConfigureWebPublisher", [session] { ConfigureWebPublisher(session); });
}
VL_ACTION KWRemoveVLWPService(VlInstallSession *session) {
    return RunAction("KWRemoveVLWPService", [session] { RemoveWebPublisherService(session); });
}
VL_ACTION KWInstallFinalize(VlInstallSession *session) {
    return RunAction("KWInstallFinalize", [session] { InstallFinalize(session); });
}
VL_ACTION KWInstallFinalizeForCurrentUser(VlInstallSession *session) {
    return RunAction("KWInstallFinalizeForCurrentUser", [session] { InstallFinalizeForUser(session, true); });
}
VL_ACTION KWInstallFinalizeForNetworkUser(VlInstallSession *session) {
    return RunAction("KWInstallFinalizeForNetworkUser",
                     [session] { InstallFinalizeForUser(session, false); });
}

// Actions that come with the workstation and add-in installation.
#define VL_NOT_YET(name)                                                                                     \
    VL_ACTION name(VlInstallSession *) {                                                                     \
        return NotYet(#name);                                                                                \
    }
VL_NOT_YET(KWInitializeWorkstationInstaller)
VL_NOT_YET(KWInstallFinalizeNetwork)
VL_NOT_YET(KWPreparePenroost)
VL_NOT_YET(KWInstallPenroost)
VL_NOT_YET(KWRemovePenroost)
VL_NOT_YET(KWRemoveOldPenroost)
VL_NOT_YET(KWRegisterAddInDllForWordPerfect)
VL_NOT_YET(KWUnregisterAddInDllForWordPerfect)
VL_NOT_YET(KWCloseApplications)
