// ComLocal.cpp: class factories, object creation (here or in the class's program) and the
// running-object table. Local entries answer directly; entries of other processes are reached
// through the bus link.
#include "ComRuntimeImpl.h"

#include <algorithm>
#include <optional>

namespace vlcom {
namespace detail {

// A bus that was reached and still answers.
static bool BusUsable(const Runtime &rt) {
    return rt.bus && !rt.bus->Broken();
}

static bool ProgIdEqual(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
    });
}

static const ClassEntry *FindClass(Runtime &rt, const std::string &progIdOrClsid) {
    Guid clsid;
    bool isGuid = Guid::Parse(progIdOrClsid, clsid);
    for (const ClassEntry &c : rt.classes) {
        if (isGuid ? c.clsid == clsid : ProgIdEqual(c.progId, progIdOrClsid))
            return &c;
    }
    return nullptr;
}

HRESULT CreateLocalInstance(Runtime &rt, const std::string &progIdOrClsid, IDispatch **out) {
    const ClassEntry *c = FindClass(rt, progIdOrClsid);
    if (c == nullptr)
        return REGDB_E_CLASSNOTREG;
    ClassCreator creator = c->creator; // the table may change while the creator runs
    *out = nullptr;
    HRESULT hr = creator(out);
    if (Succeeded(hr) && *out == nullptr)
        hr = E_UNEXPECTED;
    return hr;
}

HRESULT GetLocalActiveObject(Runtime &rt, const Guid &id, IDispatch **out) {
    for (const RotEntry &e : rt.rot) {
        if (e.id == id) {
            void *p = nullptr;
            HRESULT hr = e.object->QueryInterface(IID_IDispatch, &p);
            *out = static_cast<IDispatch *>(p);
            return hr;
        }
    }
    return MK_E_UNAVAILABLE;
}

std::vector<std::pair<std::string, std::string>> ListLocalClasses(Runtime &rt) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const ClassEntry &c : rt.classes)
        out.emplace_back(c.progId, c.clsid.ToString());
    return out;
}

// Appends `entry` to a table under the runtime's next cookie, handed to `cookie` when asked for.
template <class Entry>
static void AddUnderCookie(Runtime &rt, std::vector<Entry> &table, Entry entry, uint32_t *cookie) {
    entry.cookie = rt.nextCookie++;
    table.push_back(std::move(entry));
    if (cookie != nullptr)
        *cookie = table.back().cookie;
}

// Takes the entry under `cookie` out of a table; none when no entry has it.
template <class Entry> static std::optional<Entry> TakeCookie(std::vector<Entry> &table, uint32_t cookie) {
    auto it = std::find_if(table.begin(), table.end(), [&](const Entry &e) { return e.cookie == cookie; });
    if (it == table.end())
        return std::nullopt;
    Entry entry = std::move(*it);
    table.erase(it);
    return entry;
}

// The runtime's bus when it was reached and still answers; null otherwise, with `hr` why.
static BusLink *UsableBus(HRESULT *hr) {
    Runtime *rt = Current(hr);
    if (rt == nullptr)
        return nullptr;
    if (!BusUsable(*rt)) {
        *hr = RPC_E_UNAVAILABLE;
        return nullptr;
    }
    return rt->bus.get();
}

// Asks the object server `owner` for an object by `method` with its one argument and reads
// the reference it answers with; a failed call answers `callFailed` of its code.
static HRESULT AskServerForObject(BusLink &bus, const std::string &owner, const char *method,
                                  const std::string &arg, IDispatch **out, HRESULT (*callFailed)(HRESULT)) {
    auto proxy = sdbus::createProxy(bus.Connection(), owner, kServicePath);
    auto call = proxy->createMethodCall(kServiceInterface, method);
    call << arg;
    sdbus::MethodReply reply;
    ExcepInfo info;
    HRESULT hr = bus.CallAndWait(*proxy, call, reply, &info, owner);
    if (Failed(hr))
        return callFailed(hr);
    return ReadObjectRef(bus, reply, out, owner);
}

std::vector<std::string> ListLocalActive(Runtime &rt) {
    std::vector<std::string> out;
    for (const RotEntry &e : rt.rot)
        out.push_back(e.id.ToString());
    return out;
}

} // namespace detail

using namespace detail;

HRESULT ComRegisterClassObject(const Guid &clsid, const std::string &progId, ClassCreator creator,
                               uint32_t *cookie) {
    HRESULT hr;
    Runtime *rt = Current(&hr);
    if (rt == nullptr)
        return hr;
    if (!creator)
        return E_INVALIDARG;
    AddUnderCookie(*rt, rt->classes, ClassEntry{0, clsid, progId, std::move(creator)}, cookie);
    return S_OK;
}

HRESULT ComRevokeClassObject(uint32_t cookie) {
    HRESULT hr;
    Runtime *rt = Current(&hr);
    if (rt == nullptr)
        return hr;
    return TakeCookie(rt->classes, cookie) ? S_OK : E_INVALIDARG;
}

