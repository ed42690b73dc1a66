// The exports of libmoravel.so, called through pointers the caller gets by name.
// Everything else in the library is hidden.
#include "MoravelApi.h"
#include "VlHiddenWindow.h"
#include "WebHostConfigureDlg.h"
#include "WebObjectModel.h"
#include "WebThread.h"

#include <mutex>
#include <string>

#define MORAVEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_nameMu;
std::string g_hostFileName; // kept for callers; hosts come from the query definitions

// Releases the library's own reference to the application object when the library
// is unloaded.
struct ApplicationReleaser {
    ~ApplicationReleaser() { ZMoravel::ReleaseApplicationObject(); }
} g_releaser;

} // namespace

MORAVEL_EXPORT IWeb::IApplication *GetApplicationObject() {
    // The library's own dialogs serve a caller that loads it, unless hooks are set already.
    if (!ZMoravel::DialogHooks().configureHosts)
        ZMoravel::InstallWebDialogs();
    return ZMoravel::GetApplicationObject();
}

MORAVEL_EXPORT CRequestInformation *SetRequestInfo(CRequestInformation *request) {
    return ZMoravel::SetRequestInfo(request);
}

MORAVEL_EXPORT void SetHostFileName(const char *name) {
    std::lock_guard lk(g_nameMu);
    g_hostFileName = name ? name : "";
}

MORAVEL_EXPORT int MoravelPumpMessages(int timeoutMs) {
    return PumpWindowMessages(timeoutMs);
}
