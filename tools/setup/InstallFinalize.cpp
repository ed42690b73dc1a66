#include "InstallFinalize.h"

#include "ContentInstall.h"
#include "InstallLog.h"
#include "InstallerProfile.h"
#include "PenroostSetup.h"
#include "ProductSettings.h"
#include "SetupFiles.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"
#include "WebPublisherSetup.h"
#include "WorkstationSetup.h"

namespace {

// False when the location could not be written (a missing value to delete is no failure).
bool RecordContentLocation(const std::string &location) {
    auto store = vl::settings::Store::ForMachineInstall();
    if (!location.empty() && FolderExists(location))
        return store->SetValue(vl::settings::kMachineProductKey, "CFDIR",
                               vl::settings::Value::String(location)) == vl::settings::kOk;
    if (store->DeleteValue(vl::settings::kMachineProductKey, "CFDIR") != vl::settings::kOk)
        store->DeleteKey(std::string(vl::settings::kMachineProductKey) + "\\CFDIR", false);
    return true;
}

} // namespace

std::string SharedContentRoot() {
    return WithSlash(vl::os::SharedDocumentsFolder()) + "Vellicor 12";
}

void InstallFinalize(VlInstallSession *session, ActionFailures *failures) {
    RemoveDdeExec();
    const std::string productCode = GetInstallerProperty(session, "ProductCode");
    const std::string staging = StagingFolderFor(productCode);
    if (staging.empty())
        return;
    // Only a hand-over file this installer's user alone could have written is read.
    const std::string ini = InstallerIniFor(session);
    const bool handedOver = !ini.empty() && vl::os::IsRegularFile(ini);

    const std::string installDir = ReadInstallerValue(ini, "INSTALLDIR");
    if (!installDir.empty() && FolderExists(installDir))
        RemoveEmptyFolder(installDir);

    const std::string contentRoot = SharedContentRoot();
    for (const ContentSet &set : kContentSets)
        if (FolderExists(contentRoot + "/" + set.folder))
            RemoveEmptyFolder(contentRoot + "/" + set.folder);
    RemoveEmptyFolder(contentRoot);

    if (handedOver) {
        const std::string location =
            ReadInstallerValue(ini, "MOVECONTENT") == "1" ? contentRoot + "/" : WithSlash(installDir);
        if (!RecordContentLocation(location))
            AddFailure(failures,
                       "cannot record the content location " + location + " in the machine's settings");
    } else {
        AppendLogLine(kInstallLogName,
                      "INFO: no " + std::string(kInstallerIni) + "; the content location was kept");
    }

    if (IsFolderOwnedSafely(StagingRoot())) {
        if (vl::os::PathExists(staging) && !DeletePathTree(staging))
            AddFailure(failures, "cannot remove the staging folder " + staging);
        RemoveEmptyFolder(StagingRoot());
    }
}

bool PrepareUserFinalize(VlInstallSession *session, InstallerFolders &folders) {
    const std::string ini = InstallerIniFor(session);
    if (ini.empty())
        return false;
    const std::string installDir = ReadInstallerValue(ini, "INSTALLDIR");
    if (!installDir.empty() && !vl::os::PathExists(installDir))
        return false;
    folders = InstallerFolders();
    folders.programFolder = installDir;
    folders.defaultCitationManager = ReadInstallerValue(ini, "CITATIONMGR") == "1" ? 1 : 0;
    return true;
}

void InstallFinalizeForUser(VlInstallSession *session, bool webPublisher, ActionFailures *failures) {
    InstallerFolders folders;
    if (!PrepareUserFinalize(session, folders))
        return;
    RemoveUserAddinRegistration();
    SetUserAddinPreferences(folders);
    if (webPublisher && CheckWebPublisherFiles(folders))
        ConfigureUserWebPublisher(folders, failures);
}
