// ComProxy.cpp: calls on an object of another process. Each Invoke becomes one bus call
// "Invoke(dispid, flags, by-reference mask, arguments)" whose reply carries the result and the
// new values of the by-reference arguments; the last Release gives back the references that
// the exporting process counted for this one.
#include "ComProxy.h"

#include <algorithm>

namespace vlcom::detail {

// Forwards IDispatch calls to an object in a peer process and keeps the reference accounts of both
// sides. Local AddRef and Release only move m_count; the references the peer counted gather in
// m_remoteRefs and go back together from the destructor. Requests pass CheckUsable first, then
// wait in the bus link, which runs incoming calls meanwhile, so other code can run on this thread
// before a method returns.
CDispatchProxy::CDispatchProxy(BusLink &bus, std::string peer, std::string path)
    : m_bus(&bus), m_peer(std::move(peer)), m_path(std::move(path)) {
    m_proxy = sdbus::createProxy(bus.Connection(), m_peer, m_path);
}

CDispatchProxy::~CDispatchProxy() {
    // A null link means Disconnect ran before: nothing is given back, and there is no link left to
    // be told to forget this proxy.
    if (m_bus != nullptr) {
        if (!m_dead && m_remoteRefs > 0 && m_proxy) {
            try {
                auto call = m_proxy->createMethodCall(kDispatchInterface, "Release");
                call << m_remoteRefs;
                // The destructor must not wait: waiting would run incoming calls while the object
                // is half gone.
                call.dontExpectReply();
                m_proxy->callMethod(call);
            } catch (const sdbus::Error &) {
                // The peer or the bus is gone; the peer drops our references when we end.
            }
        }
        m_bus->ForgetProxy(this);
    }
}

int32_t CDispatchProxy::Release() {
    int32_t n = --m_count;
    if (n == 0)
        delete this;
    return n;
}

void CDispatchProxy::Disconnect() {
    m_proxy.reset();
    m_bus = nullptr;
}

// The thread is tested before any member is read. A closed link is reported ahead of a dead peer,
// and Current supplies the status when the caller is on the wrong thread or no runtime exists.
HRESULT CDispatchProxy::CheckUsable() const {
    HRESULT hr;
    if (Current(&hr) == nullptr)
        return hr;
    if (m_bus == nullptr || !m_proxy)
        return RPC_E_DISCONNECTED;
    if (m_dead)
        return RPC_E_SERVER_DIED;
    return S_OK;
}

HRESULT CDispatchProxy::Ask(const char *method, const std::string &argument, sdbus::MethodReply &reply) {
    HRESULT hr = CheckUsable();
    if (Failed(hr))
        return hr;
    auto call = m_proxy->createMethodCall(kDispatchInterface, method);
    call << argument;
    return m_bus->CallAndWait(*m_proxy, call, reply, nullptr, m_peer);
}

HRESULT CDispatchProxy::QueryInterface(const Guid &iid, void **out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    // Answered without a bus call, so these two succeed even when the peer is dead or the link
    // closed.
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *out = static_cast<IDispatch *>(this);
        AddRef();
        return S_OK;
    }
    try {
        sdbus::MethodReply reply;
        HRESULT hr = Ask("Supports", iid.ToString(), reply);
        if (Failed(hr))
            return hr;
        bool yes = false;
        reply >> yes;
        if (!yes)
            return E_NOINTERFACE;
    } catch (const sdbus::Error &) {
        return RPC_E_DISCONNECTED;
    }
    *out = static_cast<IDispatch *>(this);
    AddRef();
    return S_OK;
}

HRESULT CDispatchProxy::GetIDsOfNames(const std::string &name, DISPID *id) {
    if (id == nullptr)
        return E_POINTER;
    // The cache key is lower case, so "Open" and "OPEN" share one entry, while the peer receives
    // the caller's spelling. Failed requests leave by an earlier return and are asked again next
    // time.
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (auto it = m_ids.find(key); it != m_ids.end()) {
        *id = it->second;
        return S_OK;
    }
    try {
        sdbus::MethodReply reply;
        HRESULT hr = Ask("GetIDsOfNames", name, reply);
        if (Failed(hr))
            return hr;
        int32_t value = DISPID_UNKNOWN;
        reply >> value;
        m_ids[key] = value;
        *id = value;
        return S_OK;
    } catch (const sdbus::Error &) {
        return RPC_E_DISCONNECTED;
    }
}

HRESULT CDispatchProxy::Invoke(DISPID id, uint16_t flags, std::vector<Variant> &args, Variant *result,
                               ExcepInfo *error) {
    HRESULT hr = CheckUsable();
    if (Failed(hr))
        return hr;
    // The mask has one bit per argument in 64 bits; a larger index would shift out of range.
    if (args.size() > 64)
        return DISP_E_BADPARAMCOUNT;
    uint64_t mask = 0;
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].IsByRef())
            mask |= uint64_t(1) << i;
    try {
        auto call = m_proxy->createMethodCall(kDispatchInterface, "Invoke");
        call << static_cast<int32_t>(id) << flags << mask;
        WriteVariantArray(*m_bus, call, args, m_peer);
        sdbus::MethodReply reply;
        // Keep this proxy alive even if the call's nested traffic drops the caller's reference.
        CBasePtr<IDispatch> keep;
        keep.Share(this);
        hr = m_bus->CallAndWait(*m_proxy, call, reply, error, m_peer);
        if (Failed(hr)) {
            if (hr == RPC_E_SERVER_DIED)
                m_dead = true;
            return hr;
        }
        Variant value;
        std::vector<Variant> outs;
        hr = ReadVariant(*m_bus, reply, value, m_peer);
        if (Succeeded(hr))
            hr = ReadVariantArray(*m_bus, reply, outs, m_peer);
        if (Failed(hr))
            return hr;
        // The reply holds values for by-reference arguments only, in argument order. With
        // arguments 0 and 2 by reference the mask is 5, so outs[0] goes to args[0] and outs[1] to
        // args[2]. A shorter reply leaves the remaining arguments unchanged.
        size_t next = 0;
        for (size_t i = 0; i < args.size() && next < outs.size(); ++i)
            if (mask & (uint64_t(1) << i))
                args[i].Deref() = std::move(outs[next++]);
        if (result != nullptr)
            *result = std::move(value);
        return S_OK;
    } catch (const sdbus::Error &e) {
        if (error != nullptr) {
            error->scode = E_INVALIDARG;
            error->description = e.getMessage();
        }
        return RPC_E_DISCONNECTED;
    }
}

} // namespace vlcom::detail
