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

bool StartFinalize(VlInstallSession *session, FinalizeFolders &folders) {
    RemoveDdeExec();
    folders.staging = StagingFolderFor(GetInstallerProperty(session, "ProductCode"));
    if (folders.staging.empty())
        return false;
    // Only a hand-over file this installer's user alone could have written is read.
    folders.ini = InstallerIniFor(session);
    folders.installDir = ReadInstallerValue(folders.ini, "INSTALLDIR");
    if (!folders.installDir.empty() && FolderExists(folders.installDir))
        RemoveEmptyFolder(folders.installDir);
    return true;
}

void InstallFinalize(VlInstallSession *session, ActionFailures *failures) {
    FinalizeFolders folders;
    if (!StartFinalize(session, folders))
        return;
    const std::string &staging = folders.staging, &ini = folders.ini, &installDir = folders.installDir;
    const bool handedOver = !ini.empty() && vl::os::IsRegularFile(ini);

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
