// Folder computation of the start-up: the content folder lookup and the per-user data
// folder, recorded in cZorlSysInfo.
#include "ShellFolders.h"

#include "CZorlSettings.h"
#include "ShellStrings.h"
#include "TDBMSimpKey.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"
#include "ui_strings.h"

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

namespace {

bool HoldsContent(const std::string &folder) {
    return vl::os::IsFolder(folder + "Styles/") && vl::os::IsFolder(folder + "Import/");
}

} // namespace

std::string FindContentFolder(const std::string &programFolder) {
    CStringTable &strings = CStringTable::Instance();
    std::string key =
        "SOFTWARE\\" + strings.Get(shellstr::kCompanyKey) + "\\" + strings.Get(shellstr::kAppTitle);
    vl::settings::Key machine;
    std::string cfdir;
    if (vl::settings::Key::Open(vl::settings::Root::LocalMachine, key, machine) == 0)
        machine.GetString(strings.Get(shellstr::kValContentFolder), cfdir);
    if (!cfdir.empty()) {
        cfdir = WithSlash(cfdir);
        if (HoldsContent(cfdir))
            return cfdir;
    }
    std::string program = WithSlash(programFolder);
    if (HoldsContent(program))
        return program;
    std::string shared = WithSlash(vl::os::SharedDocumentsFolder()) + "Vellicor 12/";
    if (HoldsContent(shared))
        return shared;
    return program;
}

ShellFolders CreateAppFolders(CZorlSettings &settings, const std::string &programFolder) {
    ShellFolders f;
    f.program = WithSlash(programFolder);
    std::string content = FindContentFolder(f.program);
    f.import = content + "Import/";
    f.styles = content + "Styles/";
    f.z3950 = content + "FrwgAPI/";

    std::string userPath;
    settings.GetProfileString(shellstr::kSecGeneral, shellstr::kValUserPath, userPath);
    userPath = WithSlash(userPath);
    if (!userPath.empty() && vl::os::IsFolder(userPath)) {
        f.userData = userPath;
    } else {
        std::string data = vl::os::UserDataFolder();
        if (!data.empty() && vl::os::MakeFolders(data, 0700))
            f.userData = WithSlash(data);
        else
            f.userData = f.program;
    }
    f.temp = WithSlash(vl::os::TempFolder());

    cZorlSysInfo &info = cZorlSysInfo::Get();
    info.SetPath(0, f.temp);
    info.SetPath(1, f.program);
    info.SetPath(2, f.userData);
    info.SetPath(3, f.import);
    info.SetPath(4, f.styles);
    info.SetPath(5, f.z3950);
    return f;
}

std::string GetStylesFolder() {
    return cZorlSysInfo::Get().GetPath(4);
}
