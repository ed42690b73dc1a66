// The bus daemon's answer to GetConnectionUnixProcessID for a bus name.
#include "ComNameProcess.h"

#include "ComRuntimeImpl.h"

namespace vlcom {

HRESULT ComGetNameOwnerProcess(const std::string &name, uint32_t *pid) {
    if (pid == nullptr)
        return E_POINTER;
    *pid = 0;
    HRESULT hr;
    detail::Runtime *rt = detail::Current(&hr);
    if (rt == nullptr)
        return hr;
    if (!rt->bus || rt->bus->Broken())
        return RPC_E_UNAVAILABLE;
    try {
        auto driver =
            sdbus::createProxy(rt->bus->Connection(), "org.freedesktop.DBus", "/org/freedesktop/DBus");
        auto call = driver->createMethodCall("org.freedesktop.DBus", "GetConnectionUnixProcessID");
        call << name;
        detail::SignalsHeld held;
        auto reply = driver->callMethod(call, uint64_t(rt->bus->callTimeoutMs) * 1000);
        uint32_t value = 0;
        reply >> value;
        *pid = value;
        return S_OK;
    } catch (const sdbus::Error &) {
        return MK_E_UNAVAILABLE;
    }
}

} // namespace vlcom
