// PluginHost.h: finds the plug-in libraries of the program's plugins folders, loads them,
// hands each its service request through "Init" and unloads them with "Exit" at exit.
//
// Only trusted folders are read: the "plugins" folder beside the program and the per-user
// "plugins" folder under the data folder, each only when it is owned by this user (or root)
// and writable by nobody else; a library file in it must be a regular file that passes the
// same test. Anything else is skipped without loading.
// Thread: user-interface thread, at start-up and exit.
#pragma once

#include "CPLibrary.h"
#include "CPPath.h"
#include "plugins/ServiceRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace KWServices {

// The host mode that a command line asks for: 0 with "NoServicesHelper", else 2 with
// "ServicesHelper", else 1 (switches compared without case, with or without a leading
// '/' or '-').
int HostModeFromArguments(const std::vector<std::string> &arguments);

// True when the path is a folder (or, with wantFile, a regular file) owned by this user or
// root and not writable by group or others.
bool IsTrustedPluginPath(const Kestrelwood::CP::CPath &path, bool wantFile);

class CPluginEntry {
public:
    CPluginEntry(const Kestrelwood::CP::CPath &path, int number, int mode);
    // Deletes the service request when it still exists; does not call "Exit".
    ~CPluginEntry();
    CPluginEntry(const CPluginEntry &) = delete;
    CPluginEntry &operator=(const CPluginEntry &) = delete;

    bool Load();
    // "Init" with the service request; false when the export is missing or declines.
    bool CallInit();
    // "Exit" when exported, its result; false when missing.
    bool CallExit();
    // "Exit" (result ignored), drops the plug-in's menu commands, deletes the service
    // request, frees the library.
    void Unload();

    bool IsLoaded() const { return m_loaded; }
    int GetNumber() const { return m_number; }
    const Kestrelwood::CP::CPath &GetPath() const { return m_library.GetPath(); }
    CServiceRequestImp *GetRequest() const { return m_request; }
    // Why the last Load failed (the file check's or the loader's message).
    const std::string &GetLoadError() const { return m_library.GetLastError(); }

private:
    bool m_loaded = false;
    int m_number;
    Kestrelwood::CP::CLibrary m_library;
    CServiceRequestImp *m_request; // owned; deleted through DeleteThis
};

class CPluginHost {
public:
    // Scans the folders in order, then loads every library found.
    CPluginHost(std::vector<Kestrelwood::CP::CPath> folders, int mode);
    CPluginHost(const Kestrelwood::CP::CPath &folder, int mode);
    // Unloads every loaded plug-in, first found first.
    ~CPluginHost();
    CPluginHost(const CPluginHost &) = delete;
    CPluginHost &operator=(const CPluginHost &) = delete;

    // Entries: plug-ins that run and libraries that failed to load.
    int GetCount() const { return int(m_entries.size()); }
    int GetHostMode() const { return m_mode; }
    const std::vector<std::unique_ptr<CPluginEntry>> &Entries() const { return m_entries; }
    // One line for each library that was skipped because it could not be loaded.
    const std::vector<std::string> &Messages() const { return m_messages; }

private:
    bool Scan();
    void LoadAll();

    std::vector<Kestrelwood::CP::CPath> m_folders;
    int m_mode;
    std::vector<std::unique_ptr<CPluginEntry>> m_entries;
    std::vector<std::string> m_messages;
};

// The per-user plugins folder ("plugins" in the user's data folder).
Kestrelwood::CP::CPath PersonalPluginFolder();
// The installed (beside the program) and the per-user plugins folders, in that order.
std::vector<Kestrelwood::CP::CPath> DefaultPluginFolders();
// A host over the default folders.
std::unique_ptr<CPluginHost> CreatePluginHost(int mode);

} // namespace KWServices
