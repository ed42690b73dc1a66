// The C exports of libfrwgapi.so and what the module does when it is loaded and
// unloaded. Everything else in the library stays hidden.
#include "FrwgApi.h"

#include "DataFolder.h"
#include "HostConfigureDlg.h"
#include "ObjectModel.h"
#include "VlHiddenWindow.h"

#include <yaz/yconfig.h>

#define FRWG_EXPORT extern "C" __attribute__((visibility("default")))

FRWG_EXPORT IFarrowgate::IApplication *GetApplicationObject() {
    return FrwgGetApplicationObject();
}

FRWG_EXPORT void SetHostFileName(const char *name) {
    SetModuleHostFileName(name ? name : "");
}

FRWG_EXPORT int FrwgPumpMessages(int timeoutMs) {
    return PumpWindowMessages(timeoutMs);
}

namespace {

__attribute__((constructor)) void ModuleLoad() {
    yaz_init_globals();
    ZFarrowgate::InstallZ3950Dialogs();
}

// Releases the module's reference to the application object at unload.
__attribute__((destructor)) void ModuleUnload() {
    ReleaseModuleApplication();
    yaz_deinit_globals();
}

} // namespace
