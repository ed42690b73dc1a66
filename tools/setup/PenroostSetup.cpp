#include "PenroostSetup.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "FileVersion.h"
#include "InstallLog.h"
#include "SetupFiles.h"
#include "SetupRegistry.h"
#include "VlFiles.h"
#include "VlFolders.h"

using vl::settings::Root;

namespace {

constexpr char kTypeLib[] = "{8A22A50D-10C5-40C7-8A41-2A401DDBB797}";

struct AddinClass {
    const char *description, *clsid, *progId, *versionedProgId;
};
constexpr AddinClass kClasses[] = {
    {"CiteRecognizer Class", "{15FF99BC-4177-4E86-A751-60A1B0BE6BB1}", "Quiverly.Penroost.CiteRecognizer",
     "Quiverly.Penroost.CiteRecognizer.11"},
    {"CiteAction Class", "{6FDB090C-48B5-4544-974C-FDDA146C44E7}", "Quiverly.Penroost.CiteAction",
     "Quiverly.Penroost.CiteAction.11"},
    {"Connect Class", "{C7E89D1A-C877-426B-AE98-27E86872622E}", "Quiverly.Penroost.Connect",
     "Quiverly.Penroost.Connect.11"},
};

struct AddinInterface {
    const char *name, *iid, *proxyStub;
};
constexpr AddinInterface kInterfaces[] = {
    {"IWTFormatSink", "{58EF6DCA-23E3-4D33-B72D-D01938D42BD3}", "{00020420-0000-0000-C000-000000000046}"},
    {"IRibbonCallbacks", "{674C4EB5-554A-4C10-8817-F31FFE4D3CC7}", "{00020424-0000-0000-C000-000000000046}"},
    {"IWTMDLSinkDispatch", "{E952D559-E608-4709-B390-D8C776B2836C}", "{00020420-0000-0000-C000-000000000046}"},
    {"IBackgroundSink", "{EACD0253-FE72-49C7-A618-C51F03579433}", "{00020420-0000-0000-C000-000000000046}"},
};

constexpr char kSmartTagActions[] = "Software\\Microsoft\\Office\\Common\\Smart Tag\\Actions";
constexpr char kSmartTagRecognizers[] = "Software\\Microsoft\\Office\\Common\\Smart Tag\\Recognizers";
constexpr const char *kActionIds[] = {"{509149FD-1F75-496F-A969-0B256D49066F}",
                                      "{6FDB090C-48B5-4544-974C-FDDA146C44E7}"};
constexpr const char *kRecognizerIds[] = {"{15FF99BC-4177-4E86-A751-60A1B0BE6BB1}",
                                          "{4FFB3E8B-AE75-48F2-BF13-D0D7E93FA8F9}"};
constexpr char kWordAddins[] = "Software\\Microsoft\\Office\\Word\\Addins";
constexpr char kConnect[] = "Quiverly.Penroost.Connect";

struct Entry {
    Root root;
    std::string key, name;
    bool number;
    std::string text;
    uint32_t value;
    std::string stop; // the key below which emptied keys are pruned on removal
};

// Every registration entry, in the order they are written.
std::vector<Entry> RegistrationEntries(const std::string &library) {
    std::vector<Entry> out;
    const auto text = [&](Root root, std::string key, std::string name, std::string value, std::string stop) {
        out.push_back({root, std::move(key), std::move(name), false, std::move(value), 0, std::move(stop)});
    };
    const Root cr = Root::ClassesRoot;
    for (const AddinClass &c : kClasses) {
        const std::string P = c.progId, V = c.versionedProgId, C = std::string("CLSID\\") + c.clsid;
        text(cr, P, "", c.description, "");
        text(cr, P + "\\CLSID", "", c.clsid, "");
        text(cr, P + "\\CurVer", "", V, "");
        text(cr, V, "", c.description, "");
        text(cr, V + "\\CLSID", "", c.clsid, "");
        text(cr, C, "", c.description, "CLSID");
        text(cr, C + "\\InprocServer32", "", library, "CLSID");
        text(cr, C + "\\InprocServer32", "ThreadingModel", "Apartment", "CLSID");
        text(cr, C + "\\ProgID", "", V, "CLSID");
        text(cr, C + "\\Programmable", "", "", "CLSID");
        text(cr, C + "\\TypeLib", "", kTypeLib, "CLSID");
        text(cr, C + "\\VersionIndependentProgID", "", P, "CLSID");
    }
    for (const AddinInterface &i : kInterfaces) {
        const std::string I = std::string("Interface\\") + i.iid;
        text(cr, I, "", i.name, "Interface");
        text(cr, I + "\\ProxyStubClsid", "", i.proxyStub, "Interface");
        text(cr, I + "\\ProxyStubClsid32", "", i.proxyStub, "Interface");
        text(cr, I + "\\TypeLib", "", kTypeLib, "Interface");
        text(cr, I + "\\TypeLib", "Version", "1.0", "Interface");
    }
    const std::string L = std::string("TypeLib\\") + kTypeLib + "\\1.0";
    text(cr, L, "", "Penroost 1.0 Type Library", "TypeLib");
    text(cr, L + "\\0\\win32", "", library, "TypeLib");
    text(cr, L + "\\FLAGS", "", "0", "TypeLib");
    text(cr, L + "\\HELPDIR", "", "", "TypeLib");
    const Root lm = Root::LocalMachine;
    for (const char *id : kActionIds)
        text(lm, std::string(kSmartTagActions) + "\\" + id, "", "", kSmartTagActions);
    for (const char *id : kRecognizerIds)
        text(lm, std::string(kSmartTagRecognizers) + "\\" + id, "", "", kSmartTagRecognizers);
    const std::string connect = std::string(kWordAddins) + "\\" + kConnect;
    text(lm, connect, "Description", "Quiverly Penroost Add-in for Microsoft Word", kWordAddins);
    text(lm, connect, "FriendlyName", "Penroost", kWordAddins);
    out.push_back({lm, connect, "LoadBehavior", true, "", 3, kWordAddins});
    out.push_back({lm, connect, "CommandLineSafe", true, "", 1, kWordAddins});
    return out;
}

bool Exists(const std::string &path) { return vl::os::IsRegularFile(path); }

// Copies `source` over `target` (a temporary file renamed into place); false when the source
// is no regular file or the copy fails.
bool CopyReplacing(const std::string &source, const std::string &target) {
    std::string bytes;
    struct stat st;
    if (::lstat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !vl::os::ReadWholeFile(source, bytes))
        return false;
    return vl::os::WriteFileAtomic(target, bytes, (st.st_mode & 0111) ? 0755 : 0644);
}

void DeleteFileIn(const std::string &folder, const char *name) {
    const std::string path = folder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        DeletePathTree(path);
}

// Every file of the set a source must hold before anything is installed from it.
bool HoldsCompleteSet(const std::string &folder) {
    if (folder.empty() || !Exists(folder + "/" + kAddinLibrary) || !Exists(folder + "/" + kAddinHelper))
        return false;
    for (const char *name : kSiblingTemplates)
        if (!Exists(folder + "/" + name))
            return false;
    for (const char *name : kOwnTemplates)
        if (!Exists(folder + "/" + name))
            return false;
    return true;
}

std::string ProductInstallDir(const std::string &productCode) {
    return setup::ReadText(Root::ClassesRoot, std::string(kInstallersFolder) + "\\" + productCode, "INSTALLDIR");
}

// The add-in's folder inside the running installation ("<install folder>/PNRT"); empty when
// the session names no product or the product has no install folder.
std::string InstalledAddinFolder(VlInstallSession *session) {
    const std::string productCode = GetInstallerProperty(session, "ProductCode");
    if (productCode.empty())
        return {};
    const std::string installDir = ProductInstallDir(productCode);
    if (installDir.empty())
        return {};
    return WithSlash(installDir) + "PNRT";
}

std::string CommonFiles() { return WithSlash(vl::os::CommonProgramFilesFolder()); }

using ServerEntry = long (*)();

bool RunServerEntry(const std::string &library, const char *entry) {
    struct stat st;
    const std::string folder = library.substr(0, library.rfind('/'));
    if (::lstat(library.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_uid != ::geteuid() && st.st_uid != 0) || !IsFolderOwnedSafely(folder))
        return false;
    void *handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return false;
    const auto function = reinterpret_cast<ServerEntry>(::dlsym(handle, entry));
    const bool ran = function != nullptr;
    if (function)
        function();
    ::dlclose(handle);
    return ran;
}

// The installed shared versions, highest first.
std::vector<int> SharedVersions() {
    std::vector<int> versions;
    const std::string base = CommonFiles() + "Kestrelwood/Pnrt";
    if (DIR *dir = ::opendir(base.c_str())) {
        while (struct dirent *e = ::readdir(dir)) {
            char *end = nullptr;
            const long n = std::strtol(e->d_name, &end, 10);
            if (n > 0 && n < 10000 && *end == '\0' && std::to_string(n) == e->d_name &&
                Exists(SharedAddinFolder(static_cast<int>(n)) + "/" + kAddinLibrary))
                versions.push_back(static_cast<int>(n));
        }
        ::closedir(dir);
    }
    std::sort(versions.rbegin(), versions.rend());
    return versions;
}

} // namespace

