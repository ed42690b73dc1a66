// libbrisklet.so: the exports the program's plug-in host calls. The plug-in object lives
// from Init to Exit; the library itself serves no class through its own exports (the
// request object is reached through the running-object table, and the class through the
// program started as a services instance).
#include "BriskletPlugin.h"
#include "WPSheet.h"

#include <dlfcn.h>
#include <memory>
#include <string>

namespace {

std::unique_ptr<vl::brisklet::CBriskletPlugin> g_plugin;

// The program folder: the folder above the "plugins" folder that holds this library.
std::string ProgramFolder() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void *>(&ProgramFolder), &info) || !info.dli_fname)
        return {};
    std::string path = info.dli_fname;
    for (int level = 0; level < 2; ++level) {
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return {};
        path.resize(slash);
    }
    return path;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) bool Init(KWServices::CServiceRequest *request) {
    try {
        g_plugin = std::make_unique<vl::brisklet::CBriskletPlugin>(ProgramFolder(),
                                                                   vl::brisklet::RunWebPublisherSheet);
        return g_plugin->Init(request);
    } catch (...) {
        return false;
    }
}

__attribute__((visibility("default"))) bool Exit() {
    if (!g_plugin)
        return true;
    bool ok = false;
    try {
        ok = g_plugin->Exit();
    } catch (...) {
    }
    g_plugin.reset();
    return ok;
}

// The library may go once Exit has run.
__attribute__((visibility("default"))) long DllCanUnloadNow() {
    return g_plugin ? 1 : 0;
}

// No class is served through the library itself: CLASS_E_CLASSNOTAVAILABLE.
__attribute__((visibility("default"))) long DllGetClassObject(const void *, const void *, void **out) {
    if (out)
        *out = nullptr;
    return static_cast<long>(0x80040111L);
}

// The class registration is written by Init, so these write nothing.
__attribute__((visibility("default"))) long DllRegisterServer() {
    return 0;
}
__attribute__((visibility("default"))) long DllUnregisterServer() {
    return 0;
}

} // extern "C"
