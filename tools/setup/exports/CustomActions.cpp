// libvlcustomactions.so: the installer's actions with C linkage, nothing else exported.
// Each runs one action of the static library and returns 0 whatever happens, so no action
// fails or rolls back an installation; problems go to the install log.
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "ContentInstall.h"
#include "ContentProgress.h"
#include "InstallerProfile.h"
#include "InstallFinalize.h"
#include "InstallLog.h"
#include "InstallerFrame.h"
#include "PenroostSetup.h"
#include "WebPublisherSetup.h"
#include "WorkstationSetup.h"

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
        if (staging.empty())
            return;
        // The progress window only for a run with the full user interface.
        std::unique_ptr<CContentProgressDlg> progress;
        if (std::atol(ReadInstallerValue(staging + "/" + kInstallerIni, "UILevel").c_str()) > 2)
            progress = std::make_unique<CContentProgressDlg>("Vellicor Setup");
        InstallContentFiles(staging, SharedContentRoot(), progress.get());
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

#define VL_SESSION_ACTION(name, function)                                                                   \
    VL_ACTION name(VlInstallSession *session) {                                                              \
        return RunAction(#name, [session] { function(session); });                                           \
    }
VL_SESSION_ACTION(KWPreparePenroost, PreparePenroost)
VL_SESSION_ACTION(KWInstallPenroost, InstallPenroost)
VL_SESSION_ACTION(KWRemovePenroost, RemovePenroost)
VL_SESSION_ACTION(KWRemoveOldPenroost, RemoveOldPenroost)
VL_SESSION_ACTION(KWRegisterAddInDllForWordPerfect, RegisterAddInDllForWordPerfect)
VL_SESSION_ACTION(KWUnregisterAddInDllForWordPerfect, UnregisterAddInDllForWordPerfect)
VL_SESSION_ACTION(KWCloseApplications, CloseApplications)

VL_SESSION_ACTION(KWInitializeWorkstationInstaller, InitializeWorkstationInstaller)
VL_SESSION_ACTION(KWInstallFinalizeNetwork, InstallFinalizeNetwork)
