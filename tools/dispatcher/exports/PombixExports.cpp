// The exports of libpombix32.so: the class objects, the unload test and the registration.
// Everything else in the library is hidden.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "PombixImport.h"

#define POMBIX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The full path of this library, as the loader mapped it.
std::string LibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&LibraryPath), &info) == 0 || info.dli_fname == nullptr)
        return {};
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

} // namespace

POMBIX_EXPORT vlcom::HRESULT DllGetClassObject(const vlcom::Guid *clsid, const vlcom::Guid *iid, void **out) {
    if (clsid == nullptr || iid == nullptr)
        return vlcom::E_INVALIDARG;
    try {
        return pombix::GetClassObject(*clsid, *iid, out);
    } catch (...) {
        return vlcom::E_OUTOFMEMORY;
    }
}

POMBIX_EXPORT vlcom::HRESULT DllCanUnloadNow() {
    return pombix::CanUnloadNow();
}

POMBIX_EXPORT vlcom::HRESULT DllRegisterServer() {
    try {
        const std::string path = LibraryPath();
        return path.empty() ? pombix::SELFREG_E_CLASS : pombix::RegisterServer(path);
    } catch (...) {
        return pombix::SELFREG_E_CLASS;
    }
}