std::string SharedAddinFolder(int major) { return CommonFiles() + "Kestrelwood/Pnrt/" + std::to_string(major); }

std::string AddinStagingFolder() {
    const std::string root = StagingRoot();
    return root.empty() ? std::string() : root + "/Pnrt";
}

bool IsSharedAddinPresent() {
    const std::string folder = SharedAddinFolder(12);
    return Exists(folder + "/" + kAddinLibrary) && Exists(folder + "/" + kAddinHelper);
}

// Holds a batch open on the classes and machine stores, so a run of entries is written once.
class RegistrationBatch {
public:
    RegistrationBatch() : m_classes(setup::StoreFor(Root::ClassesRoot)), m_machine(setup::StoreFor(Root::LocalMachine)) {
        m_classes->BeginBatch();
        m_machine->BeginBatch();
    }
    ~RegistrationBatch() {
        m_machine->EndBatch();
        m_classes->EndBatch();
    }
    RegistrationBatch(const RegistrationBatch &) = delete;
    RegistrationBatch &operator=(const RegistrationBatch &) = delete;

private:
    std::shared_ptr<vl::settings::Store> m_classes, m_machine;
};

void WriteAddinRegistration(const std::string &library) {
    const RegistrationBatch batch;
    for (const Entry &e : RegistrationEntries(library)) {
        if (e.number)
            setup::WriteNumber(e.root, e.key, e.name, e.value);
        else
            setup::WriteText(e.root, e.key, e.name, e.text);
    }
}

