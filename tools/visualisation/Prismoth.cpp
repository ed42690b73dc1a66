// Finding the visualisation program, the temporary file and the hand-over.
#include "Prismoth.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "DesktopAction.h"
#include "VlFiles.h"
#include "VlFolders.h"
#include "VlSettings.h"
#include "VlSpawn.h"
#include "ui_context.h"
#include "ui_prompt.h"

namespace prismoth {

namespace vs = vl::settings;

namespace {

std::string ReadMachineString(const char *key, const char *name) {
    vs::Key k;
    if (vs::Key::Open(vs::Root::LocalMachine, key, k) != vs::kOk)
        return {};
    std::string text;
    if (k.GetString(name, text) != vs::kOk)
        return {};
    text = text.substr(0, text.find('\0'));
    if (text.size() >= kMaxPathBytes)
        text.resize(kMaxPathBytes - 1);
    return text;
}

// The program file in a folder: the native name first, then the one the uninstall data of
// the other platform names.
bool ProgramIn(const std::string &folder, const char *name, ProgramLocation &out) {
    for (std::string file : {std::string(name), std::string(name) + ".exe"}) {
        std::string path = folder + "/" + file;
        if (vl::os::IsRegularFile(path)) {
            out = {folder, path};
            return true;
        }
    }
    return false;
}

std::string g_tempName;
bool g_tempNameMade = false;

} // namespace

bool FindPrismothProgram(ProgramLocation &out) {
    std::string text = ReadMachineString(kUninstallPrismoth, "UninstallString");
    // The uninstaller lies in "UninstallerData" of the program folder, named with either
    // separator.
    size_t at = std::string::npos;
    for (const char *marker :
         {"\\UninstallerData\\Uninstall Prismoth 3.0", "/UninstallerData/Uninstall Prismoth 3.0"})
        if ((at = text.find(marker)) != std::string::npos)
            break;
    if (at == std::string::npos)
        return false;
    std::string folder = text.substr(0, at);
    if (!folder.empty() && folder[0] == '"')
        folder.erase(0, 1);
    return !folder.empty() && ProgramIn(folder, "prismoth", out);
}

bool FindTessivarProgram(ProgramLocation &out) {
    std::string folder = ReadMachineString(kUninstallTessivar, "InstallLocation");
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return !folder.empty() && ProgramIn(folder, "tessivar", out);
}

bool HasVisualizeAction() {
    DesktopAction action;
    return FindDesktopAction(kVuzMimeType, kVisualizeVerb, action);
}

std::string ReadVisualizationSetting(const std::string &name, const std::string &def) {
    vs::Key k;
    if (vs::Key::Create(vs::Root::CurrentUser, kSettingsKey, k) != vs::kOk)
        return def;
    vs::Value v;
    if (k.GetValue(name, v) != vs::kOk)
        return def;
    std::string text;
    if (v.type == vs::ValueType::MultiString)
        text = v.strings.empty() ? std::string() : v.strings[0];
    else if (v.type == vs::ValueType::String)
        text = v.text;
    else
        return def;
    return text.substr(0, text.find('\0'));
}

bool WriteVisualizationSetting(const std::string &name, const std::string &text) {
    if (name.empty()) {
        vs::Key parent;
        std::string key = kSettingsKey;
        const size_t cut = key.rfind('\\');
        if (vs::Key::Open(vs::Root::CurrentUser, key.substr(0, cut), parent) != vs::kOk)
            return true;
        int rc = parent.DeleteSubKey(key.substr(cut + 1), true);
        return rc == vs::kOk || rc == vs::kNotFound;
    }
    vs::Key k;
    if (vs::Key::Create(vs::Root::CurrentUser, kSettingsKey, k) != vs::kOk)
        return false;
    if (text.empty()) {
        int rc = k.DeleteValue(name);
        return rc == vs::kOk || rc == vs::kNotFound;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t plus; (plus = text.find('+', start)) != std::string::npos; start = plus + 1)
        parts.push_back(text.substr(start, plus - start));
    parts.push_back(text.substr(start));
    return k.SetMultiString(name, parts) == vs::kOk;
}

std::string DefaultExtension() {
    return ReadVisualizationSetting(kValXmlDefault, "F") == "T" ? "xml" : "vuz";
}

std::string ResolveExtension() {
    const std::string def = DefaultExtension();
    std::string ext = ReadVisualizationSetting(kValExportFormat, def);
    bool plain = !ext.empty();
    for (char c : ext)
        plain = plain && std::isalnum(static_cast<unsigned char>(c));
    // A stored empty text is removed, so that later runs take the default again; any other
    // text that is not a plain extension (a separator, a "..") is replaced by the default.
    WriteVisualizationSetting(kValExportFormat, ext.empty() ? std::string() : plain ? ext : def);
    return plain ? ext : def;
}

std::string PrivateTempFolder() {
    const std::string base = vl::os::TempFolder();
    const std::string folder = base + "vellicor-visualise-" + std::to_string(getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
        (st.st_mode & 077) == 0)
        return folder + "/";
    // Someone else's or an open folder under that name: a fresh one of our own.
    std::string templ = base + "vellicor-visualise-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr)
        return {};
    return templ + "/";
}

std::string MakeTempFileName(const std::string &folder, const std::string &base, const std::string &ext) {
    const size_t slash = base.find_last_of('/');
    const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    // Free means nothing at all of that name, a dangling link included. The folder is this
    // user's alone, so no one else can take the name before the caller creates the file.
    auto isFree = [](const std::string &path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
    };
    std::string candidate = folder + name + "." + ext;
    if (isFree(candidate))
        return candidate;
    for (int i = 0; i < 10000; ++i) {
        candidate = folder + name + std::to_string(i) + "." + ext;
        if (isFree(candidate))
            return candidate;
    }
    // All taken: a unique name from the system, left for the caller to create.
    std::string templ = folder + "KWXXXXXX";
    int fd = ::mkstemp(templ.data());
    if (fd < 0)
        return {};
    ::close(fd);
    ::unlink(templ.c_str());
    return templ;
}

bool IsAvailable() {
    ProgramLocation loc;
    return HasVisualizeAction() || FindPrismothProgram(loc) || FindTessivarProgram(loc);
}

const std::string &TempFileName(const std::string &base) {
    static const std::string empty;
    const std::string ext = ResolveExtension();
    if (!g_tempNameMade) {
        const std::string folder = PrivateTempFolder();
        if (folder.empty())
            return empty;
        g_tempName = MakeTempFileName(folder, base, ext);
        if (g_tempName.empty())
            return empty;
        g_tempNameMade = true;
    }
    return g_tempName;
}

void ResetTempFileName() {
    g_tempName.clear();
    g_tempNameMade = false;
}

void Export(const std::string &file) {
    DesktopAction action;
    if (FindDesktopAction(kVuzMimeType, kVisualizeVerb, action)) {
        std::vector<std::string> argv = ExpandExec(action.exec, file);
        int rc = argv.empty() ? ENOEXEC : vl::os::StartProgram(argv, action.workingDir);
        if (rc != 0) {
            UiMessageBoxRequest req;
            req.text = vl::os::ErrorText(rc);
            req.caption = "Prismoth";
            req.type = MB_OK;
            UiContext::Get().Prompts().MessageBox(req);
        }
        return;
    }
    ProgramLocation loc;
    if (!FindPrismothProgram(loc) && !FindTessivarProgram(loc))
        return;
    // The child starts in the program's folder; this process keeps its own.
    vl::os::StartProgram({loc.program, "-f", file}, loc.folder);
}

} // namespace prismoth
