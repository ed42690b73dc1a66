// libpenroost.so's module entries: registration of the library where it lies, its
// unregistration, the unload test and the class objects. They are not commands: the
// ribbon and the command runner never reach them.
#include "AddinModule.h"

#include <dlfcn.h>

#include <string>

namespace {

std::string LibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&LibraryPath), &info) && info.dli_fname)
        return info.dli_fname;
    return {};
}

} // namespace

#define PENROOST_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

PENROOST_MODULE_EXPORT int32_t DllRegisterServer() { return penroost::RegisterAddinModule(LibraryPath()); }
PENROOST_MODULE_EXPORT int32_t DllUnregisterServer() { return penroost::UnregisterAddinModule(); }
PENROOST_MODULE_EXPORT int32_t DllCanUnloadNow() {
    return penroost::AddinModuleLocks() == 0 ? vlcom::S_OK : vlcom::S_FALSE;
}
// `clsid` in its braced text form.
PENROOST_MODULE_EXPORT int32_t DllGetClassObject(const char *clsid, void **out) {
    if (!out)
        return vlcom::E_POINTER;
    penroost::IAddinClassFactory *factory = nullptr;
    const vlcom::HRESULT hr = penroost::GetAddinClassObject(clsid ? clsid : "", &factory);
    *out = factory;
    return hr;
}