void RemoveAddinRegistration() {
    const std::vector<Entry> entries = RegistrationEntries({});
    const RegistrationBatch batch;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        setup::StoreFor(e->root)->DeleteValue(e->key, e->name);
        setup::PruneEmptyKeys(e->root, e->key, e->stop); // a ProgID's keys: up to the root
    }
}

std::string RegisteredAddinLibrary() {
    return setup::ReadText(Root::ClassesRoot,
                           std::string("CLSID\\") + kClasses[2].clsid + "\\InprocServer32", "");
}

bool RegisterServerSilently(const std::string &library) { return RunServerEntry(library, "DllRegisterServer"); }
bool UnregisterServerSilently(const std::string &library) {
    return RunServerEntry(library, "DllUnregisterServer");
}

void InstallSharedAddin(const InstallerFolders &folders, const std::string &source, int major) {
    if (!HoldsCompleteSet(source))
        return;
    const std::string target = SharedAddinFolder(major);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        DeletePathTree(target);
    vl::os::MakeFolders(target, 0755);

    const std::string library = target + "/" + kAddinLibrary;
    bool full = true;
    if (!IsSharedAddinPresent()) {
        AppendLogLine(folders.logFileName, "INFO: Unified Penroost is not installed to " + target);
    } else if (IsVersionNewer(source + "/" + kAddinLibrary, library)) {
        AppendLogLine(folders.logFileName, "INFO: " + source + "/" + kAddinLibrary + " is newer than " + library);
    } else {
        AppendLogLine(folders.logFileName, "INFO: " + library + " is up to dated.");
        full = false;
    }
    if (full) {
        for (const char *name : {kAddinLibrary, kAddinHelper, kAddinGraphics}) {
            DeleteFileIn(target, name);
            CopyReplacing(source + "/" + name, target + "/" + name); // the graphics library is optional
        }
        for (const char *name : kSiblingTemplates)
            if (Exists(target + "/" + name)) {
                DeleteFileIn(target, name);
                CopyReplacing(source + "/" + name, target + "/" + name);
            }
        for (const char *name : kOwnTemplates) {
            DeleteFileIn(target, name);
            CopyReplacing(source + "/" + name, target + "/" + name);
        }
    } else {
        for (const char *name : kOwnTemplates)
            if (!Exists(target + "/" + name))
                CopyReplacing(source + "/" + name, target + "/" + name);
    }
    WriteAddinRegistration(library);
    if (Exists(library))
        RegisterServerSilently(library);
}

