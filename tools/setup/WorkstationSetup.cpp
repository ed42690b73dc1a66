#include "WorkstationSetup.h"

#include "FileVersion.h"
#include "InstallFinalize.h"
#include "InstallerFrame.h"
#include "InstallerProfile.h"
#include "SetupFiles.h"
#include "SetupRegistry.h"
#include "VlCodePage.h"
#include "VlFiles.h"

namespace {

constexpr size_t kMaxProfileText = 8191;

std::string ProfileText(const CInstallerProfile &profile, const char16_t *key) {
    std::u16string text = profile.Get(u"UserData", key);
    if (text.size() > kMaxProfileText)
        text.resize(kMaxProfileText);
    return vl::os::WideToUtf8(text);
}

} // namespace

void InitializeWorkstationInstaller(VlInstallSession *session) {
    std::string source = GetInstallerProperty(session, "SourceDir");
    if (source.empty())
        source = GetInstallerProperty(session, "INSTALLDIR");
    SetInstallerProperty(session, "INSTALLDIR", source);
    SetInstallerProperty(session, "VLWKSERROR", "");
    const auto fail = [&](const std::string &message) { SetInstallerProperty(session, "VLWKSERROR", message); };
    if (!FolderExists(source))
        return fail("Error: Directory " + source + " does not exist.");
    const std::string folder = WithSlash(source);

    const std::string program = folder + kMainProgramFile;
    if (!vl::os::IsRegularFile(program))
        return fail("Error: File " + program + " does not exist.");
    CFileVersionInfo version;
    if (!version.Read(program))
        return fail("Error: Cannot validate file version number of " + program + ".");
    if (version.major != 12)
        return fail("Error: " + program + " has incorrect version.");
    for (const char *name : {kManualFile, kFilterEditorFile})
        if (!vl::os::IsRegularFile(folder + name))
            return fail("Error: File " + folder + name + " does not exist.");

    CInstallerProfile userInfo;
    if (vl::os::IsRegularFile(folder + kUserInfoIni) && userInfo.Load(folder + kUserInfoIni)) {
        const std::string user = ProfileText(userInfo, u"USERNAME");
        const std::string company = ProfileText(userInfo, u"COMPANYNAME");
        if (!user.empty())
            SetInstallerProperty(session, "USERNAME", user);
        if (!company.empty())
            SetInstallerProperty(session, "COMPANYNAME", company);
    }
    InitializeInstallerForUI(session, NoWordProcessor());
}

void InstallFinalizeNetwork(VlInstallSession *session) {
    FinalizeFolders folders;
    if (!StartFinalize(session, folders))
        return;
    const std::string &staging = folders.staging, &ini = folders.ini, &installDir = folders.installDir;
    const std::string user = ReadInstallerValue(ini, "USERNAME");
    const std::string company = ReadInstallerValue(ini, "COMPANYNAME");
    const std::string folder = WithSlash(installDir);
    if (!installDir.empty() && vl::os::IsRegularFile(folder + kMainProgramFile)) {
        const std::string path = folder + kUserInfoIni;
        DeletePathTree(path);
        CInstallerProfile userInfo;
        userInfo.Set(u"UserData", u"USERNAME", vl::os::Utf8ToWide(user));
        userInfo.Set(u"UserData", u"COMPANYNAME", vl::os::Utf8ToWide(company));
        userInfo.Save(path);
    }
    if (IsFolderOwnedSafely(StagingRoot())) {
        DeletePathTree(staging);
        RemoveEmptyFolder(StagingRoot()); // nothing of the installer's stays behind
    }
}

bool RemoveDdeExec() {
    for (const char *key : {"vldfile\\shell\\open", "vlxfile\\shell\\open"})
        setup::DeleteValueOrKey(vl::settings::Root::ClassesRoot, key, "ddeexec");
    return true;
}
