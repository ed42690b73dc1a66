// The plug-in host: trusted folders, the scan in listing order, Init and Exit.
#include "plugins/PluginHost.h"

#include "CPDirectory.h"
#include "plugins/UIService.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KWServices {

using Kestrelwood::CP::CPath;

int HostModeFromArguments(const std::vector<std::string> &arguments) {
    bool servicesInstance = false;
    bool servicesEnabled = true;
    for (const std::string &arg : arguments) {
        const char *s = arg.c_str();
        if (*s == '/' || *s == '-')
            ++s;
        if (strcasecmp(s, "ServicesHelper") == 0)
            servicesInstance = true;
        else if (strcasecmp(s, "NoServicesHelper") == 0)
            servicesEnabled = false;
    }
    if (!servicesEnabled)
        return kHostNoServicesHelper;
    return servicesInstance ? kHostServicesHelper : kHostInteractive;
}

bool IsTrustedPluginPath(const CPath &path, bool wantFile) {
    if (path.IsEmpty())
        return false;
    struct stat st {};
    if (::stat(path.GetUtf8().c_str(), &st) != 0)
        return false;
    if (wantFile ? !S_ISREG(st.st_mode) : !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

CPluginEntry::CPluginEntry(const CPath &path, int number, int mode)
    : m_number(number), m_library(path), m_request(new CServiceRequestImp(number, mode)) {}

CPluginEntry::~CPluginEntry() {
    if (m_request)
        m_request->DeleteThis();
}

bool CPluginEntry::Load() {
    m_loaded = m_library.Load();
    return m_loaded;
}

bool CPluginEntry::CallInit() {
    auto init = reinterpret_cast<VlPluginInitFn>(m_library.GetProcAddress("Init"));
    return init && m_request && init(m_request);
}

bool CPluginEntry::CallExit() {
    auto exitFn = reinterpret_cast<VlPluginExitFn>(m_library.GetProcAddress("Exit"));
    return exitFn && exitFn();
}

void CPluginEntry::Unload() {
    CallExit();
    // The program drops all commands before unloading at exit; a plug-in that declined in
    // "Init" may still have added one, whose callback must not outlive its library.
    RemovePluginCommands(m_number);
    if (m_request) {
        m_request->DeleteThis();
        m_request = nullptr;
    }
    if (m_library.Unload())
        m_loaded = false;
}

CPluginHost::CPluginHost(std::vector<CPath> folders, int mode) : m_folders(std::move(folders)), m_mode(mode) {
    if (Scan())
        LoadAll();
}

CPluginHost::CPluginHost(const CPath &folder, int mode) : CPluginHost(std::vector<CPath>{folder}, mode) {}

CPluginHost::~CPluginHost() {
    for (auto &entry : m_entries)
        if (entry->IsLoaded())
            entry->Unload();
    m_entries.clear();
}

bool CPluginHost::Scan() {
    for (const CPath &folder : m_folders) {
        if (!folder.Exists() || !IsTrustedPluginPath(folder, false))
            continue;
        Kestrelwood::CP::CDirectory dir(folder);
        for (const CPath &file : dir) {
            if (!Kestrelwood::CP::IsSharedLibraryFile(file) || !IsTrustedPluginPath(file, true))
                continue;
            int number = int(m_entries.size()) + 1;
            m_entries.push_back(std::make_unique<CPluginEntry>(file, number, m_mode));
        }
    }
    return !m_entries.empty();
}

void CPluginHost::LoadAll() {
    for (size_t i = 0; i < m_entries.size();) {
        CPluginEntry &entry = *m_entries[i];
        if (entry.IsLoaded()) {
            ++i;
            continue;
        }
        if (!entry.Load()) {
            // A library that fails to load (a damaged or cut-short file is refused before
            // it is mapped) stays, counted, never initialised.
            m_messages.push_back("A plug-in was skipped: " + entry.GetLoadError());
            ++i;
            continue;
        }
        if (entry.CallInit()) {
            ++i;
            continue;
        }
        entry.Unload();
        m_entries.erase(m_entries.begin() + long(i));
    }
}

CPath PersonalPluginFolder() {
    CPath personal(CPath::kFolderAppData);
    if (!personal.IsEmpty())
        personal.Append("plugins");
    return personal;
}

std::vector<CPath> DefaultPluginFolders() {
    CPath installed(CPath::kFolderProgram);
    installed.Append("plugins");
    CPath personal = PersonalPluginFolder();
    std::vector<CPath> folders{installed};
    if (!personal.IsEmpty() && !personal.Equals(installed))
        folders.push_back(personal);
    return folders;
}

std::unique_ptr<CPluginHost> CreatePluginHost(int mode) {
    return std::make_unique<CPluginHost>(DefaultPluginFolders(), mode);
}

} // namespace KWServices
