// Special folders on the XDG layout, each with an environment override so that
// tests and installations can move every root away from the real home folder.
#include "VlFolders.h"

#include "VlFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vl::os {
namespace {

// An unset variable and an empty one look the same to callers, and both lead to the fallback.
std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// "/a//" becomes "/a", while "/" stays as it is because the last character is never removed.
std::string StripTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// An XDG base directory: the variable when it holds an absolute path, else the
// fallback below the home folder.
std::string XdgBase(const char *var, const char *homeRelative) {
    std::string v = Env(var);
    // A relative value is ignored as if the variable were unset.
    if (!v.empty() && v[0] == '/')
        return StripTrailingSlash(v);
    std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    return StripTrailingSlash(home) + "/" + homeRelative;
}

// Reads one entry of ~/.config/user-dirs.dirs (lines like
// XDG_DOCUMENTS_DIR="$HOME/Documents"); empty when absent.
std::string UserDir(const char *key) {
    std::string config = XdgBase("XDG_CONFIG_HOME", ".config");
    if (config.empty())
        return std::string();
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    // With the '=' included, a key cannot match a longer name that merely starts with it. Comment
    // lines and indented entries fail the comparison at position 0.
    std::string prefix = std::string(key) + "=";
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Replaces the five characters of $HOME: with home /home/u, "$HOME/Documents" becomes
        // "/home/u/Documents". Other variables are not expanded.
        if (value.compare(0, 5, "$HOME") == 0)
            value = HomeFolder() + value.substr(5);
        // An entry that is still not absolute is passed over and the scan goes on, so the first
        // usable line for the key wins.
        if (!value.empty() && value[0] == '/')
            return StripTrailingSlash(value);
    }
    return std::string();
}

// A folder named in user-dirs.dirs is returned without checking that it exists; only the fallback
// name is tested on disk, with the home folder as the last choice.
std::string UserFolder(const char *key, const char *fallbackName) {
    std::string dir = UserDir(key);
    if (!dir.empty())
        return dir;
    std::string home = HomeFolder();
    if (home.empty())
        return home;
    std::string candidate = StripTrailingSlash(home) + "/" + fallbackName;
    return IsFolder(candidate) ? candidate : StripTrailingSlash(home);
}

// Unlike XdgBase, this takes a relative override as given.
std::string Overridable(const char *var, const char *fallback) {
    std::string v = Env(var);
    return v.empty() ? std::string(fallback) : StripTrailingSlash(v);
}

// The folder the variable `var` names, else "Vellicor" below the XDG base folder
// (`xdgVar`, or `fallback` below the home folder).
std::string VellicorUserFolder(const char *var, const char *xdgVar, const char *fallback) {
    // The override is the complete folder and gets no "/Vellicor" added: VELLICOR_DATA_DIR=/srv/v/
    // gives "/srv/v", whereas XDG_DATA_HOME=/srv gives "/srv/Vellicor".
    std::string v = Env(var);
    if (!v.empty())
        return StripTrailingSlash(v);
    std::string base = XdgBase(xdgVar, fallback);
    // An unknown base stays empty; appending to it would produce "/Vellicor" at the file system
    // root.
    return base.empty() ? base : base + "/Vellicor";
}

} // namespace

std::string ExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return std::string();
        // readlink cuts a long target silently and adds no terminator, so a completely filled
        // buffer may hold a shortened path. Only a result with room to spare is accepted;
        // otherwise the buffer doubles.
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        // The size is tested before doubling, so the last attempt uses 131072 bytes.
        if (buffer.size() > 65536)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

std::string ExecutableFolder() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string CurrentFolder() {
    std::vector<char> buffer(256);
    // getcwd reports a buffer that is too small with ERANGE, the one error worth another try.
    // Others, such as a deleted working folder, give an empty result.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > 65536)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

// Stripping first and then adding one '/' gives exactly one at the end: "/var/tmp//" becomes
// "/var/tmp/", and the root stays "/". A relative TMPDIR is replaced by /tmp.
std::string TempFolder() {
    std::string dir = Env("TMPDIR");
    if (dir.empty() || dir[0] != '/')
        dir = "/tmp";
    dir = StripTrailingSlash(dir);
    if (dir != "/")
        dir += '/';
    return dir;
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty())
        return StripTrailingSlash(home);
    struct passwd pw;
    struct passwd *result = nullptr;
    std::vector<char> buffer(16384);
    // getpwuid_r returns 0 even when the user has no entry, and then leaves result null. pw.pw_dir
    // points into buffer, so it is copied into a string before the buffer goes away.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result && pw.pw_dir)
        return StripTrailingSlash(pw.pw_dir);
    return std::string();
}

std::string UserDataFolder() {
    return VellicorUserFolder("VELLICOR_DATA_DIR", "XDG_DATA_HOME", ".local/share");
}
std::string UserConfigFolder() {
    return VellicorUserFolder("VELLICOR_CONFIG_DIR", "XDG_CONFIG_HOME", ".config");
}
std::string UserStateFolder() {
    return VellicorUserFolder("VELLICOR_STATE_DIR", "XDG_STATE_HOME", ".local/state");
}

std::string MachineConfigFolder() {
    return Overridable("VELLICOR_MACHINE_CONFIG_DIR", "/etc/Vellicor");
}
std::string CommonDataFolder() {
    return Overridable("VELLICOR_COMMON_DATA_DIR", "/var/lib/Vellicor");
}
std::string SharedDocumentsFolder() {
    return Overridable("VELLICOR_SHARED_DIR", "/usr/share/Vellicor");
}
std::string ProgramFilesFolder() {
    return Overridable("VELLICOR_PROGRAM_FILES", "/opt");
}
std::string CommonProgramFilesFolder() {
    return Overridable("VELLICOR_COMMON_FILES", "/usr/lib");
}
std::string DocumentsFolder() {
    return UserFolder("XDG_DOCUMENTS_DIR", "Documents");
}
std::string DesktopFolder() {
    return UserFolder("XDG_DESKTOP_DIR", "Desktop");
}

bool MakeFolders(const std::string &path, unsigned mode) {
    if (path.empty())
        return false;
    if (IsFolder(path))
        return true;
    size_t pos = 0;
    // Builds the path from the top, one prefix per round: "/a/b" tries "/a", then "/a/b". When no
    // '/' is left, pos is npos and substr yields the whole path, which ends the loop.
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty() || IsFolder(part))
            continue;
        // EEXIST is tolerated because another process may create the folder between the test and
        // mkdir.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    // The final test decides, since EEXIST may also mean that a plain file has the name.
    return IsFolder(path);
}

} // namespace vl::os
