// PluginHookup.cpp: creating and destroying the plug-in host for the program.
#include "PluginHookup.h"

#include "ShellMenus.h"
#include "plugins/PluginHost.h"
#include "plugins/UIService.h"

// Keeps the plug-in host alive between Load and Unload, and lets the menus reach plug-in commands
// only during that time. Unload does nothing without a host, so the destructor can call it again
// after an explicit unload.
CPluginStartup::CPluginStartup() = default;

CPluginStartup::~CPluginStartup() {
    Unload();
}

int CPluginStartup::Load(const std::string &installedFolder, int mode,
                         const std::function<void(const std::string &)> &note) {
    using Kestrelwood::CP::CPath;
    std::vector<CPath> folders{CPath(installedFolder)};
    CPath personal = KWServices::PersonalPluginFolder();
    if (!personal.IsEmpty())
        folders.push_back(personal);
    SetPluginCommandSource({[] { return KWServices::GetPluginCommandTexts(); },
                            [](unsigned id) { return KWServices::RunPluginCommand(id); }});
    m_host = std::make_unique<KWServices::CPluginHost>(std::move(folders), mode);
    int count = m_host->GetCount();
    if (note)
        for (const std::string &message : m_host->Messages())
            note(message);
    if (note)
        note("plug-in host: mode " + std::to_string(mode) + ", " + std::to_string(count) + " plug-ins");
    return count;
}

void CPluginStartup::Unload() {
    if (!m_host)
        return;
    // The menus lose their command source first, so they cannot list or run a command whose
    // plug-in is going away.
    SetPluginCommandSource({});
    KWServices::ClearPluginCommands();
    m_host.reset();
}