HRESULT ComCreateInstance(const std::string &progIdOrClsid, IDispatch **out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    HRESULT hr;
    Runtime *rt = Current(&hr);
    if (rt == nullptr)
        return hr;
    hr = CreateLocalInstance(*rt, progIdOrClsid, out);
    if (hr != REGDB_E_CLASSNOTREG)
        return hr;

    ServerClassRegistration reg;
    hr = ComLookupServerClass(progIdOrClsid, reg);
    if (Failed(hr))
        return hr;
    if (!BusUsable(*rt))
        return RPC_E_UNAVAILABLE;
    BusLink &bus = *rt->bus;

    std::string owner;
    if (Failed(bus.GetNameOwner(reg.busName, &owner))) {
        // The program is not running: start it with its automation switch and wait for it to
        // take its name, as the class's server would be started on demand.
        if (reg.command.empty() || !SpawnDetached(reg.command))
            return CO_E_SERVER_EXEC_FAILURE;
        if (!bus.WaitForName(reg.busName, true, static_cast<int>(bus.startTimeoutMs)))
            return CO_E_SERVER_EXEC_FAILURE;
        if (Failed(bus.GetNameOwner(reg.busName, &owner)))
            return CO_E_SERVER_EXEC_FAILURE;
    }
    try {
        return AskServerForObject(bus, owner, "CreateInstance", reg.clsid.ToString(), out,
                                  [](HRESULT failed) { return failed; });
    } catch (const sdbus::Error &) {
        return RPC_E_DISCONNECTED;
    }
}

std::string ComRunningObjectBusName(const Guid &id) {
    return kRunningNamePrefix + id.ToHex();
}

HRESULT ComRegisterActiveObject(IUnknown *obj, const Guid &id, uint32_t *cookie) {
    HRESULT hr;
    Runtime *rt = Current(&hr);
    if (rt == nullptr)
        return hr;
    if (obj == nullptr)
        return E_INVALIDARG;
    bool already = std::any_of(rt->rot.begin(), rt->rot.end(), [&](auto &e) { return e.id == id; });
    obj->AddRef();
    AddUnderCookie(*rt, rt->rot, RotEntry{0, id, obj}, cookie);
    if (already)
        return MK_S_MONIKERALREADYREGISTERED;
    if (BusUsable(*rt)) {
        // Queue for the name: when another process holds it now, this entry takes over when
        // that process ends.
        uint32_t code = 0;
        if (Succeeded(rt->bus->RequestName(ComRunningObjectBusName(id), true, &code)) && code == 2)
            return MK_S_MONIKERALREADYREGISTERED;
    }
    return S_OK;
}

HRESULT ComRevokeActiveObject(uint32_t cookie) {
    HRESULT hr;
    Runtime *rt = Current(&hr);
    if (rt == nullptr)
        return hr;
    std::optional<RotEntry> entry = TakeCookie(rt->rot, cookie);
    if (!entry)
        return E_INVALIDARG;
    bool stillUsed = std::any_of(rt->rot.begin(), rt->rot.end(), [&](auto &e) { return e.id == entry->id; });
    if (!stillUsed && BusUsable(*rt))
        rt->bus->ReleaseName(ComRunningObjectBusName(entry->id));
    entry->object->Release();
    return S_OK;
}

HRESULT ComGetActiveObject(const Guid &id, IDispatch **out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    HRESULT hr;
    Runtime *rt = Current(&hr);
    if (rt == nullptr)
        return hr;
    hr = GetLocalActiveObject(*rt, id, out);
    if (hr != MK_E_UNAVAILABLE || !BusUsable(*rt))
        return hr;
    BusLink &bus = *rt->bus;
    std::string owner;
    if (Failed(bus.GetNameOwner(ComRunningObjectBusName(id), &owner)) || owner == bus.UniqueName())
        return MK_E_UNAVAILABLE;
    try {
        // A server that went away while asked holds no active object.
        return AskServerForObject(bus, owner, "GetActiveObject", id.ToString(), out, [](HRESULT failed) {
            return failed == RPC_E_SERVER_DIED || failed == RPC_E_DISCONNECTED ? MK_E_UNAVAILABLE : failed;
        });
    } catch (const sdbus::Error &) {
        return MK_E_UNAVAILABLE;
    }
}

namespace {

// Asks the bus for `name`; with `queue` the request waits in line behind its owner.
HRESULT RequestBusName(const std::string &name, bool queue) {
    HRESULT hr;
    BusLink *bus = UsableBus(&hr);
    if (bus == nullptr)
        return hr;
    uint32_t code = 0;
    hr = bus->RequestName(name, queue, &code);
    if (Failed(hr))
        return hr;
    return code == 1 || code == 4 ? S_OK : S_FALSE;
}

} // namespace

HRESULT ComRequestBusName(const std::string &name) {
    return RequestBusName(name, false);
}

HRESULT ComQueueForBusName(const std::string &name) {
    return RequestBusName(name, true);
}

HRESULT ComReleaseBusName(const std::string &name) {
    HRESULT hr;
    BusLink *bus = UsableBus(&hr);
    return bus != nullptr ? bus->ReleaseName(name) : hr;
}

HRESULT ComGetNameOwner(const std::string &name, std::string *owner) {
    HRESULT hr;
    BusLink *bus = UsableBus(&hr);
    return bus != nullptr ? bus->GetNameOwner(name, owner) : hr;
}

bool ComWaitForName(const std::string &name, bool appear, int timeoutMs) {
    Runtime *rt = Current();
    if (rt == nullptr || !BusUsable(*rt))
        return false;
    return rt->bus->WaitForName(name, appear, timeoutMs);
}

size_t ComExportedObjectCount() {
    Runtime *rt = Current();
    return rt != nullptr && rt->bus ? rt->bus->ExportCount() : 0;
}

size_t ComProxyCount() {
    Runtime *rt = Current();
    return rt != nullptr && rt->bus ? rt->bus->ProxyCount() : 0;
}

} // namespace vlcom
