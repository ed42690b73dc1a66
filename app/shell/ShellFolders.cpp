// Folder computation of the start-up: the content folder lookup and the per-user data
// folder, recorded in cZorlSysInfo.
#include "ShellFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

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

// A folder of this process's own (mode 0700, unpredictable name) inside the system's
// temporary folder: the fixed names other parts give their temporary files ("import.log"...)
// can then never be planted or read by another user. The user data folder is the fallback.
std::string MakePrivateTempFolder(const std::string &userData) {
    std::string pattern = WithSlash(vl::os::TempFolder()) + "vellicor-XXXXXX";
    if (::mkdtemp(pattern.data()))
        return WithSlash(pattern);
    std::string fallback = userData + "tmp";
    if (vl::os::MakeFolders(fallback, 0700) && ::chmod(fallback.c_str(), 0700) == 0)
        return WithSlash(fallback);
    return userData;
}

} // namespace

void RemovePrivateTempFolder(const ShellFolders &folders) {
    // Only the folder made at start-up goes, with whatever this run left in it.
    const std::string &t = folders.temp;
    if (t.empty() || t == folders.userData || t == folders.program)
        return;
    std::error_code ec;
    std::filesystem::remove_all(t, ec);
}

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
    f.temp = MakePrivateTempFolder(f.userData);

    cZorlSysInfo &info = cZorlSysInfo::Get();
    info.SetPath(0, f.temp);
    info.SetPath(1, f.program);
    info.SetPath(2, f.userData);
    info.SetPath(3, f.import);
    info.SetPath(4, f.styles);
    info.SetPath(5, f.z3950);
    return f;
}

int PrepareUserImportFolder(ShellFolders &folders) {
    if (folders.userData.empty() || folders.userData == folders.program)
        return 0;
    const std::string mine = folders.userData + "Import/";
    int copied = 0;
    if (!vl::os::IsFolder(mine)) {
        // Without shipped filters to start from, the shipped folder stays the import folder.
        if (!vl::os::IsFolder(folders.import) || !vl::os::MakeFolders(mine, 0700))
            return 0;
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(folders.import, ec)) {
            const std::filesystem::path &from = entry.path();
            std::string ext = from.extension().string();
            for (char &c : ext)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".cap" || !entry.is_regular_file(ec))
                continue;
            std::error_code copyError;
            if (std::filesystem::copy_file(from, mine + from.filename().string(),
                                           std::filesystem::copy_options::skip_existing, copyError))
                ++copied;
        }
    }
    folders.import = mine;
    cZorlSysInfo::Get().SetPath(3, mine);
    return copied;
}

std::string GetStylesFolder() {
    return cZorlSysInfo::Get().GetPath(4);
}