void RemoveSharedAddin(int major) {
    if (major <= 0)
        return;
    const std::string target = SharedAddinFolder(major);
    const std::string library = target + "/" + kAddinLibrary;
    const bool registeredHere = RegisteredAddinLibrary() == library;
    for (const char *name : kSiblingTemplates)
        DeleteFileIn(target, name);
    for (const char *name : kOwnTemplates)
        DeleteFileIn(target, name);
    if (Exists(library)) {
        UnregisterServerSilently(library);
        DeleteFileIn(target, kAddinLibrary);
    }
    DeleteFileIn(target, kAddinHelper);
    DeleteFileIn(target, kAddinGraphics);
    RemoveEmptyFolder(target);
    RemoveEmptyFolder(CommonFiles() + "Kestrelwood/Pnrt");
    RemoveEmptyFolder(CommonFiles() + "Kestrelwood");

    // The registration named the copy just deleted: take it back, then hand it to the newest
    // version still installed, so the sibling product that uses it keeps a working add-in.
    if (registeredHere || RegisteredAddinLibrary().empty()) {
        RemoveAddinRegistration();
        const std::vector<int> remaining = SharedVersions();
        if (!remaining.empty()) {
            const std::string other = SharedAddinFolder(remaining.front()) + "/" + kAddinLibrary;
            WriteAddinRegistration(other);
            RegisterServerSilently(other);
        }
    }
}

