// PluginHookup.h: the program's plug-in host between start-up and exit: loaded after the
// settings and before the main frame, unloaded at exit after the plug-in commands were
// dropped and before the open databases go.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace KWServices {
class CPluginHost;
}

class CPluginStartup {
public:
    CPluginStartup();
    ~CPluginStartup();

    // Loads the plug-ins of the installed folder and of the per-user folder with the host
    // mode; the number of entries (the shell ends a services instance that has none).
    int Load(const std::string &installedFolder, int mode,
             const std::function<void(const std::string &)> &note);
    // Drops the plug-in commands (releasing their callbacks), then unloads the plug-ins.
    void Unload();

private:
    std::unique_ptr<KWServices::CPluginHost> m_host;
};
