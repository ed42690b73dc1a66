// ComRuntimeImpl.h: internal state of the automation runtime, shared by the loop, the local
// tables, the bus link and the marshalling code. Not part of the public interface.
#pragma once

#include <chrono>
#include <csignal>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "ComRuntime.h"

namespace vlcom::detail {

using Clock = std::chrono::steady_clock;

// Names on the bus.
inline constexpr const char *kServicePath = "/org/vellicor/Com";
inline constexpr const char *kServiceInterface = "org.vellicor.Com1";
inline constexpr const char *kObjectPathPrefix = "/org/vellicor/Object/";
inline constexpr const char *kDispatchInterface = "org.vellicor.Dispatch1";
inline constexpr const char *kErrorName = "org.vellicor.Com.Error";
inline constexpr const char *kRunningNamePrefix = "org.vellicor.Running.G";

class CDispatchProxy;

// One object exported to other processes: the references each peer holds.
struct Export {
    std::string path;
    IDispatch *object = nullptr; // one reference per peer reference counted below
    std::unique_ptr<sdbus::IObject> busObject;
    std::map<std::string, uint32_t> peerRefs;
    uint32_t Total() const {
        uint32_t n = 0;
        for (auto &[peer, count] : peerRefs)
            n += count;
        return n;
    }
};

// A call that arrived from the bus, queued so that it runs outside the bus library's own
// processing (which must not be re-entered) and may itself wait on outgoing calls.
struct IncomingCall {
    sdbus::MethodCall call;
};

struct NameEvent {
    std::string name, oldOwner, newOwner;
};

// Holds this thread's asynchronous signals back for a short blocking wait on the bus (see
// ComBus.cpp); they are delivered when it ends.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_previous{};
    bool m_held = false;
};

// The connection to the session bus and everything that lives on it.
class BusLink {
public:
    static std::unique_ptr<BusLink> Open(const InitOptions &options, std::string &error);
    ~BusLink();

    const std::string &UniqueName() const { return m_uniqueName; }
    // A call to the bus itself (org.freedesktop.DBus), waited for with signals held.
    sdbus::MethodReply CallDriver(sdbus::MethodCall &call);
    // The bus's answer to `method` about one name or connection; throws sdbus::Error.
    template <class Answer> Answer AskDriver(const char *method, const std::string &name);

    // Processes what the connection has ready; queues incoming calls and name events. Returns
    // true when anything was read.
    bool Drain();
    // Runs one queued incoming call, or handles queued name events; true when it did something.
    bool RunOneIncoming();
    void HandleNameEvents();
    bool HasIncoming() const { return !m_incoming.empty() || !m_nameEvents.empty(); }
    // Waits for bus traffic for at most timeoutMs (also honouring the library's own timers);
    // extraFd, when >= 0, also wakes the wait.
    void Wait(int timeoutMs, int extraFd);
    // The connection's descriptor and, in *events, what to poll it for; -1 without one.
    int Fd(short *events = nullptr) const;
    int LibraryTimeoutMs() const;

    // Sends call and waits for its reply, running incoming calls meanwhile.
    HRESULT CallAndWait(sdbus::IProxy &proxy, sdbus::MethodCall &call, sdbus::MethodReply &reply,
                        ExcepInfo *error, const std::string &peer);

    // Bus driver requests (synchronous; the driver always answers).
    HRESULT RequestName(const std::string &name, bool queue, uint32_t *replyCode);
    HRESULT ReleaseName(const std::string &name);
    HRESULT GetNameOwner(const std::string &name, std::string *owner);
    // Every name on the bus now (unique and well-known).
    HRESULT ListNames(std::vector<std::string> &names);
    // A notice to a window of another process; does not wait for it.
    HRESULT PostNotice(const std::string &window, uint32_t message);
    bool WaitForName(const std::string &name, bool appear, int timeoutMs);

    // Objects this process exports: the path for obj, counting one reference for peer.
    std::string ExportFor(IDispatch *obj, const std::string &peer);
    void ReleaseFromPeer(const std::string &path, const std::string &peer, uint32_t count);
    IDispatch *FindExport(const std::string &path) const;
    size_t ExportCount() const { return m_exports.size(); }

    // A proxy for an object of another process; counted says whether the exporter counted a
    // reference for this process that the proxy must give back.
    IDispatch *ProxyFor(const std::string &peer, const std::string &path, bool counted);
    void ForgetProxy(CDispatchProxy *proxy);
    size_t ProxyCount() const { return m_proxies.size(); }
    bool PeerGone(const std::string &peer) const { return m_deadPeers.count(peer) != 0; }

