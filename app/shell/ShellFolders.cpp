// Folder computation of the start-up: the content folder lookup and the per-user data
// folder, recorded in cZorlSysInfo.
#include "ShellFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "ShellStrings.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"
#include "database/model/TDBMSimpKey.h"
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

ShellFolders CreateAppFolders(const std::string &userPathSetting, const std::string &programFolder) {
    ShellFolders f;
    f.program = WithSlash(programFolder);
    std::string content = FindContentFolder(f.program);
    f.import = content + "Import/";
    f.styles = content + "Styles/";
    f.z3950 = content + "FrwgAPI/";

    const std::string userPath = WithSlash(userPathSetting);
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

namespace {

// The first run of a user makes `name` in the user data folder and copies the shipped
// files with extension `ext` (from the folder in use, `inUse`) into it, never over a
// file that is there. Answers the number copied; whenever the user's folder exists it
// becomes the folder in use, also as system path `pathIndex`.
int PrepareUserFolder(const ShellFolders &folders, std::string &inUse, const char *name, const char *ext,
                      int pathIndex) {
    const std::string shipped = inUse;
    if (folders.userData.empty() || folders.userData == folders.program)
        return 0;
    std::string folder = folders.userData + name + "/";
    int copied = 0;
    if (!vl::os::IsFolder(folder)) {
        // Without shipped files to start from, the shipped folder stays in use.
        if (!vl::os::IsFolder(shipped) || !vl::os::MakeFolders(folder, 0700))
            return 0;
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(shipped, ec)) {
            const std::filesystem::path &from = entry.path();
            std::string e = from.extension().string();
            for (char &c : e)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (e != ext || !entry.is_regular_file(ec))
                continue;
            std::error_code copyError;
            if (std::filesystem::copy_file(from, folder + from.filename().string(),
                                           std::filesystem::copy_options::skip_existing, copyError))
                ++copied;
        }
    }
    inUse = folder;
    cZorlSysInfo::Get().SetPath(pathIndex, folder);
    return copied;
}

} // namespace

int PrepareUserImportFolder(ShellFolders &folders) {
    return PrepareUserFolder(folders, folders.import, "Import", ".cap", 3);
}

int PrepareUserStylesFolder(ShellFolders &folders) {
    return PrepareUserFolder(folders, folders.styles, "Styles", ".os", 4);
}