void PreparePenroost(VlInstallSession *session) {
    const std::string copy = InstalledAddinFolder(session);
    if (copy.empty() || !Exists(copy + "/" + kAddinLibrary))
        return;
    const std::string root = StagingRoot();
    if (root.empty() || (!FolderExists(root) && !vl::os::MakeFolders(root, 0755)) || !IsFolderOwnedSafely(root))
        return;
    const std::string staging = AddinStagingFolder();
    struct stat st;
    if (::lstat(staging.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        DeletePathTree(staging);
    if (!FolderExists(staging) && ::mkdir(staging.c_str(), 0700) != 0)
        return;
    if (!IsFolderOwnedSafely(staging))
        return;
    std::vector<const char *> names = {kAddinLibrary, kAddinHelper};
    names.insert(names.end(), std::begin(kSiblingTemplates), std::end(kSiblingTemplates));
    names.insert(names.end(), std::begin(kOwnTemplates), std::end(kOwnTemplates));
    names.push_back(kAddinGraphics);
    for (const char *name : names)
        CopyReplacing(copy + "/" + name, staging + "/" + name);
}

void InstallPenroost(VlInstallSession *session) {
    const std::string productCode = GetInstallerProperty(session, "ProductCode");
    if (productCode.empty())
        return;
    const std::string staging = AddinStagingFolder();
    const bool trusted = !staging.empty() && IsFolderOwnedSafely(StagingRoot()) && IsFolderOwnedSafely(staging);
    if (!trusted || !Exists(staging + "/" + kAddinLibrary)) {
        setup::DeleteValueOrKey(Root::ClassesRoot, kAddinMarkersKey, productCode);
        return;
    }
    CFileVersionInfo version;
    const bool readable = version.Read(staging + "/" + kAddinLibrary) && version.major > 0;
    const std::string versionText = std::to_string(version.major);
    if (readable) {
        InstallerFolders folders;
        InstallSharedAddin(folders, staging, version.major);
    }
    for (const char *name : {kAddinGraphics, kAddinLibrary, kAddinHelper})
        DeleteFileIn(staging, name);
    for (const char *name : kSiblingTemplates)
        DeleteFileIn(staging, name);
    for (const char *name : kOwnTemplates)
        DeleteFileIn(staging, name);
    RemoveEmptyFolder(staging);
    // A library without a readable version installs nothing and says nothing about which
    // version the product uses: its marker stays as it was.
    if (!readable) {
        AppendLogLine(kInstallLogName, "ERROR: the staged add-in has no readable version; nothing was installed");
        return;
    }
    if (Exists(SharedAddinFolder(version.major) + "/" + kAddinLibrary))
        setup::WriteText(Root::ClassesRoot, kAddinMarkersKey, productCode, versionText);
    else
        setup::DeleteValueOrKey(Root::ClassesRoot, kAddinMarkersKey, productCode);
}

void RemovePenroost(VlInstallSession *session) {
    // The older machine-wide installation of version 12 or later.
    const std::string old = CommonFiles() + "Halvorn Kestrelwood/Pnrt";
    CFileVersionInfo oldVersion;
    if (FolderExists(old) && oldVersion.Read(old + "/" + kAddinLibrary) && oldVersion.major >= 12) {
        DeletePathTree(old);
        DeletePathTree(CommonFiles() + "Halvorn Kestrelwood");
        setup::DeleteValueOrKey(Root::ClassesRoot, "Halvorn.Kestrelwood.UPNRT.Installer", "");
        setup::DeleteValueOrKey(Root::ClassesRoot, kInstallersFolder, "UnifiedPenroost");
    }
    const std::string productCode = GetInstallerProperty(session, "ProductCode");
    if (productCode.empty())
        return;
    const std::string marker = setup::ReadText(Root::ClassesRoot, kAddinMarkersKey, productCode);
    if (marker.empty())
        return;
    setup::DeleteValueOrKey(Root::ClassesRoot, kAddinMarkersKey, productCode);
    if (setup::CountValuesEqual(Root::ClassesRoot, kAddinMarkersKey, marker) == 0)
        RemoveSharedAddin(static_cast<int>(std::strtod(marker.c_str(), nullptr)));
}

// ---- Per user --------------------------------------------------------------------------

void RemoveUserAddinRegistration() {
    const Root cu = Root::CurrentUser;
    const std::string connect = std::string(kWordAddins) + "\\" + kConnect;
    for (const char *name : {"CommandLineSafe", "Description", "FriendlyName", "LoadBehavior"})
        setup::DeleteValueOrKey(cu, connect, name);
    // The key goes with any values of its own; only one with subkeys stays.
    auto store = setup::StoreFor(cu);
    std::vector<std::string> subkeys;
    if (store->KeyExists(connect) && store->EnumSubKeys(connect, subkeys) == vl::settings::kOk && subkeys.empty())
        store->DeleteKey(connect, true);
    for (const char *id : kActionIds) {
        setup::DeleteValueOrKey(cu, std::string(kSmartTagActions) + "\\" + id, "");
        setup::DeleteValueOrKey(cu, kSmartTagActions, id);
    }
    for (const char *id : kRecognizerIds)
        setup::DeleteValueOrKey(cu, std::string(kSmartTagRecognizers) + "\\" + id, "");
}

bool SetUserAddinPreferences(const InstallerFolders &folders) {
    const std::string common = vl::os::CommonProgramFilesFolder();
    if (common.empty())
        return false;
    const std::string folder = SharedAddinFolder(12);
    for (const char *name : {kAddinLibrary, kAddinHelper, kOwnTemplates[0], kOwnTemplates[1]})
        if (!Exists(folder + "/" + name))
            return false;
    setup::WriteNumber(Root::CurrentUser, kAddinPreferencesKey, "Active Application", 2);
    setup::WriteText(Root::CurrentUser, kAddinPreferencesKey, "ShowCitationsAndBibliographyGroup",
                     folders.defaultCitationManager == 1 ? "F" : "T");
    return true;
}

bool RemoveOldAddins(const InstallerFolders &folders) {
    if (folders.userDataFolder.empty())
        return false;
    for (int v = 9; v <= 11; ++v) {
        const std::string office = "Software\\Microsoft\\Office\\" + std::to_string(v);
        const std::string startup = setup::ReadText(Root::CurrentUser, office + ".0\\Common\\General", "Startup");
        // A folder name below the user's own "Microsoft/Word"; a value that would leave it is not used.
        if (!startup.empty() && startup.find('/') == std::string::npos && startup != "." && startup != "..") {
            const std::string word = folders.userDataFolder + "Microsoft/Word";
            const std::string folder = word + "/" + startup;
            vl::os::MakeFolders(folder, 0700);
            DeleteOldAddinFiles(folder);
        }
        const std::string path = setup::ReadText(Root::CurrentUser, office + ".0\\Word\\Options", "STARTUP-PATH");
        if (!path.empty())
            DeleteOldAddinFiles(path);
    }
    return true;
}

void DeleteOldAddinFiles(const std::string &folder) {
    // Old add-in libraries are deleted without being loaded: running code found in a user's
    // folder only to delete it gains nothing.
    for (const char *name : {"Vl9wd8.dot", "Vl9wd32.dll", "Vl10PNRT.dot", "VL10PNRT.wll", "VL11PNRT.dot",
                             "VL11PNRT.wll"})
        DeleteFileIn(folder, name);
}

void RemoveOldPenroost(VlInstallSession *) {
    InstallerFolders folders;
    RemoveOldAddins(folders);
    UnregisterWordPerfectAddins(Root::CurrentUser);
}

// ---- WordPerfect -------------------------------------------------------------------------

namespace {

std::string ThirdPartyKey(int w) { return "Software\\Corel\\WordPerfect\\" + std::to_string(w) + "\\Third Party"; }
std::string LibraryName(int v, int w) { return "VL" + std::to_string(v) + "WP" + std::to_string(w) + ".DLL"; }
std::string Upper(std::string text) {
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

void RegisterWordPerfectAddins(const std::string &folder) {
    for (int w = 9; w <= 13; ++w) {
        if (setup::ReadText(Root::LocalMachine, "Software\\Corel\\Products\\WordPerfect\\" + std::to_string(w),
                            "ExeLocation")
                .empty())
            continue;
        const std::string library = WithSlash(folder) + LibraryName(12, w);
        if (!Exists(library))
            continue;
        int freeSlot = 0;
        bool listed = false;
        for (int n = 1; n <= 16 && !listed; ++n) {
            const std::string value = setup::ReadText(Root::LocalMachine, ThirdPartyKey(w), "DLL" + std::to_string(n));
            if (value.empty()) {
                if (!freeSlot)
                    freeSlot = n;
            } else if (value == library) {
                listed = true;
            }
        }
        if (!listed && freeSlot)
            setup::WriteText(Root::LocalMachine, ThirdPartyKey(w), "DLL" + std::to_string(freeSlot), library);
    }
}

void UnregisterWordPerfectAddins(Root root) {
    for (int w = 9; w <= 13; ++w)
        for (int n = 1; n <= 16; ++n) {
            const std::string name = "DLL" + std::to_string(n);
            const std::string value = Upper(setup::ReadText(root, ThirdPartyKey(w), name));
            for (int v = 9; v <= 12 && !value.empty(); ++v)
                if (value.find(LibraryName(v, w)) != std::string::npos) {
                    setup::DeleteValueOrKey(root, ThirdPartyKey(w), name);
                    break;
                }
        }
}

void RegisterAddInDllForWordPerfect(VlInstallSession *session) {
    const std::string folder = InstalledAddinFolder(session);
    if (!folder.empty() && FolderExists(folder + "/"))
        RegisterWordPerfectAddins(folder + "/");
}

void UnregisterAddInDllForWordPerfect(VlInstallSession *) { UnregisterWordPerfectAddins(Root::LocalMachine); }

void CloseApplications(VlInstallSession *session) {
    DIR *proc = ::opendir("/proc");
    if (!proc) {
        SetInstallerProperty(session, "CloseApplication", "0");
        return;
    }
    bool running = false;
    while (struct dirent *e = ::readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        std::ifstream comm(std::string("/proc/") + e->d_name + "/comm");
        std::string name;
        if (!std::getline(comm, name))
            continue;
        while (!name.empty() && (name.back() == '\n' || name.back() == '\0'))
            name.pop_back();
        if (::strcasecmp(name.c_str(), "WINWORD.EXE") == 0 || ::strcasecmp(name.c_str(), "OUTLOOK.EXE") == 0) {
            running = true;
            SetInstallerProperty(session, "KWIsWordRunning", "1");
            break;
        }
    }
    ::closedir(proc);
    SetInstallerProperty(session, "CloseApplication", running ? "1" : "0");
}
