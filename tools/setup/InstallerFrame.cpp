#include "InstallerFrame.h"

#include <sys/stat.h>

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "InstallLog.h"
#include "InstallerProfile.h"
#include "SetupFiles.h"
#include "VlCodePage.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"

namespace {

std::string Trim(const std::string &text) {
    const char *blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool EqualsNoCase(const std::string &a, const char *b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

class NoDetector : public IWordProcessorDetector {
public:
    bool CitationManagerHostInstalled() const override { return false; }
};

// The choices of the first installation, kept under the product in the installers key.
std::string InstallersKeyValue(const std::string &productCode, const std::string &name) {
    vl::settings::Key key;
    std::string value;
    if (vl::settings::Key::Open(vl::settings::Root::ClassesRoot,
                                std::string(kInstallersFolder) + "\\" + productCode,
                                key) == vl::settings::kOk)
        key.GetString(name, value);
    return value;
}

} // namespace

InstallerFolders::InstallerFolders()
    : programFolder(WithSlash(vl::os::ExecutableFolder())),
      userDataFolder(WithSlash(vl::os::UserDataFolder())),
      commonFilesFolder(WithSlash(vl::os::CommonProgramFilesFolder())),
      commonDataFolder(WithSlash(vl::os::CommonDataFolder())), logFileName(kInstallLogName) {}

const IWordProcessorDetector &NoWordProcessor() {
    static const NoDetector detector;
    return detector;
}

std::string StagingRoot() {
    const std::string common = vl::os::CommonDataFolder();
    return common.empty() ? std::string() : WithSlash(common) + kInstallersFolder;
}

std::string StagingFolderFor(const std::string &productCode) {
    if (productCode.empty() || productCode == "." || productCode == ".." ||
        productCode.find('/') != std::string::npos || productCode.find('\0') != std::string::npos)
        return {};
    const std::string root = StagingRoot();
    return root.empty() ? std::string() : root + "/" + productCode;
}

std::string PrepareStagingFolder(const std::string &productCode, std::string *cause) {
    const auto fail = [cause](const std::string &why) {
        if (cause)
            *cause = why;
        return std::string();
    };
    const std::string folder = StagingFolderFor(productCode);
    if (folder.empty())
        return fail(StagingRoot().empty()
                        ? "the machine's data folder is not known"
                        : "the product code \"" + productCode + "\" is not one folder name");
    const std::string root = StagingRoot();
    if (!vl::os::IsFolder(root) && !vl::os::MakeFolders(root, 0755))
        return fail("cannot create the folder " + root + ": " + std::strerror(errno));
    if (!IsFolderOwnedSafely(root)) {
        AppendLogLine(kInstallLogName,
                      "ERROR: " + root + " is not the installing user's own folder; nothing was written");
        return fail(root + " is not the installing user's own folder");
    }
    struct stat st;
    if (::lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        DeletePathTree(folder);
    if (::lstat(folder.c_str(), &st) != 0 && ::mkdir(folder.c_str(), 0700) != 0)
        return fail("cannot create the folder " + folder + ": " + std::strerror(errno));
    if (!IsFolderOwnedSafely(folder))
        return fail(folder + " is not the installing user's own folder");
    return folder;
}

std::string TrustedStagingFolder(const std::string &productCode) {
    const std::string folder = StagingFolderFor(productCode);
    return !folder.empty() && IsFolderOwnedSafely(StagingRoot()) && IsFolderOwnedSafely(folder)
               ? folder
               : std::string();
}

std::string InstallerIniFor(VlInstallSession *session) {
    const std::string folder = TrustedStagingFolder(GetInstallerProperty(session, "ProductCode"));
    return folder.empty() ? std::string() : folder + "/" + kInstallerIni;
}

void InitializeInstallerForUI(VlInstallSession *session, const IWordProcessorDetector &detector) {
    const std::string move = Trim(GetInstallerProperty(session, "MOVECONTENT"));
    SetInstallerProperty(session, "MOVECONTENT", EqualsNoCase(move, "0") ? "0" : "1");
    if (detector.CitationManagerHostInstalled()) {
        SetInstallerProperty(session, "IsWord2007Installed", "1");
        if (!EqualsNoCase(GetInstallerProperty(session, "CITATIONMGR"), "0"))
            SetInstallerProperty(session, "CITATIONMGR", "1");
    } else {
        SetInstallerProperty(session, "IsWord2007Installed", "0");
        SetInstallerProperty(session, "CITATIONMGR", "0");
    }
}

void GatherRequiredInformation(VlInstallSession *session, ActionFailures *failures) {
    const std::string productCode = GetInstallerProperty(session, "ProductCode");
    if (productCode.empty())
        return;
    std::string cause;
    const std::string folder = PrepareStagingFolder(productCode, &cause);
    if (folder.empty()) {
        AddFailure(failures, "no staging folder: " + cause);
        return;
    }
    const std::string ini = folder + "/" + kInstallerIni;
    CInstallerProfile profile;
    profile.Load(ini); // written afresh over what is there; a new file starts empty
    const auto put = [&](const char *key, const std::string &value) {
        profile.Set(u"Installer", vl::os::Utf8ToWide(key), vl::os::Utf8ToWide(value));
    };
    std::string installed, uiText;
    for (const char *key : {"VersionNT", "ServicePackLevel", "Installed", "INSTALLDIR", "UILevel"}) {
        const std::string value = GetInstallerProperty(session, key);
        put(key, value);
        if (std::string(key) == "Installed")
            installed = value;
        else if (std::string(key) == "UILevel")
            uiText = value;
    }
    const int uiLevel = static_cast<int>(std::strtod(uiText.c_str(), nullptr));

    std::string maintenance, move, citation, user, company;
    if (!installed.empty()) {
        if (uiLevel == 5)
            maintenance = GetInstallerProperty(session, "MaintenanceMode");
        move = EqualsNoCase(InstallersKeyValue(productCode, "MOVECONTENT"), "0") ? "0" : "1";
        citation = EqualsNoCase(InstallersKeyValue(productCode, "CITATIONMGR"), "1") ? "1" : "0";
        user = InstallersKeyValue(productCode, "USERNAME");
        company = InstallersKeyValue(productCode, "COMPANYNAME");
    } else {
        move = EqualsNoCase(GetInstallerProperty(session, "MOVECONTENT"), "1") ? "1" : "0";
        citation = EqualsNoCase(GetInstallerProperty(session, "CITATIONMGR"), "1") ? "1" : "0";
        user = GetInstallerProperty(session, "USERNAME");
        company = GetInstallerProperty(session, "COMPANYNAME");
    }
    put("MOVECONTENT", move);
    put("CITATIONMGR", citation);
    put("MaintenanceMode", maintenance);
    put("USERNAME", user);
    put("COMPANYNAME", company);
    if (!profile.Save(ini))
        AddFailure(failures, "cannot write " + ini);
}