    sdbus::IConnection &Connection() { return *m_conn; }
    uint32_t callTimeoutMs = 120000;
    uint32_t startTimeoutMs = 30000;
    uint32_t allowedUid = 0;
    // Told once when the connection breaks after it was made.
    std::function<void(const std::string &)> reporter;
    bool Broken() const { return m_broken; }

private:
    void MarkBroken();
    BusLink() = default;
    void OnMethodCall(sdbus::MethodCall call);
    void DispatchServiceCall(sdbus::MethodCall &call);
    void DispatchObjectCall(sdbus::MethodCall &call);
    bool PeerAllowed(const std::string &sender);
    void DropPeer(const std::string &peer);
    void RemoveExport(const std::string &path);

    std::unique_ptr<sdbus::IConnection> m_conn;
    std::unique_ptr<sdbus::IProxy> m_driver;
    std::unique_ptr<sdbus::IObject> m_service;
    std::string m_uniqueName;
    std::deque<IncomingCall> m_incoming;
    std::deque<NameEvent> m_nameEvents;
    std::map<std::string, Export> m_exports; // by path
    std::map<IDispatch *, std::string> m_pathByObject;
    std::map<std::pair<std::string, std::string>, CDispatchProxy *> m_proxies;
    std::map<std::string, bool> m_peerAllowed;
    std::set<std::string> m_deadPeers;
    std::map<std::string, std::string> m_watched; // names being waited for, with their owner
    bool m_broken = false;
    uint64_t m_nextPath = 1;
};

struct ClassEntry {
    uint32_t cookie;
    Guid clsid;
    std::string progId;
    ClassCreator creator;
};

struct RotEntry {
    uint32_t cookie;
    Guid id;
    IUnknown *object; // one reference
};

struct Timer {
    uint32_t id;
    Clock::time_point due;
    uint32_t periodMs; // 0: one-shot
    std::function<void()> fn;
};

struct Runtime {
    std::thread::id owner;
    int initCount = 0;
    InitOptions options;
    std::unique_ptr<BusLink> bus;

    // Loop.
    int wakeFd = -1;
    std::mutex postMutex;
    std::deque<std::function<void()>> posted;
    std::map<uint32_t, Timer> timers;
    uint32_t nextTimerId = 1;
    bool quit = false;
    int exitCode = 0;
    int runDepth = 0;

    // Local tables.
    std::vector<ClassEntry> classes;
    std::vector<RotEntry> rot;
    uint32_t nextCookie = 1;
    int32_t appLocks = 0;
    std::function<void()> onLastUnlock;
    // This process's notice windows by bus name (ComNotice.cpp).
    std::map<std::string, std::function<void(uint32_t)>> noticeWindows;
};

// The runtime when the caller is on its thread; null otherwise (status in *hr).
Runtime *Current(HRESULT *hr = nullptr);
// The runtime regardless of thread, for ComPost.
Runtime *Global();

// A notice that reached this process's window (ComNotice.cpp).
void DeliverNotice(Runtime &rt, const std::string &window, uint32_t message);

// Local table look-ups used by the bus service.
HRESULT CreateLocalInstance(Runtime &rt, const std::string &progIdOrClsid, IDispatch **out);
HRESULT GetLocalActiveObject(Runtime &rt, const Guid &id, IDispatch **out);
std::vector<std::pair<std::string, std::string>> ListLocalClasses(Runtime &rt);
std::vector<std::string> ListLocalActive(Runtime &rt);
// Runs posted tasks and due timers; true when any ran.
bool RunPostedAndTimers(Runtime &rt);
int NextTimerDelayMs(Runtime &rt);

// Marshalling of automation values on the bus (ComMarshal.cpp). Values are D-Bus variants:
// n I2, i I4, b bool, d double, s string, ay byte array, av array, and tagged structures
// (sv) for the kinds D-Bus lacks: ("empty", false), ("null", false), ("date", d),
// ("error", i), ("dispatch", (so) bus name and object path).
void WriteVariant(BusLink &bus, sdbus::Message &msg, const Variant &v, const std::string &peer);
// Reads one D-Bus variant; sender is the peer the message came from.
HRESULT ReadVariant(BusLink &bus, sdbus::Message &msg, Variant &out, const std::string &sender);
HRESULT ReadVariantArray(BusLink &bus, sdbus::Message &msg, std::vector<Variant> &out,
                         const std::string &sender);
void WriteVariantArray(BusLink &bus, sdbus::Message &msg, const std::vector<Variant> &values,
                       const std::string &peer);
void WriteObjectRef(BusLink &bus, sdbus::Message &msg, IDispatch *obj, const std::string &peer);
HRESULT ReadObjectRef(BusLink &bus, sdbus::Message &msg, IDispatch **out, const std::string &sender);

// Error replies carry the status and code in front of the text: "[0x80020009 23003] text".
std::string FormatErrorMessage(HRESULT hr, int32_t code, const std::string &text);
void ParseErrorReply(const std::string &name, const std::string &message, HRESULT *hr, ExcepInfo *error);

// Starting a program for a class (ComClassRegistry.cpp).
bool SpawnDetached(const std::vector<std::string> &command);

} // namespace vlcom::detail
