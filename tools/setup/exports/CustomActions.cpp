// libvlcustomactions.so: the installer's actions with C linkage, nothing else exported.
// Each runs one action of the static library and returns 0 whatever happens, so no action
// rolls back an installation; what failed goes to the install log and, named, to the
// installer (kActionErrorProperty).
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "ActionFailures.h"
#include "ContentInstall.h"
#include "ContentProgress.h"
#include "CustomActionNames.h"
#include "InstallFinalize.h"
#include "InstallerProfile.h"
#include "InstallLog.h"
#include "InstallerFrame.h"
#include "PenroostSetup.h"
#include "WebPublisherSetup.h"
#include "WorkstationSetup.h"

namespace {

// Runs one action: every failure it meets (a thrown one too) is logged with the action's
// name and handed back in kActionErrorProperty; the installer always gets 0.
template <typename Body> unsigned RunAction(VlInstallSession *session, const char *name, Body body) {
    ActionFailures failures;
    try {
        body(failures);
    } catch (const std::exception &e) {
        failures.Add(e.what());
    } catch (...) {
        failures.Add("an unexpected failure");
    }
    for (const auto &[cause, logged] : failures.Causes())
        if (!logged)
            AppendLogLine(kInstallLogName, std::string("ERROR: ") + name + ": " + cause);
    SetInstallerProperty(session, kActionErrorProperty, failures.Text());
    return 0;
}

} // namespace

#define VL_ACTION extern "C" __attribute__((visibility("default"))) unsigned

VL_ACTION KWInitializeInstaller(VlInstallSession *session) {
    return RunAction(session, "KWInitializeInstaller",
                     [session](ActionFailures &) { InitializeInstallerForUI(session, NoWordProcessor()); });
}
VL_ACTION KWInitializeInstallerForUI(VlInstallSession *session) {
    return RunAction(session, "KWInitializeInstallerForUI",
                     [session](ActionFailures &) { InitializeInstallerForUI(session, NoWordProcessor()); });
}
VL_ACTION KWGatherRequiredInformation(VlInstallSession *session) {
    return RunAction(session, "KWGatherRequiredInformation",
                     [session](ActionFailures &failures) { GatherRequiredInformation(session, &failures); });
}
VL_ACTION KWInstallContentFiles(VlInstallSession *session) {
    return RunAction(session, "KWInstallContentFiles", [session](ActionFailures &failures) {
        const std::string productCode = GetInstallerProperty(session, "ProductCode");
        if (productCode.empty())
            return;
        const std::string staging = TrustedStagingFolder(productCode);
        if (staging.empty()) {
            failures.Add("no staging folder of this installer's own at " + StagingFolderFor(productCode) +
                         ", so no content was installed");
            return;
        }
        // The progress window only for a run with the full user interface.
        std::unique_ptr<CContentProgressDlg> progress;
        if (std::atol(ReadInstallerValue(staging + "/" + kInstallerIni, "UILevel").c_str()) > 2)
            progress = std::make_unique<CContentProgressDlg>("Vellicor Setup");
        InstallContentFiles(staging, SharedContentRoot(), progress.get(), &failures);
    });
}
VL_ACTION KWGetVLWPFeatureState(VlInstallSession *session) {
    return RunAction(session, "KWGetVLWPFeatureState",
                     [session](ActionFailures &) { GetWebPublisherFeatureState(session); });
}
VL_ACTION KWConfigureWebPublisher(VlInstallSession *session) {
    return RunAction(session, "KWConfigureWebPublisher",
                     [session](ActionFailures &failures) { ConfigureWebPublisher(session, &failures); });
}
VL_ACTION KWRemoveVLWPService(VlInstallSession *session) {
    return RunAction(session, "KWRemoveVLWPService",
                     [session](ActionFailures &failures) { RemoveWebPublisherService(session, &failures); });
}
VL_ACTION KWInstallFinalize(VlInstallSession *session) {
    return RunAction(session, "KWInstallFinalize",
                     [session](ActionFailures &failures) { InstallFinalize(session, &failures); });
}
VL_ACTION KWInstallFinalizeForCurrentUser(VlInstallSession *session) {
    return RunAction(session, "KWInstallFinalizeForCurrentUser", [session](ActionFailures &failures) {
        InstallFinalizeForUser(session, true, &failures);
    });
}
VL_ACTION KWInstallFinalizeForNetworkUser(VlInstallSession *session) {
    return RunAction(session, "KWInstallFinalizeForNetworkUser", [session](ActionFailures &failures) {
        InstallFinalizeForUser(session, false, &failures);
    });
}

#define VL_SESSION_ACTION(name, function)                                                                    \
    VL_ACTION name(VlInstallSession *session) {                                                              \
        return RunAction(session, #name, [session](ActionFailures &) { function(session); });                \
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
