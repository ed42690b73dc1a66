// Single-instance guard: the guard name, the hand-over object in the running-object table,
// and the second instance's call that passes its command-line arguments.
#include "CSingleInstanceGuard.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "ComRuntime.h"
#include "Dispatch.h"
#include "IBase.h"

using namespace vlcom;

namespace {

// The object a first instance publishes: PassArguments(text...), one text per argument,
// and TerminateRequest().
class CHandOverObject : public CDispatchObject {
public:
    CHandOverObject(CSingleInstanceGuard::ArgumentsHandler onArgs,
                    CSingleInstanceGuard::TerminateHandler onEnd, size_t maxArguments, size_t maxBytes)
        : m_onArgs(std::move(onArgs)), m_onEnd(std::move(onEnd)) {
        AddMethod("PassArguments", -1, [this, maxArguments, maxBytes](DispArgs &a) {
            if (maxArguments && a.Count() > maxArguments)
                throw CComError(E_INVALIDARG);
            std::vector<std::string> args;
            size_t bytes = 0;
            for (size_t i = 0; i < a.Count(); ++i) {
                args.push_back(a.Utf8(i));
                bytes += args.back().size();
                if (maxBytes && bytes > maxBytes)
                    throw CComError(E_INVALIDARG);
            }
            if (m_onArgs)
                m_onArgs(args);
            a.SetResult(Variant::Bool(true));
        });
        AddMethod("TerminateRequest", 0, [this](DispArgs &a) {
            if (m_onEnd)
                m_onEnd();
            a.SetResult(Variant::I4(0));
        });
    }

private:
    CSingleInstanceGuard::ArgumentsHandler m_onArgs;
    CSingleInstanceGuard::TerminateHandler m_onEnd;
};

const char *kDefaultName = "org.vellicor.Vellicor.Instance";

// Calls `method` of the first instance's object `raw` (the call takes over its reference).
bool CallFirst(void *raw, const char *method, std::vector<Variant> args) {
    CDispatchDriver driver;
    driver.Attach(static_cast<IDispatch *>(raw));
    Variant result;
    ExcepInfo error;
    return Succeeded(driver.InvokeByName(method, DISPATCH_METHOD, args, &result, &error));
}

} // namespace

std::string CSingleInstanceGuard::DefaultName() {
    const char *env = std::getenv("VELLICOR_INSTANCE_NAME");
    return env && *env ? std::string(env) : std::string(kDefaultName);
}

Guid CSingleInstanceGuard::HandOverId(const std::string &busName) {
    // A fixed identifier for the program's own name; other names get one derived from the
    // name (FNV-1a), so guards of different names never meet.
    Guid id;
    Guid::Parse("{8D1A6F40-3C2B-4E57-9A11-5B0C7E2D4F63}", id);
    if (busName == kDefaultName)
        return id;
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : busName) {
        h ^= c;
        h *= 1099511628211ull;
    }
    id.Data1 ^= static_cast<uint32_t>(h);
    id.Data2 ^= static_cast<uint16_t>(h >> 32);
    id.Data3 ^= static_cast<uint16_t>(h >> 48);
    return id;
}

CSingleInstanceGuard::CSingleInstanceGuard(std::string busName) : m_name(std::move(busName)) {}

CSingleInstanceGuard::~CSingleInstanceGuard() {
    Release();
}

CSingleInstanceGuard::Result CSingleInstanceGuard::Acquire(ArgumentsHandler onArguments,
                                                           TerminateHandler onTerminate) {
    if (!ComIsInitialized() || !ComBusAvailable())
        return kAlone;
    HRESULT hr = ComRequestBusName(m_name);
    if (hr == S_FALSE)
        return kSecond;
    if (Failed(hr))
        return kAlone;
    m_owned = true;
    auto *obj = new CBaseObject<CHandOverObject>(std::move(onArguments), std::move(onTerminate),
                                                 m_maxArguments, m_maxBytes);
    obj->AddRef();
    HRESULT reg = ComRegisterActiveObject(static_cast<IDispatch *>(obj), HandOverId(m_name), &m_cookie);
    obj->Release(); // the table holds its own reference
    if (reg != S_OK)
        m_cookie = 0;
    return kFirst;
}

bool CSingleInstanceGuard::ConnectToFirst(int timeoutMs, void **dispatch) {
    Guid id = HandOverId(m_name);
    // The first instance publishes the hand-over object just after taking the name; a
    // second instance that starts in between waits for it rather than losing its files.
    if (!ComWaitForName(ComRunningObjectBusName(id), true, timeoutMs))
        return false;
    IDispatch *p = nullptr;
    if (Failed(ComGetActiveObject(id, &p)) || !p)
        return false;
    *dispatch = p;
    return true;
}

bool CSingleInstanceGuard::HandOver(const std::vector<std::string> &arguments, int timeoutMs) {
    void *raw = nullptr;
    if (!ConnectToFirst(timeoutMs, &raw))
        return false;
    std::vector<Variant> args;
    for (const std::string &a : arguments)
        args.push_back(Variant::Str(a));
    return CallFirst(raw, "PassArguments", std::move(args));
}

bool CSingleInstanceGuard::RequestTerminate(int timeoutMs) {
    void *raw = nullptr;
    if (!ConnectToFirst(timeoutMs, &raw))
        return false;
    return CallFirst(raw, "TerminateRequest", {});
}

void CSingleInstanceGuard::Release() {
    if (!ComIsInitialized())
        return;
    if (m_cookie) {
        ComRevokeActiveObject(m_cookie);
        m_cookie = 0;
    }
    if (m_owned) {
        ComReleaseBusName(m_name);
        m_owned = false;
    }
}
